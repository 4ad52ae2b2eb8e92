// The demo's achievement, in the real game (headless, null renderer, fixed
// frame step 1/64 s, keys and clicks after chosen frames): opening the
// tower's chest with its brass key completes "Finished", whose banner plays
// in the HUD, and the player's achievements file keeps it for the next run.
#include "support/Files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <sys/wait.h>

// Last: it brings the X11 headers, whose macros clash with much.
#include "GameProcess.h"

namespace
{
using Tarvo::Test::DescribeStatus;
using Tarvo::Test::GameFolder;
using Tarvo::Test::GameProcess;
namespace fs = std::filesystem;

// Runs the demo in the tower to frame 160; the log. The developer key F2
// gives the items the tower's uses ask for (the brass key lands in the
// bar's first slot, the cupboard's key in the second); the pointer at the
// bottom raises the bar, the brass key is taken from its slot and clicked
// on the chest after frame 120.
std::string OpenTheChest(const GameFolder& folder)
{
    GameProcess game(folder, {"-resolution", "1024", "768", "-renderer", "Null", "-fixed_step", "1/64",
                              "-frame_limit", "160", "-location", "tower", "-key_frames", "30@F2",
                              "-click_frames", "60@242,762;90@242,718;120@480,564"});
    EXPECT_TRUE(game.Started());
    const std::optional<int> status = game.WaitForExit();
    EXPECT_TRUE(status.has_value()) << "the game did not end at its frame limit\n" << game.LogText();
    if (status)
    {
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << DescribeStatus(*status) << game.Output();
    }
    return game.LogText();
}
} // namespace

TEST(DemoAchievement, OpeningTheChestCompletesFinishedOnceAndTheFileKeepsIt)
{
    GameFolder folder;
    // F2 is a developer key.
    folder.AddDeveloperSwitch();
    const std::string completed = "Achievement \"Finished\": Pending -> Completed";
    const std::string first = OpenTheChest(folder);
    EXPECT_NE(first.find("Collect \"Finished\" Achievement"), std::string::npos) << first;
    EXPECT_NE(first.find(completed), std::string::npos) << first;
    EXPECT_EQ(first.find(":E:"), std::string::npos) << first;

    // The player of the run ("developer") keeps it in the profile folder.
    const fs::path file =
        folder.DataHome() / "Halcyon Forge" / "Tarvo Demo" / "CE" / "profile" / "646576656C6F706572.ach";
    const std::string text = Tarvo::Test::ReadFile(file);
    const size_t finished = text.find("NAME=\"Finished\"");
    std::string listing; // what the profile folder holds, for a failure
    std::error_code missing;
    for (const auto& entry : fs::directory_iterator(file.parent_path(), missing))
        listing += entry.path().filename().string() + " ";
    ASSERT_NE(finished, std::string::npos) << listing << "\n" << text;
    EXPECT_NE(text.find("<PROPERTY NAME=\"Progress\">1</PROPERTY>", finished), std::string::npos) << text;

    // The next run takes it up completed: the chest collects nothing more.
    const std::string second = OpenTheChest(folder);
    EXPECT_NE(second.find("a left click at 480,564 after frame 120"), std::string::npos) << second;
    EXPECT_NE(second.find("Good Use \"Chest Key\" Item"), std::string::npos) << second;
    EXPECT_EQ(second.find(completed), std::string::npos) << second;
}

TEST(DemoAchievement, TheGatesGemPartCountsForGemHunterAndThePlayersFileKeepsTheCount)
{
    GameFolder folder;
    // F2 is a developer key.
    folder.AddDeveloperSwitch();
    // The sign drops the gate's gem part, a click collects it, then the
    // notice board opens the page of trophies.
    GameProcess game(folder, {"-resolution", "1024", "768", "-renderer", "Null", "-fixed_step", "1/64",
                              "-frame_limit", "240", "-location", "gate", "-click_frames",
                              "30@220,340;60@220,420;200@940,410"});
    ASSERT_TRUE(game.Started());
    const std::optional<int> status = game.WaitForExit();
    ASSERT_TRUE(status.has_value()) << "the game did not end at its frame limit\n" << game.LogText();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << DescribeStatus(*status) << game.Output();
    const std::string log = game.LogText();
    EXPECT_NE(log.find("Collect \"Gem\" Item"), std::string::npos) << log;
    EXPECT_NE(log.find("Gem hunter: 1/3 repetitions are done."), std::string::npos) << log;
    EXPECT_EQ(log.find("Achievement \"Gem hunter\": Pending -> Completed"), std::string::npos) << log;
    EXPECT_EQ(log.find("No target achievement selected for presentation"), std::string::npos) << log;

    const fs::path file =
        folder.DataHome() / "Halcyon Forge" / "Tarvo Demo" / "CE" / "profile" / "646576656C6F706572.ach";
    const std::string text = Tarvo::Test::ReadFile(file);
    const size_t hunter = text.find("NAME=\"Gem hunter\"");
    ASSERT_NE(hunter, std::string::npos) << text;
    EXPECT_NE(text.find("<PROPERTY NAME=\"Repetition Count\">1</PROPERTY>", hunter), std::string::npos) << text;
}

// The main menu's page of achievements lists every achievement of the demo:
// entered as the player enters it (its own place), the page holds one item
// panel for each achievement of the demo's container, each with a title of
// its own.
TEST(DemoAchievement, TheAchievementsPageListsEveryAchievementOfTheDemo)
{
    GameFolder folder;
    const fs::path dump = folder.Path() / "dump.xml";
    folder.AddSettings("\t<OPTION NAME=\"Debug\">\n\t\t<OPTION NAME=\"DumpSceneAtExit\">" + dump.string() +
                       "</OPTION>\n\t</OPTION>\n");
    GameProcess game(folder, {"-resolution", "1024", "768", "-renderer", "Null", "-fixed_step", "1/64",
                              "-frame_limit", "40", "-location", "trophies"});
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(game.WaitForExit().has_value()) << "the game did not end at its frame limit\n" << game.LogText();
    const std::string page = Tarvo::Test::ReadFile(dump);
    ASSERT_NE(page.find("CAchievementItemPanel"), std::string::npos) << game.LogText();

    // The demo's achievements: the objects of its container, by GUID.
    const std::string achievements =
        Tarvo::Test::ReadFile(folder.Path() / "Game" / "achievements.kelmmap");
    const std::regex achievement(R"re(<OBJECT NAME="([^"]+)" CLASSNAME="C\w*Achievement" GUID="([^"]+)")re");
    // The page's panels: the achievement each shows and its title's caption.
    const std::regex panel(
        R"re(CLASSNAME="CAchievementItemPanel"[\s\S]*?<PROPERTY NAME="Achievement">([^<]+)<[\s\S]*?NAME="Title"[\s\S]*?<PROPERTY NAME="Caption">([^<]*)<)re");
    std::map<std::string, std::string> titles;
    for (std::sregex_iterator it(page.begin(), page.end(), panel), end; it != end; ++it)
        titles[(*it)[1]] = (*it)[2];
    std::set<std::string> distinct;
    int listed = 0;
    for (std::sregex_iterator it(achievements.begin(), achievements.end(), achievement), end; it != end; ++it)
    {
        ++listed;
        const auto found = titles.find((*it)[2]);
        if (found == titles.end())
        {
            ADD_FAILURE() << "the page has no panel for \"" << (*it)[1] << "\"";
            continue;
        }
        EXPECT_FALSE(found->second.empty()) << (*it)[1];
        distinct.insert(found->second);
    }
    EXPECT_EQ(listed, 4);
    EXPECT_EQ(distinct.size(), size_t(listed)) << "two panels share a title";
}

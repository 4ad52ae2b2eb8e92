// The demo's Players box played by clicks in the real game (headless, null
// renderer, fixed frame step 1/64 s), as a returning player who has a saved
// game meets it: a second player is made with New, then deleted again with
// Delete and the question's Yes, which leaves the first player and their
// save as they were, byte for byte; then two more players fill the box's three
// lines, and New tells that there is no room for another.
#include "io/MemoryStream.h"
#include "io/PackageCreator.h"
#include "support/Files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <optional>
#include <sys/wait.h>
#include <vector>

// Last: it brings the X11 headers, whose macros clash with much.
#include "GameProcess.h"

namespace
{
using Tarvo::Test::DescribeStatus;
using Tarvo::Test::GameFolder;
using Tarvo::Test::GameProcess;
namespace fs = std::filesystem;

// The title's menu button; in the main menu Players (menu.kelmmap, 512,452)
// opens the box (dialogs.kelmmap: "Profiles" at 292:184, New at 30:320,
// Delete at 160:320, each 120 x 44); "New Player"'s OK and the questions'
// Yes stand at 50:170 of a dialog at 292:259, the informations' OK at 160:170.
// New and OK make "Player1" (who goes first and is chosen), Players, Delete and
// Yes delete them; New and OK, Players, New and OK make two more; Players and
// New with the three lines taken, and OK.
const std::string kPlayersClicks = "170@636,704;250@512,452;290@382,526;330@402,451;"
                            "370@512,452;410@512,526;450@402,451;"
                            "490@382,526;530@402,451;570@512,452;610@382,526;650@402,451;"
                            "690@512,452;730@382,526;770@512,451";
constexpr int kFrames = 820;

TEST(DemoPlayers, DeleteAsksAndKeepsTheOtherPlayersSaveAndAFullBoxSaysSo)
{
    GameFolder folder(GameFolder::Setup::DemoWithPlayer);
    const fs::path profiles = folder.DataHome() / "Halcyon Forge" / "Tarvo Demo" / "CE" / "profile";
    // The returning player's saved game: any whole package of this build's
    // format serves (it is never loaded here; the start checks every save and
    // keeps one that fails aside, as a package of another format does).
    const fs::path save = profiles / "Save_01.kls";
    {
        const std::string map = "<HIERARCHY/>";
        Tarvo::CPackageCreator package("Save_01", profiles.string() + "/");
        ASSERT_TRUE(package.AddStream(std::make_shared<Tarvo::CMemoryStreamReader>(
            reinterpret_cast<const uint8_t*>(map.data()), uint32_t(map.size()), "Save_01_hall.kelmmap")));
        ASSERT_TRUE(package.SavePackage());
    }
    const std::string saved = Tarvo::Test::ReadFile(save);
    ASSERT_FALSE(saved.empty());

    GameProcess game(folder, {"-resolution", "1024", "768", "-renderer", "Null", "-fixed_step", "1/64",
                              "-frame_limit", std::to_string(kFrames), "-click_frames", kPlayersClicks});
    ASSERT_TRUE(game.Started());
    const std::optional<int> status = game.WaitForExit();
    ASSERT_TRUE(status.has_value()) << "the game did not end at its frame limit\n" << game.LogText();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << DescribeStatus(*status) << game.Output();
    const std::string log = game.LogText();

    size_t at = 0;
    for (const char* step :
         {"ShowDialog: Profiles", "ShowDialog: New Player", "Creating new profile Player1", "ShowDialog: Profiles",
          "ShowDialog: Delete Player", "HideDialog: Delete Player", "Delete profile Player1 with save files",
          "Creating new profile Player1", "Creating new profile Player2", "ShowDialog: Profiles",
          "ShowDialog: List Full", "HideDialog: List Full"})
    {
        at = log.find(step, at);
        ASSERT_NE(at, std::string::npos) << step << " missing or out of order\n" << log;
    }
    EXPECT_EQ(log.find("Failed to find dialog"), std::string::npos) << log;
    EXPECT_EQ(log.find("Delete profile Player "), std::string::npos) << "only the chosen player goes\n" << log;

    EXPECT_EQ(Tarvo::Test::ReadFile(save), saved) << "the first player's save changed";
    // The three players, the newest first, and no fourth file.
    const char* const names[] = {"Player2", "Player1", "Player"};
    for (int i = 0; i < 3; ++i)
    {
        const std::string file = "Profile_0" + std::to_string(i + 1) + ".prf";
        EXPECT_NE(Tarvo::Test::ReadFile(profiles / file).find(std::string("<Player_name>") + names[i] + "<"),
                  std::string::npos)
            << file;
    }
    EXPECT_FALSE(fs::exists(profiles / "Profile_04.prf"));
    EXPECT_NE(Tarvo::Test::ReadFile(profiles / "GlobalProfile.prf").find("<Profiles_count>3</Profiles_count>"),
              std::string::npos);
}
// The players' folder of a demo copy.
fs::path ProfilesOf(const GameFolder& folder)
{
    return folder.DataHome() / "Halcyon Forge" / "Tarvo Demo" / "CE" / "profile";
}

// The name and save slot each profile file of the folder holds.
std::map<std::string, std::pair<std::string, int>> PlayersIn(const fs::path& profiles)
{
    std::map<std::string, std::pair<std::string, int>> players;
    for (const auto& entry : fs::directory_iterator(profiles))
    {
        const std::string file = entry.path().filename().string();
        if (file.rfind("Profile_", 0) != 0 || file.size() < 4 || file.substr(file.size() - 4) != ".prf")
            continue;
        const std::string text = Tarvo::Test::ReadFile(entry.path());
        const auto value = [&text](const std::string& key)
        {
            const size_t from = text.find("<" + key + ">");
            const size_t to = text.find("</" + key + ">");
            return from == std::string::npos || to == std::string::npos
                       ? std::string()
                       : text.substr(from + key.size() + 2, to - from - key.size() - 2);
        };
        players[file] = {value("Player_name"), std::atoi(value("Save_data_index").c_str())};
    }
    return players;
}

// Runs the demo to its frame limit with the clicks; the run's log.
std::string RunDemo(const GameFolder& folder, const std::string& clicks, int frames)
{
    std::vector<std::string> arguments{"-resolution", "1024", "768", "-renderer", "Null", "-fixed_step", "1/64",
                                       "-frame_limit", std::to_string(frames)};
    if (!clicks.empty())
    {
        arguments.push_back("-click_frames");
        arguments.push_back(clicks);
    }
    GameProcess game(folder, arguments);
    EXPECT_TRUE(game.Started());
    const std::optional<int> status = game.WaitForExit();
    EXPECT_TRUE(status.has_value()) << "the game did not end at its frame limit\n" << game.LogText();
    if (status)
    {
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << DescribeStatus(*status) << game.Output();
    }
    return game.LogText();
}

// The box's three lines (dialogs.kelmmap: "Slot 1" to "Slot 3" at 80:90,
// 80:146 and 80:202 of the box, 280 x 44).
const char* const kLine[3] = {"512,296", "512,352", "512,408"};

// Three players in save slots 1 to 3 (the returning Player, then Player1 and
// Player2 made in the box); Player1's file (Profile_02.prf) away for two
// starts: the second start's New finds the three lines taken (the away
// player's is kept for them), and no player is written under Player1's file
// name. The file back under a free name (Profile_07.prf), the box lists all
// three: Player1 and Player are chosen from their lines, Player1 is deleted,
// and the others keep their own save slots.
TEST(DemoPlayers, APlayerAwayForTwoStartsKeepsTheirLineSlotAndFileAndIsChosenAndDeletedOnceBack)
{
    GameFolder folder(GameFolder::Setup::DemoWithPlayer);
    const fs::path profiles = ProfilesOf(folder);
    // The menu button, Players, New, OK (Player1); Players, New, OK (Player2).
    const std::string made = RunDemo(folder,
                                 "170@636,704;250@512,452;290@382,526;330@402,451;370@512,452;410@382,526;"
                                 "450@402,451",
                                 520);
    ASSERT_NE(made.find("Creating new profile Player2"), std::string::npos) << made;
    using Players = std::map<std::string, std::pair<std::string, int>>;
    const Players three = {{"Profile_01.prf", {"Player2", 3}},
                           {"Profile_02.prf", {"Player1", 2}},
                           {"Profile_03.prf", {"Player", 1}}};
    ASSERT_EQ(PlayersIn(profiles), three);

    const fs::path away = folder.Path() / "Profile_02.away";
    fs::rename(profiles / "Profile_02.prf", away);
    const std::string first = RunDemo(folder, "", 200);
    EXPECT_NE(first.find("Players away: Profile_02.prf (save slot 2)"), std::string::npos) << first;
    // The menu button, Players, New.
    const std::string second = RunDemo(folder, "170@636,704;250@512,452;290@382,526", 400);
    EXPECT_NE(second.find("Players away: Profile_02.prf (save slot 2)"), std::string::npos) << second;
    const size_t box = second.find("ShowDialog: Profiles");
    ASSERT_NE(box, std::string::npos) << second;
    EXPECT_NE(second.find("ShowDialog: List Full", box), std::string::npos) << "the away player's line was given\n"
                                                                          << second;
    EXPECT_EQ(second.find("Creating new profile"), std::string::npos) << second;
    Players two = three;
    two.erase("Profile_02.prf");
    EXPECT_EQ(PlayersIn(profiles), two) << "a player was written under the away player's file name";

    fs::rename(away, profiles / "Profile_07.prf");
    // The lines hold Player2, Player, Player1 (the files' order); Player2 is
    // current. Player1 is chosen (two clicks on the third line), then Player
    // (the second line); then the third line, Delete and Yes.
    const std::string back =
        RunDemo(folder,
            std::string("170@636,704;250@512,452;") + "290@" + kLine[2] + ";330@" + kLine[2] + ";370@512,452;" +
                "410@" + kLine[1] + ";450@" + kLine[1] + ";490@512,452;530@" + kLine[2] + ";570@512,526;610@402,451",
            760);
    EXPECT_NE(back.find("Loaded 3 profiles"), std::string::npos) << back;
    EXPECT_EQ(back.find("To many profiles"), std::string::npos) << back;
    EXPECT_EQ(back.find("Players away"), std::string::npos) << back;
    EXPECT_NE(back.find("Delete profile Player1 with save files"), std::string::npos) << back;
    EXPECT_EQ(back.find("Delete profile Player "), std::string::npos) << back;
    EXPECT_EQ(back.find("Delete profile Player2"), std::string::npos) << back;
    const Players left = PlayersIn(profiles);
    std::map<int, std::string> slots;
    for (const auto& [file, player] : left)
    {
        EXPECT_TRUE(slots.emplace(player.second, player.first).second) << player.first << " shares a save slot";
    }
    EXPECT_EQ(slots, (std::map<int, std::string>{{1, "Player"}, {3, "Player2"}}));
    // Player, chosen last, is the current player the next start selects.
    const std::string global = Tarvo::Test::ReadFile(profiles / "GlobalProfile.prf");
    std::string current;
    for (const auto& [file, player] : left)
        if (player.first == "Player")
            current = "<Active_profile_index>" + std::to_string(std::atoi(file.substr(8, 2).c_str()) - 1) + "<";
    EXPECT_NE(global.find(current), std::string::npos) << global;
}
} // namespace

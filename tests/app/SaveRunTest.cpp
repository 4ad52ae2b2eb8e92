// Saves of the real game on a copy of the demo (saving on): leaving the game
// inside its content writes the player's save package, the previous one
// becoming the backup; and a game killed at any moment of its saves leaves
// whole files only.
#include "io/PackageLoader.h"
#include "support/Files.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <map>
#include <optional>
#include <algorithm>
#include <random>
#include <string>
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

const std::vector<std::string> kInTheHall = {"-resolution", "800", "600", "-location", "hall", "-renderer", "Null"};
const std::vector<std::string> kSavedMaps = {"Save_01_hall.kelmbin", "Save_01_study.kelmbin",
                                             "Save_01_garden.kelmbin"};

// A run that ends by itself after a few frames, through its normal shutdown.
std::string ShortRun()
{
    return "\t<OPTION NAME=\"Debug\">\n\t\t<OPTION NAME=\"FrameLimit\">20</OPTION>\n\t</OPTION>\n";
}

fs::path ProfileFolder(const GameFolder& folder)
{
    return folder.DataHome() / "Halcyon Forge" / "Tarvo Demo" / "CE" / "profile";
}

// The entries of a package (without ".kls"), read with its trailer checked;
// empty when it is missing or damaged.
std::optional<std::vector<std::string>> Entries(const fs::path& package)
{
    Tarvo::CPackageLoader loader(package.string());
    std::vector<Tarvo::SPackageEntryRecord> records;
    if (!loader.ReadEntries(records, true))
        return std::nullopt;
    std::vector<std::string> names;
    for (const auto& record : records)
        names.push_back(record.name);
    return names;
}

std::string Field(const std::string& xml, const std::string& tag)
{
    const std::string open = "<" + tag + ">";
    const size_t at = xml.find(open);
    const size_t close = xml.find("</" + tag + ">");
    if (at == std::string::npos || close == std::string::npos || close < at)
        return "<missing>";
    return xml.substr(at + open.size(), close - at - open.size());
}

// The players as the next start of the game finds them: the global file names
// their count, and every profile file is whole. anyDamaged is set when a file
// is torn or a profile is marked corrupted.
std::vector<std::string> LoadPlayers(const GameFolder& folder, bool& anyDamaged)
{
    anyDamaged = false;
    const fs::path profiles = ProfileFolder(folder);
    const std::string global = Tarvo::Test::ReadFile(profiles / "GlobalProfile.prf");
    if (global.find("</root>") == std::string::npos)
    {
        anyDamaged = true;
        return {};
    }
    const int count = std::atoi(Field(global, "Profiles_count").c_str());
    std::vector<std::string> names;
    for (int i = 1; i <= count; ++i)
    {
        const std::string file = std::string("Profile_") + (i < 10 ? "0" : "") + std::to_string(i) + ".prf";
        const std::string text = Tarvo::Test::ReadFile(profiles / file);
        if (text.find("</root>") == std::string::npos || Field(text, "Corrupted") != "0")
            anyDamaged = true;
        names.push_back(Field(text, "Player_name"));
    }
    return names;
}
} // namespace

// Quitting inside the content saves it: our reader finds the save whole with
// exactly the content's maps, and the next quit makes it the backup.
TEST(SaveRun, QuittingInsideTheContentSavesItAndThePreviousSaveBecomesTheBackup)
{
    GameFolder folder;
    folder.AddSettings(ShortRun());
    std::string first;
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run);
        GameProcess game(folder, kInTheHall);
        ASSERT_TRUE(game.Started());
        const std::optional<int> status = game.WaitForExit();
        ASSERT_TRUE(status.has_value()) << game.LogText();
        ASSERT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << DescribeStatus(*status) << game.LogText();
        EXPECT_EQ(Entries(ProfileFolder(folder) / "Save_01"), kSavedMaps) << game.LogText();
        if (run == 0)
        {
            first = Tarvo::Test::ReadFile(ProfileFolder(folder) / "Save_01.kls");
            EXPECT_FALSE(fs::exists(ProfileFolder(folder) / "Save_01_bak.kls"));
        }
        else
        {
            EXPECT_EQ(Tarvo::Test::ReadFile(ProfileFolder(folder) / "Save_01_bak.kls"), first);
        }
    }
    bool corrupted = true;
    EXPECT_EQ(LoadPlayers(folder, corrupted), std::vector<std::string>{"developer"});
    EXPECT_FALSE(corrupted);
}

// The game killed (SIGKILL) at seeded random moments of its saves, 20 times:
// after each kill the players load, none corrupted; the save and its backup
// are each either absent or whole with the content's maps (never damaged); at
// most one temporary file per target is left.
TEST(SaveRun, AGameKilledDuringItsSavesLeavesWholeFilesOnly)
{
    GameFolder folder;
    folder.AddSettings(ShortRun());
    std::mt19937 random(20261218u);
    // The moments: the log line the kill follows (the saves of the final save
    // come in this order), and how many further lines it waits for.
    const std::vector<std::string> moments = {"SAVE GAME", "Save MAP hall.kelmmap", "Save MAP study.kelmmap",
                                              "Save MAP garden.kelmmap", "Project closed"};
    int savesSeen = 0;
    for (int round = 0; round < 20; ++round)
    {
        const std::string moment = moments[random() % moments.size()];
        const int extraLines = int(random() % 3);
        SCOPED_TRACE("round " + std::to_string(round) + ", after \"" + moment + "\" +" +
                     std::to_string(extraLines));
        {
            GameProcess game(folder, kInTheHall);
            ASSERT_TRUE(game.Started());
            size_t lines = 0;
            game.WaitForLogWhere(
                [&](const std::string& log)
                {
                    const size_t at = log.find(moment);
                    if (at == std::string::npos)
                        return false;
                    lines = size_t(std::count(log.begin() + std::ptrdiff_t(at), log.end(), '\n'));
                    return lines > size_t(extraLines);
                });
            kill(game.Pid(), SIGKILL);
            game.WaitForExit();
        }
        bool corrupted = true;
        const std::vector<std::string> players = LoadPlayers(folder, corrupted);
        EXPECT_LE(players.size(), 1u);
        EXPECT_FALSE(corrupted);
        bool any = false;
        for (const char* name : {"Save_01", "Save_01_bak"})
        {
            const fs::path path = ProfileFolder(folder) / name;
            if (!fs::exists(path.string() + ".kls"))
                continue;
            any = true;
            EXPECT_EQ(Entries(path), kSavedMaps) << name << " is damaged";
        }
        savesSeen += any ? 1 : 0;
        std::map<std::string, int> temporaries;
        for (const auto& entry : fs::directory_iterator(ProfileFolder(folder)))
        {
            const std::string file = entry.path().filename().string();
            const size_t mark = file.find(".tmp-");
            if (mark != std::string::npos)
                ++temporaries[file.substr(0, mark)];
        }
        for (const auto& [target, count] : temporaries)
            EXPECT_LE(count, 1) << target;
    }
    EXPECT_GT(savesSeen, 0) << "no kill came after a save was written";
}

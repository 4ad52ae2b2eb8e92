// Saves of the real game on a copy of the demo (saving on), started at a
// location: leaving the game inside its content writes the run's save package
// apart from the player's save (such a start did not load it), the previous
// one becoming the backup; and a game killed at any moment of its saves
// leaves whole files only.
#include "io/PackageLoader.h"
#include "support/Files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <iostream>
#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <sys/wait.h>
#include <vector>

// Last: it brings the X11 headers, whose macros clash with much.
#include "DemoNewGame.h"
#include "GameProcess.h"

namespace
{
using Tarvo::Test::DescribeStatus;
using Tarvo::Test::GameFolder;
using Tarvo::Test::GameProcess;
namespace fs = std::filesystem;

const std::vector<std::string> kInTheHall = {"-resolution", "800", "600", "-location", "hall", "-renderer", "Null"};
// In name order (the order of a package's entries means nothing).
const std::vector<std::string> kSavedMaps = {"Save_01_fresh_balcony.kelmbin",
                                             "Save_01_fresh_ball_table.kelmbin",
                                             "Save_01_fresh_beam_wing.kelmbin",
                                             "Save_01_fresh_cipher_wing.kelmbin",
                                             "Save_01_fresh_courtyard.kelmbin",
                                             "Save_01_fresh_flow_wing.kelmbin",
                                             "Save_01_fresh_gallery.kelmbin",
                                             "Save_01_fresh_gate.kelmbin",
                                             "Save_01_fresh_gear_wing.kelmbin",
                                             "Save_01_fresh_grid_wing.kelmbin",
                                             "Save_01_fresh_guide.kelmbin",
                                             "Save_01_fresh_hall.kelmbin",
                                             "Save_01_fresh_hand_wing.kelmbin",
                                             "Save_01_fresh_mahjong_wing.kelmbin",
                                             "Save_01_fresh_memory_wing.kelmbin", "Save_01_fresh_mosaic_wing.kelmbin",
                                             "Save_01_fresh_pantry.kelmbin",
                                             "Save_01_fresh_path_wing.kelmbin",
                                             "Save_01_fresh_pick_wing.kelmbin",
                                             "Save_01_fresh_place_wing.kelmbin",
                                             "Save_01_fresh_playground.kelmbin",
                                             "Save_01_fresh_rotation_wing.kelmbin", "Save_01_fresh_slide_wing.kelmbin",
                                             "Save_01_fresh_slot_wing.kelmbin",
                                             "Save_01_fresh_study.kelmbin",
                                             "Save_01_fresh_swap_wing.kelmbin",
                                             "Save_01_fresh_switchboard.kelmbin",
                                             "Save_01_fresh_toggle_wing.kelmbin",
                                             "Save_01_fresh_token_wing.kelmbin",
                                             "Save_01_fresh_tower.kelmbin",
                                             "Save_01_fresh_vault_wing.kelmbin",
                                             "Save_01_fresh_word_wing.kelmbin",
                                             "Save_01_fresh_workshop.kelmbin"};

// A run that ends by itself after a few frames, through its normal shutdown.
std::string ShortRun()
{
    return "\t<OPTION NAME=\"Debug\">\n\t\t<OPTION NAME=\"FrameLimit\">20</OPTION>\n\t</OPTION>\n";
}

using Tarvo::Test::NewGame::ProfileFolder;

// The entries of a package (without ".kls") in name order, read with its
// trailer checked; empty when it is missing or damaged.
std::optional<std::vector<std::string>> CheckedEntries(const fs::path& package)
{
    Tarvo::CPackageLoader loader(package.string());
    std::vector<Tarvo::SPackageEntryRecord> records;
    if (!loader.ReadEntries(records, true))
        return std::nullopt;
    std::vector<std::string> names;
    for (const auto& record : records)
        names.push_back(record.name);
    std::sort(names.begin(), names.end());
    return names;
}

using Tarvo::Test::XmlField;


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
    const int count = std::atoi(XmlField(global, "Profiles_count").c_str());
    std::vector<std::string> names;
    for (int i = 1; i <= count; ++i)
    {
        const std::string file = std::string("Profile_") + (i < 10 ? "0" : "") + std::to_string(i) + ".prf";
        const std::string text = Tarvo::Test::ReadFile(profiles / file);
        if (text.find("</root>") == std::string::npos || XmlField(text, "Corrupted") != "0")
            anyDamaged = true;
        names.push_back(XmlField(text, "Player_name"));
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
        EXPECT_EQ(CheckedEntries(ProfileFolder(folder) / "Save_01_fresh"), kSavedMaps) << game.LogText();
        EXPECT_FALSE(fs::exists(ProfileFolder(folder) / "Save_01.kls")) << "the player's save is not the run's";
        if (run == 0)
        {
            first = Tarvo::Test::ReadFile(ProfileFolder(folder) / "Save_01_fresh.kls");
            EXPECT_FALSE(fs::exists(ProfileFolder(folder) / "Save_01_fresh_bak.kls"));
        }
        else
        {
            EXPECT_EQ(Tarvo::Test::ReadFile(ProfileFolder(folder) / "Save_01_fresh_bak.kls"), first);
        }
    }
    bool corrupted = true;
    EXPECT_EQ(LoadPlayers(folder, corrupted), std::vector<std::string>{"developer"});
    EXPECT_FALSE(corrupted);
}

// A run that saves the game every other update inside its content (the
// developer's save loop) until it is killed; the frame limit only bounds a run
// that is never killed.
std::string SaveLoop()
{
    return "\t<OPTION NAME=\"Debug\">\n\t\t<OPTION NAME=\"FrameLimit\">3000</OPTION>\n"
           "\t\t<OPTION NAME=\"SaveEveryUpdates\">2</OPTION>\n\t</OPTION>\n";
}

// The temporary files in the folder, counted per target.
std::map<std::string, int> Temporaries(const fs::path& folder)
{
    std::map<std::string, int> temporaries;
    for (const auto& entry : fs::directory_iterator(folder))
    {
        const std::string file = entry.path().filename().string();
        const size_t mark = file.find(".tmp-");
        if (mark != std::string::npos)
            ++temporaries[file.substr(0, mark)];
    }
    return temporaries;
}

// The game killed (SIGKILL) at seeded random moments of its save loop, 20
// times. The moment is a developer save of the run (the first to the third)
// and a point inside it: a number of log lines after its start (profiles,
// then the maps, then the package), a temporary file of one of its targets
// appearing, or its end. After each kill, the profile files are whole with
// the one player, none corrupted; the save and its backup are each absent or
// whole with the content's maps (read with its trailer checked, as a load
// mounts it), and once a save was written one of them stays; at most one
// temporary file per target is left. Each next run is the restart: it loads
// the players without finding anything damaged before its own saves begin (a
// start at a location loads its maps fresh, so the save is checked by our
// package reader).
TEST(SaveRun, AGameKilledDuringItsSavesLeavesWholeFilesOnly)
{
    GameFolder folder;
    folder.AddSettings(SaveLoop());
    const fs::path profiles = ProfileFolder(folder);
    fs::create_directories(profiles);
    const unsigned seed = 20261218u;
    std::mt19937 random(seed);
    const std::vector<std::string> targets = {"Profile_01.prf", "GlobalProfile.prf", "Save_01_fresh.kls"};
    const std::vector<std::string> damage = {"and its backup are both damaged", "was moved to", "Moved ",
                                             "Corrupted profile", "not a whole XML document", "did not load",
                                             "GlobalProfile.prf is damaged", "is not read"};
    bool playersSaved = false;
    bool gameSaved = false;
    int killsInsideAWrite = 0;
    const int rounds = 20;
    for (int round = 0; round <= rounds; ++round)
    {
        const int save = 1 + int(random() % 3);
        const int kind = int(random() % 3); // 0: log lines, 1: a temporary file, 2: the save's end
        const int extraLines = int(random() % 6);
        const std::string target = targets[random() % targets.size()];
        SCOPED_TRACE("seed " + std::to_string(seed) + ", round " + std::to_string(round) + ": save " +
                     std::to_string(save) +
                     (kind == 0   ? ", +" + std::to_string(extraLines) + " lines"
                      : kind == 1 ? ", temporary of " + target
                                  : ", its end"));
        const std::string begins = "Developer save " + std::to_string(save) + " begins";
        const std::string ends = "Developer save " + std::to_string(save) + " done";
        GameProcess game(folder, kInTheHall);
        ASSERT_TRUE(game.Started());
        game.Watch(profiles);

        // The restart: what it loaded, up to its first own save.
        ASSERT_TRUE(game.WaitForLog({"Developer save 1 begins"})) << game.LogText() << game.Output();
        const std::string log = game.LogText();
        const std::string loading = log.substr(0, log.find("Developer save 1 begins"));
        for (const std::string& text : damage)
            EXPECT_EQ(loading.find(text), std::string::npos) << "the restart found damage: " << text << "\n"
                                                             << loading;
        if (playersSaved)
        {
            EXPECT_EQ(loading.find("No readable"), std::string::npos) << loading;
        }
        if (round == rounds)
            break; // the last start only checks what the 20th kill left

        // The kill.
        if (kind == 1)
        {
            const std::string prefix = target + ".tmp-";
            game.WaitFor(
                [&]
                {
                    for (const auto& entry : fs::directory_iterator(profiles))
                        if (entry.path().filename().string().rfind(prefix, 0) == 0)
                            return true;
                    return game.LogText().find(ends) != std::string::npos;
                });
        }
        else
        {
            game.WaitForLogWhere(
                [&](const std::string& text)
                {
                    if (kind == 2)
                        return text.find(ends) != std::string::npos;
                    const size_t at = text.find(begins);
                    return at != std::string::npos &&
                           std::count(text.begin() + std::ptrdiff_t(at), text.end(), '\n') > extraLines;
                });
        }
        kill(game.Pid(), SIGKILL);
        const std::optional<int> status = game.WaitForExit();
        ASSERT_TRUE(status.has_value());
        EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGKILL)
            << "the run ended before its kill: " << DescribeStatus(*status) << "\n"
            << game.LogText();

        // The files as the kill left them.
        if (fs::exists(profiles / "GlobalProfile.prf"))
            playersSaved = true;
        if (playersSaved)
        {
            bool corrupted = true;
            EXPECT_EQ(LoadPlayers(folder, corrupted), std::vector<std::string>{"developer"});
            EXPECT_FALSE(corrupted);
        }
        bool any = false;
        for (const char* name : {"Save_01_fresh", "Save_01_fresh_bak"})
        {
            const fs::path path = profiles / name;
            if (!fs::exists(path.string() + ".kls"))
                continue;
            any = true;
            EXPECT_EQ(CheckedEntries(path), kSavedMaps) << name << " is damaged";
        }
        EXPECT_TRUE(any || !gameSaved) << "the save and its backup are both gone";
        gameSaved = gameSaved || any;
        const std::map<std::string, int> temporaries = Temporaries(profiles);
        killsInsideAWrite += temporaries.empty() ? 0 : 1;
        for (const auto& [name, count] : temporaries)
            EXPECT_LE(count, 1) << name;
    }
    EXPECT_TRUE(gameSaved) << "no kill came after a save was written";
    // A kill that leaves a temporary file came inside a write: the loop must
    // have been cut inside its writes, not only between them.
    EXPECT_GT(killsInsideAWrite, 0);
    std::cout << "kills inside a write: " << killsInsideAWrite << " of " << rounds << "\n";
}

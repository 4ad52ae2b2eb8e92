// The demo's game played by the automatic play-through of the real game, on a
// copy of the demo with its own player folder, headless (null renderer,
// fixed frame step 1/64 s): "-location gate -ffauto -ffseed <seed>". Each
// frame the hint search names the next useful action and the project performs
// it: the gate's door into the hall, the hall's two lamps (which open the way
// to the tower's door), the tower's door, the chest, which finishes the game.
// Then nothing is left to do: eleven frames without an action end the run.
// The run does not end the game; the frame limit does, long after the run
// stopped, and the log, the scene the game ended in and the player's files
// tell how the run went.
#include "support/Files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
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

// The run stops after about 3 s of game time; 400 frames are 6.25 s.
constexpr int kFrameLimit = 400;

struct SAutoRun
{
    std::string log;                         // the run's folder written as "{folder}"
    std::string dump;                        // the scene the game ended in, as XML
    std::map<std::string, std::string> data; // the player's files by path below the data folder
};

SAutoRun RunAutoPlay(int seed)
{
    GameFolder folder;
    const fs::path dump = folder.Path() / "dump.xml";
    folder.AddSettings("\t<OPTION NAME=\"Debug\">\n\t\t<OPTION NAME=\"DumpSceneAtExit\">" + dump.string() +
                       "</OPTION>\n\t</OPTION>\n");
    GameProcess game(folder, {"-resolution", "800", "600", "-renderer", "Null", "-fixed_step", "1/64",
                              "-frame_limit", std::to_string(kFrameLimit), "-location", "gate", "-ffauto",
                              "-ffseed", std::to_string(seed)});
    EXPECT_TRUE(game.Started());
    const std::optional<int> status = game.WaitForExit();
    EXPECT_TRUE(status.has_value()) << "the game did not end at its frame limit\n" << game.LogText();
    if (status)
    {
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << DescribeStatus(*status) << game.Output();
    }
    SAutoRun run;
    run.log = game.LogText();
    const std::string path = folder.Path().string();
    for (size_t at = run.log.find(path); at != std::string::npos; at = run.log.find(path, at))
        run.log.replace(at, path.size(), "{folder}");
    run.dump = Tarvo::Test::ReadFile(dump);
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder.DataHome(), error), end; !error && it != end;
         it.increment(error))
        if (it->is_regular_file())
            run.data[fs::relative(it->path(), folder.DataHome()).string()] = Tarvo::Test::ReadFile(it->path());
    EXPECT_NE(run.log.find("Frame limit reached: " + std::to_string(kFrameLimit) + " frames"), std::string::npos)
        << run.log;
    return run;
}

// The hint each step performed (the last one the step's search found: a
// search that looks into another location finds that location's hint on
// the way and names the switcher to it last), repeats merged.
std::vector<std::string> PerformedSteps(const std::string& log)
{
    std::vector<std::string> steps;
    const std::string stepMark = "FastForward Step #";
    const std::string foundMark = "Found Hint ";
    for (size_t step = log.find(stepMark); step != std::string::npos;)
    {
        const size_t next = log.find(stepMark, step + stepMark.size());
        const std::string chunk = log.substr(step, next == std::string::npos ? std::string::npos : next - step);
        const size_t found = chunk.rfind(foundMark);
        if (found != std::string::npos)
        {
            const size_t end = chunk.find('\n', found);
            const std::string hint = chunk.substr(found + foundMark.size(), end - found - foundMark.size());
            if (steps.empty() || steps.back() != hint)
                steps.push_back(hint);
        }
        step = next;
    }
    return steps;
}

// The log's lines after the given line (from its end), each without the
// source columns and the time.
std::vector<std::string> MessagesAfter(const std::string& log, size_t from)
{
    std::vector<std::string> messages;
    const std::regex prefix(R"(^(\[[^\]]*\]){4}:[A-Z]:\d+: )");
    size_t at = log.find('\n', from);
    while (at != std::string::npos && at + 1 < log.size())
    {
        const size_t end = log.find('\n', at + 1);
        const std::string line = log.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
        messages.push_back(std::regex_replace(line, prefix, ""));
        at = end;
    }
    return messages;
}

// The object of the dump with this name, up to the next object.
std::string DumpedObject(const std::string& dump, const std::string& name)
{
    const size_t named = dump.find(" NAME=\"" + name + "\">");
    if (named == std::string::npos)
        return "";
    const size_t at = dump.rfind("<OBJECT ", named);
    const size_t next = dump.find("<OBJECT ", named);
    return dump.substr(at, next == std::string::npos ? std::string::npos : next - at);
}

// The text of a profile field ("<missing>" without it).
std::string Field(const std::string& xml, const std::string& tag)
{
    const std::string open = "<" + tag + ">";
    const size_t at = xml.find(open);
    const size_t close = xml.find("</" + tag + ">");
    if (at == std::string::npos || close == std::string::npos || close < at)
        return "<missing>";
    return xml.substr(at + open.size(), close - at - open.size());
}

// The seeded search draws with the hint generator: state' = (state * 32719 +
// 3) mod 32749, each draw giving state' mod n. A list of n candidates is
// shuffled by k = 1 .. n-1: swap k with (draw mod (k + 1)). The states from
// the seed on (d1, d2, ...):
//   seed 7: 32542 6213 | 10107 24283 24740 11030 | 29342 3966 | 12019 32421 9843 32203 | 16383 32497 7563 2356
//   seed 8: 32512 7113 | 15856 15558 24498 18290 | 8036 20915 | 27533 25487 21369 13913 | 8350 11495 15392 29478
// Step 1, in the gate: the gate's candidates [Door, Back] are shuffled (d1),
// nothing there can be used, the gate's switchers are shuffled (d2) and the
// walk looks into the hall through the door (the back arrow leads to the gate
// itself, the start, and is passed over): the hall's candidates [Window, West
// Lamp, East Lamp, Back, Door] are shuffled (d3 to d6), a lamp can be used:
// the hint is the gate's door. Step 2, still in the gate while the switch
// waits, finds the same (d7 to d12). Step 3, in the hall, shuffles the five
// (the tower's door is hidden) with d13 to d16; the first lamp of the list is
// used (the window and the switchers offer nothing to use).
//   seed 7: 16383 mod 2 = 1, no change; 32497 mod 3 = 1, swap 2 and 1; 7563
//           mod 4 = 3, no change; 2356 mod 5 = 1, swap 4 and 1:
//           [Window, Door, West Lamp, Back, East Lamp]: the west lamp first.
//   seed 8: 8350 mod 2 = 0, swap 1 and 0; 11495 mod 3 = 2, no change; 15392
//           mod 4 = 0, swap 3 and 0; 29478 mod 5 = 3, swap 4 and 3:
//           [Back, Window, East Lamp, Door, West Lamp]: the east lamp first.
// The other lamp is the only one left to use; then the tower's door shows and
// the walk finds the chest behind it.
TEST(DemoAutoPlay, ASeedPlaysTheWayToTheChestInItsOwnOrderAndStopsInTheTower)
{
    const struct
    {
        int seed;
        const char* firstLamp;
        const char* secondLamp;
    } cases[] = {{7, "West Lamp", "East Lamp"}, {8, "East Lamp", "West Lamp"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE("seed " + std::to_string(c.seed));
        const SAutoRun run = RunAutoPlay(c.seed);
        const std::vector<std::string> expected = {
            "on Location switcher: Door, target: Standard.Hall",
            std::string("Use Object: ") + c.firstLamp,
            std::string("Use Object: ") + c.secondLamp,
            "on Location switcher: Tower Door, target: Standard.Tower",
            "Use Object: Chest",
        };
        EXPECT_EQ(PerformedSteps(run.log), expected) << run.log;
        EXPECT_NE(run.log.find("Automatic fast forward in the profile seed" + std::to_string(c.seed)),
                  std::string::npos);
        // The gate's music: the locations' playlist, at the player's music
        // volume (0.7 for a new player) scaled by the gate's 0.6.
        const size_t firstStep = run.log.find("FastForward Step #1");
        const size_t playlist = run.log.find("SetPlaylist to ... Locations");
        EXPECT_LT(playlist, firstStep) << run.log;
        char played[64];
        std::snprintf(played, sizeof played, "Song Play ... OK vol : %f (Theme)", double(0.7f * 0.6f));
        EXPECT_LT(run.log.find(played, playlist), firstStep) << run.log;

        // After the chest: the game finished, then eleven frames without an
        // action and the stop, nothing more of the run.
        const size_t finished = run.log.find("GameContent: GameFinished");
        ASSERT_NE(finished, std::string::npos) << run.log;
        std::vector<std::string> after;
        for (const std::string& message : MessagesAfter(run.log, finished))
            if (message.find("Frame limit reached") != std::string::npos)
                break;
            else if (message.find("FastForward") != std::string::npos || message.find("Found Hint") != std::string::npos ||
                message.find("Stop FastForward") != std::string::npos || message.find("Switch") != std::string::npos)
                after.push_back(message.substr(0, message.find(" #")));
        std::vector<std::string> rest;
        for (int i = 0; i < 11; ++i)
        {
            rest.push_back("FastForward Step");
            rest.push_back("FastForward Rewind");
        }
        rest.push_back("HintSystem found no action to take! Stop FastForward!");
        EXPECT_EQ(after, rest) << run.log;
        EXPECT_EQ(run.log.find("Fast forward: the hint"), std::string::npos) << run.log;
        EXPECT_EQ(run.log.find("KelmCrash"), std::string::npos) << run.log;
        // The scene the run stops in is loaded once, not again at the stop.
        EXPECT_EQ(run.log.find("Repeated try to load resources"), std::string::npos) << run.log;

        // The game ended in the tower, the chest open and out of play.
        const std::string root = run.dump.substr(0, run.dump.find('\n', run.dump.find("<OBJECT ")));
        EXPECT_NE(root.find("NAME=\"tower\""), std::string::npos) << run.dump.substr(0, 400);
        const std::string open = DumpedObject(run.dump, "Open");
        EXPECT_NE(open, "") << run.dump;
        EXPECT_EQ(open.find("<PROPERTY NAME=\"Visible\">0</PROPERTY>"), std::string::npos) << open;
        EXPECT_NE(DumpedObject(run.dump, "Chest").find("<PROPERTY NAME=\"No Input\">1</PROPERTY>"), std::string::npos)
            << DumpedObject(run.dump, "Chest");

        // The run's own profile, written at exit, has the bonus content and
        // the extras unlocked.
        const auto file = run.data.find("Halcyon Forge/Tarvo Demo/CE/profile/Profile_01.prf");
        ASSERT_NE(file, run.data.end()) << "the run's profile was not written";
        const std::string& profile = file->second;
        EXPECT_EQ(Field(profile, "Player_name"), "seed" + std::to_string(c.seed)) << profile;
        EXPECT_EQ(Field(profile, "CE_Contetnt_Enabled"), "1") << profile;
        EXPECT_EQ(Field(profile, "Extras_Enabled"), "1") << profile;
    }
}

// One seed gives one play: the same log, the same player's files (the
// profiles; no save, since the game was finished) and the same end scene.
TEST(DemoAutoPlay, TwoRunsOfOneSeedGiveTheSameLogProfilesAndSaves)
{
    const SAutoRun first = RunAutoPlay(7);
    const SAutoRun second = RunAutoPlay(7);
    // Times, the profiler's timings and the process number in the log's name
    // differ between any two runs.
    const auto masked = [](const std::string& log)
    {
        std::string out;
        const std::regex time(R"(\]\[ *\d+:\d+\.\d+\])");
        size_t at = 0;
        while (at < log.size())
        {
            const size_t end = log.find('\n', at);
            const std::string line = log.substr(at, end == std::string::npos ? std::string::npos : end - at + 1);
            if (line.find("Profiler") == std::string::npos)
                out += std::regex_replace(line, time, "][T]");
            at = end == std::string::npos ? log.size() : end + 1;
        }
        return out;
    };
    EXPECT_FALSE(first.data.empty());
    EXPECT_EQ(masked(first.log), masked(second.log));
    EXPECT_EQ(first.data, second.data);
    EXPECT_EQ(first.dump, second.dump);
}
} // namespace

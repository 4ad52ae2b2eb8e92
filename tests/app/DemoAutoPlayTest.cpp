// The demo's game played by the automatic play-through of the real game, on a
// copy of the demo with its own player folder, headless (null renderer,
// fixed frame step 1/64 s): "-ffauto -ffseed <seed>" from the start, as a
// player meets the game. The run waits while no game is running; clicks lead
// from the title to the main menu, its New game and the story's skip
// button, and the new game starts at the gate. From there each frame the
// hint search names the next useful action and the project performs it: the
// whole puzzle chain (the sign that drops a part of the gem, the two lamps
// of the hall that show the key, a second part and the tower's door, the
// key on the tower's cupboard that gives the last part, the whole gem on the
// socket that opens the niche, the brass key from the niche on the chest)
// and on to the end scene, where no game runs and the run waits again. The
// frame limit ends the game; the log, the scene the game ended in and the
// player's files tell how the run went.
#include "support/Files.h"
#include "support/FastForwardSteps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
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

// The end scene is reached after about 9 s of game time; 700 frames are 10.9 s.
constexpr int kAutoPlayFrameLimit = 700;
// After the opening pictures (160 frames) the title's menu button, in the
// main menu New game, then the story's skip button.
using Tarvo::Test::NewGame::kNewGame;

struct SAutoRun
{
    std::string log;                         // the run's folder written as "{folder}"
    std::string dump;                        // the scene the game ended in, as XML
    std::map<std::string, std::string> data; // the player's files by path below the data folder
};

// The run from the main menu, or, with start options (such as "-location
// tower"), from where they put the player, to the frame limit, on the
// scenes' compiled twins as the play command lays them; onXml: on the
// scenes' XML instead (the twins removed).
SAutoRun RunAutoPlay(int seed, std::vector<std::string> start = {"-click_frames", kNewGame},
                     int frameLimit = kAutoPlayFrameLimit, bool onXml = false)
{
    GameFolder folder;
    if (onXml)
        folder.UseSceneXml();
    const fs::path dump = folder.Path() / "dump.xml";
    folder.AddSettings("\t<OPTION NAME=\"Debug\">\n\t\t<OPTION NAME=\"DumpSceneAtExit\">" + dump.string() +
                       "</OPTION>\n\t</OPTION>\n");
    std::vector<std::string> arguments = {"-resolution", "1024", "768", "-renderer", "Null", "-fixed_step", "1/64",
                                          "-frame_limit", std::to_string(frameLimit), "-ffauto", "-ffseed",
                                          std::to_string(seed)};
    arguments.insert(arguments.end(), start.begin(), start.end());
    GameProcess game(folder, arguments);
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
    EXPECT_NE(run.log.find("Frame limit reached: " + std::to_string(frameLimit) + " frames"), std::string::npos)
        << run.log;
    return run;
}

// The hint each step performed (the last one the step's search found: a
// search that looks into another location finds that location's hint on
// the way and names the switcher to it last), repeats merged.
std::vector<std::string> MergedSteps(const std::string& log)
{
    return Tarvo::Test::PerformedFastForwardSteps(log, true);
}

using Tarvo::Test::XmlField;


// Whether the steps hold the wanted ones in this order (others may come between).
bool InOrder(const std::vector<std::string>& steps, const std::vector<std::string>& wanted, std::string& missing)
{
    size_t at = 0;
    for (const std::string& step : wanted)
    {
        while (at < steps.size() && steps[at] != step)
            ++at;
        if (at == steps.size())
        {
            missing = step;
            return false;
        }
        ++at;
    }
    return true;
}

// The chain in its order; the hall's two finds come in the order the seed's
// shuffle gives them (seeds 7 and 2 take them differently). Seed 8 goes along
// as the third seed a release is checked with (a run costs about a second).
TEST(DemoAutoPlay, ASeedPlaysTheWholePuzzleChainFromTheMainMenuToTheEndScene)
{
    const std::string key = "Pick ItemObject : Key(Key)";
    const std::string hallGem = "Pick ItemObject : Gem Part(DEMO_GEM_PART)";
    std::map<int, std::vector<std::string>> stepsOf;
    for (int seed : {7, 2, 8})
    {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const SAutoRun run = RunAutoPlay(seed);
        const std::vector<std::string> steps = MergedSteps(run.log);
        stepsOf[seed] = steps;
        const std::vector<std::string> chain = {
            "Use Object: Web Sign",
            "Pick ItemObject : Gem Part(DEMO_GEM_PART)",
            "on Location switcher: Door, target: Standard.Hall",
            "on Location switcher: Tower Door, target: Standard.Tower",
            "Item on Object: Key(Key) on Cupboard",
            "Item on Object: Gem(DEMO_GEM_PARTS) on Gem Socket",
            "Pick ItemObject : Chest Key(DEMO_CHEST_KEY)",
            "Item on Object: Chest Key(DEMO_CHEST_KEY) on Chest",
        };
        std::string missing;
        EXPECT_TRUE(InOrder(steps, chain, missing)) << missing << " is missing or out of order\n" << run.log;
        // Both lamps, then the hall's two finds, all before the tower's door.
        const auto position = [&](const std::string& step)
        { return size_t(std::find(steps.begin(), steps.end(), step) - steps.begin()); };
        const size_t towerDoor = position("on Location switcher: Tower Door, target: Standard.Tower");
        for (const std::string& step : {std::string("Use Object: West Lamp"), std::string("Use Object: East Lamp"), key})
            EXPECT_LT(position(step), towerDoor) << step << "\n" << run.log;
        EXPECT_EQ(std::count(steps.begin(), steps.end(), hallGem), 2) << "the gate's part and the hall's\n" << run.log;
        EXPECT_NE(run.log.find("Automatic fast forward in the profile seed" + std::to_string(seed)),
                  std::string::npos);
        // The run waited uncounted in the title and the menu: its first step
        // comes after the new game has started at the gate.
        const size_t started = run.log.find("GameContent: GameStarted");
        ASSERT_NE(started, std::string::npos) << run.log;
        EXPECT_LT(started, run.log.find("FastForward Step #1")) << run.log;
        // The music of the menu and then the gate: the locations' playlist, at
        // the player's music volume (0.7 for a new player) scaled by their 0.6.
        const size_t playlist = run.log.find("SetPlaylist to ... Locations");
        EXPECT_LT(playlist, run.log.find("FastForward Step #1")) << run.log;
        char played[64];
        std::snprintf(played, sizeof played, "Song Play ... OK vol : %f (Theme)", double(0.7f * 0.6f));
        EXPECT_LT(run.log.find(played, playlist), run.log.find("FastForward Step #1")) << run.log;
        EXPECT_NE(run.log.find("GameContent: GameFinished"), std::string::npos) << run.log;
        EXPECT_EQ(run.log.find("Fast forward: the hint"), std::string::npos) << run.log;
        EXPECT_EQ(run.log.find("KelmCrash"), std::string::npos) << run.log;
        // The HUD's travel map goes along: its spots find their scenes, and the
        // tower's spot becomes the current one when the run enters the tower.
        EXPECT_NE(run.log.find("Attempt to connect to location Tower: succedeed, succedeed !"), std::string::npos)
            << run.log;
        EXPECT_NE(run.log.find("Ha !, current location is tower"), std::string::npos) << run.log;
        EXPECT_EQ(run.log.find("Can't aquire hierarchy"), std::string::npos) << run.log;
        // The study's second run hands over to its relief, which cannot be
        // skipped: a step of its own plays it, and the solved picture ends the
        // run before the game does.
        const size_t relief = run.log.find("Found hint on Ho Item: Relief");
        ASSERT_NE(relief, std::string::npos) << run.log;
        const size_t whole = run.log.find("Study: the painting is whole again");
        EXPECT_LT(relief, whole) << run.log;
        EXPECT_LT(whole, run.log.find("GameContent: GameFinished")) << run.log;
        EXPECT_EQ(run.log.find("DoSkipMinigame not implemented"), std::string::npos) << run.log;
        // The hall's tutorial is asked for on the way but does not show while
        // the game fast-forwards, and the log says so.
        const size_t tutorial = run.log.find("hall.Screen.Lamp Tutorial: Show tutorial");
        EXPECT_NE(tutorial, std::string::npos) << "the hall's tutorial is asked for on the way";
        if (tutorial != std::string::npos)
        {
            const size_t next = run.log.find('\n', tutorial) + 1;
            const std::string line = run.log.substr(next, run.log.find('\n', next) - next);
            EXPECT_NE(line.find("hall.Screen.Lamp Tutorial: not shown: the game fast-forwards"), std::string::npos)
                << line;
        }

        // The game ended in the end scene.
        const std::string root = run.dump.substr(0, run.dump.find('\n', run.dump.find("<OBJECT ")));
        EXPECT_NE(root.find("NAME=\"ending\""), std::string::npos) << run.dump.substr(0, 400);

        // The run's own profile, written when the game was left for the end,
        // has the bonus content and the extras unlocked.
        const auto file = run.data.find("Halcyon Forge/Tarvo Demo/CE/profile/Profile_01.prf");
        ASSERT_NE(file, run.data.end()) << "the run's profile was not written";
        const std::string& profile = file->second;
        EXPECT_EQ(XmlField(profile, "Player_name"), "seed" + std::to_string(seed)) << profile;
        EXPECT_EQ(XmlField(profile, "CE_Contetnt_Enabled"), "1") << profile;
        EXPECT_EQ(XmlField(profile, "Extras_Enabled"), "1") << profile;

        // The game played from New game to its end completes the
        // finish-the-game achievement as the game is left for the end scene,
        // and the player's achievements file keeps it completed.
        EXPECT_NE(run.log.find("Achievement \"Whole story\": Pending -> Completed"), std::string::npos) << run.log;
        std::string hexName;
        for (const unsigned char c : "seed" + std::to_string(seed))
        {
            char digits[3];
            std::snprintf(digits, sizeof digits, "%02X", c);
            hexName += digits;
        }
        const auto achievements = run.data.find("Halcyon Forge/Tarvo Demo/CE/profile/" + hexName + ".ach");
        ASSERT_NE(achievements, run.data.end()) << "the run's achievements were not written";
        const std::string& text = achievements->second;
        const size_t story = text.find("NAME=\"Whole story\"");
        ASSERT_NE(story, std::string::npos) << text;
        const size_t next = text.find("<OBJECT", story);
        const size_t progress = text.find("<PROPERTY NAME=\"Progress\">1</PROPERTY>", story);
        EXPECT_TRUE(progress != std::string::npos && progress < next) << text;
    }
    // The seeds differ where the shuffle has a choice: the hall's finds.
    const auto order = [&](const std::vector<std::string>& steps)
    { return std::find(steps.begin(), steps.end(), key) < std::find(steps.rbegin(), steps.rend(), hallGem).base(); };
    EXPECT_NE(order(stepsOf[7]), order(stepsOf[2]));
}

// Started in the tower with nothing in hand, the run finds nothing to do in
// the room itself and walks the switchers, the close-ups first: the journal
// on the desk, closed, with its required last entry unread. The run opens the
// close-up, then the book by its cover, turns the book to the entry with its
// next arrow and closes the close-up. Then the pantry's door (a hidden-object
// switcher) comes first: the pantry's waiting search is that scene's hint. Inside, the
// search's slots wait for the apple and the bread; the run picks what a slot
// waits for, uses the bread lying in its slot on the basket (the freed slot
// then waits for the key), and the key, the search's final item, ends the
// search and leads back. From there the run plays the rest of the game
// through to its end.
TEST(DemoAutoPlay, FromTheTowerTheRunPlaysThePantrysSearchThroughAndStillFinishesTheGame)
{
    const SAutoRun run = RunAutoPlay(7, {"-location", "tower"}, 900);
    const std::vector<std::string> steps = MergedSteps(run.log);
    const auto position = [&](const std::string& step)
    { return size_t(std::find(steps.begin(), steps.end(), step) - steps.begin()); };
    const size_t door = position("on Location switcher: Pantry Door, target: Standard.Pantry");
    ASSERT_LT(door, steps.size()) << run.log;
    const std::vector<std::string> journal = {
        "on Zoom switcher: Journal Desk, target: tower.Screen.Close-ups.Shelf View.Content Node.Journal",
        "Use Object: Journal Cover", "Use Object: Next", "On Close zoom: Journal"};
    ASSERT_GE(steps.size(), journal.size()) << run.log;
    EXPECT_EQ(std::vector<std::string>(steps.begin(), steps.begin() + journal.size()), journal) << run.log;
    EXPECT_EQ(door, journal.size()) << "the pantry comes next\n" << run.log;
    // The bread used from its slot: the step names the instance by its own
    // (generated) name and its definition.
    const auto basket = std::find_if(steps.begin(), steps.end(),
                                     [](const std::string& step)
                                     {
                                         return step.rfind("Item on Object: ", 0) == 0 &&
                                                step.size() > 17 &&
                                                step.compare(step.size() - 17, 17, "(Bread) on Basket") == 0;
                                     });
    ASSERT_NE(basket, steps.end()) << run.log;
    const size_t used = size_t(basket - steps.begin());
    const size_t bread = position("Pick ItemObject : Bread(Bread)");
    const size_t key = position("Pick ItemObject : Key(Key)");
    EXPECT_LT(door, bread) << run.log;
    EXPECT_LT(bread, used) << run.log;
    EXPECT_LT(used, key) << "the key waits for a freed slot\n" << run.log;
    // Two slots made, filled as the search goes, the search ended and left.
    EXPECT_NE(run.log.find("Generating slots ..."), std::string::npos) << run.log;
    EXPECT_NE(run.log.find("Found 1 active IHOS items ..."), std::string::npos) << "the freed slot\n" << run.log;
    const size_t done = run.log.find("The pantry's search is done");
    ASSERT_NE(done, std::string::npos) << run.log;
    EXPECT_EQ(run.log.find("The pantry's search is done", done + 1), std::string::npos) << run.log;
    EXPECT_LT(key, position("Item on Object: Chest Key(DEMO_CHEST_KEY) on Chest")) << run.log;
    EXPECT_NE(run.log.find("GameContent: GameFinished"), std::string::npos) << run.log;
    // The tower's journal: while its required last entry is unread the hint
    // points at the closed book's cover, which the run opens, and then at the
    // book's next arrow (shown once the book is open), and the run turns the
    // book to the entry; the faded arrow of the closed book is never a hint.
    const size_t read = run.log.find("Book: OnShow 6");
    ASSERT_NE(read, std::string::npos) << run.log;
    const size_t cover = run.log.find("Found Hint Use Object: Journal Cover");
    ASSERT_NE(cover, std::string::npos) << run.log;
    EXPECT_LT(cover, run.log.find("Found Hint Use Object: Next")) << run.log;
    EXPECT_LT(run.log.find("Found Hint Use Object: Next"), read) << run.log;
    EXPECT_LT(read, run.log.find("GameContent: GameFinished")) << run.log;
    EXPECT_EQ(run.log.find("Fast forward: the hint"), std::string::npos) << run.log;
    EXPECT_EQ(run.log.find("HintSystem found no action to take!"), std::string::npos) << run.log;
    EXPECT_EQ(run.log.find("KelmCrash"), std::string::npos) << run.log;
}

// One seed gives one play: the same log, the same player's files (the
// profiles and achievements; no save, since the game was finished) and the
// same end scene.
TEST(DemoAutoPlay, TwoRunsOfOneSeedGiveTheSameLogProfilesAndSaves)
{
    const SAutoRun first = RunAutoPlay(7);
    const SAutoRun second = RunAutoPlay(7);
    // Times, the profiler's timings and the process number in the log's name
    // differ between any two runs, and so does the place of the loading
    // worker's lines among the main thread's lines (its end, and each
    // compiled twin it reads).
    const auto masked = [](const std::string& log)
    {
        std::string out;
        const std::regex time(R"(\]\[ *\d+:\d+\.\d+\])");
        size_t at = 0;
        while (at < log.size())
        {
            const size_t end = log.find('\n', at);
            const std::string line = log.substr(at, end == std::string::npos ? std::string::npos : end - at + 1);
            if (line.find("Profiler") == std::string::npos &&
                line.find("Project: Async loading executed") == std::string::npos &&
                line.find("Force loading from bin: ") == std::string::npos)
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
// The release build plays the compiled twins of the scenes: the same seed
// plays the same game on them as on the scenes' XML (which a developer plays
// while editing scenes; hence this one run on the XML), to the same end.
TEST(DemoAutoPlay, TheCompiledScenesOfTheReleaseBuildPlayTheSameGame)
{
    const SAutoRun written = RunAutoPlay(7, {"-click_frames", kNewGame}, kAutoPlayFrameLimit, true);
    const SAutoRun compiled = RunAutoPlay(7);
    EXPECT_EQ(written.log.find("Force loading from bin"), std::string::npos);
    for (const char* scene : {"menu", "hud", "gate", "hall", "tower", "ending"})
        EXPECT_NE(compiled.log.find(std::string("Force loading from bin: ") + scene + ".kelmbin"), std::string::npos)
            << scene << "\n" << compiled.log;
    const std::vector<std::string> steps = MergedSteps(written.log);
    EXPECT_GT(steps.size(), 8u);
    EXPECT_EQ(MergedSteps(compiled.log), steps);
    EXPECT_NE(compiled.log.find("GameContent: GameFinished"), std::string::npos) << compiled.log;
    EXPECT_EQ(compiled.log.find("KelmCrash"), std::string::npos) << compiled.log;
    const std::string root = compiled.dump.substr(0, compiled.dump.find('\n', compiled.dump.find("<OBJECT ")));
    EXPECT_NE(root.find("NAME=\"ending\""), std::string::npos) << compiled.dump.substr(0, 400);
    // The player's files (profile, achievements) are the same.
    EXPECT_FALSE(written.data.empty());
    EXPECT_EQ(compiled.data, written.data);
}
} // namespace

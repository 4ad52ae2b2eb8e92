// The demo's puzzles solved as a player solves them: demo/solutions.txt holds
// a short solution for each puzzle it covers, written as the clicks, drags,
// right-button presses, keys and pauses a player makes from the place the
// puzzle stands in (the click on its stand first). The puzzles of one place
// are played in one headless run of the game (null renderer, fixed 1/64 s
// frames) that starts as a player starts (the title, New game, the story
// skipped) and goes to the place by its word in the developer console, their
// inputs one after another through the frame loop; each must start with its
// stand's click and end solved (not skipped) before the next puzzle's first
// input, its finish actions run.
#include "DemoRoad.h"
#include "DemoSolutions.h"
#include "DemoWalk.h"
#include "GameProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using namespace Tarvo::Test::Walk;
using namespace Tarvo::Test::Solutions;
using Tarvo::Test::CountInLog;
using Tarvo::Test::GameFolder;
using Tarvo::Test::GameProcess;

void SolvePlace(const std::vector<SSolution>& solutions, const std::string& place)
{
    DemoWalk walk;
    SRun run;
    const std::string word = Arrive(run, place);
    std::vector<const SSolution*> played;
    for (const SSolution& solution : solutions)
    {
        if (solution.place != place)
            continue;
        const uint64_t begin = run.frame;
        for (const std::string& input : solution.inputs)
            run.Input(input, solution.file + ": " + solution.puzzle);
        run.frame += kAfterPuzzle;
        run.spans.push_back({begin, run.frame});
        played.push_back(&solution);
    }
    for (const std::string& fault : run.faults)
        ADD_FAILURE() << fault;
    ASSERT_FALSE(played.empty());

    GameFolder folder(GameFolder::Setup::DemoWithPlayer);
    folder.AddDeveloperSwitch();
    const std::vector<std::string> arguments = RoadArguments(run, word, run.frame + 10);
    GameProcess game(folder, arguments);
    ASSERT_TRUE(game.Started());
    EXPECT_TRUE(Tarvo::Test::EndsCleanly(game));
    const std::string log = game.LogText();
    ASSERT_NE(log.find("Cheat in game content"), std::string::npos) << log;
    EXPECT_EQ(log.find("Skipping MG"), std::string::npos) << log;
    EXPECT_EQ(log.find("is reported on stderr"), std::string::npos);
    // Each puzzle starts and is solved, in the order of the solutions, each
    // before the next one's first input.
    size_t at = 0;
    for (size_t i = 0; i < played.size(); ++i)
    {
        const SSolution& solution = *played[i];
        const std::string what =
            solution.file + ": " + solution.puzzle + " (solutions.txt:" + std::to_string(solution.line) + ")";
        const SNode* puzzle = nullptr;
        for (const auto& [guid, node] : walk.Load(solution.file).all)
            if (node->name == solution.puzzle && node->className.find("Minigame") != std::string::npos)
                puzzle = node;
        ASSERT_NE(puzzle, nullptr) << what << ": no such puzzle";
        const std::string started = StartedLine(solution);
        const std::vector<std::string> solved = SolvedLines(solution);
        const size_t start = log.find(started, at);
        ASSERT_NE(start, std::string::npos) << what << " did not start\n" << log.substr(at);
        const size_t end = FindFirst(log, solved, start);
        ASSERT_NE(end, std::string::npos) << what << " was not solved\n" << log.substr(start);
        // A board a run plays takes the player's taps on its pieces: none of
        // them is a wrong click of the run (which punishes and costs the
        // search's achievement).
        if (!solution.run.empty())
        {
            EXPECT_EQ(CountInLog(log.substr(start, end - start), "Wrong Move \"" + solution.run + "\" Action"), 0u)
                << what << ": taps on the board counted as wrong clicks\n"
                << log.substr(start, end - start);
        }
        if (i + 1 < played.size())
        {
            // The next puzzle's first input comes after this one is solved.
            const std::string next = "after frame " + std::to_string(run.spans[i + 1].first) + ".";
            const size_t nextInput = log.find(next, start);
            EXPECT_TRUE(nextInput == std::string::npos || nextInput > end)
                << what << " was solved only after the next puzzle's first input";
        }
        at = end;
    }
}

// The boards a hidden-object run plays: "<file>: <minigame>" for each
// minigame of a place's file (a location's or a hidden-object scene's), or
// of a file the project loads into one (a custom map), that no action starts
// and that is no part of another minigame.
std::set<std::string> HostedPuzzles(DemoWalk& walk)
{
    std::set<std::string> files;
    for (const auto& [guid, file] : walk.Files())
        files.insert(file);
    const std::string project = Tarvo::Test::ReadFile(GameDir() / "demo.kelmproject");
    static const std::regex custom(
        R"re(CLASSNAME="CProject_(?:HOGame|CustomMap)" GUID="[^"]+">\s*<SCHEMA>[\s\S]*?<PROPERTY NAME="Filename">([^<]+)<)re");
    for (std::sregex_iterator it(project.begin(), project.end(), custom), end; it != end; ++it)
        files.insert((*it)[1]);
    const auto isMinigame = [](const SNode& node)
    {
        const std::string& name = node.className;
        return name.size() > 8 && name.compare(name.size() - 8, 8, "Minigame") == 0;
    };
    const std::set<std::string> started = AllPuzzles(walk);
    std::set<std::string> hosted;
    for (const std::string& file : files)
        for (const auto& [id, node] : walk.Load(file).all)
        {
            if (!isMinigame(*node) || started.count(file + ": " + node->name))
                continue;
            bool inside = false;
            for (const SNode* up = node->parent; up != nullptr && !inside; up = up->parent)
                inside = isMinigame(*up);
            if (!inside)
                hosted.insert(file + ": " + node->name);
        }
    return hosted;
}

TEST(DemoSolutions, EveryPuzzleOfTheDemoHasOneSolutionAndAPlaceToStartIn)
{
    std::vector<std::string> faults;
    const std::vector<SSolution> solutions = ReadSolutions(faults);
    for (const std::string& fault : faults)
        ADD_FAILURE() << fault;
    DemoWalk walk;
    std::set<std::string> all = AllPuzzles(walk);
    const std::set<std::string> hosted = HostedPuzzles(walk);
    EXPECT_GE(hosted.size(), 3u) << "the tea room's two boards and the study's relief";
    all.insert(hosted.begin(), hosted.end());
    std::set<std::string> seen;
    for (const SSolution& solution : solutions)
    {
        const std::string name = solution.file + ": " + solution.puzzle;
        EXPECT_TRUE(all.count(name)) << name << " (line " << solution.line << ") is no puzzle of the demo";
        EXPECT_TRUE(seen.insert(name).second) << name << " has two solutions";
        EXPECT_FALSE(solution.place.empty()) << name << " names no place to start in";
        EXPECT_FALSE(solution.inputs.empty()) << name << " has no inputs";
        EXPECT_EQ(hosted.count(name) != 0, !solution.run.empty())
            << name << (solution.run.empty() ? " is played by a hidden-object run: name it (\"run <file>: <run>\")"
                                             : " names a run but is started by an action");
    }
    for (const std::string& puzzle : all)
        EXPECT_TRUE(seen.count(puzzle)) << puzzle << " has no solution";
}

TEST(DemoSolutions, EveryPlaceOfTheSolutionsIsPlayed)
{
    for (const std::string& place : PlacesNotPlayed("DemoSolveTest.cpp", "SolveAt"))
        ADD_FAILURE() << place << " has solutions but no test plays them: add a TEST calling SolveAt(\"" << place
                      << "\")";
}

void SolveAt(const std::string& place)
{
    std::vector<std::string> faults;
    SolvePlace(ReadSolutions(faults), place);
}

TEST(DemoSolveInTheTeaRoom, EachPuzzleIsSolvedByItsSolution)
{
    SolveAt("mahjong");
}

// The study's relief ends its second search: the road there is both
// searches, from the hall.
TEST(DemoSolveInTheStudy, EachPuzzleIsSolvedByItsSolution)
{
    SolveAt("hall");
}

TEST(DemoSolveInTheBeamWing, EachPuzzleIsSolvedByItsSolution)
{
    SolveAt("beams");
}

TEST(DemoSolveInThePathWing, EachPuzzleIsSolvedByItsSolution)
{
    SolveAt("path");
}

TEST(DemoSolveInTheTokenWing, EachPuzzleIsSolvedByItsSolution)
{
    SolveAt("tokens");
}

TEST(DemoSolveInTheGearWing, EachPuzzleIsSolvedByItsSolution)
{
    SolveAt("gears");
}

TEST(DemoSolveInTheGridWing, EachPuzzleIsSolvedByItsSolution)
{
    SolveAt("grid");
}

TEST(DemoSolveInTheWorkshop, EachPuzzleIsSolvedByItsSolution)
{
    SolveAt("workshop");
}

TEST(DemoSolveInTheToggleWing, EachPuzzleIsSolvedByItsSolution)
{
    SolveAt("toggles");
}

TEST(DemoSolveInTheSlotWing, EachPuzzleIsSolvedByItsSolution)
{
    SolveAt("slots");
}

TEST(DemoSolveFromTheTower, EachPuzzleIsSolvedByItsSolution)
{
    SolveAt("tower");
}

TEST(DemoSolveInTheHandWing, EachPuzzleIsSolvedByItsSolution)
{
    SolveAt("hands");
}

TEST(DemoSolveInTheSwapWing, EachPuzzleIsSolvedByItsSolution)
{
    SolveAt("pick");
}

// The pick wing's three boards deal at random as the wing is entered: a run
// of their own, entered first thing, so that the deals hang only on the
// game's seed and the road there.
TEST(DemoSolveInThePickWing, EachPuzzleIsSolvedByItsSolution)
{
    SolveAt("Pick Wing");
}

TEST(DemoSolveInTheMosaicWing, EachPuzzleIsSolvedByItsSolution)
{
    SolveAt("mosaic");
}

TEST(DemoSolveOnTheBalcony, EachPuzzleIsSolvedByItsSolution)
{
    SolveAt("balcony");
}

TEST(DemoSolveAtTheBallTable, EachPuzzleIsSolvedByItsSolution)
{
    SolveAt("balls");
}

TEST(DemoSolveBehindTheGallery, EachPuzzleIsSolvedByItsSolution)
{
    SolveAt("gallery");
}

// The bell row on its own: the tune it draws at random hangs only on the
// game's seed and the road there, not on the puzzles played before it.
TEST(DemoSolveInTheWordWing, EachPuzzleIsSolvedByItsSolution)
{
    SolveAt("Word Wing");
}

TEST(DemoSolveInThePlaceWing, EachPuzzleIsSolvedByItsSolution)
{
    SolveAt("place");
}

TEST(DemoSolveInTheRotationWing, EachPuzzleIsSolvedByItsSolution)
{
    SolveAt("wing");
}

TEST(DemoSolveInTheSlideWing, EachPuzzleIsSolvedByItsSolution)
{
    SolveAt("Slide Wing");
}

TEST(DemoSolveInThePlayground, EachPuzzleIsSolvedByItsSolution)
{
    SolveAt("playground");
}

// The memory wing on its own: its pairs are dealt at random as the wing is
// entered, and the nonogram's picture drawn at random after them.
TEST(DemoSolveInTheMemoryWing, EachPuzzleIsSolvedByItsSolution)
{
    SolveAt("Memory Wing");
}

// The switchboard on its own: its symbols and plugs are dealt at random.
TEST(DemoSolveAtTheSwitchboard, EachPuzzleIsSolvedByItsSolution)
{
    SolveAt("switchboard");
}

// The boards that deal at random, each in a run of its own (a name of the
// table of ways in where the place's word starts another run): what they
// deal hangs only on the game's seed and the road there, not on the puzzles
// played before them.
TEST(DemoSolveTheFlowWingsRingDial, EachPuzzleIsSolvedByItsSolution)
{
    SolveAt("Flow Wing");
}

// The swap wing's boards that deal at random, each in a run of its own (by
// the wing's name, through the flow wing's door and from the pick wing), and
// the bookcase from the pantry: what each deals hangs only on the game's seed
// and the way there, not on the puzzles played before it.
TEST(DemoSolveTheSwapWingsMosaic, EachPuzzleIsSolvedByItsSolution)
{
    SolveAt("Swap Wing");
}

TEST(DemoSolveTheSwapWingsPictureFromTheFlowWing, EachPuzzleIsSolvedByItsSolution)
{
    SolveAt("Standard.Flow Wing");
}

TEST(DemoSolveTheWordWingsRiddlePlate, EachPuzzleIsSolvedByItsSolution)
{
    SolveAt("Standard.Word Wing");
}

TEST(DemoSolveTheRotationWingsFish, EachPuzzleIsSolvedByItsSolution)
{
    SolveAt("Rotation Wing");
}

// The grog cauldron on its own: which of its two symbols comes first is
// drawn at random, here only after the road's draws.
TEST(DemoSolveInThePathWingFromTheCauldron, EachPuzzleIsSolvedByItsSolution)
{
    SolveAt("Path Wing");
}

// The dial and the bowl, each on its own: the dial draws its tokens' notches
// and the bowl scatters its charms at random, here only after the road's
// draws.
TEST(DemoSolveInThePlaceWingAtTheDial, EachPuzzleIsSolvedByItsSolution)
{
    SolveAt("Place Wing");
}

TEST(DemoSolveInThePlaceWingAtTheBowl, EachPuzzleIsSolvedByItsSolution)
{
    SolveAt("Standard.Place Wing");
}

TEST(DemoSolveTheSwapWingsReliefFromThePickWing, EachPuzzleIsSolvedByItsSolution)
{
    SolveAt("Standard.Pick Wing");
}

TEST(DemoSolveTheBookcaseFromThePantry, EachPuzzleIsSolvedByItsSolution)
{
    SolveAt("pantry");
}
} // namespace

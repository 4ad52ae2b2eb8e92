// The demo's puzzles solved as a player solves them: demo/solutions.txt holds
// a short solution for each puzzle it covers, written as the clicks, drags,
// right-button presses, keys and pauses a player makes from the place the
// puzzle stands in (the click on its stand first). The puzzles of one place
// are played in one headless run of the game (null renderer, fixed 1/64 s
// frames, "-location" to the place), their inputs one after another through
// the frame loop; each must start with its stand's click and end solved
// (not skipped) before the next puzzle's first input, its finish actions
// run.
#include "DemoWalk.h"
#include "GameProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using namespace Tarvo::Test::Walk;
using Tarvo::Test::GameFolder;
using Tarvo::Test::GameProcess;

// Frames between two inputs unless the solution waits longer; frames a
// drag takes unless it names its own; frames after a puzzle's last input for
// its finish to play out.
constexpr uint64_t kStep = 24;
constexpr uint64_t kDragFrames = 40;
constexpr uint64_t kAfterPuzzle = 240;
// The place fades in before the first input.
constexpr uint64_t kFirstFrame = 90;

struct SSolution
{
    std::string file;   // the scene the puzzle stands in
    std::string puzzle; // its minigame's name
    std::string place;  // the "-location" word
    std::vector<std::string> inputs;
    int line = 0;
};

std::vector<SSolution> ReadSolutions(std::vector<std::string>& faults)
{
    std::istringstream text(Tarvo::Test::ReadFile(std::filesystem::path(TARVO_DEMO_DIR) / "solutions.txt"));
    std::vector<SSolution> solutions;
    int number = 0;
    for (std::string line; std::getline(text, line);)
    {
        ++number;
        const size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.erase(hash);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
            line.pop_back();
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos)
            continue;
        line.erase(0, first);
        if (line.rfind("puzzle ", 0) == 0)
        {
            const std::string what = line.substr(7);
            const size_t colon = what.find(": ");
            if (colon == std::string::npos)
            {
                faults.push_back("line " + std::to_string(number) + ": \"" + line + "\" names no puzzle");
                continue;
            }
            solutions.push_back({what.substr(0, colon), what.substr(colon + 2), "", {}, number});
        }
        else if (solutions.empty())
            faults.push_back("line " + std::to_string(number) + ": an input before the first puzzle");
        else if (line.rfind("at ", 0) == 0)
            solutions.back().place = line.substr(3);
        else
            solutions.back().inputs.push_back(line);
    }
    return solutions;
}

// The run of one place: its inputs as the game's options take them, and for
// each puzzle the frames its inputs begin and end after.
struct SRun
{
    std::string clicks;
    std::string keys;
    std::string drags;
    uint64_t frame = kFirstFrame;
    std::vector<std::pair<uint64_t, uint64_t>> spans;
    std::vector<std::string> faults;

    static void Add(std::string& list, const std::string& item) { list += (list.empty() ? "" : ";") + item; }
    void Input(const std::string& input, const std::string& where)
    {
        std::istringstream words(input);
        std::string verb;
        words >> verb;
        std::string rest;
        std::getline(words, rest);
        const size_t start = rest.find_first_not_of(' ');
        rest = start == std::string::npos ? "" : rest.substr(start);
        if (verb == "click")
        {
            Add(clicks, std::to_string(frame) + "@" + rest);
            frame += kStep;
        }
        else if (verb == "key")
        {
            Add(keys, std::to_string(frame) + "@" + rest);
            frame += kStep;
        }
        else if (verb == "wait")
            frame += std::stoull(rest);
        else if (verb == "drag" || verb == "rdrag" || verb == "rclick")
        {
            // "drag x,y>x,y>... [frames]"; a right click is a right-button
            // press held still for a frame.
            std::istringstream parts(rest);
            std::string points;
            uint64_t frames = verb == "rclick" ? 2 : kDragFrames;
            parts >> points >> frames;
            Add(drags, std::string(verb == "drag" ? "" : "R") + std::to_string(frame) + "@" + points + "@" +
                           std::to_string(frame + frames));
            frame += frames + kStep;
        }
        else
            faults.push_back(where + ": \"" + input + "\" is no input");
    }
};

// The places of the solutions, in the order they first come.
std::vector<std::string> Places(const std::vector<SSolution>& solutions)
{
    std::vector<std::string> places;
    for (const SSolution& solution : solutions)
        if (std::find(places.begin(), places.end(), solution.place) == places.end())
            places.push_back(solution.place);
    return places;
}

void SolvePlace(const std::vector<SSolution>& solutions, const std::string& place)
{
    DemoWalk walk;
    SRun run;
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

    GameFolder folder;
    std::vector<std::string> arguments = {"-resolution", "1024", "768", "-renderer", "Null", "-location", place,
                                          "-fixed_step", "1/64", "-frame_limit", std::to_string(run.frame + 10)};
    for (const auto& [option, list] : {std::pair{"-click_frames", &run.clicks}, std::pair{"-key_frames", &run.keys},
                                       std::pair{"-drag_frames", &run.drags}})
        if (!list->empty())
        {
            arguments.push_back(option);
            arguments.push_back(*list);
        }
    GameProcess game(folder, arguments);
    ASSERT_TRUE(game.Started());
    EXPECT_TRUE(Tarvo::Test::EndsCleanly(game));
    const std::string log = game.LogText();
    EXPECT_EQ(log.find("Skipping MG"), std::string::npos) << log;
    EXPECT_EQ(log.find("is reported on stderr"), std::string::npos);
    // Each puzzle starts and is solved, in the order of the solutions, each
    // before the next one's first input.
    size_t at = 0;
    for (size_t i = 0; i < played.size(); ++i)
    {
        const SSolution& solution = *played[i];
        const std::string what = solution.file + ": " + solution.puzzle + " (solutions.txt:" +
                                 std::to_string(solution.line) + ")";
        const SNode* puzzle = nullptr;
        for (const auto& [guid, node] : walk.Load(solution.file).all)
            if (node->name == solution.puzzle && node->className.find("Minigame") != std::string::npos)
                puzzle = node;
        ASSERT_NE(puzzle, nullptr) << what << ": no such puzzle";
        const std::string started = "CStartMGAction::DoFireAction - " + solution.puzzle;
        const std::string solved = "Minigame " + solution.puzzle + " is solved";
        const size_t start = log.find(started, at);
        ASSERT_NE(start, std::string::npos) << what << " did not start\n" << log.substr(at);
        const size_t end = log.find(solved, start);
        ASSERT_NE(end, std::string::npos) << what << " was not solved\n" << log.substr(start);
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

TEST(DemoSolutions, EachNamesAPuzzleOfTheDemoOnceAndAPlaceToStartIn)
{
    std::vector<std::string> faults;
    const std::vector<SSolution> solutions = ReadSolutions(faults);
    for (const std::string& fault : faults)
        ADD_FAILURE() << fault;
    DemoWalk walk;
    const std::set<std::string> all = AllPuzzles(walk);
    std::set<std::string> seen;
    for (const SSolution& solution : solutions)
    {
        const std::string name = solution.file + ": " + solution.puzzle;
        EXPECT_TRUE(all.count(name)) << name << " (line " << solution.line << ") is no puzzle of the demo";
        EXPECT_TRUE(seen.insert(name).second) << name << " has two solutions";
        EXPECT_FALSE(solution.place.empty()) << name << " names no place to start in";
        EXPECT_FALSE(solution.inputs.empty()) << name << " has no inputs";
    }
    EXPECT_GE(solutions.size(), 6u);
}

// The places solutions start in, each played by a test of its own below.
const char* const kPlaces[] = {
    "beams",
    "path",
    "tokens",
    "gears",
    "grid",
    "workshop",
    "toggles",
    "slots",
    "tower",
    "hands",
    "pick",
    "Pick Wing",
    "mosaic",
    "balcony",
    "balls",
    "gallery",
    "Word Wing",
    "place",
    "wing",
    "Slide Wing",
    "playground",
    "Memory Wing",
    "switchboard",
    "Flow Wing",
    "Standard.Word Wing",
    "Rotation Wing",
    "Path Wing",
    "Place Wing",
    "Swap Wing",
    "Standard.Flow Wing",
    "Standard.Pick Wing",
    "pantry",
};

TEST(DemoSolutions, EveryPlaceOfTheSolutionsIsPlayed)
{
    std::vector<std::string> faults;
    for (const std::string& place : Places(ReadSolutions(faults)))
        EXPECT_NE(std::find(std::begin(kPlaces), std::end(kPlaces), place), std::end(kPlaces))
            << place << " has solutions but no test plays them";
}

void SolveAt(const std::string& place)
{
    std::vector<std::string> faults;
    SolvePlace(ReadSolutions(faults), place);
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
// game's seed and its start-up.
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
// game's seed and its start-up, not on the puzzles played before it.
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

// The boards that deal at random, each in a run of its own (started by the
// name of its place in the project rather than its word): what they deal
// hangs only on the game's seed and its start-up, not on the puzzles played
// before them.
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
// drawn at random, here only after the start-up's draws.
TEST(DemoSolveInThePathWingFromTheCauldron, EachPuzzleIsSolvedByItsSolution)
{
    SolveAt("Path Wing");
}

// The dial and the bowl on their own: the dial draws its tokens' notches
// and the bowl scatters its charms at random, here only after the start-up's
// draws.
TEST(DemoSolveInThePlaceWingAtTheDialAndTheBowl, EachPuzzleIsSolvedByItsSolution)
{
    SolveAt("Place Wing");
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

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
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace Tarvo::Test::Walk;
using namespace Tarvo::Test::Solutions;
using Tarvo::Test::CountInLog;
using Tarvo::Test::GameFolder;
using Tarvo::Test::GameProcess;

// Frames from the console's word to a look at the scene it leads into (its
// fade-in over).
constexpr uint64_t kReentryLook = 200;

// The console's word of a scene file (its project node's "Cheat"), or empty.
std::string WordOfScene(const std::string& file)
{
    const std::string project = Tarvo::Test::ReadFile(GameDir() / "demo.kelmproject");
    const std::regex node(
        "<PROPERTY NAME=\"Filename\">" + std::regex_replace(file, std::regex(R"([.])"), R"(\.)") +
        R"re(</PROPERTY>(?:\s*<PROPERTY NAME="[^"]*">[^<]*</PROPERTY>)*?\s*<PROPERTY NAME="Cheat">([^<]+)<)re");
    std::smatch found;
    return std::regex_search(project, found, node) ? found[1].str() : "";
}

// A look at a running scene (the game's dump): the rules buttons (a button
// captioned with the rules text, the HUD's or a board's own) and the
// instruction lines (a text captioned with one of the sheet's help texts)
// that the player sees: the object and every object above it shown, and
// not faded out.
struct SBoardHelp
{
    std::vector<const SNode*> rules;
    std::vector<const SNode*> lines;
};

bool SeenInDump(const SNode& node)
{
    for (const SNode* up = &node; up != nullptr; up = up->parent)
    {
        if (up->Field("Visible", "1") == "0")
            return false;
        const std::string color = up->Field("Color", "1:1:1:1");
        const size_t alpha = color.rfind(':');
        if (alpha != std::string::npos && std::strtod(color.c_str() + alpha + 1, nullptr) <= 0.0)
            return false;
    }
    return true;
}

void CollectBoardHelp(const SNode& node, bool seenOnly, SBoardHelp& help)
{
    const std::string caption = node.Field("Caption");
    if (!seenOnly || SeenInDump(node))
    {
        if (node.className == "CButton" && caption == "DEMO_MG_RULES")
            help.rules.push_back(&node);
        if ((node.className == "CText" || node.className == "CLabel") && caption.size() > 5 &&
            caption.compare(caption.size() - 5, 5, "_HELP") == 0)
            help.lines.push_back(&node);
    }
    for (const auto& child : node.children)
        CollectBoardHelp(*child, seenOnly, help);
}

// The names of the objects, for a failure.
std::string NamesOf(const std::vector<const SNode*>& nodes)
{
    std::string names;
    for (const SNode* node : nodes)
        names += (names.empty() ? "" : ", ") + (node->parent ? node->parent->name + "." : "") + node->name;
    return names.empty() ? "(none)" : names;
}

// The board in front (the puzzle of the look), by its name in the dump; the
// object that holds it with its buttons and lines: the board itself where
// the scene holds it, else the object above it.
const SNode* HolderInDump(const SNode& node, const std::string& puzzle)
{
    if (node.name == puzzle && node.className.find("Minigame") != std::string::npos)
        return node.parent && node.parent->className != "CBaseScene2D" ? node.parent : &node;
    for (const auto& child : node.children)
        if (const SNode* found = HolderInDump(*child, puzzle))
            return found;
    return nullptr;
}

void SolvePlace(const std::vector<SSolution>& solutions, const std::string& place)
{
    DemoWalk walk;
    SRun run;
    const std::string word = Arrive(run, place);
    std::vector<const SSolution*> played;
    // A board a hidden-object run plays is looked at as its last move comes
    // (the board in front); once the place's puzzles are solved, each scene
    // whose runs played one is entered again (its word in the console), and
    // looked at when it has faded in.
    std::vector<uint64_t> shots;
    std::vector<const SSolution*> inFront;
    for (const SSolution& solution : solutions)
    {
        if (solution.place != place)
            continue;
        const uint64_t begin = run.frame;
        for (size_t i = 0; i < solution.inputs.size(); ++i)
        {
            if (i + 1 == solution.inputs.size() && !solution.run.empty())
            {
                shots.push_back(run.frame);
                inFront.push_back(&solution);
            }
            run.Input(solution.inputs[i], solution.file + ": " + solution.puzzle);
        }
        run.frame += kAfterPuzzle;
        run.spans.push_back({begin, run.frame});
        played.push_back(&solution);
    }
    std::vector<std::string> runScenes;
    for (const SSolution* solution : played)
        if (!solution->run.empty() &&
            std::find(runScenes.begin(), runScenes.end(), solution->runFile) == runScenes.end())
            runScenes.push_back(solution->runFile);
    std::vector<std::pair<std::string, uint64_t>> entries;
    for (const std::string& scene : runScenes)
    {
        const std::string again = WordOfScene(scene);
        ASSERT_FALSE(again.empty()) << scene << " has no word in the console";
        entries.push_back({scene, run.frame});
        SRun::Add(run.keys, std::to_string(run.frame) + "@`");
        uint64_t at = run.frame + 2;
        for (const char letter : again)
            SRun::Add(run.keys, std::to_string(at++) + "@" + std::string(1, letter));
        SRun::Add(run.keys, std::to_string(at + 2) + "@Return");
        SRun::Add(run.keys, std::to_string(at + 3) + "@`");
        run.frame = at + 3 + kReentryLook;
        shots.push_back(run.frame);
        run.frame += kStep;
    }
    for (const std::string& fault : run.faults)
        ADD_FAILURE() << fault;
    ASSERT_FALSE(played.empty());

    GameFolder folder(GameFolder::Setup::DemoWithPlayer);
    folder.AddDeveloperSwitch();
    std::vector<std::string> arguments = RoadArguments(run, word, run.frame + 10);
    if (!shots.empty())
    {
        folder.AddSettings("\t<OPTION NAME=\"Debug\">\n\t\t<OPTION NAME=\"DumpSceneAtScreenshot\">" +
                           (folder.Path() / "scene").string() + "</OPTION>\n\t</OPTION>\n");
        std::string frames;
        for (const uint64_t shot : shots)
            frames += (frames.empty() ? "" : ";") + std::to_string(shot);
        arguments.insert(arguments.end(), {"-screenshot_frames", frames});
    }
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
        // Won with its run, a board starts no more: not at a later entry
        // into its scene, not with the next run of the scene.
        if (!solution.run.empty())
        {
            EXPECT_EQ(log.find(started, end), std::string::npos) << what << " started again after its run was won\n"
                                                                 << log.substr(end);
        }
    }
    // The board in front alone shows its instruction line and its rules
    // button (the HUD's are not a hosted board's); a scene entered again
    // once its runs are won shows none.
    for (size_t i = 0; i < shots.size(); ++i)
    {
        const std::filesystem::path dump = SceneDump(folder, static_cast<int>(i));
        ASSERT_TRUE(std::filesystem::exists(dump)) << "no look at frame " << shots[i];
        const std::unique_ptr<SNode> tree = ReadTree(Tarvo::Test::ReadFile(dump));
        SBoardHelp seen;
        CollectBoardHelp(*tree, true, seen);
        if (i < inFront.size())
        {
            const SSolution& solution = *inFront[i];
            SCOPED_TRACE(solution.file + ": " + solution.puzzle + " in front, at frame " + std::to_string(shots[i]));
            const SNode* holder = HolderInDump(*tree, solution.puzzle);
            ASSERT_NE(holder, nullptr) << "the look holds no " << solution.puzzle;
            SBoardHelp own;
            CollectBoardHelp(*holder, false, own);
            SBoardHelp ownSeen;
            CollectBoardHelp(*holder, true, ownSeen);
            EXPECT_EQ(seen.rules.size(), own.rules.size()) << "rules buttons shown: " << NamesOf(seen.rules);
            EXPECT_EQ(ownSeen.rules.size(), own.rules.size()) << "the board's own: " << NamesOf(own.rules);
            EXPECT_EQ(seen.lines.size(), own.lines.size()) << "instruction lines shown: " << NamesOf(seen.lines);
            EXPECT_EQ(ownSeen.lines.size(), own.lines.size()) << "the board's own: " << NamesOf(own.lines);
            EXPECT_LE(own.rules.size(), 1u);
            EXPECT_LE(own.lines.size(), 1u);
        }
        else
        {
            const auto& [scene, frame] = entries[i - inFront.size()];
            SCOPED_TRACE(scene + " entered again at frame " + std::to_string(frame) + ", its runs won");
            const std::string entered = "Developer run: the key ` after frame " + std::to_string(frame) + ".";
            const size_t entry = log.find(entered);
            ASSERT_NE(entry, std::string::npos) << entered;
            const std::string after = log.substr(entry);
            static const std::regex start(R"re((: Start "[^"]*" Minigame|Starting '[^']*' minigame))re");
            EXPECT_FALSE(std::regex_search(after, start)) << "a board started\n" << after;
            EXPECT_EQ(after.find("Starting Ho Instance"), std::string::npos) << after;
            EXPECT_TRUE(seen.rules.empty()) << "rules buttons shown: " << NamesOf(seen.rules);
            EXPECT_TRUE(seen.lines.empty()) << "instruction lines shown: " << NamesOf(seen.lines);
        }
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

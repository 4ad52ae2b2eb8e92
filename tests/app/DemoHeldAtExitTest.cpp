// What the player holds when the game is left survives every exit. For each
// board of the demo that takes a piece into the player's hand by a click (a
// tile, a cell, a picklock, a plate, a gear, a head, the jigsaw's piece held
// for turning, the cauldron's ladle) and for an item of the inventory held on
// the pointer in a plain place, in the game the play command lays out: the
// piece is taken, the game is left by one of its three exits (the in-game
// menu's Quit, the window's close, SIGTERM) and continued in a fresh start,
// and the rest of the solution from there finishes the board once, without
// the skip: the piece was in hand again after the Continue, or back where it
// was taken from (demo/solutions.txt gives the inputs).
// The rows of a place share their starts: each start continues the one
// before, finishes the board taken from there and plays on to the next
// board's take, which its exit cuts.
#include "DemoRoad.h"
#include "DemoSolutions.h"
#include "DemoWalk.h"
#include "GameProcess.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
using namespace Tarvo::Test::Walk;
using namespace Tarvo::Test::Solutions;
using Tarvo::Test::CountInLog;
using Tarvo::Test::GameFolder;
using Tarvo::Test::GameProcess;

// The menu's Quit, its yes and the second start's Continue are the road's
// (DemoRoad.h). Frames from the second start's Continue to the place faded in; from the
// take to the exit (the piece's flight into the hand is over); from the Yes
// to the main menu, the road's kToMenu.
constexpr uint64_t kContinued = 250 + 150;
constexpr uint64_t kHold = 40;
// A SIGTERM run's frame limit after the frame the signal waits for: far
// beyond the signal, which ends the run.
constexpr uint64_t kSignalMargin = 64 * 600;

enum class EExit
{
    Quit,
    WindowClose,
    Terminate,
};

const char* ExitName(EExit exit)
{
    switch (exit)
    {
    case EExit::Quit:
        return "the in-game menu's Quit";
    case EExit::WindowClose:
        return "the window's close";
    case EExit::Terminate:
        return "SIGTERM";
    }
    return "";
}

// The boards that take a piece into the hand by a click: the solution's
// input that takes it (by its place among the puzzle's inputs) and what it
// takes.
struct SHeld
{
    const char* puzzle;
    size_t take;
    const char* what;
};
const SHeld kHeld[] = {
    {"Letter Board", 1, "the tile R, taken from the tray (an item box)"},
    {"Battery Rack", 1, "the cell of 3, taken from the rack (an item box)"},
    {"Chest", 1, "a picklock from the tray"},
    {"Table", 3, "a plate from its pile"},
    {"Paint Bench", 1, "the red piece"},
    {"Chapel", 2, "the first saint's head"},
    {"Jigsaw", 2, "the top middle piece, held for its turns"},
    {"Grog Cauldron", 1, "the ladle"},
    {"Invitation Gears", 2, "the silver gear from its slot"},
    {"Pin Gears", 2, "the largest gear of the tray"},
};

const SHeld* HeldOf(const std::string& puzzle)
{
    for (const SHeld& row : kHeld)
        if (puzzle == row.puzzle)
            return &row;
    return nullptr;
}

// A puzzle in a close-up, which the save's leave of the place closes: its
// stand's click opens it again after the Continue.
// One start of a chain: its inputs, and the frame its exit comes at (for
// the last start, which no exit cuts, its frame limit).
struct SChainStart
{
    SRun run;
    std::string word;     // the console's word for the first start, else empty
    bool newGame = false; // the first start without a word: the new game's own road
    bool cut = false;     // ended by the exit
    uint64_t exitAt = 0;
    std::string what;    // the take the exit cuts
    uint64_t lookAt = 0; // a dump of the running scene before the exit (the first, scene000.xml), or none
};

void Add(SRun& run, uint64_t frame, const std::string& where)
{
    SRun::Add(run.clicks, std::to_string(frame) + "@" + where);
}

// Runs one start in the folder, ended by the exit at its frame (or by its
// frame limit when it is not cut); the log.
std::string RunStart(GameFolder& folder, const SChainStart& start, EExit exit)
{
    SRun run = start.run;
    uint64_t limit = start.exitAt + kHold;
    std::vector<std::string> arguments;
    if (start.cut && exit == EExit::Quit)
    {
        Add(run, start.exitAt, kMenuButton);
        Add(run, start.exitAt + 30, kQuit);
        Add(run, start.exitAt + 60, kYes);
        limit = start.exitAt + 60 + kToMenu;
    }
    else if (start.cut && exit == EExit::WindowClose)
        // The frame limit ends the run as the window's close does: the
        // window is destroyed and the game's shutdown saves.
        limit = start.exitAt;
    else if (start.cut)
        limit = start.exitAt + kSignalMargin;
    // A look at the exit's frame (its dump's line in the log) tells a SIGTERM
    // run when the take is over; the signal comes then.
    const bool signalled = start.cut && exit == EExit::Terminate;
    std::string looks = start.lookAt != 0 ? std::to_string(start.lookAt) : "";
    if (signalled)
        looks += (looks.empty() ? "" : ";") + std::to_string(start.exitAt);
    if (!looks.empty())
        arguments = {"-screenshot_frames", looks};
    if (start.newGame)
    {
        arguments.insert(arguments.begin(), {"-resolution", "1024", "768", "-renderer", "Null", "-fixed_step", "1/64",
                                             "-frame_limit", std::to_string(limit), "-click_frames",
                                             std::string(kNewGame) + (run.clicks.empty() ? "" : ";" + run.clicks)});
    }
    else if (!start.word.empty())
    {
        std::vector<std::string> road = RoadArguments(run, start.word, limit);
        arguments.insert(arguments.begin(), road.begin(), road.end());
    }
    else
    {
        std::vector<std::string> road = {"-resolution",
                                         "1024",
                                         "768",
                                         "-renderer",
                                         "Null",
                                         "-fixed_step",
                                         "1/64",
                                         "-frame_limit",
                                         std::to_string(limit),
                                         "-click_frames",
                                         kSecondStart + (run.clicks.empty() ? "" : ";" + run.clicks)};
        if (!run.keys.empty())
            road.insert(road.end(), {"-key_frames", run.keys});
        if (!run.drags.empty())
            road.insert(road.end(), {"-drag_frames", run.drags});
        arguments.insert(arguments.begin(), road.begin(), road.end());
    }
    GameProcess game(folder, arguments);
    EXPECT_TRUE(game.Started());
    if (signalled)
    {
        const std::string dump = start.lookAt != 0 ? "scene001.xml" : "scene000.xml";
        EXPECT_TRUE(game.WaitForLogWhere(
            [&](const std::string& log)
            {
                const size_t line = log.find("DumpSceneAtScreenshot: the active scene");
                return line != std::string::npos && log.find(dump, line) != std::string::npos;
            }))
            << game.LogText();
        EXPECT_EQ(kill(game.Pid(), SIGTERM), 0);
    }
    EXPECT_TRUE(Tarvo::Test::EndsCleanly(game));
    const std::string log = game.LogText();
    if (start.cut && exit == EExit::Terminate)
    {
        EXPECT_NE(log.find("Close requested by SIGTERM"), std::string::npos) << start.what << "\n" << log;
    }
    if (start.cut && exit == EExit::Quit)
    {
        EXPECT_NE(log.find("(menu.kelmmap) from "), std::string::npos) << start.what << ": the Quit led nowhere\n"
                                                                       << log;
    }
    return log;
}

// The rows of a place by one exit, in a chain of starts.
void HeldAtExit(const std::string& place, EExit exit)
{
    SCOPED_TRACE(ExitName(exit));
    const std::vector<SSolution> solutions = AtPlace(place);
    ASSERT_FALSE(solutions.empty()) << place;
    std::vector<SChainStart> starts(1);
    starts[0].word = Arrive(starts[0].run, place);
    // The puzzle each start finishes after its Continue (none for the first).
    std::vector<const SSolution*> finished(1, nullptr);
    for (const SSolution& solution : solutions)
    {
        const SHeld* const held = HeldOf(solution.puzzle);
        SRun& run = starts.back().run;
        if (held == nullptr)
        {
            for (const std::string& input : solution.inputs)
                run.Input(input, What(solution));
            run.frame += kAfterPuzzle;
            continue;
        }
        ASSERT_LT(held->take, solution.inputs.size()) << What(solution);
        for (size_t i = 0; i <= held->take; ++i)
            run.Input(solution.inputs[i], What(solution));
        starts.back().cut = true;
        starts.back().exitAt = run.frame - kStep + kHold;
        starts.back().what = What(solution) + ", " + held->what;
        SChainStart next;
        next.run.frame = kContinued;
        if (PlaysInCloseUp(solution))
            for (size_t i = 0; i < solution.inputs.size() && (i == 0 || solution.inputs[i].rfind("wait", 0) == 0); ++i)
                next.run.Input(solution.inputs[i], What(solution));
        for (size_t i = held->take + 1; i < solution.inputs.size(); ++i)
            next.run.Input(solution.inputs[i], What(solution));
        next.run.frame += kAfterPuzzle;
        starts.push_back(next);
        finished.push_back(&solution);
    }
    ASSERT_GT(starts.size(), 1u) << place << " has no board that takes a piece into the hand";
    starts.back().exitAt = starts.back().run.frame;
    for (const SChainStart& start : starts)
        for (const std::string& fault : start.run.faults)
            ADD_FAILURE() << fault;

    GameFolder folder(GameFolder::Setup::DemoWithPlayer);
    folder.AddDeveloperSwitch();
    folder.AddSettings("\t<OPTION NAME=\"Debug\">\n\t\t<OPTION NAME=\"DumpSceneAtScreenshot\">" +
                       (folder.Path() / "scene").string() + "</OPTION>\n\t</OPTION>\n");
    std::string before;
    for (size_t s = 0; s < starts.size(); ++s)
    {
        const std::string log = RunStart(folder, starts[s], exit);
        if (const SSolution* const solution = finished[s])
        {
            // The board taken from in the start before: not finished there,
            // finished once here, by the rest of its solution.
            const std::string what = starts[s - 1].what + ", left by " + ExitName(exit);
            EXPECT_NE(log.find("Load saves"), std::string::npos) << what << ": no Continue\n" << log;
            EXPECT_EQ(CountAll(before, SolvedLines(*solution)), 0u) << what << ": finished before the exit\n" << before;
            EXPECT_EQ(CountAll(log, SolvedLines(*solution)), 1u)
                << what << ": the rest of the solution after the Continue does not finish the board once\n"
                << log;
            EXPECT_EQ(CountInLog(log, "Skipping MG " + solution->puzzle), 0u) << what << log;
        }
        const size_t taken = starts[s].cut ? log.rfind(StartedLine(*finished[s + 1])) : std::string::npos;
        before = taken == std::string::npos ? std::string() : log.substr(taken);
    }
}

void HeldAtEveryExit(const std::string& place)
{
    for (const EExit exit : {EExit::Quit, EExit::WindowClose, EExit::Terminate})
        HeldAtExit(place, exit);
}

// The inventory's item held on the pointer in a plain place: the new game
// starts at the gate, where the sign drops a gem part and a click takes it;
// the hall's lamps light up the key and the second part, both taken; in the
// tower the pointer at the bottom raises the bar and the key is taken from
// its second slot. After the Continue the key is in the bar again: the bar
// raised, the key taken from its slot and used on the cupboard.
void ItemHeldAtExit(EExit exit)
{
    SCOPED_TRACE(ExitName(exit));
    std::vector<SChainStart> starts(2);
    starts[0].newGame = true;
    starts[0].cut = true;
    for (const char* click : {"540@220,340", "570@220,420", "660@470,520", "810@232,484", "840@732,484", "870@324,634",
                              "910@630,620", "1060@536,498", "1210@242,745", "1240@332,718"})
        SRun::Add(starts[0].run.clicks, click);
    starts[0].exitAt = 1240 + kHold;
    starts[0].what = "the tower: the key held from the bar";
    starts[0].lookAt = starts[0].exitAt - 2;
    starts[1].run.frame = kContinued;
    for (const char* input : {"click 242,745", "click 332,718", "click 670,310"})
        starts[1].run.Input(input, "the tower");
    starts[1].exitAt = starts[1].run.frame + kAfterPuzzle;

    GameFolder folder(GameFolder::Setup::DemoWithPlayer);
    folder.AddSettings("\t<OPTION NAME=\"Debug\">\n\t\t<OPTION NAME=\"DumpSceneAtScreenshot\">" +
                       (folder.Path() / "scene").string() + "</OPTION>\n\t</OPTION>\n");
    const std::string used = "Good Use \"Key\" Item";
    const std::string first = RunStart(folder, starts[0], exit);
    ASSERT_NE(first.find("Collect \"Key\" Item"), std::string::npos) << first;
    // The key is on the pointer at the exit (the item's state 2).
    const std::string look = Tarvo::Test::ReadFile(folder.Path() / "scene000.xml");
    const size_t key = look.find("<PROPERTY NAME=\"Item name\">Key</PROPERTY>");
    ASSERT_NE(key, std::string::npos) << "no key in the look before the exit";
    const size_t state = look.find("<PROPERTY NAME=\"Object state\">", key);
    ASSERT_LT(state, look.find("<OBJECT", key)) << "the key's state is not in the look";
    EXPECT_EQ(look.substr(state, look.find('<', state + 1) - state), "<PROPERTY NAME=\"Object state\">2")
        << "the key is not in hand at the exit";
    EXPECT_EQ(CountInLog(first, used), 0u) << first;
    const std::string second = RunStart(folder, starts[1], exit);
    EXPECT_NE(second.find("Load saves"), std::string::npos) << "no Continue\n" << second;
    EXPECT_EQ(CountInLog(second, used), 1u)
        << starts[0].what << ", left by " << ExitName(exit) << ": after the Continue the key is not in the bar\n"
        << second;
}

TEST(DemoHeldAtExit, EveryBoardOfTheListIsPlayed)
{
    const std::string source = Tarvo::Test::ReadFile(std::filesystem::path(TARVO_DEMO_DIR) / ".." / "tests" / "app" /
                                                     "DemoHeldAtExitTest.cpp");
    std::vector<std::string> faults;
    const std::vector<SSolution> solutions = ReadSolutions(faults);
    for (const SHeld& row : kHeld)
    {
        const SSolution* found = nullptr;
        for (const SSolution& solution : solutions)
            if (solution.puzzle == row.puzzle)
                found = &solution;
        ASSERT_NE(found, nullptr) << row.puzzle << " has no solution in demo/solutions.txt";
        EXPECT_NE(source.find("HeldAtEveryExit(\"" + found->place + "\")"), std::string::npos)
            << row.puzzle << ": no TEST plays its place; add one calling HeldAtEveryExit(\"" << found->place << "\")";
    }
}

TEST(DemoHeldAtExitInHandWing, ThePieceInHandIsKeptByEveryExit)
{
    HeldAtEveryExit("hands");
}

TEST(DemoHeldAtExitInPickWing, ThePieceInHandIsKeptByEveryExit)
{
    HeldAtEveryExit("Pick Wing");
}

TEST(DemoHeldAtExitAtGrogCauldron, TheLadleInHandIsKeptByEveryExit)
{
    HeldAtEveryExit("Path Wing");
}

TEST(DemoHeldAtExitInTower, TheItemHeldFromTheBarIsKeptByEveryExit)
{
    for (const EExit exit : {EExit::Quit, EExit::WindowClose, EExit::Terminate})
        ItemHeldAtExit(exit);
}

TEST(DemoHeldAtExitInGearWing, TheGearInHandIsKeptByEveryExit)
{
    HeldAtEveryExit("gears");
}
} // namespace

// What the player holds when the game is left survives every exit. For each
// board of the demo that takes a piece into the player's hand by a click (a
// tile, a cell, a picklock, a plate, a gear, a head, the jigsaw's piece held
// for turning, the cauldron's ladle) and for an item of the inventory held on
// the pointer in a plain place, in the game the play command lays out: the
// piece is taken, the game is left by one of its three exits (the in-game
// menu's Quit, the window's close, SIGTERM) and continued in a fresh start,
// and the rest of the solution from there finishes the board once, without
// the skip: the piece was in hand again after the Continue, or back where it
// was taken from (demo/solutions.txt gives the inputs). A board played by
// drags (the statue, the chest lid, the floor, the typewriter, the mosaic) is
// left in the middle of a drag, the button down and the pointer over the
// place the drag goes to (a socket, the lid, a field, another key, the cell
// a line steps to): after the Continue the board is as it was before the
// drag, and so it is under Escape's menu right after the menu's hand-back;
// the drag made again and the rest of the solution finish it once. The window's close is a real close request
// sent to the game's window (on an X server of the test's own); the Quit is
// Escape's menu, its Quit and Yes, and the Continue a new start.
// The rows of a place share their starts: each start continues the one
// before, finishes the board taken from there and plays on to the next
// board's take, which its exit cuts.
#include "DemoRoad.h"
#include "DemoSolutions.h"
#include "DemoWalk.h"
#include "support/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

// Last: it brings the X11 headers, whose macros clash with much.
#include "GameWindow.h"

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
// A SIGTERM run's (or a window close's) frame limit after the frame the
// signal waits for: far beyond the signal, which ends the run.
constexpr uint64_t kSignalMargin = 64 * 600;
// A drag held at the exit reaches its end in the solution's frames
// (kDragFrames). For SIGTERM and the window's close the button stays down
// there until the run ends, however late the exit comes. Escape's menu lets
// go of the drag at once: there the pointer stays about at the end, to and fro
// by a few pixels (a drag has at most 32 points), the button down, up to
// these frames from the press, after the menu is open.
constexpr uint64_t kHeldDragFramesAtQuit = kDragFrames + 20;
constexpr double kWiggle = 4.0;
constexpr int kMaxWiggles = 30;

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
    bool drag = false; // the take is a drag, held at the exit over where it goes
};
const SHeld kHeld[] = {
    {"Chest Lid", 1, "the blue corner piece, held over the lid", true},
    {"Statue", 1, "the left arm, held over its socket", true},
    {"Floor", 1, "the first stone, held over its field", true},
    {"Typewriter", 1, "the first letter key, held over the third", true},
    {"Mosaic", 2, "the top row of the middle left, held a cell on", true},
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
    uint64_t takeLookAt = 0; // a dump just before a drag board's take (after the look above), or none
    // For a take held by a drag: the frames of Escape's menu's Quit and Yes
    // once the drag is let go (0: the menu button's road at the exit).
    uint64_t quitAt = 0;
    // For a take held by a drag on the Quit road: a dump while Escape's menu
    // stands over the board, right after the menu's hand-back (after the
    // looks above), or none.
    uint64_t menuLookAt = 0;
};

// The solution's drag ("drag x,y>x,y... [frames]") made from the frame and
// held at its end: the points, then to and fro by kWiggle pixels from the
// end for the rest of the hold, let go after the given frames; with no
// frames, kept down at the end once it is reached, up to the run's end.
std::string HeldDrag(const std::string& input, uint64_t from, std::optional<uint64_t> hold, std::string& fault)
{
    std::istringstream words(input);
    std::string verb;
    std::string points;
    words >> verb >> points;
    std::vector<std::pair<double, double>> way;
    for (size_t at = 0; verb == "drag" && at < points.size();)
    {
        size_t end = points.find('>', at);
        if (end == std::string::npos)
            end = points.size();
        const std::string point = points.substr(at, end - at);
        const size_t comma = point.find(',');
        if (comma == std::string::npos)
            break;
        way.emplace_back(std::stod(point.substr(0, comma)), std::stod(point.substr(comma + 1)));
        at = end + 1;
    }
    if (way.size() < 2)
    {
        fault = "\"" + input + "\" is no drag to hold";
        return "";
    }
    if (!hold)
        return std::to_string(from) + "@" + points + "@" + std::to_string(from + kDragFrames) + "+";
    const uint64_t frames = *hold;
    double length = 0.0;
    for (size_t i = 1; i < way.size(); ++i)
        length += std::hypot(way[i].first - way[i - 1].first, way[i].second - way[i - 1].second);
    // The pointer moves at one speed along the whole way: it reaches the end
    // after kDragFrames when the to and fro makes up the rest.
    const double rest = length * double(frames - kDragFrames) / double(kDragFrames);
    const int legs = std::min(kMaxWiggles, int(std::ceil(rest / kWiggle)) & ~1);
    const int leg = legs == 0 ? 0 : int(std::lround(rest / legs));
    const auto [x, y] = way.back();
    std::string held = std::to_string(from) + "@" + points;
    for (int i = 0; i < legs; ++i)
        held += ">" + std::to_string(int(x) + (i % 2 == 0 ? leg : 0)) + "," + std::to_string(int(y));
    return held + "@" + std::to_string(from + frames);
}

// Where each object of the board that shows stands in a dump of the running
// scene: by its name (and its place among the board's objects of that name),
// the sum of the positions down to it. Hidden objects (and what they hold),
// such as the panel a drag's picture follows the pointer on, are left out.
std::map<std::string, std::string> BoardPlaces(const std::filesystem::path& dump, const std::string& puzzle)
{
    std::map<std::string, std::string> places;
    const std::unique_ptr<SNode> tree = ReadTree(Tarvo::Test::ReadFile(dump));
    Place(*tree, 0.0f, 0.0f);
    const SNode* board = nullptr;
    const auto find = [&](const auto& self, const SNode& node) -> void
    {
        if (board == nullptr && node.name == puzzle && node.className.find("Minigame") != std::string::npos)
            board = &node;
        for (const auto& child : node.children)
            self(self, *child);
    };
    find(find, *tree);
    if (board == nullptr)
        return places;
    std::map<std::string, int> seen;
    const auto note = [&](const auto& self, const SNode& node) -> void
    {
        if (node.Field("Visible", "1") == "0")
            return;
        const std::string name = node.name + "#" + std::to_string(seen[node.name]++);
        places[name] = std::to_string(int(std::lround(node.x))) + "," + std::to_string(int(std::lround(node.y)));
        for (const auto& child : node.children)
            self(self, *child);
    };
    for (const auto& child : board->children)
        note(note, *child);
    return places;
}

// A drag board in a look (where) holds every piece it held before the drag
// where it stood then, and shows no other.
void ExpectPlacesAsBefore(const std::map<std::string, std::string>& before,
                          const std::map<std::string, std::string>& after, const std::string& puzzle,
                          const std::string& what, const std::string& where)
{
    EXPECT_FALSE(after.empty()) << puzzle << " is not in the look " << where;
    for (const auto& [piece, place] : before)
    {
        const auto found = after.find(piece);
        EXPECT_TRUE(found != after.end() && found->second == place)
            << what << ": " << piece << " stood at " << place << " before the drag, " << where << " at "
            << (found == after.end() ? std::string("(gone)") : found->second);
    }
    for (const auto& [piece, place] : after)
        EXPECT_TRUE(before.count(piece) != 0)
            << what << ": " << piece << " shows at " << place << " " << where << ", not before the drag";
}

// Sends the game's window (titled "Demo") the window manager's close
// request, as the close button of its frame does.
void RequestWindowClose(const std::string& display)
{
    Display* const connection = XOpenDisplay(display.c_str());
    ASSERT_NE(connection, nullptr) << display;
    const std::optional<Window> window = Tarvo::Test::FindWindowNamed(connection, "Demo");
    EXPECT_TRUE(window.has_value()) << "no window titled \"Demo\"";
    if (window)
    {
        XEvent close{};
        close.xclient.type = ClientMessage;
        close.xclient.window = *window;
        close.xclient.message_type = XInternAtom(connection, "WM_PROTOCOLS", False);
        close.xclient.format = 32;
        close.xclient.data.l[0] = long(XInternAtom(connection, "WM_DELETE_WINDOW", False));
        close.xclient.data.l[1] = CurrentTime;
        EXPECT_NE(XSendEvent(connection, *window, False, NoEventMask, &close), 0);
        XFlush(connection);
    }
    XCloseDisplay(connection);
}

void Add(SRun& run, uint64_t frame, const std::string& where)
{
    SRun::Add(run.clicks, std::to_string(frame) + "@" + where);
}

// Runs one start in the folder, ended by the exit at its frame (or by its
// frame limit when it is not cut); the log. A window's close needs the X
// server of the display.
std::string RunStart(GameFolder& folder, const SChainStart& start, EExit exit, const std::string& display = "")
{
    SRun run = start.run;
    uint64_t limit = start.exitAt + kHold;
    std::vector<std::string> arguments;
    if (start.cut && exit == EExit::Quit && start.quitAt != 0)
    {
        // Escape's menu over the drag, its Quit and Yes once it is let go.
        SRun::Add(run.keys, std::to_string(start.exitAt) + "@Escape");
        Add(run, start.quitAt, kQuit);
        Add(run, start.quitAt + 30, kYes);
        limit = start.quitAt + 30 + kToMenu;
    }
    else if (start.cut && exit == EExit::Quit)
    {
        Add(run, start.exitAt, kMenuButton);
        Add(run, start.exitAt + 30, kQuit);
        Add(run, start.exitAt + 60, kYes);
        limit = start.exitAt + 60 + kToMenu;
    }
    else if (start.cut)
        limit = start.exitAt + kSignalMargin;
    // A look at the exit's frame (its dump's line in the log) tells a SIGTERM
    // or close run when the take is over; the signal or the close request
    // comes then.
    const bool signalled = start.cut && exit != EExit::Quit;
    std::string looks = start.lookAt != 0 ? std::to_string(start.lookAt) : "";
    if (start.takeLookAt != 0)
        looks += (looks.empty() ? "" : ";") + std::to_string(start.takeLookAt);
    if (start.menuLookAt != 0)
        looks += (looks.empty() ? "" : ";") + std::to_string(start.menuLookAt);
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
    std::vector<std::string> environment;
    if (start.cut && exit == EExit::WindowClose)
        environment = {"SDL_VIDEODRIVER=x11", "DISPLAY=" + display,
                       GameProcess::LeakOptions() + ":fast_unwind_on_malloc=0"};
    GameProcess game(folder, arguments, environment);
    EXPECT_TRUE(game.Started());
    if (signalled)
    {
        const int earlier = (start.lookAt != 0 ? 1 : 0) + (start.takeLookAt != 0 ? 1 : 0);
        const std::string dump = "scene00" + std::to_string(earlier) + ".xml";
        EXPECT_TRUE(game.WaitForLogWhere(
            [&](const std::string& log)
            {
                const size_t line = log.find("DumpSceneAtScreenshot: the active scene");
                return line != std::string::npos && log.find(dump, line) != std::string::npos;
            }))
            << game.LogText();
        if (exit == EExit::Terminate)
            EXPECT_EQ(kill(game.Pid(), SIGTERM), 0);
        else
            RequestWindowClose(display);
    }
    EXPECT_TRUE(Tarvo::Test::EndsCleanly(game));
    const std::string log = game.LogText();
    if (signalled)
    {
        EXPECT_EQ(log.find("Frame limit reached"), std::string::npos)
            << start.what << ": the run was not ended by " << ExitName(exit) << "\n"
            << log;
    }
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
        for (size_t i = 0; i < held->take; ++i)
            run.Input(solution.inputs[i], What(solution));
        SChainStart& cut = starts.back();
        if (held->drag)
        {
            // A look just before the press, the drag held, the exit once
            // its end is reached (Escape's menu lets go of it at once).
            std::string fault;
            const std::optional<uint64_t> frames =
                exit == EExit::Quit ? std::optional<uint64_t>(kHeldDragFramesAtQuit) : std::nullopt;
            SRun::Add(run.drags, HeldDrag(solution.inputs[held->take], run.frame, frames, fault));
            if (!fault.empty())
                run.faults.push_back(What(solution) + ": " + fault);
            cut.takeLookAt = run.frame - 2;
            cut.exitAt = run.frame + kDragFrames + kHold / 8;
            if (exit == EExit::Quit)
            {
                cut.quitAt = run.frame + *frames + 10;
                cut.menuLookAt = cut.exitAt + 2;
            }
        }
        else
        {
            run.Input(solution.inputs[held->take], What(solution));
            cut.exitAt = run.frame - kStep + kHold;
        }
        cut.cut = true;
        cut.what = What(solution) + ", " + held->what;
        SChainStart next;
        next.run.frame = kContinued;
        if (held->drag)
            next.lookAt = kContinued - 2;
        if (PlaysInCloseUp(solution))
            for (size_t i = 0; i < solution.inputs.size() && (i == 0 || solution.inputs[i].rfind("wait", 0) == 0); ++i)
                next.run.Input(solution.inputs[i], What(solution));
        // The piece let go by the exit is taken again where it lies (a drag
        // board's, back where it was taken from), or is in hand again.
        for (size_t i = held->drag ? held->take : held->take + 1; i < solution.inputs.size(); ++i)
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

    std::unique_ptr<Tarvo::Test::VirtualDisplay> server;
    if (exit == EExit::WindowClose)
    {
        server = std::make_unique<Tarvo::Test::VirtualDisplay>("1024x768x24");
        ASSERT_FALSE(server->Name().empty()) << "Xvfb did not start (scripts/install-deps installs it)";
    }
    GameFolder folder(GameFolder::Setup::DemoWithPlayer);
    folder.AddDeveloperSwitch();
    folder.AddSettings("\t<OPTION NAME=\"Debug\">\n\t\t<OPTION NAME=\"DumpSceneAtScreenshot\">" +
                       (folder.Path() / "scene").string() + "</OPTION>\n\t</OPTION>\n");
    std::string before;
    std::map<std::string, std::string> boardBefore; // a drag board before its take
    for (size_t s = 0; s < starts.size(); ++s)
    {
        const std::string log = RunStart(folder, starts[s], exit, server ? server->Name() : "");
        const std::filesystem::path look = folder.Path() / "scene000.xml";
        const std::filesystem::path takeLook =
            folder.Path() / (starts[s].lookAt != 0 ? "scene001.xml" : "scene000.xml");
        if (const SSolution* const solution = finished[s]; solution != nullptr && starts[s].lookAt != 0)
        {
            // The drag board after the Continue: as before the drag.
            ExpectPlacesAsBefore(boardBefore, BoardPlaces(look, solution->puzzle), solution->puzzle,
                                 starts[s - 1].what + ", left by " + ExitName(exit), "after the Continue");
        }
        boardBefore.clear();
        if (s + 1 < starts.size() && starts[s].takeLookAt != 0)
        {
            boardBefore = BoardPlaces(takeLook, finished[s + 1]->puzzle);
            EXPECT_FALSE(boardBefore.empty()) << finished[s + 1]->puzzle << " is not in the look before the drag";
        }
        if (s + 1 < starts.size() && starts[s].menuLookAt != 0)
        {
            // Under Escape's menu, right after its hand-back: as before the
            // drag at once, nothing on its way back.
            const int earlier = (starts[s].lookAt != 0 ? 1 : 0) + (starts[s].takeLookAt != 0 ? 1 : 0);
            const std::filesystem::path menuLook = folder.Path() / ("scene00" + std::to_string(earlier) + ".xml");
            ExpectPlacesAsBefore(boardBefore, BoardPlaces(menuLook, finished[s + 1]->puzzle),
                                 finished[s + 1]->puzzle, starts[s].what + ", left by " + ExitName(exit),
                                 "under the menu right after its hand-back");
        }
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

    std::unique_ptr<Tarvo::Test::VirtualDisplay> server;
    if (exit == EExit::WindowClose)
    {
        server = std::make_unique<Tarvo::Test::VirtualDisplay>("1024x768x24");
        ASSERT_FALSE(server->Name().empty()) << "Xvfb did not start (scripts/install-deps installs it)";
    }
    GameFolder folder(GameFolder::Setup::DemoWithPlayer);
    folder.AddSettings("\t<OPTION NAME=\"Debug\">\n\t\t<OPTION NAME=\"DumpSceneAtScreenshot\">" +
                       (folder.Path() / "scene").string() + "</OPTION>\n\t</OPTION>\n");
    const std::string used = "Good Use \"Key\" Item";
    const std::string first = RunStart(folder, starts[0], exit, server ? server->Name() : "");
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

// The developer console's place word with a tile in hand: the letter
// board's R taken, the word of the gate typed and, once there, the word of
// the hand wing again; the tile was handed back before the place was left
// and is in hand again once the player is back, so the rest of the solution
// finishes the board once (the tile lost, the board cannot finish).
TEST(DemoHeldAtExitInHandWing, ATileInHandIsHandedBackByTheConsolesPlaceWord)
{
    const std::vector<SSolution> solutions = AtPlace("hands");
    const SSolution* board = nullptr;
    for (const SSolution& solution : solutions)
        if (solution.puzzle == "Letter Board")
            board = &solution;
    ASSERT_NE(board, nullptr);
    const SHeld* const held = HeldOf(board->puzzle);
    ASSERT_NE(held, nullptr);
    SRun run;
    const std::string word = Arrive(run, "hands");
    for (size_t i = 0; i <= held->take; ++i)
        run.Input(board->inputs[i], What(*board));
    run.frame += kHold;
    // The console key, the word, Return and the console key again.
    const auto type = [&run](const std::string& place)
    {
        SRun::Add(run.keys, std::to_string(run.frame) + "@`");
        uint64_t at = run.frame + 2;
        for (const char letter : place)
            SRun::Add(run.keys, std::to_string(at++) + "@" + std::string(1, letter));
        SRun::Add(run.keys, std::to_string(at + 2) + "@Return");
        SRun::Add(run.keys, std::to_string(at + 3) + "@`");
        run.frame = at + 3 + kThroughDoor + 50;
    };
    type("gate");
    type("hands");
    if (PlaysInCloseUp(*board))
        run.Input(board->inputs[0], What(*board));
    for (size_t i = held->take + 1; i < board->inputs.size(); ++i)
        run.Input(board->inputs[i], What(*board));
    run.frame += kAfterPuzzle;
    for (const std::string& fault : run.faults)
        ADD_FAILURE() << fault;

    GameFolder folder(GameFolder::Setup::DemoWithPlayer);
    folder.AddDeveloperSwitch();
    GameProcess game(folder, RoadArguments(run, word, run.frame));
    ASSERT_TRUE(game.Started());
    EXPECT_TRUE(Tarvo::Test::EndsCleanly(game));
    const std::string log = game.LogText();
    EXPECT_EQ(CountInLog(log, "Cheat in game content"), 3u) << log;
    EXPECT_EQ(CountAll(log, SolvedLines(*board)), 1u)
        << held->what << ": after the two words the rest of the solution does not finish the board once\n"
        << log;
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

TEST(DemoHeldAtExitInSlotWing, ThePieceHeldInADragIsKeptByEveryExit)
{
    HeldAtEveryExit("slots");
}

TEST(DemoHeldAtExitInMosaicWing, TheLineHeldInADragIsKeptByEveryExit)
{
    HeldAtEveryExit("mosaic");
}
} // namespace

// The demo's puzzles through the game's own save, as a player saves: for every
// puzzle of demo/solutions.txt, in the game the play command lays out
// (compiled scenes), started as a player starts it (the title, New game, the
// story skipped) and taken to the puzzle's place by the place's word in the
// developer console (the walk there is not what is tested). The rows of each
// puzzle, each in the real executable's frame loop (null renderer, fixed
// 1/64 s frames):
// - Continue: the solution but its last input (the pauses after it only let
//   its finish play out), then the HUD's menu button, Quit, yes, and the main
//   menu's Continue; the board the player sees after the Continue is the one
//   before the save (every object of the puzzle: its place, picture,
//   visibility and the rest of what the scene holds of it, from a dump of the
//   running scene at a screenshot frame), and the last input finishes it once.
// - After the finish: a press where the pointer rests after the last input,
//   and drags from there, change nothing of the finished board, neither while
//   the button is held nor after.
// - After the finish, a Continue shows the solved board: once every puzzle
//   of the place is played, the run ends at its frame limit (the exit save
//   a window close runs); a second start's Continue, and then the in-game
//   menu's Quit and the Continue again, each show every finished board of
//   the scene the run ends in as it was before the exit; and in the
//   finishing-move starts below, the Continue after the window's close shows
//   every board finished before the cut puzzle in its scene as it was.
// - The finishing move: in a chain of starts on one player folder, a start
//   plays a puzzle to its last input and the run ends a few frames into the
//   last move at its frame limit (whose shutdown runs the exit save a window
//   close runs); after the next start's Continue the puzzle has finished
//   exactly once over the two, with its finish actions and its Finish game
//   event, and once that finish has played out the board is drawn as the
//   board solved whole (by a start of its own that plays the place's puzzles
//   one after another with no save between), the objects shown and their
//   drawn fields alike; that start then plays the next puzzle to its last
//   input in the same way.
// - The window closed mid-solution: in a chain of starts on one player
//   folder, a new game ends at the gate (the place not entered yet) and the
//   next start's Continue goes on there into the place; at two points of
//   each solution (a move before the one before the last and the middle
//   one, or the input before the last, or the first) the window closes once
//   the move is at rest, and the next start's Continue goes on with the
//   solution's remaining inputs: each puzzle finishes exactly once over the
//   chain.
// A place's puzzles are played one after another in one run
// (the finishing moves in a chain of starts). Boards that by design
// are taken up again or show something again after a load, and rows the game
// does not pass yet, are named in lists below with why.
#include "DemoRoad.h"
#include "DemoSolutions.h"
#include "DemoWalk.h"
#include "GameProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace
{
using namespace Tarvo::Test::Walk;
using namespace Tarvo::Test::Solutions;
using Tarvo::Test::CountInLog;
using Tarvo::Test::GameFolder;
using Tarvo::Test::GameProcess;
namespace fs = std::filesystem;

// Frames from the last input of a solution to the moment its moves are at
// rest; from Continue to the place faded in (from Yes to the main menu:
// the road's kToMenu).
constexpr uint64_t kRest = 300;
constexpr uint64_t kBack = 150;
// Frames after the last input's press or release before the save begins:
// its move runs.
constexpr uint64_t kCut = 3;

// The rows of a puzzle.
enum class ERow
{
    EarlierMove,  // the board after a Continue a move before the one before the last is the one before
    Continue,     // the board after the Continue is the one before
    LastInput,    // the last input after the Continue finishes it once
    AfterFinish,  // a press and drags after the finish change nothing
    CutMove,      // the save cut into the finishing move: one finish after it
    CutPicture,   // the save cut into the finishing move: the board after the Continue is the solved one
    CutHeld,      // the save cut into a drag while it is held: the board before it or the one a letting go gives
    Solved,       // after the finish, a Continue (after either exit) shows the solved board
    ClosedMidway, // the window closed mid-solution, fresh starts: the remaining inputs finish it once
};

const char* RowName(ERow row)
{
    switch (row)
    {
    case ERow::EarlierMove:
        return "the board after a Continue earlier in the solution";
    case ERow::Continue:
        return "the board after the Continue";
    case ERow::LastInput:
        return "the last input after the Continue finishes it once";
    case ERow::AfterFinish:
        return "a press and drags after the finish";
    case ERow::CutMove:
        return "the finish cut by the exit save";
    case ERow::CutPicture:
        return "the finish cut by the exit save, drawn after the Continue";
    case ERow::CutHeld:
        return "a drag cut by the exit save while it is held";
    case ERow::Solved:
        return "after the finish, a Continue shows the solved board";
    case ERow::ClosedMidway:
        return "the window closed in the middle of the solution, the rest of it after the Continue finishes it once";
    }
    return "";
}

// Puzzles the player takes up again after a Continue, by design, with the
// solution's first input: those that play in a close-up (a CZoomContent),
// which a leave of the place closes (the Quit leaves it) and whose stand opens
// it again.
struct SReentry
{
    const char* puzzle;
    const char* why;
};


// Boards that show the player something again after a load before they take
// input, by design: the frames the show takes at most, and what it is.
struct SShownAgain
{
    const char* puzzle;
    uint64_t frames;
    const char* why;
};
const SShownAgain kShownAgain[] = {
    {"Bell Row", 300,
     "the bells play their tune again before they take input; the attempt goes on at its step, the bells already "
     "rung lit again once the tune is shown"},
};

uint64_t ShownAgainFor(const std::string& puzzle)
{
    const SShownAgain* const row = RowFor(kShownAgain, puzzle);
    return row ? row->frames : 0;
}

// Boards that by their rules drop the player's pick at every entry into
// their place, so also at a Continue: the look after the Continue holds the
// pick dropped (the fields of kIgnored held to the puzzle), and the player
// makes the pick again, the input before the last, before the last input.
// With why.
const SReentry kPickDropped[] = {
    {"Board", "the mahjong board deselects its selected tile whenever the tea room is entered"},
};

bool PickDropped(const std::string& puzzle)
{
    return RowFor(kPickDropped, puzzle) != nullptr;
}

// Boards that are gone once finished, so that the press after the finish
// lands on the room (and its doors) instead, or on the place the game goes
// on in: whether the game leaves the place at the finish (then the board is
// not looked at after it), and why.
struct SGone
{
    const char* puzzle;
    bool leavesPlace;
    const char* why;
};
const SGone kGoneAtFinish[] = {
    {"Smoke", false, "the gallery's close-up closes at the finish"},
    {"Board", true,
     "the tea room's last find ends its search, and the wing leads back to the place it was entered from"},
    {"Relief", true, "the picture put right ends the study's second search, and the study leads back to the hall"},
    {"Gem Board", true, "the gem table's last find ends the tea room's second search, and the wing leads back"},
};

const SGone* GoneAtFinish(const std::string& puzzle)
{
    return RowFor(kGoneAtFinish, puzzle);
}

// Rows the game does not pass yet, each with what the table sees: each such
// row is still checked, and must still fail, so that the one who mends it
// takes the row out of this list.
struct SOpenRow
{
    const char* puzzle;
    ERow row;
    const char* seen;
};
// None is open now: a row that fails is listed here with what the table
// sees until it is mended.
const std::vector<SOpenRow> kOpenRows = {};

// Boards that a load puts back on the stop the held piece passed last, by
// their rule, so that the held-drag row does not hold for them (the cut
// finishing move does), with why.
const SReentry kResumeOnStop[] = {
    {"Labyrinth", "after a load each handle resumes on the path point it reached last, not between two path points "
                  "where it stood"},
};

bool ResumesOnStop(const std::string& puzzle)
{
    return RowFor(kResumeOnStop, puzzle) != nullptr;
}

// Boards whose finishing move is the player's hand on them, steering, which
// a save lets go of by the board's rule as it lets go of a drag: the
// finishing-move row then holds that the part the hand moves (the object a
// field of the board names) stands after the Continue where it stood at the
// save, that nothing finished before the player's hand comes back, and that
// the last input made again finishes it once. With why.
struct SLetGo
{
    const char* puzzle;
    const char* kept; // the board's field naming the part the hand moves
    const char* why;
};
const SLetGo kLetGo[] = {
    {"Telescope", "Panorama group",
     "the view turns only while the player steers it: a click takes hold of the lens, the pointer's offset from the "
     "middle sets the way and the speed, the next click lets go; no turn ends by itself on the ship, so the save's "
     "leaving of the place lets go of the lens and the player takes hold again"},
};

const SLetGo* LetGoOf(const std::string& puzzle)
{
    return RowFor(kLetGo, puzzle);
}

// Boards whose pieces move by themselves all the time the board is live,
// with no rest to wait for: the look after the Continue may hold such a piece
// as far on as the speed takes it over the frames between the two looks (a
// piece put back where it started lies further off), and the save comes a
// short rest after the input before the last, not kRest, so that the last
// input still meets the board the player left. The board a cut finish draws
// after its Continue is held to the Continue rows' solved one within the
// pixels the row gives (cutPicture): that run plays the board on through its
// saves' rests and the place's fade-in after each Continue, and lets the
// finish play out after the last input, while the pieces float on; the cut's
// save lands the finish at once, a few frames after the last input, and no
// start of the same frames solves the board without a save. The bound is what
// the two runs show, and a little more. With why.
struct SLive
{
    const char* puzzle;
    const char* className; // the pieces that move
    double pixelsPerSecond;
    uint64_t rest;
    double cutPicture; // pixels a piece of the cut finish's board may lie off the solved one
    const char* why;
};
const SLive kLive[] = {
    {"Bowl", "CSeparateMGFloatingObject", 6.0, 40, 56.0,
     "the charms float back toward the whirl at its float speed whenever the player lets go of them; a long wait "
     "lets a charm drawn out float back onto another (the cut finish's charms: the first one drawn out lies 53.4 px "
     "off the solved board's, the others 32 and 11 px)"},
};

const SLive* LiveOf(const std::string& puzzle)
{
    return RowFor(kLive, puzzle);
}

// How far a live board's pieces may have moved between two looks (for an
// empty class name: how far any number of any piece may lie off).
struct SDrift
{
    const char* className = nullptr;
    double pixels = 0.0;
};

// Boards that by their rules start anew after a load (their file comments say
// so), with why: the board after the Continue is not the one before, so the
// Continue, last-input and after-finish rows do not hold for them; the cut
// finishing move does, and so does the solved board after a Continue (a
// finished board shows its finish, whatever it rebuilds).
const SReentry kRestarts[] = {
    {"Arrow Maze", "the walk is not saved: arrows and keys are rebuilt from the layout at every entry"},
    {"Vending Machine", "the shelves' slots are not saved: after a load every shelf stands at its middle slot"},
    {"Memory Gate", "where the gems lie is not saved: after a load each gem stands on its own socket again, the deal "
                    "shown anew, and the lever sets them free again"},
};

bool Restarts(const std::string& puzzle)
{
    return RowFor(kRestarts, puzzle) != nullptr;
}

// Checks a row: passes where the row passes, and for an open row, where it
// still fails.
void Row(bool passed, const std::string& puzzle, ERow row, const std::string& what, const std::string& detail)
{
    if (row != ERow::CutMove && row != ERow::CutPicture && row != ERow::CutHeld && row != ERow::Solved &&
        Restarts(puzzle))
        return;
    const auto open = std::find_if(std::begin(kOpenRows), std::end(kOpenRows),
                                   [&](const SOpenRow& known) { return puzzle == known.puzzle && row == known.row; });
    if (open == std::end(kOpenRows))
    {
        EXPECT_TRUE(passed) << what << ": " << RowName(row) << "\n" << detail;
    }
    else
    {
        EXPECT_FALSE(passed) << what << ": " << RowName(row) << " passes now; take the row out of kOpenRows ("
                             << open->seen << ")";
    }
}

// The objects of a puzzle in a dump of the running scene: the minigame's
// subtree and the subtrees its fields name, each object by its path of
// names, with its fields.
using SLook = std::map<std::string, std::map<std::string, std::string>>;

// Copies a board makes of a template at run time ("Beam Template",
// "Beam Template_1", ...) are made anew by a load in an order of its own:
// such siblings are told apart by what they hold, not by their names.
std::string CopyBase(const std::string& name)
{
    const size_t mark = name.find_last_of('_');
    if (mark == std::string::npos || mark + 1 == name.size() ||
        name.find_first_not_of("0123456789", mark + 1) != std::string::npos)
        return name;
    return name.substr(0, mark);
}

std::string Fingerprint(const SNode& node)
{
    std::string text = node.className;
    for (const auto& [key, value] : node.fields)
        text += "|" + key + "=" + value;
    for (const auto& child : node.children)
        text += "{" + Fingerprint(*child) + "}";
    return text;
}

// The HUD's glimmer, which the hint system copies onto an object the player
// may click when the player is idle, and takes away again: no part of a board.
bool IsGlimmer(const SNode& node)
{
    return node.name == "Glimmer" && node.className == "CScenario";
}

void Collect(const SNode& node, const std::string& path, SLook& look, const std::string& name)
{
    look[path + "/" + name + " [" + node.className + "]"] = node.fields;
    std::map<std::string, std::vector<const SNode*>> copies;
    for (const auto& child : node.children)
        if (!IsGlimmer(*child))
            copies[CopyBase(child->name) + " [" + child->className + "]"].push_back(child.get());
    std::map<std::string, int> seen;
    for (auto& [base, group] : copies)
    {
        const bool made =
            group.size() > 1 && std::any_of(group.begin(), group.end(),
                                            [](const SNode* child) { return CopyBase(child->name) != child->name; });
        if (made)
            std::sort(group.begin(), group.end(),
                      [](const SNode* a, const SNode* b) { return Fingerprint(*a) < Fingerprint(*b); });
        for (size_t i = 0; i < group.size(); ++i)
        {
            const std::string label = made ? CopyBase(group[i]->name) + "~" + std::to_string(i) : group[i]->name;
            Collect(*group[i], path + "/" + name + "#" + std::to_string(seen[label]++), look, label);
        }
    }
}

void Index(const SNode& node, std::map<std::string, const SNode*>& all)
{
    if (!node.guid.empty())
        all[node.guid] = &node;
    for (const auto& child : node.children)
        Index(*child, all);
}

bool LookOf(const fs::path& dump, const std::string& puzzle, SLook& look)
{
    const std::unique_ptr<SNode> tree = ReadTree(Tarvo::Test::ReadFile(dump));
    std::map<std::string, const SNode*> all;
    Index(*tree, all);
    const SNode* board = nullptr;
    for (const auto& [guid, node] : all)
        if (node->name == puzzle && node->className.find("Minigame") != std::string::npos)
            board = node;
    if (board == nullptr)
        return false;
    Collect(*board, "", look, board->name);
    for (const auto& [field, value] : board->fields)
        if (const auto named = all.find(value); named != all.end() && named->second != board)
            Collect(*named->second, field, look, named->second->name);
    return true;
}

// Fields that are no part of the board the player sees, with why.
struct SIgnored
{
    const char* className; // empty: any
    const char* field;
    const char* why;
    const char* object = ""; // empty: any; else only objects of this name
    const char* value = "";  // empty: any; else only where one of the two looks holds it
    const char* puzzle = ""; // empty: any; else only in this puzzle's looks after a Continue
};
const SIgnored kIgnored[] = {
    {"", "FirstEnterLeave", "the mark of the place's first leave, which the Quit is"},
    {"CGear2Object", "Transformation.Rotation", "a gear the motor drives turns by itself between two looks"},
    {"CScenario", "Playing",
     "the bookcase's arrow pulses over the book the pointer rests on while that book can move; the Continue leaves "
     "the pointer on the main menu's Continue button, and the arrow comes back with the pointer over a book",
     "Bookcase Arrow Pulse"},
    {"CSnowdomeElement", "Color",
     "the snow dome's face under the pointer is grey while the pointer rests on it; the Continue leaves the pointer "
     "on the main menu's Continue button, and the grey comes back with the pointer over a face",
     "", "0.7:0.7:0.7:1"},
    {"CMemoMinigame", "Collect Effect Seconds",
     "the time the pairs table's sparkles have left, which runs by itself between two looks"},
    {"CMahjongPiece", "Color", "the selected tile's shade, dropped with the pick at the entry (kPickDropped)", "",
     "0.6:0.6:0.6:1", "Board"},
    {"CPanel", "Visible", "the selection frame, hidden with the pick dropped at the entry (kPickDropped)", "Selection",
     "", "Board"},
};

// A field's value as numbers ("x:y", "r:g:b:a", one number); none where it
// is no list of numbers. A field the scene does not hold has its default,
// which for the numbers of a place, a turn or a size is 0.
bool Numbers(const std::string& value, std::vector<double>& numbers)
{
    numbers.clear();
    if (value == "(none)")
        return true;
    std::istringstream parts(value);
    for (std::string part; std::getline(parts, part, ':');)
    {
        char* end = nullptr;
        numbers.push_back(std::strtod(part.c_str(), &end));
        if (part.empty() || *end != '\0')
            return false;
    }
    return !numbers.empty();
}

bool Same(const std::string& path, const std::string& key, const std::string& a, const std::string& b,
          const SDrift& drift, const std::string& puzzle)
{
    if (a == b)
        return true;
    for (const SIgnored& ignored : kIgnored)
        if (key == ignored.field && (*ignored.puzzle == 0 || puzzle == ignored.puzzle) &&
            (*ignored.className == 0 || path.find(std::string("[") + ignored.className + "]") != std::string::npos) &&
            (*ignored.object == 0 || path.find("/" + std::string(ignored.object) + " [") != std::string::npos) &&
            (*ignored.value == 0 || a == ignored.value || b == ignored.value))
            return true;
    std::vector<double> x, y;
    const bool turn = key == "Transformation.Rotation";
    if (!Numbers(a, x) || !Numbers(b, y) || (a != "(none)" && b != "(none)" && x.size() != y.size()) ||
        (!turn && (a == "(none)" || b == "(none)")))
        return false;
    x.resize(std::max(x.size(), y.size()), 0.0);
    y.resize(x.size(), 0.0);
    // Of any piece: any of its numbers.
    if (drift.className != nullptr && *drift.className == 0)
    {
        for (size_t i = 0; i < x.size(); ++i)
            if (std::fabs(x[i] - y[i]) > drift.pixels)
                return false;
        return true;
    }
    if (drift.className != nullptr && key == "Transformation.Position" && x.size() == 2 &&
        path.find(std::string("[") + drift.className + "]") != std::string::npos)
        return std::hypot(x[0] - y[0], x[1] - y[1]) <= drift.pixels;
    for (size_t i = 0; i < x.size(); ++i)
    {
        double d = std::fabs(x[i] - y[i]);
        // A turn by whole circles is the same turn.
        if (turn)
            d = std::fabs(std::remainder(x[i] - y[i], 2.0 * 3.14159265358979));
        if (d > 0.01)
            return false;
    }
    return true;
}

// A copy a board made at run time (its label "<name>~<n>") hidden in both
// looks: a pool's spare copy, which the board sets anew when it takes it up,
// so that only its being hidden is part of the board the player sees.
bool SpareCopy(const std::string& path, const std::map<std::string, std::string>& a,
               const std::map<std::string, std::string>& b)
{
    const size_t slash = path.rfind('/');
    const auto hidden = [](const std::map<std::string, std::string>& fields)
    {
        const auto visible = fields.find("Visible");
        return visible != fields.end() && visible->second == "0";
    };
    return path.find('~', slash == std::string::npos ? 0 : slash) != std::string::npos && hidden(a) && hidden(b);
}

// What differs between two looks, in lines.
// The puzzle names the one whose looks around a Continue these are, if so.
std::string Differences(const SLook& before, const SLook& after, const SDrift& drift = {},
                        const std::string& puzzle = "")
{
    std::ostringstream text;
    int lines = 0;
    for (const auto& [path, fields] : before)
    {
        const auto other = after.find(path);
        if (other == after.end())
        {
            if (lines++ < 20)
                text << path << ": gone\n";
            continue;
        }
        if (SpareCopy(path, fields, other->second))
            continue;
        std::set<std::string> keys;
        for (const auto& [key, value] : fields)
            keys.insert(key);
        for (const auto& [key, value] : other->second)
            keys.insert(key);
        for (const std::string& key : keys)
        {
            const auto a = fields.find(key);
            const auto b = other->second.find(key);
            const std::string va = a == fields.end() ? "(none)" : a->second;
            const std::string vb = b == other->second.end() ? "(none)" : b->second;
            if (!Same(path, key, va, vb, drift, puzzle) && lines++ < 20)
                text << path << "." << key << ": " << va << " -> " << vb << "\n";
        }
    }
    for (const auto& [path, fields] : after)
        if (before.find(path) == before.end() && lines++ < 20)
            text << path << ": new\n";
    return text.str();
}

// The last pointer place of an input ("click x,y", "drag a>b>c ..."), or
// empty for a key or a pause.
std::string PointerAfter(const std::string& input)
{
    std::istringstream words(input);
    std::string verb;
    std::string points;
    words >> verb >> points;
    if (verb != "click" && verb != "drag" && verb != "rdrag" && verb != "rclick")
        return "";
    const size_t last = points.rfind('>');
    return last == std::string::npos ? points : points.substr(last + 1);
}

// The solution's last input that is no pause (the pauses after it only let
// its finish play out).
size_t LastInput(const SSolution& solution)
{
    size_t last = solution.inputs.size() - 1;
    while (last > 0 && solution.inputs[last].rfind("wait", 0) == 0)
        --last;
    return last;
}

bool IsPause(const std::string& input)
{
    return input.rfind("wait", 0) == 0;
}

// The inputs after which more saves come, a move before the one before the
// last (the third input from the end that is no pause, where the solution
// has at least four, so that it comes after the puzzle's start: a door and
// the stand's click come first) and, where the solution has at least six,
// the middle one of its inputs that are no pause (not for a board a run
// plays, whose solution begins with the run's own finds and ways).
std::vector<size_t> EarlierSavePoints(const SSolution& solution)
{
    std::vector<size_t> moves;
    for (size_t i = 0; i < solution.inputs.size(); ++i)
        if (!IsPause(solution.inputs[i]))
            moves.push_back(i);
    std::vector<size_t> points;
    if (moves.size() >= 6 && solution.run.empty())
        points.push_back(moves[(moves.size() - 1) / 2]);
    if (moves.size() >= 4)
        points.push_back(moves[moves.size() - 3]);
    return points;
}

// The frame the last input's press (a click, a key) or release (a drag)
// comes after, once SRun took it.
uint64_t LastInputEnd(const SRun& run, const std::string& input, uint64_t before)
{
    std::istringstream words(input);
    std::string verb;
    words >> verb;
    if (verb == "drag" || verb == "rdrag" || verb == "rclick")
        return run.frame - kStep;
    return before;
}

// The game's own save and the main menu's Continue, from the place.
void SaveAndContinue(SRun& run)
{
    SRun::Add(run.clicks, std::to_string(run.frame) + "@" + kMenuButton);
    SRun::Add(run.clicks, std::to_string(run.frame + 30) + "@" + kQuit);
    SRun::Add(run.clicks, std::to_string(run.frame + 60) + "@" + kYes);
    run.frame += 60 + kToMenu;
    SRun::Add(run.clicks, std::to_string(run.frame) + "@" + kContinueButton);
    run.frame += kBack;
}

struct SPlayed
{
    const SSolution* solution = nullptr;
    uint64_t begin = 0;
    std::vector<int> shots;   // the dumps of its rows, by number
    std::vector<int> earlier; // the dumps before and after each earlier Continue, in pairs
};

// The looks at the frames given (a dump of the running scene each), to the
// game's options.
void AddShots(std::vector<std::string>& arguments, const std::vector<uint64_t>& shots)
{
    std::string frames;
    for (const uint64_t shot : shots)
        frames += (frames.empty() ? "" : ";") + std::to_string(shot);
    if (!frames.empty())
        arguments.insert(arguments.end(), {"-screenshot_frames", frames});
}

std::vector<std::string> Arguments(const SRun& run, const std::string& word, uint64_t limit,
                                   const std::vector<uint64_t>& shots)
{
    std::vector<std::string> arguments = RoadArguments(run, word, limit);
    AddShots(arguments, shots);
    return arguments;
}

// The game's options for a second start on the folder: headless to the
// frame limit, the main menu's Continue, then the run's own inputs, and
// looks at the frames given.
std::vector<std::string> ContinueArguments(const SRun& next, uint64_t limit, const std::vector<uint64_t>& shots)
{
    std::vector<std::string> arguments = {"-resolution",  "1024", "768",         "-renderer",
                                          "Null",         "-fixed_step",         "1/64",
                                          "-frame_limit", std::to_string(limit), "-click_frames",
                                          kSecondStart + (next.clicks.empty() ? "" : ";" + next.clicks)};
    if (!next.keys.empty())
        arguments.insert(arguments.end(), {"-key_frames", next.keys});
    if (!next.drags.empty())
        arguments.insert(arguments.end(), {"-drag_frames", next.drags});
    AddShots(arguments, shots);
    return arguments;
}

void Prepare(GameFolder& folder)
{
    folder.AddDeveloperSwitch();
    folder.AddSettings("\t<OPTION NAME=\"Debug\">\n\t\t<OPTION NAME=\"DumpSceneAtScreenshot\">" +
                       (folder.Path() / "scene").string() + "</OPTION>\n\t</OPTION>\n");
}

// The log's lines about the scene dumps, for a dump that is missing.
std::string DumpLines(const std::string& log)
{
    std::istringstream lines(log);
    std::string text;
    for (std::string line; std::getline(lines, line);)
        if (line.find("DumpSceneAtScreenshot") != std::string::npos)
            text += line + "\n";
    return text.empty() ? "(the log names no dump)" : text;
}

// The part of the log from the puzzle's start to the next puzzle's start
// (a stand's start action, or the start of a board a run of the place plays).
std::string Section(const std::string& log, const SSolution& solution, const std::vector<SSolution>& place,
                    size_t from, size_t& end)
{
    const size_t start = log.find(StartedLine(solution), from);
    if (start == std::string::npos)
    {
        end = from;
        return "";
    }
    // The puzzle taken up again (a close-up opened again) goes on in its part,
    // and so does the start of a puzzle solved before (a place's entry that
    // starts its first puzzle, which a finished board does not take up).
    const std::string marker = "CStartMGAction::DoFireAction - ";
    const auto goesOn = [&](size_t at)
    {
        const size_t name = at + marker.size();
        const std::string started = log.substr(name, log.find('\n', name) - name);
        const size_t solved = log.find("Minigame " + started + " is solved\n");
        return started == solution.puzzle || solved < at;
    };
    end = log.find(marker, start + 1);
    while (end != std::string::npos && goesOn(end))
        end = log.find(marker, end + 1);
    // So does the start of a board another run of the place plays once that
    // run is over (the tea room's board reports its play period at every
    // entry).
    for (const SSolution& other : place)
        if (!other.run.empty() && other.puzzle != solution.puzzle)
        {
            const size_t solved = FindFirst(log, SolvedLines(other));
            for (size_t at = log.find(StartedLine(other), start + 1); at != std::string::npos;
                 at = log.find(StartedLine(other), at + 1))
                if (solved == std::string::npos || solved > at)
                {
                    end = std::min(end, at);
                    break;
                }
        }
    return log.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The log texts of the finish actions of an object of a scene (the demo's
// scenes read once a program).
void FinishLogs(const std::string& file, const std::string& name, bool board,
                std::vector<std::pair<std::string, std::string>>& once)
{
    static DemoWalk walk;
    for (const auto& [guid, node] : walk.Load(file).all)
        if (node->name == name && (!board || node->className.find("Minigame") != std::string::npos))
            if (const SNode* finish = node->Child("OnFinished"))
                for (const auto& action : finish->children)
                    if (action->className == "CLogDebugInfoAction" && !action->Field("Log text").empty())
                        once.push_back({"the finish action " + action->name, action->Field("Log text")});
}

// Once each: the solved line, the finish actions' log texts and the Finish
// game event (for a board a run plays, the end of the run and the run's
// finish actions too); what is not once goes into the detail.
bool OneFinish(const std::string& text, const SSolution& solution, std::string& detail)
{
    // A board a run plays may end through its run (the run's end is its
    // finish): its own Finish game event is not asked for.
    std::vector<std::pair<std::string, std::string>> once;
    if (solution.run.empty())
        once.push_back({"the Finish game event", ": Finish \"" + solution.puzzle + "\" Minigame"});
    FinishLogs(solution.file, solution.puzzle, true, once);
    if (!solution.run.empty())
        FinishLogs(solution.runFile, solution.run, false, once);
    if (const size_t count = CountAll(text, SolvedLines(solution)); count != 1)
        detail += "the solved line " + std::to_string(count) + " times\n";
    for (const auto& [name, line] : once)
        if (const size_t count = CountInLog(text, line); count != 1)
            detail += name + " " + std::to_string(count) + " times\n";
    if (!detail.empty())
        detail += text;
    return detail.empty();
}

// The solved-board rows of a place: the first run (the Continue rows' own)
// played every puzzle of the place and ended at its frame limit, with the
// exit save a window close runs; the look at endShot is the scene the run
// ends in just before that. A second start's Continue, a look, then the
// in-game menu's Quit and the Continue again, and a look: each finished
// board of that scene shows as it did. A live board's pieces may
// have moved on by as far as they go over the frames the board ran between
// the looks (from the end look to the exit, tail, and the second start's).
void SolvedAfterContinue(const GameFolder& folder, const std::vector<SPlayed>& played, int endShot, uint64_t endFrame,
                         uint64_t tail)
{
    std::map<std::string, SLook> before;
    for (const SPlayed& puzzle : played)
    {
        SLook look;
        if (LookOf(SceneDump(folder, endShot), puzzle.solution->puzzle, look))
            before[puzzle.solution->puzzle] = look;
    }
    ASSERT_TRUE(fs::exists(SceneDump(folder, endShot))) << "no look at frame " << endFrame;
    SRun next;
    next.frame = 250 + kBack;
    const uint64_t afterClose = next.frame;
    next.frame += 2;
    SaveAndContinue(next);
    const uint64_t afterQuit = next.frame;
    GameProcess second(folder, ContinueArguments(next, next.frame + 2, {afterClose, afterQuit}));
    ASSERT_TRUE(second.Started());
    EXPECT_TRUE(Tarvo::Test::EndsCleanly(second));
    const std::string log = second.LogText();
    const bool loaded = CountInLog(log, "Load saves") >= 2;
    // The run ends in the scene of its last puzzle, unless that puzzle's
    // finish leaves it: that board at least is looked at.
    const SGone* const lastGone = GoneAtFinish(played.back().solution->puzzle);
    EXPECT_TRUE(before.count(played.back().solution->puzzle) != 0 || (lastGone != nullptr && lastGone->leavesPlace))
        << What(*played.back().solution) << ": the board is not in the look before the exit\n"
        << DumpLines(log);
    for (const SPlayed& puzzle : played)
    {
        const SSolution& solution = *puzzle.solution;
        // Only the boards of the scene the run ends in are looked at.
        const auto was = before.find(solution.puzzle);
        if (was == before.end())
            continue;
        std::string detail = loaded ? "" : "the Continues loaded no save\n" + log;
        for (const auto& [dump, exit, frames] :
             {std::tuple{0, "the window's close", afterClose + tail}, std::tuple{1, "the menu's Quit", afterQuit + tail}})
        {
            SLook after;
            if (!LookOf(SceneDump(folder, dump), solution.puzzle, after))
            {
                detail += std::string("after ") + exit + " and the Continue the board is gone\n" + DumpLines(log);
                continue;
            }
            SDrift drift;
            if (const SLive* const live = LiveOf(solution.puzzle))
                drift = {live->className, live->pixelsPerSecond * double(frames) / 64.0};
            if (const std::string changed = Differences(was->second, after, drift, solution.puzzle); !changed.empty())
                detail += std::string("after ") + exit + " and the Continue:\n" + changed;
        }
        Row(detail.empty(), solution.puzzle, ERow::Solved, What(solution), detail);
    }
}

// The Continue rows and the after-finish rows of a place, in one run, and
// the solved-board rows after it.
void ContinueAndAfterFinish(const std::string& place, std::map<std::string, SLook>& solved)
{
    const std::vector<SSolution> solutions = AtPlace(place);
    ASSERT_FALSE(solutions.empty());
    SRun run;
    const std::string word = Arrive(run, place);
    std::vector<uint64_t> shots;
    std::vector<SPlayed> played;
    for (const SSolution& solution : solutions)
    {
        SPlayed puzzle{&solution, run.frame, {}, {}};
        std::string pointer;
        const size_t last = LastInput(solution);
        const std::vector<size_t> earlier = EarlierSavePoints(solution);
        const SLive* const live = LiveOf(solution.puzzle);
        // The look before a save, the game's own save and the Continue, and
        // the look after it.
        const auto saveBetweenLooks = [&](std::vector<int>& into)
        {
            run.frame += live ? live->rest : kRest;
            into.push_back(int(shots.size()));
            shots.push_back(run.frame);
            run.frame += 2;
            SaveAndContinue(run);
            // The stand's click again, and the pauses after it (the close-up
            // opens).
            if (PlaysInCloseUp(solution))
                for (size_t i = 0; i < solution.inputs.size() && (i == 0 || IsPause(solution.inputs[i])); ++i)
                    run.Input(solution.inputs[i], What(solution));
            run.frame += ShownAgainFor(solution.puzzle);
            into.push_back(int(shots.size()));
            shots.push_back(run.frame);
            run.frame += 2;
        };
        for (size_t i = 0; i < last; ++i)
        {
            run.Input(solution.inputs[i], What(solution));
            if (const std::string at = PointerAfter(solution.inputs[i]); !at.empty())
                pointer = at;
            if (std::find(earlier.begin(), earlier.end(), i) != earlier.end() && !Restarts(solution.puzzle))
                saveBetweenLooks(puzzle.earlier);
        }
        saveBetweenLooks(puzzle.shots);
        if (PickDropped(solution.puzzle))
        {
            size_t pick = last;
            while (pick > 0 && IsPause(solution.inputs[--pick]))
            {
            }
            run.Input(solution.inputs[pick], What(solution));
        }
        for (size_t i = last; i < solution.inputs.size(); ++i)
            run.Input(solution.inputs[i], What(solution));
        if (const std::string at = PointerAfter(solution.inputs[last]); !at.empty())
            pointer = at;
        run.frame += kAfterPuzzle;
        puzzle.shots.push_back(int(shots.size()));
        shots.push_back(run.frame);
        run.frame += 2;
        // A press where the pointer rests, then drags from there.
        if (!pointer.empty() && GoneAtFinish(solution.puzzle) == nullptr)
        {
            const size_t comma = pointer.find(',');
            const int x = std::stoi(pointer.substr(0, comma));
            const int y = std::stoi(pointer.substr(comma + 1));
            run.Input("click " + pointer, What(solution));
            // A look while the first drag holds the button: nothing is lifted.
            puzzle.shots.push_back(int(shots.size()));
            shots.push_back(run.frame + kDragFrames / 2);
            run.Input("drag " + pointer + ">" + std::to_string(x + 60) + "," + std::to_string(y) + ">" +
                          std::to_string(x + 60) + "," + std::to_string(y + 60),
                      What(solution));
            run.Input("drag " + std::to_string(x + 60) + "," + std::to_string(y + 60) + ">" + pointer + ">" +
                          std::to_string(x - 60) + "," + std::to_string(y),
                      What(solution));
            run.frame += kRest;
            puzzle.shots.push_back(int(shots.size()));
            shots.push_back(run.frame);
            run.frame += 2;
        }
        played.push_back(puzzle);
    }
    // The place once every puzzle is played, just before the run ends at its
    // frame limit.
    const int endShot = int(shots.size());
    shots.push_back(run.frame);
    run.frame += 2;
    for (const std::string& fault : run.faults)
        ADD_FAILURE() << fault;

    GameFolder folder(GameFolder::Setup::DemoWithPlayer);
    Prepare(folder);
    GameProcess game(folder, Arguments(run, word, run.frame + 10, shots));
    ASSERT_TRUE(game.Started());
    EXPECT_TRUE(Tarvo::Test::EndsCleanly(game));
    const std::string log = game.LogText();
    ASSERT_NE(log.find("Cheat in game content"), std::string::npos) << log;
    EXPECT_EQ(log.find("Skipping MG"), std::string::npos) << log;
    size_t at = 0;
    for (const SPlayed& puzzle : played)
    {
        const SSolution& solution = *puzzle.solution;
        const std::string what = What(solution);
        size_t end = 0;
        const std::string section = Section(log, solution, solutions, at, end);
        ASSERT_FALSE(section.empty()) << what << " did not start\n" << log.substr(at);

        // The looks before and after a Continue, compared.
        const auto compare = [&](const std::vector<int>& pair, size_t loads, ERow row)
        {
            SLook before, after;
            ASSERT_TRUE(LookOf(SceneDump(folder, pair[0]), solution.puzzle, before)) << what << "\n" << DumpLines(log);
            ASSERT_TRUE(LookOf(SceneDump(folder, pair[1]), solution.puzzle, after)) << what;
            SDrift drift;
            if (const SLive* const live = LiveOf(solution.puzzle))
                drift = {live->className,
                         live->pixelsPerSecond * double(shots[size_t(pair[1])] - shots[size_t(pair[0])]) / 64.0};
            const std::string changed = Differences(before, after, drift, solution.puzzle);
            const bool loaded = CountInLog(section, "Load saves") >= loads;
            Row(loaded && changed.empty(), solution.puzzle, row, what,
                loaded ? changed : "the Continue loaded no save\n" + section);
        };
        for (size_t k = 0; k + 1 < puzzle.earlier.size(); k += 2)
            compare({puzzle.earlier[k], puzzle.earlier[k + 1]}, k / 2 + 1, ERow::EarlierMove);
        compare(puzzle.shots, puzzle.earlier.size() / 2 + 1, ERow::Continue);
        SLook finished, pressed;
        Row(CountAll(section, SolvedLines(solution)) == 1, solution.puzzle, ERow::LastInput, what, section);
        const SGone* const gone = GoneAtFinish(solution.puzzle);
        if (gone == nullptr || !gone->leavesPlace)
        {
            ASSERT_TRUE(LookOf(SceneDump(folder, puzzle.shots[2]), solution.puzzle, finished)) << what;
            solved[solution.puzzle] = finished;
        }
        if (puzzle.shots.size() > 3)
        {
            SLook held;
            ASSERT_TRUE(LookOf(SceneDump(folder, puzzle.shots[3]), solution.puzzle, held)) << what;
            ASSERT_TRUE(LookOf(SceneDump(folder, puzzle.shots[4]), solution.puzzle, pressed)) << what;
            const std::string changed = Differences(finished, held) + Differences(finished, pressed);
            Row(changed.empty(), solution.puzzle, ERow::AfterFinish, what, changed);
        }
        if (end == std::string::npos)
            break;
        at = end;
    }
    SolvedAfterContinue(folder, played, endShot, shots[size_t(endShot)], run.frame + 10 - shots[size_t(endShot)]);
}

// What a look draws: the objects shown (an object hidden, or faded out, is
// left out with all below it), each field that names only objects the board
// makes at run time (the copies of its templates, named by ids drawn anew at
// each making, not by the scene's own "4096:..." ids) told by how many it
// names: a finish the save cut makes its copies anew after the load.
// Boards whose moves draw at random, with why: the Continue rows' solved
// board (the reference for a place's last puzzle, which the start that
// solves the place whole does not finish) went through a load before its
// last input, whose random draws then differ, so that it need not be the
// board the cut finish leads to.
const SReentry kDrawnAtRandom[] = {
    {"Hex Field", "the prey runs on to a neighbour it draws at random at each move: solved after a load, other cells "
                  "end locked"},
};

// Fields of a board that draw nothing, with why.
const std::pair<const char*, const char*> kNotDrawn[] = {
    {"No Input", "whether the object takes the pointer"},
    {"m_TimeLeftToFire", "the wait of a delayed action of the finish, which the finish the save cut starts after the "
                         "Continue"},
    {"rotation time", "how long the labyrinth gear's next turn takes"},
};

// The look with each field that names only objects the board makes at run
// time told by how many it names (those ids are drawn anew at each making).
SLook WithMadeCounted(SLook look)
{
    static const std::regex made(R"re(-?[0-9]+(:[0-9]+){10})re");
    for (auto& [path, fields] : look)
        for (auto& [key, value] : fields)
        {
            std::istringstream names(value);
            size_t count = 0;
            bool allMade = !value.empty();
            for (std::string name; allMade && std::getline(names, name, '|'); ++count)
                allMade = std::regex_match(name, made) && name.rfind("4096:", 0) != 0;
            if (allMade)
                value = "(" + std::to_string(count) + " made at run time)";
        }
    return look;
}

SLook PictureOf(const SLook& look)
{
    const auto hidden = [](const std::map<std::string, std::string>& fields)
    {
        const auto visible = fields.find("Visible");
        const auto color = fields.find("Color");
        const size_t alpha = color == fields.end() ? std::string::npos : color->second.rfind(':');
        return (visible != fields.end() && visible->second == "0") ||
               (alpha != std::string::npos && std::strtod(color->second.c_str() + alpha + 1, nullptr) <= 0.0);
    };
    std::vector<std::string> under;
    for (const auto& [path, fields] : look)
        if (hidden(fields))
            under.push_back(path.substr(0, path.rfind(" [")) + "#");
    SLook plain;
    for (const auto& [path, fields] : look)
        if (!hidden(fields) &&
            std::none_of(under.begin(), under.end(),
                         [&path = path](const std::string& prefix) { return path.rfind(prefix, 0) == 0; }))
            plain[path] = fields;
    for (auto& [path, fields] : plain)
        for (const auto& [field, why] : kNotDrawn)
            fields.erase(field);
    return WithMadeCounted(plain);
}

// The part of a look under a field of the board (the object the field names
// and all below it).
SLook PartOf(const SLook& look, const std::string& field)
{
    SLook part;
    for (const auto& [path, fields] : look)
        if (path.rfind(field + "/", 0) == 0)
            part[path] = fields;
    return part;
}

bool CutDrag(const std::string& input, uint64_t after, std::string& cut, double& step);

// The frames a drag input ("drag x,y>x,y>... [frames]") takes.
uint64_t DragFrames(const std::string& input)
{
    std::istringstream words(input);
    std::string verb, way;
    uint64_t frames = kDragFrames;
    words >> verb >> way >> frames;
    return frames;
}

// Places whose boards draw their deal at random as the place is entered (or
// as their run starts), with why: their solutions are for the deal the new
// game's road meets, which a Continue before the entry draws otherwise, so
// that their closed-midway chains start as that road, a new game taken into
// the place.
struct SPlaceRow
{
    const char* puzzle; // the place, as the solutions name it
    const char* why;
};
const SPlaceRow kDealtAtEntry[] = {
    {"mahjong", "the tea room's runs draw the things to find, and the mahjong board deals its tiles"},
    {"hall", "the study's painting run draws the things to find"},
    {"Word Wing", "the bell row draws its tune"},
    {"Standard.Word Wing", "the riddle plate deals its letters"},
    {"Memory Wing", "the pairs table deals its cards, the nonogram draws its picture, the gate its gems"},
    {"switchboard", "the cables deal their symbols and plugs"},
    {"Flow Wing", "the ring dial's rings start at random angles"},
    {"Standard.Flow Wing", "the swap wing's picture shuffles its tiles"},
    {"Rotation Wing", "the fish's rings start at random places"},
    {"Path Wing", "the cauldron draws which shape comes first"},
    {"Place Wing", "the dial deals its tokens' notches"},
    {"Pick Wing", "the pick wing's three boards deal as it is entered"},
    {"Standard.Pick Wing", "the relief deals its pieces"},
    {"Swap Wing", "the mosaic shuffles its tiles"},
};

// Drags besides the last that the held-drag rows cut, by their place among
// the solution's inputs, with why.
struct SHeldDrag
{
    const char* puzzle;
    size_t drag;
    const char* why;
};
const SHeldDrag kHeldDrags[] = {
    {"Jigsaw", 1, "the jigsaw ends with turns; its first drag carries a piece over the screen, which a letting go "
                  "keeps inside the screen"},
};

// The drags of a solution that the held-drag rows cut, by their place among
// its inputs: the last input where it is a drag, and those kHeldDrags names
// (but for boards the save lets go of by their rule, those that start anew
// and those that resume on a stop).
std::vector<size_t> HeldDrags(const SSolution& solution)
{
    std::vector<size_t> drags;
    if (LetGoOf(solution.puzzle) != nullptr || Restarts(solution.puzzle) || ResumesOnStop(solution.puzzle))
        return drags;
    std::vector<size_t> candidates = {LastInput(solution)};
    for (const SHeldDrag& row : kHeldDrags)
        if (solution.puzzle == row.puzzle)
            candidates.push_back(row.drag);
    for (const size_t drag : candidates)
    {
        std::string letGo;
        double step = 0.0;
        if (CutDrag(solution.inputs[drag], DragFrames(solution.inputs[drag]) / 2, letGo, step))
            drags.push_back(drag);
    }
    return drags;
}

// Copies of a player folder's data (its saves), by the place in the place's
// list of the puzzle they are kept for.
using Saves = std::map<size_t, std::unique_ptr<Tarvo::Test::TempDir>>;

// The log of a start up to its first input after the given frame (the
// game logs each input it makes with the frame it comes after).
std::string LogBefore(const std::string& log, uint64_t frame)
{
    const std::string mark = " after frame ";
    for (size_t at = log.find(mark); at != std::string::npos; at = log.find(mark, at + 1))
        if (std::strtoull(log.c_str() + at + mark.size(), nullptr, 10) >= frame)
        {
            const size_t line = log.rfind('\n', at);
            return log.substr(0, line == std::string::npos ? 0 : line + 1);
        }
    return log;
}

// A start's Continue from the save a cut into a puzzle's finishing move
// made: for a board the save let go of, the last input again once the place
// has faded in; then the frames the finish the save cut takes to play out.
struct SGoneOn
{
    uint64_t look = 0;      // the place faded in after the Continue
    uint64_t handBack = 0;  // the last input made again
    uint64_t playedOut = 0; // the finish the save cut played out
};
SGoneOn GoOnAfterCut(SRun& run, const SSolution& cut)
{
    SGoneOn at;
    run.frame = 250 + kBack;
    at.look = run.frame;
    if (LetGoOf(cut.puzzle))
    {
        run.frame += 2;
        at.handBack = run.frame;
        for (size_t i = LastInput(cut); i < cut.inputs.size(); ++i)
            run.Input(cut.inputs[i], What(cut));
    }
    run.frame += kAfterPuzzle;
    at.playedOut = run.frame;
    run.frame += 2;
    return at;
}

// The boards of the place solved whole, with no save between: one start
// plays every puzzle of the place one after another and looks before each
// puzzle's last input but the first's; at each, by the puzzle's place in the
// list, the boards finished by then that stand in the scene (but a board a
// run plays: its run takes it away with its frame once the win is hidden),
// by their puzzles' places in the list.
void SolvedWhole(const std::string& place, const std::vector<SSolution>& solutions,
                 std::map<size_t, std::map<size_t, SLook>>& whole)
{
    if (solutions.size() < 2)
        return;
    SRun run;
    const std::string word = Arrive(run, place);
    std::vector<uint64_t> shots;
    for (size_t k = 0; k < solutions.size(); ++k)
    {
        const SSolution& solution = solutions[k];
        const size_t last = LastInput(solution);
        for (size_t i = 0; i < last; ++i)
            run.Input(solution.inputs[i], What(solution));
        if (k > 0)
            shots.push_back(run.frame);
        if (k + 1 == solutions.size())
            break;
        for (size_t i = last; i < solution.inputs.size(); ++i)
            run.Input(solution.inputs[i], What(solution));
        run.frame += kAfterPuzzle;
    }
    for (const std::string& fault : run.faults)
        ADD_FAILURE() << fault;
    GameFolder folder(GameFolder::Setup::DemoWithPlayer);
    Prepare(folder);
    GameProcess game(folder, Arguments(run, word, shots.back() + 2, shots));
    ASSERT_TRUE(game.Started());
    EXPECT_TRUE(Tarvo::Test::EndsCleanly(game));
    const std::string log = game.LogText();
    ASSERT_NE(log.find("Cheat in game content"), std::string::npos) << log;
    for (size_t k = 1; k < solutions.size(); ++k)
        for (size_t p = 0; p < k; ++p)
            if (SLook look;
                solutions[p].run.empty() && LookOf(SceneDump(folder, int(k - 1)), solutions[p].puzzle, look))
                whole[k][p] = look;
}

// The finishing-move rows of a place, in one chain of starts on one player
// folder: the first start plays the first puzzle to its last input and ends
// a few frames into the last move at its frame limit, whose shutdown runs
// the exit save a window close runs; each next start's Continue goes on from
// that save, lets the finish play out, and then plays the next puzzle to its
// last input and ends a few frames into its last move in the same way; a
// last start's Continue goes on from the last puzzle's cut. Each cut puzzle
// finishes once over the start it was cut in and the next. The boards
// finished before it that stand in its scene show after the Continue as
// they did before its last input in the start that plays the place whole
// (SolvedWhole; the solved-board rows on the window's close for the boards
// of the scenes a run does not end in). For a board the save lets go of, the
// next start looks at the board after the Continue and then makes the last
// input again. The saves a start loads before a puzzle with held-drag rows
// are kept for those rows, by the puzzle's place in the list.
void FinishingMove(const std::string& place, const std::map<std::string, SLook>& solved, Saves& saves)
{
    const std::vector<SSolution> solutions = AtPlace(place);
    ASSERT_FALSE(solutions.empty());
    // Each puzzle's board after its cut finish and the Continue, and the
    // board solved whole (no save between); for the place's last puzzle, or
    // one of another scene, the Continue rows' solved board (but for a board
    // that starts anew after a load, which those rows do not solve).
    std::map<size_t, SLook> afterCut, solvedWhole;
    // Before each puzzle's last input, the boards finished before it that
    // stand in its scene, solved whole: the look of each after the Continue
    // from its cut is held to them.
    std::map<size_t, std::map<size_t, SLook>> wholeAt;
    SolvedWhole(place, solutions, wholeAt);
    for (const auto& [k, boards] : wholeAt)
        for (const auto& [p, look] : boards)
            solvedWhole.insert({p, look});

    // The chain's starts: each goes on from the cut of the puzzle before (but
    // the first) and plays a puzzle to its cut (but the last). Two kinds of
    // puzzle are played as a new game's road meets them instead (a start of
    // its own on a new folder, the puzzles before it played whole; the start
    // before it only goes on from the cut before): a board that starts anew
    // after a load, in a place whose boards deal at random as it is entered
    // (kDealtAtEntry), which a Continue deals anew, not the deal its solution
    // is for; and the puzzle after a board that starts anew after a load,
    // which that load rebuilt from its layout before its cut finish came, so
    // that the boards after it meet it solved whole, as the solved-board rows
    // hold it.
    constexpr size_t kNone = size_t(-1);
    const bool dealt = RowFor(kDealtAtEntry, place) != nullptr;
    std::vector<std::pair<size_t, size_t>> chain; // the puzzle cut before, the puzzle played
    for (size_t k = 0; k < solutions.size(); ++k)
    {
        const bool road = k == 0 || (dealt && Restarts(solutions[k].puzzle)) || Restarts(solutions[k - 1].puzzle);
        if (k > 0 && road)
            chain.push_back({k - 1, kNone});
        chain.push_back({road ? kNone : k - 1, k});
    }
    chain.push_back({solutions.size() - 1, kNone});
    std::unique_ptr<GameFolder> folder;
    // Of the start the last cut came in: its log from the cut puzzle's
    // start, the finished boards of the scene looked at before the last
    // input (but a board a run plays), the frames from that look to the cut,
    // and for a board the save lets go of, the looks before the last input
    // and at the cut.
    std::string first;
    std::map<size_t, SLook> finished;
    uint64_t lookToCut = 0;
    SLook beforeHand, atSave;
    for (const auto& [before, k] : chain)
    {
        const SSolution* const cutBefore = before == kNone ? nullptr : &solutions[before];
        const SLetGo* const letGoBefore = cutBefore ? LetGoOf(cutBefore->puzzle) : nullptr;
        SRun run;
        std::string word;
        std::vector<uint64_t> shots;
        SGoneOn at;
        if (cutBefore == nullptr)
        {
            word = Arrive(run, place);
            for (size_t p = 0; p < k; ++p)
            {
                for (const std::string& input : solutions[p].inputs)
                    run.Input(input, What(solutions[p]));
                run.frame += kAfterPuzzle;
            }
            folder = std::make_unique<GameFolder>(GameFolder::Setup::DemoWithPlayer);
            Prepare(*folder);
        }
        else
        {
            // The Continue, a look once the place has faded in (before the
            // last input made again, for a board the save let go of), and a
            // look once the finish the save cut has played out.
            at = GoOnAfterCut(run, *cutBefore);
            shots = {at.look, at.playedOut};
        }
        const SSolution* const solution = k == kNone ? nullptr : &solutions[k];
        // The held-drag rows of the puzzle go on from the save this start
        // loads, as this start does.
        if (cutBefore && solution && !HeldDrags(*solution).empty())
        {
            auto& save = saves[k];
            save = std::make_unique<Tarvo::Test::TempDir>();
            fs::copy(folder->DataHome(), save->Path(), fs::copy_options::recursive);
        }
        const SLetGo* const letGo = solution ? LetGoOf(solution->puzzle) : nullptr;
        const int lookBefore = int(shots.size());
        uint64_t start = 0;
        uint64_t limit = at.playedOut + 2;
        if (solution)
        {
            const size_t last = LastInput(*solution);
            for (size_t i = 0; i < last; ++i)
                run.Input(solution->inputs[i], What(*solution));
            start = run.frame;
            // The place is looked at before the last input (where puzzles
            // were finished before this one, or for a board the save lets go
            // of), and for a board the save lets go of, at the cut.
            if (k > 0 || letGo)
                shots.push_back(start);
            run.Input(solution->inputs[last], What(*solution));
            run.frame = LastInputEnd(run, solution->inputs[last], start) + kCut;
            if (letGo)
                shots.push_back(run.frame);
            limit = run.frame;
        }
        for (const std::string& fault : run.faults)
            ADD_FAILURE() << fault;
        std::string log;
        {
            GameProcess game(*folder,
                             cutBefore ? ContinueArguments(run, limit, shots) : Arguments(run, word, limit, shots));
            ASSERT_TRUE(game.Started());
            EXPECT_TRUE(Tarvo::Test::EndsCleanly(game));
            log = game.LogText();
        }
        if (cutBefore == nullptr)
        {
            ASSERT_NE(log.find("Cheat in game content"), std::string::npos) << log;
        }
        else
        {
            // The rows of the puzzle cut in the start before, on this start's
            // log up to the next puzzle's play.
            const std::string again = LogBefore(log, at.playedOut + 2);
            EXPECT_NE(again.find("Load saves"), std::string::npos) << again;
            std::string detail;
            bool passed = OneFinish(first + again, *cutBefore, detail);
            if (letGoBefore)
            {
                SLook atContinue;
                ASSERT_TRUE(LookOf(SceneDump(*folder, 0), cutBefore->puzzle, atContinue)) << What(*cutBefore) << "\n"
                                                                                          << DumpLines(again);
                const SLook kept = PartOf(atSave, letGoBefore->kept);
                if (kept.empty())
                    detail += std::string("the look holds nothing of ") + letGoBefore->kept + "\n";
                // The hand moved it before the save, so that a start anew
                // would be told from a board kept.
                if (Differences(PartOf(beforeHand, letGoBefore->kept), kept).empty())
                    detail +=
                        std::string("the last input moved nothing of ") + letGoBefore->kept + " before the save\n";
                if (const std::string moved = Differences(kept, PartOf(atContinue, letGoBefore->kept)); !moved.empty())
                    detail += "after the Continue the board is not where the save left it:\n" + moved;
                const size_t hand = again.find(" after frame " + std::to_string(at.handBack) + ".");
                if (hand == std::string::npos)
                    detail += "the last input was not made again after the Continue\n";
                else if (const size_t early = CountAll(first + again.substr(0, hand), SolvedLines(*cutBefore));
                         early != 0)
                    detail += "it finished " + std::to_string(early) + " times before the player's hand came back\n";
                passed = detail.empty();
            }
            if (SLook after; !letGoBefore && LookOf(SceneDump(*folder, 1), cutBefore->puzzle, after))
                afterCut[before] = after;
            Row(passed, cutBefore->puzzle, ERow::CutMove, What(*cutBefore), detail);
            // The boards finished before it show after the window's close
            // and the Continue as they did before the last input, and as the
            // start that plays the place whole shows them there (but the ids
            // of the objects made at run time, which each making draws anew).
            const std::map<size_t, SLook>& whole = wholeAt[before];
            for (const auto& [p, solvedThere] : whole)
                if (finished.count(p) == 0)
                    Row(false, solutions[p].puzzle, ERow::Solved, What(solutions[p]),
                        "the start that plays the place whole shows the board before the last input of " +
                            What(*cutBefore) + ", the chain's start does not\n" + DumpLines(first));
            for (const auto& [p, earlier] : finished)
            {
                SLook after;
                std::string shown;
                if (!LookOf(SceneDump(*folder, 0), solutions[p].puzzle, after))
                    shown = "after the window's close and the Continue the board is gone\n" + DumpLines(again);
                else
                {
                    SDrift drift;
                    if (const SLive* const live = LiveOf(solutions[p].puzzle))
                        drift = {live->className, live->pixelsPerSecond * double(lookToCut + at.look) / 64.0};
                    if (const std::string changed = Differences(earlier, after, drift, solutions[p].puzzle);
                        !changed.empty())
                        shown = "after the window's close (in " + What(*cutBefore) + ") and the Continue:\n" + changed;
                    const auto solvedThere = whole.find(p);
                    if (solvedThere == whole.end())
                        shown += "the start that plays the place whole does not show the board there\n";
                    else if (const std::string changed =
                                 Differences(WithMadeCounted(solvedThere->second), WithMadeCounted(after), drift,
                                             solutions[p].puzzle);
                             !changed.empty())
                        shown += "after the window's close (in " + What(*cutBefore) +
                                 ") and the Continue, against the place played whole:\n" + changed;
                }
                Row(shown.empty(), solutions[p].puzzle, ERow::Solved, What(solutions[p]), shown);
            }
        }
        if (solution)
        {
            const size_t begin = log.rfind(StartedLine(*solution) + "\n");
            ASSERT_NE(begin, std::string::npos) << What(*solution) << " did not start\n" << log;
            first = log.substr(begin);
            lookToCut = run.frame - start;
            finished.clear();
            if (k > 0)
                for (size_t p = 0; p < k; ++p)
                    if (SLook earlier; solutions[p].run.empty() &&
                                       LookOf(SceneDump(*folder, lookBefore), solutions[p].puzzle, earlier))
                        finished[p] = earlier;
            if (letGo)
            {
                beforeHand.clear();
                atSave.clear();
                ASSERT_TRUE(LookOf(SceneDump(*folder, lookBefore), solution->puzzle, beforeHand))
                    << What(*solution) << "\n"
                    << DumpLines(log);
                ASSERT_TRUE(LookOf(SceneDump(*folder, lookBefore + 1), solution->puzzle, atSave))
                    << What(*solution) << "\n"
                    << DumpLines(log);
            }
        }
        // The next start's looks are its own.
        for (size_t i = 0; i < shots.size(); ++i)
            fs::remove(SceneDump(*folder, int(i)));
    }
    // The board whose finish was due at the save is drawn after the Continue
    // as the player's solving draws it.
    for (const auto& [p, after] : afterCut)
    {
        const SSolution& solution = solutions[p];
        const SLook* reference = nullptr;
        SDrift drift;
        if (const auto whole = solvedWhole.find(p); whole != solvedWhole.end())
            reference = &whole->second;
        else if (const auto other = solved.find(solution.puzzle); other != solved.end() && !Restarts(solution.puzzle) &&
                                                                  RowFor(kDrawnAtRandom, solution.puzzle) == nullptr)
        {
            reference = &other->second;
            // That board went through the saves of its Continue rows before
            // its last input and its finish played out: a live board's
            // pieces floated on (kLive's cutPicture).
            if (const SLive* const live = LiveOf(solution.puzzle))
                drift = {live->className, live->cutPicture};
        }
        if (reference == nullptr)
            continue;
        const std::string changed = Differences(PictureOf(*reference), PictureOf(after), drift, solution.puzzle);
        Row(changed.empty(), solution.puzzle, ERow::CutPicture, What(solution),
            "after the Continue the board is not drawn as the solved board (solved -> after the cut finish and the "
            "Continue):\n" +
                changed);
    }
}

// A drag ("drag x,y>x,y>... [frames]") let go where its pointer is after the
// given frames (the game moves the pointer evenly along the way), and the
// way a frame of it goes; false for a drag it cannot cut.
bool CutDrag(const std::string& input, uint64_t after, std::string& cut, double& step)
{
    std::istringstream words(input);
    std::string verb, way;
    uint64_t frames = kDragFrames;
    words >> verb >> way >> frames;
    std::vector<std::pair<double, double>> points;
    std::istringstream parts(way);
    for (std::string point; std::getline(parts, point, '>');)
    {
        const size_t comma = point.find(',');
        if (comma == std::string::npos)
            return false;
        points.push_back({std::stod(point.substr(0, comma)), std::stod(point.substr(comma + 1))});
    }
    if (verb != "drag" || points.size() < 2 || after == 0 || after >= frames)
        return false;
    std::vector<double> reach(points.size(), 0.0);
    for (size_t i = 1; i < points.size(); ++i)
        reach[i] =
            reach[i - 1] + std::hypot(points[i].first - points[i - 1].first, points[i].second - points[i - 1].second);
    step = reach.back() / double(frames);
    const double travelled = reach.back() * double(after) / double(frames);
    size_t next = 1;
    while (next + 1 < points.size() && reach[next] <= travelled)
        ++next;
    const double part =
        reach[next] > reach[next - 1] ? (travelled - reach[next - 1]) / (reach[next] - reach[next - 1]) : 0.0;
    const auto text = [](double x, double y)
    { return std::to_string(std::lround(x)) + "," + std::to_string(std::lround(y)); };
    cut = "drag ";
    for (size_t i = 0; i < next; ++i)
        cut += text(points[i].first, points[i].second) + ">";
    cut += text(points[next - 1].first + (points[next].first - points[next - 1].first) * part,
                points[next - 1].second + (points[next].second - points[next - 1].second) * part) +
           " " + std::to_string(after);
    return true;
}

// The held-drag rows of a place, in three starts for each puzzle whose last
// input is a drag, and for the drags kHeldDrags names (HeldDrags): the first
// comes to the puzzle as the finishing-move chain's start of the puzzle
// does (on a copy of the save that start loads, its Continue and the finish
// before it played out; for the place's first puzzle, the road), plays the
// puzzle to the drag and ends halfway through the drag, the button held, at
// its frame limit (the exit save of a window close); the second start's
// Continue goes on from that save; a third comes to the drag as the first
// does, lets go of it there and looks. The board after the Continue is the
// one before the drag (the save called the drag off) with no finish, or the
// one letting go there gives (the save let go of it as the player's release
// would), with no finish, or where letting go there finishes the puzzle, one
// finish over the two starts.
void CutHeld(const std::string& place, const Saves& saves)
{
    const std::vector<SSolution> solutions = AtPlace(place);
    ASSERT_FALSE(solutions.empty());
    for (size_t cut = 0; cut < solutions.size(); ++cut)
    {
        const SSolution& solution = solutions[cut];
        // A puzzle after the place's first goes on from the save the
        // finishing-move chain's start before it loads; the first, from the
        // road.
        const auto save = saves.find(cut);
        const fs::path* const from = save == saves.end() ? nullptr : &save->second->Path();
        for (const size_t last : HeldDrags(solution))
        {
            const std::string& drag = solution.inputs[last];
            // The cut comes halfway through the drag.
            const uint64_t into = DragFrames(drag) / 2;
            std::string letGo;
            double step = 0.0;
            CutDrag(drag, into, letGo, step);
            const SLive* const live = LiveOf(solution.puzzle);
            std::string word;
            const auto road = [&](SRun& run)
            {
                if (from)
                    GoOnAfterCut(run, solutions[cut - 1]);
                else
                {
                    word = Arrive(run, place);
                    for (size_t p = 0; p < cut; ++p)
                    {
                        for (const std::string& input : solutions[p].inputs)
                            run.Input(input, What(solutions[p]));
                        run.frame += kAfterPuzzle;
                    }
                }
                for (size_t i = 0; i < last; ++i)
                    run.Input(solution.inputs[i], What(solution));
                run.frame += live ? live->rest : kRest;
            };
            // A start on the road, or on the save kept for the puzzle.
            const auto start =
                [&](GameFolder& folder, const SRun& run, uint64_t limit, const std::vector<uint64_t>& shots)
            {
                Prepare(folder);
                if (!from)
                    return Arguments(run, word, limit, shots);
                fs::remove_all(folder.DataHome());
                fs::copy(*from, folder.DataHome(), fs::copy_options::recursive);
                return ContinueArguments(run, limit, shots);
            };
            SRun run;
            road(run);
            const uint64_t lookBefore = run.frame;
            run.frame += 2;
            const uint64_t held = run.frame + into;
            run.Input(drag, What(solution));
            SRun released;
            road(released);
            released.Input(letGo, What(solution));
            released.frame += kRest;
            for (const std::string& fault : run.faults)
                ADD_FAILURE() << fault;

            SLook atLetGo;
            bool finishedByLetGo = false;
            {
                GameFolder folder(GameFolder::Setup::DemoWithPlayer);
                GameProcess game(folder, start(folder, released, released.frame + 2, {released.frame}));
                ASSERT_TRUE(game.Started());
                EXPECT_TRUE(Tarvo::Test::EndsCleanly(game));
                const std::string log = game.LogText();
                const size_t begin = log.rfind(StartedLine(solution) + "\n");
                ASSERT_NE(begin, std::string::npos) << What(solution) << " did not start\n" << log;
                finishedByLetGo = CountAll(log.substr(begin), SolvedLines(solution)) != 0;
                if (!finishedByLetGo)
                {
                    ASSERT_TRUE(LookOf(SceneDump(folder, 0), solution.puzzle, atLetGo)) << What(solution) << "\n"
                                                                                   << DumpLines(log);
                }
            }
            GameFolder folder(GameFolder::Setup::DemoWithPlayer);
            std::string first;
            {
                GameProcess game(folder, start(folder, run, held, {lookBefore}));
                ASSERT_TRUE(game.Started());
                EXPECT_TRUE(Tarvo::Test::EndsCleanly(game));
                first = game.LogText();
            }
            SLook beforeDrag;
            ASSERT_TRUE(LookOf(SceneDump(folder, 0), solution.puzzle, beforeDrag)) << What(solution) << "\n"
                                                                              << DumpLines(first);
            const size_t begin = first.rfind(StartedLine(solution) + "\n");
            ASSERT_NE(begin, std::string::npos) << What(solution) << " did not start\n" << first;
            // The Continue, the stand's click again for a close-up, a look, and
            // the time a finish takes.
            SRun next;
            next.frame = 250 + kBack;
            if (PlaysInCloseUp(solution))
                for (size_t i = 0; i < solution.inputs.size() && (i == 0 || IsPause(solution.inputs[i])); ++i)
                    next.Input(solution.inputs[i], What(solution));
            next.frame += ShownAgainFor(solution.puzzle);
            const uint64_t look = next.frame;
            next.frame += kAfterPuzzle;
            GameProcess second(folder, ContinueArguments(next, next.frame, {look}));
            ASSERT_TRUE(second.Started());
            EXPECT_TRUE(Tarvo::Test::EndsCleanly(second));
            const std::string again = second.LogText();
            EXPECT_NE(again.find("Load saves"), std::string::npos) << again;
            // The board after the Continue: the one before the drag (the save
            // called the drag off, the piece back where it was taken), with no
            // finish; or the one letting go there gives, with its finish once
            // where letting go finishes.
            const std::string log = first.substr(begin) + again;
            const size_t finishes = CountAll(log, SolvedLines(solution));
            SLook atContinue;
            const bool looked = LookOf(SceneDump(folder, 0), solution.puzzle, atContinue);
            SDrift drift{"", std::max(1.5 * step, 3.0)};
            if (live)
                drift = {live->className, live->pixelsPerSecond * double(kRest + 250 + kBack) / 64.0};
            const std::string offBefore = looked ? Differences(beforeDrag, atContinue, drift, solution.puzzle) : "";
            const bool calledOff = looked && offBefore.empty() && finishes == 0;
            std::string detail;
            bool letGone = false;
            if (finishedByLetGo)
                letGone = OneFinish(log, solution, detail);
            else if (!looked)
                detail += "no look after the Continue\n" + DumpLines(again);
            else
            {
                const std::string offLetGo = Differences(atLetGo, atContinue, drift, solution.puzzle);
                letGone = offLetGo.empty() && finishes == 0;
                if (!letGone)
                    detail += "after the Continue the board is not the one letting go there gives (" +
                              std::to_string(finishes) + " finishes):\n" + offLetGo;
            }
            if (!calledOff)
                detail += "nor the one before the drag:\n" + offBefore;
            Row(calledOff || letGone, solution.puzzle, ERow::CutHeld, What(solution), detail);
        }
    }
}

// The inputs of a solution after which the window closes in its
// closed-midway rows: those after which the earlier Continues come and,
// where they are fewer than two, the input before the last, and then the
// first input (a stand's click: the board started, no move made yet).
std::vector<size_t> ClosePoints(const SSolution& solution)
{
    std::vector<size_t> points = EarlierSavePoints(solution);
    const size_t last = LastInput(solution);
    size_t before = last;
    while (before > 0 && IsPause(solution.inputs[--before]))
    {
    }
    for (const size_t more : {before, size_t(0)})
        if (points.size() < 2 && more < last && std::find(points.begin(), points.end(), more) == points.end())
            points.push_back(more);
    std::sort(points.begin(), points.end());
    return points;
}

// The game's options for the first start of a Continue road: the title's
// Continue, then as a road's (the place's word in the console, the run's own
// inputs).
std::vector<std::string> ContinueRoadArguments(const SRun& run, const std::string& word, uint64_t limit)
{
    std::vector<std::string> arguments = RoadArguments(run, word, limit);
    const auto clicks = std::find(arguments.begin(), arguments.end(), "-click_frames");
    std::string& list = *(clicks + 1);
    list = kSecondStart + list.substr(std::string(kNewGame).size());
    return arguments;
}

// The closed-midway rows of a place, in one chain of starts on one player
// folder, as a player who stops now and then plays: a new game that ends at
// the gate (its exit save: the place not entered yet); a start whose
// Continue goes on at the gate, where the place's word takes the player in;
// there the place's puzzles one after another, and at each of a puzzle's
// close points (ClosePoints) the window closes (the run ends at its frame
// limit, whose shutdown runs the exit save a window close runs) once the
// input's move is at rest, and the next start's Continue goes on (a
// close-up's stand clicked again, a pick dropped at the entry made again).
// Each puzzle finishes exactly once over the chain. A place whose boards deal
// at random as it is entered (kDealtAtEntry) starts its chain as a new game
// taken into it.
void ClosedMidway(const std::string& place)
{
    const std::vector<SSolution> solutions = AtPlace(place);
    ASSERT_FALSE(solutions.empty());
    constexpr uint64_t kAtRest = 40;
    std::vector<SRun> starts(1);
    const std::string word = Arrive(starts.back(), place);
    // The start each puzzle's first input is made in.
    std::vector<size_t> firstStart;
    for (const SSolution& solution : solutions)
    {
        firstStart.push_back(starts.size() - 1);
        const bool cuts = !Restarts(solution.puzzle);
        const std::vector<size_t> points = cuts ? ClosePoints(solution) : std::vector<size_t>{};
        const SLive* const live = LiveOf(solution.puzzle);
        const size_t last = LastInput(solution);
        for (size_t i = 0; i < solution.inputs.size(); ++i)
        {
            starts.back().Input(solution.inputs[i], What(solution));
            if (std::find(points.begin(), points.end(), i) == points.end())
                continue;
            starts.back().frame += live ? live->rest : kAtRest;
            SRun next;
            next.frame = 250 + kBack;
            if (PlaysInCloseUp(solution))
                for (size_t k = 0; k < solution.inputs.size() && (k == 0 || IsPause(solution.inputs[k])); ++k)
                    next.Input(solution.inputs[k], What(solution));
            next.frame += ShownAgainFor(solution.puzzle);
            // The pick made just before the close, dropped at the entry.
            size_t after = i + 1;
            while (after < last && IsPause(solution.inputs[after]))
                ++after;
            if (PickDropped(solution.puzzle) && after == last)
                next.Input(solution.inputs[i], What(solution));
            starts.push_back(next);
        }
        starts.back().frame += kAfterPuzzle;
    }
    for (const SRun& start : starts)
        for (const std::string& fault : start.faults)
            ADD_FAILURE() << fault;

    GameFolder folder(GameFolder::Setup::DemoWithPlayer);
    Prepare(folder);
    std::vector<std::string> logs;
    const SPlaceRow* const dealt = RowFor(kDealtAtEntry, place);
    if (dealt == nullptr)
    {
        // The new game, ended at the gate.
        GameProcess game(folder, {"-resolution", "1024", "768", "-renderer", "Null", "-fixed_step", "1/64",
                                  "-frame_limit", std::to_string(kArrival), "-click_frames", kNewGame});
        ASSERT_TRUE(game.Started());
        EXPECT_TRUE(Tarvo::Test::EndsCleanly(game));
    }
    for (size_t s = 0; s < starts.size(); ++s)
    {
        GameProcess game(folder, s > 0      ? ContinueArguments(starts[s], starts[s].frame, {})
                                 : dealt ? RoadArguments(starts[s], word, starts[s].frame)
                                         : ContinueRoadArguments(starts[s], word, starts[s].frame));
        ASSERT_TRUE(game.Started());
        EXPECT_TRUE(Tarvo::Test::EndsCleanly(game));
        logs.push_back(game.LogText());
        if (s > 0 || dealt == nullptr)
        {
            EXPECT_NE(logs.back().find("Load saves"), std::string::npos) << "start " << s + 1 << "\n" << logs.back();
        }
    }
    ASSERT_NE(logs.front().find("Cheat in game content"), std::string::npos) << logs.front();
    for (size_t p = 0; p < solutions.size(); ++p)
    {
        const SSolution& solution = solutions[p];
        const size_t end = p + 1 < solutions.size() ? firstStart[p + 1] + 1 : starts.size();
        std::string text;
        for (size_t s = firstStart[p]; s < end; ++s)
            text += logs[s];
        std::string detail;
        if (const size_t count = CountAll(text, SolvedLines(solution)); count != 1)
        {
            detail = "over starts " + std::to_string(firstStart[p] + 1) + " to " + std::to_string(end) +
                     " of the chain it finished " + std::to_string(count) + " times; the last start's log:\n";
            const size_t started = logs[end - 1].find(StartedLine(solution));
            detail += logs[end - 1].substr(started == std::string::npos ? 0 : started);
        }
        Row(detail.empty(), solution.puzzle, ERow::ClosedMidway, What(solution), detail);
    }
}

TEST(DemoContinueTable, EveryPlaceOfTheSolutionsIsPlayed)
{
    for (const std::string& place : PlacesNotPlayed("DemoContinueTableTest.cpp", "TableAt"))
        ADD_FAILURE() << place << " has solutions but no row of the table plays them: add a TEST calling TableAt(\""
                      << place << "\")";
}

void TableAt(const std::string& place)
{
    // The solved boards of the Continue rows' run, by puzzle: what the
    // finishing-move rows hold the board after their Continue to.
    std::map<std::string, SLook> solved;
    Saves saves;
    {
        SCOPED_TRACE("the Continue and after-finish rows");
        ContinueAndAfterFinish(place, solved);
    }
    {
        SCOPED_TRACE("the finishing-move rows");
        FinishingMove(place, solved, saves);
    }
    {
        SCOPED_TRACE("the held-drag rows");
        CutHeld(place, saves);
    }
    {
        SCOPED_TRACE("the closed-midway rows");
        ClosedMidway(place);
    }
}

TEST(DemoContinueTableInTeaRoom, EachPuzzleKeepsItsBoardAndFinishesOnce)
{
    TableAt("mahjong");
}

TEST(DemoContinueTableInStudy, EachPuzzleKeepsItsBoardAndFinishesOnce)
{
    TableAt("hall");
}

TEST(DemoContinueTableInBeamWing, EachPuzzleKeepsItsBoardAndFinishesOnce)
{
    TableAt("beams");
}

TEST(DemoContinueTableInPathWing, EachPuzzleKeepsItsBoardAndFinishesOnce)
{
    TableAt("path");
}

TEST(DemoContinueTableInTokenWing, EachPuzzleKeepsItsBoardAndFinishesOnce)
{
    TableAt("tokens");
}

TEST(DemoContinueTableInGearWing, EachPuzzleKeepsItsBoardAndFinishesOnce)
{
    TableAt("gears");
}

TEST(DemoContinueTableInGridWing, EachPuzzleKeepsItsBoardAndFinishesOnce)
{
    TableAt("grid");
}

TEST(DemoContinueTableInWorkshop, EachPuzzleKeepsItsBoardAndFinishesOnce)
{
    TableAt("workshop");
}

TEST(DemoContinueTableInToggleWing, EachPuzzleKeepsItsBoardAndFinishesOnce)
{
    TableAt("toggles");
}

TEST(DemoContinueTableInSlotWing, EachPuzzleKeepsItsBoardAndFinishesOnce)
{
    TableAt("slots");
}

TEST(DemoContinueTableInTower, EachPuzzleKeepsItsBoardAndFinishesOnce)
{
    TableAt("tower");
}

TEST(DemoContinueTableInHandWing, EachPuzzleKeepsItsBoardAndFinishesOnce)
{
    TableAt("hands");
}

TEST(DemoContinueTableInSwapWing, EachPuzzleKeepsItsBoardAndFinishesOnce)
{
    TableAt("pick");
}

TEST(DemoContinueTableInMosaicWing, EachPuzzleKeepsItsBoardAndFinishesOnce)
{
    TableAt("mosaic");
}

TEST(DemoContinueTableInBalcony, EachPuzzleKeepsItsBoardAndFinishesOnce)
{
    TableAt("balcony");
}

TEST(DemoContinueTableInBallTable, EachPuzzleKeepsItsBoardAndFinishesOnce)
{
    TableAt("balls");
}

TEST(DemoContinueTableInGallery, EachPuzzleKeepsItsBoardAndFinishesOnce)
{
    TableAt("gallery");
}

TEST(DemoContinueTableInPlaceWing, EachPuzzleKeepsItsBoardAndFinishesOnce)
{
    TableAt("place");
}

TEST(DemoContinueTableInRotationWing, EachPuzzleKeepsItsBoardAndFinishesOnce)
{
    TableAt("wing");
}

TEST(DemoContinueTableInPlayground, EachPuzzleKeepsItsBoardAndFinishesOnce)
{
    TableAt("playground");
}

TEST(DemoContinueTableInSlideWing, EachPuzzleKeepsItsBoardAndFinishesOnce)
{
    TableAt("Slide Wing");
}

TEST(DemoContinueTableInWordWing, EachPuzzleKeepsItsBoardAndFinishesOnce)
{
    TableAt("Word Wing");
}
TEST(DemoContinueTableInMemoryWing, EachPuzzleKeepsItsBoardAndFinishesOnce)
{
    TableAt("Memory Wing");
}

TEST(DemoContinueTableAtSwitchboard, EachPuzzleKeepsItsBoardAndFinishesOnce)
{
    TableAt("switchboard");
}

TEST(DemoContinueTableInFlowWing, EachPuzzleKeepsItsBoardAndFinishesOnce)
{
    TableAt("Flow Wing");
}

TEST(DemoContinueTableAtWordWingsRiddlePlate, EachPuzzleKeepsItsBoardAndFinishesOnce)
{
    TableAt("Standard.Word Wing");
}

TEST(DemoContinueTableAtRotationWingsFish, EachPuzzleKeepsItsBoardAndFinishesOnce)
{
    TableAt("Rotation Wing");
}

TEST(DemoContinueTableAtGrogCauldron, EachPuzzleKeepsItsBoardAndFinishesOnce)
{
    TableAt("Path Wing");
}

TEST(DemoContinueTableAtPlaceWingsDial, EachPuzzleKeepsItsBoardAndFinishesOnce)
{
    TableAt("Place Wing");
}

TEST(DemoContinueTableAtPlaceWingsBowl, EachPuzzleKeepsItsBoardAndFinishesOnce)
{
    TableAt("Standard.Place Wing");
}

TEST(DemoContinueTableInPickWing, EachPuzzleKeepsItsBoardAndFinishesOnce)
{
    TableAt("Pick Wing");
}

TEST(DemoContinueTableAtSwapWingsMosaic, EachPuzzleKeepsItsBoardAndFinishesOnce)
{
    TableAt("Swap Wing");
}

TEST(DemoContinueTableAtSwapWingsPicture, EachPuzzleKeepsItsBoardAndFinishesOnce)
{
    TableAt("Standard.Flow Wing");
}

TEST(DemoContinueTableAtSwapWingsRelief, EachPuzzleKeepsItsBoardAndFinishesOnce)
{
    TableAt("Standard.Pick Wing");
}

TEST(DemoContinueTableAtBookcase, EachPuzzleKeepsItsBoardAndFinishesOnce)
{
    TableAt("pantry");
}
} // namespace

// The demo's drag boards played at a quick hand's pace: every drag of
// demo/solutions.txt takes 12 frames (a fifth of a second), and the next
// drag presses in the frame the drag lets go (a pause the solution makes
// between two drags is left out; a click comes a frame after), so that a piece the last drag let go may
// still glide home, or a swap or shift still play, when the next drag takes
// a piece. The place's other inputs are played as the solutions write them.
// Each puzzle of the place starts, is solved (not skipped) once, before the
// next puzzle's first input, as at the solutions' own pace. Boards that set
// the pace of their drags themselves keep that part of the solution's pace,
// and boards not finished at a quick pace yet are named below with what the
// table sees. One headless run
// of the game per place (null renderer, fixed 1/64 s frames), taken there as
// the solve test takes it.
#include "DemoRoad.h"
#include "DemoSolutions.h"
#include "GameProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace QuickDragTests
{
using namespace Tarvo::Test::Solutions;
using Tarvo::Test::CountInLog;
using Tarvo::Test::GameFolder;
using Tarvo::Test::GameProcess;

// Frames a drag takes at a quick hand's pace.
constexpr uint64_t kQuickDrag = 12;

std::string VerbOf(const std::string& input)
{
    std::istringstream words(input);
    std::string verb;
    words >> verb;
    return verb;
}

bool IsDrag(const std::string& input)
{
    const std::string verb = VerbOf(input);
    return verb == "drag" || verb == "rdrag";
}

// What of the solution's own pace a board keeps at a quick hand's pace.
enum class EKept
{
    Nothing,
    Pauses,     // the pauses between drags
    DragFrames, // each drag's own frames
};

// Boards that set the pace of their drags themselves, by design: what of the
// solution's pace the quick hand keeps there, and why.
struct SOwnPace
{
    const char* puzzle;
    EKept kept;
    const char* why;
};
const SOwnPace kOwnPace[] = {
    {"Grog Cauldron", EKept::Pauses,
     "the cauldron shows the next stroke between two (the drop fades and the wave fades in) before the ladle draws "
     "again"},
    {"Claw Machine", EKept::Pauses,
     "the claw travels a step for each push of the joystick, and a push before it has arrived does not move it on"},
    {"Labyrinth", EKept::DragFrames, "a handle follows the hand along its track at its own pace"},
};

// Boards the game does not finish at a quick pace yet, each with what the
// table sees: each is still played and must still fail, so that the one who
// mends it takes it out of this list.
struct SOpenRow
{
    const char* puzzle;
    const char* seen;
};
// None is open now; a board found not to finish is named here.
const std::vector<SOpenRow> kOpenRows = {};

// The solution's inputs at a quick hand's pace: each drag over its own way
// in kQuickDrag frames, and no pause between a drag and the next drag, but
// for what the board keeps.
std::vector<std::string> QuickInputs(const std::vector<std::string>& inputs, EKept kept = EKept::Nothing)
{
    std::vector<std::string> quick;
    for (size_t i = 0; i < inputs.size(); ++i)
    {
        const std::string& input = inputs[i];
        if (IsDrag(input))
        {
            if (kept == EKept::DragFrames)
            {
                quick.push_back(input);
                continue;
            }
            std::istringstream words(input);
            std::string verb, way;
            words >> verb >> way;
            quick.push_back(verb + " " + way + " " + std::to_string(kQuickDrag));
            continue;
        }
        if (kept != EKept::Pauses && VerbOf(input) == "wait" && !quick.empty() && IsDrag(quick.back()))
        {
            size_t next = i + 1;
            while (next < inputs.size() && VerbOf(inputs[next]) == "wait")
                ++next;
            if (next < inputs.size() && IsDrag(inputs[next]))
                continue;
        }
        quick.push_back(input);
    }
    return quick;
}

bool HasDrag(const SSolution& solution)
{
    return std::any_of(solution.inputs.begin(), solution.inputs.end(), IsDrag);
}

TEST(DemoQuickDragInputs, DragsTakeTwelveFramesAndThePausesBetweenDragsGo)
{
    struct SCase
    {
        std::vector<std::string> written;
        EKept kept;
        std::vector<std::string> quick;
    };
    const std::vector<std::string> twoDrags = {"drag 1,2>3,4 40", "wait 40", "wait 8", "drag 5,6>7,8"};
    const SCase cases[] = {
        // A drag's own frames give way; a pause between two drags goes, two
        // pauses in a row too.
        {twoDrags, EKept::Nothing, {"drag 1,2>3,4 12", "drag 5,6>7,8 12"}},
        // A board that keeps the pauses, or the drags' frames.
        {twoDrags, EKept::Pauses, {"drag 1,2>3,4 12", "wait 40", "wait 8", "drag 5,6>7,8 12"}},
        {twoDrags, EKept::DragFrames, {"drag 1,2>3,4 40", "drag 5,6>7,8"}},
        // A pause before a click, or one before the first drag, stays; so
        // does a right-button drag's way.
        {{"wait 30", "rdrag 1,2>3,4>5,6 6", "wait 100", "click 9,9", "wait 20"},
         EKept::Nothing,
         {"wait 30", "rdrag 1,2>3,4>5,6 12", "wait 100", "click 9,9", "wait 20"}},
        // A pause after the last drag stays (the finish plays out).
        {{"drag 1,2>3,4", "wait 90"}, EKept::Nothing, {"drag 1,2>3,4 12", "wait 90"}},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(QuickInputs(c.written, c.kept), c.quick) << c.written.front() << " kept " << int(c.kept);
}

// The places with a drag board, each played by a QuickAt TEST below.
std::set<std::string> DragPlaces()
{
    std::vector<std::string> faults;
    std::set<std::string> places;
    for (const SSolution& solution : ReadSolutions(faults))
        if (HasDrag(solution))
            places.insert(solution.place);
    return places;
}

TEST(DemoQuickDrag, EveryPlaceWithADragBoardIsPlayed)
{
    const std::set<std::string> drags = DragPlaces();
    EXPECT_GE(drags.size(), 15u) << "the solutions' drag boards";
    for (const std::string& place : PlacesNotPlayed("DemoQuickDragTest.cpp", "QuickAt"))
        if (drags.count(place))
            ADD_FAILURE() << place << " has a drag board but no test plays it at a quick pace: add a TEST calling "
                          << "QuickAt(\"" << place << "\")";
    // The lists name drag boards of the solutions.
    std::vector<std::string> faults;
    std::set<std::string> boards;
    for (const SSolution& solution : ReadSolutions(faults))
        if (HasDrag(solution))
            boards.insert(solution.puzzle);
    for (const SOwnPace& row : kOwnPace)
        EXPECT_TRUE(boards.count(row.puzzle)) << row.puzzle << " is no drag board of the solutions";
    for (const SOpenRow& row : kOpenRows)
        EXPECT_TRUE(boards.count(row.puzzle)) << row.puzzle << " is no drag board of the solutions";
}

void QuickAt(const std::string& place)
{
    const std::vector<SSolution> solutions = AtPlace(place);
    ASSERT_FALSE(solutions.empty());
    ASSERT_TRUE(std::any_of(solutions.begin(), solutions.end(), HasDrag)) << place << " has no drag board";
    SRun run;
    const std::string word = Arrive(run, place);
    for (const SSolution& solution : solutions)
    {
        const uint64_t begin = run.frame;
        const bool quick = HasDrag(solution);
        const SOwnPace* const own = RowFor(kOwnPace, solution.puzzle);
        const std::vector<std::string> inputs =
            quick ? QuickInputs(solution.inputs, own ? own->kept : EKept::Nothing) : solution.inputs;
        for (size_t i = 0; i < inputs.size(); ++i)
        {
            // The next drag presses in the frame the last one lets go; a
            // click comes a frame later (a frame's clicks are posted before
            // its drags: in the same frame the button would still be held).
            if (quick)
                run.afterDrag = i + 1 < inputs.size() && IsDrag(inputs[i + 1]) ? 0 : 1;
            run.Input(inputs[i], What(solution));
        }
        run.frame += kAfterPuzzle;
        run.spans.push_back({begin, run.frame});
    }
    for (const std::string& fault : run.faults)
        ADD_FAILURE() << fault;

    GameFolder folder(GameFolder::Setup::DemoWithPlayer);
    folder.AddDeveloperSwitch();
    GameProcess game(folder, RoadArguments(run, word, run.frame + 10));
    ASSERT_TRUE(game.Started());
    EXPECT_TRUE(Tarvo::Test::EndsCleanly(game));
    const std::string log = game.LogText();
    ASSERT_NE(log.find("Cheat in game content"), std::string::npos) << log;
    EXPECT_EQ(log.find("Skipping MG"), std::string::npos) << log;
    size_t at = 0;
    for (size_t i = 0; i < solutions.size(); ++i)
    {
        const SSolution& solution = solutions[i];
        SCOPED_TRACE(What(solution) + (HasDrag(solution) ? " at a quick pace" : ""));
        const size_t start = log.find(StartedLine(solution), at);
        ASSERT_NE(start, std::string::npos) << "it did not start\n" << log.substr(at);
        const size_t end = FindFirst(log, SolvedLines(solution), start);
        const size_t next = i + 1 < solutions.size()
                                ? log.find("after frame " + std::to_string(run.spans[i + 1].first) + ".", start)
                                : std::string::npos;
        if (const SOpenRow* const open = RowFor(kOpenRows, solution.puzzle))
        {
            EXPECT_FALSE(end != std::string::npos && (next == std::string::npos || next > end))
                << "it is solved at a quick pace now: take it out of kOpenRows (" << open->seen << ")";
            at = start + 1;
            continue;
        }
        ASSERT_NE(end, std::string::npos) << "it was not solved\n" << log.substr(start);
        EXPECT_TRUE(next == std::string::npos || next > end) << "it was solved only after the next puzzle's first input";
        EXPECT_EQ(CountAll(log.substr(start, next == std::string::npos ? std::string::npos : next - start),
                           SolvedLines(solution)),
                  1u)
            << "solved more than once";
        at = end;
    }
}

TEST(DemoQuickDragInTheBeamWing, EachPuzzleIsSolved)
{
    QuickAt("beams");
}

TEST(DemoQuickDragInThePathWing, EachPuzzleIsSolved)
{
    QuickAt("path");
}

TEST(DemoQuickDragInThePathWingFromTheCauldron, EachPuzzleIsSolved)
{
    QuickAt("Path Wing");
}

TEST(DemoQuickDragInTheGearWing, EachPuzzleIsSolved)
{
    QuickAt("gears");
}

TEST(DemoQuickDragInTheGridWing, EachPuzzleIsSolved)
{
    QuickAt("grid");
}

TEST(DemoQuickDragInTheWorkshop, EachPuzzleIsSolved)
{
    QuickAt("workshop");
}

TEST(DemoQuickDragInTheToggleWing, EachPuzzleIsSolved)
{
    QuickAt("toggles");
}

TEST(DemoQuickDragInTheSlotWing, EachPuzzleIsSolved)
{
    QuickAt("slots");
}

TEST(DemoQuickDragFromTheTower, EachPuzzleIsSolved)
{
    QuickAt("tower");
}

TEST(DemoQuickDragInTheHandWing, EachPuzzleIsSolved)
{
    QuickAt("hands");
}

TEST(DemoQuickDragInThePickWing, EachPuzzleIsSolved)
{
    QuickAt("Pick Wing");
}

TEST(DemoQuickDragInTheMosaicWing, EachPuzzleIsSolved)
{
    QuickAt("mosaic");
}

TEST(DemoQuickDragOnTheBalcony, EachPuzzleIsSolved)
{
    QuickAt("balcony");
}

TEST(DemoQuickDragTheFlowWingsRingDial, EachPuzzleIsSolved)
{
    QuickAt("Flow Wing");
}

TEST(DemoQuickDragInThePlaceWing, EachPuzzleIsSolved)
{
    QuickAt("place");
}

TEST(DemoQuickDragInThePlaceWingAtTheDial, EachPuzzleIsSolved)
{
    QuickAt("Place Wing");
}

TEST(DemoQuickDragInThePlaceWingAtTheBowl, EachPuzzleIsSolved)
{
    QuickAt("Standard.Place Wing");
}

TEST(DemoQuickDragInTheRotationWing, EachPuzzleIsSolved)
{
    QuickAt("wing");
}

TEST(DemoQuickDragInThePlayground, EachPuzzleIsSolved)
{
    QuickAt("playground");
}

TEST(DemoQuickDragInTheMemoryWing, EachPuzzleIsSolved)
{
    QuickAt("Memory Wing");
}

TEST(DemoQuickDragAtTheSwitchboard, EachPuzzleIsSolved)
{
    QuickAt("switchboard");
}
} // namespace QuickDragTests

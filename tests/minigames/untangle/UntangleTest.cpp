// The untangle puzzle in process: a 400 x 400 board "Puzzle.Lock" with knots
// K1 (150, 150), K2 (250, 250), K3 (250, 150), K4 (150, 250) and threads
// T1 K1-K2, T2 K3-K4, which cross at the board's middle. Each knot's
// "Solution" untangles the board. Drags go through the knots' own gesture
// entries, so the events reach the minigame as the input system's would.
#include "../PuzzleSceneXml.h"

#include "input/GestureEvents.h"
#include "minigames/support/MinigameRig.h"
#include "reflection/Property.h"
#include "minigames/untangle/Untangle.h"
#include "widgets/WidgetSupport.h"

#include <cmath>

namespace UntangleTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

// The solution is given in the same space as the position, so a knot is home when the two are
// equal, as the skip tests check.
std::string Knot(const char* name, int guid, vec2 at, vec2 solution)
{
    return PuzzleObject(name, "CUntangledKnot", guid,
                        {{"Transformation.Position", At(at.x, at.y)},
                         {"Width", "20"},
                         {"Height", "20"},
                         {"Solution", At(solution.x, solution.y)}});
}

// The two ends are given by the guids of the knots, which must match those passed to Knot. A guid
// of 0 leaves that end without a knot.
std::string Thread(const char* name, int guid, int a, int b)
{
    return PuzzleObject(name, "CUntangledThread", guid,
                        {{"Width", "4"},
                         {"Knot A", a ? MinigameGuid(a) : ""},
                         {"Knot B", b ? MinigameGuid(b) : ""},
                         {"Collision texture", "red.png"},
                         {"No collision texture", "green.png"}});
}

std::string KnotBoard(bool looseThread = false)
{
    std::string pieces = Knot("K1", 201, {150, 150}, {150, 150}) + Knot("K2", 202, {250, 250}, {150, 250}) +
                         Knot("K3", 203, {250, 150}, {250, 150}) + Knot("K4", 204, {150, 250}, {250, 250}) +
                         Thread("T1", 211, 201, 202) + Thread("T2", 212, 203, 204) +
                         NoteEvent("OnFinished", 220, "untangled");
    if (looseThread)
        pieces += Thread("T3", 213, 201, 0);
    return PuzzleScene("CUntangleMinigame", {{"Width", "400"}, {"Height", "400"}}, pieces);
}

// The member functions Knot and Thread look objects up in the loaded scene and hide the free
// functions of the same names, which build the scene text. A test that builds its own board has to
// write UntangleTests::Knot and UntangleTests::Thread.
class UntangleTest : public PuzzleSceneTest
{
protected:
    // The frame after the launch is part of the setup: tests read crossings, pictures and thread
    // shapes right after this call, and one of them relies on the pictures no longer being dirty.
    void Start(bool looseThread = false)
    {
        Load(KnotBoard(looseThread));
        m_base->LaunchGame();
        Step(1);
    }
    std::shared_ptr<CUntangleMinigame> Board() const { return Find<CUntangleMinigame>("Puzzle.Lock"); }
    std::shared_ptr<CUntangledKnot> Knot(const char* name) const
    {
        return Find<CUntangledKnot>(std::string("Puzzle.Lock.") + name);
    }
    std::shared_ptr<CUntangledThread> Thread(const char* name) const
    {
        return Find<CUntangledThread>(std::string("Puzzle.Lock.") + name);
    }
    // Pressed on the knot's place, moved to the global point in steps (a
    // frame between the reports), released there.
    void DragKnot(const char* name, vec2 to, int steps, bool release = true)
    {
        const std::shared_ptr<CUntangledKnot> knot = Knot(name);
        const vec2 from = knot->GetGlobalPosition();
        SDragGestureEventInfo drag;
        drag.position = from;
        drag.state = 3;
        knot->HandleDragStart(&drag);
        for (int i = 1; i <= steps; ++i)
        {
            drag.state = 4;
            // Each point is reckoned from the press point and not from the previous step, so
            // rounding does not add up. K2 going from (250, 250) to (50, 250) in four steps passes
            // x = 200, 150 and 100 and lands on 50.
            drag.position = from + (float(i) / float(steps)) * (to - from);
            knot->HandleDragUpdate(&drag);
            Step(1);
        }
        if (!release)
            return;
        drag.state = 5;
        knot->HandleDragEnd(&drag);
        Step(1);
    }
    bool Finished() const { return m_base->IsFinished(); }
};

// No knot has been dragged yet, so this shows that the launch itself works out the crossings and
// sets the pictures.
TEST_F(UntangleTest, BothThreadsOfTheStartingBoardShowTheCollisionPicture)
{
    Start();
    EXPECT_TRUE(Thread("T1")->IsCrossed());
    EXPECT_TRUE(Thread("T2")->IsCrossed());
    EXPECT_EQ(Thread("T1")->GetTextureName(), "red.png");
    EXPECT_EQ(Thread("T2")->GetTextureName(), "red.png");
    EXPECT_FALSE(Board()->IsSolved());
}

struct SDragCase
{
    const char* name;
    vec2 to; // the knot K2's target, relative to K1
    // Also gives the expected crossing state and picture: a finishing case ends uncrossed and
    // green, the other crossed and red.
    bool finishes;
};

class UntangleDragTest : public UntangleTest, public testing::WithParamInterface<SDragCase>
{
};

// K2 to (-100, 100) makes T1 parallel to T2: untangled. To (50, 150) T1 still
// meets T2 (t 0.5, u 0.75).
TEST_P(UntangleDragTest, TheDragEndFinishesOnlyAnUntangledBoard)
{
    Start();
    // The offset is added to K1's place: (-100, 100) gives (50, 250) and (50, 150) gives (200,
    // 300).
    const vec2 to = vec2(150.0f, 150.0f) + GetParam().to;
    DragKnot("K2", to, 4, false);
    EXPECT_EQ(Knot("K2")->GetGlobalPosition(), to);
    // The crossing state follows the knot while the drag is still open; the finish is what waits
    // for the drag end.
    EXPECT_EQ(Thread("T1")->IsCrossed(), !GetParam().finishes);
    EXPECT_FALSE(Finished()) << "no finish before the drag ends";
    SDragGestureEventInfo drag;
    drag.position = to;
    Knot("K2")->HandleDragEnd(&drag);
    Step(1);
    EXPECT_EQ(Finished(), GetParam().finishes);
    // Zero in both cases: a finish reached by dragging is not counted here, while the skip test
    // expects 1 from the same call.
    EXPECT_EQ(FinishReports(*m_project, true), 0);
    EXPECT_EQ(Thread("T1")->GetTextureName(), GetParam().finishes ? "green.png" : "red.png");
    if (GetParam().finishes)
    {
        // K1 was not the dragged knot, so the lock reaches beyond the knot that solved the board.
        EXPECT_TRUE(Knot("K1")->GetNoInput()) << "a solved board takes no more drags";
    }
}

// The case name becomes part of the test name, so it must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Targets, UntangleDragTest,
                         testing::Values(SDragCase{"Parallel", {-100.0f, 100.0f}, true},
                                         SDragCase{"StillCrossing", {50.0f, 150.0f}, false}),
                         [](const testing::TestParamInfo<SDragCase>& info) { return info.param.name; });

// The four places are global; T1 runs from k1 to k2 and T2 from k3 to k4. The expected result
// holds for both threads, since a crossing marks the two of them.
struct SCrossCase
{
    const char* name;
    vec2 k1, k2, k3, k4;
    bool crosses;
};

class UntangleCrossingTest : public UntangleTest, public testing::WithParamInterface<SCrossCase>
{
};

TEST_P(UntangleCrossingTest, TheSegmentTestCountsTouchingAndCollinearThreads)
{
    Start();
    const SCrossCase& c = GetParam();
    Knot("K1")->SetGlobalPosition(c.k1);
    Knot("K2")->SetGlobalPosition(c.k2);
    Knot("K3")->SetGlobalPosition(c.k3);
    Knot("K4")->SetGlobalPosition(c.k4);
    // The knots were placed directly and not dragged, so the crossings are worked out anew here
    // before they are read.
    Board()->UpdateCrossings();
    EXPECT_EQ(Thread("T1")->IsCrossed(), c.crosses);
    EXPECT_EQ(Thread("T2")->IsCrossed(), c.crosses);
    // The answer must not depend on which thread is asked.
    EXPECT_EQ(Thread("T1")->IntersectsThread(Thread("T2")), Thread("T2")->IntersectsThread(Thread("T1")));
    EXPECT_FALSE(Thread("T1")->IntersectsThread(nullptr)) << "no other thread";
}

// The limits lie close together: T2 runs along x + y = 100, so an end at (50, 50) touches it and
// one at (49, 49), with a sum of 98, falls short. Threads on one line count as crossed even with a
// gap of 40 between them, and so do ends of different knots that meet in one point.
INSTANTIATE_TEST_SUITE_P(
    Layouts, UntangleCrossingTest,
    testing::Values(SCrossCase{"Crossing", {0, 0}, {100, 100}, {100, 0}, {0, 100}, true},
                    SCrossCase{"EndTouchesTheOther", {0, 0}, {50, 50}, {100, 0}, {0, 100}, true},
                    SCrossCase{"EndsMeet", {0, 0}, {100, 0}, {100, 0}, {100, 100}, true},
                    SCrossCase{"CollinearApart", {0, 0}, {10, 0}, {50, 0}, {60, 0}, true},
                    SCrossCase{"ParallelApart", {0, 0}, {10, 0}, {0, 5}, {10, 5}, false},
                    SCrossCase{"Separate", {0, 0}, {10, 10}, {50, 0}, {60, 10}, false},
                    SCrossCase{"JustShort", {0, 0}, {49, 49}, {100, 0}, {0, 100}, false}),
    [](const testing::TestParamInfo<SCrossCase>& info) { return info.param.name; });

// T1 and T3 share K1: on one line they still never cross; T3's missing end
// makes it cross nothing, so it shows its no-collision picture.
TEST_F(UntangleTest, ThreadsSharingAKnotOrMissingOneNeverCross)
{
    // T1 (K1-K2) and T2 (K1-K3) lie over each other from x = 100 to 200, which would count as a
    // crossing if they did not share K1. T3 hangs on K2 and has no second knot.
    Load(PuzzleScene("CUntangleMinigame", {{"Width", "400"}, {"Height", "400"}},
                     UntangleTests::Knot("K1", 201, {100, 100}, {}) + UntangleTests::Knot("K2", 202, {200, 100}, {}) +
                         UntangleTests::Knot("K3", 203, {300, 100}, {}) + UntangleTests::Thread("T1", 211, 201, 202) +
                         UntangleTests::Thread("T2", 212, 201, 203) + UntangleTests::Thread("T3", 213, 202, 0)));
    m_base->LaunchGame();
    Step(1);
    for (const char* name : {"T1", "T2", "T3"})
    {
        EXPECT_FALSE(Thread(name)->IsCrossed()) << name;
        EXPECT_EQ(Thread(name)->GetTextureName(), "green.png") << name;
    }
    EXPECT_FALSE(Finished()) << "an untangled start finishes at the first drag end, not at the launch";
    // The board was untangled from the start and stays so; the drag is needed because its end
    // triggers the check.
    DragKnot("K3", {300, 200}, 2);
    EXPECT_TRUE(Finished());
}

TEST_F(UntangleTest, AThreadStretchesFromItsFirstKnotToItsSecond)
{
    Start();
    const std::shared_ptr<CUntangledThread> t1 = Thread("T1");
    EXPECT_EQ(t1->GetPosition(), vec2(150.0f, 150.0f));
    // The thread's height is the distance between its knots: 100 across and 100 down give about
    // 141.4.
    EXPECT_NEAR(t1->GetHeight(), 100.0f * std::sqrt(2.0f), 1e-3f);
    // (0, 1) turned to (1, 1): a quarter of a half turn, negative to the right.
    EXPECT_NEAR(t1->GetRotation(), -0.25f * 3.14159265f, 1e-5f);
    // T2 runs from (250, 150) to (150, 250), so it leans to the other side by the same angle and
    // the sign flips.
    EXPECT_NEAR(Thread("T2")->GetRotation(), 0.25f * 3.14159265f, 1e-5f);
}

TEST_F(UntangleTest, ADragLeavingTheBoardStopsTheKnotAtTheLastPointInside)
{
    Start();
    // One step per drag means that the second drag reports a single point, y = 450, outside the
    // 400 high board. The knot then keeps y = 350; it is not pulled to the edge at 400.
    DragKnot("K4", {150.0f, 350.0f}, 1, false);
    DragKnot("K4", {150.0f, 450.0f}, 1, false);
    EXPECT_EQ(Knot("K4")->GetGlobalPosition(), vec2(150.0f, 350.0f));
}

TEST_F(UntangleTest, ADragMovesItsKnotToTheLastOfItsSiblings)
{
    Start();
    const std::shared_ptr<CUntangledKnot> k1 = Knot("K1");
    SDragGestureEventInfo drag;
    drag.position = k1->GetGlobalPosition();
    k1->HandleDragStart(&drag);
    const std::shared_ptr<CHierarchyObject> parent = k1->GetParentObject();
    ASSERT_TRUE(parent);
    // K1 is the first piece the board lists, so finding it as the last child proves that the drag
    // start moved it. The start also writes the knot's draw priority back into the event.
    EXPECT_EQ(parent->GetChild(parent->GetChildCount() - 1), k1);
    EXPECT_EQ(drag.drawPriority, k1->GetDrawPriority());
}

// The skip's last frame puts every knot exactly on "Solution" (the glide's
// fractions add up to a little less or more than one).
TEST_F(UntangleTest, ASkipGlidesEveryKnotOntoItsSolutionInOneSecondAndFinishesOnce)
{
    Start();
    const LogCapture log;
    m_base->InvokeSkip();
    EXPECT_TRUE(m_base->IsBusy(nullptr));
    Step(32);
    // At 64 frames a second, K2's way of 100 takes about 1.56 a frame, so the tolerance allows for
    // one frame more or less.
    EXPECT_NEAR(Knot("K2")->GetPosition().x, 200.0f, 1.6f) << "halfway at half a second";
    // This drag takes two frames itself, one for its step and one after the release, and they
    // count towards the glide.
    DragKnot("K2", {300.0f, 300.0f}, 1);
    EXPECT_FALSE(Finished()) << "drags are ignored during the skip";
    // 32 + 2 + 29 makes 63 frames, one short of a second. The two frames that follow leave room
    // for the rounding of the added fractions.
    Step(29);
    EXPECT_FALSE(Finished());
    EXPECT_TRUE(m_base->IsBusy(nullptr));
    Step(2);
    ASSERT_TRUE(Finished());
    EXPECT_EQ(FinishReports(*m_project, true), 1);
    EXPECT_FALSE(m_base->IsBusy(nullptr));
    for (const char* name : {"K1", "K2", "K3", "K4"})
        EXPECT_EQ(Knot(name)->GetPosition(), Knot(name)->GetSolution()) << name;
    EXPECT_FALSE(Thread("T1")->IsCrossed());
    // Another full second, in which a finish fired twice would show up as a second note.
    Step(64);
    EXPECT_EQ(log.Count("note: untangled"), 1u);
}

// Steps of a quarter second: K2 (250, 250) glides towards (150, 250) by a
// quarter each step, and the step that reaches one second ends the skip.
TEST_F(UntangleTest, TheSkipEndsInTheStepThatReachesOneSecond)
{
    Start();
    m_base->InvokeSkip();
    ASSERT_TRUE(Board()->IsSolving());
    const float expected[] = {225.0f, 200.0f, 175.0f};
    for (const float x : expected)
    {
        // Updating the board directly allows steps longer than a frame. A quarter is exact in
        // binary, so four of them add up to exactly one, and each moves K2 by 25.
        Board()->Update(0.25f);
        EXPECT_FLOAT_EQ(Knot("K2")->GetPosition().x, x);
        EXPECT_FLOAT_EQ(Knot("K2")->GetPosition().y, 250.0f);
        EXPECT_FALSE(Finished()) << x;
    }
    Board()->Update(0.25f);
    EXPECT_TRUE(Finished());
    EXPECT_FALSE(Board()->IsSolving());
    EXPECT_FLOAT_EQ(Board()->GetSolveProgress(), 1.0f);
    EXPECT_EQ(Knot("K2")->GetPosition(), vec2(150.0f, 250.0f));
    EXPECT_FALSE(Thread("T1")->IsCrossed());
}

TEST_F(UntangleTest, AFastForwardDuringTheSkipEndsItOnTheSolution)
{
    Start();
    const LogCapture log;
    m_base->InvokeSkip();
    Step(5);
    m_base->FastForward();
    // No frame is stepped in between: the fast forward itself has to place the knots and finish.
    EXPECT_TRUE(Finished());
    EXPECT_FALSE(m_base->IsBusy(nullptr));
    EXPECT_EQ(Knot("K4")->GetPosition(), vec2(250.0f, 250.0f));
    // Longer than the whole 64 frame glide, so a skip that was still running would come to its end
    // here and be noticed.
    Step(70);
    EXPECT_EQ(Knot("K4")->GetPosition(), vec2(250.0f, 250.0f)) << "no second finish moves it";
    EXPECT_EQ(log.Count("note: untangled"), 1u);
}

TEST_F(UntangleTest, TheSetSolutionSwitchStoresThePlaceAndTurnsItselfOff)
{
    Start();
    const std::shared_ptr<CUntangledKnot> k3 = Knot("K3");
    k3->SetPosition(vec2(40.0f, 60.0f));
    ASSERT_TRUE(SetPropertyValue(*k3, CUntangledKnot::kSetSolutionField, true));
    // K3's solution was (250, 150) before, so the new value can only come from the place it was
    // just moved to.
    EXPECT_EQ(k3->GetSolution(), vec2(40.0f, 60.0f));
    bool switchOn = true;
    ASSERT_TRUE(k3->FindProperty(CUntangledKnot::kSetSolutionField, "")->GetValue(switchOn));
    EXPECT_FALSE(switchOn);
    k3->SetPosition(vec2(1.0f, 2.0f));
    ASSERT_TRUE(SetPropertyValue(*k3, CUntangledKnot::kSetSolutionField, false));
    EXPECT_EQ(k3->GetSolution(), vec2(40.0f, 60.0f)) << "turning the switch off stores nothing";
}

TEST_F(UntangleTest, SettingTheCrossedStateItAlreadyHasLeavesThePictureAlone)
{
    Start();
    const std::shared_ptr<CUntangledThread> t1 = Thread("T1");
    // The board starts crossed and its picture has settled; without this the next check could not
    // tell an ignored call from one that marked the picture again.
    ASSERT_FALSE(t1->IsTextureDirty());
    t1->SetCrossed(true);
    EXPECT_FALSE(t1->IsTextureDirty());
    t1->SetCrossed(false);
    EXPECT_TRUE(t1->IsTextureDirty());
}
} // namespace UntangleTests

// The standard row (tests/minigames/StandardTableTest.cpp) on
// tests/fixtures/minigames/untangle.kelmmap: launched at the plaque, K2
// dragged 200 to the left makes T1 parallel to T2; the wrong last move drags
// it only 50 to the left, where T1 still crosses T2. Saved and reloaded after
// the launch.
Tarvo::Test::SMinigameRow UntangleRow()
{
    using namespace Tarvo;
    using namespace Tarvo::Test;
    SMinigameRow row;
    row.name = "Untangle";
    row.scene = "untangle.kelmmap";
    row.solve = {[](MinigameRig& rig) { rig.Click("Screen.Plaque"); },
                 [](MinigameRig& rig) { rig.Drag("Screen.Knots.K2", vec2(-200.0f, 0.0f), 8); }};
    row.wrongMove = [](MinigameRig& rig) { rig.Drag("Screen.Knots.K2", vec2(-50.0f, 0.0f), 4); };
    // The save falls between the two moves of the solution: after the click on the plaque, before
    // the drag.
    row.saveIndex = 1;
    row.minigame = "Screen.Knots";
    // The glide takes one second; the rest is margin.
    row.skipSeconds = 1.5f;
    row.afterSkip = [](MinigameRig& rig)
    {
        for (const char* name : {"K1", "K2", "K3", "K4"})
        {
            const auto knot = rig.Find<CUntangledKnot>(std::string("Screen.Knots.") + name);
            // A failed assertion leaves just this lambda, which keeps a missing knot from being
            // dereferenced below.
            ASSERT_TRUE(knot) << name;
            EXPECT_EQ(knot->GetPosition(), knot->GetSolution()) << name;
        }
    };
    return row;
}

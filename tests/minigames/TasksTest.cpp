// The minigames' animation tasks on widgets of the minigame test scene,
// driven by hand and through the minigame's update and fast forward.
#include "MinigameTestScene.h"

#include "minigames/core/Tasks.h"
#include "widgets/Widget.h"

#include <cmath>
#include <functional>

namespace TasksTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

// Checks fades, rotations and path walks at two levels. The first tests build a task on a widget
// and call Advance with chosen times; the later ones start tasks through the minigame, which lists
// them, and drive them with Step or FastForward. The fixture loads the scene anew for each test
// and keeps one shown widget as the target for the hand-driven tasks. A task changes its target
// only when it is advanced or finished, so the tests read positions, angles and alpha between
// those calls.
class TasksTest : public MinigameSceneTest
{
protected:
    // The base set-up and Load() come first because Find needs the loaded scene. The widget is
    // shown explicitly, as the fade-out test expects it visible until its fade ends.
    void SetUp() override
    {
        MinigameSceneTest::SetUp();
        Load();
        m_target = Find<CWidget>("Guidelines");
        ASSERT_NE(m_target, nullptr);
        m_target->Show();
    }
    std::shared_ptr<CWidget> m_target;
};

TEST_F(TasksTest, AFadeOutStepsItsAlphaDownAndHidesTheWidgetAtTheEnd)
{
    CSimpleFader fader(m_target, false, 0.5f);
    // Each 0.2 s of a 0.5 s fade takes off 0.4: 1 becomes 0.6, then 0.2, and the third step, which
    // would give -0.2, stops at 0.
    const float expected[] = {0.6f, 0.2f, 0.0f};
    for (float alpha : expected)
    {
        ASSERT_TRUE(m_target->GetVisibleFlag());
        fader.Advance(0.2f);
        EXPECT_NEAR(m_target->GetColor().a, alpha, 1e-5f);
    }
    EXPECT_TRUE(fader.IsFinished());
    EXPECT_FALSE(m_target->GetVisibleFlag());
}

TEST_F(TasksTest, AFadeInFinishedEarlyIgnoresItsDelay)
{
    CSimpleFader fader(m_target, true, 2.0f);
    fader.SetDelay(5.0f);
    // Finish() jumps straight to the end state, past both the 5 s delay and the 2 s fade.
    fader.Finish();
    EXPECT_FLOAT_EQ(m_target->GetColor().a, 1.0f);
    EXPECT_TRUE(fader.IsFinished());
}

TEST_F(TasksTest, ADelayRunsDownAndTheLeftOverOfTheFrameIsUsed)
{
    CSimpleFader fader(m_target, true, 1.0f);
    fader.SetDelay(0.3f);
    fader.Advance(0.2f);
    EXPECT_FLOAT_EQ(m_target->GetColor().a, 1.0f) << "untouched while waiting";
    // Of this 0.2 s, 0.1 s uses up the rest of the 0.3 s delay and 0.1 s goes into the 1 s fade.
    // The result of 0.1 also shows that the fade starts from 0, although the alpha stood at 1
    // during the wait.
    fader.Advance(0.2f);
    EXPECT_NEAR(m_target->GetColor().a, 0.1f, 1e-5f);
}

TEST_F(TasksTest, ARotatorOfTimeZeroTurnsExactlyToItsEnd)
{
    m_target->SetGlobalRotation(0.25f);
    CRotator rotator(m_target, 1.5f, 0.0f);
    // A time of 0 yields a finite speed, the one that 0.01 s would give: 1.5 / 0.01 = 150.
    EXPECT_FLOAT_EQ(rotator.GetSpeed(), 150.0f);
    rotator.Advance(0.02f);
    // At that speed 0.02 s would turn by 3, twice the angle asked for, so the step has to be
    // limited to the end. The comparison is exact on purpose.
    EXPECT_EQ(m_target->GetGlobalRotation(), 0.25f + 1.5f);
    EXPECT_TRUE(rotator.IsFinished());

    CRotator back(m_target, -0.5f, 1.0f);
    // Turning by -0.5 in 1 s makes 0.15 per step, so the fourth step would pass the end angle. The
    // bound of 200 turns a rotator that never finishes into a failure instead of a hang.
    for (int i = 0; i < 200 && !back.IsFinished(); ++i)
        back.Advance(0.3f);
    EXPECT_EQ(m_target->GetGlobalRotation(), back.GetEndAngle()) << "no overshoot";
}

TEST_F(TasksTest, ARotatorWhoseTargetIsGoneIsFinished)
{
    auto widget = std::make_shared<CWidget>();
    CRotator rotator(widget, 1.0f, 1.0f);
    EXPECT_FALSE(rotator.IsFinished());
    // This drops the test's only reference. The rotator must not keep the widget alive, and must
    // report itself finished without being advanced again.
    widget.reset();
    EXPECT_TRUE(rotator.IsFinished());
}

TEST_F(TasksTest, LinePathsAndAWalkerAcrossTwoPaths)
{
    // The angle is in degrees, and 90 points along negative y.
    const CLinePath up = CLinePath::FromDirection(90.0f, 10.0f, 20.0f);
    EXPECT_NEAR(up.GetVelocity().x, 0.0f, 1e-5f);
    EXPECT_NEAR(up.GetVelocity().y, -10.0f, 1e-5f);
    EXPECT_FLOAT_EQ(up.GetParameterRate(), 2.0f);
    const vec2 whole = up.GetDelta(0.0f, 5.0f);
    EXPECT_NEAR(whole.y, -20.0f, 1e-4f) << "limited to the path's end";

    m_target->SetPosition(vec2(0.0f, 0.0f));
    CPathWalker walker(m_target);
    walker.AddPath(CLinePath(1.0f, vec2(10.0f, 0.0f))).AddPath(CLinePath(1.0f, vec2(0.0f, 10.0f)));
    // The first second completes the first path, which is dropped from the count; the remaining
    // 0.5 s carries over into the second. That gives (10, 0) plus half of (0, 10), while the
    // destination still includes the whole second path.
    walker.Advance(1.5f);
    EXPECT_EQ(walker.GetPathCount(), 1u);
    EXPECT_FLOAT_EQ(walker.GetParameter(), 0.5f);
    EXPECT_NEAR(m_target->GetPosition().x, 10.0f, 1e-4f);
    EXPECT_NEAR(m_target->GetPosition().y, 5.0f, 1e-4f);
    EXPECT_NEAR(walker.GetLocalDestination().y, 10.0f, 1e-4f);
}

// The destinations a walker answers are where its walk ends, in global terms
// and in its parent's, also under a turned and scaled parent.
TEST_F(TasksTest, AWalkersDestinationsAreWhereItsWalkEnds)
{
    const auto group = Find<CWidget>("Puzzle");
    const auto piece = Find<CHierarchyObject2D>("Puzzle.Lock.B1");
    ASSERT_NE(group, nullptr);
    ASSERT_NE(piece, nullptr);
    const struct
    {
        float rotation;
        vec2 scale;
    } parents[] = {{0.0f, vec2(1.0f, 1.0f)}, {0.5f, vec2(2.0f, 2.0f)}, {-1.2f, vec2(0.5f, 3.0f)}};
    // The cases cover a plain parent, a turned and evenly scaled one, and one scaled differently
    // in x and y, where mixing up local and global terms would show.
    for (const auto& parent : parents)
    {
        SCOPED_TRACE(testing::PrintToString(parent.rotation));
        group->SetRotation(parent.rotation);
        group->SetScale(parent.scale);
        piece->SetPosition(vec2(10.0f, 20.0f));
        CPathWalker walker(piece);
        walker.AddPath(CLinePath(1.0f, vec2(30.0f, -10.0f))).AddPath(CLinePath(0.5f, vec2(5.0f, 5.0f)));
        walker.Advance(0.25f);
        // Both destinations are read part-way through the first path and before Finish(), so they
        // must be predicted from what is left of the walk.
        const vec2 global = walker.GetGlobalDestination();
        const vec2 local = walker.GetLocalDestination();
        walker.Finish();
        ASSERT_TRUE(walker.IsFinished());
        EXPECT_NEAR(piece->GetGlobalPosition().x, global.x, 1e-3f);
        EXPECT_NEAR(piece->GetGlobalPosition().y, global.y, 1e-3f);
        EXPECT_NEAR(piece->GetPosition().x, local.x, 1e-3f);
        EXPECT_NEAR(piece->GetPosition().y, local.y, 1e-3f);
        // The paths add up in the parent's terms, whatever its rotation or scale: 10 + 30 + 5 = 45
        // and 20 - 10 + 5 = 15.
        EXPECT_NEAR(local.x, 45.0f, 1e-3f);
        EXPECT_NEAR(local.y, 15.0f, 1e-3f);
    }
}

TEST_F(TasksTest, APathOfNoTimeOrNoLengthIsRefused)
{
    // No time, negative time and no length: AddPath leaves each of them out, so the walker has
    // nothing to do, and the velocity stays finite even where the time is 0.
    for (const CLinePath& path : {CLinePath(0.0f, vec2(10.0f, 0.0f)), CLinePath(-1.0f, vec2(10.0f, 0.0f)),
                                  CLinePath(1.0f, vec2(0.0f, 0.0f))})
    {
        CPathWalker walker(m_target);
        walker.AddPath(path);
        EXPECT_TRUE(walker.IsFinished());
        EXPECT_TRUE(std::isfinite(path.GetVelocity().x));
    }
}

TEST_F(TasksTest, TheMinigameMovesHalfWayInHalfItsTimeAndDropsFinishedTasks)
{
    const auto piece = Button(1);
    piece->SetGlobalPosition(vec2(100.0f, 100.0f));
    // With time 0 the object is placed directly and no task is made, so callers must expect a null
    // result.
    EXPECT_EQ(m_base->MoveObject(piece, vec2(300.0f, 100.0f), 0.0f), nullptr);
    EXPECT_NEAR(piece->GetGlobalPosition().x, 300.0f, 1e-3f) << "time 0 moves at once";

    const std::shared_ptr<CPathWalker> walker = m_base->MoveObject(piece, vec2(364.0f, 100.0f), 1.0f);
    ASSERT_NE(walker, nullptr);
    EXPECT_NEAR(piece->GetGlobalPosition().x, 300.0f, 1e-3f) << "the first step comes with the next update";
    float busyTime = 5.0f;
    EXPECT_TRUE(m_base->IsBusy(&busyTime));
    // A running move overwrites the caller's value with 0.
    EXPECT_EQ(busyTime, 0.0f);
    // The move covers 64 units in 1 s, so 32 steps bring it 32 units on, to 332, and another 32
    // end it.
    Step(32);
    EXPECT_NEAR(piece->GetGlobalPosition().x, 332.0f, 1e-2f);
    Step(32);
    EXPECT_NEAR(piece->GetGlobalPosition().x, 364.0f, 1e-2f);
    EXPECT_TRUE(m_base->HasNoRunningTasks());
    EXPECT_TRUE(walker->IsFinished()) << "the caller's task keeps its state";
}

// A task that has nothing to do is still handed out and listed; it leaves the
// list in the next update. A move without an object makes no task at all.
TEST_F(TasksTest, TasksWithNothingToDoLeaveTheListAtTheNextUpdate)
{
    const auto piece = Button(1);
    piece->SetPosition(vec2(20.0f, 30.0f));
    const std::shared_ptr<CHierarchyObject2D> none;
    EXPECT_EQ(m_base->MoveObject(none, vec2(5.0f, 5.0f), 1.0f), nullptr);
    EXPECT_EQ(m_base->MoveObjectLocal(none, vec2(5.0f, 5.0f), 1.0f), nullptr);
    EXPECT_EQ(m_base->MoveObject(none, vec2(5.0f, 5.0f), 0.0f), nullptr);
    EXPECT_TRUE(m_base->HasNoRunningTasks());

    struct Case
    {
        const char* what;
        std::function<std::shared_ptr<CForwarder>()> make;
    };
    // The lambdas capture by reference, which is fine while they are called within this test. Each
    // task is made only when its turn comes, so the list is empty before each case.
    const std::vector<Case> cases = {
        {"a local move to where the piece is",
         [&] { return m_base->MoveObjectLocal(piece, vec2(20.0f, 30.0f), 0.5f); }},
        {"a rotation of no object", [&] { return m_base->RotateObject(none, 1.0f, 1.0f, 0.0f); }},
        {"a fade of no object", [&] { return m_base->FadeObject(none, true, 1.0f, 0.0f); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::shared_ptr<CForwarder> task = c.make();
        ASSERT_NE(task, nullptr);
        EXPECT_FALSE(m_base->HasNoRunningTasks()) << "listed until the next update";
        Step(1);
        EXPECT_TRUE(m_base->HasNoRunningTasks());
        EXPECT_TRUE(task->IsFinished());
        EXPECT_EQ(piece->GetPosition(), vec2(20.0f, 30.0f));
    }

    // A rotation with something to do stays listed until the update in which it ends.
    piece->SetGlobalRotation(0.0f);
    // The duration is four steps long: after three the task is still listed, and the fourth ends
    // and removes it.
    ASSERT_NE(m_base->RotateObject(piece, 1.0f, 4.0f * kStep, 0.0f), nullptr);
    Step(3);
    EXPECT_FALSE(m_base->HasNoRunningTasks());
    Step(1);
    EXPECT_TRUE(m_base->HasNoRunningTasks());
    EXPECT_FLOAT_EQ(piece->GetGlobalRotation(), 1.0f);
}

TEST_F(TasksTest, FastForwardEndsEveryTaskLastFirst)
{
    const auto piece = Button(2);
    piece->SetGlobalRotation(0.0f);
    piece->SetPosition(vec2(0.0f, 0.0f));
    // Two tasks on the same rotation: the one finished last decides it.
    m_base->RotateObject(piece, 2.0f, 10.0f, 0.0f);
    m_base->RotateObject(piece, 1.0f, 10.0f, 0.0f);
    m_base->MoveObjectLocal(piece, vec2(50.0f, 0.0f), 10.0f);
    EXPECT_EQ(m_base->GetRunningTaskCount(), 3u);
    // Finishing runs from the end of the list: the move, then the rotation to 1, then the rotation
    // to 2, whose value stays.
    m_base->FastForward();
    EXPECT_TRUE(m_base->HasNoRunningTasks());
    EXPECT_FLOAT_EQ(piece->GetGlobalRotation(), 2.0f) << "the first task ended last";
    EXPECT_NEAR(piece->GetPosition().x, 50.0f, 1e-3f);
    float busyTime = 5.0f;
    EXPECT_FALSE(m_base->HasRunningTasks(busyTime));
    // With nothing running the argument is left as the caller set it.
    EXPECT_EQ(busyTime, 5.0f);
}

TEST_F(TasksTest, EveryTaskIsAdvancedOnceInTheUpdateWhereAnEarlierOneEnds)
{
    const auto first = Button(1);
    const auto second = Button(2);
    first->SetColor(color(1.0f, 1.0f, 1.0f, 1.0f));
    second->SetColor(color(1.0f, 1.0f, 1.0f, 0.0f));
    // A fade of time 0 ends in the very first update and leaves the list while the second fade
    // still waits for its turn.
    m_base->FadeObject(first, false, 0.0f, 0.0f);
    m_base->FadeObject(second, true, 1.0f, 0.0f);
    Step(1);
    EXPECT_EQ(m_base->GetRunningTaskCount(), 1u);
    // One step of a 1 s fade raises the alpha by exactly kStep. A value of 0 would mean the
    // removal made the loop skip this task, and twice kStep that it was advanced two times.
    EXPECT_NEAR(second->GetColor().a, kStep, 1e-5f);
}
} // namespace TasksTests

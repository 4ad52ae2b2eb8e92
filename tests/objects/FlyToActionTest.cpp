// Fly-to actions and flights stepped in frames of 1/64 s: a constant-speed
// flight lands exactly in its frame and reports once, the sine flight's
// sideways offset against values computed by hand, flights that cannot
// start, the action's failures, a second flight, fast-forward, and a flight
// that keeps to global coordinates while the parent moves.
#include "objects/FlyToAction.h"

#include "FrameSceneSupport.h"

#include "scene2d/HierarchyObject2D.h"
#include "scene2d/Object2DFlight.h"
#include "support/LogCapture.h"
#include "widgets/WidgetSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace Tarvo::Test
{
namespace
{
using testing::ElementsAre;

class FlyToActionTest : public FrameSceneFixture
{
protected:
    void SetUp() override
    {
        FrameSceneFixture::SetUp();
        m_target = Make<CHierarchyObject2D>("Target", "CHierarchyObject2D");
        m_end = Make<CHierarchyObject2D>("End", "CHierarchyObject2D");
        auto watcher = Make<CFrameWatcher>("Watch", "CFrameWatcher");
        ASSERT_TRUE(m_target && m_end && watcher);
        ASSERT_TRUE(m_target->ConnectTriggerTo("OnFlightFinished", watcher, "NoteFlightFinished"));
    }

    // A fly-to action of the class aimed at the target and the end object.
    std::shared_ptr<CFlyToAction> MakeAction(const std::string& className, int type, float value)
    {
        auto action = Make<CFlyToAction>(className, className);
        if (!action)
            return nullptr;
        Refer(*action, "Target Object2D", *m_target);
        Refer(*action, "End Position Object2D", *m_end);
        EXPECT_TRUE(SetPropertyValue(*action, "Type", type));
        EXPECT_TRUE(SetPropertyValue(*action, "Type Value", value));
        return action;
    }

    std::shared_ptr<CHierarchyObject2D> m_target;
    std::shared_ptr<CHierarchyObject2D> m_end;
};

// The acceptance case: at 100 units per second from (0, 0) to (300, 400) the
// flight takes 5 s and lands exactly on the end object in frame 320, having
// moved along the line; "OnFlightFinished" fires once.
TEST_F(FlyToActionTest, AConstantSpeedFlightLandsExactlyInItsFrameAndReportsOnce)
{
    m_target->SetPosition(vec2(0.0f, 0.0f));
    m_end->SetPosition(vec2(300.0f, 400.0f));
    auto action = MakeAction("CFlyToAction", CFlyToAction::kConstSpeed, 100.0f);
    ASSERT_NE(action, nullptr);
    EXPECT_TRUE(action->FireAction());
    ASSERT_TRUE(m_target->IsFlying());
    EXPECT_EQ(m_target->GetFlight()->GetDuration(), 5.0f);

    Step(160);
    EXPECT_EQ(m_target->GetGlobalPosition(), vec2(150.0f, 200.0f));
    Step(159);
    EXPECT_TRUE(m_target->IsFlying());
    EXPECT_NE(m_target->GetGlobalPosition(), vec2(300.0f, 400.0f));
    EXPECT_NEAR(m_target->GetGlobalPosition().x, 300.0f * 319.0f / 320.0f, 1e-3f);
    EXPECT_NEAR(m_target->GetGlobalPosition().y, 400.0f * 319.0f / 320.0f, 1e-3f);
    EXPECT_TRUE(journal.empty());
    Step(1);
    EXPECT_EQ(m_target->GetGlobalPosition(), vec2(300.0f, 400.0f));
    EXPECT_FALSE(m_target->IsFlying());
    Step(100);
    EXPECT_THAT(FramesOf("OnFlightFinished"), ElementsAre(320));
    EXPECT_EQ(m_target->GetGlobalPosition(), vec2(300.0f, 400.0f));
}

// The sine flight's point at a chosen time, against start + t d + n a
// sin(r pi t) worked out by hand (n the unit normal (d.y, -d.x)).
TEST_F(FlyToActionTest, TheSineFlightsSidewaysOffsetMatchesTheHandComputedValue)
{
    struct Case
    {
        vec2 start, end;
        float amplitude;
        int repetitions;
        int frames; // of a 2 s flight: 128 frames
        vec2 expected;
    } const cases[] = {
        // Along +x, one arc: the middle is 10 to the side of -y.
        {vec2(0.0f, 0.0f), vec2(100.0f, 0.0f), 10.0f, 1, 64, vec2(50.0f, -10.0f)},
        // The 3-4-5 diagonal: n = (0.8, -0.6); at the middle 20 n off (150, 200).
        {vec2(0.0f, 0.0f), vec2(300.0f, 400.0f), 20.0f, 1, 64, vec2(166.0f, 188.0f)},
        // A negative amplitude bends the other way.
        {vec2(0.0f, 0.0f), vec2(300.0f, 400.0f), -20.0f, 1, 64, vec2(134.0f, 212.0f)},
        // Two half waves: the farthest point of the first at a quarter of the time.
        {vec2(10.0f, 20.0f), vec2(10.0f, 220.0f), 8.0f, 2, 32, vec2(18.0f, 70.0f)},
        // ... and no offset at the middle.
        {vec2(10.0f, 20.0f), vec2(10.0f, 220.0f), 8.0f, 2, 64, vec2(10.0f, 120.0f)},
        // Three half waves after 21 frames: t = 21/128, n = (-1, 0),
        // x = -5 sin(3 pi 21/128) = -4.998494, y = -192 t.
        {vec2(0.0f, 0.0f), vec2(0.0f, -192.0f), 5.0f, 3, 21, vec2(-4.998494f, -31.5f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.end.x << "," << c.end.y << " a " << c.amplitude << " r "
                                        << c.repetitions << " f " << c.frames);
        m_target->SetPosition(c.start);
        m_end->SetPosition(c.end);
        auto action = std::dynamic_pointer_cast<CFlyToSinAction>(MakeAction("CFlyToSinAction", 0, 2.0f));
        ASSERT_NE(action, nullptr);
        action->SetAmplitude(c.amplitude);
        action->SetRepetitions(c.repetitions);
        EXPECT_TRUE(action->FireAction());
        Step(c.frames);
        EXPECT_NEAR(m_target->GetGlobalPosition().x, c.expected.x, 2e-3f);
        EXPECT_NEAR(m_target->GetGlobalPosition().y, c.expected.y, 2e-3f);
        Step(128);
        EXPECT_EQ(m_target->GetGlobalPosition(), c.end) << "whole repetitions end on the line";
        m_scene->DestroyObject(action);
    }
    EXPECT_EQ(FramesOf("OnFlightFinished").size(), std::size(cases));
}

// Flights that cannot start move nothing, report nothing and stop a running
// flight where it is; the action still answers true. A constant-speed sine
// flight whose start is its end runs for the wave's estimated length.
TEST_F(FlyToActionTest, FlightsThatCannotStartMoveNothingAndStopARunningFlight)
{
    struct Case
    {
        const char* what;
        const char* className;
        int type;
        float value;
        vec2 end;
    } const cases[] = {
        // The end object stands where the flying target is when the action fires.
        {"constant speed, start is end", "CFlyToAction", CFlyToAction::kConstSpeed, 100.0f,
         vec2(20.0f, 15.0f)},
        {"constant speed 0", "CFlyToAction", CFlyToAction::kConstSpeed, 0.0f, vec2(400.0f, 30.0f)},
        {"negative speed", "CFlyToSinAction", CFlyToAction::kConstSpeed, -5.0f, vec2(400.0f, 30.0f)},
        {"time 0", "CFlyToAction", CFlyToAction::kConstTime, 0.0f, vec2(400.0f, 30.0f)},
        {"unknown type", "CFlyToAction", 2, 1.0f, vec2(400.0f, 30.0f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_target->SetPosition(vec2(0.0f, 0.0f));
        m_target->StartFlight(vec2(0.0f, 0.0f), vec2(40.0f, 30.0f), 1.0f, true, 0);
        Step(32);
        ASSERT_TRUE(m_target->IsFlying());
        const vec2 halfway(20.0f, 15.0f);
        ASSERT_EQ(m_target->GetGlobalPosition(), halfway);
        m_end->SetPosition(c.end);
        auto action = MakeAction(c.className, c.type, c.value);
        ASSERT_NE(action, nullptr);
        EXPECT_TRUE(action->FireAction());
        EXPECT_FALSE(m_target->IsFlying());
        Step(128);
        EXPECT_EQ(m_target->GetGlobalPosition(), halfway);
        m_scene->DestroyObject(action);
    }
    EXPECT_TRUE(journal.empty());

    // The sine flight's own length: sqrt(2) * 10 * 2 / 100 s on the spot.
    m_target->SetPosition(vec2(5.0f, 5.0f));
    m_end->SetPosition(vec2(5.0f, 5.0f));
    auto sine = std::dynamic_pointer_cast<CFlyToSinAction>(MakeAction("CFlyToSinAction", 1, 100.0f));
    ASSERT_NE(sine, nullptr);
    sine->SetRepetitions(2);
    frame = 0;
    EXPECT_TRUE(sine->FireAction());
    ASSERT_TRUE(m_target->IsFlying());
    EXPECT_FLOAT_EQ(m_target->GetFlight()->GetDuration(), 1.41421356f * 20.0f / 100.0f);
    Step(100);
    EXPECT_THAT(FramesOf("OnFlightFinished"), ElementsAre(19)) << "ceil(0.2828 * 64)";
    EXPECT_EQ(m_target->GetGlobalPosition(), vec2(5.0f, 5.0f));
}

TEST_F(FlyToActionTest, MissingObjectsAreLoggedAndAnswerFalse)
{
    auto noTarget = Make<CFlyToAction>("NoTarget", "CFlyToAction");
    auto noEnd = Make<CFlyToAction>("NoEnd", "CFlyToAction");
    auto fewRepetitions = std::dynamic_pointer_cast<CFlyToSinAction>(MakeAction("CFlyToSinAction", 0, 1.0f));
    ASSERT_TRUE(noTarget && noEnd && fewRepetitions);
    Refer(*noTarget, "End Position Object2D", *m_end);
    Refer(*noEnd, "Target Object2D", *m_target);
    fewRepetitions->SetRepetitions(0);
    m_end->SetPosition(vec2(100.0f, 0.0f));

    LogCapture log;
    EXPECT_FALSE(noTarget->FireAction());
    EXPECT_FALSE(noEnd->FireAction());
    EXPECT_FALSE(m_target->IsFlying());
    EXPECT_TRUE(log.Contains("No Target object in action " + noTarget->GetFullName()));
    EXPECT_TRUE(log.Contains("No EndPos object in action " + noEnd->GetFullName()));

    // Repetitions below 1 are reported, and the flight runs straight.
    EXPECT_TRUE(fewRepetitions->FireAction());
    EXPECT_TRUE(log.Contains("Repetitions can not be lower than 1! " + fewRepetitions->GetFullName()));
    Step(32);
    EXPECT_EQ(m_target->GetGlobalPosition(), vec2(50.0f, 0.0f));
}

// A second fly-to starts from where the object is; the first never reports.
// The end object's later moves change nothing; a fast-forward lands the
// flight and reports once.
TEST_F(FlyToActionTest, ASecondFlightReplacesTheFirstAndFastForwardLandsIt)
{
    m_end->SetPosition(vec2(64.0f, 0.0f));
    auto first = MakeAction("CFlyToAction", CFlyToAction::kConstTime, 1.0f);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->FireAction());
    Step(32);
    ASSERT_EQ(m_target->GetGlobalPosition(), vec2(32.0f, 0.0f));

    auto otherEnd = Make<CHierarchyObject2D>("OtherEnd", "CHierarchyObject2D");
    ASSERT_NE(otherEnd, nullptr);
    otherEnd->SetPosition(vec2(32.0f, 64.0f));
    auto second = Make<CFlyToAction>("Second", "CFlyToAction");
    ASSERT_NE(second, nullptr);
    Refer(*second, "Target Object2D", *m_target);
    Refer(*second, "End Position Object2D", *otherEnd);
    ASSERT_TRUE(SetPropertyValue(*second, "Type", 1));
    ASSERT_TRUE(SetPropertyValue(*second, "Type Value", 64.0f));
    EXPECT_TRUE(second->FireAction());
    otherEnd->SetPosition(vec2(500.0f, 500.0f));
    Step(16);
    EXPECT_EQ(m_target->GetGlobalPosition(), vec2(32.0f, 16.0f));
    EXPECT_TRUE(m_target->IsBusy());

    m_scene->FastForward(0);
    EXPECT_EQ(m_target->GetGlobalPosition(), vec2(32.0f, 64.0f));
    EXPECT_FALSE(m_target->IsFlying());
    Step(64);
    EXPECT_THAT(FramesOf("OnFlightFinished"), ElementsAre(48));
}

// The flight sets the global position every frame: a parent that moves
// meanwhile does not bend the path.
TEST_F(FlyToActionTest, AFlightKeepsToGlobalCoordinatesWhileTheParentMoves)
{
    auto parent = Make<CHierarchyObject2D>("Parent", "CHierarchyObject2D");
    ASSERT_NE(parent, nullptr);
    parent->SetPosition(vec2(1000.0f, 1000.0f));
    auto flier = Make<CHierarchyObject2D>("Flier", "CHierarchyObject2D", parent);
    ASSERT_NE(flier, nullptr);
    flier->SetPosition(vec2(0.0f, 0.0f));
    m_end->SetPosition(vec2(1064.0f, 1000.0f));
    auto action = Make<CFlyToAction>("Fly", "CFlyToAction");
    ASSERT_NE(action, nullptr);
    Refer(*action, "Target Object2D", *flier);
    Refer(*action, "End Position Object2D", *m_end);
    EXPECT_TRUE(action->FireAction());
    Step(16);
    parent->SetPosition(vec2(0.0f, 0.0f));
    Step(16);
    EXPECT_EQ(flier->GetGlobalPosition(), vec2(1032.0f, 1000.0f));
    EXPECT_EQ(flier->GetPosition(), vec2(1032.0f, 1000.0f));
}
} // namespace
} // namespace Tarvo::Test

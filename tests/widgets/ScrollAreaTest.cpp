// The scroll area over a scene loaded from content: an area 300 x 400 at
// (50, 100) scrolling a content object 1000 high, linked to a scroll bar
// (range 0..10) and an indicator panel 10 x 40. Flings are checked against
// the friction rule summed step by step, snapping against the snap points,
// drags through the global gesture hooks on an injected millisecond clock,
// and the bar and indicator after every step.
#include "widgets/ScrollArea.h"

#include "input/GestureEvents.h"
#include "input/Input.h"
#include "io/MemoryStream.h"
#include "reflection/Reference.h"
#include "support/LogCapture.h"
#include "widgets/ScrollBar.h"
#include "widgets/WidgetSupport.h"
#include "widgets/WidgetsInputManager.h"

#include "WidgetsGestureFixture.h"
#include "WidgetsTestSupport.h"

#include <gmock/gmock.h>

#include <cmath>
#include <functional>

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
constexpr float kAreaX = 50.0f;
constexpr float kAreaY = 100.0f;
constexpr float kRange = 600.0f; // content 1000 - area 400
constexpr float kBarMax = 10.0f;

// The content starts at y 250 rather than at the area's top, 100, so that the move made on loading
// can be seen. The area's three properties name the content, bar and thumb by GUID, so those have
// to match the objects above it. The height is cut to a whole number.
std::string SceneXml(float contentHeight)
{
    return R"(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY>
  <OBJECT NAME="Scroller" CLASSNAME="CHierarchyRoot" GUID="3100:1:1:1:1:1:1:1:1:1:1">
    <OBJECT NAME="Content" CLASSNAME="CWidget" GUID="3101:1:1:1:1:1:1:1:1:1:1">
      <SCHEMA>
        <PROPERTY NAME="Transformation.Position">50:250</PROPERTY>
        <PROPERTY NAME="Width">300</PROPERTY>
        <PROPERTY NAME="Height">)" +
           std::to_string(int(contentHeight)) + R"(</PROPERTY>
      </SCHEMA>
    </OBJECT>
    <OBJECT NAME="Bar" CLASSNAME="CScrollBar" GUID="3102:1:1:1:1:1:1:1:1:1:1">
      <SCHEMA>
        <PROPERTY NAME="Transformation.Position">360:100</PROPERTY>
        <PROPERTY NAME="Width">17</PROPERTY>
        <PROPERTY NAME="Height">400</PROPERTY>
        <PROPERTY NAME="Max Value">10</PROPERTY>
      </SCHEMA>
    </OBJECT>
    <OBJECT NAME="Thumb" CLASSNAME="CWidget" GUID="3103:1:1:1:1:1:1:1:1:1:1">
      <SCHEMA>
        <PROPERTY NAME="Width">10</PROPERTY>
        <PROPERTY NAME="Height">40</PROPERTY>
      </SCHEMA>
    </OBJECT>
    <OBJECT NAME="Area" CLASSNAME="CScrollArea" GUID="3104:1:1:1:1:1:1:1:1:1:1">
      <SCHEMA>
        <PROPERTY NAME="Transformation.Position">50:100</PROPERTY>
        <PROPERTY NAME="Width">300</PROPERTY>
        <PROPERTY NAME="Height">400</PROPERTY>
        <PROPERTY NAME="Anchor to move">3101:1:1:1:1:1:1:1:1:1:1</PROPERTY>
        <PROPERTY NAME="Scrollbar">3102:1:1:1:1:1:1:1:1:1:1</PROPERTY>
        <PROPERTY NAME="Scrollbar panel">3103:1:1:1:1:1:1:1:1:1:1</PROPERTY>
      </SCHEMA>
    </OBJECT>
  </OBJECT>
</HIERARCHY>
)";
}

// The distance and the time of a fling under the friction rule: the speed,
// limited to 950 units/s, falls by 1000 units/s every second until it is 0.
// Summed in small steps (the speed is linear in time, so each step's mean
// speed is exact).
struct RuleTravel
{
    double distance = 0.0;
    double seconds = 0.0;
};
// A speed of 100 takes 0.1 s and covers 5 units; 2000 is first limited to 950 and takes 0.95 s for
// 451.25 units. The sign of the velocity returns in the distance, while the time stays positive.
RuleTravel FrictionRule(double velocity)
{
    const double step = 1e-5;
    double speed = std::min(std::fabs(velocity), 950.0);
    RuleTravel travel;
    while (speed > 0.0)
    {
        // Stopping at 0 ends the loop and keeps the last step from adding a negative speed; the
        // time can come out too long by less than one step.
        const double next = std::max(0.0, speed - 1000.0 * step);
        travel.distance += 0.5 * (speed + next) * step;
        travel.seconds += step;
        speed = next;
    }
    if (velocity < 0.0)
        travel.distance = -travel.distance;
    return travel;
}

// The default kind, 9, is the one the area accepts for dragging in these tests. The states are
// those Drag sorts out: 3 starts, 4 updates, 5 ends, and others cancel.
SGestureInfo Touch(int state, float x, float y, int kind = 9)
{
    SGestureInfo gesture;
    gesture.kind = kind;
    gesture.state = state;
    gesture.position = vec2(x, y);
    return gesture;
}

class ScrollAreaTest : public FontFixture
{
protected:
    void SetUp() override
    {
        FontFixture::SetUp();
        // The base may skip the test, and that does not stop this function by itself; without the
        // check the scene would be loaded all the same.
        if (IsSkipped())
            return;
        Load(1000.0f);
    }

    // A test may call this again for another height or for an inspection hierarchy. It replaces
    // the scene and all four widget pointers, so positions or pointers taken earlier belong to the
    // former scene. A failed assertion here leaves just this function, not the test that called
    // it.
    void Load(float contentHeight, bool editor = false)
    {
        m_scene = MakeHierarchy(editor);
        const std::string text = SceneXml(contentHeight);
        // The reader is given a pointer to these bytes, so they have to outlive the load.
        std::vector<uint8_t> bytes(text.begin(), text.end());
        ASSERT_TRUE(m_scene->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, "scroller"), true));
        m_area = Find<CScrollArea>("Area");
        m_content = Find<CWidget>("Content");
        m_bar = Find<CScrollBar>("Bar");
        m_thumb = Find<CWidget>("Thumb");
        ASSERT_TRUE(m_area && m_content && m_bar && m_thumb);
        // The area reads its time from m_now, so the speed of a drag depends on the times a test
        // sets and not on how fast the test runs.
        m_area->SetClock([this] { return m_now; });
    }
    // Null stands for no root, no child of that name or a child of another class; Load asserts on
    // all of these together.
    template <class T> std::shared_ptr<T> Find(const std::string& name)
    {
        auto root = m_scene->GetRoot();
        return root ? std::dynamic_pointer_cast<T>(root->FindChildByName(name)) : nullptr;
    }

    // Where the content's top lies above the area's top, read from the content itself.
    float ContentOffset() const { return kAreaY - m_content->GetGlobalPosition().y; }
    // The bar's range maps linearly onto the scroll range: position 300 of 600 gives 5 of 10.
    float ExpectedBarValue(float position) const { return kBarMax * position / kRange; }

    // Updates in fixed steps while the area animates (at most limit steps);
    // check runs after each step. Returns the time taken.
    float RunAnimation(float step, const std::function<void()>& check = {}, int limit = 1000)
    {
        float time = 0.0f;
        // The limit keeps an animation that does not end from hanging the test; the caller can
        // tell by IsAnimating, which is then still true.
        for (int i = 0; i < limit && m_area->IsAnimating(); ++i)
        {
            m_area->Update(step);
            time += step;
            if (check)
                check();
        }
        return time;
    }
    void Drag(int state, float globalY, uint32_t atMs)
    {
        // The clock is set before the hook is called, because the area asks for the time while it
        // handles the gesture. x stays at 200, inside the area's 50 to 350.
        m_now = atMs;
        const SGestureInfo gesture = Touch(state, 200.0f, globalY);
        switch (state)
        {
        case 3:
            m_area->GlobalInputOnGestureStart(nullptr, gesture);
            break;
        case 4:
            m_area->GlobalInputOnGestureUpdate(nullptr, gesture);
            break;
        case 5:
            m_area->GlobalInputOnGestureEnd(nullptr, gesture);
            break;
        default:
            m_area->GlobalInputOnGestureCancel(nullptr, gesture);
        }
    }
    // localY counts from the bar's top at 100, and 368 lies within the bar's width, from 360 to
    // 377.
    SDragGestureEventInfo BarDrag(int state, float localY)
    {
        SDragGestureEventInfo info;
        info.state = state;
        info.position = vec2(368.0f, 100.0f + localY);
        return info;
    }

    // Milliseconds. Tests move time by assigning to it; it does not advance by itself, so two
    // samples can share one instant.
    uint32_t m_now = 5000;
    std::shared_ptr<CScrollArea> m_area;
    std::shared_ptr<CWidget> m_content;
    std::shared_ptr<CScrollBar> m_bar;
    std::shared_ptr<CWidget> m_thumb;
};

TEST_F(ScrollAreaTest, LoadingPutsTheContentAtTheTopAndMeasuresItInTheAreaSpace)
{
    EXPECT_FLOAT_EQ(m_area->GetContentHeight(), 1000.0f);
    EXPECT_FLOAT_EQ(m_area->GetScrollRange(), kRange);
    EXPECT_FLOAT_EQ(m_area->GetScrollPosition(), 0.0f);
    EXPECT_FLOAT_EQ(m_content->GetGlobalPosition().y, kAreaY) << "the content was moved to the area's top";
    EXPECT_FLOAT_EQ(m_content->GetGlobalPosition().x, kAreaX) << "and kept its horizontal place";

    struct Case
    {
        float position;
        bool whole;
        bool accepted;
        float expected;
    };
    // The result tells whether the position lay in the range, not whether the content moved: 700
    // is answered with false but still lands on 600, and -5 on 0. With whole set, 12.5 becomes 13
    // and 12.4 becomes 12.
    for (const Case& c : {Case{300.0f, false, true, 300.0f}, Case{700.0f, false, false, kRange},
                          Case{-5.0f, false, false, 0.0f}, Case{12.5f, true, true, 13.0f},
                          Case{12.4f, true, true, 12.0f}, Case{12.4f, false, true, 12.4f}})
    {
        EXPECT_EQ(m_area->SetScrollPosition(c.position, c.whole, true), c.accepted) << c.position;
        EXPECT_NEAR(m_area->GetScrollPosition(), c.expected, 1e-3f) << c.position;
        EXPECT_NEAR(ContentOffset(), c.expected, 1e-3f) << c.position;
        EXPECT_NEAR(m_bar->GetValue(), ExpectedBarValue(c.expected), 1e-4f) << c.position;
    }
}

TEST_F(ScrollAreaTest, AFlingTravelsTheFrictionRuleDistanceAndTheBarFollowsEveryStep)
{
    struct Case
    {
        float start;
        float velocity;
    };
    // The starts leave room for the whole travel, so no end cuts it short: 2000 and 950 both go
    // from 100 to 551.25, 100 goes from 500 to 505, and -300 goes from 500 to 455.
    for (const Case& c : {Case{100.0f, 2000.0f}, Case{100.0f, 950.0f}, Case{500.0f, 100.0f},
                          Case{500.0f, -300.0f}})
    {
        const RuleTravel rule = FrictionRule(c.velocity);
        ASSERT_TRUE(m_area->SetScrollPosition(c.start, false, true));
        m_area->Fling(c.velocity);
        ASSERT_TRUE(m_area->IsAnimating());
        const float step = 1.0f / 60.0f;
        float previous = c.start;
        const float time = RunAnimation(step,
                                        [&]
                                        {
                                            const float position = m_area->GetScrollPosition();
                                            // Multiplying by the velocity makes one check serve
                                            // both directions; a step that does not move passes as
                                            // well.
                                            EXPECT_GE((position - previous) * c.velocity, 0.0f) << "one way only";
                                            EXPECT_NEAR(m_bar->GetValue(), ExpectedBarValue(position), 1e-4f);
                                            previous = position;
                                        });
        EXPECT_FALSE(m_area->IsAnimating());
        EXPECT_NEAR(m_area->GetScrollPosition(), c.start + rule.distance, 1e-3) << c.velocity;
        EXPECT_NEAR(ContentOffset(), c.start + rule.distance, 1e-3) << c.velocity;
        // The animation ends in the first update that reaches its duration, so the time taken is
        // at least the rule's and less than one step more.
        EXPECT_GE(time + 1e-4f, rule.seconds) << c.velocity;
        EXPECT_LT(time, rule.seconds + step + 1e-4f) << c.velocity;
    }
}

TEST_F(ScrollAreaTest, AnimationsEaseWithTheSquareRootOfTheTimeAndStopAtTheEnds)
{
    ASSERT_TRUE(m_area->SetScrollPosition(500.0f, false, true));
    m_area->Fling(100.0f); // 5 units in 0.1 s
    // Half of the 0.1 s has passed, and the square root of 0.5 gives about 0.707 of the 5 units:
    // roughly 503.54, where even motion would give 502.5.
    m_area->Update(0.05f);
    EXPECT_NEAR(m_area->GetScrollPosition(), 500.0f + std::sqrt(0.5f) * 5.0f, 1e-3f);

    ASSERT_TRUE(m_area->SetScrollPosition(50.0f, false, true));
    // The rule would carry it 451.25 units up from 50, far past the top.
    m_area->Fling(-2000.0f);
    RunAnimation(0.01f);
    EXPECT_FLOAT_EQ(m_area->GetScrollPosition(), 0.0f) << "a fling past the top stops there";
    EXPECT_FALSE(m_area->IsAnimating());
}

TEST_F(ScrollAreaTest, SnapModeFrom600LandsOn500InSixTenthsOfASecond)
{
    ASSERT_TRUE(SetPropertyValue(*m_area, "Snap Mode", true));
    ASSERT_TRUE(SetPropertyValue(*m_area, "Snap Sections", 4));
    ASSERT_TRUE(m_area->SetScrollPosition(600.0f, false, true));
    // With 1000 units in four sections the points lie 250 apart. 600 is 100 from 500 and 150 from
    // 750, so it goes down. The duration is the distance to the point not chosen over the gap: 150
    // / 250 = 0.6.
    ASSERT_TRUE(m_area->Settle());
    EXPECT_FLOAT_EQ(m_area->GetAnimationTarget(), 500.0f);
    EXPECT_NEAR(m_area->GetAnimationDuration(), 0.6f, 1e-5f);
    const float step = 0.05f;
    const float time = RunAnimation(step,
                                    [&]
                                    {
                                        const float position = m_area->GetScrollPosition();
                                        EXPECT_NEAR(m_bar->GetValue(), ExpectedBarValue(position), 1e-4f);
                                        EXPECT_NEAR(ContentOffset(), position, 1e-3f);
                                    });
    EXPECT_FLOAT_EQ(m_area->GetScrollPosition(), 500.0f);
    // Steps of 0.05 may need one update more than the exact 0.6 s because of rounding, hence the
    // tolerance of a whole step.
    EXPECT_NEAR(time, 0.6f, step + 1e-4f);
    EXPECT_NEAR(m_bar->GetValue(), ExpectedBarValue(500.0f), 1e-4f);

    // A fling is snapped too: 100 + 300 * 0.3 - 500 * 0.09 = 145 lies past the
    // middle of 0 .. 250.
    ASSERT_TRUE(m_area->SetScrollPosition(100.0f, false, true));
    m_area->Fling(300.0f);
    EXPECT_FLOAT_EQ(m_area->GetAnimationTarget(), 250.0f);
    // Snapping replaces the fling's own 0.3 s as well as its target: 145 lies 145 units from the
    // rejected point 0, and 145 / 250 = 0.58.
    EXPECT_NEAR(m_area->GetAnimationDuration(), 0.58f, 1e-5f);
}

TEST(ScrollAreaSnap, TheSnapPointsAreFoundWithoutListingThem)
{
    struct Case
    {
        float target;
        uint32_t topOffset;
        uint32_t sections;
        float expectedTarget;
        float expectedDuration;
    };
    // In every row the duration is the distance to the neighbour not chosen divided by the gap
    // between the two. 700 between 500 and 750 gives 200 / 250 = 0.8, and 10 between 0 and 250
    // gives 240 / 250 = 0.96. So it runs from 0.5 halfway between two points to 1 on a point, as
    // 400 shows.
    const Case cases[] = {
        {600.0f, 0, 4, 500.0f, 0.6f},        // 0, 250, 500, 750, 1000
        {625.0f, 0, 4, 500.0f, 0.5f},        // exactly halfway goes down
        {700.0f, 0, 4, 750.0f, 0.8f},
        {10.0f, 0, 4, 0.0f, 0.96f},
        {200.0f, 300, 0, 300.0f, 2.0f / 3.0f}, // 0, 300, 1000
        {700.0f, 300, 1, 1000.0f, 4.0f / 7.0f}, // one section: no points between
        {400.0f, 300, 7, 400.0f, 1.0f},        // 300 + i * 100
        {900.0f, 1200, 2, 1000.0f, 0.9f},      // a top offset past the end: 0, 1000, 1100, 1200
    };
    for (const Case& c : cases)
    {
        const SSnapResult snap = SnapScrollTarget(c.target, 1000.0f, c.topOffset, c.sections);
        EXPECT_NEAR(snap.target, c.expectedTarget, 1e-3f) << c.target << " " << c.topOffset << " " << c.sections;
        EXPECT_NEAR(snap.duration, c.expectedDuration, 1e-4f) << c.target << " " << c.topOffset << " " << c.sections;
    }
    // Four billion sections from content: the neighbours are computed, not listed.
    const SSnapResult fine = SnapScrollTarget(600.3f, 1000.0f, 0, 4000000000u);
    // The points lie 0.00000025 apart, closer than a float near 600 can tell, so the target equals
    // the input within the tolerance. Which share of the gap is left cannot be foretold; the
    // duration is therefore checked against its bounds alone.
    EXPECT_NEAR(fine.target, 600.3f, 1e-3f);
    EXPECT_GE(fine.duration, 0.5f);
    EXPECT_LE(fine.duration, 1.0f);
}

TEST_F(ScrollAreaTest, ATouchDragMovesTheContentOneToOneAndItsReleaseFlings)
{
    // The capture starts before the first gesture, so that the count of lines below covers the
    // whole drag.
    LogCapture log;
    Drag(3, 400.0f, 5000);
    ASSERT_TRUE(m_area->IsDragging());
    for (int i = 1; i <= 5; ++i)
        Drag(4, 400.0f - 20.0f * float(i), 5000 + 16 * uint32_t(i));
    EXPECT_FLOAT_EQ(m_area->GetScrollPosition(), 100.0f);
    EXPECT_NEAR(m_bar->GetValue(), ExpectedBarValue(100.0f), 1e-4f);
    // 20 units in 16 ms are 1250 units/s. The sign is the finger's: moving up is negative, while
    // the scroll position grows.
    EXPECT_FLOAT_EQ(m_area->GetDragVelocity(), -1250.0f);

    // A sample in the same millisecond: the content still follows; the speed
    // of that move is unbounded, and the next sample measures from it.
    Drag(4, 290.0f, 5080);
    // The finger is now 110 units above where it began, and the position follows that distance
    // whatever the clock says.
    EXPECT_FLOAT_EQ(m_area->GetScrollPosition(), 110.0f);
    EXPECT_TRUE(std::isinf(m_area->GetDragVelocity()) && m_area->GetDragVelocity() < 0.0f)
        << m_area->GetDragVelocity();
    Drag(4, 270.0f, 5100);
    EXPECT_FLOAT_EQ(m_area->GetDragVelocity(), -1000.0f) << "20 units in the 20 ms since the untimed sample";
    // Each sample's speed is logged as information, as it was measured.
    const std::vector<std::string> speeds = log.With("VELOCITY: ");
    // Five timed moves, the untimed one and the last one; the start of the drag logs nothing.
    // Index 5 is therefore the untimed sample.
    ASSERT_EQ(speeds.size(), 7u) << "one line per sample";
    EXPECT_NE(speeds.front().find("VELOCITY: -1250.000000"), std::string::npos) << speeds.front();
    EXPECT_NE(speeds[5].find("VELOCITY: -inf"), std::string::npos) << speeds[5];
    EXPECT_NE(speeds.back().find("VELOCITY: -1000.000000"), std::string::npos) << speeds.back();
    EXPECT_EQ(log.Lines().size(), speeds.size()) << "nothing else is logged";

    // The release repeats the last sample's place and time, so the 1000 units/s measured there
    // drive the fling. Limited to 950 they add 451.25 to 130, which gives 581.25, still inside the
    // range.
    Drag(5, 270.0f, 5100);
    EXPECT_FALSE(m_area->IsDragging());
    ASSERT_TRUE(m_area->IsAnimating());
    EXPECT_NEAR(m_area->GetAnimationTarget(), 130.0f + FrictionRule(1000.0).distance, 1e-3);
}

TEST_F(ScrollAreaTest, AReleaseRightAfterASampleInTheSameMillisecondFlingsAtTheTopSpeedOrSettles)
{
    struct Case
    {
        float lastMove; // in the millisecond of the sample before it
        bool flings;
    };
    // A move in no time has an unbounded speed whose sign is that of the move, and the friction
    // rule limits it to 950 units/s. No move in no time has no direction to fling in, so it
    // settles.
    for (const Case& c : {Case{2.0f, true}, Case{-2.0f, true}, Case{0.0f, false}})
    {
        ASSERT_TRUE(m_area->SetScrollPosition(300.0f, false, true));
        Drag(3, 300.0f, 1000);
        Drag(4, 299.0f, 1100); // 10 units/s: a release now would settle
        Drag(4, 299.0f - c.lastMove, 1100);
        Drag(5, 299.0f - c.lastMove, 1100);
        ASSERT_TRUE(m_area->IsAnimating()) << c.lastMove;
        // The start at 300, the first move of 1 unit and then the last move, with its sign.
        const float released = 301.0f + c.lastMove;
        // The animation's target is not held to the range: a last move of 2 gives 303 + 451.25 =
        // 754.25, past the end at 600, and -2 gives a target above the top.
        if (c.flings)
            EXPECT_NEAR(m_area->GetAnimationTarget(),
                        released + (c.lastMove > 0.0f ? 1.0f : -1.0f) * float(FrictionRule(950.0).distance), 1e-2f)
                << c.lastMove;
        else
        {
            EXPECT_NEAR(m_area->GetAnimationTarget(), released, 1e-3f);
            // Settling without snap mode is also an animation, one of no length to the place
            // already reached. That is why IsAnimating holds above even for the case that does not
            // fling.
            EXPECT_EQ(m_area->GetAnimationDuration(), 0.0f);
        }
        // Finishes the animation, so that the next case starts from an area at rest.
        RunAnimation(0.1f);
    }
}

TEST_F(ScrollAreaTest, ASlowReleaseSettlesWhereTheFingerLeftAndACancelSettles)
{
    struct Case
    {
        float lastMove;
        uint32_t lastInterval;
        bool flings;
    };
    // 4.9 units/s settles, 5 units/s flings.
    for (const Case& c : {Case{0.49f, 100, false}, Case{0.5f, 100, true}, Case{1.0f, 1000, false}})
    {
        ASSERT_TRUE(m_area->SetScrollPosition(300.0f, false, true));
        Drag(3, 300.0f, 1000);
        // This move is fast, 400 units/s, yet the cases with a slow last move still settle: the
        // last sample's speed decides, not an average over the drag. 1 unit in 1000 ms is 1 unit/s
        // and settles too.
        Drag(4, 260.0f, 1100);
        Drag(4, 260.0f - c.lastMove, 1100 + c.lastInterval);
        Drag(5, 260.0f - c.lastMove, 1100 + c.lastInterval);
        ASSERT_TRUE(m_area->IsAnimating());
        const float released = 340.0f + c.lastMove;
        // At 5 units/s the rule adds a mere 0.0125 units, so the check asks for any travel beyond
        // the release.
        if (c.flings)
            EXPECT_GT(m_area->GetAnimationTarget(), released) << c.lastMove;
        else
        {
            EXPECT_NEAR(m_area->GetAnimationTarget(), released, 1e-3f) << c.lastMove;
            EXPECT_EQ(m_area->GetAnimationDuration(), 0.0f);
        }
        RunAnimation(0.1f);
    }

    ASSERT_TRUE(SetPropertyValue(*m_area, "Snap Mode", true));
    ASSERT_TRUE(SetPropertyValue(*m_area, "Snap Sections", 4));
    Drag(3, 300.0f, 1000);
    Drag(4, 200.0f, 1100);
    // State 6 goes to the cancel hook through Drag's default branch.
    Drag(6, 200.0f, 1100);
    EXPECT_FALSE(m_area->IsDragging());
    ASSERT_TRUE(m_area->IsAnimating());
    // 375 is the middle between the snap points 250 and 500. The last case left the content at
    // 341, so the drag of 100 reaches 441 and the cancel snaps to 500.
    EXPECT_FLOAT_EQ(m_area->GetAnimationTarget(), m_area->GetScrollPosition() > 375.0f ? 500.0f : 250.0f);
}

TEST_F(ScrollAreaTest, OnlySimpleTouchesThatBeginInsideTheAreaDrag)
{
    struct Case
    {
        const char* what;
        int kind;
        vec2 at;
        bool noInput;
    };
    // The area covers x 50 to 350 and y 100 to 500, so the two outside points miss it by 10 units.
    const Case cases[] = {
        {"a drag gesture", 1, {200.0f, 300.0f}, false},
        {"a press", 8, {200.0f, 300.0f}, false},
        {"left of the area", 9, {40.0f, 300.0f}, false},
        {"below the area", 9, {200.0f, 510.0f}, false},
        {"an area without input", 9, {200.0f, 300.0f}, true},
    };
    for (const Case& c : cases)
    {
        // Set on every turn, so that one case's flag does not carry over to the next.
        m_area->SetNoInput(c.noInput);
        m_area->GlobalInputOnGestureStart(nullptr, Touch(3, c.at.x, c.at.y, c.kind));
        // A drag that had begun would scroll by 100 here, so a position of 0 shows that the start
        // was refused. For the touch from below, this update lies at 410, inside the area:
        // entering it later does not begin a drag.
        m_area->GlobalInputOnGestureUpdate(nullptr, Touch(4, c.at.x, c.at.y - 100.0f, c.kind));
        EXPECT_FALSE(m_area->IsDragging()) << c.what;
        EXPECT_FLOAT_EQ(m_area->GetScrollPosition(), 0.0f) << c.what;
    }
}

TEST_F(ScrollAreaTest, TheWheelMovesTheContentAtOnceWithinTheRange)
{
    ASSERT_TRUE(m_area->SetScrollPosition(100.0f, false, true));
    // A positive wheel amount moves towards the top: 100 - 30 = 70. The -1000 below asks for 1070
    // and stops at the end, 600.
    m_area->GlobalInputOnMouseWheel(nullptr, 30.0f, 0);
    EXPECT_FLOAT_EQ(m_area->GetScrollPosition(), 70.0f);
    EXPECT_NEAR(m_bar->GetValue(), ExpectedBarValue(70.0f), 1e-4f);
    EXPECT_FALSE(m_area->IsAnimating());
    m_area->GlobalInputOnMouseWheel(nullptr, -1000.0f, 0);
    EXPECT_FLOAT_EQ(m_area->GetScrollPosition(), kRange);
}

TEST_F(ScrollAreaTest, TheScrollBarDrivesTheArea)
{
    // A value set from outside (an arrow, a track click) flings towards it at 475 units/s.
    ASSERT_TRUE(m_area->SetScrollPosition(100.0f, false, true));
    m_bar->SetValue(5.0f);
    ASSERT_TRUE(m_area->IsAnimating());
    // 475 units/s carry 112.8125 units, so the target is 212.8125 and not the 300 that the bar's
    // value 5 stands for: the value gives the direction, not the place.
    EXPECT_NEAR(m_area->GetAnimationTarget(), 100.0f + FrictionRule(475.0).distance, 1e-3);
    m_bar->SetValue(0.0f);
    // No update has run since the first fling, so the content is still at 100 and the new fling
    // starts from there, replacing the other.
    EXPECT_NEAR(m_area->GetAnimationTarget(), 100.0f - FrictionRule(475.0).distance, 1e-3);
    RunAnimation(0.05f);

    // The slider's drag moves the content to the matching fraction in whole
    // units; its release lets the area snap on the next update.
    ASSERT_TRUE(SetPropertyValue(*m_area, "Snap Mode", true));
    ASSERT_TRUE(SetPropertyValue(*m_area, "Snap Sections", 4));
    // Back at the top the slider lies next to the bar's upper button, where the press at 25 units
    // below the bar's top takes hold of it.
    m_area->ResetScroll();
    SDragGestureEventInfo start = BarDrag(3, 25.0f);
    m_bar->HandleDragStart(&start);
    ASSERT_TRUE(m_bar->IsDraggingSlider());
    // Track 400 - 51 = 349; the slider centred at 17 + 8.5 + 143 gives 143 / 349.
    SDragGestureEventInfo move = BarDrag(4, 17.0f + 8.5f + 143.0f);
    m_bar->HandleDragUpdate(&move);
    const float fraction = 143.0f / 349.0f;
    EXPECT_NEAR(m_bar->GetValue(), kBarMax * fraction, 1e-4f);
    // 143 / 349 of 600 is about 245.85, which rounds to 246. The bar keeps the exact fraction, so
    // its value and the content differ slightly during the drag.
    EXPECT_FLOAT_EQ(m_area->GetScrollPosition(), std::trunc(fraction * kRange + 0.5f));
    EXPECT_FALSE(m_area->IsAnimating());
    m_area->Update(0.01f);
    EXPECT_FALSE(m_area->IsAnimating()) << "nothing settles while the slider is held";
    EXPECT_NEAR(m_bar->GetValue(), kBarMax * fraction, 1e-4f) << "the area does not write a held bar";

    SDragGestureEventInfo end = BarDrag(5, 17.0f + 8.5f + 143.0f);
    m_bar->HandleDragEnd(&end);
    m_area->Update(0.01f);
    ASSERT_TRUE(m_area->IsAnimating());
    // From 246 the nearest point is 250; the points are again 250 apart.
    EXPECT_FLOAT_EQ(m_area->GetAnimationTarget(), 250.0f);
    RunAnimation(0.05f);
    EXPECT_FLOAT_EQ(m_area->GetScrollPosition(), 250.0f);
    EXPECT_NEAR(m_bar->GetValue(), ExpectedBarValue(250.0f), 1e-4f);
}

TEST_F(ScrollAreaTest, TheIndicatorIsPlacedAlongTheRightEdgeAndFadesAfterScrolling)
{
    ASSERT_TRUE(m_area->SetScrollPosition(300.0f, false, true));
    EXPECT_TRUE(m_area->IsIndicatorShown());
    EXPECT_TRUE(m_thumb->IsFading());
    EXPECT_TRUE(m_thumb->GetVisibleFlag());
    // Free height 400 - 40 = 360; half way down it; right edge 300 - 10.
    EXPECT_FLOAT_EQ(m_thumb->GetGlobalPosition().x, kAreaX + 290.0f);
    EXPECT_FLOAT_EQ(m_thumb->GetGlobalPosition().y, kAreaY + 180.0f);

    m_area->Fling(100.0f); // 0.1 s
    // 0.125 is exact in binary, so the steps add up to 0.375 and 0.5 without rounding at the
    // moment the indicator goes. The first step ends the 0.1 s fling and already counts in full
    // towards that time.
    const float step = 0.125f;
    m_area->Update(step);
    EXPECT_FALSE(m_area->IsAnimating());
    m_area->Update(step);
    m_area->Update(step);
    EXPECT_TRUE(m_area->IsIndicatorShown()) << "0.375 s after the animation";
    m_area->Update(step);
    EXPECT_FALSE(m_area->IsIndicatorShown()) << "0.5 s after the animation";
    EXPECT_TRUE(m_thumb->IsFading()) << "fading out";
    EXPECT_TRUE(m_thumb->GetVisibleFlag());
    // The fade runs in the thumb's own Update, not in the area's, and the visible flag stays set
    // until the fade is over; 0.625 s is enough for it.
    for (int i = 0; i < 5; ++i)
        m_thumb->Update(step);
    EXPECT_FALSE(m_thumb->GetVisibleFlag());
}

TEST_F(ScrollAreaTest, AutoScrollMovesSlowlyPausesAfterInputAndLoops)
{
    ASSERT_TRUE(SetPropertyValue(*m_area, "Auto Scroll", true));
    // One second of auto scrolling covers 50 units, so each update of 0.1 s moves 5.
    for (int i = 0; i < 10; ++i)
        m_area->Update(0.1f);
    EXPECT_NEAR(m_area->GetScrollPosition(), 50.0f, 1e-3f);
    EXPECT_NEAR(m_bar->GetValue(), 0.0f, 1e-6f) << "auto scrolling does not refresh the indicators";

    m_area->Fling(100.0f);
    m_area->Update(0.1f);
    m_area->Update(0.1f); // the fling ends: 3 s of rest follow
    const float rested = m_area->GetScrollPosition();
    // 2.9 s stay inside the rest of 3 s; the three updates after that reach 3.2 s, so the movement
    // must have resumed despite rounding in the sums.
    for (int i = 0; i < 29; ++i)
        m_area->Update(0.1f);
    EXPECT_NEAR(m_area->GetScrollPosition(), rested, 1e-3f);
    for (int i = 0; i < 3; ++i)
        m_area->Update(0.1f);
    EXPECT_GT(m_area->GetScrollPosition(), rested);

    ASSERT_TRUE(m_area->SetScrollPosition(598.0f, false, false));
    // 598 + 5 would pass the end at 600. With the loop on, that update lands on 0 itself and does
    // not carry the excess over.
    m_area->Update(0.1f);
    EXPECT_FLOAT_EQ(m_area->GetScrollPosition(), 0.0f) << "the loop jumps back to the top";
    ASSERT_TRUE(SetPropertyValue(*m_area, "Auto Scroll Loop", false));
    ASSERT_TRUE(m_area->SetScrollPosition(598.0f, false, false));
    m_area->Update(0.1f);
    // The second update shows that the content stays at the end instead of jumping back one update
    // later.
    m_area->Update(0.1f);
    EXPECT_FLOAT_EQ(m_area->GetScrollPosition(), kRange) << "without the loop it stays at the end";
}

TEST_F(ScrollAreaTest, ContentNoTallerThanTheAreaNeverMoves)
{
    Load(300.0f);
    const vec2 before = m_content->GetGlobalPosition();
    // Content 300 high in an area of 400 leaves nothing to scroll, so 100 lies outside the range
    // and is refused. The wheel, a fling, auto scrolling and a drag follow, and the place is
    // compared once after all of them.
    EXPECT_FALSE(m_area->SetScrollPosition(100.0f, false, true));
    m_area->GlobalInputOnMouseWheel(nullptr, -50.0f, 0);
    m_area->Fling(800.0f);
    RunAnimation(0.1f);
    ASSERT_TRUE(SetPropertyValue(*m_area, "Auto Scroll", true));
    for (int i = 0; i < 10; ++i)
        m_area->Update(0.1f);
    Drag(3, 300.0f, 1000);
    Drag(4, 200.0f, 1100);
    EXPECT_FLOAT_EQ(m_area->GetScrollPosition(), 0.0f);
    EXPECT_FLOAT_EQ(m_content->GetGlobalPosition().x, before.x);
    EXPECT_FLOAT_EQ(m_content->GetGlobalPosition().y, before.y);
}

TEST_F(ScrollAreaTest, TheAreaListensToGesturesWhileVisibleButNotInAnInspectionHierarchy)
{
    auto input = std::static_pointer_cast<CNewInput>(CNewInput::Create([this] { return m_now; }));
    auto manager = InstallWidgetsInputManager(input);
    CKelm::GetServiceSlots().input = input;
    // The area was loaded in SetUp, before this input was put into the engine's slot. The request
    // is kept as a flag, and the next update turns it into a registration.
    EXPECT_TRUE(m_area->IsRegistrationRequested()) << "loading a visible area asks to listen";
    EXPECT_FALSE(m_area->IsRegistered()) << "the registration waits for the update";
    m_area->Update(0.0f);
    EXPECT_TRUE(m_area->IsRegistered());
    m_area->Hide();
    // Hiding takes effect at once and withdraws the request too; otherwise the update below would
    // register the hidden area again.
    EXPECT_FALSE(m_area->IsRegistered());
    EXPECT_FALSE(m_area->IsRegistrationRequested());
    m_area->Update(0.0f);
    EXPECT_FALSE(m_area->IsRegistered());
    m_area->Show();
    m_area->Update(0.0f);
    EXPECT_TRUE(m_area->IsRegistered());
    m_area->LeaveLocation();
    EXPECT_FALSE(m_area->IsRegistered());

    Load(1000.0f, true);
    // 250 is the place written in the scene text, not the area's top at 100.
    EXPECT_FLOAT_EQ(m_content->GetGlobalPosition().y, 250.0f) << "inspected content is not moved";
    EXPECT_TRUE(m_thumb->GetVisibleFlag()) << "nor its indicator hidden";
    m_area->EnterLocation();
    EXPECT_FLOAT_EQ(m_content->GetGlobalPosition().y, 250.0f);
    m_area->Show();
    m_area->Update(0.0f);
    EXPECT_FALSE(m_area->IsRegistered());
    // Empties the engine's shared slot, so that this test's input, whose clock refers to the
    // fixture, does not stay behind in it.
    CKelm::GetServiceSlots().input.reset();
}

// The area hands itself out under its own type; one no shared pointer holds
// has no self to give.
TEST_F(ScrollAreaTest, TheAreaGivesItselfUnderItsOwnType)
{
    const std::shared_ptr<CScrollArea> self = m_area->GetSelf();
    EXPECT_EQ(self, m_area);
    CScrollArea loose;
    // Asking an object on the stack for itself gives null and does not throw.
    EXPECT_EQ(loose.GetSelf(), nullptr);
}

// The same area fed by the widgets input manager: its registration adds the
// touch kinds to a new sequence, and a recorded SimpleTouch trace reaches it
// through the manager's global reports.
class ScrollAreaDeliveryTest : public GestureFixture
{
protected:
    void SetUp() override
    {
        StartWidgetClasses();
        GestureFixture::SetUp();
    }
};

TEST_F(ScrollAreaDeliveryTest, ATouchTraceThroughTheInputManagerDragsAndFlingsTheContent)
{
    auto content = MakeWidget("Content", 50.0f, 300.0f, 300.0f, 1000.0f);
    auto area = std::dynamic_pointer_cast<CScrollArea>(m_scene->CreateObject("Area", "CScrollArea", nullptr));
    ASSERT_TRUE(content && area);
    area->SetPosition(vec2(kAreaX, kAreaY));
    area->SetWidth(300.0f);
    area->SetHeight(400.0f);
    // The property takes the reference as text, so the GUID is written out through a
    // reference_ptr.
    ASSERT_TRUE(SetPropertyValue(*area, "Anchor to move", reference_ptr<CWidget>(content->GetGUID()).GetGuidText()));
    area->SetClock([this] { return m_now; });
    // Nothing is loaded from content here, so the reset is what brings the content from y 300 to
    // the area's top; it has to come after the anchor is set.
    area->ResetScroll();
    EXPECT_FLOAT_EQ(content->GetGlobalPosition().y, kAreaY);
    area->Show();
    // Registration waits for an update, and it has to be complete before the sequence begins
    // below, since the kinds are gathered for a new sequence.
    area->Update(0.0f);
    ASSERT_TRUE(area->IsRegistered());

    m_now = 1000;
    const int32_t sequence = m_manager->BeginTouchSequence(vec2(200.0f, 400.0f), false);
    std::set<int> kinds;
    m_manager->GetSequenceGestures(sequence, kinds);
    // A superset is asked for, so the sequence may carry other kinds as well.
    EXPECT_THAT(kinds, testing::IsSupersetOf({1, 5, 8, 9}));

    SGestureEventInfo touch(EGestureType::SimpleTouch);
    Report(sequence, touch, EGestureState::Began, vec2(200.0f, 400.0f));
    ASSERT_TRUE(area->IsDragging());
    for (int i = 1; i <= 5; ++i)
    {
        // 20 units every 16 ms are 1250 units/s, as in the direct test. The release below comes
        // without moving the clock.
        m_now += 16;
        Report(sequence, touch, EGestureState::Updated, vec2(200.0f, 400.0f - 20.0f * float(i)));
    }
    EXPECT_FLOAT_EQ(area->GetScrollPosition(), 100.0f);
    Report(sequence, touch, EGestureState::Ended, vec2(200.0f, 300.0f));
    EXPECT_FALSE(area->IsDragging());
    for (int i = 0; i < 100 && area->IsAnimating(); ++i)
        area->Update(1.0f / 60.0f);
    // Limited to 950 units/s the fling covers 451.25 units and ends at 551.25, short of the end.
    // The 100 updates above allow 1.67 s for its 0.95 s.
    EXPECT_NEAR(area->GetScrollPosition(), 100.0f + FrictionRule(1250.0).distance, 1e-3);

    area->Hide();
    EXPECT_FALSE(area->IsRegistered());
    m_manager->ReleaseSequence(sequence);
}
} // namespace

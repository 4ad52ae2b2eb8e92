// The eleven recognizers on their own, at 96 DPI: thresholds in centimetres
// and milliseconds, their states, and the reports (with payloads) they make
// when their sequence lets them begin.
#include "input/GestureRecognizers.h"
#include "reflection/TypeInfo.h"
#include "GestureTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Tarvo;
using namespace Tarvo::Test;
using Strings = std::vector<std::string>;
using State = EGestureState;

namespace
{
// Pixels per centimetre at 96 DPI: 96 / 2.54 = 37.795. The pixel distances in the traces are
// picked around limits in centimetres, so 0.1 cm is 3.78 px and 0.4 cm is 15.1 px; another value
// here would move cases across their limits.
constexpr float kPpcm = kPixelsPerCm96;

// Googletest builds a new fixture for each test, so reports cannot leak from one test into the
// next. Recognizers within one test share the manager, which is why tests take the reports of one
// before they go on to another.
class RecognizerTest : public ::testing::Test
{
protected:
    // Shared ownership, because the recognizers are handed this pointer too. TakeReports() hands
    // over the reports gathered since the last take and empties that list, while `calls` keeps its
    // entries, which carry the sequence id in front.
    std::shared_ptr<RecordingGestureManager> m_manager = std::make_shared<RecordingGestureManager>();
};

// Begins the recognizer when it waits, as a sequence without rivals would.
void BeginIfWaiting(IGestureRecognizer& recognizer)
{
    // Begin() is meant for a waiting recognizer. One that has failed or is still possible is left
    // alone, and the missing reports then fail the test's comparison.
    if (recognizer.GetState() == State::Waiting)
        recognizer.Begin();
}
} // namespace

// Replays traces without calling Begin(), so just the step from Possible to Waiting or Failed is
// tested. The limit is 3.78 px: 3 px stays below it, 4 px passes it, and 2.76 px on both axes
// gives 3.9 px, which shows that the straight-line distance counts and not the larger axis.
TEST_F(RecognizerTest, DragThresholdIsATenthOfACentimetreWithinASecond)
{
    // The late cases fix the order of the checks. On a move, distance comes before time: 10 px at
    // 1001 ms still waits, while 1 px at 1001 ms fails. A tick brings no distance, so at 1200 ms
    // it fails the drag before the 20 px move at 1210 ms arrives; a tick at exactly 1000 ms does
    // not.
    const struct
    {
        // Printed with a failed expectation. The loop goes on after a failure, so the name is what
        // tells which row broke.
        const char* name;
        std::vector<STraceStep> trace;
        // The state expected after the last step. The state constants convert to int, so the row
        // can hold one and be compared with GetState().
        int state;
    } cases[] = {
        {"3 px keeps it possible", {Down(100, 100, 0), Move(103, 100, 50)}, State::Possible},
        {"4 px makes it wait", {Down(100, 100, 0), Move(104, 100, 50)}, State::Waiting},
        {"diagonal 3.9 px waits", {Down(100, 100, 0), Move(102.76f, 102.76f, 50)}, State::Waiting},
        {"late but far still waits", {Down(100, 100, 0), Move(110, 100, 1001)}, State::Waiting},
        {"late and near fails", {Down(100, 100, 0), Move(101, 100, 1001)}, State::Failed},
        {"held 1.2 s fails at the tick first",
         {Down(100, 100, 0), Tick(1200), Move(120, 100, 1210)},
         State::Failed},
        {"a tick within the second keeps it",
         {Down(100, 100, 0), Tick(1000), Move(120, 100, 1010)},
         State::Waiting},
        {"released before the threshold fails", {Down(100, 100, 0), Up(101, 100, 50)}, State::Failed},
        {"released while waiting fails",
         {Down(100, 100, 0), Move(110, 100, 50), Up(110, 100, 60)},
         State::Failed},
        {"cancelled touch fails", {Down(100, 100, 0), Lost(100, 100, 60)}, State::Failed},
        {"a second touch fails it", {Down(100, 100, 0), Down(300, 100, 10, 2)}, State::Failed},
    };
    for (const auto& c : cases)
    {
        // A new recognizer for each row, because a failed one stays failed and would spoil the
        // rows after it.
        CDragGestureRecognizer drag(1, m_manager, kPpcm);
        Replay(drag, c.trace);
        EXPECT_EQ(drag.GetState(), c.state) << c.name;
    }
    // Waiting alone reports nothing; reports start with Begin(), which no row calls.
    EXPECT_TRUE(m_manager->TakeReports().empty());
}

// Follows a whole drag. Begin() makes two reports at once: one at the touch-down point with no
// delta, then one that covers the way already gone, so a receiver that adds up the deltas loses
// nothing of the 20 px moved before the drag was let go ahead.
TEST_F(RecognizerTest, DragBeginsAtTheTouchDownPointThenCatchesUp)
{
    CDragGestureRecognizer drag(7, m_manager, kPpcm);
    // The step carries its own velocity, and the reports below show it unchanged.
    Replay(drag, {Down(100, 100, 0), TouchStep(1, TouchMoved, 120, 100, 40, vec2(500, 0))});
    ASSERT_EQ(drag.GetState(), State::Waiting);
    drag.Begin();
    EXPECT_EQ(m_manager->TakeReports(), (Strings{"began Drag 100:100 delta 0:0 velocity 0:0",
                                                 "updated Drag 120:100 delta 20:0 velocity 500:0"}));
    // The delta is taken from the last reported point: 120:100 to 125:90 gives 5:-10. The release
    // at the same point then ends the drag with delta and velocity at zero.
    Replay(drag, {TouchStep(1, TouchMoved, 125, 90, 50, vec2(500, -1000)), Up(125, 90, 60)});
    EXPECT_EQ(m_manager->TakeReports(), (Strings{"updated Drag 125:90 delta 5:-10 velocity 500:-1000",
                                                 "ended Drag 125:90 delta 0:0 velocity 0:0"}));
    EXPECT_EQ(drag.GetState(), State::Ended);
    EXPECT_EQ(m_manager->stateMismatches, 0);
    // The number in front of a recorded call is the id given to the constructor, here 7. `calls`
    // still holds the first call although the reports were taken above.
    EXPECT_EQ(m_manager->calls.front().substr(0, 2), "7 ");

    // Final: later records change nothing.
    Replay(drag, {Down(0, 0, 70), Move(50, 0, 80)});
    // Ended is a final state: a new touch on the same recognizer starts no second drag, so a
    // further gesture needs a new recognizer.
    EXPECT_EQ(drag.GetState(), State::Ended);
    EXPECT_TRUE(m_manager->TakeReports().empty());
}

// Both ways of losing a running drag give the same report. It keeps the last dragged point,
// 120:100, and takes neither the 130:100 of the lost touch nor the 300:300 of the second finger.
TEST_F(RecognizerTest, RunningDragIsCancelledByALostTouchOrASecondTouch)
{
    for (const STraceStep& last : {Lost(130, 100, 60), Down(300, 300, 60, 2)})
    {
        CDragGestureRecognizer drag(1, m_manager, kPpcm);
        Replay(drag, {Down(100, 100, 0), Move(120, 100, 40)});
        drag.Begin();
        // Drops the reports made by Begin(), so the comparison below sees the cancellation alone.
        m_manager->TakeReports();
        Replay(drag, {last});
        EXPECT_EQ(drag.GetState(), State::Cancelled);
        EXPECT_EQ(m_manager->TakeReports(), (Strings{"cancelled Drag 120:100 delta 0:0 velocity 0:0"}));
    }
}

// The distance limit is 15.1 px, so 10 px passes and 16 px fails, on a move as well as on the
// release. The time limit includes its end: 600 ms still counts and 601 ms does not.
TEST_F(RecognizerTest, TapLimitsAreFourMillimetresAndSixHundredMilliseconds)
{
    // Ticks matter here because a finger held still sends no records: the tick at 700 ms fails the
    // tap without waiting for the release. Before a touch is down there is no start time to
    // measure from, so a tick at 5000 ms changes nothing.
    const struct
    {
        const char* name;
        std::vector<STraceStep> trace;
        int state;
    } cases[] = {
        {"10 px within 500 ms", {Down(100, 100, 0), Up(110, 100, 500)}, State::Waiting},
        {"16 px fails", {Down(100, 100, 0), Up(116, 100, 100)}, State::Failed},
        {"moved 16 px fails before the release", {Down(100, 100, 0), Move(116, 100, 50)}, State::Failed},
        {"released after 601 ms fails", {Down(100, 100, 0), Up(100, 100, 601)}, State::Failed},
        {"released at 600 ms", {Down(100, 100, 0), Up(100, 100, 600)}, State::Waiting},
        {"held 700 ms fails at the first tick", {Down(100, 100, 0), Tick(700)}, State::Failed},
        {"a tick at 600 ms keeps it", {Down(100, 100, 0), Tick(600)}, State::Possible},
        {"cancelled", {Down(100, 100, 0), Lost(100, 100, 10)}, State::Failed},
        {"second finger", {Down(100, 100, 0), Down(200, 100, 10, 2)}, State::Failed},
        {"a tick before any touch", {Tick(5000)}, State::Possible},
    };
    for (const auto& c : cases)
    {
        CTapGestureRecognizer tap(1, m_manager, kPpcm);
        Replay(tap, c.trace);
        EXPECT_EQ(tap.GetState(), c.state) << c.name;
    }
    CTapGestureRecognizer tap(4, m_manager, kPpcm);
    Replay(tap, {Down(100, 100, 0), Up(110, 100, 500)});
    tap.Begin();
    EXPECT_EQ(tap.GetState(), State::Recognized);
    // A tap is a single report, made by Begin() and not by the release. It names the touch-down
    // point, 100:100, although the finger came up at 110:100.
    EXPECT_EQ(m_manager->calls, (Strings{"4 tap 100:100"}));
}

// The scale is measured from the distance at Begin(), not at touch-down. The fingers are 110 px
// apart then, so 220 px gives scale 2 and a return to 110 px gives 1, with a change of 0.5 against
// the report before. The reported point is the middle between the fingers: (100 + 210) / 2 = 155.
TEST_F(RecognizerTest, PinchScalesFromTheMomentItBegan)
{
    CPinchGestureRecognizer pinch(1, m_manager, kPpcm);
    Replay(pinch, {Down(100, 100, 0, 1), Down(200, 100, 10, 2), Move(203, 100, 20, 2)});
    EXPECT_EQ(pinch.GetState(), State::Possible); // 3 px change
    Replay(pinch, {Move(210, 100, 30, 2)});
    // The distance grew from 100 to 110 px, which passes the threshold that a change of 3 px did
    // not.
    ASSERT_EQ(pinch.GetState(), State::Waiting);
    pinch.Begin();
    Replay(pinch, {Move(320, 100, 40, 2), Move(210, 100, 50, 2), Up(210, 100, 60, 2)});
    EXPECT_EQ(m_manager->TakeReports(),
              (Strings{"began Pinch 155:100 scale 1 change 1", "updated Pinch 210:100 scale 2 change 2",
                       "updated Pinch 155:100 scale 1 change 0.5", "ended Pinch 155:100 scale 1 change 1"}));
    EXPECT_EQ(pinch.GetState(), State::Ended);
}

// Covers what happens before a pinch begins. In the first row the finger rests at 150 when the
// second lands at 250, so the start distance is 100 px and 102 px is a change of 2. Measured from
// the old place at 100 it would have been 150 px, and the change of 48 would have made the pinch
// wait.
TEST_F(RecognizerTest, PinchBaselineFollowsASingleFingerAndTimesOutAfterTheSecondTouch)
{
    // The time limit runs from the second touch, not the first: that one lands at 10 ms, so 1011
    // ms is 1001 ms later. Touches brought to half a pixel apart fail although the distance
    // changed by 99.5 px, so closeness outranks the threshold.
    const struct
    {
        const char* name;
        std::vector<STraceStep> trace;
        int state;
    } cases[] = {
        // The first finger slides alone: the start distance is measured from where it rests.
        {"baseline follows one finger",
         {Down(100, 100, 0, 1), Move(150, 100, 10, 1), Down(250, 100, 20, 2), Move(252, 100, 30, 2)},
         State::Possible},
        {"second touch down for more than a second",
         {Down(100, 100, 0, 1), Down(200, 100, 10, 2), Tick(1011)},
         State::Failed},
        {"slow spread after a second",
         {Down(100, 100, 0, 1), Down(200, 100, 10, 2), Move(203, 100, 1011, 2)},
         State::Failed},
        {"coincident touches",
         {Down(100, 100, 0, 1), Down(100.5f, 100, 10, 2), Move(100.5f, 100, 20, 2)},
         State::Failed},
        {"touches brought together",
         {Down(100, 100, 0, 1), Down(200, 100, 10, 2), Move(100, 100.5f, 20, 2)},
         State::Failed},
        {"third touch", {Down(100, 100, 0, 1), Down(200, 100, 10, 2), Down(300, 100, 20, 3)}, State::Failed},
        {"released before beginning",
         {Down(100, 100, 0, 1), Down(200, 100, 10, 2), Up(200, 100, 20, 2)},
         State::Failed},
    };
    for (const auto& c : cases)
    {
        CPinchGestureRecognizer pinch(1, m_manager, kPpcm);
        Replay(pinch, c.trace);
        EXPECT_EQ(pinch.GetState(), c.state) << c.name;
    }
}

// The start distance is the divisor of the scale, so fingers that meet must not become the
// baseline. Three places guard this: the possible state (in the test above), Begin(), and a
// running pinch.
TEST_F(RecognizerTest, PinchNeverDividesByTouchesCloserThanAPixel)
{
    // Waiting, then the fingers meet before the sequence lets it begin.
    CPinchGestureRecognizer pinch(1, m_manager, kPpcm);
    Replay(pinch,
           {Down(100, 100, 0, 1), Down(200, 100, 10, 2), Move(220, 100, 20, 2), Move(100, 100, 30, 2)});
    // The fingers meeting does not change a recognizer that already waits; Begin() itself has to
    // look at the distance again. It then fails without a report, so a caller cannot take Waiting
    // as a promise that the gesture will begin.
    ASSERT_EQ(pinch.GetState(), State::Waiting);
    pinch.Begin();
    EXPECT_EQ(pinch.GetState(), State::Failed);
    EXPECT_TRUE(m_manager->TakeReports().empty());

    // Running, then the fingers meet: cancelled with the last good scale.
    CPinchGestureRecognizer running(1, m_manager, kPpcm);
    Replay(running, {Down(100, 100, 0, 1), Down(200, 100, 10, 2), Move(220, 100, 20, 2)});
    running.Begin();
    Replay(running, {Move(100.5f, 100, 30, 2)});
    // The cancelling report has the new middle, (100 + 100.5) / 2 = 100.25, but keeps scale 1 from
    // the last report, since 0.5 / 120 is not worked out.
    EXPECT_EQ(running.GetState(), State::Cancelled);
    EXPECT_EQ(m_manager->TakeReports(), (Strings{"began Pinch 160:100 scale 1 change 1",
                                                 "cancelled Pinch 100.25:100 scale 1 change 1"}));
    EXPECT_TRUE(std::isfinite(running.GetPayload().scale));
}

// Turns the second finger on a circle of 100 px around the first, so the distance stays the same
// and only the angle changes. Both directions count towards the ten degrees.
TEST_F(RecognizerTest, RotationWaitsBeyondTenDegrees)
{
    // Builds the second finger's move to an absolute angle, not a step from its last position:
    // turned(21) after turned(11) is a turn of 10 degrees. The time stays at 50 in all of them.
    const auto turned = [](float degrees)
    {
        const float radians = degrees * 3.14159265f / 180.0f;
        // Counter-clockwise on the screen: y points down.
        return Move(100 + 100 * std::cos(radians), 100 - 100 * std::sin(radians), 50, 2);
    };
    const struct
    {
        const char* name;
        float degrees;
        int state;
    } cases[] = {
        {"9 degrees", 9.0f, State::Possible},
        {"11 degrees", 11.0f, State::Waiting},
        {"-11 degrees", -11.0f, State::Waiting},
        // Across the horizontal: 359 degrees against 1 degree is a turn of 2.
        {"2 degrees across the horizontal", -2.0f, State::Possible},
    };
    for (const auto& c : cases)
    {
        CRotationGestureRecognizer rotation(1, m_manager, kPpcm);
        // Picks a start angle of 1 degree for the -2 row alone, so the finger goes from 1 to -1
        // degree. A plain difference of angles in the range 0 to 360 would read that as 358
        // degrees and let the rotation wait.
        const float start = c.degrees < 0 && c.degrees > -5 ? 1.0f : 0.0f;
        const float radians = start * 3.14159265f / 180.0f;
        Replay(rotation, {Down(100, 100, 0, 1),
                          Down(100 + 100 * std::cos(radians), 100 - 100 * std::sin(radians), 10, 2),
                          turned(c.degrees + start)});
        EXPECT_EQ(rotation.GetState(), c.state) << c.name;
    }

    CRotationGestureRecognizer rotation(1, m_manager, kPpcm);
    Replay(rotation, {Down(100, 100, 0, 1), Down(200, 100, 10, 2), turned(11)});
    rotation.Begin();
    Replay(rotation, {turned(21)});
    EXPECT_EQ(rotation.GetPayload().state, State::Updated);
    // Begin() at 11 degrees sets the zero, so 21 degrees reads as 10 and not 21. The payload is in
    // radians and negative for a counter-clockwise turn on the screen.
    EXPECT_NEAR(rotation.GetPayload().rotation, -10.0f * 3.14159265f / 180.0f, 1e-4f);
    EXPECT_NEAR(rotation.GetPayload().rotationChange, -10.0f * 3.14159265f / 180.0f, 1e-4f);
    Replay(rotation, {turned(26)});
    // The change is counted from the previous report, 21 to 26 degrees, while the total goes on
    // from the zero set by Begin().
    EXPECT_NEAR(rotation.GetPayload().rotationChange, -5.0f * 3.14159265f / 180.0f, 1e-4f);
}

// The press must last longer than 300 ms: a tick at exactly 300 keeps it possible, and a move at
// 301 makes it wait, so either a tick or a touch record can carry it over. Moving 19 px away
// before that fails it.
TEST_F(RecognizerTest, LongPressWaitsAfterThreeHundredMillisecondsAndEndsWhereItWentDown)
{
    const struct
    {
        const char* name;
        std::vector<STraceStep> trace;
        int state;
    } cases[] = {
        {"tick at 300 ms", {Down(100, 100, 0), Tick(300)}, State::Possible},
        {"tick at 350 ms", {Down(100, 100, 0), Tick(350)}, State::Waiting},
        {"a move after 301 ms", {Down(100, 100, 0), Move(101, 100, 301)}, State::Waiting},
        {"moved 19 px away", {Down(100, 100, 0), Move(119, 100, 100)}, State::Failed},
        {"released early", {Down(100, 100, 0), Up(100, 100, 200)}, State::Failed},
    };
    for (const auto& c : cases)
    {
        CLongPressGestureRecognizer press(1, m_manager, kPpcm);
        Replay(press, c.trace);
        EXPECT_EQ(press.GetState(), c.state) << c.name;
    }

    CLongPressGestureRecognizer press(1, m_manager, kPpcm);
    Replay(press, {Down(100, 100, 0), Tick(350)});
    BeginIfWaiting(press);
    // A slide of 10 px while the press runs makes no report, and the end still names the
    // touch-down point, not 110:100.
    Replay(press, {Move(110, 100, 400), Up(110, 100, 450)});
    EXPECT_EQ(m_manager->TakeReports(), (Strings{"began LongPress 100:100", "ended LongPress 100:100"}));

    CLongPressGestureRecognizer far(1, m_manager, kPpcm);
    Replay(far, {Down(100, 100, 0), Tick(350)});
    BeginIfWaiting(far);
    // A release 20 px away cancels the running press instead of ending it, so a receiver that acts
    // on the end must treat the two apart.
    Replay(far, {Up(120, 100, 450)});
    EXPECT_EQ(m_manager->TakeReports(), (Strings{"began LongPress 100:100", "cancelled LongPress 100:100"}));
}

// A press waits as soon as the finger is down, with no time or distance to pass first. While it
// runs, 10 px is tolerated and a full centimetre, 37.8 px, cancels it; the release that follows
// adds no second closing report.
TEST_F(RecognizerTest, PressBeginsAtTouchDownAndIsCancelledACentimetreAway)
{
    CPressGestureRecognizer press(1, m_manager, kPpcm);
    Replay(press, {Down(100, 100, 0)});
    ASSERT_EQ(press.GetState(), State::Waiting);
    press.Begin();
    Replay(press, {Move(110, 100, 50), Move(100 + kPpcm, 100, 60), Up(100 + kPpcm, 100, 70)});
    EXPECT_EQ(m_manager->TakeReports(), (Strings{"began Press 100:100", "cancelled Press 100:100"}));

    CPressGestureRecognizer held(1, m_manager, kPpcm);
    Replay(held, {Down(100, 100, 0)});
    held.Begin();
    // Released after five seconds and 18 px away, it still ends normally: a running press has no
    // time limit here, only the distance one.
    Replay(held, {Up(118, 100, 5000)});
    EXPECT_EQ(m_manager->TakeReports(), (Strings{"began Press 100:100", "ended Press 100:100"}));

    // Released before its sequence let it begin.
    CPressGestureRecognizer early(1, m_manager, kPpcm);
    Replay(early, {Down(100, 100, 0), Up(100, 100, 10)});
    // The finger was gone before Begin(), so the press fails instead of waiting on and reporting a
    // touch that is no longer there.
    EXPECT_EQ(early.GetState(), State::Failed);
}

// Two points matter: the touch-down point, for the direction and the reported position, and the
// first point past the threshold, for the velocity. Here 150 to 200 in 100 ms gives 500 px/s;
// measured from the touch-down it would be 100 px in 120 ms, or 833.
TEST_F(RecognizerTest, FlickVelocityIsMeasuredFromItsThresholdPoint)
{
    // A straight 100 px swipe: the threshold (0.2 cm = 7.56 px) is passed at
    // x = 150; released 100 ms later, 50 px further on.
    CFlickGestureRecognizer flick(1, m_manager, kPpcm);
    Replay(flick, {Down(100, 100, 0), Move(105, 100, 10), Move(150, 100, 20), Move(180, 100, 80),
                   Up(200, 100, 120)});
    ASSERT_EQ(flick.GetState(), State::Waiting);
    flick.Begin();
    EXPECT_EQ(m_manager->TakeReports(), (Strings{"recognized Flick 100:100 velocity 500:0"}));
    EXPECT_EQ(flick.GetState(), State::Recognized);

    // The bend is the angle between the direction at the threshold point and the later one. In the
    // 27-degree row the velocity runs from (150, 100) at 20 ms to (200, 150) at 70 ms: 50 px in 50
    // ms on both axes, or 1000. The last row has no time between threshold and release, so its
    // velocity is zero and not a division by zero.
    const struct
    {
        const char* name;
        std::vector<STraceStep> trace;
        int state;
        vec2 velocity;
    } cases[] = {
        // Directions are taken from the touch-down point: 60 over 100 is 31 degrees.
        {"bends by 31 degrees",
         {Down(100, 100, 0), Move(150, 100, 20), Move(200, 160, 60), Up(200, 160, 70)},
         State::Failed,
         vec2()},
        {"bends by 27 degrees",
         {Down(100, 100, 0), Move(150, 100, 20), Move(200, 150, 60), Up(200, 150, 70)},
         State::Waiting,
         vec2(1000, 1000)},
        // Straight up with a one-pixel wobble to either side.
        {"straight up",
         {Down(100, 300, 0), Move(101, 250, 20), Move(99, 200, 60), Up(99, 200, 120)},
         State::Waiting,
         vec2(-20, -500)},
        {"never past the threshold", {Down(100, 100, 0), Up(105, 100, 50)}, State::Failed, vec2()},
        {"too slow", {Down(100, 100, 0), Move(150, 100, 900), Up(200, 100, 1001)}, State::Failed, vec2()},
        {"held past a second", {Down(100, 100, 0), Move(150, 100, 20), Tick(1001)}, State::Failed, vec2()},
        {"released within a millisecond of the threshold",
         {Down(100, 100, 0), Move(150, 100, 20), Up(190, 100, 20)},
         State::Waiting,
         vec2()},
    };
    for (const auto& c : cases)
    {
        CFlickGestureRecognizer f(1, m_manager, kPpcm);
        Replay(f, c.trace);
        EXPECT_EQ(f.GetState(), c.state) << c.name;
        // The payload is read without Begin(), so the velocity must already be set when the
        // release makes the flick wait. Failed rows keep a zero velocity.
        EXPECT_NEAR(f.GetPayload().velocity.x, c.velocity.x, 0.01f) << c.name;
        EXPECT_NEAR(f.GetPayload().velocity.y, c.velocity.y, 0.01f) << c.name;
    }
}

// The first finger to come up completes the tap while the other three are still down. Four touches
// must be down by then: with three, the same release fails it, and a fifth touch fails it before
// any release.
TEST_F(RecognizerTest, FourTapNeedsFourTouchesAndNoFifth)
{
    const std::vector<STraceStep> fourDown = {Down(100, 100, 0, 1), Down(200, 100, 10, 2),
                                              Down(300, 100, 20, 3), Down(400, 100, 30, 4)};
    CTapFourGestureRecognizer four(1, m_manager, kPpcm);
    Replay(four, fourDown);
    Replay(four, {Up(105, 100, 500, 1)});
    ASSERT_EQ(four.GetState(), State::Waiting);
    four.Begin();
    // The report names the first finger's touch-down point, not its release at 105:100 and not the
    // middle of the four.
    EXPECT_EQ(m_manager->TakeReports(), (Strings{"recognized FourTap 100:100"}));

    // The tap's limits show here as well: a release at 601 ms and a move of 20 px by one of the
    // four fingers both fail the gesture.
    const struct
    {
        const char* name;
        std::vector<STraceStep> trace;
    } failing[] = {
        {"three touches",
         {Down(100, 100, 0, 1), Down(200, 100, 10, 2), Down(300, 100, 20, 3), Up(100, 100, 50, 1)}},
        {"a fifth touch",
         {Down(100, 100, 0, 5), Down(1, 1, 1, 6), Down(2, 2, 2, 7), Down(3, 3, 3, 8), Down(4, 4, 4, 9)}},
        {"released late",
         {Down(100, 100, 0, 1), Down(200, 100, 10, 2), Down(300, 100, 20, 3), Down(400, 100, 30, 4),
          Up(100, 100, 601, 1)}},
        {"a touch moved away",
         {Down(100, 100, 0, 1), Down(200, 100, 10, 2), Down(300, 100, 20, 3), Down(400, 100, 30, 4),
          Move(420, 100, 40, 4)}},
        // A frame without input before the fourth touch is down: it counts as down at 0.
        {"a tick before the fourth touch", {Down(100, 100, 700, 1), Tick(710)}},
    };
    for (const auto& c : failing)
    {
        CTapFourGestureRecognizer f(1, m_manager, kPpcm);
        Replay(f, c.trace);
        EXPECT_EQ(f.GetState(), State::Failed) << c.name;
    }
    EXPECT_TRUE(m_manager->TakeReports().empty());
}

// Two recognizers without a distance to pass. The first-touch one reports once and is done; the
// simple one follows its finger until the release.
TEST_F(RecognizerTest, FirstTouchAndSimpleTouch)
{
    CFirstTouchGestureRecognizer first(1, m_manager, kPpcm);
    // A move of touch 3, which never went down here, does not count as the first touch, and the
    // second finger does not disturb the waiting state or replace the reported point.
    Replay(first, {Move(50, 50, 0, 3), Down(100, 100, 0, 1), Down(200, 100, 10, 2)});
    ASSERT_EQ(first.GetState(), State::Waiting);
    first.Begin();
    EXPECT_EQ(m_manager->TakeReports(), (Strings{"recognized FirstTouch 100:100"}));

    CSimpleTouchGestureRecognizer simple(1, m_manager, kPpcm);
    Replay(simple, {Down(100, 100, 0), Move(101, 100, 5000)});
    ASSERT_EQ(simple.GetState(), State::Waiting);
    // Begin() catches up like a drag: it reports the touch-down point and then the current one,
    // 101:100. The five seconds before it do no harm, as there is no time limit.
    simple.Begin();
    Replay(simple, {Move(130, 100, 5010), Up(140, 100, 5020)});
    EXPECT_EQ(m_manager->TakeReports(),
              (Strings{"began SimpleTouch 100:100", "updated SimpleTouch 101:100",
                       "updated SimpleTouch 130:100", "ended SimpleTouch 140:100"}));
}

// A grab outlives its first touch: the tap picks it up, and another touch, even with another id,
// moves it or puts it down. Unlike a plain tap it is reported at the release point, 102:100.
TEST_F(RecognizerTest, GrabIsPickedUpByATapMovedByADragAndPutDown)
{
    CGrabGestureRecognizer grab(1, m_manager, kPpcm);
    Replay(grab, {Down(100, 100, 0), Up(102, 100, 100)});
    ASSERT_EQ(grab.GetState(), State::Waiting);
    grab.Begin();
    // A later drag with another touch: within the tap's 0.4 cm nothing is
    // reported; beyond it the drag part begins.
    Replay(grab, {Down(300, 300, 1000, 2), Move(310, 300, 1010, 2), Move(330, 300, 1020, 2),
                  Move(340, 310, 1030, 2), Up(340, 310, 1040, 2)});
    // The move to 310 is 10 px, within the 15.1 px of a tap, and stays silent. The move to 330
    // passes the limit but is reported at the touch-down point 300:300; the finger's own position
    // first shows with the next move, 340:310.
    EXPECT_EQ(m_manager->TakeReports(),
              (Strings{"began Grab 102:100 phase 0", "updated Grab 300:300 phase 3",
                       "updated Grab 340:310 phase 4", "ended Grab 340:310 phase 5"}));
    EXPECT_EQ(grab.GetState(), State::Ended);
    EXPECT_EQ(grab.GetPayload().delta, vec2(0, 0));

    // Put down by a second tap instead.
    CGrabGestureRecognizer tapped(1, m_manager, kPpcm);
    Replay(tapped, {Down(100, 100, 0), Up(100, 100, 100)});
    tapped.Begin();
    // The second touch stays within the tap's limits, 2 px and 100 ms, so the grab ends at its
    // release point without an update. The 1.9 seconds between the taps do not matter.
    Replay(tapped, {Down(250, 200, 2000), Up(252, 200, 2100)});
    EXPECT_EQ(m_manager->TakeReports(),
              (Strings{"began Grab 100:100 phase 0", "ended Grab 252:200 phase 0"}));
}

// The manager gets the payload by reference, so a receiver can answer by writing to it. With
// keepGrabbed set during the end report, the recognizer returns to Updated instead of ending.
TEST_F(RecognizerTest, AReceiverCanKeepTheGrab)
{
    CGrabGestureRecognizer grab(1, m_manager, kPpcm);
    m_manager->onReport = [](SGestureEventInfo& g)
    {
        // The cast holds because the only recognizer that reports to this manager is a grab. The
        // flag is set on the end report alone, the one where the recognizer's answer is tested.
        if (g.state == State::Ended)
            static_cast<SGrabGestureEventInfo&>(g).keepGrabbed = true;
    };
    Replay(grab, {Down(100, 100, 0), Up(100, 100, 100)});
    grab.Begin();
    Replay(grab, {Down(200, 200, 1000), Up(200, 200, 1100)});
    EXPECT_EQ(grab.GetState(), State::Updated);
    EXPECT_EQ(grab.GetPayload().state, State::Updated);
    // The flag is cleared after use, so the wish covers one end only and a receiver must set it
    // again to keep the grab the next time.
    EXPECT_FALSE(grab.GetPayload().keepGrabbed);
    // The grab goes on: the next drag moves it again.
    m_manager->onReport = nullptr;
    // A third touch id moves the same grab. The receivers have already seen an end report at
    // 200:200, and updates follow it, so an end report is not proof that a grab is over.
    Replay(grab, {Down(200, 200, 2000, 3), Move(230, 200, 2010, 3), Move(240, 200, 2020, 3)});
    EXPECT_EQ(m_manager->TakeReports(),
              (Strings{"began Grab 100:100 phase 0", "ended Grab 200:200 phase 0",
                       "updated Grab 200:200 phase 3", "updated Grab 240:200 phase 4"}));
}

// The pick-up obeys the tap's limits: 20 px is too far, a tick at 700 ms is too late even when the
// finger then moves just 1 px, and so is a release at 700 ms.
TEST_F(RecognizerTest, GrabFailsWhenTheFirstTouchIsNoTap)
{
    const std::vector<STraceStep> traces[] = {
        {Down(100, 100, 0), Move(120, 100, 10)},
        {Down(100, 100, 0), Tick(700), Move(101, 100, 710)},
        {Down(100, 100, 0), Up(100, 100, 700)},
    };
    for (const auto& trace : traces)
    {
        CGrabGestureRecognizer grab(1, m_manager, kPpcm);
        Replay(grab, trace);
        EXPECT_EQ(grab.GetState(), State::Failed);
    }
}

// The manager may be null. States and payload go on as usual and only the reports are left out, so
// the outcome can still be read from the recognizer.
TEST_F(RecognizerTest, ARecognizerWithoutAManagerReportsNothing)
{
    CDragGestureRecognizer drag(1, nullptr, kPpcm);
    Replay(drag, {Down(100, 100, 0), Move(120, 100, 10)});
    drag.Begin();
    Replay(drag, {Up(130, 100, 20)});
    EXPECT_EQ(drag.GetState(), State::Ended);
    EXPECT_EQ(drag.GetPayload().state, State::Ended);
}

TEST(GesturePixelsTest, NinetySixDotsPerInchAreAbout37PixelsPerCentimetre)
{
    // 96 / 2.54 = 37.795. Checks the function itself; the other tests take their scale from a
    // constant and would not notice if it returned something else.
    EXPECT_NEAR(GetPixelsPerCentimeter(), 37.795f, 0.001f);
}

// The reflection's descriptors of the records gesture events carry know their sizes.
TEST(GestureRecords, TheirDescriptorsHaveTheRecordsSizes)
{
    // Compares the size the descriptor gives with the compiler's own, so a field added to a record
    // while its descriptor keeps an old size shows up here.
    EXPECT_EQ(Tarvo::GetValueTypeInfo(Tarvo::ValueTypeSlot::DragGesture)->GetSize(),
              sizeof(Tarvo::SDragGestureEventInfo));
    EXPECT_EQ(Tarvo::GetValueTypeInfo(Tarvo::ValueTypeSlot::GrabGesture)->GetSize(),
              sizeof(Tarvo::SGrabGestureEventInfo));
}

// Recorded mouse and finger traces through the whole input pipeline: the
// queueing receiver stamps them with the injected clock, the input facade
// processes one frame per step, the input state routes the touches (the left
// button as the pseudo-touch -2) to gesture sequences, and the recognizers
// report to a recording widgets input manager; finished sequences are released.
#include "GestureTestSupport.h"
#include "input/GestureSequence.h"
#include "input/Input.h"
#include "input/InputState.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Tarvo;
using namespace Tarvo::Test;
using Strings = std::vector<std::string>;
using Kind = EGestureType;

namespace
{
class GesturePipelineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_input = std::static_pointer_cast<CNewInput>(CNewInput::Create([this] { return m_now; }));
        ASSERT_NE(m_input, nullptr);
        m_input->SetWidgetsInputManager(m_manager);
    }
    // The step's input arrives at time `now`; then the frame processes it.
    template <typename Step> void Frame(uint32_t now, Step step)
    {
        m_now = now;
        step(*m_input->GetLowLevelInput());
        m_input->ProcessInput(nullptr);
    }
    // A frame without input.
    void Idle(uint32_t now)
    {
        m_now = now;
        m_input->ProcessInput(nullptr);
    }
    const CInputState& State() const { return m_input->GetState(); }

    uint32_t m_now = 0;
    std::shared_ptr<RecordingGestureManager> m_manager = std::make_shared<RecordingGestureManager>();
    std::shared_ptr<CNewInput> m_input;
};
} // namespace

TEST_F(GesturePipelineTest, TheLeftButtonDragsThroughTheMouseSequence)
{
    m_manager->kinds = {Kind::Tap, Kind::Drag};
    Frame(0, [](ILowLevelInput& in) { in.OnMouseDown(vec2(100, 100), 0, 0); });
    EXPECT_EQ(State().GetTouchSequence(kMouseTouchId), 999);
    ASSERT_NE(State().FindSequence(999), nullptr);
    Frame(50, [](ILowLevelInput& in) { in.OnMouseMove(vec2(110, 100), 0); });
    Frame(100, [](ILowLevelInput& in) { in.OnMouseMove(vec2(130, 100), 0); });
    Frame(150, [](ILowLevelInput& in) { in.OnMouseUp(vec2(130, 100), 0, 0); });
    EXPECT_EQ(m_manager->calls,
              (Strings{"begin sequence 999 at 100:100", "999 began Drag 100:100 delta 0:0 velocity 0:0",
                       "999 updated Drag 130:100 delta 30:0 velocity 400:0",
                       // The pointer move that comes with the release.
                       "999 updated Drag 130:100 delta 0:0 velocity 0:0",
                       "999 ended Drag 130:100 delta 0:0 velocity 0:0", "release 999"}));
    EXPECT_EQ(State().FindSequence(999), nullptr);
    EXPECT_EQ(State().GetTouchSequence(kMouseTouchId), -1);
    EXPECT_EQ(m_manager->stateMismatches, 0);
}

// A quick hand lets go of one drag and presses for the next within a frame:
// the second press begins a sequence of its own, and both drags are
// reported whole (the press went into the first drag's finished sequence,
// and the second drag reached no one).
TEST_F(GesturePipelineTest, APressInTheFrameOfTheLastReleaseBeginsADragOfItsOwn)
{
    m_manager->kinds = {Kind::Tap, Kind::Drag};
    Frame(0, [](ILowLevelInput& in) { in.OnMouseDown(vec2(100, 100), 0, 0); });
    Frame(50, [](ILowLevelInput& in) { in.OnMouseMove(vec2(140, 100), 0); });
    Frame(100,
          [](ILowLevelInput& in)
          {
              in.OnMouseUp(vec2(140, 100), 0, 0);
              in.OnMouseMove(vec2(300, 300), 0);
              in.OnMouseDown(vec2(300, 300), 0, 0);
          });
    Frame(150, [](ILowLevelInput& in) { in.OnMouseMove(vec2(300, 340), 0); });
    Frame(200, [](ILowLevelInput& in) { in.OnMouseUp(vec2(300, 340), 0, 0); });
    EXPECT_EQ(m_manager->calls,
              (Strings{"begin sequence 999 at 100:100", "999 began Drag 100:100 delta 0:0 velocity 0:0",
                       "999 updated Drag 140:100 delta 40:0 velocity 800:0",
                       "999 updated Drag 140:100 delta 0:0 velocity 0:0",
                       "999 ended Drag 140:100 delta 0:0 velocity 0:0", "release 999",
                       "begin sequence 999 at 300:300", "999 began Drag 300:300 delta 0:0 velocity 0:0",
                       "999 updated Drag 300:340 delta 0:40 velocity 0:800",
                       "999 updated Drag 300:340 delta 0:0 velocity 0:0",
                       "999 ended Drag 300:340 delta 0:0 velocity 0:0", "release 999"}));
    EXPECT_EQ(State().GetSequenceCount(), 0u);
    EXPECT_EQ(m_manager->stateMismatches, 0);
}

TEST_F(GesturePipelineTest, OtherButtonsMakeNoPseudoTouch)
{
    m_manager->kinds = {Kind::Tap};
    Frame(0, [](ILowLevelInput& in) { in.OnMouseDown(vec2(100, 100), 1, 0); });
    Frame(10, [](ILowLevelInput& in) { in.OnMouseUp(vec2(100, 100), 1, 0); });
    EXPECT_TRUE(m_manager->calls.empty());
    EXPECT_EQ(State().GetSequenceCount(), 0u);
}

TEST_F(GesturePipelineTest, FramesWithoutInputTickTheSequences)
{
    m_manager->kinds = {Kind::LongPress};
    Frame(0, [](ILowLevelInput& in) { in.OnMouseDown(vec2(100, 100), 0, 0); });
    Idle(300);
    EXPECT_EQ(m_manager->TakeReports(), Strings{});
    Idle(301);
    EXPECT_EQ(m_manager->TakeReports(), (Strings{"began LongPress 100:100"}));
    Frame(400, [](ILowLevelInput& in) { in.OnMouseUp(vec2(100, 100), 0, 0); });
    EXPECT_EQ(m_manager->TakeReports(), (Strings{"ended LongPress 100:100"}));
    EXPECT_EQ(m_manager->calls.back(), "release 999");
}

TEST_F(GesturePipelineTest, TwoFingersPinchInTheTouchSequence)
{
    m_manager->kinds = {Kind::Pinch, Kind::Tap};
    Frame(0, [](ILowLevelInput& in) { in.OnTouchDown(5, vec2(100, 100), true); });
    Frame(10, [](ILowLevelInput& in) { in.OnTouchDown(6, vec2(200, 100), false); });
    EXPECT_EQ(State().GetTouchSequence(5), 123);
    EXPECT_EQ(State().GetTouchSequence(6), 123);
    EXPECT_EQ(State().GetSequenceCount(), 1u);
    Frame(20, [](ILowLevelInput& in) { in.OnTouchMove(6, vec2(210, 100), false); });
    Frame(30, [](ILowLevelInput& in) { in.OnTouchMove(6, vec2(320, 100), false); });
    Frame(40, [](ILowLevelInput& in) { in.OnTouchUp(6, vec2(320, 100), false); });
    EXPECT_EQ(m_manager->calls, (Strings{"begin sequence 123 at 100:100", "begin sequence 123 at 200:100",
                                         "123 began Pinch 155:100 scale 1 change 1",
                                         "123 updated Pinch 210:100 scale 2 change 2",
                                         "123 ended Pinch 210:100 scale 2 change 1", "release 123"}));
    // The first finger's routing went with the sequence: its release reaches nothing.
    EXPECT_EQ(State().GetTouchSequence(5), -1);
    m_manager->calls.clear();
    Frame(50, [](ILowLevelInput& in) { in.OnTouchUp(5, vec2(100, 100), true); });
    EXPECT_TRUE(m_manager->calls.empty());
    EXPECT_FALSE(State().HasActiveTouches());
}

TEST_F(GesturePipelineTest, RecordsWithEqualTimesGiveNoInfiniteVelocity)
{
    m_manager->kinds = {Kind::Drag};
    std::vector<vec2> velocities;
    m_manager->onReport = [&](SGestureEventInfo& g)
    { velocities.push_back(static_cast<SDragGestureEventInfo&>(g).velocity); };
    Frame(0,
          [](ILowLevelInput& in)
          {
              in.OnTouchDown(1, vec2(100, 100), true);
              in.OnTouchMove(1, vec2(120, 100), true);
              in.OnTouchMove(2, vec2(0, 0), true); // keeps the two moves of touch 1 apart
              in.OnTouchMove(1, vec2(140, 100), true);
          });
    ASSERT_FALSE(velocities.empty());
    for (const vec2& v : velocities)
    {
        EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
        EXPECT_EQ(v, vec2(0, 0));
    }
}

// A finger that slides away fails its only recognizer (a tap): the sequence
// goes at the end of that frame and takes the finger's routing with it, while
// the finger itself stays an active touch that reaches no sequence.
TEST_F(GesturePipelineTest, ASequenceWhoseRecognizersAllFailedIsGoneAtTheFramesEnd)
{
    m_manager->kinds = {Kind::Tap};
    Frame(0, [](ILowLevelInput& in) { in.OnTouchDown(1, vec2(100, 100), true); });
    ASSERT_NE(State().FindSequence(123), nullptr);
    EXPECT_EQ(State().GetTouchSequence(1), 123);
    Frame(10, [](ILowLevelInput& in) { in.OnTouchMove(1, vec2(400, 100), true); });
    EXPECT_EQ(State().FindSequence(123), nullptr);
    EXPECT_EQ(State().GetTouchSequence(1), -1);
    EXPECT_NE(State().FindTouch(1), nullptr) << "the finger is still down";
    EXPECT_EQ(m_manager->calls, (Strings{"begin sequence 123 at 100:100", "release 123"}));
    m_manager->calls.clear();
    Frame(20, [](ILowLevelInput& in) { in.OnTouchUp(1, vec2(400, 100), true); });
    EXPECT_TRUE(m_manager->calls.empty());
    EXPECT_FALSE(State().HasActiveTouches());
}

TEST_F(GesturePipelineTest, ASequenceTheManagerDropsIsReleasedUnfinished)
{
    m_manager->kinds = {Kind::Drag};
    Frame(0, [](ILowLevelInput& in) { in.OnTouchDown(1, vec2(100, 100), true); });
    ASSERT_NE(State().FindSequence(123), nullptr);
    EXPECT_FALSE(State().FindSequence(123)->IsFinished());
    m_manager->active.clear();
    Idle(10);
    EXPECT_EQ(State().FindSequence(123), nullptr);
    EXPECT_EQ(m_manager->calls.back(), "release 123");
    // The touch goes on without a sequence; a new touch begins a new one.
    Frame(20, [](ILowLevelInput& in) { in.OnTouchMove(1, vec2(150, 100), true); });
    EXPECT_EQ(State().GetSequenceCount(), 0u);
    Frame(30, [](ILowLevelInput& in) { in.OnTouchDown(2, vec2(10, 10), true); });
    EXPECT_EQ(State().GetSequenceCount(), 1u);
}

// A sequence the manager lets go while it still runs (here a grab picked up
// and waiting to be put down) takes no further touch: the next finger begins
// a sequence of its own with the kinds expected then, and its tap is reported.
TEST_F(GesturePipelineTest, ATouchAfterTheManagerLetsARunningSequenceGoBeginsAFreshOne)
{
    m_manager->kinds = {Kind::Grab};
    Frame(0, [](ILowLevelInput& in) { in.OnTouchDown(1, vec2(100, 100), true); });
    Frame(50, [](ILowLevelInput& in) { in.OnTouchUp(1, vec2(100, 100), true); });
    const Strings picked = m_manager->TakeReports();
    ASSERT_EQ(picked.size(), 1u);
    EXPECT_EQ(picked[0].rfind("began Grab", 0), 0u) << picked[0];
    ASSERT_NE(State().FindSequence(123), nullptr) << "the grab waits to be put down";
    m_manager->active.clear();
    m_manager->kinds = {Kind::Tap};
    m_manager->calls.clear();
    // The same touch id as the finger that picked the grab up.
    Frame(100, [](ILowLevelInput& in) { in.OnTouchDown(1, vec2(300, 300), true); });
    Frame(150, [](ILowLevelInput& in) { in.OnTouchUp(1, vec2(300, 300), true); });
    EXPECT_EQ(m_manager->TakeReports(), (Strings{"tap 300:300"}));
    EXPECT_EQ(m_manager->calls,
              (Strings{"release 123", "begin sequence 123 at 300:300", "123 tap 300:300", "release 123"}));
}

TEST_F(GesturePipelineTest, AReportThatResetsTheInputLeavesNoDanglingSequence)
{
    m_manager->kinds = {Kind::Tap, Kind::Drag, Kind::SimpleTouch};
    m_manager->onReport = [this](SGestureEventInfo& g)
    {
        if (g.kind == Kind::Drag && g.state == EGestureState::Began)
            m_input->Reset(false);
    };
    Frame(0, [](ILowLevelInput& in) { in.OnTouchDown(1, vec2(100, 100), true); });
    Frame(10, [](ILowLevelInput& in) { in.OnTouchMove(1, vec2(140, 100), true); });
    EXPECT_EQ(State().GetSequenceCount(), 0u);
    EXPECT_EQ(m_manager->TakeReports(), (Strings{"began SimpleTouch 100:100", "updated SimpleTouch 140:100",
                                                 "began Drag 100:100 delta 0:0 velocity 0:0",
                                                 "updated Drag 140:100 delta 40:0 velocity 4000:0"}));
    Frame(20, [](ILowLevelInput& in) { in.OnTouchUp(1, vec2(140, 100), true); });
    EXPECT_TRUE(m_manager->TakeReports().empty());
}

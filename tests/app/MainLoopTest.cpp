#include "app/MainLoop.h"

#include "app/FakeWindow.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace Tarvo
{
namespace
{
using Tarvo::Test::kMs;
using Tarvo::Test::MakeMessage;

class FakeClient : public ILoopClient
{
public:
    void ShowWindow() override { events.push_back("Show"); }
    void DispatchMessage(const Os::Message& message) override
    {
        events.push_back("Dispatch " + std::to_string(message.id));
        if (onDispatch)
            onDispatch(message);
    }
    bool IsActivated() override { return activated; }
    bool IsForcedRunning() override { return forced; }
    void UpdateProject(float delta) override
    {
        if (throwInUpdate)
            throw std::runtime_error("broken update");
        deltas.push_back(delta);
        events.push_back("Update");
    }
    void RenderProject() override
    {
        events.push_back("Render");
        Os::AdvanceManualClock(workNs);
    }
    void ToggleFullscreen() override { events.push_back("Toggle"); }
    void Focus(bool gained) override { events.push_back(gained ? "Focus gained" : "Focus lost"); }
    void OnFrameCrashed() override { events.push_back("Crashed"); }
    void EndGame() override { events.push_back("End"); }
    void RequestScreenshot() override { events.push_back("Screenshot"); }
    void PostClick(int x, int y) override
    {
        events.push_back("Click " + std::to_string(x) + "," + std::to_string(y));
    }
    void PostKey(int scanCode, uint32_t modifiers) override
    {
        events.push_back("Key " + std::to_string(scanCode) + "+" + std::to_string(modifiers));
    }
    void PostInput(const SFrameInput& input) override
    {
        static const char* const kKinds[] = {"Move", "Press", "Release", "KeyDown", "KeyUp"};
        std::string text = kKinds[int(input.kind)];
        if (input.kind == SFrameInput::Kind::KeyDown || input.kind == SFrameInput::Kind::KeyUp)
            text += " " + std::to_string(input.scanCode);
        else
            text += " " + std::to_string(input.button) + "@" + std::to_string(input.x) + "," + std::to_string(input.y);
        events.push_back(text);
    }

    size_t Count(const std::string& event) const
    {
        size_t n = 0;
        for (const std::string& e : events)
            n += e == event ? 1 : 0;
        return n;
    }

    bool activated = true;
    bool forced = false;
    bool throwInUpdate = false;
    uint64_t workNs = 0; // how long a render takes on the manual clock
    std::function<void(const Os::Message&)> onDispatch;
    std::vector<std::string> events;
    std::vector<float> deltas;
};

// Waits on the manual clock: each wait is recorded and moves the clock on.
void WaitOnManualClock(uint64_t nanoseconds, void* context)
{
    static_cast<std::vector<uint64_t>*>(context)->push_back(nanoseconds);
    Os::AdvanceManualClock(nanoseconds);
}

class MainLoopTest : public ::testing::Test
{
protected:
    Tarvo::Test::ManualClock m_clock;
    FakeClient m_client;
    MainLoop m_loop{m_client};
};
} // namespace

TEST_F(MainLoopTest, StepIsClampedToATenthOfASecond)
{
    const struct
    {
        double delta;
        float passed;
    } cases[] = {{2.0, 0.1f}, {0.1, 0.1f}, {0.016, 0.016f}, {0.0, 0.0f}, {-1.0, 0.0f}, {1e300, 0.1f}};
    for (const auto& c : cases)
    {
        m_client.deltas.clear();
        m_loop.UpdateProject(c.delta);
        ASSERT_EQ(m_client.deltas.size(), 1u);
        EXPECT_FLOAT_EQ(m_client.deltas[0], c.passed) << c.delta;
    }
}

TEST_F(MainLoopTest, ActiveLoopDispatchesAndRunsOneFramePerEmptyQueue)
{
    Tarvo::Test::ScriptedSource source;
    source.Post(MakeMessage(Os::MsgUser))
        .Idle(16 * kMs)
        .Idle(2000 * kMs)
        .Idle()
        .Post(MakeMessage(Os::MsgQuit, 5));
    EXPECT_EQ(m_loop.Run(source), 5);
    EXPECT_EQ(m_client.events, (std::vector<std::string>{"Show", "Dispatch 1024", "Update", "Render",
                                                         "Update", "Render", "Render"}));
    ASSERT_EQ(m_client.deltas.size(), 2u);
    EXPECT_FLOAT_EQ(m_client.deltas[0], 0.016f);
    EXPECT_FLOAT_EQ(m_client.deltas[1], 0.1f) << "a stall of 2 s advances the game by 0.1 s";
    EXPECT_EQ(source.waits, 0);
}

// While inactive the loop waits for records; the quit ends it without one more frame.
TEST_F(MainLoopTest, InactiveLoopWaitsAndQuitsWithoutAnotherFrame)
{
    m_client.activated = false;
    Tarvo::Test::ScriptedSource source;
    source.Idle(50 * kMs).Post(MakeMessage(Os::MsgPaint)).Idle().Post(MakeMessage(Os::MsgQuit, 0));
    EXPECT_EQ(m_loop.Run(source), 0);
    EXPECT_EQ(m_client.events, (std::vector<std::string>{"Show", "Dispatch 15"}));
    EXPECT_EQ(source.skippedIdles, 2);
    EXPECT_EQ(source.peeks, 0);
}

TEST_F(MainLoopTest, QuitArrivingWhileActiveEndsTheLoopAtOnce)
{
    Tarvo::Test::ScriptedSource source;
    source.Idle(10 * kMs).Post(MakeMessage(Os::MsgQuit, uint64_t(int64_t(-1)))).Idle(10 * kMs);
    EXPECT_EQ(m_loop.Run(source), -1);
    EXPECT_EQ(m_client.Count("Update"), 1u);
    EXPECT_EQ(source.Remaining(), 1u) << "nothing is taken after the quit";
}

TEST_F(MainLoopTest, PausesStopTheTimerSuppressRenderingAndMoveTheFocus)
{
    m_loop.GetTimer().Reset();
    m_loop.ChangePause(true);
    m_loop.ChangePause(true); // a second pause (full-screen deactivation)
    EXPECT_TRUE(m_loop.IsPaused());
    EXPECT_TRUE(m_loop.IsRenderSuppressed());
    EXPECT_TRUE(m_loop.GetTimer().IsStopped());
    EXPECT_EQ(m_client.Count("Focus lost"), 1u) << "only the first pause loses the focus";

    Os::AdvanceManualClock(5000 * kMs);
    m_loop.OnIdle();
    EXPECT_EQ(m_client.Count("Update"), 0u) << "no time passes while paused";
    EXPECT_EQ(m_client.Count("Render"), 0u);

    m_loop.ChangePause(false);
    EXPECT_TRUE(m_loop.IsPaused());
    EXPECT_EQ(m_client.Count("Focus gained"), 0u);
    m_loop.ChangePause(false);
    EXPECT_FALSE(m_loop.IsPaused());
    EXPECT_FALSE(m_loop.IsRenderSuppressed());
    EXPECT_EQ(m_client.Count("Focus gained"), 1u);

    // Unbalanced resumes never drive the counters below zero.
    m_loop.ChangePause(false);
    m_loop.ChangePause(false);
    EXPECT_EQ(m_loop.GetPauseCounter(), 0);
    m_loop.ChangePause(true);
    EXPECT_TRUE(m_loop.IsPaused());

    m_loop.ChangePause(false);
    Os::AdvanceManualClock(20 * kMs);
    m_loop.OnIdle();
    ASSERT_EQ(m_client.deltas.size(), 1u);
    EXPECT_NEAR(m_client.deltas[0], 0.02f, 1e-6f) << "the paused seconds do not reach the game";
}

TEST_F(MainLoopTest, ZeroStepRendersWithoutUpdating)
{
    m_loop.GetTimer().Reset();
    m_loop.OnIdle(); // no time has passed
    EXPECT_EQ(m_client.events, (std::vector<std::string>{"Render"}));
}

TEST_F(MainLoopTest, ForcedFrameRunsOnceWhilePaused)
{
    m_loop.GetTimer().Reset();
    m_loop.ChangePause(true);
    m_client.events.clear();
    m_loop.ForceOneFrame();
    m_loop.OnIdle();
    m_loop.OnIdle();
    EXPECT_EQ(m_client.events, (std::vector<std::string>{"Update", "Render"}));
    EXPECT_FALSE(m_loop.IsForcingOneFrame());
}

TEST_F(MainLoopTest, FastForwardKeepsFramesRunningWhileInactiveAndPaused)
{
    m_client.activated = false;
    m_client.forced = true;
    Tarvo::Test::ScriptedSource source;
    source.Idle(10 * kMs).Post(MakeMessage(Os::MsgUser), 0).Idle().Idle(30 * kMs);
    m_client.onDispatch = [&](const Os::Message&) { m_loop.ChangePause(true); };
    m_loop.Run(source);
    EXPECT_EQ(source.waits, 0);
    EXPECT_EQ(m_client.Count("Update"), 3u);
    EXPECT_EQ(m_client.Count("Render"), 3u);
}

TEST_F(MainLoopTest, SlowMachineModesSleepAfterEveryFrame)
{
    std::vector<uint64_t> waits;
    m_loop.SetWaitFunction(&WaitOnManualClock, &waits);
    m_loop.SetFrameRate(60); // the slow machine's sleep replaces the pacing
    m_loop.GetTimer().Reset();
    for (int mode : {1, 2, 3})
    {
        m_loop.SetSlowMachineMode(mode);
        m_loop.OnIdle();
    }
    EXPECT_EQ(waits, (std::vector<uint64_t>{50 * kMs, 100 * kMs, 200 * kMs}));
    m_loop.SetFrameRate(0);
    m_loop.SetSlowMachineMode(0);
    m_loop.OnIdle();
    EXPECT_EQ(waits.size(), 3u) << "an unpaced frame without the slow mode does not wait";
    m_loop.SetSlowMachineMode(7);
    EXPECT_EQ(m_loop.GetSlowMachineMode(), 0);
}

// Paced to 60 frames per second, frames that take 5 ms each wait out the rest
// of their sixtieth: 60 frames take one second on the clock.
TEST_F(MainLoopTest, PacedFramesWaitOutTheRestOfTheirPeriod)
{
    std::vector<uint64_t> waits;
    m_loop.SetWaitFunction(&WaitOnManualClock, &waits);
    m_loop.SetFrameRate(60);
    m_client.workNs = 5 * kMs;
    Tarvo::Test::ScriptedSource source;
    for (int i = 0; i < 60; ++i)
        source.Idle();
    const uint64_t before = Os::MonotonicNanoseconds();
    m_loop.Run(source);
    EXPECT_EQ(Os::MonotonicNanoseconds() - before, 1000 * kMs);
    ASSERT_EQ(waits.size(), 60u);
    uint64_t waited = 0;
    for (uint64_t wait : waits)
    {
        // 1/60 s less the 5 ms of work, to within the nanosecond the division rounds.
        EXPECT_NEAR(double(wait), 1e9 / 60 - 5e6, 1.0);
        waited += wait;
    }
    EXPECT_EQ(waited, 1000 * kMs - 60 * 5 * kMs);
    // The game sees the paced steps.
    ASSERT_EQ(m_client.deltas.size(), 59u) << "the first frame's step is 0";
    for (float delta : m_client.deltas)
        EXPECT_NEAR(delta, 1.0f / 60.0f, 1e-6f);
}

// A frame that overruns its period does not wait, and the frames after a long
// one start a new cadence instead of rushing to catch up.
TEST_F(MainLoopTest, PacingNeverWaitsAfterAnOverrunAndDoesNotRushAfterAStall)
{
    std::vector<uint64_t> waits;
    m_loop.SetWaitFunction(&WaitOnManualClock, &waits);
    m_loop.SetFrameRate(50); // 20 ms a frame
    m_loop.GetTimer().Reset();
    const struct
    {
        uint64_t work;
        uint64_t wait;
    } frames[] = {
        {5 * kMs, 15 * kMs}, {25 * kMs, 0},  // late by 5 ms: the cadence holds
        {5 * kMs, 10 * kMs}, {100 * kMs, 0}, // late by 85 ms: the cadence restarts
        {5 * kMs, 15 * kMs}, {20 * kMs, 0},  // exactly one period: no wait
        {2 * kMs, 18 * kMs},
    };
    for (const auto& frame : frames)
    {
        const size_t count = waits.size();
        m_client.workNs = frame.work;
        m_loop.OnIdle();
        const uint64_t waited = waits.size() > count ? waits.back() : 0;
        EXPECT_EQ(waited, frame.wait) << "work " << frame.work / kMs << " ms";
        EXPECT_LE(waits.size(), count + 1) << "one wait a frame at most";
    }
}

// A clock set back (tests move the manual one) never makes a frame wait longer
// than one period.
TEST_F(MainLoopTest, PacingWaitsAtMostOnePeriodWhenTheClockIsSetBack)
{
    std::vector<uint64_t> waits;
    m_loop.SetWaitFunction(&WaitOnManualClock, &waits);
    m_loop.SetFrameRate(50);
    m_loop.GetTimer().Reset();
    Os::AdvanceManualClock(10000 * kMs);
    m_loop.OnIdle();
    Os::SetManualClock(true, 1000 * kMs);
    m_loop.OnIdle();
    ASSERT_EQ(waits.size(), 2u);
    EXPECT_EQ(waits[0], 20 * kMs);
    EXPECT_EQ(waits[1], 20 * kMs);
}

TEST_F(MainLoopTest, FastForwardIsNeverPaced)
{
    std::vector<uint64_t> waits;
    m_loop.SetWaitFunction(&WaitOnManualClock, &waits);
    m_loop.SetFrameRate(60);
    m_client.forced = true;
    m_client.workNs = 1 * kMs;
    Tarvo::Test::ScriptedSource source;
    for (int i = 0; i < 100; ++i)
        source.Idle();
    m_loop.Run(source);
    EXPECT_EQ(m_client.Count("Update"), 100u);
    EXPECT_TRUE(waits.empty());

    // Once the fast forward ends, the frames are paced again.
    m_client.forced = false;
    m_loop.OnIdle();
    EXPECT_EQ(waits.size(), 1u);
}

TEST_F(MainLoopTest, FullScreenSwitchRunsAfterTheFrameBetweenAPauseAndAResume)
{
    Tarvo::Test::ScriptedSource source;
    m_client.onDispatch = [&](const Os::Message&) { m_loop.RequestFullscreenToggle(); };
    source.Post(MakeMessage(Os::MsgSysKeyDown)).Idle(10 * kMs).Idle(10 * kMs);
    m_loop.Run(source);
    EXPECT_EQ(m_client.events,
              (std::vector<std::string>{"Show", "Dispatch 260", "Update", "Render", "Focus lost", "Toggle",
                                        "Focus gained", "Update", "Render"}));
    EXPECT_FALSE(m_loop.IsFullscreenToggleRequested());
}

TEST_F(MainLoopTest, ExceptionInAFrameIsReportedAndEndsTheGame)
{
    Tarvo::Test::LogCapture log;
    m_loop.GetTimer().Reset();
    m_client.throwInUpdate = true;
    Os::AdvanceManualClock(10 * kMs);
    m_loop.OnIdle();
    EXPECT_EQ(m_client.events, (std::vector<std::string>{"Crashed"}));
    EXPECT_TRUE(log.Contains("KelmCrash, callstack:"));
    EXPECT_TRUE(log.Contains("Exception: std::runtime_error: broken update"));
}

// A fixed frame step: every frame advances the game by exactly the step,
// whatever the clock did, without pacing, and frames run while the
// application is inactive or paused, so that a run is the same each time.
TEST_F(MainLoopTest, AFixedStepAdvancesEveryFrameByExactlyTheStepUnpaced)
{
    std::vector<uint64_t> waits;
    m_loop.SetWaitFunction(&WaitOnManualClock, &waits);
    m_loop.SetFrameRate(60);
    m_loop.SetSlowMachineMode(2);
    m_loop.SetFixedFrameStep(1.0f / 64.0f);
    EXPECT_EQ(m_loop.GetFixedFrameStep(), 0.015625f);
    m_client.activated = false;
    m_client.workNs = 3 * kMs;
    Tarvo::Test::ScriptedSource source;
    source.Idle(1 * kMs).Idle(500 * kMs).Idle().Post(MakeMessage(Os::MsgUser)).Idle(40 * kMs).Idle();
    m_client.onDispatch = [&](const Os::Message&) { m_loop.ChangePause(true); };
    m_loop.Run(source);
    EXPECT_EQ(source.waits, 0) << "an inactive fixed-step run does not wait for messages";
    EXPECT_TRUE(waits.empty()) << "nor is it paced or slowed";
    EXPECT_EQ(m_client.deltas, std::vector<float>(5, 0.015625f));
    EXPECT_EQ(m_client.Count("Render"), 5u) << "rendered while paused too";
    EXPECT_EQ(m_loop.GetFrameCount(), 5u);

    // Values out of range switch it off; then frames measure and pace again.
    for (float wrong : {0.0f, -0.5f, 0.25f})
    {
        m_loop.SetFixedFrameStep(wrong);
        EXPECT_EQ(m_loop.GetFixedFrameStep(), 0.0f) << wrong;
    }
    m_loop.ChangePause(false);
    m_loop.SetSlowMachineMode(0);
    m_client.deltas.clear();
    Os::AdvanceManualClock(7 * kMs);
    m_loop.OnIdle();
    ASSERT_EQ(m_client.deltas.size(), 1u);
    EXPECT_NE(m_client.deltas[0], 0.015625f);
    EXPECT_EQ(waits.size(), 1u);
}

// The frame limit ends the game after its frame through the client's normal
// shutdown, once; no frame runs after it. Screenshot frames are requested just
// before their render.
TEST_F(MainLoopTest, TheFrameLimitEndsTheGameAfterItsFrameAndScreenshotFramesAreTaken)
{
    m_loop.SetFixedFrameStep(0.0625f);
    m_loop.SetFrameLimit(4);
    m_loop.SetScreenshotFrames({4, 2, 9});
    Tarvo::Test::ScriptedSource source;
    for (int i = 0; i < 10; ++i)
        source.Idle();
    m_loop.Run(source);
    EXPECT_EQ(m_client.events,
              (std::vector<std::string>{"Show", "Update", "Render", "Update", "Screenshot", "Render",
                                        "Update", "Render", "Update", "Screenshot", "Render", "End"}));
    EXPECT_EQ(m_loop.GetFrameCount(), 4u);
    EXPECT_EQ(m_loop.GetGameTime(), 0.25);
    m_loop.OnIdle();
    EXPECT_EQ(m_client.Count("Update"), 4u) << "no frame after the limit";
    EXPECT_EQ(m_client.Count("End"), 1u);
}

// Frame clicks are posted after their frame has rendered (the next frame
// handles them), each once, in their order within a frame; a click of a
// frame that rendered nothing goes after that frame all the same.
TEST_F(MainLoopTest, FrameClicksArePostedAfterTheirFramesOnce)
{
    m_loop.SetFixedFrameStep(0.0625f);
    m_loop.SetFrameClicks({{3, 5, 6}, {1, 1, 2}, {3, 7, 8}, {9, 0, 0}});
    Tarvo::Test::ScriptedSource source;
    for (int i = 0; i < 3; ++i)
        source.Idle();
    m_loop.Run(source);
    EXPECT_EQ(m_client.events,
              (std::vector<std::string>{"Show", "Update", "Render", "Click 1,2", "Update", "Render", "Update",
                                        "Render", "Click 5,6", "Click 7,8"}));

    // Rendering suppressed by a pause (and no fixed step): the click still goes.
    MainLoop paused(m_client);
    m_client.events.clear();
    paused.SetFrameClicks({{1, 4, 4}});
    paused.ChangePause(true);
    paused.OnIdle();
    paused.OnIdle();
    EXPECT_EQ(m_client.Count("Render"), 0u);
    EXPECT_EQ(m_client.Count("Click 4,4"), 1u);
}

// A click waits while the application is not activated, and goes (logged with
// the frame it follows) after the first frame that runs activated.
TEST_F(MainLoopTest, FrameClicksWaitForTheActivatedApplication)
{
    Tarvo::Test::LogCapture log;
    m_client.activated = false;
    m_loop.SetFixedFrameStep(0.0625f);
    m_loop.SetFrameClicks({{2, 9, 8}});
    for (int frame = 0; frame < 4; ++frame)
        m_loop.OnIdle();
    EXPECT_EQ(m_client.Count("Click 9,8"), 0u) << "no click reaches an inactive window";
    m_client.activated = true;
    m_loop.OnIdle();
    m_loop.OnIdle();
    EXPECT_EQ(m_client.Count("Click 9,8"), 1u);
    EXPECT_TRUE(log.Contains("Developer run: a left click at 9,8 after frame 5."));
}

// Frame keys go like the clicks: after their frame, each once, in their order
// within a frame and after that frame's clicks; held back while the
// application is not activated, and logged with the frame they follow.
TEST_F(MainLoopTest, FrameKeysArePostedAfterTheirFramesAndClicksOnce)
{
    Tarvo::Test::LogCapture log;
    m_loop.SetFixedFrameStep(0.0625f);
    m_loop.SetFrameClicks({{2, 1, 1}});
    m_loop.SetFrameKeys({{2, 43, 0, "Tab"}, {1, 4, 1, "Shift+a"}, {2, 69, 2, "Ctrl+F12"}, {6, 53, 0, "`"}});
    m_loop.OnIdle();
    m_loop.OnIdle();
    m_client.activated = false;
    m_loop.OnIdle();
    m_loop.OnIdle();
    m_loop.OnIdle();
    m_loop.OnIdle();
    EXPECT_EQ(m_client.Count("Key 53+0"), 0u) << "no key reaches an inactive window";
    m_client.activated = true;
    m_loop.OnIdle();
    std::vector<std::string> posted;
    for (const std::string& e : m_client.events)
        if (e.rfind("Key ", 0) == 0 || e.rfind("Click ", 0) == 0 || e == "Update")
            posted.push_back(e);
    EXPECT_EQ(posted, (std::vector<std::string>{"Update", "Key 4+1", "Update", "Click 1,1", "Key 43+0", "Key 69+2",
                                                "Update", "Update", "Update", "Update", "Update", "Key 53+0"}));
    EXPECT_TRUE(log.Contains("Developer run: the key Shift+a after frame 1."));
    EXPECT_TRUE(log.Contains("Developer run: the key ` after frame 7."));
}

// Drag and hold steps go like the keys: after their frame, after that frame's
// keys, in their order; held back while the application is not activated;
// presses, releases and keys logged with the frame they follow, moves not.
TEST_F(MainLoopTest, FrameInputsArePostedAfterTheirFramesAndKeysInOrder)
{
    Tarvo::Test::LogCapture log;
    using Kind = SFrameInput::Kind;
    m_loop.SetFixedFrameStep(0.0625f);
    m_loop.SetFrameKeys({{1, 43, 0, "Tab"}});
    const auto pointer = [](uint64_t frame, Kind kind, int button, int x, int y)
    {
        SFrameInput input;
        input.frame = frame;
        input.kind = kind;
        input.button = button;
        input.x = x;
        input.y = y;
        return input;
    };
    const auto key = [](uint64_t frame, Kind kind)
    {
        SFrameInput input;
        input.frame = frame;
        input.kind = kind;
        input.scanCode = 225;
        input.name = "Shift";
        return input;
    };
    m_loop.SetFrameInputs({pointer(2, Kind::Move, 0, 5, 6), key(4, Kind::KeyUp), pointer(1, Kind::Move, 0, 1, 2),
                           pointer(1, Kind::Press, 1, 1, 2), key(1, Kind::KeyDown),
                           pointer(3, Kind::Release, 1, 5, 6)});
    m_loop.OnIdle();
    m_client.activated = false;
    m_loop.OnIdle();
    m_loop.OnIdle();
    EXPECT_EQ(m_client.Count("Move 0@5,6"), 0u) << "nothing reaches an inactive window";
    m_client.activated = true;
    m_loop.OnIdle();
    m_loop.OnIdle();
    std::vector<std::string> posted;
    for (const std::string& e : m_client.events)
        if (e != "Render" && e != "Show")
            posted.push_back(e);
    // Frame 1's steps keep their given order (the key down given after the
    // press stays after it): sorting by frame is stable.
    EXPECT_EQ(posted, (std::vector<std::string>{"Update", "Key 43+0", "Move 0@1,2", "Press 1@1,2", "KeyDown 225",
                                                "Update", "Update", "Update", "Move 0@5,6", "Release 1@5,6",
                                                "KeyUp 225", "Update"}));
    EXPECT_TRUE(log.Contains("Developer run: the right button pressed at 1,2 after frame 1."));
    EXPECT_TRUE(log.Contains("Developer run: the right button let go at 5,6 after frame 4."));
    EXPECT_TRUE(log.Contains("Developer run: the key Shift pressed after frame 1."));
    EXPECT_TRUE(log.Contains("Developer run: the key Shift let go after frame 4."));
    EXPECT_FALSE(log.Contains("5,6 after frame 3"));
}
} // namespace Tarvo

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
    void RenderProject() override { events.push_back("Render"); }
    void ToggleFullscreen() override { events.push_back("Toggle"); }
    void Focus(bool gained) override { events.push_back(gained ? "Focus gained" : "Focus lost"); }
    void OnFrameCrashed() override { events.push_back("Crashed"); }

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
    std::function<void(const Os::Message&)> onDispatch;
    std::vector<std::string> events;
    std::vector<float> deltas;
};

void RecordSleep(uint32_t milliseconds, void* context)
{
    static_cast<std::vector<uint32_t>*>(context)->push_back(milliseconds);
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
    std::vector<uint32_t> sleeps;
    m_loop.SetSleepFunction(&RecordSleep, &sleeps);
    m_loop.GetTimer().Reset();
    for (int mode : {1, 2, 3, 0})
    {
        m_loop.SetSlowMachineMode(mode);
        m_loop.OnIdle();
    }
    EXPECT_EQ(sleeps, (std::vector<uint32_t>{50, 100, 200}));
    m_loop.SetSlowMachineMode(7);
    EXPECT_EQ(m_loop.GetSlowMachineMode(), 0);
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
} // namespace Tarvo

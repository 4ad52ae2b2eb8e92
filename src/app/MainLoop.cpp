/*
 * Alternates between passing queued messages to the client and, when the source yields none,
 * running one frame. Run calls OnIdle, which wraps Frame in a catch-all; Frame ticks the timer,
 * updates, renders, posts scheduled input, checks the frame limit and then waits. The developer
 * lists are kept sorted by frame, and all of them are compared with the same m_frameCount. Pausing
 * moves two counters together, and pacing carries its origin and frame number from one frame to
 * the next, so whatever changes the rate or the step must drop that cadence.
 */
#include "app/MainLoop.h"

#include "app/CrashGuard.h"
#include "kernel/Log.h"
#include "kernel/Threads.h"
#include "platform/OsThread.h"
#include "platform/win32/Messages.h"

#include <algorithm>
#include <exception>

namespace Tarvo
{
namespace
{
constexpr uint64_t kNanosecondsPerSecond = 1000000000u;

void SleepFor(uint64_t nanoseconds, void*)
{
    Os::SleepNanoseconds(nanoseconds);
}
} // namespace

// The client is held by reference and must outlive the loop.
MainLoop::MainLoop(ILoopClient& client) : m_client(client), m_wait(&SleepFor) {}

int MainLoop::Run(Os::IMessageSource& source)
{
    m_client.ShowWindow();
    m_timer.Reset();
    Os::Message message;
    for (;;)
    {
        // Asked again on every pass, so a message that changes the activation decides at once
        // whether the next pass polls or sleeps.
        const bool taken = (m_client.IsActivated() || m_client.IsForcedRunning() || m_fixedStep > 0.0f)
                               ? source.PeekMessage(message)
                               : source.WaitMessage(message);
        if (taken)
        {
            // The window is gone by now: no frame may run after the quit.
            if (message.id == Os::MsgQuit)
                break;
            m_client.DispatchMessage(message);
            continue;
        }
        OnIdle();
        if (m_fullscreenRequested)
        {
            // Cleared before the switch, so a request made while switching is kept for the next
            // pass. If the game was already paused, the counter goes 1, 2, 1 and no focus call is
            // made.
            m_fullscreenRequested = false;
            ChangePause(true);
            m_client.ToggleFullscreen();
            ChangePause(false);
        }
    }
    return int(int64_t(message.wParam));
}

void MainLoop::OnIdle()
{
    try
    {
        Frame();
    }
    catch (...)
    {
        // The exception can only be fetched inside the handler. The rest of the frame, its wait
        // included, has been skipped by now.
        ReportCrash(std::current_exception());
        m_client.OnFrameCrashed();
    }
}

void MainLoop::Frame()
{
    // After the limit the game is on its way out: no frame runs any more.
    if (m_ended)
        return;
    const bool fixed = m_fixedStep > 0.0f;
    const bool forced = m_client.IsForcedRunning() || fixed;
    const uint64_t start = GetPerformanceCounter();
    // The timer ticks under a fixed step too: the total and absolute times still come from it, and
    // only the delta is replaced.
    m_timer.Tick(m_totalTime, m_absoluteTime, m_deltaTime);
    if (fixed)
        m_deltaTime = double(m_fixedStep);
    // Counted before any work, so the first frame is number 1, as the developer lists expect.
    ++m_frameCount;
    if (m_deltaTime > 0.0 || m_forceOneFrame || forced)
        UpdateProject(m_deltaTime);
    if (!IsRenderSuppressed() || m_forceOneFrame || forced)
    {
        // The search relies on the sorted list. The request has to precede the render, because it
        // applies to the next frame drawn; a listed frame that does not render asks for nothing.
        if (std::binary_search(m_screenshotFrames.begin(), m_screenshotFrames.end(), m_frameCount))
            m_client.RequestScreenshot();
        m_client.RenderProject();
        m_forceOneFrame = false;
    }
    // Clicks of frames that are past (a frame that rendered nothing) go too;
    // while the window is not active they wait, as a player's would not
    // reach it.
    for (; m_nextClick < m_clicks.size() && m_clicks[m_nextClick].frame <= m_frameCount &&
           m_client.IsActivated();
         ++m_nextClick)
    {
        const SFrameClick& click = m_clicks[m_nextClick];
        LogInfo("GameApp", __LINE__, "MainLoop::Frame", 0,
                "Developer run: a left click at %d,%d after frame %llu.", click.x, click.y,
                static_cast<unsigned long long>(m_frameCount));
        m_client.PostClick(click.x, click.y);
    }
    // The test is <= and not ==, so overdue entries are caught up: a key set for frame 10 goes out
    // after frame 14 if the window only becomes active then.
    for (; m_nextKey < m_keys.size() && m_keys[m_nextKey].frame <= m_frameCount && m_client.IsActivated();
         ++m_nextKey)
    {
        const SFrameKey& key = m_keys[m_nextKey];
        LogInfo("GameApp", __LINE__, "MainLoop::Frame", 0, "Developer run: the key %s after frame %llu.",
                key.name.c_str(), static_cast<unsigned long long>(m_frameCount));
        m_client.PostKey(key.scanCode, key.modifiers);
    }
    for (; m_nextInput < m_inputs.size() && m_inputs[m_nextInput].frame <= m_frameCount && m_client.IsActivated();
         ++m_nextInput)
    {
        const SFrameInput& input = m_inputs[m_nextInput];
        // Each press and release is logged; the moves between them are not.
        const char* const button = input.button == 1 ? "right" : "left";
        switch (input.kind)
        {
        case SFrameInput::Kind::Press:
            LogInfo("GameApp", __LINE__, "MainLoop::Frame", 0,
                    "Developer run: the %s button pressed at %d,%d after frame %llu.", button, input.x, input.y,
                    static_cast<unsigned long long>(m_frameCount));
            break;
        case SFrameInput::Kind::Release:
            LogInfo("GameApp", __LINE__, "MainLoop::Frame", 0,
                    "Developer run: the %s button let go at %d,%d after frame %llu.", button, input.x, input.y,
                    static_cast<unsigned long long>(m_frameCount));
            break;
        case SFrameInput::Kind::KeyDown:
        case SFrameInput::Kind::KeyUp:
            LogInfo("GameApp", __LINE__, "MainLoop::Frame", 0, "Developer run: the key %s %s after frame %llu.",
                    input.name.c_str(), input.kind == SFrameInput::Kind::KeyDown ? "pressed" : "let go",
                    static_cast<unsigned long long>(m_frameCount));
            break;
        case SFrameInput::Kind::Move:
            break;
        }
        // Moves are posted as well; the switch above only picks the log line.
        m_client.PostInput(input);
    }
    if (m_frameLimit > 0 && m_frameCount >= m_frameLimit)
    {
        // Set before the client is told, so a frame started from within EndGame returns at once.
        // With a limit of 3, the third frame still renders and posts its input, and a fourth is
        // not even counted.
        m_ended = true;
        LogInfo("GameApp", __LINE__, "MainLoop::Frame", 0,
                "Frame limit reached: %llu frames, %.9g s of game time; the game ends.",
                static_cast<unsigned long long>(m_frameCount), m_gameTime);
        m_client.EndGame();
        return;
    }
    // Indexed by the slow-machine mode; only 1 to 3 get that far, so mode 2 waits 100,000,000 ns.
    // The order of the branches matters: a fixed step beats the sleep, and the sleep also applies
    // during the fast forward. Each branch that does not pace drops the cadence.
    static constexpr uint64_t kSleepMilliseconds[] = {0, 50, 100, 200};
    if (fixed)
        m_cadenceFrames = 0;
    else if (m_slowMachineMode > 0 && m_slowMachineMode < 4)
    {
        m_cadenceFrames = 0;
        Wait(kSleepMilliseconds[m_slowMachineMode] * 1000000u);
    }
    else if (forced || m_frameRate <= 0)
        m_cadenceFrames = 0;
    else
        PaceFrame(start);
}

void MainLoop::PaceFrame(uint64_t start)
{
    // Needs a frame rate above 0, which Frame has checked. Multiplying before dividing keeps
    // rounding from piling up: at 1,000,000,000 counts per second and 60 frames, a period
    // truncates to 16,666,666, yet frame 60 is due exactly one second after the origin.
    const uint64_t frequency = GetPerformanceFrequency();
    const auto due = [&](uint64_t frame)
    { return m_cadenceOrigin + frame * frequency / uint64_t(m_frameRate); };
    // A frame that starts a whole period late (after a wait for messages, a
    // stall, a fast forward) begins a new cadence rather than rushing to catch
    // up; so does one that starts before the cadence did (a clock set back).
    if (m_cadenceFrames == 0 || start < m_cadenceOrigin || start >= due(m_cadenceFrames + 1))
    {
        // With 1000 counts per second, 50 frames per second and origin 1000, the second frame
        // should start near 1020: a start at 1039 keeps the cadence, one at 1040 begins a new one.
        // The lambda reads the origin by reference, so the due time below uses the new value.
        m_cadenceOrigin = start;
        m_cadenceFrames = 0;
    }
    ++m_cadenceFrames;
    const uint64_t next = due(m_cadenceFrames);
    const uint64_t now = GetPerformanceCounter();
    if (now >= next)
        return;
    // Never more than one period, whatever the clock did meanwhile.
    const uint64_t counts = std::min(next - now, frequency / uint64_t(m_frameRate));
    // Floating point keeps the product from overflowing 64 bits; 20 counts at 1000 per second
    // become 20,000,000 ns.
    Wait(uint64_t(static_cast<long double>(counts) * kNanosecondsPerSecond / frequency));
}

void MainLoop::Wait(uint64_t nanoseconds)
{
    m_wait(nanoseconds, m_waitContext);
}

void MainLoop::UpdateProject(double delta)
{
    float step = float(delta);
    if (!(step >= 0.0f)) // below zero (or not a number)
        step = 0.0f;
    if (step > kMaxStep)
        step = kMaxStep;
    // Adds the clamped step, so a stall of 2 s moves game time by 0.1 s only.
    m_gameTime += double(step);
    m_client.UpdateProject(step);
}

void MainLoop::ChangePause(bool pause)
{
    const int change = pause ? 1 : -1;
    // A resume without a pause is clamped back to 0, so the next pause still takes effect.
    m_pauseCounter += change;
    if (m_pauseCounter < 0)
        m_pauseCounter = 0;
    m_renderSuppressCounter += change;
    if (m_renderSuppressCounter < 0)
        m_renderSuppressCounter = 0;

    // Runs on every change, not only on transitions: going from 2 to 1 stops the timer again.
    if (m_pauseCounter > 0)
        m_timer.Stop();
    else
        m_timer.Start();

    // m_paused still holds the state before this call, which limits the focus calls to the changes
    // between 0 and 1. It is updated last, so IsPaused gives the old answer inside Focus.
    if (!m_paused && m_pauseCounter > 0)
        m_client.Focus(false);
    else if (m_paused && m_pauseCounter == 0)
        m_client.Focus(true);

    m_paused = m_pauseCounter > 0;
}

void MainLoop::SetSlowMachineMode(int mode)
{
    // Keeps the mode within the sleep table that Frame indexes.
    m_slowMachineMode = (mode >= 0 && mode < 4) ? mode : 0;
}

void MainLoop::SetFrameRate(int framesPerSecond)
{
    m_frameRate = framesPerSecond > 0 ? framesPerSecond : 0;
    // Due times are computed from the rate, so frames counted at the old rate would give wrong
    // ones.
    m_cadenceFrames = 0;
}

void MainLoop::SetFixedFrameStep(float seconds)
{
    // Not a number fails both comparisons and switches the fixed step off.
    m_fixedStep = (seconds > 0.0f && seconds <= kMaxStep) ? seconds : 0.0f;
    m_cadenceFrames = 0;
}

void MainLoop::SetScreenshotFrames(std::vector<uint64_t> frames)
{
    std::sort(frames.begin(), frames.end());
    m_screenshotFrames = std::move(frames);
}

void MainLoop::SetFrameClicks(std::vector<SFrameClick> clicks)
{
    std::stable_sort(clicks.begin(), clicks.end(),
                     [](const SFrameClick& a, const SFrameClick& b) { return a.frame < b.frame; });
    m_clicks = std::move(clicks);
    // Starts the new list from its beginning: entries for frames already past are posted after the
    // next active frame.
    m_nextClick = 0;
}

void MainLoop::SetFrameKeys(std::vector<SFrameKey> keys)
{
    std::stable_sort(keys.begin(), keys.end(),
                     [](const SFrameKey& a, const SFrameKey& b) { return a.frame < b.frame; });
    m_keys = std::move(keys);
    m_nextKey = 0;
}

void MainLoop::SetFrameInputs(std::vector<SFrameInput> inputs)
{
    // Stability matters here: a press and its release in the same frame must not change places.
    std::stable_sort(inputs.begin(), inputs.end(),
                     [](const SFrameInput& a, const SFrameInput& b) { return a.frame < b.frame; });
    m_inputs = std::move(inputs);
    m_nextInput = 0;
}

void MainLoop::SetWaitFunction(WaitFunction function, void* context)
{
    m_wait = function != nullptr ? function : &SleepFor;
    m_waitContext = function != nullptr ? context : nullptr;
}
} // namespace Tarvo

#include "app/MainLoop.h"

#include "app/CrashGuard.h"
#include "kernel/Threads.h"
#include "platform/win32/Messages.h"

#include <exception>

namespace Tarvo
{
namespace
{
void ThreadSleep(uint32_t milliseconds, void*)
{
    Thread::Sleep(milliseconds);
}
} // namespace

MainLoop::MainLoop(ILoopClient& client) : m_client(client), m_sleep(&ThreadSleep) {}

int MainLoop::Run(Os::IMessageSource& source)
{
    m_client.ShowWindow();
    m_timer.Reset();
    Os::Message message;
    for (;;)
    {
        const bool taken = (m_client.IsActivated() || m_client.IsForcedRunning())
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
        ReportCrash(std::current_exception());
        m_client.OnFrameCrashed();
    }
}

void MainLoop::Frame()
{
    const bool forced = m_client.IsForcedRunning();
    m_timer.Tick(m_totalTime, m_absoluteTime, m_deltaTime);
    if (m_deltaTime > 0.0 || m_forceOneFrame || forced)
        UpdateProject(m_deltaTime);
    if (!IsRenderSuppressed() || m_forceOneFrame || forced)
    {
        m_client.RenderProject();
        m_forceOneFrame = false;
    }
    static constexpr uint32_t kSleeps[] = {0, 50, 100, 200};
    if (m_slowMachineMode > 0 && m_slowMachineMode < 4)
        m_sleep(kSleeps[m_slowMachineMode], m_sleepContext);
}

void MainLoop::UpdateProject(double delta)
{
    float step = float(delta);
    if (!(step >= 0.0f)) // below zero (or not a number)
        step = 0.0f;
    if (step > kMaxStep)
        step = kMaxStep;
    m_client.UpdateProject(step);
}

void MainLoop::ChangePause(bool pause)
{
    const int change = pause ? 1 : -1;
    m_pauseCounter += change;
    if (m_pauseCounter < 0)
        m_pauseCounter = 0;
    m_renderSuppressCounter += change;
    if (m_renderSuppressCounter < 0)
        m_renderSuppressCounter = 0;

    if (m_pauseCounter > 0)
        m_timer.Stop();
    else
        m_timer.Start();

    if (!m_paused && m_pauseCounter > 0)
        m_client.Focus(false);
    else if (m_paused && m_pauseCounter == 0)
        m_client.Focus(true);

    m_paused = m_pauseCounter > 0;
}

void MainLoop::SetSlowMachineMode(int mode)
{
    m_slowMachineMode = (mode >= 0 && mode < 4) ? mode : 0;
}

void MainLoop::SetSleepFunction(SleepFunction function, void* context)
{
    m_sleep = function != nullptr ? function : &ThreadSleep;
    m_sleepContext = function != nullptr ? context : nullptr;
}
} // namespace Tarvo

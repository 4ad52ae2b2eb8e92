/*
 * Takes window messages through the guarded StaticWndProc into WndProc, which acts on them
 * whatever the input source answered; that answer only decides whether the default handling still
 * runs. Activation leads to focus, and a focus change informs the input source and the project,
 * while pauses go to the frame loop, which works back through the client methods. The activation
 * and focus flags turn repeated notifications into no-ops. The project may be null, so its uses
 * are guarded, and a window without one counts as windowed.
 */
#include "app/WindowProcedure.h"

#include "app/CrashGuard.h"
#include "app/ShellProject.h"
#include "input/Win32LowLevelInputSource.h"
#include "kernel/Log.h"
#include "platform/win32/Messages.h"
#include "platform/win32/QuitSignals.h"
#include "platform/win32/WindowInterface.h"

#include <exception>

namespace Tarvo
{
namespace
{
constexpr const char* kLogFile = "GameApp";

// Mode 0, like any value outside 1 to 3, gives an empty suffix, so the title returns to its plain
// form when Alt+S wraps round.
const char* SlowMachineSuffix(int mode)
{
    switch (mode)
    {
    case 1:
        return " (Slow Machine Emulation Mode: 20 FPS)";
    case 2:
        return " (Slow Machine Emulation Mode: 10 FPS)";
    case 3:
        return " (Slow Machine Emulation Mode: 5 FPS)";
    default:
        return "";
    }
}
} // namespace

// The loop receives this object while it is still being built: the fields declared after m_loop
// are not initialised yet, so the loop's constructor may keep the reference but must not call back
// through it.
WindowProcedure::WindowProcedure(Os::IWindow& window) : m_window(window), m_loop(*this) {}

WindowProcedure::~WindowProcedure() = default;

void WindowProcedure::SetInputSource(const std::shared_ptr<Win32LowLevelInputSource>& source)
{
    m_input = source;
}

int64_t WindowProcedure::StaticWndProc(const Os::Message& message)
{
    try
    {
        return WndProc(message);
    }
    catch (...)
    {
        ReportCrash(std::current_exception());
        m_window.Destroy();
        return m_window.DefaultProcedure(message);
    }
}

// A message the input source has taken is answered with 0 and does not reach the window's default
// handling.
int64_t WindowProcedure::Default(const Os::Message& message, bool handledByInput)
{
    return handledByInput ? 0 : m_window.DefaultProcedure(message);
}

int64_t WindowProcedure::WndProc(const Os::Message& message)
{
    using namespace Os;
    const bool handled = m_input ? m_input->HandleMessage(message) : false;

    switch (message.id)
    {
    case MsgCreate:
        Activate(true);
        return 0;
    case MsgDestroy:
        // The one place here that posts the quit: a close, Alt+F4, a crash and EndGame only
        // destroy the window and rely on this message to follow.
        m_window.PostQuit(0);
        return 0;
    case MsgClose:
        // A nonzero wParam carries the number of the quit signal that asked for the close; a plain
        // close has 0 and is not logged.
        if (message.wParam != 0)
            TARVO_LOG_INFO(1, "Close requested by %s: the game shuts down",
                           Os::QuitSignalName(int(message.wParam)));
        m_window.Destroy();
        return 0;
    case MsgSize:
        return OnSize(message);
    case MsgPaint:
        if (m_project != nullptr)
        {
            m_project->PaintWindow();
            // The inactive window keeps showing the last frame. Before the
            // first, a loop that runs frames whatever the activation (a fixed
            // step, a fast forward) draws it at once: the scene is drawn once.
            const bool framesComing = m_loop.GetFrameCount() == 0 &&
                                      (m_loop.GetFixedFrameStep() > 0.0f || IsForcedRunning());
            // With the window inactive and no frame counted yet, a fixed step of 0 without fast
            // forward draws here, while a step of 0.05 leaves the drawing to the loop. An active
            // window gets only PaintWindow.
            if (!m_activated && !framesComing)
                m_project->RenderProject();
        }
        return Default(message, handled);
    case MsgActivateApp:
        return OnActivateApp(message);
    case MsgNcActivate:
        return OnNcActivate(message, handled);
    case MsgKeyDown:
    case MsgKeyUp:
    case MsgSysKeyDown:
    case MsgSysKeyUp:
        return OnKey(message, handled);
    case MsgSysCommand:
        // Windows uses the low four bits of a system command itself, so they are masked off before
        // the comparison: 0xF012 becomes 0xF010, the move command.
        switch (uint32_t(message.wParam) & 0xFFF0u)
        {
        case ScKeyMenu:
            // Answering 0 keeps the Alt key from opening the window menu.
            return 0;
        case ScSize:
        case ScMove:
        case ScMaximize:
            // In full screen the command is dropped, so the window cannot be moved, resized or
            // maximised out of place.
            return IsWindowed() ? Default(message, handled) : 0;
        default:
            return Default(message, handled);
        }
    case MsgLButtonDown:
    case MsgRButtonDown:
    case MsgMButtonDown:
    case MsgXButtonDown:
        m_window.SetInputFocus();
        return 0;
    case MsgPowerBroadcast:
        if (message.wParam == PowerQuerySuspend)
            return 1;
        if (message.wParam == PowerResumeSuspend)
        {
            // Moves the timer's base and previous reading to now, so the time spent asleep does
            // not arrive as one huge frame step.
            m_loop.GetTimer().Reset();
            return 1;
        }
        return Default(message, handled);
    case MsgEnterSizeMove:
        // Set before the pause, because a focus loss caused by the pause reads this flag in Focus
        // to leave the in-game menu closed.
        m_inSizeMove = true;
        m_loop.ChangePause(true);
        return 0;
    case MsgExitSizeMove:
        m_inSizeMove = false;
        m_loop.ChangePause(false);
        return 0;
    default:
        return Default(message, handled);
    }
}

// Minimising pauses the loop and returns early; the other known kinds go on to pass the client
// size to the input source. Only a restore with a nonzero height can release the pause or advance
// the activation stage.
int64_t WindowProcedure::OnSize(const Os::Message& message)
{
    using namespace Os;
    const uint32_t kind = uint32_t(message.wParam);
    const char* const function = "Application::WndProc";
    switch (kind)
    {
    case SizeMinimized:
        LogDebug(kLogFile, __LINE__, function, 0, "WM_SIZE: SIZE_MINIMIZED");
        m_loop.ChangePause(true);
        m_minimised = true;
        return 0;
    case SizeRestored:
        LogDebug(kLogFile, __LINE__, function, 0, "WM_SIZE: SIZE_RESTORED");
        break;
    case SizeMaximized:
        LogDebug(kLogFile, __LINE__, function, 0, "WM_SIZE: SIZE_MAXIMIZED");
        break;
    case SizeMaxHide:
        LogDebug(kLogFile, __LINE__, function, 0, "WM_SIZE: SIZE_MAXHIDE");
        break;
    case SizeMaxShow:
        break;
    default:
        return 0;
    }

    int width = 0;
    int height = 0;
    m_window.GetClientSize(width, height);
    // A size with a side of 0 is not passed on, so the input source keeps the one it had.
    if (width != 0 && height != 0 && m_input)
        m_input->SetClientSize(width, height);
    if (kind == SizeRestored && height != 0)
    {
        // An ordinary resize also arrives as a restore; without this flag it would release a pause
        // that minimising never took.
        if (m_minimised)
        {
            m_loop.ChangePause(false);
            m_minimised = false;
        }
        if (m_activationStage == 1)
        {
            LogDebug(kLogFile, __LINE__, function, 0, "STAGE 2");
            m_activationStage = 2;
        }
    }
    return 0;
}

// The two branches mirror each other: m_activated lets a change through once, so the pauses taken
// and released here stay paired. The first activation after MsgCreate returns early, since
// Activate(true) has already run there and no pause was taken.
int64_t WindowProcedure::OnActivateApp(const Os::Message& message)
{
    if (message.wParam == 1)
    {
        if (m_activated)
            return 0;
        Activate(true);
        m_loop.ChangePause(false);
        // The flag, not the current screen mode, decides the second release, so the calls still
        // pair up if the mode changed while the window was inactive.
        if (m_fullscreenDeactivationPause)
        {
            m_loop.ChangePause(false);
            m_fullscreenDeactivationPause = false;
        }
        // Windowed: the player's own shortcut settings; full screen: disarmed.
        SetAccessibilityKeys(IsWindowed());
        LogDebug(kLogFile, __LINE__, "Application::WndProc", 0, "STAGE 0");
        m_activationStage = 0;
    }
    else if (message.wParam == 0)
    {
        if (!m_activated)
            return 0;
        // Returns before any state changes: m_activated stays true, so the next activation returns
        // early too and releases no pause.
        if (m_developerRun)
        {
            LogInfo(kLogFile, __LINE__, "Application::WndProc", 0,
                    "Developer run: the window was deactivated; the game goes on.");
            return 0;
        }
        Activate(false);
        m_loop.ChangePause(true);
        if (!IsWindowed())
        {
            m_loop.ChangePause(true);
            m_fullscreenDeactivationPause = true;
        }
        SetAccessibilityKeys(true);
    }
    return 0;
}

// The stage starts at 0; a deactivation of the frame sets 1, a restoring size message then sets 2,
// and the next deactivation is refused and sets 0 again. A second deactivation at stage 1, with no
// restore between, gets the default handling and leaves the stage at 1. An activation of the
// application that takes effect also sets the stage to 0.
int64_t WindowProcedure::OnNcActivate(const Os::Message& message, bool handledByInput)
{
    const char* const function = "Application::WndProc";
    LogDebug(kLogFile, __LINE__, function, 0, "WM_NCACTIVATE: %s", message.wParam != 0 ? "TRUE" : "FALSE");
    if (message.wParam != 0)
        return Default(message, handledByInput);
    if (m_activationStage == 0)
    {
        LogDebug(kLogFile, __LINE__, function, 0, "STAGE 1");
        m_activationStage = 1;
        return Default(message, handledByInput);
    }
    if (m_activationStage == 2)
    {
        LogDebug(kLogFile, __LINE__, function, 0, "STAGE 3 - RESET");
        m_activationStage = 0;
        return 0; // refuses this deactivation of the frame
    }
    return Default(message, handledByInput);
}

int64_t WindowProcedure::OnKey(const Os::Message& message, bool handledByInput)
{
    using namespace Os;
    const uint32_t key = uint32_t(message.wParam);
    const bool down = message.id == MsgKeyDown || message.id == MsgSysKeyDown;
    const bool alt = IsAltDown(message.lParam);
    const bool control = (m_window.GetModifierState() & ModifierControl) != 0;

    if (message.id == MsgSysKeyDown && key == Vk::Return && alt && !control)
    {
        // Entering full screen needs no check, but leaving it depends on the project having a
        // windowed mode; otherwise a dialog appears. The switch is only requested here, and
        // ToggleFullscreen carries it out.
        if (IsWindowed() || (m_project != nullptr && m_project->IsWindowedModeAvailable()))
            m_loop.RequestFullscreenToggle();
        else if (m_project != nullptr)
            m_project->ShowBadScreenSizeDialog();
        return 0;
    }
    // Acts on the release, so the key repeat of a held key cannot take a series of screenshots.
    if (message.id == MsgKeyUp && key == Vk::Snapshot)
    {
        if (m_project == nullptr)
            return Default(message, handledByInput);
        m_project->TakeScreenshot();
        return 0;
    }
    if (key == Vk::F4 && alt && !control && down)
    {
        m_window.Destroy();
        return 0;
    }
    if (key == Vk::KeyS && alt && down)
    {
        // Steps through 0, 1, 2, 3 and back: from 3, (3 + 1) % 4 gives 0. Unlike the other
        // shortcuts, this one still goes on to the default handling.
        const int mode = (m_loop.GetSlowMachineMode() + 1) % 4;
        m_loop.SetSlowMachineMode(mode);
        m_window.SetTitle(m_title + SlowMachineSuffix(mode));
    }
    return Default(message, handledByInput);
}

void WindowProcedure::Activate(bool active)
{
    const char* const function = "Application::Activate";
    if (active)
    {
        if (m_activated)
            return;
        LogDebug(kLogFile, __LINE__, function, 0, "Application was activated.");
        m_activated = true;
        Focus(true);
        return;
    }
    if (!m_activated)
        return;
    LogDebug(kLogFile, __LINE__, function, 0, "Application was deactivated.");
    m_activated = false;
    Focus(false);
    if (!IsWindowed())
        m_window.Minimise();
}

void WindowProcedure::Focus(bool gained)
{
    const char* const function = "Application::Focus";
    if (gained)
    {
        if (m_focused)
            return;
        LogDebug(kLogFile, __LINE__, function, 0, "Application got focus.");
        m_focused = true;
        if (m_input)
            m_input->NotifyFocusGained();
        if (m_project != nullptr)
            m_project->OnApplicationFocus(true);
        return;
    }
    if (!m_focused)
        return;
    if (m_developerRun)
    {
        LogInfo(kLogFile, __LINE__, function, 0, "Developer run: the focus loss is ignored; the game goes on.");
        return;
    }
    LogDebug(kLogFile, __LINE__, function, 0, "Application lost focus.");
    // Cleared before the calls below, so a repeated focus loss during them returns early and
    // cannot open the menu again.
    m_focused = false;
    m_loop.ForceOneFrame(); // the next frame draws the menu below
    if (m_input)
        m_input->NotifyFocusLost();
    if (m_project != nullptr)
    {
        if (!m_inSizeMove)
            m_project->ShowInGameMenuDialog(true);
        m_project->OnApplicationFocus(false);
    }
}

void WindowProcedure::ToggleFullscreen()
{
    if (m_project == nullptr)
        return;
    const bool target = !m_project->IsFullscreen();
    LogDebug(kLogFile, __LINE__, "Application::ToggleFullscreen", 0,
             target ? "Switching to full-screen mode." : "Switching to windowed mode.");
    SetWindowMode(target);
    bool success = true;
    // The window has already changed; if the renderer refuses to follow, the window goes back to
    // its former mode. The project hears the result either way. In a focus test the renderer is
    // not asked and the switch counts as successful.
    if (!m_focusTest)
    {
        success = m_project->RequestRendererModeSwitch();
        if (!success)
            SetWindowMode(!target);
    }
    m_project->OnModeSwitched(success);
}

void WindowProcedure::SetWindowMode(bool fullscreen)
{
    // The full-screen size comes from the project, so without one the window is set to windowed
    // mode even when full screen was asked for.
    if (fullscreen && m_project != nullptr)
        m_window.SetFullscreen(true, m_project->GetFullscreenWidth(), m_project->GetFullscreenHeight());
    else
        m_window.SetFullscreen(false, 0, 0);
}

bool WindowProcedure::IsWindowed() const
{
    return m_project == nullptr || !m_project->IsFullscreen();
}

void WindowProcedure::SetAccessibilityKeys(bool allow)
{
    m_window.SetSystemShortcutsAllowed(allow);
}

void WindowProcedure::ShowWindow()
{
    m_window.Show();
}

bool WindowProcedure::IsForcedRunning()
{
    return m_project != nullptr && m_project->IsFastForwarding();
}

void WindowProcedure::UpdateProject(float delta)
{
    // The project's update runs the frame: input, cursor, the scene, sound and music.
    if (m_project != nullptr)
        m_project->UpdateProject(delta);
}

void WindowProcedure::RenderProject()
{
    // The project draws its scene (or has the renderer present an empty frame).
    if (m_project != nullptr)
        m_project->RenderProject();
}

void WindowProcedure::OnFrameCrashed()
{
    m_window.Destroy();
}

void WindowProcedure::EndGame()
{
    m_window.Destroy();
}

void WindowProcedure::PostClick(int x, int y)
{
    m_window.PostClick(x, y);
}

void WindowProcedure::PostKey(int scanCode, uint32_t modifiers)
{
    m_window.PostKey(scanCode, modifiers);
}

void WindowProcedure::PostInput(const SFrameInput& input)
{
    // Press and release share one call, told apart by a boolean that is true for the press; key
    // changes work the same way.
    switch (input.kind)
    {
    case SFrameInput::Kind::Move:
        m_window.PostMouseMove(input.x, input.y);
        return;
    case SFrameInput::Kind::Press:
    case SFrameInput::Kind::Release:
        m_window.PostMouseButton(input.button, input.kind == SFrameInput::Kind::Press, input.x, input.y);
        return;
    case SFrameInput::Kind::KeyDown:
    case SFrameInput::Kind::KeyUp:
        m_window.PostKeyChange(input.scanCode, input.modifiers, input.kind == SFrameInput::Kind::KeyDown);
        return;
    }
}

void WindowProcedure::RequestScreenshot()
{
    if (m_project != nullptr)
        m_project->TakeScreenshot();
}
} // namespace Tarvo

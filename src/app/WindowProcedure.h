#pragma once
// The main window's procedure: turns message records into the application's
// states (activation and focus, minimised and restored, the size/move loop,
// power suspension, windowed and full-screen mode) and owns the game's system
// keys: Alt+Enter (screen mode), Alt+F4 (quit), Alt+S (slow-machine
// emulation) and Print Screen (screenshot). Every record goes to the input
// source first. It is also the frame loop's client, and owns that loop.
#include "app/MainLoop.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Tarvo
{
namespace Os
{
class IWindow;
struct Message;
} // namespace Os

class IShellProject;
class Win32LowLevelInputSource;

class WindowProcedure final : public ILoopClient
{
public:
    // The window must outlive the procedure.
    explicit WindowProcedure(Os::IWindow& window);
    ~WindowProcedure() override;
    WindowProcedure(const WindowProcedure&) = delete;
    WindowProcedure& operator=(const WindowProcedure&) = delete;

    MainLoop& GetLoop() { return m_loop; }
    // Not owned; null until the project is loaded (and again after it closed).
    void SetProject(IShellProject* project) { m_project = project; }
    void SetInputSource(const std::shared_ptr<Win32LowLevelInputSource>& source);
    // "-focustest": full-screen switches change the window only, never the renderer.
    void SetFocusTest(bool focusTest) { m_focusTest = focusTest; }
    // A developer run (a fixed step, scripted input, the automatic play-through)
    // keeps running when the window loses the focus: a deactivation and a focus
    // loss (also the one of a pause: the size/move loop, a minimised window,
    // a screen-mode switch) are logged and ignored, so the application stays
    // activated and focused, the game does not pause, the input keeps its
    // state and no in-game menu opens; a scripted run plays as scripted with
    // or without a window manager.
    void SetDeveloperRun(bool developerRun) { m_developerRun = developerRun; }
    bool IsDeveloperRun() const { return m_developerRun; }
    // The window title without the slow-machine suffix.
    void SetWindowTitle(const std::string& utf8) { m_title = utf8; }
    const std::string& GetWindowTitle() const { return m_title; }

    // The guarded procedure: an exception that escapes WndProc is reported,
    // the window is destroyed and the message gets the default handling.
    int64_t StaticWndProc(const Os::Message& message);
    int64_t WndProc(const Os::Message& message);

    void Activate(bool active);
    void Focus(bool gained) override;
    void ToggleFullscreen() override;
    void SetWindowMode(bool fullscreen);
    // True without a project or when the project is not in full-screen mode.
    bool IsWindowed() const;
    void SetAccessibilityKeys(bool allow);

    bool IsActivated() override { return m_activated; }
    bool IsFocused() const { return m_focused; }
    bool IsMinimised() const { return m_minimised; }
    bool IsInSizeMove() const { return m_inSizeMove; }
    int GetActivationStage() const { return m_activationStage; }

    // ILoopClient
    void ShowWindow() override;
    void DispatchMessage(const Os::Message& message) override { StaticWndProc(message); }
    bool IsForcedRunning() override;
    void UpdateProject(float delta) override;
    void RenderProject() override;
    void OnFrameCrashed() override;
    // Closes the window, as the player's close does.
    void EndGame() override;
    // As Print Screen: the project's renderer saves the next frame.
    void RequestScreenshot() override;
    void PostClick(int x, int y) override;
    void PostKey(int scanCode, uint32_t modifiers) override;
    void PostInput(const SFrameInput& input) override;

private:
    int64_t Default(const Os::Message& message, bool handledByInput);
    int64_t OnSize(const Os::Message& message);
    int64_t OnActivateApp(const Os::Message& message);
    int64_t OnNcActivate(const Os::Message& message, bool handledByInput);
    int64_t OnKey(const Os::Message& message, bool handledByInput);

    Os::IWindow& m_window;
    MainLoop m_loop;
    IShellProject* m_project = nullptr;
    std::shared_ptr<Win32LowLevelInputSource> m_input;
    std::string m_title;
    bool m_focusTest = false;
    bool m_developerRun = false;
    bool m_activated = false;
    bool m_focused = false;
    bool m_minimised = false;
    bool m_fullscreenDeactivationPause = false;
    int m_activationStage = 0;
    bool m_inSizeMove = false;
};
} // namespace Tarvo

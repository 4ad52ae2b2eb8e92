#pragma once
// What the application shell and the running project ask of each other: the
// shell drives the project's frames, focus, menus and screen mode
// (IShellProject, implemented by the project); the project asks the shell for
// the full-screen switch (ITarvoApp, implemented by the application).

namespace Tarvo
{
class ITarvoApp
{
public:
    virtual ~ITarvoApp() = default;
    // Asks for a switch between full-screen and windowed mode in the next idle
    // pass of the loop; false when the application cannot switch.
    virtual bool RequestFullscreenToggle() { return false; }
    virtual void Reserved2() {}
    virtual void Reserved3() {}
};

class IShellProject
{
public:
    virtual ~IShellProject() = default;

    // ---- Frames
    virtual void UpdateProject(double delta) = 0;
    virtual void RenderProject() = 0;
    // True while the automatic fast forward runs.
    virtual bool IsFastForwarding() const = 0;
    // Answers a paint request of the window.
    virtual void PaintWindow() = 0;

    // ---- Focus and menus
    virtual void OnApplicationFocus(bool gained) = 0;
    // Opens the in-game menu (at once when noFade, else fading in); the
    // application asks for it without fade when the window loses the focus.
    virtual void ShowInGameMenuDialog(bool noFade) = 0;
    virtual void ShowBadScreenSizeDialog() = 0;
    // The renderer saves the next frame as a numbered screenshot; true.
    virtual bool TakeScreenshot() = 0;

    // ---- Screen mode
    virtual bool IsFullscreen() = 0;
    virtual int GetFullscreenWidth() = 0;
    virtual int GetFullscreenHeight() = 0;
    // True when the game window fits the desktop's usable area.
    virtual bool IsWindowedModeAvailable() = 0;
    // Asks the renderer for the opposite of IsFullscreen; false when it
    // refuses. The project's flag is not changed here.
    virtual bool RequestRendererModeSwitch() = 0;
    // Completes a switch: flips the project's full-screen flag on success;
    // nothing on failure.
    virtual void OnModeSwitched(bool switched) = 0;
};
} // namespace Tarvo

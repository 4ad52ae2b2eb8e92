#pragma once
// The running project as the application shell sees it: the frame, the focus,
// the in-game menu and the full-screen switch. The project implements it.

namespace Tarvo
{
class IShellProject
{
public:
    virtual ~IShellProject() = default;

    // ---- Frames
    virtual void UpdateProject(double delta) = 0;
    virtual void RenderProject() = 0;
    // True while the automatic fast forward runs.
    virtual bool IsFastForwarding() = 0;
    // Answers a paint request of the window.
    virtual void PaintWindow() = 0;

    // ---- Focus and menus
    virtual void OnApplicationFocus(bool gained) = 0;
    virtual void ShowInGameMenuDialog(bool show) = 0;
    virtual void ShowBadScreenSizeDialog() = 0;
    // The renderer saves the next frame as a numbered screenshot.
    virtual void RequestScreenshot() = 0;

    // ---- Screen mode
    virtual bool IsFullscreen() = 0;
    virtual int GetFullscreenWidth() = 0;
    virtual int GetFullscreenHeight() = 0;
    // True when the game window fits the desktop's usable area.
    virtual bool IsWindowedModeAvailable() = 0;
    // Asks the renderer for the opposite of IsFullscreen; false when it refuses.
    virtual bool ToggleRendererFullscreen() = 0;
    // Flips the project's full-screen flag on success; nothing on failure.
    virtual void OnFullscreenToggled(bool success) = 0;
};
} // namespace Tarvo

#pragma once
// The game window over SDL.
#include "platform/win32/WindowInterface.h"

#include <deque>
#include <memory>
#include <vector>

namespace Tarvo::Os
{
// Where the drawing area's top-left corner goes so that a window whose drawing
// area is width x height, with the given frame, sits centred on the usable
// bounds (which need not start at 0, 0). Integer halves truncate toward zero.
void CentreWindow(const WindowRect& usable, int width, int height, int frameLeft, int frameTop,
                  int frameRight, int frameBottom, int& clientX, int& clientY);

class SdlMessageTranslator;

// The window over SDL. Main thread only (SDL video is).
class Window final : public IWindow, public IMessageSource
{
public:
    Window();
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Starts SDL video when needed and makes the window, hidden, with the
    // UTF-8 title and the drawing size. Queues no record: the owner hands its
    // procedure a MsgCreate record itself once the window exists. False, with
    // the reason in error (when given), when SDL or the window failed.
    //
    // When nothing chose SDL's video driver (SDL_VIDEODRIVER unset) and SDL
    // found no display, falling back to a driver that shows nothing
    // ("offscreen" or "dummy"), video runs on the plain "dummy" driver, which
    // loads no graphics driver, and IsHeadlessFallback tells so. A driver
    // chosen through SDL_VIDEODRIVER is taken as it is.
    bool Create(const std::string& title, int width, int height, std::string* error = nullptr);
    // True when Create found no display (see there): nothing is seen.
    bool IsHeadlessFallback() const { return m_headlessFallback; }
    // The SDL_Window*, or null when there is none. Opaque to the engine.
    void* GetHandle() const { return m_window; }
    // Queues a record behind those already posted (taken before new SDL events).
    void PostMessage(const Message& message);
    void PostClick(int x, int y) override;
    void PostKey(int scanCode, uint32_t modifiers) override;
    void PostMouseMove(int x, int y) override;
    void PostMouseButton(int button, bool down, int x, int y) override;
    void PostKeyChange(int scanCode, uint32_t modifiers, bool down) override;
    // The keyboard scan code of a key name as the keyboard layer names keys
    // ("A", "`", "Tab", "Return", "F12", "Keypad +", case ignored); 0 for a
    // name that is no key. Needs no video.
    static int KeyScanCodeFromName(const std::string& name);

    // IWindow
    bool IsAlive() const override { return m_window != nullptr; }
    void Destroy() override;
    void PostQuit(int exitCode) override;
    int64_t DefaultProcedure(const Message& message) override;
    void Show() override;
    void SetTitle(const std::string& utf8) override;
    void Minimise() override;
    void SetInputFocus() override;
    bool GetClientSize(int& width, int& height) override;
    void SetClientSize(int width, int height, bool centre) override;
    void SetFullscreen(bool on, int width, int height) override;
    uint32_t GetModifierState() override;
    void CaptureMouse() override;
    void ReleaseMouse() override;
    bool HasMouseCapture() override;
    bool GetCursorPosition(int& x, int& y) override;
    void SetCursorPosition(int x, int y) override;
    bool IsCursorOverClientArea() override;
    bool GetClientOrigin(int& x, int& y) override;
    bool HasTouchInput() override;

    // IMessageSource: posted records first, then translated SDL events; the
    // posted quit comes when both are empty.
    bool PeekMessage(Message& out) override;
    bool WaitMessage(Message& out) override;

private:
    bool TakeQueued(Message& out);
    void Translate(const void* sdlEvent);
    // Queues the release of the modifiers a posted key held (a mark that they
    // count as released, then their key-ups), when one is due.
    void ReleasePostedModifiers();

    void* m_window = nullptr; // SDL_Window*
    bool m_videoStarted = false;
    bool m_headlessFallback = false;
    bool m_fullscreen = false;
    WindowRect m_windowedPlacement; // drawing area, screen coordinates
    bool m_quitPosted = false;
    int m_quitCode = 0;
    std::deque<Message> m_posted;
    std::deque<Message> m_translated;
    std::vector<Message> m_scratch;
    std::unique_ptr<SdlMessageTranslator> m_translator;
    // Modifiers that posted keys hold (ModifierState bits), set and cleared
    // by marks queued around them.
    uint32_t m_postedModifiers = 0;
    // The modifiers the last posted key holds until the frame after its own
    // records were handled (a game checks combinations once a frame).
    uint32_t m_modifiersToRelease = 0;
    // Modifiers that held keys (PostKeyChange) hold, set by marks queued
    // among their records.
    uint32_t m_heldModifiers = 0;
    // As queued so far: how many held keys hold each of Shift, Control and
    // Alt, and the mouse buttons held (SDL's button mask).
    int m_holdCounts[3] = {0, 0, 0};
    uint32_t m_postedButtons = 0;
};
} // namespace Tarvo::Os

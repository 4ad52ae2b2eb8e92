#pragma once
// What the window procedure and the input source do with the game window.
// Window (Window.h) is the real one over SDL; tests write small doubles: every
// operation has a harmless default body, so a double overrides only what it
// watches.
#include "platform/win32/Messages.h"
#include "platform/win32/PlatformInput.h"

#include <cstdint>
#include <string>

namespace Tarvo::Os
{
struct WindowRect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

class IWindow : public IPlatformInput
{
public:
    virtual ~IWindow() = default;

    // ---- Lifetime
    // True between a successful creation and Destroy.
    virtual bool IsAlive() const { return false; }
    // Destroys the window. Its message source then hands out a MsgDestroy
    // record before anything else. Nothing happens when it is already gone.
    virtual void Destroy() {}
    // Asks the message loop to end: once the records queued before it are
    // taken, the message source hands out one MsgQuit carrying the code.
    virtual void PostQuit(int exitCode) { (void)exitCode; }
    // What the window system does with a message nobody handled; its result is
    // the message's result. Default: 0.
    virtual int64_t DefaultProcedure(const Message& message)
    {
        (void)message;
        return 0;
    }

    // ---- Appearance (each does nothing once the window is gone)
    virtual void Show() {}
    virtual void SetTitle(const std::string& utf8) { (void)utf8; }
    virtual void Minimise() {}
    // Gives the window the keyboard focus.
    virtual void SetInputFocus() {}
    // GetClientSize: see IPlatformInput.
    // Resizes the window so that its drawing area has the size; with centre,
    // centres the whole window (frame included) on the usable part of its display.
    virtual void SetClientSize(int width, int height, bool centre)
    {
        (void)width, (void)height, (void)centre;
    }
    // Full-screen on: remembers the windowed placement and covers the display
    // (width and height are the drawing size the game asks for). Off: puts the
    // remembered placement back with its frame.
    virtual void SetFullscreen(bool on, int width, int height) { (void)on, (void)width, (void)height; }
    // Allows or disarms the desktop's accessibility shortcuts while the game
    // has the screen. The desktop keeps its own here: does nothing by default.
    virtual void SetSystemShortcutsAllowed(bool allowed) { (void)allowed; }

    // ---- Input: the queries of IPlatformInput (PlatformInput.h), and:
    // Queues a left click at the drawing-area position (a move there, the
    // button pressed and released) behind the events already waiting, as the
    // window system delivers a player's click. Nothing once the window is gone.
    virtual void PostClick(int x, int y) { (void)x, (void)y; }
    // Queues a key typed on the keyboard: the modifier keys (ModifierState
    // bits) pressed, the key pressed (with its character when it types one
    // and neither Control nor Alt is held) and released; the modifiers are
    // released only after every record queued so far has been taken (the
    // next pass over the messages), so that they are still held in the frame
    // that handles the key, or at once when another key is posted. While
    // they are held they count as held.
    // The key is a keyboard scan code (Window::KeyScanCodeFromName). Nothing
    // once the window is gone.
    virtual void PostKey(int scanCode, uint32_t modifiers) { (void)scanCode, (void)modifiers; }
    // Queues the pointer moved to the drawing-area position, with the
    // buttons PostMouseButton holds down. Nothing once the window is gone.
    virtual void PostMouseMove(int x, int y) { (void)x, (void)y; }
    // Queues a mouse button (0 left, 1 right) pressed (down) or let go at
    // the position; a pressed one counts as held for the moves queued after
    // it until it is let go. Nothing once the window is gone.
    virtual void PostMouseButton(int button, bool down, int x, int y) { (void)button, (void)down, (void)x, (void)y; }
    // Queues a key held down (with the modifier keys, ModifierState bits,
    // pressed before it) or let go (then the modifiers it pressed after it),
    // as a player's hand would; a printable key typed without Control and Alt
    // types its character when it goes down. While held, the key and its
    // modifiers count as held (the modifier keys themselves too, from their
    // scan codes). Nothing once the window is gone.
    virtual void PostKeyChange(int scanCode, uint32_t modifiers, bool down)
    {
        (void)scanCode, (void)modifiers, (void)down;
    }
};

} // namespace Tarvo::Os

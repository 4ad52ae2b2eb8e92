#pragma once
// The operating-system queries that the input source makes: modifier keys
// held now, mouse capture, the pointer, the drawing area and touch support.
// The game window implements them over SDL (Window.h); tests write a fake.
// Every operation has a harmless default body, so a double overrides only
// what it watches. Main thread only.
#include <cstdint>

namespace Tarvo::Os
{
// Modifier keys held, as IPlatformInput::GetModifierState reports them.
enum ModifierState : uint32_t
{
    ModifierShift = 0x1,
    ModifierControl = 0x2,
    ModifierAlt = 0x4,
};

class IPlatformInput
{
public:
    virtual ~IPlatformInput() = default;

    // The modifier keys held now (ModifierState bits).
    virtual uint32_t GetModifierState() { return 0; }
    // Keeps mouse input coming to the window while a button is held outside it.
    virtual void CaptureMouse() {}
    virtual void ReleaseMouse() {}
    virtual bool HasMouseCapture() { return false; }
    // The pointer in client coordinates. False when unknown.
    virtual bool GetCursorPosition(int& x, int& y)
    {
        x = y = 0;
        return false;
    }
    virtual void SetCursorPosition(int x, int y) { (void)x, (void)y; }
    // True when the pointer is over the window's drawing area.
    virtual bool IsCursorOverClientArea() { return false; }
    // The drawing area's top-left corner in screen coordinates. False when unknown.
    virtual bool GetClientOrigin(int& x, int& y)
    {
        x = y = 0;
        return false;
    }
    // The size of the drawing area in pixels. False (0 x 0) when unknown.
    virtual bool GetClientSize(int& width, int& height)
    {
        width = height = 0;
        return false;
    }
    // True when a touch screen or pad can send touch records.
    virtual bool HasTouchInput() { return false; }
};
} // namespace Tarvo::Os

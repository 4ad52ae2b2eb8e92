#pragma once
// The system mouse cursors of the game window: colour cursors built from
// pixels, the system arrow and hand, and which cursor the window shows.
// SdlCursorDevice implements it over SDL; tests write a recording double.
// A handle is 0 for "none"; a built handle belongs to the caller, who frees it
// exactly once with FreeCursor. System cursors belong to the device.
// Main thread only.
#include <cstdint>
#include <memory>

namespace Tarvo::Os
{
using CursorHandle = uintptr_t;

enum class SystemCursor
{
    Arrow,
    Hand,
};

class ICursorDevice
{
public:
    virtual ~ICursorDevice() = default;
    // A colour cursor with alpha from width x height pixels, rows from the top,
    // each 0xAABBGGRR (red in the low byte), the hot spot in pixels from the
    // top-left corner (clamped into the image). 0 when it cannot be built.
    virtual CursorHandle CreateColorCursor(const uint32_t* pixels, int width, int height, int hotX, int hotY) = 0;
    virtual void FreeCursor(CursorHandle handle) = 0;
    // The shared system cursor of that kind; 0 when there is none.
    virtual CursorHandle GetSystemCursor(SystemCursor kind) = 0;
    // Makes the window show the cursor (0: leaves the current one).
    virtual void InstallCursor(CursorHandle handle) = 0;
    // The largest colour cursor the system takes, in pixels.
    virtual int GetMaxCursorWidth() = 0;
    virtual int GetMaxCursorHeight() = 0;
};

// The device over SDL's cursors (a 32 x 32 largest size).
std::shared_ptr<ICursorDevice> CreateSdlCursorDevice();
} // namespace Tarvo::Os

#pragma once
// The platform side of input: a source translates the platform's input into
// calls on an ILowLevelInput sink and answers the input subsystem's questions
// about the pointer and the window's drawing area. Main thread only.
#include "values/MathTypes.h"

#include <cstdint>
#include <memory>

namespace Tarvo
{
class ILowLevelInput;

class ILowLevelInputSource
{
public:
    // Capability bits of GetCapabilities.
    enum : uint32_t
    {
        CapabilityPointer = 1,
        CapabilityTouch = 8,
    };

    virtual ~ILowLevelInputSource() = default;

    // Keeps the sink (strongly), replacing the previous one; empty for none.
    virtual void SetSink(const std::shared_ptr<ILowLevelInput>& sink) = 0;
    virtual uint32_t GetCapabilities() = 0;
    // Polled once per frame: reports the pointer entering or leaving the window to the sink.
    virtual void UpdateMouseInside() = 0;
    // Client coordinates.
    virtual void SetCursorPosition(const vec2& position) = 0;
    virtual vec2 GetCursorPosition() = 0;
    // Shows the on-screen keyboard; true when one is shown.
    virtual bool ShowVirtualKeyboard() = 0;
    virtual void HideVirtualKeyboard() = 0;
    // Whether the device is a touch device (its whole input is touch), which is
    // not the same as having touch input among others (CapabilityTouch).
    virtual bool IsTouchDevice() = 0;
    // True when the client point lies in the drawing area.
    virtual bool IsPointInside(const vec2& position) = 0;
    virtual bool IsCursorOverWindow() = 0;
    // The drawing area's size in pixels.
    virtual vec2 GetClientSize() = 0;
    virtual float GetDPI() = 0;
};
} // namespace Tarvo

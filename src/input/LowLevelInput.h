#pragma once
// The raw input receiver: a platform input source hands mouse, keyboard,
// touch and focus input to the engine through these calls, which the input
// subsystem queues as input events for the next frame. Main thread only.
#include "values/MathTypes.h"

#include <cstdint>

namespace Tarvo
{
class ILowLevelInput
{
public:
    virtual ~ILowLevelInput() = default;

    // Asks the engine's input to attach to its source again.
    virtual void Reset() = 0;
    // Engine key codes (136 means none) and modifier bits (1 Alt, 2 Shift, 4 Control).
    virtual void OnKeyDown(int32_t keyCode, int32_t modifiers) = 0;
    virtual void OnKeyUp(int32_t keyCode, int32_t modifiers) = 0;
    // A typed character as a code point.
    virtual void OnChar(int32_t character) = 0;
    // Positions are client pixels; buttons 0 left, 1 right, 2 middle.
    virtual void OnMouseDown(const vec2& position, int32_t button, int32_t modifiers) = 0;
    virtual void OnMouseUp(const vec2& position, int32_t button, int32_t modifiers) = 0;
    virtual void OnMouseMove(const vec2& position, int32_t modifiers) = 0;
    // Signed wheel distance; one notch is 72.
    virtual void OnMouseWheel(float amount, int32_t modifiers) = 0;
    virtual void OnMouseEnter() = 0;
    virtual void OnMouseLeave() = 0;
    // Touch contacts by the platform's id, in client pixels.
    virtual void OnTouchDown(int32_t touchId, const vec2& position, bool primary) = 0;
    virtual void OnTouchUp(int32_t touchId, const vec2& position, bool primary) = 0;
    virtual void OnTouchMove(int32_t touchId, const vec2& position, bool primary) = 0;
    virtual void OnTouchCancel(int32_t touchId, const vec2& position, bool primary) = 0;
    // The application gained or lost the focus (the engine becomes active or inactive).
    virtual void OnFocusGained() = 0;
    virtual void OnFocusLost() = 0;
    virtual bool IsEnabled() = 0;
};
} // namespace Tarvo

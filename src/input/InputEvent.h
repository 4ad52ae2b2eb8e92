#pragma once
// The input event record: one raw mouse, keyboard, touch or window event as
// the low-level input queues it and the input state consumes it once per
// frame. Positions are window client pixels when queued and screen
// coordinates once the input state has converted them.
#include "values/MathTypes.h"

#include <cstdint>

namespace Tarvo
{
// Record types.
enum EInputEventType : int32_t
{
    InputEventTouch = 0,
    InputEventPointerMove = 1,
    InputEventButtonDown = 2,
    InputEventButtonUp = 3,
    InputEventWheel = 4,
    InputEventPointerEnter = 5,
    InputEventPointerLeave = 6,
    InputEventKeyDown = 7,
    InputEventKeyUp = 8,
    InputEventChar = 9,
    InputEventNone = 10,
};

// Touch phases.
enum ETouchPhase : int32_t
{
    TouchCancelled = 0,
    TouchBegan = 1,
    TouchMoved = 2,
    TouchEnded = 3,
};

// Touch id of the pseudo-touch the left mouse button makes.
constexpr int32_t kMouseTouchId = -2;

struct STouchInfo
{
    int32_t id = 0;
    vec2 position;
    // Filled by the input state.
    vec2 previousPosition;
    // Units per second; filled by the input state.
    vec2 velocity;
    int32_t phase = TouchCancelled;
    // Milliseconds of the input clock when queued.
    uint32_t time = 0;
};

struct SInputEvent
{
    int32_t type = InputEventNone;
    vec2 position;
    // Engine key code of key records; 136 (no key) otherwise.
    int32_t key = 136;
    // 0 left, 1 right, 2 middle.
    int32_t button = 0;
    int32_t character = 0;
    float wheel = 0.0f;
    STouchInfo touch;
    // 1 Alt, 2 Shift, 4 Control.
    int32_t modifiers = 0;
};
} // namespace Tarvo

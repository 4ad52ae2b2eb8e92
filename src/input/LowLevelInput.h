#pragma once
// The raw input receiver: a platform input source hands mouse, keyboard,
// touch and focus input to the engine through these calls, which the input
// subsystem queues as input events for the next frame. Nothing reacts to
// input between frames: the input state consumes the queue once per frame.
// Main thread only.
#include "input/InputEvent.h"
#include "values/MathTypes.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

namespace Tarvo
{
class IInput;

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

// The millisecond clock that stamps input (unsigned, wraps after 2^32 ms).
using InputClock = std::function<uint32_t()>;
// The process clock GetElapsedMilliseconds.
InputClock DefaultInputClock();

// The queueing receiver. Every call becomes one input event record (a button
// event is preceded by a pointer move to its position), appended in arrival
// order. On the way in the emulation mode of the owning input service applies
// (touch made from the left mouse button, with CONTROL or SHIFT adding a
// mirrored or offset second finger; keys 0 and 9 make test taps) and two
// consecutive pointer moves, or moves of the same touch, merge into one.
//
// Focus: a focus loss stops queueing at once; a focus gain resumes it only at
// the next frame (ApplyFocusChange), so events in between are discarded and no
// stale press survives the switch.
class CLowLevelInput final : public ILowLevelInput
{
public:
    // owner: the input service whose emulation mode, source and Reattach the
    // calls use (kept weakly; may be empty). clock: stamps pointer, button and
    // touch records; empty uses the process clock.
    explicit CLowLevelInput(std::weak_ptr<IInput> owner = {}, InputClock clock = {});
    ~CLowLevelInput() override;

    void Reset() override;
    void OnKeyDown(int32_t keyCode, int32_t modifiers) override;
    void OnKeyUp(int32_t keyCode, int32_t modifiers) override;
    void OnChar(int32_t character) override;
    void OnMouseDown(const vec2& position, int32_t button, int32_t modifiers) override;
    void OnMouseUp(const vec2& position, int32_t button, int32_t modifiers) override;
    void OnMouseMove(const vec2& position, int32_t modifiers) override;
    void OnMouseWheel(float amount, int32_t modifiers) override;
    void OnMouseEnter() override;
    void OnMouseLeave() override;
    void OnTouchDown(int32_t touchId, const vec2& position, bool primary) override;
    void OnTouchUp(int32_t touchId, const vec2& position, bool primary) override;
    void OnTouchMove(int32_t touchId, const vec2& position, bool primary) override;
    void OnTouchCancel(int32_t touchId, const vec2& position, bool primary) override;
    void OnFocusGained() override;
    void OnFocusLost() override;
    bool IsEnabled() override { return true; }

    // Called at the start of every frame's input processing: queueing resumes
    // when the focus came back since the last frame (then true).
    bool ApplyFocusChange();
    // The queue, front = oldest; the input state consumes it.
    std::deque<SInputEvent>& GetEventQueue() { return m_queue; }
    // Appends the record (see the class comment); nothing while not accepting.
    void QueueEvent(const SInputEvent& record);
    bool IsAccepting() const { return m_accepting; }
    uint32_t Now() const { return m_clock(); }

private:
    static SInputEvent MakeRecord(int32_t type);
    void QueueTouch(int32_t id, const vec2& position, int32_t phase);
    // A pointer move to the position, then the button record.
    void QueueButton(int32_t type, const vec2& position, int32_t button, int32_t modifiers);
    // Converts the last record for touch emulation; false when nothing was converted.
    bool EmulateTouch();
    void MergeLastPair();

    std::weak_ptr<IInput> m_owner;
    InputClock m_clock;
    std::deque<SInputEvent> m_queue;
    bool m_accepting = true;
    bool m_focusRegained = false;
    // Touch emulation state.
    bool m_leftHeld = false;
    bool m_pinch = false;
    bool m_pan = false;
    vec2 m_secondOffset;
};
} // namespace Tarvo

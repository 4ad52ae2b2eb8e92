#pragma once
// The per-frame input state: once per frame ProcessInputChanges takes every
// queued input event in order, converts its position to screen coordinates,
// updates the held / pressed-this-frame / released-this-frame flags of keys
// (codes 0..134) and mouse buttons (0..2), keeps the active touches with their
// velocities (the left mouse button is the pseudo-touch -2) and reports each
// event to the widgets input manager. Auto-repeated key downs of a held key
// and key ups of keys not held are not reported. Pressed and released flags
// hold from the frame's processing until the start of the next one. A key
// pressed while a text entry holds the keyboard (IWidgetsInputManager::
// IsKeyboardHeld) is typed: never down, pressed or released for the key queries, and reported to
// the manager as typed (OnTypedKey) until it is let go.
//
// Touches go to gesture sequences: a touch that begins without a sequence asks
// the manager for a sequence id (BeginTouchSequence) and joins that sequence,
// made on first use; every later record of the touch goes to it. Whenever a
// touch begins, the sequences the manager no longer keeps are dropped first,
// so that a new touch never joins one the manager has let go. A frame
// without queued events ticks every sequence (OnTime) instead. At the end of
// each frame the sequences that are finished, or that the manager no longer
// keeps, are dropped with their touches' entries.
// Main thread only.
#include "input/InputEvent.h"

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <vector>

namespace Tarvo
{
class CGestureSequence;
class IInput;
class IInputPositionsTransformer;
class IWidgetsInputManager;
class ILowLevelInputSource;
struct SInputDebugLine;

class CInputState
{
public:
    static constexpr int32_t kKeyCount = 135;

    CInputState();
    ~CInputState();
    CInputState(const CInputState&) = delete;
    CInputState& operator=(const CInputState&) = delete;

    // transformer converts every position (null: unchanged); now is the
    // frame's time for the sequences' and the idle tick. Without a manager no
    // gesture sequence is made and every sequence is dropped at the frame's end.
    void ProcessInputChanges(std::deque<SInputEvent>& queue, const std::shared_ptr<IWidgetsInputManager>& manager,
                             IInputPositionsTransformer* transformer, uint32_t now);
    // Nothing held; with keepModifiers ALT, CONTROL and SHIFT stay. The
    // pointer is read again from the source (null: at (0, 0), outside).
    void Reset(bool keepModifiers, ILowLevelInputSource* source, uint32_t emulationMode,
               IInputPositionsTransformer* transformer);
    void ResetPointer(ILowLevelInputSource* source, uint32_t emulationMode, IInputPositionsTransformer* transformer);

    // A typed key does not count as down.
    bool IsKeyDown(int32_t key) const { return InRange(key) && m_keys[size_t(key)].held && !m_keys[size_t(key)].typed; }
    bool WasKeyPressed(int32_t key) const { return InRange(key) && m_keys[size_t(key)].pressed; }
    bool WasKeyReleased(int32_t key) const { return InRange(key) && m_keys[size_t(key)].released; }
    bool IsButtonDown(int32_t button) const { return button >= 0 && button < 3 && m_buttonHeld[size_t(button)]; }
    bool WasButtonPressed(int32_t button) const
    {
        return button >= 0 && button < 3 && m_buttonPressed[size_t(button)];
    }
    bool WasButtonReleased(int32_t button) const
    {
        return button >= 0 && button < 3 && m_buttonReleased[size_t(button)];
    }
    // 1 ALT, 2 SHIFT, 4 CONTROL from the key table.
    int32_t GetModifiers() const;
    const vec2& GetPointerPosition() const { return m_pointer; }
    const vec2& GetLastInputPosition() const { return m_lastInput; }
    bool IsPointerInside() const { return m_pointerInside; }
    bool HasActiveTouches() const { return !m_touches.empty(); }
    // The active touch of that id; null when none.
    const STouchInfo* FindTouch(int32_t id) const;
    // The live gesture sequence of that id; null when none.
    CGestureSequence* FindSequence(int32_t id) const;
    size_t GetSequenceCount() const { return m_sequences.size(); }
    // The sequence a touch id is routed to; -1 when none.
    int32_t GetTouchSequence(int32_t touchId) const;
    // The state's lines of the input debug overlay: the active touches, whether
    // the pointer is inside, the keys down or changed this frame (named by
    // keyNames; null names them "Unknown input key code") and every sequence.
    void PrintDebugInfo(std::vector<SInputDebugLine>& lines, IInput* keyNames) const;

private:
    struct SKeyState
    {
        bool held = false;
        bool pressed = false;
        bool released = false;
        // Pressed while a text entry held the keyboard: its own, until it is let go.
        bool typed = false;
    };
    static bool InRange(int32_t key) { return key >= 0 && key < kKeyCount; }
    void HandleRecord(SInputEvent& record, IWidgetsInputManager* manager);
    void PressKey(int32_t key, IWidgetsInputManager* manager);
    void ReleaseKey(int32_t key, IWidgetsInputManager* manager);
    void SyncModifiers(int32_t modifiers, IWidgetsInputManager* manager);
    void FeedMouseTouch(const SInputEvent& record, int32_t phase, IWidgetsInputManager* manager);
    void ProcessTouch(STouchInfo& touch, IWidgetsInputManager* manager);
    void UpdateTouch(STouchInfo& touch);
    // The sequences the manager no longer keeps, and the finished ones, go
    // with their touches' entries.
    void DropFinishedSequences(IWidgetsInputManager* manager);
    void OnPointerEntered();
    void OnPointerLeft();

    vec2 m_pointer;
    std::array<bool, 3> m_buttonHeld{};
    std::array<bool, 3> m_buttonPressed{};
    std::array<bool, 3> m_buttonReleased{};
    bool m_pointerInside = false;
    std::map<int32_t, STouchInfo> m_touches;
    std::array<SKeyState, kKeyCount> m_keys{};
    std::map<int32_t, int32_t> m_touchSequences;
    std::map<int32_t, std::shared_ptr<CGestureSequence>> m_sequences;
    vec2 m_lastInput;
    // The frame's manager, shared with the sequences it makes.
    std::shared_ptr<IWidgetsInputManager> m_frameManager;
    // Scratch list of the sequences being ticked or dropped.
    std::vector<std::shared_ptr<CGestureSequence>> m_scratch;
};
} // namespace Tarvo

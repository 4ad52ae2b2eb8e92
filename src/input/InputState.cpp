/*
 * Drains queued events into key, button, pointer and touch state, and passes the results to the
 * widgets manager and the gesture sequences. Control enters at ProcessInputChanges, which clears
 * the one-frame flags, runs records through HandleRecord and then drops dead sequences. Key
 * records end in PressKey or ReleaseKey; real touches and the left button meet in ProcessTouch.
 * State is changed before the manager hears of it, so a query made from a callback sees the new
 * values. Callbacks may also reset this object, so sequences are held by shared pointer while they
 * work.
 */
#include "input/InputState.h"

#include "core/Kelm.h"
#include "input/Cursor.h"
#include "input/GestureSequence.h"
#include "input/Input.h"
#include "input/InputPositionsTransformer.h"
#include "input/LowLevelInputSource.h"
#include "input/WidgetsInput.h"
#include "kernel/Log.h"
#include "values/ValueText.h"

namespace Tarvo
{
namespace
{
constexpr int32_t kAlt = 12;
constexpr int32_t kControl = 13;
constexpr int32_t kShift = 14;
constexpr int32_t kEscapeKey = 23;
constexpr int32_t kBackKey = 132;

// Whether the key is typed while a text entry holds the keyboard: every key
// but the modifiers (held for the entry's own checks, such as Shift+Enter) and
// the keys that close the dialog the entry is in.
bool IsTypingKey(int32_t key)
{
    return key != kAlt && key != kControl && key != kShift && key != kEscapeKey && key != kBackKey;
}

// Null when there is no core. The returned shared pointer keeps the cursor alive while the caller
// uses it.
std::shared_ptr<ICursor> CoreCursor()
{
    IKelm* const kelm = CKelm::Kelm();
    return kelm != nullptr ? kelm->GetCursor() : nullptr;
}
const color kMouseTouchColour{0.2f, 0.2f, 0.2f, 1.0f};
const color kTouchColour{0.18f, 0.68f, 0.87f, 1.0f};
const color kKeyColour{1.0f, 0.0f, 0.0f, 1.0f};

const char* PhaseName(int32_t phase)
{
    // UpdateTouch stores touches only in these two phases and erases them on end or cancel, so
    // stored touches have a name here.
    return phase == TouchBegan ? "Begin" : phase == TouchMoved ? "Move" : "?";
}
} // namespace

CInputState::CInputState() = default;
CInputState::~CInputState() = default;

int32_t CInputState::GetModifiers() const
{
    // IsKeyDown ignores typed keys, but IsTypingKey excludes these three, so the mask stays right
    // while a text entry holds the keyboard.
    return (IsKeyDown(kAlt) ? 1 : 0) | (IsKeyDown(kShift) ? 2 : 0) | (IsKeyDown(kControl) ? 4 : 0);
}

const STouchInfo* CInputState::FindTouch(int32_t id) const
{
    const auto found = m_touches.find(id);
    return found == m_touches.end() ? nullptr : &found->second;
}

CGestureSequence* CInputState::FindSequence(int32_t id) const
{
    const auto found = m_sequences.find(id);
    return found == m_sequences.end() ? nullptr : found->second.get();
}

int32_t CInputState::GetTouchSequence(int32_t touchId) const
{
    const auto found = m_touchSequences.find(touchId);
    return found == m_touchSequences.end() ? -1 : found->second;
}

void CInputState::ProcessInputChanges(std::deque<SInputEvent>& queue,
                                      const std::shared_ptr<IWidgetsInputManager>& sharedManager,
                                      IInputPositionsTransformer* transformer, uint32_t now)
{
    IWidgetsInputManager* const manager = sharedManager.get();
    // The copy keeps the raw pointer above valid for the whole frame, even if a callback releases
    // the caller's reference, and it is what new sequences are given in ProcessTouch.
    m_frameManager = sharedManager;
    m_buttonPressed.fill(false);
    m_buttonReleased.fill(false);
    for (SKeyState& key : m_keys)
        key.pressed = key.released = false;
    if (manager != nullptr)
        manager->BeginInputFrame();
    if (queue.empty())
    {
        // A copy: a report may reset the state (and so the map) while ticking.
        m_scratch.clear();
        for (const auto& entry : m_sequences)
            m_scratch.push_back(entry.second);
        for (const std::shared_ptr<CGestureSequence>& sequence : m_scratch)
            sequence->OnTime(now);
        m_scratch.clear();
        if (m_pointerInside && manager != nullptr)
            manager->OnIdleTick(now);
    }
    while (!queue.empty())
    {
        // A copy: a listener may touch the queue while the record is handled.
        SInputEvent record = queue.front();
        if (transformer != nullptr)
        {
            record.position = transformer->Transform(record.position);
            // Transformed after record.position, so for a touch record the transformer's
            // WasLastInside speaks of the touch itself.
            if (record.type == InputEventTouch)
                record.touch.position = transformer->Transform(record.touch.position);
        }
        HandleRecord(record, manager);
        // A callback may have cleared the queue, for instance as part of a reset, and pop_front on
        // an empty deque is undefined behaviour.
        if (queue.empty())
        {
            TARVO_LOG_ERROR(1, "Error in low input events queue processing");
            break;
        }
        // Popped only after handling, so a record that a callback appends is still processed in
        // this frame.
        queue.pop_front();
    }
    if (manager != nullptr)
        manager->EndInputFrame();
    // Runs after EndInputFrame, so a sequence the manager lets go in that call is dropped in this
    // same frame.
    DropFinishedSequences(manager);
    // Between frames this object does not keep the manager alive.
    m_frameManager.reset();
}

void CInputState::DropFinishedSequences(IWidgetsInputManager* manager)
{
    m_scratch.clear();
    for (auto entry = m_sequences.begin(); entry != m_sequences.end();)
    {
        // The null test comes first, so without a manager every sequence counts as released.
        const bool released = manager == nullptr || !manager->IsSequenceActive(entry->first);
        if (released || entry->second->IsFinished())
        {
            // Copied out because the erase below invalidates the entry. Several touch ids may lead
            // to one sequence, so all routes with this id are removed.
            const int32_t id = entry->first;
            std::erase_if(m_touchSequences, [id](const auto& route) { return route.second == id; });
            // Destroyed below, once the maps are consistent: the destructor
            // tells the manager, which may call back.
            m_scratch.push_back(std::move(entry->second));
            entry = m_sequences.erase(entry);
        }
        else
            ++entry;
    }
    m_scratch.clear();
}

void CInputState::HandleRecord(SInputEvent& record, IWidgetsInputManager* manager)
{
    switch (record.type)
    {
    case InputEventTouch:
        // A touch moves the last input position but leaves m_pointer, the mouse position, where it
        // was.
        m_lastInput = record.touch.position;
        ProcessTouch(record.touch, manager);
        break;
    case InputEventPointerMove:
        m_lastInput = m_pointer = record.position;
        if (manager != nullptr)
            manager->OnPointerMove(record.position, record.modifiers);
        // The button flag is tested after the manager's report, so a callback that resets the
        // pointer state also stops the drag from being fed.
        if (m_buttonHeld[0])
            FeedMouseTouch(record, TouchMoved, manager);
        break;
    case InputEventButtonDown:
    case InputEventButtonUp:
    {
        const bool down = record.type == InputEventButtonDown;
        m_lastInput = m_pointer = record.position;
        // Other buttons get no flags, as the arrays hold three entries, but the manager is still
        // told of them.
        if (record.button >= 0 && record.button < 3)
        {
            // A press and release within one frame leave held false and both one-frame flags true,
            // so a fast click can still be seen by a query after the frame.
            m_buttonHeld[size_t(record.button)] = down;
            (down ? m_buttonPressed : m_buttonReleased)[size_t(record.button)] = true;
        }
        if (manager != nullptr)
        {
            // The manager gets the position as a move first, so its idea of what lies under the
            // pointer can be current when the press or release arrives.
            manager->OnPointerMove(record.position, record.modifiers);
            if (down)
                manager->OnPointerDown(record.position, record.button, record.modifiers);
            else
                manager->OnPointerUp(record.position, record.button, record.modifiers);
        }
        if (record.button == 0)
            FeedMouseTouch(record, down ? TouchBegan : TouchEnded, manager);
        break;
    }
    case InputEventWheel:
        // Wheel records carry no position of their own, so the last known pointer position stands
        // in.
        if (manager != nullptr)
            manager->OnMouseWheel(m_pointer, record.wheel, record.modifiers);
        break;
    case InputEventPointerEnter:
        OnPointerEntered();
        break;
    case InputEventPointerLeave:
        OnPointerLeft();
        break;
    case InputEventKeyDown:
        // Modifiers are brought in line first, so the key below is reported with the right mask. A
        // Shift record whose mask already has bit 2 is pressed here, and the held test below then
        // stops a second report.
        SyncModifiers(record.modifiers, manager);
        if (InRange(record.key) && !m_keys[size_t(record.key)].held)
            PressKey(record.key, manager);
        break;
    case InputEventKeyUp:
        SyncModifiers(record.modifiers, manager);
        if (InRange(record.key) && m_keys[size_t(record.key)].held)
            ReleaseKey(record.key, manager);
        break;
    case InputEventChar:
        if (manager != nullptr)
            manager->OnChar(record.character);
        break;
    default:
        break;
    }
}

void CInputState::PressKey(int32_t key, IWidgetsInputManager* manager)
{
    if (!InRange(key))
        return;
    SKeyState& state = m_keys[size_t(key)];
    // Set before GetModifiers is called, so pressing Shift alone reports mask 2, not 0.
    state.held = true;
    // Decided once, at the press. The key stays typed until its release, even if the text entry
    // gives up the keyboard in between.
    state.typed = manager != nullptr && IsTypingKey(key) && manager->IsKeyboardHeld();
    if (state.typed)
    {
        manager->OnTypedKey(key, true);
        return;
    }
    state.pressed = true;
    if (manager != nullptr)
        manager->OnKeyDown(key, GetModifiers());
}

void CInputState::ReleaseKey(int32_t key, IWidgetsInputManager* manager)
{
    if (!InRange(key))
        return;
    SKeyState& state = m_keys[size_t(key)];
    // Cleared before the report, so letting go of Control while Shift stays down reports mask 2,
    // not 6.
    state.held = false;
    // A typed press was never shown as a key down, so its release goes to OnTypedKey too and sets
    // no released flag.
    if (state.typed)
    {
        state.typed = false;
        if (manager != nullptr)
            manager->OnTypedKey(key, false);
        return;
    }
    state.released = true;
    if (manager != nullptr)
        manager->OnKeyUp(key, GetModifiers());
}

// Presses or releases modifier keys until the key table agrees with the record's mask. This
// recovers changes that arrived without a record: if Control was let go elsewhere, the next key
// record without bit 4 releases it here.
void CInputState::SyncModifiers(int32_t modifiers, IWidgetsInputManager* manager)
{
    const struct
    {
        int32_t key;
        int32_t bit;
    } modifierKeys[] = {{kControl, 4}, {kShift, 2}, {kAlt, 1}};
    for (const auto& modifier : modifierKeys)
    {
        const bool set = (modifiers & modifier.bit) != 0;
        if (set && !IsKeyDown(modifier.key))
            PressKey(modifier.key, manager);
        else if (!set && IsKeyDown(modifier.key))
            ReleaseKey(modifier.key, manager);
    }
}

void CInputState::FeedMouseTouch(const SInputEvent& record, int32_t phase, IWidgetsInputManager* manager)
{
    // Copied to keep the queue time, from which UpdateTouch works out the velocity; the other
    // fields that matter are overwritten. The callers have already set m_pointer to the record's
    // position.
    STouchInfo touch = record.touch;
    touch.id = kMouseTouchId;
    touch.position = m_pointer;
    touch.phase = phase;
    ProcessTouch(touch, manager);
}

void CInputState::ProcessTouch(STouchInfo& touch, IWidgetsInputManager* manager)
{
    // Comes first because it fills in previousPosition and velocity, which the sequence receives
    // with the touch.
    UpdateTouch(touch);
    // A sequence the manager let go (its press was called off) takes no new
    // touch, not even one whose id an earlier touch of it had; nor does one
    // that is finished: a button pressed again in the frame it was let go
    // begins a gesture of its own (it went into the finished drag, and the
    // second drag was lost).
    if (touch.phase == TouchBegan && manager != nullptr)
        DropFinishedSequences(manager);
    std::shared_ptr<CGestureSequence> sequence;
    // A route outlives its touch and goes only with the sequence. A second tap with the same id
    // therefore joins the first tap's sequence while that one is live, without asking the manager
    // again.
    const auto route = m_touchSequences.find(touch.id);
    if (route != m_touchSequences.end())
    {
        const auto found = m_sequences.find(route->second);
        if (found != m_sequences.end())
            sequence = found->second;
    }
    else if (touch.phase == TouchBegan && manager != nullptr)
    {
        // The manager may return the id of a live sequence; the slot is then already filled and
        // this touch joins it as a further finger. A touch first seen in a later phase gets no
        // sequence.
        const int32_t id = manager->BeginTouchSequence(touch.position, touch.id == kMouseTouchId);
        m_touchSequences[touch.id] = id;
        std::shared_ptr<CGestureSequence>& slot = m_sequences[id];
        if (!slot)
            slot = std::make_shared<CGestureSequence>(id, m_frameManager);
        sequence = slot;
    }
    // Held here: a report may reset the state while the sequence works.
    if (sequence)
        sequence->OnTouch(touch);
}

void CInputState::UpdateTouch(STouchInfo& touch)
{
    const auto found = m_touches.find(touch.id);
    // An unknown touch starts with no movement. If its first record is an end or a cancel, it is
    // not stored, so HasActiveTouches stays false.
    if (found == m_touches.end())
    {
        touch.previousPosition = touch.position;
        touch.velocity = vec2();
        if (touch.phase == TouchBegan || touch.phase == TouchMoved)
            m_touches[touch.id] = touch;
        return;
    }
    // Read before the stored touch is overwritten or erased below.
    touch.previousPosition = found->second.position;
    // Unsigned: a wrap of the millisecond counter still gives a small step.
    const float dt = float(uint32_t(touch.time - found->second.time)) / 1000.0f;
    // From x = 100 to x = 130 in 20 ms, dt is 0.02 and the velocity 1500 units per second. Two
    // records with the same time would divide by zero, so they give no velocity.
    touch.velocity = dt > 0.00001f ? (1.0f / dt) * (touch.position - touch.previousPosition) : vec2();
    if (touch.phase == TouchBegan || touch.phase == TouchMoved)
        found->second = touch;
    else
        m_touches.erase(found);
}

void CInputState::Reset(bool keepModifiers, ILowLevelInputSource* source, uint32_t emulationMode,
                        IInputPositionsTransformer* transformer)
{
    for (int32_t key = 0; key < kKeyCount; ++key)
    {
        if (keepModifiers && (key == kAlt || key == kControl || key == kShift))
            continue;
        // Cleared directly, without ReleaseKey: the manager gets no key up and the released flag
        // is not set.
        m_keys[size_t(key)] = SKeyState();
    }
    ResetPointer(source, emulationMode, transformer);
    m_touches.clear();
    m_touchSequences.clear();
    // Emptied before the sequences are destroyed: their destructors tell the manager.
    std::map<int32_t, std::shared_ptr<CGestureSequence>> sequences;
    sequences.swap(m_sequences);
    sequences.clear();
}

// A key pressed and let go in the same frame gets the pressed and the released line but no down
// line.
void CInputState::PrintDebugInfo(std::vector<SInputDebugLine>& lines, IInput* keyNames) const
{
    for (const auto& [id, touch] : m_touches)
        lines.push_back({"Touch id: " + IntToString(id) + " phase: " + PhaseName(touch.phase) +
                             " position: " + Vec2ToString(touch.position),
                         id == kMouseTouchId ? kMouseTouchColour : kTouchColour});
    lines.push_back({std::string("Mouse ") + (m_pointerInside ? "in" : "outside") + " window"});
    const auto name = [keyNames](int32_t key) {
        return keyNames != nullptr ? keyNames->GetKeyName(key) : std::string("Unknown input key code");
    };
    for (int32_t key = 0; key < kKeyCount; ++key)
    {
        const SKeyState& state = m_keys[size_t(key)];
        if (state.held)
            lines.push_back({"KEY down: " + name(key), kKeyColour});
        if (state.pressed)
            lines.push_back({"KEY was just pressed: " + name(key), kKeyColour});
        if (state.released)
            lines.push_back({"KEY was just reelased: " + name(key), kKeyColour});
    }
    for (const auto& entry : m_sequences)
        entry.second->PrintDebugInfo(lines);
}

void CInputState::ResetPointer(ILowLevelInputSource* source, uint32_t emulationMode,
                               IInputPositionsTransformer* transformer)
{
    vec2 position;
    bool inside = false;
    if (source != nullptr)
    {
        // In this mode the cursor is not read: the pointer counts as inside, at the default
        // position.
        if (emulationMode == EmulationMode::Mobile)
            inside = true;
        else
        {
            position = source->GetCursorPosition();
            if (transformer != nullptr)
                position = transformer->Transform(position);
            inside = source->IsCursorOverWindow();
        }
    }
    m_pointer = position;
    m_buttonHeld.fill(false);
    m_buttonPressed.fill(false);
    m_buttonReleased.fill(false);
    // Both calls act only on a change, so a reset that finds the pointer on the same side leaves
    // the cursor alone.
    if (inside)
        OnPointerEntered();
    else
        OnPointerLeft();
}

void CInputState::OnPointerEntered()
{
    if (m_pointerInside)
        return;
    // Set before the cursor is called, so a nested enter returns at the test above.
    m_pointerInside = true;
    if (const std::shared_ptr<ICursor> cursor = CoreCursor())
        cursor->Refresh();
}

void CInputState::OnPointerLeft()
{
    if (!m_pointerInside)
        return;
    m_pointerInside = false;
    if (const std::shared_ptr<ICursor> cursor = CoreCursor())
        cursor->HideOwnerCursor();
}
} // namespace Tarvo

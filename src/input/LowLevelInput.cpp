/*
 * Turns window callbacks for keys, mouse, touch and focus into timed records on one queue. The
 * callbacks build a record and hand it to QueueEvent, which refuses it while input is not
 * accepted, lets EmulateTouch replace mouse input with touches if the owner's emulation mode asks
 * for that, and finally merges neighbouring moves. After a focus loss the queue stays closed until
 * focus has returned and ApplyFocusChange has been called. The owner is held weakly and locked for
 * each use, so callbacks still work, without emulation, once it is gone.
 */
#include "input/LowLevelInput.h"

#include "core/Kelm.h"
#include "input/Input.h"
#include "input/LowLevelInputSource.h"
#include "kernel/Threads.h"

namespace Tarvo
{
namespace
{
constexpr int32_t kKeyZero = 62;
constexpr int32_t kKeyNine = 71;
constexpr int32_t kPageUp = 24;
constexpr int32_t kPageDown = 25;
constexpr int32_t kHome = 26;
constexpr int32_t kEnd = 27;
constexpr int32_t kDeviceHome = 131;
constexpr int32_t kDeviceBack = 132;
constexpr int32_t kDeviceMenu = 133;
constexpr int32_t kDeviceSearch = 134;

void SetActive(bool active)
{
    if (IKelm* const kelm = CKelm::Kelm())
        kelm->SetActive(active);
}
} // namespace

InputClock DefaultInputClock()
{
    return [] { return GetElapsedMilliseconds(); };
}

// An empty clock is replaced here, so m_clock can be called without a test.
CLowLevelInput::CLowLevelInput(std::weak_ptr<IInput> owner, InputClock clock)
    : m_owner(std::move(owner)), m_clock(clock ? std::move(clock) : DefaultInputClock())
{
}

CLowLevelInput::~CLowLevelInput() = default;

SInputEvent CLowLevelInput::MakeRecord(int32_t type)
{
    SInputEvent record;
    record.type = type;
    return record;
}

void CLowLevelInput::Reset()
{
    if (const std::shared_ptr<IInput> owner = m_owner.lock())
        owner->Reattach();
}

void CLowLevelInput::OnKeyDown(int32_t keyCode, int32_t modifiers)
{
    SInputEvent record = MakeRecord(InputEventKeyDown);
    record.key = keyCode;
    record.modifiers = modifiers;
    QueueEvent(record);
}

void CLowLevelInput::OnKeyUp(int32_t keyCode, int32_t modifiers)
{
    SInputEvent record = MakeRecord(InputEventKeyUp);
    record.key = keyCode;
    record.modifiers = modifiers;
    QueueEvent(record);
}

void CLowLevelInput::OnChar(int32_t character)
{
    SInputEvent record = MakeRecord(InputEventChar);
    record.character = character;
    QueueEvent(record);
}

void CLowLevelInput::QueueButton(int32_t type, const vec2& position, int32_t button, int32_t modifiers)
{
    // A move to the same spot goes first, so the pointer is already there when the button changes.
    // While a drag is being emulated, it also becomes the finger's last move before its end.
    OnMouseMove(position, modifiers);
    SInputEvent record = MakeRecord(type);
    record.position = position;
    record.button = button;
    record.modifiers = modifiers;
    record.touch.time = m_clock();
    QueueEvent(record);
}

void CLowLevelInput::OnMouseDown(const vec2& position, int32_t button, int32_t modifiers)
{
    QueueButton(InputEventButtonDown, position, button, modifiers);
}

void CLowLevelInput::OnMouseUp(const vec2& position, int32_t button, int32_t modifiers)
{
    QueueButton(InputEventButtonUp, position, button, modifiers);
}

void CLowLevelInput::OnMouseMove(const vec2& position, int32_t modifiers)
{
    SInputEvent record = MakeRecord(InputEventPointerMove);
    record.position = position;
    record.modifiers = modifiers;
    record.touch.time = m_clock();
    QueueEvent(record);
}

void CLowLevelInput::OnMouseWheel(float amount, int32_t modifiers)
{
    SInputEvent record = MakeRecord(InputEventWheel);
    record.wheel = amount;
    record.modifiers = modifiers;
    QueueEvent(record);
}

void CLowLevelInput::OnMouseEnter()
{
    QueueEvent(MakeRecord(InputEventPointerEnter));
}

void CLowLevelInput::OnMouseLeave()
{
    QueueEvent(MakeRecord(InputEventPointerLeave));
}

void CLowLevelInput::QueueTouch(int32_t id, const vec2& position, int32_t phase)
{
    SInputEvent record = MakeRecord(InputEventTouch);
    record.touch.id = id;
    record.touch.position = position;
    record.touch.phase = phase;
    record.touch.time = m_clock();
    QueueEvent(record);
}

void CLowLevelInput::OnTouchDown(int32_t touchId, const vec2& position, bool)
{
    QueueTouch(touchId, position, TouchBegan);
}

void CLowLevelInput::OnTouchUp(int32_t touchId, const vec2& position, bool)
{
    QueueTouch(touchId, position, TouchEnded);
}

void CLowLevelInput::OnTouchMove(int32_t touchId, const vec2& position, bool)
{
    QueueTouch(touchId, position, TouchMoved);
}

void CLowLevelInput::OnTouchCancel(int32_t touchId, const vec2& position, bool)
{
    QueueTouch(touchId, position, TouchCancelled);
}

void CLowLevelInput::OnFocusGained()
{
    SetActive(true);
    // Input is not accepted again yet; that waits for ApplyFocusChange, and records arriving
    // before it are dropped.
    m_focusRegained = true;
}

void CLowLevelInput::OnFocusLost()
{
    SetActive(false);
    m_accepting = false;
    // Cancels a regain not yet applied, so a gain followed by a loss leaves the queue closed.
    m_focusRegained = false;
    OnMouseLeave();
}

// Returns true once per regained focus; further calls return false until focus is gained again.
bool CLowLevelInput::ApplyFocusChange()
{
    if (!m_focusRegained)
        return false;
    m_accepting = true;
    m_focusRegained = false;
    return true;
}

void CLowLevelInput::QueueEvent(const SInputEvent& record)
{
    if (!m_accepting)
        return;
    // Queued before emulation because EmulateTouch works on the back of the queue.
    m_queue.push_back(record);
    const std::shared_ptr<IInput> owner = m_owner.lock();
    const uint32_t mode = owner ? owner->GetEmulationMode() : 0u;
    if (mode != 0)
    {
        // The low four bits choose the device and the next four the policy: a mode of 0x21 splits
        // into 0x01 and 0x20.
        const uint32_t device = mode & 0x0F;
        bool converted = false;
        if (device == EmulationMode::TouchFromMouse)
            converted = EmulateTouch();
        else if (device != EmulationMode::MouseFromTouch)
            return;
        const uint32_t policy = mode & 0xF0;
        // An unconverted record is still at the back, so this removes exactly that one.
        if (policy == EmulationMode::KeepOnlyConverted && !converted)
            m_queue.pop_back();
        else if (policy == EmulationMode::ConvertedThenOriginal && converted)
            m_queue.push_back(record);
    }
    MergeLastPair();
}

// Replaces the raw record at the back with touches and returns true, also when it is swallowed and
// nothing takes its place. False means the record was left as it was.
bool CLowLevelInput::EmulateTouch()
{
    const std::shared_ptr<IInput> owner = m_owner.lock();
    const std::shared_ptr<ILowLevelInputSource> source = owner ? owner->GetLowLevelInputSource() : nullptr;
    const vec2 centre = source ? 0.5f * source->GetClientSize() : vec2();
    // A copy, since the original is popped before its fields are used.
    const SInputEvent record = m_queue.back();
    // Reflects through the window centre: with centre (400, 300), (500, 350) becomes (300, 250).
    const auto mirrored = [&](const vec2& p) { return vec2(2.0f * centre.x - p.x, 2.0f * centre.y - p.y); };
    const auto makeTouch = [&](int32_t id, const vec2& p, int32_t phase) {
        SInputEvent touch = record;
        touch.type = InputEventTouch;
        touch.touch.id = id;
        touch.touch.position = p;
        touch.touch.phase = phase;
        touch.touch.time = m_clock();
        return touch;
    };
    switch (record.type)
    {
    case InputEventPointerMove:
        m_queue.pop_back();
        // Without the left button there is no finger down, so a hover yields no touch.
        if (!m_leftHeld)
            return true;
        m_queue.push_back(makeTouch(0, record.position, TouchMoved));
        // A pinch mirrors the second finger, a pan keeps it at a fixed distance. After a press at
        // (500, 350) with that centre, the offset is (-200, -100); moving to (520, 350) puts it at
        // (280, 250) or (320, 250).
        if (m_pinch)
            m_queue.push_back(makeTouch(1, mirrored(record.position), TouchMoved));
        else if (m_pan)
            m_queue.push_back(makeTouch(1, record.position + m_secondOffset, TouchMoved));
        return true;
    case InputEventButtonDown:
    case InputEventButtonUp:
    {
        m_queue.pop_back();
        if (record.button != 0)
            return true;
        const bool down = record.type == InputEventButtonDown;
        m_leftHeld = down;
        m_queue.push_back(makeTouch(0, record.position, down ? TouchBegan : TouchEnded));
        // The mask must match exactly: Control alone pinches, Shift alone pans, and both together
        // (6) give one finger. It is read only at the press, so letting the modifier go during the
        // drag changes nothing.
        if (down && (record.modifiers == 4 || record.modifiers == 2))
        {
            const vec2 second = mirrored(record.position);
            m_queue.push_back(makeTouch(1, second, TouchBegan));
            m_secondOffset = second - record.position;
            m_pinch = record.modifiers == 4;
            m_pan = record.modifiers == 2;
        }
        else if (!down && (m_pinch || m_pan))
        {
            // The second finger must end too, or it would stay active after the button is up.
            const vec2 second = m_pinch ? mirrored(record.position) : record.position + m_secondOffset;
            m_queue.push_back(makeTouch(1, second, TouchEnded));
            m_pinch = m_pan = false;
        }
        return true;
    }
    case InputEventWheel:
    case InputEventPointerEnter:
    case InputEventPointerLeave:
        m_queue.pop_back();
        return true;
    case InputEventKeyDown:
        if (record.key == kKeyZero)
        {
            m_queue.pop_back();
            // One key press makes a whole tap, so the key's release needs no touch.
            m_queue.push_back(makeTouch(2, vec2(100.0f, 100.0f), TouchBegan));
            SInputEvent up = m_queue.back();
            up.touch.phase = TouchEnded;
            m_queue.push_back(up);
            return true;
        }
        if (record.key == kKeyNine)
        {
            m_queue.pop_back();
            std::vector<SInputEvent> taps;
            for (int32_t i = 0; i < 4; ++i)
            {
                const float at = 100.0f + 10.0f * float(i);
                taps.push_back(makeTouch(i, vec2(at, at), TouchBegan));
            }
            // All four fingers begin before the first ends, so they are down together, at (100,
            // 100) to (130, 130).
            for (const SInputEvent& tap : taps)
                m_queue.push_back(tap);
            for (SInputEvent tap : taps)
            {
                tap.touch.phase = TouchEnded;
                m_queue.push_back(tap);
            }
            return true;
        }
        [[fallthrough]];
    case InputEventKeyUp:
    {
        // A reference into the queue: the key code is rewritten in place, for downs and ups alike,
        // so a remapped key is released under the code it was pressed with.
        int32_t& key = m_queue.back().key;
        switch (key)
        {
        case kHome: key = kDeviceHome; return true;
        case kPageUp: key = kDeviceBack; return true;
        case kPageDown: key = kDeviceMenu; return true;
        case kEnd: key = kDeviceSearch; return true;
        default: return false;
        }
    }
    default:
        return false;
    }
}

// Keeps the queue short when moves arrive faster than frames. Only direct neighbours merge: moves
// to 10, 12 and 15 become one move to 15, but a button record between two moves keeps them apart
// and the order intact.
void CLowLevelInput::MergeLastPair()
{
    if (m_queue.size() < 2)
        return;
    SInputEvent& last = m_queue.back();
    SInputEvent& previous = m_queue[m_queue.size() - 2];
    // The ids must match, or one finger would take over another's position. The two fingers of a
    // pinch alternate, so their moves stay separate.
    if (last.type == InputEventTouch && previous.type == InputEventTouch && last.touch.phase == TouchMoved &&
        previous.touch.phase == TouchMoved && last.touch.id == previous.touch.id)
    {
        previous.touch.position = last.touch.position;
        previous.touch.time = last.touch.time;
        m_queue.pop_back();
    }
    else if (last.type == InputEventPointerMove && previous.type == InputEventPointerMove)
    {
        previous.position = last.position;
        previous.modifiers = last.modifiers;
        m_queue.pop_back();
    }
}
} // namespace Tarvo

#include "input/InputState.h"

#include "core/Kelm.h"
#include "input/Cursor.h"
#include "input/Input.h"
#include "input/InputPositionsTransformer.h"
#include "input/LowLevelInputSource.h"
#include "input/WidgetsInput.h"
#include "kernel/Log.h"

namespace Tarvo
{
namespace
{
constexpr int32_t kAlt = 12;
constexpr int32_t kControl = 13;
constexpr int32_t kShift = 14;

std::shared_ptr<ICursor> CoreCursor()
{
    IKelm* const kelm = CKelm::Kelm();
    return kelm != nullptr ? kelm->GetCursor() : nullptr;
}
} // namespace

int32_t CInputState::GetModifiers() const
{
    return (IsKeyDown(kAlt) ? 1 : 0) | (IsKeyDown(kShift) ? 2 : 0) | (IsKeyDown(kControl) ? 4 : 0);
}

const STouchInfo* CInputState::FindTouch(int32_t id) const
{
    const auto found = m_touches.find(id);
    return found == m_touches.end() ? nullptr : &found->second;
}

void CInputState::ProcessInputChanges(std::deque<SInputEvent>& queue, IWidgetsInputManager* manager,
                                      IInputPositionsTransformer* transformer, uint32_t now)
{
    m_buttonPressed.fill(false);
    m_buttonReleased.fill(false);
    for (SKeyState& key : m_keys)
        key.pressed = key.released = false;
    if (manager != nullptr)
        manager->BeginInputFrame();
    if (queue.empty() && m_pointerInside && manager != nullptr)
        manager->OnIdleTick(now);
    while (!queue.empty())
    {
        // A copy: a listener may touch the queue while the record is handled.
        SInputEvent record = queue.front();
        if (transformer != nullptr)
        {
            record.position = transformer->Transform(record.position);
            if (record.type == InputEventTouch)
                record.touch.position = transformer->Transform(record.touch.position);
        }
        HandleRecord(record, manager);
        if (queue.empty())
        {
            TARVO_LOG_ERROR(1, "Error in low input events queue processing");
            break;
        }
        queue.pop_front();
    }
    if (manager != nullptr)
        manager->EndInputFrame();
}

void CInputState::HandleRecord(SInputEvent& record, IWidgetsInputManager* manager)
{
    switch (record.type)
    {
    case InputEventTouch:
        m_lastInput = record.touch.position;
        UpdateTouch(record.touch);
        break;
    case InputEventPointerMove:
        m_lastInput = m_pointer = record.position;
        if (manager != nullptr)
            manager->OnPointerMove(record.position, record.modifiers);
        if (m_buttonHeld[0])
            FeedMouseTouch(record, TouchMoved);
        break;
    case InputEventButtonDown:
    case InputEventButtonUp:
    {
        const bool down = record.type == InputEventButtonDown;
        m_lastInput = m_pointer = record.position;
        if (record.button >= 0 && record.button < 3)
        {
            m_buttonHeld[size_t(record.button)] = down;
            (down ? m_buttonPressed : m_buttonReleased)[size_t(record.button)] = true;
        }
        if (manager != nullptr)
        {
            manager->OnPointerMove(record.position, record.modifiers);
            if (down)
                manager->OnPointerDown(record.position, record.button, record.modifiers);
            else
                manager->OnPointerUp(record.position, record.button, record.modifiers);
        }
        if (record.button == 0)
            FeedMouseTouch(record, down ? TouchBegan : TouchEnded);
        break;
    }
    case InputEventWheel:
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
        SyncModifiers(record.modifiers, manager);
        if (InRange(record.key) && !m_keys[size_t(record.key)].held)
            PressKey(record.key, manager);
        break;
    case InputEventKeyUp:
        SyncModifiers(record.modifiers, manager);
        if (IsKeyDown(record.key))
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
    m_keys[size_t(key)].held = true;
    m_keys[size_t(key)].pressed = true;
    if (manager != nullptr)
        manager->OnKeyDown(key, GetModifiers());
}

void CInputState::ReleaseKey(int32_t key, IWidgetsInputManager* manager)
{
    if (!InRange(key))
        return;
    m_keys[size_t(key)].held = false;
    m_keys[size_t(key)].released = true;
    if (manager != nullptr)
        manager->OnKeyUp(key, GetModifiers());
}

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

void CInputState::FeedMouseTouch(const SInputEvent& record, int32_t phase)
{
    STouchInfo touch = record.touch;
    touch.id = kMouseTouchId;
    touch.position = m_pointer;
    touch.phase = phase;
    UpdateTouch(touch);
}

void CInputState::UpdateTouch(STouchInfo& touch)
{
    const auto found = m_touches.find(touch.id);
    if (found == m_touches.end())
    {
        touch.previousPosition = touch.position;
        touch.velocity = vec2();
        if (touch.phase == TouchBegan || touch.phase == TouchMoved)
            m_touches[touch.id] = touch;
        return;
    }
    touch.previousPosition = found->second.position;
    // Unsigned: a wrap of the millisecond counter still gives a small step.
    const float dt = float(uint32_t(touch.time - found->second.time)) / 1000.0f;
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
        m_keys[size_t(key)] = SKeyState();
    }
    ResetPointer(source, emulationMode, transformer);
    m_touches.clear();
}

void CInputState::ResetPointer(ILowLevelInputSource* source, uint32_t emulationMode,
                               IInputPositionsTransformer* transformer)
{
    vec2 position;
    bool inside = false;
    if (source != nullptr)
    {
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
    if (inside)
        OnPointerEntered();
    else
        OnPointerLeft();
}

void CInputState::OnPointerEntered()
{
    if (m_pointerInside)
        return;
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

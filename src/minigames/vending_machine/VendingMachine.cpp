/*
 * Moves a shelf when content sends it a direction, lets the owning minigame drag the neighbouring
 * shelves along, and ends the game when the slot numbers read as the wanted text. A shelf
 * registers itself at load, and its place in the minigame's weak list decides both its neighbours
 * and its position in the code. A player's step goes through ReceiveCustomValue, Move and then
 * OnPointerMoved, which moves the neighbours by Move alone, so nothing is reported back and one
 * step cannot set off a chain. Slot looks change in two ways: by fades during play, and at once
 * when a load places the shelf.
 */
#include "minigames/vending_machine/VendingMachine.h"

#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "minigames/core/MinigameLookup.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "widgets/Widget.h"
#include "widgets/WidgetSupport.h"

#include <algorithm>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CVendingMachineShelf, 0)
TARVO_IMPLEMENT_CLASS(CVendingMachineMinigame, 0)

namespace
{
// The remainder of value over count that lies in 0 .. count - 1.
int WrapSlotIndex(long long value, int count)
{
    // In C++ the remainder takes the sign of the value, so a step left from slot 0 of 5 gives -1 %
    // 5 = -1, and adding 5 turns it into 4. A step of 2 from slot 4 gives 6 % 5 = 1 and needs no
    // correction. The count must not be 0; Move returns before calling this for an empty shelf.
    const long long rest = value % count;
    return int(rest < 0 ? rest + count : rest);
}

// Swaps the two looks by starting opposite fades. Either look may be empty and is then skipped.
void ShowSlotLook(const SVendingMachineSlot& slot, bool selected)
{
    const std::shared_ptr<CWidget>& in = selected ? slot.selected : slot.normal;
    const std::shared_ptr<CWidget>& out = selected ? slot.normal : slot.selected;
    if (in)
        in->FadeIn(CVendingMachineShelf::kFadeSeconds);
    if (out)
        out->FadeOut(CVendingMachineShelf::kFadeSeconds);
}

// The look a slot's fades end in, at once: what a restored shelf shows.
void SetSlotLook(const SVendingMachineSlot& slot, bool selected)
{
    const std::shared_ptr<CWidget>& in = selected ? slot.selected : slot.normal;
    const std::shared_ptr<CWidget>& out = selected ? slot.normal : slot.selected;
    if (in)
    {
        // The fade is stopped first, so that one still running cannot go on changing the alpha set
        // on the next line.
        in->StopFade();
        in->SetAlpha(1.0f);
        in->Show();
    }
    if (out)
    {
        out->StopFade();
        out->SetAlpha(0.0f);
        out->Hide();
    }
}
} // namespace

// ---- CVendingMachineShelf

bool CVendingMachineShelf::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddFunction(CreateFunctionDef("ReceiveCustomValue", &CVendingMachineShelf::ReceiveCustomValue, 0));
    return true;
}

CVendingMachineShelf::CVendingMachineShelf() = default;
CVendingMachineShelf::~CVendingMachineShelf() = default;

std::shared_ptr<CVendingMachineMinigame> CVendingMachineShelf::GetMinigame()
{
    return FindOwningMinigame(*this, m_owner);
}

void CVendingMachineShelf::ReceiveCustomValue(const std::string& value)
{
    // The owner is held as a shared pointer for the whole call, because it is used again after the
    // shelf has moved.
    const std::shared_ptr<CVendingMachineMinigame> owner = GetMinigame();
    if (!owner || !owner->IsActive())
        return;
    int step = 0;
    if (value == "left")
        step = -1;
    else if (value == "right")
        step = 1;
    else
    {
        // A typing slip in content moves no shelf at all: taken as a move of
        // no direction, it stepped the neighbours as a "left" would and so
        // let the code change without the shelf itself moving.
        TARVO_LOG_WARNING(1, "Vending-machine shelf '%s' takes \"left\" or \"right\", not \"%s\"",
                          GetFullName().c_str(), value.c_str());
        return;
    }
    // The shelf has to move before the owner hears of it: OnPointerMoved builds the code from the
    // current slots and would otherwise compare the old position.
    Move(step);
    owner->OnPointerMoved(GetSelf(), step);
}

void CVendingMachineShelf::Move(long long delta)
{
    const int count = int(m_slots.size());
    if (count == 0 || delta == 0)
        return;
    // The sum is made in 64 bits, so a large shift set in content cannot overflow before it is
    // wrapped.
    SetSlot(WrapSlotIndex(static_cast<long long>(m_current) + delta, count));
}

void CVendingMachineShelf::SetSlot(int index)
{
    if (index < 0 || index >= int(m_slots.size()))
        return;
    // The old slot is faded out before the new one is faded in. When both are the same, as on a
    // shelf with one slot, the selected look is thus the last one asked for. The range test covers
    // a current index that no longer fits the list.
    if (m_current >= 0 && m_current < int(m_slots.size()))
        ShowSlotLook(m_slots[size_t(m_current)], false);
    m_current = index;
    ShowSlotLook(m_slots[size_t(m_current)], true);
    PlacePointer();
}

float CVendingMachineShelf::GetItemX(int index) const
{
    if (index < 0 || index >= int(m_slots.size()))
        return 0.0f;
    const SVendingMachineSlot& slot = m_slots[size_t(index)];
    if (slot.selected)
        return slot.selected->GetPosition().x;
    return slot.normal ? slot.normal->GetPosition().x : 0.0f;
}

void CVendingMachineShelf::PlacePointer()
{
    if (!m_pointer || m_slots.empty())
        return;
    // Only x follows the slot; the pointer keeps its own height.
    m_pointer->SetPosition(vec2(GetItemX(m_current), m_pointer->GetPosition().y));
}

void CVendingMachineShelf::ResetSlot()
{
    // Integer division picks the upper middle for an even count: 5 slots give 2, 4 slots also give
    // 2. An empty shelf gets 0, and the two calls below then do nothing.
    m_current = int(m_slots.size() / 2);
    PlacePointer();
    RefreshSlots();
}

void CVendingMachineShelf::StandAt(int index)
{
    if (index < 0 || index >= int(m_slots.size()))
        return;
    m_current = index;
    PlacePointer();
    // Goes over the whole shelf, not just the old and new slot, since the looks may have been
    // saved in any state.
    for (size_t slot = 0; slot < m_slots.size(); ++slot)
        SetSlotLook(m_slots[slot], int(slot) == m_current);
}

void CVendingMachineShelf::RefreshSlots()
{
    for (size_t index = 0; index < m_slots.size(); ++index)
        ShowSlotLook(m_slots[index], int(index) == m_current);
}

void CVendingMachineShelf::OnLoad()
{
    CGameObject::OnLoad();
    // A hierarchy opened for editing keeps the looks as they were authored
    // and plays nothing: the shelf gathers no slots and registers nowhere.
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (hierarchy && hierarchy->IsEditorHierarchy())
        return;
    // Both are dropped before the search, so that loading again does not add the same slots a
    // second time or keep an old pointer.
    m_slots.clear();
    m_pointer.reset();
    for (const std::shared_ptr<CHierarchyObject>& child : GetChildren())
    {
        const std::string& name = child->GetName();
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // prefix test: "Slot" and "Slot12" pass, "MySlot" does not.
        if (name.rfind("Slot", 0) == 0)
        {
            SVendingMachineSlot slot;
            slot.normal = std::dynamic_pointer_cast<CWidget>(child->GetChild(0));
            slot.selected = std::dynamic_pointer_cast<CWidget>(child->GetChild(1));
            // Slots are numbered by what is kept here, so a child left out shifts the numbers of
            // those after it, and with them the digits of the code.
            if (slot.normal && slot.selected)
                m_slots.push_back(std::move(slot));
        }
        else if (name == "Pointer")
            m_pointer = std::dynamic_pointer_cast<CWidget>(child);
    }
    m_owner.reset();
    m_current = int(m_slots.size() / 2);
    // The load selects the middle good: its looks follow at once, so that a
    // shelf saved on another good shows no lit good the pointer is not under.
    StandAt(m_current);
    if (const std::shared_ptr<CVendingMachineMinigame> owner = GetMinigame())
        owner->RegisterShelf(GetSelf());
}

void CVendingMachineShelf::Destroy()
{
    m_pointer.reset();
    m_slots.clear();
    CGameObject::Destroy();
}

// ---- CVendingMachineMinigame

bool CVendingMachineMinigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CVendingMachineMinigame;
    // The quoted names are what content refers to. "On Slide" is also looked up by the same text
    // in OnPointerMoved, so the two must be changed together.
    type->AddField(CreateClassField("", "Sequence", &C::m_sequence));
    type->AddField(CreateClassField("", "Up Shift", &C::m_upShift));
    type->AddField(CreateClassField("", "Low Shift", &C::m_lowShift));
    AddActionListField(type, "On Slide");
    type->AddFunction(CreateFunctionDef("ReceiveCustomValue", &C::ReceiveCustomValue, 0));
    return true;
}

CVendingMachineMinigame::CVendingMachineMinigame() = default;
CVendingMachineMinigame::~CVendingMachineMinigame() = default;

void CVendingMachineMinigame::Destroy()
{
    m_shelves.clear();
    CBaseMinigame::Destroy();
}

void CVendingMachineMinigame::RegisterShelf(const std::shared_ptr<CVendingMachineShelf>& shelf)
{
    if (!shelf)
        return;
    // Shelves that are gone leave the list; a shelf is listed once.
    std::erase_if(m_shelves, [](const std::weak_ptr<CVendingMachineShelf>& entry) { return entry.expired(); });
    for (const std::weak_ptr<CVendingMachineShelf>& entry : m_shelves)
        if (entry.lock() == shelf)
            return;
    // The list order is the order of the digits and of the neighbours, so a new shelf goes to the
    // end.
    m_shelves.push_back(shelf);
    // A finished machine shows its code: the shelf stands on its digit.
    if (const size_t index = m_shelves.size() - 1; IsFinished() && index < m_sequence.size())
    {
        // The shelf has already taken its middle slot when it registers. A digit beyond its last
        // slot is ignored by StandAt and leaves it there.
        const char digit = m_sequence[index];
        shelf->StandAt(digit >= '0' && digit <= '9' ? digit - '0' : 0);
    }
}

void CVendingMachineMinigame::ReceiveCustomValue(const std::string& value)
{
    if (value == "reset")
        ResetShelves();
    else if (value == "launch")
        LaunchShelves();
}

void CVendingMachineMinigame::ResetShelves()
{
    for (const std::weak_ptr<CVendingMachineShelf>& entry : m_shelves)
        if (const std::shared_ptr<CVendingMachineShelf> shelf = entry.lock())
            shelf->ResetSlot();
}

void CVendingMachineMinigame::LaunchShelves()
{
    for (const std::weak_ptr<CVendingMachineShelf>& entry : m_shelves)
        if (const std::shared_ptr<CVendingMachineShelf> shelf = entry.lock())
            shelf->RefreshSlots();
}

// Numbers are joined without separators: slots 3, 0 and 2 read "302", and a slot 10 adds two
// characters. Expired shelves add nothing.
std::string CVendingMachineMinigame::GetSequenceText() const
{
    std::string text;
    for (const std::weak_ptr<CVendingMachineShelf>& entry : m_shelves)
        if (const std::shared_ptr<CVendingMachineShelf> shelf = entry.lock())
            text += std::to_string(shelf->GetSlot());
    return text;
}

void CVendingMachineMinigame::OnPointerMoved(const std::shared_ptr<CVendingMachineShelf>& shelf, int direction)
{
    if (!IsActive() || !shelf)
        return;
    // Only the sign of the direction counts. With the default shifts -1 and 2, a step right on
    // shelf 1 moves shelf 0 by -1 and shelf 2 by 2; a step left moves them by 1 and -2.
    const int sign = direction > 0 ? 1 : -1;
    const auto found = std::find_if(m_shelves.begin(), m_shelves.end(),
                                    [&](const std::weak_ptr<CVendingMachineShelf>& entry) { return entry.lock() == shelf; });
    if (found == m_shelves.end())
        return;
    const size_t index = size_t(found - m_shelves.begin());
    if (index > 0)
        if (const std::shared_ptr<CVendingMachineShelf> above = m_shelves[index - 1].lock())
            above->Move(static_cast<long long>(m_upShift) * sign);
    if (index + 1 < m_shelves.size())
        if (const std::shared_ptr<CVendingMachineShelf> below = m_shelves[index + 1].lock())
            below->Move(static_cast<long long>(m_lowShift) * sign);
    // Fired before the text is built, so a slot changed by these actions during the call is
    // already part of the comparison.
    FireActionsOfProperty("On Slide");
    const std::string text = GetSequenceText();
    TARVO_LOG_INFO(0, "Sequence = %s", text.c_str());
    if (text != m_sequence)
        return;
    TARVO_LOG_INFO(0, "Sequence correct !");
    FinishGame();
}

// Sets each slot directly instead of stepping, so no neighbour is dragged off a digit already
// placed, and finishes without comparing the text. For "0312" shelf 1 goes to slot '3' - '0' = 3.
// The loop ends with the shorter of the code and the shelf list.
void CVendingMachineMinigame::AutoSolve()
{
    for (size_t index = 0; index < m_sequence.size() && index < m_shelves.size(); ++index)
    {
        const char digit = m_sequence[index];
        if (const std::shared_ptr<CVendingMachineShelf> shelf = m_shelves[index].lock())
            shelf->SetSlot(digit >= '0' && digit <= '9' ? digit - '0' : 0);
    }
    FinishGame();
}

void RegisterVendingMachineClasses()
{
    CVendingMachineMinigame::GetStaticTypeInfo();
    CVendingMachineShelf::GetStaticTypeInfo();
}

std::shared_ptr<CVendingMachineMinigame> CVendingMachineMinigame::GetSelf()
{
    return std::dynamic_pointer_cast<CVendingMachineMinigame>(GetSharedSelf());
}

std::shared_ptr<CVendingMachineShelf> CVendingMachineShelf::GetSelf()
{
    return std::dynamic_pointer_cast<CVendingMachineShelf>(GetSharedSelf());
}
} // namespace Tarvo

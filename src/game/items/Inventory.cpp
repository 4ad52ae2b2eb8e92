/*
 * Runs the game's inventory bar: it gives collected items a slot, sends their pictures flying
 * there, tracks the item held on the pointer and tidies what a loaded game left half done. One
 * live inventory is shared through s_inventory, claimed in Initialize and given up in Destroy.
 * Collecting has two steps: CollectItem assigns the slot and counts an instance in flight, then
 * FlyItemFromScene or FlyItemFromPanel launches the flight, which needs that slot. Loading relies
 * on order too: Initialize registers, OnCreate notes that data was loaded, and EnterLocation acts
 * on those notes once.
 */
#include "game/items/Inventory.h"

#include "core/KelmEnums.h"
#include "effects/ParticleEffect2D.h"
#include "game/items/InventorySlot.h"
#include "game/items/Item.h"
#include "game/items/ItemCalls.h"
#include "game/items/ItemFlight.h"
#include "game/items/NewObjectPanel.h"
#include "game/services/HUDService.h"
#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "objects/LogicObject.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/FunctionImpl.h"
#include "reflection/TriggerImpl.h"
#include "scene/ActionLogic.h"
#include "scene/ObjectCollection.h"
#include "scene/PropertyGroups.h"

#include <utility>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CInventory, 0)

namespace
{
// Weak, so it does not keep the inventory alive: once that object is gone, GetInstance answers
// null and another inventory can register.
std::weak_ptr<CInventory> s_inventory;
constexpr int kMaxFlightNames = 100;

// Calls the object's published "UseOnObject" taking an item; false when it
// publishes none.
bool CallUseOnObject(const std::shared_ptr<CHierarchyObject>& object, const std::shared_ptr<CItem>& item,
                     const std::shared_ptr<CRttiClass>& sender)
{
    return CallItemFunction(*object, "UseOnObject", item, sender);
}

template <class T> std::shared_ptr<T> Resolved(const reference_ptr<T>& reference)
{
    // The cast lets the const getters below resolve their references through a lock on a non-const
    // one.
    return const_cast<reference_ptr<T>&>(reference).lock();
}
} // namespace

bool CInventory::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CInventory;
    type->AddField(CreateClassField("", "Item panel", &C::m_itemPanel));
    // The group applies to the fields added after it, until the next call changes it, so the order
    // of the lines here decides where a field is listed.
    SetDefaultFieldGroup("Item Flight");
    type->AddField(CreateClassField("", "Averange Speed", &C::m_flightSpeed));
    type->AddField(CreateClassField("", "Speed sin multipler", &C::m_flightSpeedSinMultiplier));
    type->AddField(CreateClassField("", "Pause time", &C::m_pauseTime));
    type->AddField(CreateClassField("", "Min flight time", &C::m_flightMinTime));
    type->AddField(CreateClassField("", "Start Scale", &C::m_flightStartScale));
    type->AddField(CreateClassField("", "Pause position", &C::m_pausePosition));
    type->AddField(CreateClassField("", "Panel start position", &C::m_panelStartPosition));
    type->AddField(CreateClassField("", "Particle", &C::m_particle));
    type->AddField(CreateClassField("", "Flight end Particle", &C::m_flightEndParticle));
    SetDefaultFieldGroup("Item Label");
    type->AddField(CreateClassField("", "Font", &C::m_labelFont));
    type->AddField(CreateClassField("", "Color", &C::m_labelColor));
    type->AddField(CreateClassField("", "Completed Color", &C::m_completedLabelColor));
    ApplyFieldFlags(type->AddField(CreateClassField("", "Item Count Charset", &C::m_itemCountCharset)),
                    kFieldDisplayText);
    // Ends the label group, so the fields that follow do not land in it.
    SetDefaultFieldGroup("");
    type->AddField(CreateClassField("", "Show on object collect", &C::m_showOnObjectCollect));
    type->AddField(CreateClassField("", "Inv Up Time After Hint", &C::m_invUpTimeAfterHint));
    ApplyFieldFlags(type->AddField(CreateClassField("", "Property Player Can Drop Item", &C::m_playerCanDropItem)),
                    kFieldReadOnly);
    for (const char* event : {"OnItemPickFromInv", "OnItemDropToInv", "OnHint"})
        AddActionGroupField(type, kEventsPrefix, event);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Take Up Again From", &C::m_takeUpAgain)), kFieldReadOnly);
    type->AddFunction(CreateFunctionDef("DropSelected", &C::DropSelectedFunction, 0));
    type->AddFunction(CreateFunctionDef("OnDropAnimEnded", &C::OnDropAnimEnded, 0));
    type->AddTrigger(CreateTriggerDef<void()>("OnItemPickFromInv"));
    type->AddTrigger(CreateTriggerDef<void()>("OnItemDrop"));
    return true;
}

CInventory::CInventory() = default;
CInventory::~CInventory() = default;

std::shared_ptr<CInventory> CInventory::GetInstance()
{
    return s_inventory.lock();
}

void CInventory::Initialize(const std::shared_ptr<IHierarchy>& hierarchy)
{
    CInventoryBase::Initialize(hierarchy);
    // An inventory of a resource-collecting scene never registers: it would
    // refuse the played scene's inventory made while it exists, and leave the
    // game without one.
    if (IsResourceHierarchy())
        return;
    // Initialising the registered inventory again passes this test. A second live one is refused
    // and stays unregistered, so the instance checks in OnCreate and Destroy skip it.
    if (const std::shared_ptr<CInventory> registered = s_inventory.lock(); registered && registered.get() != this)
    {
        TARVO_LOG_ERROR(1, "Attempt to register second singleton of CInventory");
        return;
    }
    s_inventory = std::static_pointer_cast<CInventory>(GetSelf());
}

void CInventory::OnCreate(bool loading)
{
    CInventoryBase::OnCreate(loading);
    if (IsResourceHierarchy())
    {
        RegisterGameSound("Item_Pick_from_Inventory");
        RegisterGameSound("Item_Putting_in_Inventory");
        RegisterGameSound("Hint_New_Evidence_Available");
        return;
    }
    // A refused second inventory notes no load, so it does not start the clean-up of loaded data
    // in EnterLocation.
    if (s_inventory.lock().get() != this)
        return;
    // Both notes are used up by EnterLocation, which resets them as it reads them, so a later
    // entry into a location does not repeat the clean-up.
    m_loadedHolding = loading;
    m_loadedFlights = loading;
}

void CInventory::Destroy()
{
    // Only the registered inventory clears the registration; a refused one being destroyed must
    // leave the live one in place.
    if (s_inventory.lock().get() == this)
        s_inventory.reset();
    // A held item leaves neither its cursor nor the input restriction behind.
    if (m_holding)
    {
        SetHeldItemRecord(nullptr);
        ClearItemTargetRestriction();
        HideHeldItem();
    }
    m_sourceSlot.reset();
    m_dragPanel.reset();
    CInventoryBase::Destroy();
}

void CInventory::Update(float timeStep)
{
    CInventoryBase::Update(timeStep);
    ForgetVanishedHeldItem();
    // Not in the zero-length frames of a fast forward (a save, a scene switch):
    // only while the game runs on.
    if (timeStep > 0.0f)
        TakeUpAgainAfterDialog();
    PollCollectAllKey();
}

void CInventory::FastForward()
{
    CInventoryBase::FastForward();
    // An item still held after the base's own fast forward is dropped, so it does not stay on the
    // pointer.
    if (GetPickedItem())
        DropSelected(false);
}

void CInventory::EnterLocation()
{
    CInventoryBase::EnterLocation();
    if (IsResourceHierarchy())
        return;
    // What is held is worked out anew from the state of the items in the slots, not from what was
    // recorded before.
    m_sourceSlot.reset();
    SetHeldItemRecord(nullptr);
    // A save made while a flight's trail faded out holds the trail: no flight
    // carries it any more, and it would sparkle where it ended after every
    // load. Flights never outlive a load (a loaded one ends at its first
    // update); what is left of them goes now.
    if (std::exchange(m_loadedFlights, false))
        if (const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy())
            if (const std::shared_ptr<IHierarchyObjectCollection> objects =
                    hierarchy->FindObjectsOfType(CParticleEffect2D::GetStaticTypeInfo()))
            {
                // The identifiers are collected first and the objects destroyed afterwards, so the
                // found collection is not walked while the scene changes.
                std::vector<KELM_GUID> leftovers;
                // rfind with position 0 matches only at the start of the name, so an effect that
                // merely contains the prefix further on is kept.
                for (int i = 0; i < objects->GetCount(); ++i)
                    if (const std::shared_ptr<IHierarchyObject> object = objects->GetObject(i);
                        object && object->GetName().rfind(kFlightPrefix, 0) == 0)
                        leftovers.push_back(object->GetGUID());
                for (const KELM_GUID& guid : leftovers)
                    hierarchy->DestroyObject(guid);
            }
    for (const std::shared_ptr<CSlotBase>& slot : GetSlots())
    {
        const auto inventorySlot = std::dynamic_pointer_cast<CInventorySlot>(slot);
        const std::shared_ptr<CItem> item = inventorySlot ? inventorySlot->GetItem() : nullptr;
        // State 2 marks a held item. The search stops at the first one, as a single item can be on
        // the pointer.
        if (item && item->GetObjectState() == 2)
        {
            m_sourceSlot = inventorySlot;
            SetHeldItemRecord(item);
            break;
        }
    }
    // An item held in loaded data (a save made while it was on the pointer)
    // has no gesture carrying it: no click could use it or give it back, and
    // its input restriction would shut out every plain widget. It goes back
    // into its slot, or a scene item to the object it was taken from.
    if (!std::exchange(m_loadedHolding, false))
        return;
    if (const std::shared_ptr<CItem> item = GetPickedItem())
    {
        TARVO_LOG_INFO(1, "%s was held when the game was saved; it goes back into its slot",
                       item->GetFullName().c_str());
        m_sourceSlot.reset();
        SetHeldItemRecord(nullptr);
        // The state goes back to 1 before the slot refreshes from the item; the other way round
        // the slot would still read the item as held.
        item->SetObjectState(1);
        if (const std::shared_ptr<CInventorySlot> slot = item->GetInventorySlot())
            slot->RefreshFromItem();
    }
    // Also runs when no slot item was held: a held scene item sits in no slot, so the loop over
    // the slots cannot find it.
    ReturnHeldSceneItems();
}

void CInventory::ReturnHeldSceneItems()
{
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    const auto root = std::dynamic_pointer_cast<CHierarchyObject>(hierarchy ? hierarchy->GetRoot() : nullptr);
    const std::shared_ptr<IHierarchyObjectCollection> found =
        root ? root->FindObjectsOfType(CItem::GetStaticTypeInfo()) : nullptr;
    // Listed before any is dropped, since a drop may change the scene that was searched. The
    // shared pointers keep the items alive until their turn.
    std::vector<std::shared_ptr<CItem>> held;
    // The check of the collection also covers a missing hierarchy or root, which leaves the list
    // empty.
    for (int i = 0; found && i < found->GetCount(); ++i)
        if (const auto item = std::dynamic_pointer_cast<CItem>(found->GetObject(i)))
            if (!item->IsCollectable() && item->GetObjectState() == 2)
                held.push_back(item);
    // Given back as the player gives a held scene item back, without its flight.
    for (const std::shared_ptr<CItem>& item : held)
    {
        TARVO_LOG_INFO(1, "%s was held when the game was saved; it goes back to where it was taken from",
                       item->GetFullName().c_str());
        // DropSelected takes no item and works on the held one, so each item is made the held one
        // in turn.
        SetHeldItemRecord(item);
        DropSelected(true);
    }
}

bool CInventory::IsBusy() const
{
    return GetPickedItem() != nullptr || CInventoryBase::IsBusy();
}

bool CInventory::CanCloseNow()
{
    // While a source slot is set, an item taken from it may still have to go back there, so the
    // bar stays open.
    if (!CInventoryBase::CanCloseNow() || m_sourceSlot.lock())
        return false;
    // Asked every update while the bar waits to hide: no cast per slot.
    for (const std::shared_ptr<CSlotBase>& slot : GetSlots())
        if (slot->HasItemInFlight())
            return false;
    // Zero, a negative time and NaN all count as run out and allow closing.
    return !(m_keepOpenTime > 0.0f);
}

// ---- Collecting

std::shared_ptr<CInventorySlot> CInventory::SlotAt(size_t index) const
{
    const std::vector<std::shared_ptr<CSlotBase>>& slots = GetSlots();
    // Null stands both for an index past the end and for a slot of another kind, so callers need a
    // single check.
    return index < slots.size() ? std::dynamic_pointer_cast<CInventorySlot>(slots[index]) : nullptr;
}

bool CInventory::CollectItem(const std::shared_ptr<CItem>& item)
{
    if (!item)
        return false;
    // Fired before the outcome is known, so also for a collect that returns false below.
    FireActionsOfProperty("OnCollected");
    // The item is already in the inventory, in its slot or held. A further instance takes no new
    // slot; it is only counted as in flight, and the existing slot is scrolled into view.
    if (item->GetObjectState() >= 1)
    {
        item->IncInstancesInFlight();
        RevealItemSlot(item);
        return true;
    }
    if (!item->IsCollectable())
        return HoldSceneItem(item);
    TimedOpen();
    // Sorted first, so that the first free slot in the list is also the first in order and the
    // index can be used to count scroll steps.
    SortSlots();
    std::shared_ptr<CInventorySlot> target;
    size_t index = 0;
    for (; index < GetSlots().size(); ++index)
    {
        const std::shared_ptr<CInventorySlot> slot = SlotAt(index);
        if (slot && !slot->HasItem())
        {
            target = slot;
            break;
        }
    }
    if (!target)
    {
        target = std::dynamic_pointer_cast<CInventorySlot>(CreateSlot());
        if (!target)
        {
            TARVO_LOG_ERROR(1, "No free slot for %s in %s", item->GetName().c_str(), GetFullName().c_str());
            return false;
        }
        // The created slot is taken to be the last in the list.
        index = GetSlots().size() - 1;
    }
    unsigned steps = 0;
    const bool visible = IsSlotInView(target, true);
    // Counts the hidden slots directly before the target, back to the nearest one in view. With
    // slots 0 to 4 in view and the target at 7, slots 6 and 5 give 2, and the target itself adds
    // one more below: 3 steps. The decrement inside the test ends the loop at index 0 without
    // reading past the front.
    if (!visible)
        for (size_t j = index; j-- > 0 && !IsSlotInView(GetSlots()[j], true);)
            ++steps;
    if (!visible)
        ++steps;
    // Comes before the count of flying instances goes up, so an item the slot refuses is not left
    // counted as in flight.
    if (!target->SetItem(item))
        return false;
    if (m_showOnObjectCollect)
        TimedOpen();
    item->IncInstancesInFlight();
    // Moves the whole row, from the first slot to the last, so the distances between slots are
    // kept.
    if (!visible && steps > 0 && !GetSlots().empty())
        MoveSlotsForward(0, GetSlots().size() - 1, steps);
    return true;
}

bool CInventory::HasItem(const std::shared_ptr<CItem>& item) const
{
    // Without this test a null item would match an empty slot, or the empty record when nothing is
    // held.
    if (!item)
        return false;
    for (size_t i = 0; i < GetSlots().size(); ++i)
    {
        const std::shared_ptr<CInventorySlot> slot = SlotAt(i);
        if (slot && slot->GetItem() == item)
            return true;
    }
    // A held scene item sits in no slot, so the held record has to be compared as well.
    return GetPickedItem() == item;
}

void CInventory::CompactSlots()
{
    SortSlots();
    std::vector<std::shared_ptr<CSlotBase>>& slots = SlotList();
    // The places are noted in sorted order before the list is rearranged; the slot at index k of
    // the new order then gets place k. Final positions are used, so a slot still moving counts
    // where it will end up.
    std::vector<vec2> positions;
    positions.reserve(slots.size());
    for (const std::shared_ptr<CSlotBase>& slot : slots)
        positions.push_back(slot->GetFinalPosition());
    std::vector<std::shared_ptr<CSlotBase>> filled;
    std::vector<std::shared_ptr<CSlotBase>> free;
    // Both lists keep the existing order, so the items do not swap among themselves. Slots holding
    // A, nothing, B, nothing at 0, 100, 200, 300 become A, B and two free ones, and B moves from
    // 200 to 100.
    for (const std::shared_ptr<CSlotBase>& slot : slots)
        (slot->HasItem() ? filled : free).push_back(slot);
    slots = filled;
    slots.insert(slots.end(), free.begin(), free.end());
    int moved = 0;
    for (size_t k = 0; k < slots.size(); ++k)
    {
        if (slots[k]->HasItem() && slots[k]->GetFinalPosition() != positions[k])
        {
            slots[k]->StartMove(positions[k], 100.0f, false);
            ++moved;
        }
    }
    if (moved == 0)
        return;
    MarkSlotsDirty();
    // The free slots are set in place without a move, each one offset after the slot before it. In
    // the example above, with an offset of 100, they land at 200 and 300 behind B. The order
    // matters, as each position builds on the previous slot's.
    for (size_t k = filled.size(); k < slots.size(); ++k)
    {
        const vec2 previous = k > 0 ? slots[k - 1]->GetFinalPosition() : positions[0];
        slots[k]->SetPosition(k > 0 ? previous + GetSlotsOffset() : previous);
    }
}

// Appends to the list and leaves what the caller already has in it.
void CInventory::GetAllItems(std::vector<std::shared_ptr<CItem>>& items)
{
    for (size_t i = 0; i < GetSlots().size(); ++i)
    {
        const std::shared_ptr<CInventorySlot> slot = SlotAt(i);
        if (const std::shared_ptr<CItem> item = slot ? slot->GetItem() : nullptr)
            items.push_back(item);
    }
    const std::shared_ptr<CItem> held = GetPickedItem();
    // A held collectable item still belongs to its slot and was added above; adding it here would
    // list it twice.
    if (held && !held->IsCollectable())
        items.push_back(held);
}

void CInventory::RevealItemSlot(const std::shared_ptr<CItem>& item)
{
    if (!item)
        return;
    // An item without a slot, such as a held scene item, scrolls nothing.
    if (const std::shared_ptr<CInventorySlot> slot = item->GetInventorySlot())
        ScrollToSlot(slot, m_invUpTimeAfterHint);
}

void CInventory::ShowHintedItem(const std::shared_ptr<CItem>& item)
{
    if (!item)
        return;
    RevealItemSlot(item);
    TimedOpen();
    FireActionsOfProperty("OnHint");
}

// ---- Flights

vec2 CInventory::GetPausePosition() const
{
    const std::shared_ptr<CHierarchyObject2D> pause = Resolved(m_pausePosition);
    // A fixed point is used when no object is set or it no longer exists, so a flight always has a
    // place to pause.
    return pause ? pause->GetGlobalPosition() : vec2(512.0f, 384.0f);
}

vec2 CInventory::GetPanelStartPosition() const
{
    const std::shared_ptr<CHierarchyObject2D> start = Resolved(m_panelStartPosition);
    return start ? start->GetGlobalPosition() : vec2(512.0f, 384.0f);
}

std::shared_ptr<CParticleEffect2D> CInventory::GetFlightParticle() const
{
    // A referenced object that is not a 2D particle effect counts as none.
    return std::dynamic_pointer_cast<CParticleEffect2D>(Resolved(m_particle));
}

std::shared_ptr<CParticleEffect2D> CInventory::GetFlightEndParticle() const
{
    return std::dynamic_pointer_cast<CParticleEffect2D>(Resolved(m_flightEndParticle));
}

std::shared_ptr<CNewObjectPanel> CInventory::GetNewObjectPanel() const
{
    return std::dynamic_pointer_cast<CNewObjectPanel>(Resolved(m_itemPanel));
}

std::shared_ptr<CItemFlight> CInventory::CreateItemFlight(const std::shared_ptr<CItem>& item)
{
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (!hierarchy)
        return nullptr;
    // Scene items that cannot be collected fly under a root of their own. If the chosen root is
    // missing, the HUD takes its place, and failing that the inventory itself, so there is always
    // a parent.
    std::shared_ptr<CHierarchyObject> root =
        item && !item->IsCollectable() ? GetStaticItemFlightRoot() : GetItemFlightRoot();
    if (!root)
        root = GetHUDService().GetHUD();
    if (!root)
        root = std::static_pointer_cast<CHierarchyObject>(GetSelf());
    std::string name;
    // Takes the first number not used by a child of the root: with 0 and 1 present the new flight
    // gets 2. When all hundred are taken the loop ends with number 99, and that name is used
    // again. The prefix also lets EnterLocation recognise leftovers after a load.
    for (int n = 0; n < kMaxFlightNames; ++n)
    {
        name = kFlightPrefix + std::to_string(n) + "__";
        if (!root->FindChildByName(name))
            break;
    }
    return std::dynamic_pointer_cast<CItemFlight>(hierarchy->CreateObject(name, "CItemFlight", root));
}

void CInventory::FlyItemFromScene(const std::shared_ptr<CItem>& item, const SItemCollectRequest& request)
{
    // The slot is the flight's destination, so CollectItem must have placed the item before this
    // is called.
    const std::shared_ptr<CInventorySlot> slot = item ? item->GetInventorySlot() : nullptr;
    if (!slot)
        return;
    const std::shared_ptr<CItemFlight> flight = CreateItemFlight(item);
    if (!flight)
        return;
    flight->SetStartScale(m_flightStartScale, m_flightStartScale);
    flight->SetSpeedSinMultiplier(m_flightSpeedSinMultiplier);
    flight->SetMinFlightTime(m_flightMinTime);
    flight->SetSpeed(m_flightSpeed);
    const vec2 start = request.source ? request.source->GetGlobalPosition() : vec2(0.0f, 768.0f);
    flight->SetStartPosition(start.x, start.y);
    flight->SetStartRotation(request.source ? request.source->GetGlobalRotation() : 0.0f);
    flight->SetFlightObject(item, false);
    flight->SetParticleEnabled(true);
    flight->SetParticleTemplate(GetFlightParticle());
    const vec2 scale = slot->GetItemScale(item);
    // Two legs: first to the pause position at full scale, waiting there for the pause time, then
    // to the slot, shrinking or growing to the scale the slot shows the item at.
    flight->AddTargetPoint(GetPausePosition(), 1.0f, 1.0f, m_pauseTime);
    flight->AddTarget(slot, scale.x, scale.y, 0.0f);
    flight->StartFlight();
    // Set after the flight has its item and has started, so neither of those calls can replace the
    // custom texture.
    if (request.flags & SItemCollectRequest::kCustomTexture)
        flight->SetTextureName(request.texture);
}

void CInventory::FlyItemFromPanel(const std::shared_ptr<CItem>& item, const vec2& /*point*/,
                                  const SItemCollectRequest& request)
{
    const std::shared_ptr<CInventorySlot> slot = item ? item->GetInventorySlot() : nullptr;
    if (!slot)
        return;
    const std::shared_ptr<CItemFlight> flight = CreateItemFlight(item);
    if (!flight)
        return;
    flight->SetStartScale(1.0f, 1.0f);
    flight->SetSpeedSinMultiplier(m_flightSpeedSinMultiplier);
    flight->SetMinFlightTime(m_flightMinTime);
    flight->SetSpeed(m_flightSpeed);
    // The flight starts at the panel's start position; the point passed in is not used. Unlike a
    // flight from the scene it has a single leg, straight to the slot without a pause.
    const vec2 start = GetPanelStartPosition();
    flight->SetStartPosition(start.x, start.y);
    flight->SetFlightObject(item, false);
    flight->SetParticleEnabled(true);
    flight->SetParticleTemplate(GetFlightParticle());
    const vec2 scale = slot->GetItemScale(item);
    flight->AddTarget(slot, scale.x, scale.y, 0.0f);
    flight->StartFlight();
    // The item's name is added because the flight leaves its root below. Numbers are checked only
    // among the root's children, so several flights moved up could otherwise share one numbered
    // name.
    flight->Rename(flight->GetName() + item->GetName());
    // Moved up to the root's own parent. Without one the flight stays where it was created.
    if (const std::shared_ptr<CHierarchyObject> root = flight->GetParentObject())
        if (const std::shared_ptr<IHierarchyObject> above = root->GetParent())
            flight->MoveTo(above, false);
    if (request.flags & SItemCollectRequest::kCustomTexture)
        flight->SetTextureName(request.texture);
}

bool CInventory::FastForwardUseItem(const std::shared_ptr<CItem>& item, const std::shared_ptr<CHierarchyObject>& object)
{
    if (!item || !object)
    {
        TARVO_LOG_ERROR(0, "FastForward: no %s to use an item on", item ? "object" : "item");
        return false;
    }
    // The use runs with the item held, as when a player clicks with it, so the earlier record and
    // state are kept to be put back.
    const std::shared_ptr<CItem> before = m_pickedItem.lock();
    const int stateBefore = item->GetObjectState();
    SetHeldItemRecord(item);
    item->SetObjectState(2);
    const bool called = CallUseOnObject(object, item, GetSelf());
    // What the use left held stays; the item itself goes back as it was.
    if (GetPickedItem() == item)
    {
        SetHeldItemRecord(before);
        item->SetObjectState(stateBefore);
    }
    if (!called)
        TARVO_LOG_ERROR(0, "FastForward: %s has no UseOnObject to use %s on", object->GetFullName().c_str(),
                        item->GetFullName().c_str());
    return called;
}

// ---- The HUD's full hide

void CInventory::FullHide()
{
    HideFully();
}
} // namespace Tarvo

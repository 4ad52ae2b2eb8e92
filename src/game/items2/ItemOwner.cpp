/*
 * Moves item instances and their widgets between owners, and links inventories with their slots.
 * Owner and item refer to each other by GUID, and InsertItem and TransferItem change both ends
 * along with the places in the hierarchy. A drop goes from AcceptDrop to the previous owner's
 * TransferItem, which ends in the target's InsertItem; a click goes through ReturnToInventory to
 * the inventory's AddItem. An owner must give up its item before another takes it, because by
 * default InsertItem refuses an item that still has an owner.
 */
#include "game/items2/ItemOwner.h"

#include "game/items2/ItemAppearance.h"
#include "game/items2/ItemDef.h"
#include "game/items2/ItemWidget.h"
#include "objects/GameServices.h"
#include "objects/LogicObject.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "scene/Hierarchy.h"
#include "widgets/Panel.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CItemV2Owner, 0)
TARVO_IMPLEMENT_CLASS(CItemV2Slot, 0)
TARVO_IMPLEMENT_CLASS(CItemV2InvSlot, 0)
TARVO_IMPLEMENT_CLASS(CItemV2Inventory, 0)
TARVO_IMPLEMENT_CLASS(CItemInvSlotsLayout, 0)

bool CItemV2Owner::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CItemV2Owner;
    type->AddField(CreateClassField("", "Active", &C::m_active));
    ApplyFieldFlags(type->AddField(CreateClassField("", "Item Instance", &C::m_itemInstance)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Item Widget", &C::m_itemWidget)), kFieldReadOnly);
    return true;
}

bool CItemV2Slot::RegisterFields(const std::shared_ptr<CClassTypeInfo>& /*type*/)
{
    return true;
}

bool CItemV2InvSlot::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    ApplyFieldFlags(type->AddField(CreateClassField("", "Inventory", &CItemV2InvSlot::m_inventory)), kFieldReadOnly);
    return true;
}

bool CItemV2Inventory::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Slot Template", &CItemV2Inventory::m_slotTemplate));
    return true;
}

bool CItemInvSlotsLayout::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    ApplyFieldFlags(type->AddField(CreateClassField("", "Inventory", &CItemInvSlotsLayout::m_inventory)),
                    kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassVectorField("", "Slots", &CItemInvSlotsLayout::m_slots)),
                    kFieldReadOnly);
    return true;
}

CItemV2Owner::CItemV2Owner() = default;
CItemV2Owner::~CItemV2Owner() = default;
CItemV2Slot::CItemV2Slot() = default;
CItemV2Slot::~CItemV2Slot() = default;
CItemV2InvSlot::CItemV2InvSlot() = default;
CItemV2InvSlot::~CItemV2InvSlot() = default;
CItemV2Inventory::CItemV2Inventory() = default;
CItemV2Inventory::~CItemV2Inventory() = default;
CItemInvSlotsLayout::CItemInvSlotsLayout() = default;
CItemInvSlotsLayout::~CItemInvSlotsLayout() = default;

// ---- Owner

std::shared_ptr<CItemV2Owner> CItemV2Owner::GetSelf()
{
    return std::dynamic_pointer_cast<CItemV2Owner>(GetSharedSelf());
}

std::shared_ptr<CItemV2Instance> CItemV2Owner::GetItemInstance() const
{
    return ResolveReference(m_itemInstance);
}

std::shared_ptr<CItemV2Widget> CItemV2Owner::GetItemWidget() const
{
    return ResolveReference(m_itemWidget);
}

std::shared_ptr<CItemV2Def> CItemV2Owner::GetDefinition() const
{
    const std::shared_ptr<CItemV2Instance> item = GetItemInstance();
    return item ? item->GetDefinition() : nullptr;
}

// Clears this owner's side alone: the item's own owner link and the places of both objects in the
// hierarchy stay as they are.
void CItemV2Owner::ForgetItem()
{
    m_itemInstance.Reset();
    m_itemWidget.Reset();
}

int CItemV2Owner::GetAppearanceState() const
{
    return kAppearanceOwner;
}

bool CItemV2Owner::IsInteractive()
{
    return IsActive() && IsVisible();
}

void CItemV2Owner::OnWidgetClicked(const std::shared_ptr<CItemV2Widget>& widget)
{
    if (m_active && widget && widget == GetItemWidget())
        ReturnToInventory(true);
}

// Sets everything a former owner or a flight may have changed: visibility, scale, size, appearance
// and position. Showing the appearance here also undoes the hiding that CItemV2Pickup does for
// items it does not show.
void CItemV2Owner::PlaceItemWidget(const std::shared_ptr<CItemV2Widget>& widget)
{
    if (!widget)
        return;
    widget->SetAppearanceVisible(true);
    widget->SetScale(vec2(1.0f, 1.0f));
    widget->SetWidth(GetWidth());
    widget->SetHeight(GetHeight());
    widget->SelectAppearance(GetAppearanceState());
    widget->SetPosition(widget->GetRestPosition());
}

// Each flag switches off one check. With (item, false, false) the owner must be empty and the item
// non-null and without an owner; with (item, true, true), as TransferItem asks, this version
// accepts anything, so only an override can refuse there. A null item fails only in the owner
// check, so callers that ignore the owner test for null themselves.
bool CItemV2Owner::CanAcceptItem(const std::shared_ptr<CItemV2Instance>& item, bool ignoreOccupant,
                                 bool ignoreItemOwner)
{
    if (!ignoreOccupant && GetItemInstance())
        return false;
    if (!ignoreItemOwner && (!item || item->GetOwner()))
        return false;
    return true;
}

bool CItemV2Owner::InsertItem(const std::shared_ptr<CItemV2Instance>& item, bool animate)
{
    if (!item || !CanAcceptItem(item))
        return false;
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    // Nothing has been linked yet, so after a failed move neither the item's owner nor this
    // owner's links have changed.
    if (!hierarchy || !hierarchy->MoveObject(item, GetSharedSelf(), false))
        return false;
    item->SetOwner(GetSelf());
    PointReference(m_itemInstance, item);
    const std::shared_ptr<CItemV2Widget> widget = item->GetWidget(true);
    PointReference(m_itemWidget, widget);
    // The item counts as held even when no widget could be had, so a true result does not prove
    // that GetItemWidget has an answer.
    if (!widget)
        return true;
    widget->SetScale(vec2(1.0f, 1.0f));
    widget->SetWidth(GetWidth());
    widget->SetHeight(GetHeight());
    // Passing true keeps the widget where it is on the screen while its parent changes, so an
    // animated insertion starts from where the player sees it.
    hierarchy->MoveObject(widget, GetSharedSelf(), true);
    if (animate)
        widget->ExecuteInsertAnimation();
    else
        PlaceItemWidget(widget);
    widget->SetAllowClick(true);
    widget->SetAllowDrag(false);
    widget->SetAllowGrab(false);
    return true;
}

// Trace of a swap: A holds x, B holds y, and A.TransferItem(x, B, animate, true) runs. A clears
// its links and x's owner; B.TransferItem(y, A, animate, false) finds A empty and puts y there; B
// is now empty, so B.InsertItem(x) passes the default checks. An item not held here, an empty
// target or this owner as target is refused before anything changes.
bool CItemV2Owner::TransferItem(const std::shared_ptr<CItemV2Instance>& item,
                                const std::shared_ptr<CItemV2Owner>& target, bool animate, bool allowSwap)
{
    const std::shared_ptr<CItemV2Instance> held = GetItemInstance();
    if (!held || item != held || !target || target.get() == this)
        return false;
    const std::shared_ptr<CItemV2Instance> occupant = target->GetItemInstance();
    if (occupant && !allowSwap)
        return false;
    if (!target->CanAcceptItem(held, true, true))
        return false;
    // A swap brings the target's item here: this owner must take it too, or
    // both keep their items.
    if (occupant && !CanAcceptItem(occupant, true, true))
        return false;
    const std::shared_ptr<CItemV2Widget> leaving = GetItemWidget();
    m_itemInstance.Reset();
    m_itemWidget.Reset();
    // The item must be without an owner from here on, or the default check in InsertItem would
    // refuse it.
    held->SetOwner(nullptr);
    if (occupant)
    {
        // Every item widget has one name, and an object holds one child of a
        // name: the leaving widget steps out beside this owner, where it is on
        // the screen, so that the target's widget can come in.
        const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
        const std::shared_ptr<CHierarchyObject> parent = GetParentObject();
        if (leaving && hierarchy && parent && leaving->GetParentObject().get() == this)
            hierarchy->MoveObject(leaving, parent, true);
        // Needs no swap of its own, as this owner is already empty. The result is not read: if the
        // call fails, the target is still occupied, its InsertItem below refuses the held item by
        // default, and the recovery runs.
        target->TransferItem(occupant, GetSelf(), animate, false);
    }
    if (target->InsertItem(held, animate))
        return true;
    // The target's insertion refused the item after all (an owner may refuse
    // in its one-argument check alone): the target's item goes back to it,
    // and this owner keeps its own, so that no item is left without an owner.
    if (occupant && GetItemInstance() == occupant)
        TransferItem(occupant, target, animate, false);
    if (!GetItemInstance())
        InsertItem(held, animate);
    return false;
}

bool CItemV2Owner::ReturnToInventory(bool animate)
{
    const std::shared_ptr<CItemV2Instance> held = GetItemInstance();
    if (!held)
        return false;
    const std::shared_ptr<CItemV2Inventory> inventory = held->GetInventory();
    return inventory && inventory->AddItem(held, animate);
}

bool CItemV2Owner::IsInActiveZoom()
{
    const std::shared_ptr<CHierarchyObject> own = GetZoomContent();
    if (!own || own != GetGameObjectServices().GetShownZoomContent())
        return false;
    const auto logic = std::dynamic_pointer_cast<CLogicObject>(own);
    return logic && logic->IsActive();
}

// ---- Inventory slot

int CItemV2InvSlot::GetAppearanceState() const
{
    return kAppearanceInventorySlot;
}

// Without animation this runs inside CItemV2Owner::InsertItem: the slot already points to its
// item, but the click and drag flags are set only after the inventory was told.
void CItemV2InvSlot::PlaceItemWidget(const std::shared_ptr<CItemV2Widget>& widget)
{
    CItemV2Owner::PlaceItemWidget(widget);
    if (!widget)
        return;
    if (const std::shared_ptr<CItemV2Inventory> inventory = GetInventory())
        inventory->OnItemPlaced(widget->GetInstance());
}

// The item's owner is ignored because an item being dropped may still belong to the place it came
// from.
bool CItemV2InvSlot::CanDropItem(const std::shared_ptr<CItemV2Instance>& item)
{
    return CanAcceptItem(item, false, true);
}

bool CItemV2InvSlot::InsertItem(const std::shared_ptr<CItemV2Instance>& item, bool animate)
{
    if (!CItemV2Owner::InsertItem(item, animate))
        return false;
    // Has to follow the base insertion, which allows clicks and forbids dragging and grabbing.
    if (const std::shared_ptr<CItemV2Widget> widget = GetItemWidget())
    {
        widget->SetAllowClick(false);
        widget->SetAllowDrag(true);
        widget->SetAllowGrab(true);
    }
    return true;
}

bool CItemV2InvSlot::AcceptDrop(const std::shared_ptr<CItemV2Instance>& item)
{
    if (!item || !CanDropItem(item))
        return false;
    // An owned item must leave through its owner, which clears its links first; direct insertion
    // is for an item without one. Dropping an item on its own slot ends above, since that slot is
    // occupied.
    if (const std::shared_ptr<CItemV2Owner> previous = item->GetOwner())
        return previous->TransferItem(item, GetSelf(), true, false);
    return InsertItem(item, true);
}

void CItemV2InvSlot::SetInventory(const std::shared_ptr<CItemV2Inventory>& inventory)
{
    PointReference(m_inventory, inventory);
}

std::shared_ptr<CItemV2Inventory> CItemV2InvSlot::GetInventory() const
{
    return ResolveReference(m_inventory);
}

// ---- Inventory

void CItemV2Inventory::SetSlotsLayout(const std::shared_ptr<CItemInvSlotsLayout>& layout)
{
    PointReference(m_layout, layout);
}

std::shared_ptr<CItemInvSlotsLayout> CItemV2Inventory::GetSlotsLayout() const
{
    return ResolveReference(m_layout);
}

// The vector is added to, not cleared; slot references that no longer resolve and empty slots are
// skipped.
bool CItemV2Inventory::GetItems(std::vector<std::shared_ptr<CItemV2Instance>>& items)
{
    const std::shared_ptr<CItemInvSlotsLayout> layout = GetSlotsLayout();
    if (!layout)
        return false;
    bool added = false;
    for (const reference_ptr<CItemV2Owner>& entry : layout->GetSlots())
        if (const std::shared_ptr<CItemV2Owner> slot = ResolveReference(entry))
            if (std::shared_ptr<CItemV2Instance> item = slot->GetItemInstance())
            {
                items.push_back(std::move(item));
                added = true;
            }
    return added;
}

// The made panel is remembered in the registered field, so later calls return it while it lives.
// When making it fails nothing is stored, and the next call tries again.
std::shared_ptr<CWidget> CItemV2Inventory::GetSlotTemplate()
{
    if (std::shared_ptr<CWidget> stored = ResolveReference(m_slotTemplate))
        return stored;
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    const auto panel = hierarchy ? std::dynamic_pointer_cast<CPanel>(hierarchy->CreateObject(
                                       "_Slot_Template", CPanel::GetStaticTypeInfo(), GetSharedSelf()))
                                 : nullptr;
    if (!panel)
        return nullptr;
    panel->SetWidth(100.0f);
    panel->SetHeight(100.0f);
    panel->SetCenterPivot(true);
    panel->SetNoInput(true);
    panel->SetTextureName("_whiteTex.png");
    panel->SetColor(color(0.0f, 1.0f, 0.0f, 1.0f));
    panel->SetPosition(vec2(-1000.0f, -1000.0f));
    PointReference(m_slotTemplate, panel);
    return panel;
}

// ---- Slots layout

bool CItemInvSlotsLayout::SetInventory(const std::shared_ptr<CItemV2Inventory>& inventory)
{
    // The link is written before the test, so an empty pointer detaches the layout; its size and
    // input setting then stay as they were.
    PointReference(m_inventory, inventory);
    if (!inventory)
        return false;
    SetWidth(inventory->GetWidth());
    SetHeight(inventory->GetHeight());
    SetNoInput(true);
    return true;
}

std::shared_ptr<CItemV2Inventory> CItemInvSlotsLayout::GetInventory() const
{
    return ResolveReference(m_inventory);
}

// Only slots that still resolve are handed over. The list is cleared last because the loop reads
// it, and code holding the reference from GetSlots sees it empty afterwards.
void CItemInvSlotsLayout::ClearSlots()
{
    m_inventory.Reset();
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    for (const reference_ptr<CItemV2Owner>& entry : m_slots)
        if (const std::shared_ptr<CItemV2Owner> slot = ResolveReference(entry); slot && hierarchy)
            hierarchy->AddObjectToProject(slot);
    m_slots.clear();
}
} // namespace Tarvo

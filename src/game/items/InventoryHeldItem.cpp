// CInventory: the held item. Taking an item out of its slot or straight from
// the scene, the gestures on the objects that hold items, using the held item
// on the object under the pointer, giving it back, and showing it (cursor
// layer 12, the drag panel or the grabbed-item icon) with input restricted to
// the objects an item can be used on.
#include "game/items/Inventory.h"

#include "core/Kelm.h"
#include "core/KelmEnums.h"
#include "core/PortingManager.h"
#include "game/items/GrabbedItemIcon.h"
#include "game/items/InventorySlot.h"
#include "game/items/Item.h"
#include "game/items/ItemBox.h"
#include "game/items/ItemCalls.h"
#include "game/items/ItemFlight.h"
#include "game/items/ItemLogicQuery.h"
#include "game/services/HUDService.h"
#include "game/services/HintService.h"
#include "game/services/ZoomService.h"
#include "input/ActiveWidgetsFilter.h"
#include "input/Cursor.h"
#include "input/CursorPreset.h"
#include "input/GestureEvents.h"
#include "input/Input.h"
#include "input/WidgetsInput.h"
#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "objects/LogicObject.h"
#include "project/Project.h"
#include "project/ProjectSettings.h"
#include "reflection/Trigger.h"
#include "reflection/TriggerImpl.h"
#include "scene/ActionLogic.h"
#include "scene/GameSoundTable.h"
#include "scene/Hierarchy.h"
#include "scene2d/BaseScene2D.h"
#include "widgets/Panel.h"

namespace Tarvo
{
namespace InventoryHeldItem
{
// The classes that take input while an item is held, in this order.
constexpr const char* kItemTargetClasses[] = {
    "CItem",           "CActiveElement", "CInventorySlot",          "CInventory", "CPassiveElement", "CItemBox",
    "CMinigameObject", "CZoomSwitcher",  "CFullscreenZoomSwitcher", "CHighLight", "CHighLightEx",    "CEvidence",
    "CZoomScene",
};

// The engine, or its input part, can be absent. The accessors in this namespace turn that into
// null, false or a default vec2, so callers only test the result and need no check of their own.
std::shared_ptr<IInput> Input()
{
    IKelm* const kelm = CKelm::Kelm();
    return kelm != nullptr ? kelm->GetInput() : nullptr;
}

std::shared_ptr<ICursor> Cursor()
{
    IKelm* const kelm = CKelm::Kelm();
    return kelm != nullptr ? kelm->GetCursor() : nullptr;
}

// Returns a raw pointer into the widgets input manager, which owns the filter. The shared pointers
// used to reach it are released on return, so fetch the filter anew for each use and don't store
// it.
IActiveWidgetsFilter* Filter()
{
    const std::shared_ptr<IInput> input = Input();
    const std::shared_ptr<IWidgetsInputManager> manager = input ? input->GetWidgetsInputManager() : nullptr;
    return manager ? &manager->GetActiveWidgetsFilter() : nullptr;
}

void CancelPress()
{
    const std::shared_ptr<IInput> input = Input();
    if (const std::shared_ptr<IWidgetsInputManager> manager = input ? input->GetWidgetsInputManager() : nullptr)
        manager->CancelPress();
}

bool HasTouch()
{
    const std::shared_ptr<IInput> input = Input();
    return input && input->HasTouch();
}

vec2 DragOffset()
{
    IKelm* const kelm = CKelm::Kelm();
    const std::shared_ptr<IPortingManager> porting = kelm != nullptr ? kelm->GetPortingManager() : nullptr;
    return porting ? porting->GetDragOffset() : vec2();
}

vec2 PointerPosition()
{
    const std::shared_ptr<IInput> input = Input();
    return input ? input->GetPointerPosition() : vec2();
}

// With clearObject false only the text goes and the anchor stays. OnItemGrabEnd uses that form
// because the grab may go on after it; the paths that end the holding pass true.
void HideContextText(bool clearObject)
{
    IHUDService& hud = GetHUDService();
    if (clearObject)
        hud.SetCursorContextAnchor(nullptr);
    hud.HideCursorContextText();
}

// Shows the tap indicator for a missed tap when the project's tap settings ask for it.
// A dialog is open over the object's scene.
bool DialogOpen(const CHierarchyObject& object)
{
    // A hierarchy that is missing or is not a CHierarchy counts as having no dialog.
    const auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(object.GetHierarchy());
    return hierarchy && hierarchy->GetTopDialog() != nullptr;
}

// A call-off that keeps what is held for the player: under a dialog, or the
// one of a save's preparation.
bool KeepsHeld(const CHierarchyObject& object)
{
    const std::shared_ptr<CProject> project = CProject::GetInstance();
    return DialogOpen(object) || (project && project->IsPuttingHeldAside());
}

void ShowMissTap(const vec2& position)
{
    const std::shared_ptr<CProject> project = CProject::GetInstance();
    const std::shared_ptr<CProject_TapSettings> tap = project ? project->GetTapSettings() : nullptr;
    if (tap && tap->IsMissTapInGame())
        project->ShowTapIndicator("OnMissTap", position);
}

// The item's scene's display scale (screen size over view size) over the
// inventory scene's; (1, 1) without the item's scene.
vec2 SceneScaleRatio(const std::shared_ptr<CBaseScene2D>& itemScene, const CInventory& inventory)
{
    // Example: an item scene at (1.5, 1.5) and an inventory scene at (0.75, 1) give (2, 1.5), so
    // the picture shown among the inventory's widgets keeps the size it has in its own scene.
    if (!itemScene)
        return vec2(1.0f, 1.0f);
    vec2 scale = itemScene->GetViewScale();
    if (const std::shared_ptr<CBaseScene2D> inventoryScene = inventory.GetParentScene())
    {
        const vec2 base = inventoryScene->GetViewScale();
        // A zero on one axis leaves that axis undivided; the other axis is still divided.
        if (base.x != 0.0f)
            scale.x /= base.x;
        if (base.y != 0.0f)
            scale.y /= base.y;
    }
    return scale;
}

// The scale a held scene item shows at. Collectable items keep (1, 1); the
// project's "Override Scene Deformation" drops the item's scene.
vec2 SceneItemScale(const CItem& item, const CInventory& inventory)
{
    if (item.IsCollectable())
        return vec2(1.0f, 1.0f);
    std::shared_ptr<CBaseScene2D> itemScene = item.GetParentScene();
    const std::shared_ptr<CProject> project = CProject::GetInstance();
    // Without a scene SceneScaleRatio answers (1, 1), so the override is done by letting go of the
    // pointer here.
    if (project && project->GetOverrideSceneDeformation())
        itemScene.reset();
    return SceneScaleRatio(itemScene, inventory);
}

vec2 GlobalPositionOf(const std::shared_ptr<IHierarchyObject>& object)
{
    const auto object2D = std::dynamic_pointer_cast<CHierarchyObject2D>(object);
    return object2D ? object2D->GetGlobalPosition() : vec2();
}

// "OnClick": the actions, then the trigger with the object's global position.
void FireClick(const std::shared_ptr<CHierarchyObject>& object)
{
    if (!object)
        return;
    object->FireActionsOfProperty("OnClick");
    object->FireTrigger("OnClick", GlobalPositionOf(object));
}
} // namespace InventoryHeldItem

namespace H = InventoryHeldItem;

// ---- Taking and giving back

void CInventory::SetHeldItemRecord(const std::shared_ptr<CItem>& item)
{
    // m_pickedItem does not keep the item alive. m_holding is what later tells an item destroyed
    // in hand from an empty hand (see ForgetVanishedHeldItem), so the two must be set together,
    // through this method.
    m_pickedItem = item;
    m_holding = item != nullptr;
}

// Takes an item into the hand, or trades the held one for it. Refused for a dead reference, for
// the item already held, while the inventory is locked, and while a scene item is held, since that
// one has no slot to trade with.
void CInventory::SelectItem(const std::weak_ptr<CItem>& reference)
{
    const std::shared_ptr<CItem> item = reference.lock();
    const std::shared_ptr<CItem> held = GetPickedItem();
    if (!item || item == held || IsLocked() || (held && !held->IsCollectable()))
        return;
    RestrictInputToItemTargets();
    const std::shared_ptr<CInventorySlot> slot = item->GetInventorySlot();
    if (slot)
    {
        slot->FireTrigger("OnSelectItem");
        const std::shared_ptr<CInventorySlot> source = m_sourceSlot.lock();
        if (held && source && source != slot)
        {
            // With item A held from slot 1 and item B picked in slot 2, the two slots trade
            // contents. Whatever slot 1 then contains becomes the held item, so m_sourceSlot stays
            // right without being changed. The old item goes to state 1 (in its slot) and the new
            // one to state 2 (in hand).
            slot->SwapItems(source);
            held->SetObjectState(1);
            const std::shared_ptr<CItem> now = source->GetItem();
            SetHeldItemRecord(now);
            if (now)
                now->SetObjectState(2);
        }
        else
        {
            SetHeldItemRecord(item);
            m_sourceSlot = slot;
            item->SetObjectState(2);
        }
    }
    // Repeats MoveDown until it reports that nothing moved. The bound of 10000 ends the loop even
    // if it goes on answering true.
    if (const std::shared_ptr<CInventorySlot> source = m_sourceSlot.lock())
        for (int guard = 0; guard < 10000 && source->MoveDown(); ++guard)
        {
        }
    UpdateHeldItemVisual();
    FireActionsOfProperty("OnItemPickFromInv");
    FireTrigger("OnItemPickFromInv");
    GetHintService().OnItemPicked();
    PlayGameSound(std::string("Item_Pick_from_Inventory"));
}

// Gives the held item back: a collectable one to its slot, a scene item to its holder. Returns
// false when nothing is held, and then also clears up after an item that vanished in hand. With
// instant set there is no flight.
bool CInventory::DropSelected(bool instant)
{
    const std::shared_ptr<CItem> item = GetPickedItem();
    if (!item)
    {
        ForgetVanishedHeldItem();
        return false;
    }
    if (H::HasTouch())
        H::HideContextText(true);
    ClearItemTargetRestriction();
    // The record is emptied before the triggers fire, so their handlers find an empty hand, and a
    // DropSelected called from one of them returns false instead of dropping the item twice.
    SetHeldItemRecord(nullptr);
    // Modes 1 and 3 are set by OnItemGrabStart, so there is a grab to call off. Modes 0 and 2
    // belong to drags, or to a grab that has turned into one.
    if (m_presentationMode == 1 || m_presentationMode == 3)
        H::CancelPress();
    FireActionsOfProperty("OnItemDrop");
    FireTrigger("OnItemDrop");
    item->FireActionsOfProperty("OnItemDrop");
    const std::shared_ptr<CItem> keep = item;
    if (item->IsCollectable())
    {
        FireActionsOfProperty("OnItemDropToInv");
        // Sorting comes before the slot is looked up, so the item is put into the slot it has
        // after the sort.
        SortSlots();
        if (const std::shared_ptr<CInventorySlot> slot = item->GetInventorySlot())
        {
            slot->SetItem(item);
            m_sourceSlot.reset();
            if (m_showOnObjectCollect)
                Open();
            else
                Close();
            item->SetObjectState(1);
            if (!instant)
                PlayDropAnimation(item, SItemCollectRequest());
            slot->RefreshFromItem();
        }
    }
    else
    {
        // The holder is offered the item first; its answer is not used, and the item goes back to
        // state 0 whatever it says.
        if (const std::shared_ptr<CHierarchyObject2D> holder = item->GetHolder())
        {
            bool answer = false;
            CallItemQuery(*holder, "InsertItem", item, answer, GetSelf());
        }
        if (instant || item->GetSkipFlyAnimation())
        {
            // Without a flight the item's flight callbacks are made here by hand. On the animated
            // path OnReturnedToMap comes from the flight's OnFinished trigger instead.
            item->OnFlightStart();
            item->SetObjectState(0);
            item->OnFlightEnd();
            item->OnReturnedToMap();
        }
        else
        {
            // The flight must be started before the state changes: PlayReturnToMapAnimation
            // returns at once for a state below 1, so with state 0 set first the item would not
            // fly.
            PlayReturnToMapAnimation(item);
            item->SetObjectState(0);
        }
        m_sourceSlot.reset();
    }
    // Comes last because the flights above read their start position from the drag panel or the
    // icon. With the record empty, this call hides both.
    UpdateHeldItemVisual();
    return true;
}

// Uses an item without a gesture. The item is first brought into the hand, and then whatever is
// really held is used, so a refused SelectItem ends with no use, or with the use of the item held
// before.
void CInventory::UseItemOnObject(const std::shared_ptr<CItem>& item, const std::shared_ptr<CHierarchyObject>& target)
{
    if (!item || !target)
        return;
    if (item->IsCollectable() && item->GetObjectState() != 2)
        SelectItem(item);
    // A scene item is taken by simulating a click on its holder; the holder's own click handling
    // has to put it in hand.
    if (!item->IsCollectable() && item->GetObjectState() != 2)
        if (const auto holder = std::dynamic_pointer_cast<CWidget>(item->GetHolder()))
            holder->Click(0, vec2(0.0f, 0.0f));
    const std::shared_ptr<CItem> held = GetPickedItem();
    if (!held || !HasItemFunction(*target, "UseOnObject"))
        return;
    // The verdict is taken before the real use, because UseOnObject may consume the item or change
    // the target, and the question would then get another answer.
    const bool used = EvaluateItemUse(std::dynamic_pointer_cast<CGameObject>(target), held);
    CallItemFunction(*target, "UseOnObject", held, GetSelf());
    if (!used && ItemLogicDropsItemOnWrongMove())
        DropSelected(false);
}

// Replaces one held scene item with another in one step. No OnItemDrop fires and the input
// restriction stays in force, because the hand is not empty in between. Asking for the item
// already held changes nothing and returns true.
bool CInventory::ExchangeHeldItem(const std::shared_ptr<CItem>& item)
{
    const std::shared_ptr<CItem> held = GetPickedItem();
    if (!item || !held || item->IsCollectable() || held->IsCollectable())
        return false;
    if (item != held)
    {
        if (const std::shared_ptr<CHierarchyObject2D> holder = held->GetHolder())
        {
            bool answer = false;
            CallItemQuery(*holder, "InsertItem", held, answer, GetSelf());
        }
        // The old item goes home without a flight, with the same callbacks as the instant branch
        // of DropSelected.
        held->OnFlightStart();
        held->SetObjectState(0);
        held->OnFlightEnd();
        held->OnReturnedToMap();
        SetHeldItemRecord(item);
        item->SetObjectState(1);
        UpdateHeldItemVisual();
    }
    return true;
}

// Puts a scene item in hand without a gesture. m_presentationMode is not touched, so the item
// shows in the way the last grab or drag chose. Refused for collectable items and while anything
// is held.
bool CInventory::HoldSceneItem(const std::shared_ptr<CItem>& item)
{
    if (!item || item->IsCollectable() || GetPickedItem())
        return false;
    SetHeldItemRecord(item);
    item->SetObjectState(2);
    UpdateHeldItemVisual();
    RestrictInputToItemTargets();
    return true;
}

// Empties the hand of exactly this scene item. Unlike DropSelected it fires no OnItemDrop, starts
// no flight and does not offer the item to its holder; the caller decides where it goes.
bool CInventory::ReleaseSceneItem(const std::shared_ptr<CItem>& item)
{
    if (!item || item != GetPickedItem() || item->IsCollectable())
        return false;
    ClearItemTargetRestriction();
    SetHeldItemRecord(nullptr);
    item->SetObjectState(0);
    UpdateHeldItemVisual();
    return true;
}

// As ReleaseSceneItem, for a caller that doesn't know which item is held: the item is returned, or
// null when the hand is empty or holds a collectable item.
std::shared_ptr<CItem> CInventory::TakeBackHeldSceneItem()
{
    const std::shared_ptr<CItem> item = GetPickedItem();
    if (!item || item->IsCollectable())
        return nullptr;
    ClearItemTargetRestriction();
    item->SetObjectState(0);
    SetHeldItemRecord(nullptr);
    UpdateHeldItemVisual();
    return item;
}

bool CInventory::PutHeldItemIntoBox(const std::shared_ptr<CItem>& item)
{
    if (!item)
        return false;
    // A collectable item in hand still occupies its slot, so it is taken out of there before it
    // changes kind. It stays in hand with state 2.
    if (item->IsCollectable() && item == GetPickedItem())
    {
        if (const std::shared_ptr<CInventorySlot> slot = item->GetInventorySlot())
            slot->RemoveItem(false);
        item->SetObjectState(2);
        Close();
    }
    // From here the item follows the rules for scene items: DropSelected offers it to its holder
    // instead of looking for a slot. This must come after the check above, which needs the old
    // value. It also applies to an item that isn't held.
    item->SetCollectable(false);
    return true;
}

void CInventory::RemoveItem(const std::shared_ptr<CItem>& item)
{
    if (!item)
        return;
    if (item == GetPickedItem())
    {
        SetHeldItemRecord(nullptr);
        m_sourceSlot.reset();
        H::HideContextText(true);
        H::CancelPress();
    }
    // The slot is fetched before ConsumeInstance and the state is read after it. The slot is
    // emptied only if consuming left the item in state -1 or 0; in any other state the item keeps
    // its slot.
    const std::shared_ptr<CInventorySlot> slot = item->GetInventorySlot();
    item->ConsumeInstance();
    if (slot && (item->GetObjectState() == -1 || item->GetObjectState() == 0))
        slot->RemoveItem(true);
    ClearItemTargetRestriction();
    CompactSlots();
    UpdateHeldItemVisual();
}

// Finds out whether the held item is right for the target without carrying anything out, and
// reports the result as an achievement event. A null target, as when the drop target is no
// CGameObject, counts as wrong and reports nothing.
bool CInventory::EvaluateItemUse(const std::shared_ptr<CGameObject>& target, const std::shared_ptr<CItem>& item)
{
    if (!target)
        return false;
    // The earlier mode is put back at the end instead of plain false, so a call made during
    // another dry run doesn't end that one.
    const bool wasDryRun = CActionLogic::IsDryRunMode();
    CActionLogic::SetDryRunMode(true);
    bool right = target->AcceptsPickedItem();
    if (!right)
    {
        // The hit flag is cleared first; otherwise a hit left from an earlier dry run would make a
        // wrong item count as right.
        CActionLogic::ResetDryRun();
        target->DryRunUseOnObject();
        right = CActionLogic::WasDryRunHit();
    }
    CActionLogic::SetDryRunMode(wasDryRun);
    NotifyAchievementEvent(EAchievementEvent::Use,
                           right ? EAchievementEventAttribute::Good : EAchievementEventAttribute::Wrong,
                           EAchievementCategory::Item, item, -1.0f);
    return right;
}

// ---- Gestures

bool CInventory::PreGrabStart(SGrabGestureEventInfo*, const std::shared_ptr<CWidget>&)
{
    // False lets the gesture go on. A true answer would make OnItemGrabStart return before
    // anything is taken; PreDragStart works the same way for OnItemDragStart.
    return false;
}

bool CInventory::PreGrabEnd(SGrabGestureEventInfo*, const std::shared_ptr<CWidget>&)
{
    return false;
}

bool CInventory::PreDragStart(SDragGestureEventInfo*, const std::shared_ptr<CWidget>&)
{
    return false;
}

bool CInventory::PreDragEnd(SDragGestureEventInfo*)
{
    // A true answer would end OnItemDragEnd before the use and the drop, leaving the item in hand
    // with its context text already hidden. PreGrabEnd does the same to OnItemGrabEnd.
    return false;
}

void CInventory::TakeFromWidget(const std::shared_ptr<CWidget>& widget, int device)
{
    // The widget's own UseObject puts the item in hand, not this method, so the held item is read
    // again afterwards and may be null.
    if (!CallFlagFunction(*widget, "UseObject", true, GetSelf()))
        return;
    H::FireClick(widget);
    const std::shared_ptr<CItem> held = GetPickedItem();
    if (held && device == GestureDeviceTouch)
    {
        GetHUDService().SetCursorContextAnchor(CGrabbedItemIcon::GetInstance());
        GetHUDService().ShowCursorContextText(held->GetDisplayName(), color(1.0f, 1.0f, 1.0f, 1.0f), "");
    }
}

void CInventory::OnItemGrabStart(SGrabGestureEventInfo* info, const std::shared_ptr<CWidget>& widget,
                                 const std::shared_ptr<CItem>& item)
{
    if (!info || GetPickedItem() || !widget || !item)
        return;
    // Only mouse button 0 starts a grab; for other devices the button is not looked at.
    if (info->device == GestureDeviceMouse && info->button != 0)
        return;
    if (PreGrabStart(info, widget))
        return;
    // The icon is placed before the item is taken, so it is already under the pointer when
    // TakeFromWidget makes it visible.
    if (const std::shared_ptr<CGrabbedItemIcon> icon = CGrabbedItemIcon::GetInstance())
        icon->SetGlobalPosition(info->position + info->offset);
    info->offset = vec2(0.0f, 0.0f);
    // Must be set before TakeFromWidget, because taking the item draws it by this mode. A mouse
    // grab gives 1 (cursor picture), another device 3 (grabbed-item icon). Drags give 0 for the
    // mouse and 2 otherwise, both drawn with the drag panel.
    m_presentationMode = info->device == GestureDeviceMouse ? 1 : 3;
    // Remembered for OnItemGrabCancel, which may have to put the item back here and grab it again
    // later.
    m_grabWidget = widget;
    TakeFromWidget(widget, info->device);
}

void CInventory::OnItemDragStart(SDragGestureEventInfo* info, const std::shared_ptr<CWidget>& widget,
                                 const std::shared_ptr<CItem>& item)
{
    if (!info || GetPickedItem() || !widget || !item)
        return;
    if (PreDragStart(info, widget))
        return;
    // The same offset that OnItemDragUpdate applies, so the picture doesn't jump at the first
    // move.
    info->offset = H::DragOffset();
    m_presentationMode = info->device == GestureDeviceMouse ? 0 : 2;
    m_grabWidget = widget;
    TakeFromWidget(widget, info->device);
}

void CInventory::FollowPointer(const vec2& position, const vec2& offset, bool setContextObject)
{
    const std::shared_ptr<CPanel> panel = m_dragPanel.lock();
    // The anchor is set on touch devices only. It is set even when there is no panel yet, and is
    // null then.
    if (setContextObject && H::HasTouch())
        GetHUDService().SetCursorContextAnchor(panel);
    if (panel)
        panel->SetGlobalPosition(position + offset);
}

void CInventory::OnItemDragUpdate(SDragGestureEventInfo* info)
{
    if (!info || !GetPickedItem())
        return;
    FollowPointer(info->position, H::DragOffset(), true);
}

void CInventory::OnItemGrabUpdate(SGrabGestureEventInfo* info, const std::shared_ptr<CWidget>& widget)
{
    if (!info || !GetPickedItem())
        return;
    // A grab that reaches phase 3 with the pointer still over its start widget turns into a drag
    // display.
    if (info->grabPhase == 3 && widget && widget->HitTest(info->position.x, info->position.y))
    {
        // The picture under the finger gives way to the drag panel.
        UpdateItemVisual(false);
        // The mode changes while nothing is shown. From here on OnItemGrabEnd treats the grab as a
        // drag: phase 5 no longer keeps it, and a touch release flies the item home instead of
        // returning it at once.
        m_presentationMode = 2;
        UpdateItemVisual(true);
    }
    if (m_presentationMode == 2)
        FollowPointer(info->position, H::DragOffset(), true);
    else if (m_presentationMode == 1)
        FollowPointer(info->position, info->offset, false);
}

void CInventory::OnItemGrabEnd(SGrabGestureEventInfo* info, const std::shared_ptr<CWidget>& widget)
{
    if (!info)
        return;
    // In phase 5 the item stays in hand and nothing is used or dropped, unless the grab has turned
    // into a drag (mode 2).
    if (info->grabPhase == 5 && m_presentationMode != 2)
    {
        info->keepGrabbed = true;
        return;
    }
    H::HideContextText(false);
    if (PreGrabEnd(info, widget))
        return;
    std::shared_ptr<CItem> held = GetPickedItem();
    if (!held)
        return;
    bool used = false;
    const auto target = std::dynamic_pointer_cast<CHierarchyObject>(info->dropTarget);
    if ((info->button == 0 || info->button == 3) && target)
    {
        if (HasItemFunction(*target, "UseOnObject"))
        {
            // Button 3 over a zoom switcher neither uses the item nor clicks the switcher; used
            // stays false and the code below decides what becomes of the item.
            if (!(info->button == 3 && IsZoomSwitcher(*target)))
            {
                used = EvaluateItemUse(std::dynamic_pointer_cast<CGameObject>(target), held);
                CallItemFunction(*target, "UseOnObject", held, GetSelf());
                H::FireClick(target);
            }
        }
        else
            H::FireClick(target);
    }
    const bool touch = info->device == GestureDeviceTouch;
    // Asked again because UseOnObject may have consumed the item or emptied the hand. In that case
    // there is nothing to drop or keep.
    if (GetPickedItem())
    {
        const bool insideStart = widget && widget->HitTest(info->position.x, info->position.y);
        // A touch release gives the item back whether the use was right or wrong: at once from the
        // icon (mode 3), with a flight from the panel (mode 2).
        if (touch)
            DropSelected(m_presentationMode == 3);
        else if (info->button == 1 && m_playerCanDropItem)
            DropSelected(false);
        else if (info->button == 0 && m_playerCanDropItem)
        {
            // Example: button 0 released away from the start widget on a wrong target. If the item
            // logic drops on a wrong move, the item flies home; if not, it stays in hand. A right
            // use keeps it in hand too, if it wasn't consumed.
            if (used)
                info->keepGrabbed = true;
            else if (ItemLogicDropsItemOnWrongMove() || insideStart)
                DropSelected(false);
            else
                info->keepGrabbed = true;
        }
        else if (used)
            info->keepGrabbed = true;
        else if (insideStart)
            DropSelected(false);
        else
            info->keepGrabbed = true;
    }
    if (!used && touch)
        H::ShowMissTap(info->position);
}

void CInventory::OnItemGrabCancel(SGrabGestureEventInfo* /*info*/)
{
    const std::shared_ptr<CItem> held = GetPickedItem();
    if (!held)
        return;
    // A dialog opening or a save calls the grab off: a scene item goes back
    // at once to where it was taken from (into the item box it was taken out
    // of), and the player finds it in hand again when the game goes on.
    const std::shared_ptr<CWidget> source = m_grabWidget.lock();
    // An ordinary cancel, a collectable item or a source that no longer exists means a plain drop
    // with nothing to resume.
    if (!source || held->IsCollectable() || !H::KeepsHeld(*this))
    {
        DropSelected(false);
        return;
    }
    // The source is kept by GUID, not by pointer, and looked up again when TakeUpAgainAfterDialog
    // runs.
    m_takeUpAgain = reference_ptr<CHierarchyObject2D>(source->GetGUID());
    if (const auto box = std::dynamic_pointer_cast<CItemBox>(source); box && !box->GetItem())
        box->InsertItemToBox(held);
    // If the box took the item out of the hand, there is nothing left to do. Otherwise it goes
    // back without a flight, so it is home before the dialog or the save continues.
    if (GetPickedItem())
        DropSelected(true);
}

// Resumes a grab that OnItemGrabCancel put aside. It is meant to be called repeatedly: as long as
// the conditions are not met it returns with m_takeUpAgain kept, and a later call tries again.
void CInventory::TakeUpAgainAfterDialog()
{
    if (m_takeUpAgain.IsNull() || H::DialogOpen(*this) || GetPickedItem())
        return;
    const auto project = std::dynamic_pointer_cast<CProject>(GetProject());
    if (!project || project->IsSwitchPending() || project->IsFadeOutPending())
        return;
    const auto source = std::dynamic_pointer_cast<CWidget>(m_takeUpAgain.lock());
    const std::shared_ptr<IHierarchy> scene = source ? source->GetHierarchy() : nullptr;
    // In a location the player is in, once its board has switched the source
    // on (a board starts after the location is entered).
    const auto logic = std::dynamic_pointer_cast<CLogicObject>(source);
    // A source that exists but isn't ready keeps the wish alive. A source that can't be found
    // passes this test, so that the wish is given up below.
    if (source && (!scene || !scene->IsInLocation() || scene->IsFastForwarding() || (logic && !logic->IsActive())))
        return;
    // Cleared before the grab, so there is one attempt only, and a box that has been emptied
    // meanwhile doesn't leave a wish waiting.
    m_takeUpAgain.Reset();
    const auto box = std::dynamic_pointer_cast<CItemBox>(source);
    if (!source || (box && !box->GetItem()))
        return;
    const std::shared_ptr<IInput> input = H::Input();
    if (const std::shared_ptr<IWidgetsInputManager> manager = input ? input->GetWidgetsInputManager() : nullptr)
        manager->GrabWidget(source);
}

void CInventory::OnItemDragEnd(SDragGestureEventInfo* info)
{
    H::HideContextText(true);
    if (!info || PreDragEnd(info) || !GetPickedItem())
        return;
    const std::shared_ptr<CItem> held = GetPickedItem();
    // Starts as missed, so a release over nothing, over an object without UseOnObject, or by touch
    // over a zoom switcher shows the tap indicator.
    bool missed = true;
    const auto target = std::dynamic_pointer_cast<CHierarchyObject>(info->dropTarget);
    if (target && HasItemFunction(*target, "UseOnObject"))
    {
        const bool zoomOnTouch = info->device == GestureDeviceTouch && IsZoomSwitcher(*target);
        if (!zoomOnTouch)
        {
            missed = !EvaluateItemUse(std::dynamic_pointer_cast<CGameObject>(target), held);
            CallItemFunction(*target, "UseOnObject", held, GetSelf());
            H::FireClick(target);
        }
    }
    // The indicator goes where the picture was, not where the finger is: a release at (400, 300)
    // with a drag offset of (0, -60) marks (400, 240).
    if (missed)
        H::ShowMissTap(info->position + H::DragOffset());
    // Unlike a grab, a drag does not leave the item in hand after the release. If the use already
    // consumed it, DropSelected finds nothing and returns false.
    DropSelected(false);
}

void CInventory::OnItemDragCancel(SDragGestureEventInfo* /*info*/)
{
    DropSelected(false);
    H::HideContextText(true);
}

// ---- Presentation

void CInventory::RestrictInputToItemTargets()
{
    IActiveWidgetsFilter* const filter = H::Filter();
    if (!filter)
        return;
    // Emptied first, since this also runs when one held item replaces another and the entries
    // would otherwise add up. Then every CWidget is blocked and the item targets are let through
    // again.
    filter->ClearLevel(kHeldItemFilterLevel);
    filter->AddBlockedClass("CWidget", kHeldItemFilterLevel);
    for (const char* name : H::kItemTargetClasses)
        filter->AddAllowedClass(name, kHeldItemFilterLevel);
    // The player may open the in-game menu with an item in hand: the menu's
    // dialog takes the input over, and a save gives the item back first.
    if (const std::shared_ptr<CWidget> menu = GetHUDService().GetMenuButton())
        filter->AddAllowedObject(menu, kHeldItemFilterLevel);
}

void CInventory::ClearItemTargetRestriction()
{
    // Clears the held item's level only, including the menu button's exception; what other levels
    // block stays blocked.
    if (IActiveWidgetsFilter* const filter = H::Filter())
        filter->ClearLevel(kHeldItemFilterLevel);
}

void CInventory::ForgetVanishedHeldItem()
{
    // Both tests are needed: an empty weak pointer also counts as expired, so without m_holding an
    // empty hand would look like a vanished item.
    if (!m_holding || !m_pickedItem.expired())
        return;
    // The held item went away without being given back: nothing of its
    // holding may stay behind.
    m_holding = false;
    m_pickedItem.reset();
    m_sourceSlot.reset();
    TARVO_LOG_WARNING(1, "The item held by %s no longer exists; it is let go", GetFullName().c_str());
    ClearItemTargetRestriction();
    H::HideContextText(true);
    // HideHeldItem is called directly because UpdateItemVisual starts by calling this method.
    HideHeldItem();
}

// Clears the icon, the cursor layer and the panel whatever the mode is, because the mode may have
// changed since the item was shown.
void CInventory::HideHeldItem()
{
    CGrabbedItemIcon::HideIcon();
    if (const std::shared_ptr<ICursor> cursor = H::Cursor())
        cursor->SetCursorFull(kHeldItemCursorLayer, "", vec2(1.0f, 1.0f), vec2(), 0.0f);
    if (const std::shared_ptr<CPanel> panel = m_dragPanel.lock())
        panel->SetVisible(false);
}

void CInventory::UpdateHeldItemVisual()
{
    UpdateItemVisual(true);
}

void CInventory::UpdateItemVisual(bool show)
{
    ForgetVanishedHeldItem();
    const std::shared_ptr<CItem> item = GetPickedItem();
    if (!item || !show)
    {
        HideHeldItem();
        return;
    }
    switch (m_presentationMode)
    {
    case 1:
    {
        const std::shared_ptr<ICursor> cursor = H::Cursor();
        if (!cursor)
            return;
        SCursorDescriptor descriptor;
        descriptor.layer = kHeldItemCursorLayer;
        descriptor.name = item->GetFlightImage();
        descriptor.file = descriptor.name;
        descriptor.hotSpot = item->GetHotspotOffset();
        descriptor.hotSpotType = HotSpotCustom;
        descriptor.colour = item->GetColor();
        cursor->SetCursor(descriptor);
        return;
    }
    case 3:
    {
        vec2 scale = H::SceneItemScale(*item, *this);
        // The inventory opens only when the icon first appears for a collectable item, not on
        // later updates while it is showing.
        if (!CGrabbedItemIcon::IsShowing() && item->IsCollectable())
            Open();
        // A scene item should have its scene's size on screen, so the scale of the icon's parents
        // is divided out. Collectable items take the parents' scale as it is.
        if (!item->IsCollectable())
            scale = CompensateParentScale(CGrabbedItemIcon::GetInstance(), scale);
        CGrabbedItemIcon::ShowIcon(item->GetFlightImage(), scale, item->GetInventorySlot());
        return;
    }
    case 0:
    case 2:
    {
        vec2 scale = H::SceneItemScale(*item, *this);
        // The panel is made on first use and kept for later items; if it has gone since, a new one
        // is made.
        if (!m_dragPanel.lock())
            CreateDragItemPanel();
        const std::shared_ptr<CPanel> panel = m_dragPanel.lock();
        if (!panel)
            return;
        if (!item->IsCollectable())
            scale = CompensateParentScale(panel, scale);
        panel->SetTextureName(item->GetFlightImage());
        // The size has to match the new texture before the pivot is worked out from it. An 80 by
        // 60 picture with a hotspot offset of (10, -5) gets the pivot (50, 25), an offset of zero
        // the centre.
        panel->FitSizeToTexture();
        const vec2 hotSpot = item->GetHotspotOffset();
        panel->SetPivot(vec2(panel->GetWidth() / 2.0f + hotSpot.x, panel->GetHeight() / 2.0f + hotSpot.y));
        panel->SetVisible(true);
        panel->SetScale(scale);
        return;
    }
    default:
        return;
    }
}

void CInventory::CreateDragItemPanel()
{
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (!hierarchy)
        return;
    // The panel goes beside the grabbed-item icon if there is one, else beside the inventory, and
    // under the inventory itself if that has no parent.
    std::shared_ptr<CHierarchyObject> parent;
    if (const std::shared_ptr<CGrabbedItemIcon> icon = CGrabbedItemIcon::GetInstance())
        parent = icon->GetParentObject();
    else
        parent = GetParentObject();
    if (!parent)
        parent = std::static_pointer_cast<CHierarchyObject>(GetSelf());
    const auto panel = std::dynamic_pointer_cast<CPanel>(hierarchy->CreateObject(kDragPanelName, "CPanel", parent));
    if (!panel)
    {
        TARVO_LOG_ERROR(1, "%s could not create its %s", GetFullName().c_str(), kDragPanelName);
        return;
    }
    m_dragPanel = panel;
    // The panel follows the pointer, so if it took input it would lie between the pointer and the
    // objects the item is to be used on.
    panel->SetNoInput(true);
    // Stays hidden until UpdateItemVisual has given it a texture and a scale.
    panel->SetVisible(false);
    panel->SetAlphaBlendMode(1);
}

// Tells where the held item's picture is, as the start point of the flights home. It goes by
// m_presentationMode alone, so it still works after DropSelected has emptied the record.
vec2 CInventory::GetHeldItemPosition() const
{
    switch (m_presentationMode)
    {
    case 2:
    {
        const std::shared_ptr<CPanel> panel = m_dragPanel.lock();
        return panel ? panel->GetGlobalPosition() : vec2();
    }
    case 3:
    {
        const std::shared_ptr<CGrabbedItemIcon> icon = CGrabbedItemIcon::GetInstance();
        return icon ? icon->GetGlobalPosition() : vec2();
    }
    case 0:
    case 1:
    {
        vec2 position = H::PointerPosition();
        // Example: pointer (300, 200) and hotspot offset (10, 5) give (290, 195). With nothing
        // held the pointer position is returned as it is.
        if (const std::shared_ptr<CItem> item = GetPickedItem())
            position = position - item->GetHotspotOffset();
        return position;
    }
    default:
        return vec2();
    }
}

// Gives the local scale at which the object appears at the wanted scale in spite of its parents.
// Parents at (2, 2) and (0.5, 1) multiply to (1, 2), inverted (1, 0.5), so a wanted (1.5, 1.5)
// becomes (1.5, 0.75). The object's own scale is not counted, and ancestors that aren't 2D are
// passed over.
vec2 CInventory::CompensateParentScale(const std::shared_ptr<CHierarchyObject2D>& object, const vec2& scale)
{
    vec2 product(1.0f, 1.0f);
    if (object)
        for (std::shared_ptr<CHierarchyObject> up = object->GetParentObject(); up; up = up->GetParentObject())
            if (const auto up2D = std::dynamic_pointer_cast<CHierarchyObject2D>(up))
            {
                product.x *= up2D->GetScale().x;
                product.y *= up2D->GetScale().y;
            }
    // Inverting needs both axes to be non-zero, as it would otherwise divide by zero.
    if (product.x != 0.0f && product.y != 0.0f)
        product = vec2(1.0f / product.x, 1.0f / product.y);
    return vec2(product.x * scale.x, product.y * scale.y);
}

// ---- Flights home

void CInventory::PlayDropAnimation(const std::shared_ptr<CItem>& item, const SItemCollectRequest& request)
{
    const std::shared_ptr<CInventorySlot> slot = item ? item->GetInventorySlot() : nullptr;
    // The flight needs a slot to aim at and an item in state 1 or more, so callers must set the
    // state before calling.
    if (!slot || item->GetObjectState() < 1)
        return;
    const std::shared_ptr<CItemFlight> flight = CreateItemFlight(item);
    if (!flight)
        return;
    flight->SetFlightObject(item, true);
    flight->SetStartScale(1.0f, 1.0f);
    flight->SetSpeedSinMultiplier(m_flightSpeedSinMultiplier);
    flight->SetMinFlightTime(m_flightMinTime);
    flight->SetSpeed(m_flightSpeed);
    vec2 start = GetHeldItemPosition();
    // The flags are bits and can be combined. kFromCursor starts the flight at the pointer instead
    // of at the held item's picture; without input the picture's position still serves.
    if (request.flags & SItemCollectRequest::kFromCursor)
    {
        const std::shared_ptr<IInput> input = H::Input();
        start = input ? input->GetPointerPosition() : start;
    }
    flight->SetStartPosition(start.x, start.y);
    flight->SetParticleTemplate(GetFlightParticle());
    flight->AddTarget(slot, 1.0f, 1.0f, 0.0f);
    flight->StartFlight();
    flight->ConnectTriggerTo("OnFinished", GetSharedSelf(), "OnDropAnimEnded");
    if (request.flags & SItemCollectRequest::kCustomTexture)
        flight->SetTextureName(request.texture);
}

void CInventory::OnDropAnimEnded()
{
    // Called through the flight's OnFinished trigger, so the sound comes when the item lands and
    // not when it is let go. An instant drop starts no flight and doesn't get here.
    PlayGameSound(std::string("Item_Putting_in_Inventory"));
}

void CInventory::PlayReturnToMapAnimation(const std::shared_ptr<CItem>& item)
{
    if (!item || item->GetObjectState() < 1)
        return;
    const std::shared_ptr<CItemFlight> flight = CreateItemFlight(item);
    if (!flight)
        return;
    // The item's own scene's size, unless the project overrides scene
    // deformation for a collectable item.
    std::shared_ptr<CBaseScene2D> itemScene = item->GetParentScene();
    const std::shared_ptr<CProject> project = CProject::GetInstance();
    if (item->IsCollectable() && project && project->GetOverrideSceneDeformation())
        itemScene.reset();
    vec2 scale = H::SceneScaleRatio(itemScene, *this);
    // Compensated against the flight's own parents, which need not be those of the panel or icon
    // that showed the item.
    if (!item->IsCollectable())
        scale = CompensateParentScale(flight, scale);
    flight->SetFlightObject(item, true);
    flight->SetStartScale(scale.x, scale.y);
    flight->SetSpeedSinMultiplier(m_flightSpeedSinMultiplier);
    flight->SetMinFlightTime(m_flightMinTime);
    flight->SetSpeed(m_flightSpeed);
    const vec2 start = GetHeldItemPosition();
    flight->SetStartPosition(start.x, start.y);
    flight->SetParticleTemplate(GetFlightParticle());
    // Start and target use the same scale, so the item keeps its size all the way to its holder.
    flight->AddTarget(item->GetHolder(), scale.x, scale.y, 0.0f);
    flight->StartFlight();
    flight->ConnectTriggerTo("OnFinished", item, "OnReturnedToMap");
}
} // namespace Tarvo

#pragma once
// CInventory: the game's inventory, the one bar (a CInventoryBase) that holds
// the collected items: the instance of a game (GetInstance, empty when none;
// a second one is refused with an error and never answers), the item the
// cursor holds, collecting items into the first free slot (a full row grows
// by a slot made from the reference slot and slides to show it), closing the
// gaps that used-up items leave, the item flights from the scene into a slot,
// and the two ways a held item meets a scene object: the check whether a use
// would be right (a dry run reported to the achievements as a good or a wrong
// use) and the automatic play-through's use of an item on an object.
//
// The inventory does not close by itself while an item flies into a slot or
// a hinted slot is kept up.
//
// Main thread only.
#include "game/items/InventoryBase.h"
#include "values/MathTypes.h"

#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class CGameObject;
class CHierarchyObject2D;
class CInventorySlot;
class CItem;
class CItemFlight;
class CNewObjectPanel;
class CPanel;
class CParticleEffect2D;
class CWidget;
struct SDragGestureEventInfo;
struct SGrabGestureEventInfo;
struct SItemCollectRequest;

class CInventory : public CInventoryBase
{
    TARVO_DECLARE_CLASS(CInventory, CInventoryBase)

public:
    static constexpr const char* kFlightPrefix = "____ITEM__FLIGHT__";

    CInventory();
    ~CInventory() override;

    static std::shared_ptr<CInventory> GetInstance();

    // ---- Collecting
    // The item was collected: fires "OnCollected"; an item already in the
    // inventory gains a pending instance and its slot is shown; otherwise it
    // enters the first free slot (the row slides to show it) and gains one.
    // False when no slot could take it.
    virtual bool CollectItem(const std::shared_ptr<CItem>& item);
    // The filled slots glide to the front at speed 100, the free ones go last.
    virtual void CompactSlots();
    // Appends the items of the slots in slot order.
    virtual void GetAllItems(std::vector<std::shared_ptr<CItem>>& items);
    bool HasItem(const std::shared_ptr<CItem>& item) const;
    // Shows the item's slot for "Inv Up Time After Hint" seconds.
    virtual void RevealItemSlot(const std::shared_ptr<CItem>& item);
    // The hint points at the item: its slot is shown (as above), the bar
    // opens for a while and "OnHint" fires. Nothing without an item.
    virtual void ShowHintedItem(const std::shared_ptr<CItem>& item);

    // ---- Flights
    // A new flight under the flight root ("Item Flight Root", or the HUD, or
    // the inventory), named with the first free number below 100.
    std::shared_ptr<CItemFlight> CreateItemFlight(const std::shared_ptr<CItem>& item);
    // From the request's source (or (0, 768)) to the pause point, a rest of
    // "Pause time", then into the item's slot.
    virtual void FlyItemFromScene(const std::shared_ptr<CItem>& item, const SItemCollectRequest& request);
    // From "Panel start position" (GetPanelStartPosition) straight into the
    // item's slot; the point where the panel showed the item is not used.
    virtual void FlyItemFromPanel(const std::shared_ptr<CItem>& item, const vec2& point,
                                  const SItemCollectRequest& request);
    // A released held item flies back into its slot (comes with the held item).
    virtual void PlayDropAnimation(const std::shared_ptr<CItem>& item, const SItemCollectRequest& request);
    vec2 GetPausePosition() const;
    vec2 GetPanelStartPosition() const;
    // "Particle", "Flight end Particle" and "Item panel": each empty when
    // unset, gone or of another class.
    std::shared_ptr<CParticleEffect2D> GetFlightParticle() const;
    std::shared_ptr<CParticleEffect2D> GetFlightEndParticle() const;
    std::shared_ptr<CNewObjectPanel> GetNewObjectPanel() const;
    const std::string& GetLabelFont() const { return m_labelFont; }
    const color& GetLabelColor() const { return m_labelColor; }
    const color& GetCompletedLabelColor() const { return m_completedLabelColor; }

    // ---- The held item
    // Two kinds of items are held: a collectable item taken out of its slot
    // (the source slot; giving it back puts it there again), and a scene item
    // (not collectable) taken straight from the scene, which goes back to the
    // object that holds it. While an item is held its "Object state" is 2,
    // input is restricted to the objects an item can be used on (level 3 of
    // the active-widgets filter) and the item is shown by the presentation
    // mode (UpdateHeldItemVisual).
    std::shared_ptr<CItem> GetPickedItem() const { return m_pickedItem.lock(); }
    // The hint search's trial of an item: it counts as the held one for the
    // questions objects ask, with none of the effects of taking it; the
    // search puts the item held before back the same way.
    void SetPickedItemForSearch(const std::shared_ptr<CItem>& item) { m_pickedItem = item; }
    std::shared_ptr<CInventorySlot> GetSourceSlot() const { return m_sourceSlot.lock(); }

    // Takes the item out of its slot into the pointer: nothing for an empty
    // item, the held item, a locked inventory or while a scene item is held.
    // With another item held, the two slots exchange their items and the item
    // now in the source slot is held. Fires the slot's "OnSelectItem", the
    // "OnItemPickFromInv" actions and trigger; plays "Item_Pick_from_Inventory".
    virtual void SelectItem(const std::weak_ptr<CItem>& item);
    // Gives the held item back: a collectable item into its slot (with the
    // drop flight unless instant), a scene item to its holder (with the
    // return flight unless instant or "Skip fly animation"). False when
    // nothing is held. Registered as "DropSelected" (called with false).
    virtual bool DropSelected(bool instant);
    bool DropSelectedInstantly() { return DropSelected(true); }
    // The automatic play-through's use: takes the item as the player would
    // (selecting it, or clicking the object that holds a scene item), then
    // calls the target's "UseOnObject"; a wrong use gives the item back when
    // the item logic drops items on a wrong move.
    virtual void UseItemOnObject(const std::shared_ptr<CItem>& item, const std::shared_ptr<CHierarchyObject>& target);
    // A held scene item is replaced by another scene item; the one held
    // before goes back at once. False unless both are scene items.
    virtual bool ExchangeHeldItem(const std::shared_ptr<CItem>& item);
    // As ExchangeHeldItem, but false when the item is the held one already.
    bool SwapPickedItem(const std::shared_ptr<CItem>& item)
    {
        return item != GetPickedItem() && ExchangeHeldItem(item);
    }
    // A scene item is held (state 2, input restricted); false when an item
    // is held already, the item is empty or collectable.
    virtual bool HoldSceneItem(const std::shared_ptr<CItem>& item);
    // The held scene item is let go where it is (state 0, no flight); false
    // when it is not the held one or not a scene item.
    virtual bool ReleaseSceneItem(const std::shared_ptr<CItem>& item);
    // The held scene item is let go (state 0) and returned; empty when none.
    virtual std::shared_ptr<CItem> TakeBackHeldSceneItem();
    // An item box takes the item: a held collectable item leaves its slot
    // (state 2) and the inventory closes; the item is no longer collectable.
    // False for an empty item.
    bool PutHeldItemIntoBox(const std::shared_ptr<CItem>& item);
    // An action used up the item: one instance is consumed; a held item is
    // let go; an emptied slot is removed and the strip compacted.
    void RemoveItem(const std::shared_ptr<CItem>& item);
    // False when "Property Player Can Drop Item" is off: a right click or a
    // release keeps the item on the pointer.
    void SetPlayerCanDropItem(bool can) { m_playerCanDropItem = can; }
    bool GetPlayerCanDropItem() const { return m_playerCanDropItem; }

    // ---- Gestures on the holders of items (slots, item objects, item boxes)
    // The widget that received the gesture and the item it stands for.
    void OnItemGrabStart(SGrabGestureEventInfo* info, const std::shared_ptr<CWidget>& widget,
                         const std::shared_ptr<CItem>& item);
    void OnItemGrabUpdate(SGrabGestureEventInfo* info, const std::shared_ptr<CWidget>& widget);
    void OnItemGrabEnd(SGrabGestureEventInfo* info, const std::shared_ptr<CWidget>& widget);
    // A cancelled grab gives a held item back.
    void OnItemGrabCancel(SGrabGestureEventInfo* info);
    void OnItemDragStart(SDragGestureEventInfo* info, const std::shared_ptr<CWidget>& widget,
                         const std::shared_ptr<CItem>& item);
    void OnItemDragUpdate(SDragGestureEventInfo* info);
    void OnItemDragEnd(SDragGestureEventInfo* info);
    void OnItemDragCancel(SDragGestureEventInfo* info);
    // Extension hooks: true claims the gesture. False here.
    virtual bool PreGrabStart(SGrabGestureEventInfo* info, const std::shared_ptr<CWidget>& widget);
    virtual bool PreGrabEnd(SGrabGestureEventInfo* info, const std::shared_ptr<CWidget>& widget);
    virtual bool PreDragStart(SDragGestureEventInfo* info, const std::shared_ptr<CWidget>& widget);
    virtual bool PreDragEnd(SDragGestureEventInfo* info);

    // ---- How the held item is shown
    // 0 drag panel (mouse drag), 1 cursor layer 12 (mouse grab), 2 drag panel
    // at the porting drag offset (touch drag), 3 the grabbed-item icon (touch
    // grab), 4 nothing (no gesture yet). Kept after a release.
    int GetPresentationMode() const { return m_presentationMode; }
    void SetPresentationMode(int mode) { m_presentationMode = mode; }
    static constexpr int kHeldItemCursorLayer = 12;
    static constexpr int kHeldItemFilterLevel = 3;
    static constexpr const char* kDragPanelName = "drag_item_panel";
    // Makes the screen match the held item and the mode; without a held
    // item: no icon, no layer 12, no drag panel (and no input restriction
    // when the held item has gone away).
    void UpdateHeldItemVisual();
    // True: as UpdateHeldItemVisual; false: hidden while the item stays held.
    void UpdateItemVisual(bool show);
    void CreateDragItemPanel();
    std::shared_ptr<CPanel> GetDragItemPanel() const { return m_dragPanel.lock(); }
    void RestrictInputToItemTargets();
    void ClearItemTargetRestriction();
    // Where the held item is on screen.
    vec2 GetHeldItemPosition() const;
    // The local scale that gives the object the scale on screen.
    static vec2 CompensateParentScale(const std::shared_ptr<CHierarchyObject2D>& object, const vec2& scale);
    // A released scene item flies back to the object that holds it.
    virtual void PlayReturnToMapAnimation(const std::shared_ptr<CItem>& item);

    // Whether using the item on the target would be right: the target
    // accepts the held item outright, or a dry run of its item use
    // (DryRunUseOnObject) records a hit. Nothing runs for real. The answer
    // goes to the achievements as a good or a wrong use of the item (event
    // "Use", category "Item"). The dry-run mode is as before afterwards. No
    // target: false, nothing reported.
    virtual bool EvaluateItemUse(const std::shared_ptr<CGameObject>& target, const std::shared_ptr<CItem>& item);
    // The same for the held item.
    // (EvaluateItemUse with the target alone.)
    bool CheckItemUse(const std::shared_ptr<CGameObject>& target) { return EvaluateItemUse(target, GetPickedItem()); }

    // The automatic play-through uses the item on the object as the player
    // would: the item is the held one while the object's published function
    // "UseOnObject" runs with it; the item held before comes back afterwards.
    // False (logged) without item or object, or when the object publishes no
    // "UseOnObject" taking an item.
    bool FastForwardUseItem(const std::shared_ptr<CItem>& item, const std::shared_ptr<CHierarchyObject>& object);

    // The HUD's inventory mode: the bar closes and, when it has a "Full Hide
    // effect scenario", plays it and is marked hidden (without one it is only
    // closed); RevertFullHide brings it back.
    void FullHide();

    // ---- Developer aids (InventoryCheats.cpp)
    // After the base commands: "inv.showall" shows the item of every filled
    // slot, "inv.repos" puts each at (0, 0), "inv.list" logs a line per
    // filled slot; each ends with a warning ("showall : OK", "REPOS : OK",
    // "list : OK"). Only the exact command counts.
    void OnCheat(const std::string& command) override;
    // Gives the player, at once, the items the scene asks for: each unflagged
    // held-item condition's item, then each item use's item, collects itself
    // (a stack item once per object naming it). Nothing in a
    // resource-collecting scene.
    void CollectAllRequiredItems();
    // F2 (key code 83) released in this frame while the developer switch is
    // on: CollectAllRequiredItems. Called by the update.
    void PollCollectAllKey();
    static constexpr int kCollectAllKey = 83;

    bool CanCloseNow() override;
    bool IsBusy() const override;
    using CInventoryBase::IsBusy;
    // Registers this inventory as the game's one unless one is registered
    // (then an error) or the scene only collects resources.
    void Initialize(const std::shared_ptr<IHierarchy>& hierarchy) override;
    void OnCreate(bool loading) override;
    void EnterLocation() override;
    void Update(float timeStep) override;
    // Also gives a held item back.
    void FastForward() override;
    void Destroy() override;

private:
    std::shared_ptr<CInventorySlot> SlotAt(size_t index) const;

    reference_ptr<CHierarchyObject> m_itemPanel;
    float m_pauseTime = 0.25f;
    reference_ptr<CHierarchyObject2D> m_pausePosition;
    reference_ptr<CHierarchyObject2D> m_panelStartPosition;
    reference_ptr<CHierarchyObject> m_particle;
    reference_ptr<CHierarchyObject> m_flightEndParticle;
    std::string m_labelFont = "Default";
    color m_labelColor{1.0f, 1.0f, 1.0f, 1.0f};
    color m_completedLabelColor{0.0f, 0.0f, 1.0f, 1.0f};
    std::string m_itemCountCharset;
    bool m_showOnObjectCollect = true;
    float m_invUpTimeAfterHint = 3.0f;
    bool m_playerCanDropItem = true;

    // Leaves the held state behind when the held item has gone away.
    void ForgetVanishedHeldItem();
    // Input restriction, cursor layer 12, drag panel and icon off.
    void HideHeldItem();
    void FollowPointer(const vec2& position, const vec2& offset, bool setContextObject);
    void DropSelectedFunction() { DropSelected(false); }
    // Plays "Item_Putting_in_Inventory" (the drop flight landed); "OnDropAnimEnded".
    void OnDropAnimEnded();
    void SetHeldItemRecord(const std::shared_ptr<CItem>& item);
    // After a load: scene items left held in the loaded data go back to the
    // objects they were taken from.
    void ReturnHeldSceneItems();
    // Calls the widget's "UseObject" (which takes the item) and its "OnClick".
    void TakeFromWidget(const std::shared_ptr<CWidget>& widget, int device);
    // The game goes on (no dialog, no scene switch on its way, the location
    // entered): the scene item a dialog made the player let go is taken up
    // again from where it went back to.
    void TakeUpAgainAfterDialog();

    std::weak_ptr<CItem> m_pickedItem;
    // Set while m_pickedItem names an item (so that its vanishing is seen).
    bool m_holding = false;
    // Set by a load until the location is entered (a held item found then
    // goes back into its slot).
    bool m_loadedHolding = false;
    // Made from loaded data: what a save kept of flights goes at the first entry.
    bool m_loadedFlights = false;
    std::weak_ptr<CInventorySlot> m_sourceSlot;
    int m_presentationMode = 4;
    std::weak_ptr<CPanel> m_dragPanel;
    // The widget the current grab started on.
    std::weak_ptr<CWidget> m_grabWidget;
    // Where a scene item in hand was taken from (an item box, the item
    // itself) when a dialog opened (the in-game menu, say): it went back there
    // and is taken up again once the game goes on, after a save and a
    // Continue too.
    reference_ptr<CHierarchyObject2D> m_takeUpAgain;
};
} // namespace Tarvo

#pragma once
// Interactive hidden-object scenes: a search in which the player finds
// listed items and each found item flies into the slot of a row that asks
// for its definition.
//
//  - CIHOSItemDef: an item definition with "Listed": only items of listed
//    definitions are given a slot. Its instances are CIHOSItemInstance.
//  - CIHOSItemInstance: "Assigned To Slot" once a slot asks for its
//    definition. It can be picked only while an empty slot of the scene's
//    slot inventory (the first CIHOSInventory of its hierarchy) waits for its
//    definition.
//  - CIHOSItemSlot: one slot of the row. It waits for one definition,
//    showing its own copy of the definition's "IHOS Darken" appearance (the
//    help picture, gone when the found item settles) and the item's name in
//    the HUD while hovered. It takes only items of its definition and never
//    a drop; it gives its definition up when its item leaves, and when the
//    item is destroyed it asks the inventory for the next listed one.
//  - CIHOSSlotsLayout: makes the row for the inventory's current search: one
//    copy of the slot template per item ("__Slot_000", ...), a child of the
//    inventory with its pivot at the centre of its cell of the width
//    (measured from the inventory's pivot), each holding one "InvItemSlot" of
//    its size with the slot's middle on the copy's pivot.
//  - CIHOSInventory: shows one search at a time. It builds the search's
//    layout "__Layout" on its first start or takes back the one the search
//    kept, hands the empty slots the next listed items in search order
//    (FillIHOSList), puts items into its slots, gives the layout back to the
//    search when its location is left and removes the layout with the slot
//    containers when the search ends.
//  - CIHOSInstance: the scene's controller of one search ("Items Count"
//    slots, items under itself and "Additional Items Roots", "Final Item"
//    ends it, "Auto Start", "Inventory"). It keeps "Enabled", "Running",
//    "Finished" and, while its location is not current, the layout; it sets
//    the HUD's mode 3 while the search runs and fires "OnFinished" when it
//    ends (when the location is left after the back switch the end starts,
//    at once without a back switcher). F1 and the space bar end a search with
//    the developer setting "Cheats.Enabled" only. Every live instance is
//    listed for the hidden-object switchers.
//  - CChangeIHOSListedStateAction: sets a definition's "Listed" and lets the
//    scene's slot inventory refill its free slots.
//  - CStartIHOSInstanceAction, CFinishIHOSInstanceAction: start a search
//    (the start's answer), end a search or the search an inventory shows.
//
// A start answers true when the search runs or is due when its location is
// next entered, false when it is refused (finished, already running, no
// inventory, the inventory shows another search or cannot make the slots);
// a refused search stays "Enabled" and is tried again on the next entry.
//
// Main thread only.
#include "game/items2/ItemDef.h"
#include "game/items2/ItemOwner.h"
#include "reflection/Reference.h"
#include "scene/ActionLogic.h"
#include "scene/HierarchyObject.h"

#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class CItemV2Appearance;
class CItemV2Pickup;
class CIHOSInstance;
class CIHOSInventory;

class CIHOSItemDef : public CItemV2Def
{
    TARVO_DECLARE_CLASS(CIHOSItemDef, CItemV2Def)

public:
    CIHOSItemDef();
    ~CIHOSItemDef() override;

    std::shared_ptr<CItemV2Instance> CreateInstanceObject() override;
    virtual void SetListed(bool listed) { m_listed = listed; }
    virtual bool IsListed() const { return m_listed; }

private:
    bool m_listed = true;
};

class CIHOSItemInstance : public CItemV2Instance
{
    TARVO_DECLARE_CLASS(CIHOSItemInstance, CItemV2Instance)

public:
    CIHOSItemInstance();
    ~CIHOSItemInstance() override;

    bool CanBePicked() override;
    // The first slot inventory of the hierarchy in tree order when asked
    // (plain inventories skipped).
    std::shared_ptr<CItemV2Inventory> GetInventory() override;
    std::shared_ptr<CIHOSInventory> GetIHOSInventory();
    bool IsAssignedToSlot() const { return m_assignedToSlot; }
    void SetAssignedToSlot(bool assigned) { m_assignedToSlot = assigned; }

private:
    bool m_assignedToSlot = false;
};

class CIHOSItemSlot : public CItemV2InvSlot
{
    TARVO_DECLARE_CLASS(CIHOSItemSlot, CItemV2InvSlot)

public:
    CIHOSItemSlot();
    ~CIHOSItemSlot() override;

    void MouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position) override;
    void MouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) override;
    void PlaceItemWidget(const std::shared_ptr<CItemV2Widget>& widget) override;
    void OnItemDestroyed(const std::shared_ptr<CItemV2Instance>& item) override;
    bool CanAcceptItem(const std::shared_ptr<CItemV2Instance>& item, bool ignoreOccupant,
                       bool ignoreItemOwner) override;
    using CItemV2InvSlot::CanAcceptItem;
    bool CanDropItem(const std::shared_ptr<CItemV2Instance>& /*item*/) override { return false; }
    bool TransferItem(const std::shared_ptr<CItemV2Instance>& item, const std::shared_ptr<CItemV2Owner>& target,
                      bool animate, bool allowSwap) override;
    virtual void DestroyHelpAppearance();

    // Waits for the definition (empty: unassigned), showing its help picture.
    void SetDefinition(const std::shared_ptr<CIHOSItemDef>& definition);
    // The definition the slot waits for or holds (not the held item's).
    std::shared_ptr<CIHOSItemDef> GetSlotDefinition() const;
    std::shared_ptr<CItemV2Appearance> GetHelpAppearance() const;

private:
    reference_ptr<CIHOSItemDef> m_definition;
    reference_ptr<CItemV2Appearance> m_helpAppearance;
};

class CIHOSSlotsLayout : public CItemInvSlotsLayout
{
    TARVO_DECLARE_CLASS(CIHOSSlotsLayout, CItemInvSlotsLayout)

public:
    static constexpr const char* kSlotName = "InvItemSlot";
    // The most slots one row holds: a search's "Items Count" beyond it is
    // logged and the row gets this many.
    static constexpr int kMaxSlots = 64;

    CIHOSSlotsLayout();
    ~CIHOSSlotsLayout() override;

    // False without a slot inventory or slot template; true otherwise, also
    // when no slot was made (at most kMaxSlots are).
    bool GenerateSlots() override;
};

class CIHOSInventory : public CItemV2Inventory
{
    TARVO_DECLARE_CLASS(CIHOSInventory, CItemV2Inventory)

public:
    static constexpr const char* kLayoutName = "__Layout";

    CIHOSInventory();
    ~CIHOSInventory() override;

    void EnterLocation() override;
    void LeaveLocation() override;

    void OnItemPlaced(const std::shared_ptr<CItemV2Instance>& item) override;
    // A search shown at the save is shown again: the layout the inventory
    // holds as its child becomes its layout once more (without one, no
    // search is shown and the search starts anew).
    void OnLoad() override;
    bool CanAcceptItem(const std::shared_ptr<CItemV2Instance>& item) override;
    bool AddItem(const std::shared_ptr<CItemV2Instance>& item, bool animate) override;
    // A search is shown.
    bool IsActive() override;

    virtual bool StartInstance(const std::shared_ptr<CIHOSInstance>& instance);
    virtual void FillIHOSList();
    // "Items Count" of the current search, 0 without one.
    virtual int GetItemsCount();
    virtual void FinishInstance();

    std::shared_ptr<CIHOSInstance> GetCurrentInstance() const;
    using CItemV2Inventory::GetSlotsLayout;

private:
    reference_ptr<CIHOSInstance> m_currentInstance;
    // The run's refused hand-back was logged (once per run).
    bool m_suspendErrorLogged = false;
};

class CIHOSInstance : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CIHOSInstance, CHierarchyObject)

public:
    CIHOSInstance();
    ~CIHOSInstance() override;

    void Update(float timeStep) override;
    void EnterLocation() override;
    void LeaveLocation() override;
    void Destroy() override;
    void OnCreate(bool loading) override;

    virtual void CheckFinalItem(const std::shared_ptr<CItemV2Instance>& item);
    virtual bool SuspendInstance(const std::shared_ptr<CItemInvSlotsLayout>& layout);
    virtual int GetItemsCount() { return m_itemsCount; }
    virtual void FinishInstance();
    virtual bool StartInstance();

    bool IsFinished() const { return m_finished; }
    // "Enabled": a start was asked for and the run has not ended.
    bool IsStartRequested() const { return m_enabled; }
    bool IsRunning() const { return m_running; }
    bool IsAutoStart() const { return m_autoStart; }
    // The pickups under the instance, then under each "Additional Items Roots" entry.
    void CollectPickups(std::vector<std::weak_ptr<CItemV2Pickup>>& pickups);
    std::shared_ptr<CItemInvSlotsLayout> GetSlotsLayout() const;
    std::shared_ptr<CIHOSInventory> GetInventory() const;

    // The live instances, in the order they were created or loaded.
    static int GetInstanceCount();
    static std::shared_ptr<CIHOSInstance> GetInstance(int index);

private:
    reference_ptr<CItemInvSlotsLayout> m_slotsLayout;
    reference_ptr<CIHOSInventory> m_inventory;
    reference_ptr<CIHOSItemDef> m_finalItem;
    std::vector<reference_ptr<CHierarchyObject>> m_itemRoots;
    int m_itemsCount = 4;
    bool m_autoStart = true;
    bool m_enabled = false;
    bool m_running = false;
    bool m_finished = false;
    bool m_finishPending = false;
};

class CChangeIHOSListedStateAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CChangeIHOSListedStateAction, CActionLogic)

public:
    CChangeIHOSListedStateAction();
    ~CChangeIHOSListedStateAction() override;

    bool DoFireAction() override;

private:
    reference_ptr<CIHOSItemDef> m_definition;
    bool m_listed = true;
};

class CStartIHOSInstanceAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CStartIHOSInstanceAction, CActionLogic)

public:
    CStartIHOSInstanceAction();
    ~CStartIHOSInstanceAction() override;

    bool DoFireAction() override;

private:
    reference_ptr<CIHOSInstance> m_instance;
};

class CFinishIHOSInstanceAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CFinishIHOSInstanceAction, CActionLogic)

public:
    CFinishIHOSInstanceAction();
    ~CFinishIHOSInstanceAction() override;

    bool DoFireAction() override;

private:
    reference_ptr<IHierarchyObject> m_instance;
};

// Registers the classes and installs the scenes' service.
void RegisterIHOSClasses();
} // namespace Tarvo

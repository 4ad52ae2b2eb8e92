#pragma once
// The places where items of the second item system lie.
//
// CItemV2Owner: a widget holding at most one item instance and its widget,
// both its children. It decides whether it takes an item (CanAcceptItem),
// how an item enters (InsertItem, with or without the insert flight), how it
// passes to another owner (TransferItem, swapping with an occupied target
// when allowed and only when this owner takes the target's item back; a
// target whose insertion still refuses the item leaves both owners with
// their items and the transfer answers false), what
// a click does (the item goes to the inventory), and how the item widget is
// fitted when it comes to rest (PlaceItemWidget). "Active" gates every
// interaction.
//
// CItemV2Slot: a plain owner placed in a scene (appearance state 1; its item
// is clicked, never dragged). CItemV2InvSlot: a slot of an inventory
// (appearance state 2; its item is dragged or grabbed, never clicked; it
// takes items dropped on it while empty and tells its inventory when an item
// widget comes to rest in it).
//
// CItemV2Inventory: the inventory the items of a hierarchy find
// (CItemV2Instance::GetInventory). This plain one refuses every item;
// inventories that take items derive from it. CItemInvSlotsLayout: the list of
// the slots of an inventory while one is attached.
//
// Main thread only.
#include "reflection/Reference.h"
#include "widgets/Widget.h"

#include <memory>
#include <vector>

namespace Tarvo
{
class CItemV2Def;
class CItemV2Instance;
class CItemV2Inventory;
class CItemV2Widget;
class CItemInvSlotsLayout;

class CItemV2Owner : public CWidget
{
    TARVO_DECLARE_CLASS(CItemV2Owner, CWidget)

public:
    CItemV2Owner();
    ~CItemV2Owner() override;

    // This object as its own class; empty when no shared pointer holds it.
    std::shared_ptr<CItemV2Owner> GetSelf();

    virtual void OnWidgetClicked(const std::shared_ptr<CItemV2Widget>& widget);
    // Fits the widget over the owner at (0, 0) in the owner's appearance state.
    virtual void PlaceItemWidget(const std::shared_ptr<CItemV2Widget>& widget);
    virtual void OnItemDestroyed(const std::shared_ptr<CItemV2Instance>& /*item*/) {}
    virtual bool CanAcceptItem(const std::shared_ptr<CItemV2Instance>& item, bool ignoreOccupant,
                               bool ignoreItemOwner);
    virtual bool CanAcceptItem(const std::shared_ptr<CItemV2Instance>& item)
    {
        return CanAcceptItem(item, false, false);
    }
    // "Active" and visible.
    virtual bool IsInteractive();
    virtual bool CanPick() { return false; }
    virtual bool CanDropItem(const std::shared_ptr<CItemV2Instance>& /*item*/) { return false; }
    virtual bool CanGlimmer() { return false; }
    virtual bool InsertItem(const std::shared_ptr<CItemV2Instance>& item, bool animate);
    virtual bool TransferItem(const std::shared_ptr<CItemV2Instance>& item, const std::shared_ptr<CItemV2Owner>& target,
                              bool animate, bool allowSwap);
    virtual bool Pick() { return false; }
    virtual bool AcceptDrop(const std::shared_ptr<CItemV2Instance>& /*item*/) { return false; }
    // The item's inventory adds the held item; false without item or inventory.
    virtual bool ReturnToInventory(bool animate);
    virtual bool IsActive() { return m_active; }
    // The owner lies in the zoom content shown, which is active.
    virtual bool IsInActiveZoom();
    virtual void SetActive(bool active) { m_active = active; }
    virtual void Refill() {}
    virtual std::shared_ptr<CItemV2Instance> GetItemInstance() const;
    virtual std::shared_ptr<CItemV2Widget> GetItemWidget() const;
    virtual std::shared_ptr<CItemV2Def> GetDefinition() const;
    virtual bool HasItemInstance() const { return GetItemInstance() != nullptr; }
    virtual int GetAppearanceState() const;

protected:
    // Forgets the held item and its widget (the owner is free again).
    void ForgetItem();

private:
    reference_ptr<CItemV2Instance> m_itemInstance;
    reference_ptr<CItemV2Widget> m_itemWidget;
    bool m_active = true;
};

class CItemV2Slot : public CItemV2Owner
{
    TARVO_DECLARE_CLASS(CItemV2Slot, CItemV2Owner)

public:
    CItemV2Slot();
    ~CItemV2Slot() override;
};

class CItemV2InvSlot : public CItemV2Owner
{
    TARVO_DECLARE_CLASS(CItemV2InvSlot, CItemV2Owner)

public:
    CItemV2InvSlot();
    ~CItemV2InvSlot() override;

    void OnWidgetClicked(const std::shared_ptr<CItemV2Widget>& /*widget*/) override {}
    void PlaceItemWidget(const std::shared_ptr<CItemV2Widget>& widget) override;
    // Empty, whoever owns the item now.
    bool CanDropItem(const std::shared_ptr<CItemV2Instance>& item) override;
    bool InsertItem(const std::shared_ptr<CItemV2Instance>& item, bool animate) override;
    bool AcceptDrop(const std::shared_ptr<CItemV2Instance>& item) override;
    int GetAppearanceState() const override;
    virtual void SetInventory(const std::shared_ptr<CItemV2Inventory>& inventory);
    std::shared_ptr<CItemV2Inventory> GetInventory() const;

private:
    reference_ptr<CItemV2Inventory> m_inventory;
};

class CItemV2Inventory : public CWidget
{
    TARVO_DECLARE_CLASS(CItemV2Inventory, CWidget)

public:
    CItemV2Inventory();
    ~CItemV2Inventory() override;

    virtual void OnItemPlaced(const std::shared_ptr<CItemV2Instance>& /*item*/) {}
    virtual bool CanAcceptItem(const std::shared_ptr<CItemV2Instance>& /*item*/) { return false; }
    virtual bool AddItem(const std::shared_ptr<CItemV2Instance>& /*item*/, bool /*animate*/) { return false; }
    // Appends the items of the attached layout's slots; true when one was.
    virtual bool GetItems(std::vector<std::shared_ptr<CItemV2Instance>>& items);
    virtual bool IsActive() { return true; }
    // "Slot Template", or a green 100 x 100 panel "_Slot_Template" made once.
    std::shared_ptr<CWidget> GetSlotTemplate();

protected:
    void SetSlotsLayout(const std::shared_ptr<CItemInvSlotsLayout>& layout);
    std::shared_ptr<CItemInvSlotsLayout> GetSlotsLayout() const;

private:
    reference_ptr<CWidget> m_slotTemplate;
    reference_ptr<CItemInvSlotsLayout> m_layout;
};

class CItemInvSlotsLayout : public CWidget
{
    TARVO_DECLARE_CLASS(CItemInvSlotsLayout, CWidget)

public:
    CItemInvSlotsLayout();
    ~CItemInvSlotsLayout() override;

    // Takes the inventory's size and lets input pass; false for an empty pointer.
    virtual bool SetInventory(const std::shared_ptr<CItemV2Inventory>& inventory);
    // Unlinks and hands the listed live slots to the project's next update.
    virtual void ClearSlots();
    // Derived layouts make and list their slots; none here.
    virtual bool GenerateSlots() { return false; }
    // Called once the slots' contents were assigned, to arrange them anew;
    // nothing here nor in the grid layout.
    virtual void RefreshSlots() {}
    // The list itself: what a derived layout appends every later caller sees.
    virtual std::vector<reference_ptr<CItemV2Owner>>& GetSlots() { return m_slots; }
    std::shared_ptr<CItemV2Inventory> GetInventory() const;

private:
    reference_ptr<CItemV2Inventory> m_inventory;
    std::vector<reference_ptr<CItemV2Owner>> m_slots;
};
} // namespace Tarvo

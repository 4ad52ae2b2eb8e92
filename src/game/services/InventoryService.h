#pragma once
// IInventoryService: what the other areas of the game ask of the inventory,
// installed by the items at start-up (RegisterItemClasses). The defaults
// answer as a game without an inventory: nothing is carried, nothing hides.
//
// The script function "UseOnObject" takes an item, a type of the items: a
// class of another area that publishes it asks for it while its fields are
// registered (AddItemUseFunction), and the items install the registrar that
// adds it before those classes are built. Without a registrar nothing is added.
//
// Main thread only.
#include <memory>

namespace Tarvo
{
class CClassTypeInfo;
class CHierarchyObject;

class IInventoryService
{
public:
    virtual ~IInventoryService() = default;
    // An inventory exists. Default: false.
    virtual bool HasInventory() { return false; }
    // The item carried on the pointer (empty: none). Default: empty.
    virtual std::shared_ptr<CHierarchyObject> GetPickedItem() { return nullptr; }
    // The carried item is a collectable one (taken from a slot), not a scene
    // item. Default: false.
    virtual bool IsPickedItemCollectable() { return false; }
    // The carried item was taken with a drag gesture (it follows the pointer
    // as a dragged picture). Default: false.
    virtual bool IsPickedItemDragged() { return false; }
    // Lets the player drop (give back) the carried item, or keeps it on the
    // pointer (the inventory's "Property Player Can Drop Item"). Default: nothing.
    virtual void SetItemDropEnabled(bool /*enabled*/) {}
    // Gives the carried item back (a collectable one to its slot, a scene item
    // to its holder; at once when instant). False when nothing was carried.
    // Default: false.
    virtual bool DropSelected(bool /*instant*/) { return false; }
    // The HUD's inventory mode: the bar is hidden fully, and shown again.
    // Default: nothing.
    virtual void FullHide() {}
    virtual void RevertFullHide() {}
    // The inventory as a scene object, for connecting its events ("OnItemPickFromInv").
    // Default: empty.
    virtual std::shared_ptr<CHierarchyObject> GetInventoryObject() { return nullptr; }
    // Shuts the bar for the holder, and opens it again (each holder counts
    // once). Default: nothing.
    virtual void LockInventory(const std::shared_ptr<CHierarchyObject>& /*holder*/) {}
    virtual void UnlockInventory(const std::shared_ptr<CHierarchyObject>& /*holder*/) {}
    // Looks again whether the bar must be down after a lock or an unlock
    // (CInventoryBase::RefreshHiddenState). Default: nothing.
    virtual void RefreshHiddenState() {}
};

// Installs the inventory's answers (empty: the defaults again).
void SetInventoryService(std::shared_ptr<IInventoryService> service);
IInventoryService& GetInventoryService();

using ItemUseFunctionRegistrar = void (*)(CClassTypeInfo& type);
void SetItemUseFunctionRegistrar(ItemUseFunctionRegistrar registrar);
// Adds the script function "UseOnObject" taking an item to the descriptor,
// when the items installed its registrar.
void AddItemUseFunction(CClassTypeInfo& type);
} // namespace Tarvo

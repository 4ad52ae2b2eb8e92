#pragma once
// What the hint search asks of the inventory: the items the player carries,
// the item held on the pointer and what the search needs to know of an item.
// The items install their answers at start-up (SetHintInventory); without
// them the search knows of no inventory: no carried item is tried and
// nothing is held.
//
// Main thread only.
#include "values/MathTypes.h"

#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class CGameObject;
class IHierarchy;
class CHierarchyObject;
class CItem;

class IHintInventory
{
public:
    virtual ~IHintInventory() = default;
    // An inventory is loaded now.
    virtual bool Exists() = 0;
    // Appends the item of every filled slot in slot order, then the held
    // item unless it is collectable (it came out of a slot and is listed).
    virtual void CollectItems(std::vector<std::shared_ptr<CItem>>& items) = 0;
    virtual std::shared_ptr<CItem> GetPickedItem() = 0;
    // Makes the item the held one as far as the objects' questions go, with
    // none of the effects of taking it (no flight, no cursor, no events).
    virtual void SetPickedItem(const std::shared_ptr<CItem>& item) = 0;
    // Whether the item is tried on objects: a scene item always, a
    // collectable item only while it lies in the bar ("Object state" 1).
    // Empty: false.
    virtual bool IsTriedOnObjects(const std::shared_ptr<CItem>& item) = 0;
    // The item's object name and the name the player reads.
    virtual std::string GetItemName(const std::shared_ptr<CItem>& item) = 0;
    virtual std::string GetItemDisplayName(const std::shared_ptr<CItem>& item) = 0;
    // True when the object is a scene object that holds an item to pick up;
    // name is then the display name of that item.
    virtual bool GetPickupDisplayName(const std::shared_ptr<CGameObject>& object, std::string& name) = 0;
    // Where a hint on the item points: its hint object (the slot it lies in,
    // else the item itself). Default: empty.
    virtual std::shared_ptr<CHierarchyObject> GetItemHintObject(const std::shared_ptr<CItem>& /*item*/)
    {
        return nullptr;
    }
    // The item lies in a slot of the bar. Default: false.
    virtual bool IsItemInSlot(const std::shared_ptr<CItem>& /*item*/) { return false; }
    // Opens the bar on the item (the inventory's own hint). Default: nothing.
    virtual void ShowItemHint(const std::shared_ptr<CItem>& /*item*/) {}
    // A zone of the bar in the scene (its slide-up zone) lies over the global
    // point: pointing there slides the bar over what lies beneath, so that a
    // click there never reaches it. Default: false.
    virtual bool CoversPoint(IHierarchy& /*scene*/, const vec2& /*point*/) { return false; }
};

// Installs the answers (empty: none again); the hint search holds them weakly.
void SetHintInventory(const std::shared_ptr<IHintInventory>& inventory);
std::shared_ptr<IHintInventory> GetHintInventory();
} // namespace Tarvo

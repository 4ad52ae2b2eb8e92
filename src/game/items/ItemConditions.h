#pragma once
// The conditions on inventory items. Each reads its item afresh at every
// evaluation and changes nothing. They look at the item's "Object state"
// (0 in its scene, 1 in the inventory, 2 held by the player, -1 used up).
// An empty or dangling reference gives the undecided result (false, reversed
// or not).
//
//  - CItemInInvCondition: "Item" is in the inventory or held (state 1 or 2).
//  - CItemPickedCondition: "Item" is the item the inventory's cursor holds
//    (the same object); undecided without an inventory, and without an item,
//    which is also logged as an error at each evaluation. Unreversed, with
//    "Is bad Item condition" clear and an item that resolves, it makes the
//    action it guards a game-play action for the hint search; the developer's
//    collect-all key gives the player the item of every unflagged one.
//  - CItemUsedUpCondition: "Item" is used up (state -1).
//  - CItemOnMapCondition: "Item" lies in its scene (state 0).
//  - CItemIsCompletedCondition: "Target" (or, when it does not resolve, the
//    held item) is completed: a Partial item with all its parts, any other
//    with at least one instance collected; undecided with neither.
//  - CItemInBoxCondition: "ItemBox" holds "Item" (the same object), or,
//    without an item, holds a good item (its name fits the box's "Good Item
//    Pattern Name"). Without a box it is plainly false, so that reversed it
//    holds. An item that was set but is gone is in no box (false).
//
// Main thread only.
#include "game/items/RequiredItemSource.h"
#include "reflection/Reference.h"
#include "scene/ActionLogic.h"

namespace Tarvo
{
class CItem;
class CItemBox;

class CItemInInvCondition : public CCondition
{
    TARVO_DECLARE_CLASS(CItemInInvCondition, CCondition)

public:
    CItemInInvCondition();
    ~CItemInInvCondition() override;
    bool CheckCondition() override;

private:
    reference_ptr<CItem> m_item;
};

class CItemUsedUpCondition : public CCondition
{
    TARVO_DECLARE_CLASS(CItemUsedUpCondition, CCondition)

public:
    CItemUsedUpCondition();
    ~CItemUsedUpCondition() override;
    bool CheckCondition() override;

private:
    reference_ptr<CItem> m_item;
};

class CItemOnMapCondition : public CCondition
{
    TARVO_DECLARE_CLASS(CItemOnMapCondition, CCondition)

public:
    CItemOnMapCondition();
    ~CItemOnMapCondition() override;
    bool CheckCondition() override;

private:
    reference_ptr<CItem> m_item;
};

class CItemPickedCondition : public CCondition, public IRequiredItemSource
{
    TARVO_DECLARE_CLASS(CItemPickedCondition, CCondition)

public:
    CItemPickedCondition();
    ~CItemPickedCondition() override;

    bool IsGamePlayCondition() override;
    bool CheckCondition() override;

    std::shared_ptr<CItem> GetItem() const;
    bool IsBadItemCondition() const { return m_badItem; }
    // The item, unless "Is bad Item condition" is set.
    std::shared_ptr<CItem> GetItemForCollectAll() override;

private:
    reference_ptr<CItem> m_item;
    bool m_badItem = false;
};

class CItemIsCompletedCondition : public CCondition
{
    TARVO_DECLARE_CLASS(CItemIsCompletedCondition, CCondition)

public:
    CItemIsCompletedCondition();
    ~CItemIsCompletedCondition() override;

    bool CheckCondition() override;

private:
    reference_ptr<CItem> m_target;
};

class CItemInBoxCondition : public CCondition
{
    TARVO_DECLARE_CLASS(CItemInBoxCondition, CCondition)

public:
    CItemInBoxCondition();
    ~CItemInBoxCondition() override;

    bool CheckCondition() override;

private:
    reference_ptr<CItem> m_item;
    reference_ptr<CItemBox> m_box;
};

void RegisterItemConditionClasses();
} // namespace Tarvo

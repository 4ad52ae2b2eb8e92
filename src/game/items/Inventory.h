#pragma once
// CInventory: the inventory (first form): the one instance of a game, reached
// through GetInstance (empty when none exists), the items taken into it, the
// item the cursor holds, and the two ways a held item meets a scene object:
// the check whether a use would be right (a dry run of the object's item use,
// reported to the achievements as a good or a wrong use) and the automatic
// play-through's use of an item on an object.
//
// Main thread only.
#include "widgets/Panel.h"

#include <memory>
#include <vector>

namespace Tarvo
{
class CGameObject;
class CItem;

class CInventory : public CPanel
{
    TARVO_DECLARE_CLASS(CInventory, CPanel)

public:
    CInventory();
    ~CInventory() override;

    // The inventory of the game: the last one created that still exists.
    static std::shared_ptr<CInventory> GetInstance();

    void OnCreate(bool loading) override;

    // Takes the item into the inventory and fires its "OnCollected"; false
    // for no item or one already taken.
    bool CollectItem(const std::shared_ptr<CItem>& item);
    bool HasItem(const std::shared_ptr<CItem>& item) const;

    // The item the cursor holds, empty when none.
    std::shared_ptr<CItem> GetPickedItem() const { return m_pickedItem.lock(); }
    // Refuses when an item is held already, the item is empty or collectable;
    // otherwise the item is held (object state 2).
    bool PickItem(const std::shared_ptr<CItem>& item);
    // The held item goes back (object state 0); false when it is not the held one.
    bool UnpickItem(const std::shared_ptr<CItem>& item);

    // Whether using the held item on the target would be right: the target
    // accepts the held item outright, or a dry run of its item use
    // (DryRunUseOnObject) records a hit. Nothing runs for real. The answer
    // goes to the achievements as a good or a wrong use of the held item
    // (event "Use", category "Item"). The dry-run mode is as before
    // afterwards. No target: false, nothing reported.
    bool CheckItemUse(const std::shared_ptr<CGameObject>& target);

    // The automatic play-through uses the item on the object as the player
    // would: the item is the held one while the object's published function
    // "UseOnObject" runs with it; the item held before comes back afterwards.
    // False (logged) without item or object, or when the object publishes no
    // "UseOnObject" taking an item.
    bool FastForwardUseItem(const std::shared_ptr<CItem>& item,
                            const std::shared_ptr<CHierarchyObject>& object);

    // The HUD's inventory mode: a full hide hides the inventory and marks it
    // hidden (once); the revert shows it again when it was fully hidden.
    void FullHide();
    void RevertFullHide();
    bool IsFullHidden() const { return m_fullHidden; }

private:
    bool m_fullHidden = false;
    std::weak_ptr<CItem> m_pickedItem;
    std::vector<std::weak_ptr<CItem>> m_items;
};
} // namespace Tarvo

#pragma once
// CInventory: the inventory (first form): the one instance of a game, reached
// through GetInstance (empty when none exists), and the item the cursor holds.
//
// Main thread only.
#include "widgets/Panel.h"

#include <memory>
#include <vector>

namespace Tarvo
{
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

private:
    std::weak_ptr<CItem> m_pickedItem;
    std::vector<std::weak_ptr<CItem>> m_items;
};
} // namespace Tarvo

#pragma once
// CHOItemFindLogic: deals a scene's items to its hidden-object runs.
//
// The logic used here ("Use old logic", the inventory's default) fills the
// run that starts: its own items first (the "Required item" references and
// its direct item children), then unowned items drawn at random, about 20 %
// medium and 10 % hard of the whole list, easy for the rest; a drawn item
// takes every other free item of the same name along. Items of a difficulty
// outside 0..2 count as hard. Each draw is (NextRandom() mod 10000) / 10000
// times the list's length, so one seed repeats the deal.
//
// Main thread only.
#include <memory>
#include <vector>

namespace Tarvo
{
class CHOInstance;
class CHOInventory;
class CHOItemBase;

class CHOItemFindLogic
{
public:
    explicit CHOItemFindLogic(const std::weak_ptr<CHOInventory>& inventory) : m_inventory(inventory) {}

    // Fills the list with the instance's items and its draws, and sets the
    // instance's "RealHoItemsToFound" to the list's length.
    void AssignRandomItems(const std::shared_ptr<CHOInstance>& instance,
                           std::vector<std::weak_ptr<CHOItemBase>>& items);
    // need unowned items for the instance, owners set by the caller.
    std::vector<std::shared_ptr<CHOItemBase>> FindRandomNotAssignedHoItems(
        int need, const std::vector<std::shared_ptr<CHOItemBase>>& own, const std::shared_ptr<CHOInstance>& instance);
    // The unowned items of the inventory's hierarchy that the instance accepts.
    std::vector<std::shared_ptr<CHOItemBase>> CollectAvailableItems(const std::shared_ptr<CHOInstance>& instance);

    // A draw in [0, 1): (NextRandom() mod 10000) / 10000.
    static float DrawFraction();

private:
    std::weak_ptr<CHOInventory> m_inventory;
};
} // namespace Tarvo

#pragma once
// CHOItemFindLogic: deals a scene's items to its hidden-object runs.
//
// The old logic ("Use old logic", the inventory's default) fills the
// run that starts: its own items first (the "Required item" references and
// its direct item children), then unowned items drawn at random, about 20 %
// medium and 10 % hard of the whole list, easy for the rest; a drawn item
// takes every other free item of the same name along. Items of a difficulty
// outside 0..2 count as hard. Each draw is (NextRandom() mod 10000) / 10000
// times the list's length, so one seed repeats the deal. The drawn items
// keep the run as their owner, so its next start (also after a load) deals
// the same items again, its own items first in scene order; a reset frees
// them and the next start draws afresh.
//
// The new logic (AssignItemsToAllInstances) deals the free names over every
// run of the scene at once with a seeded genetic search (HOItemFindGenetic.h)
// and stores each run's list in the run ("ItemsAssigned", "ItemsToCollect",
// "RealHoItemsToFound", saved with the game). When no deal lets every run's
// labels fit, it logs "Couldn't find good item order" and uses the best one
// found.
//
// Main thread only.
#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class CHOInstance;
class CHOInventory;
class CHOItemBase;
class IGfxFont;
class IHierarchy;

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
    // The unowned items of the inventory's hierarchy that the instance
    // accepts; for the new logic without the names that a run already owns.
    std::vector<std::shared_ptr<CHOItemBase>> CollectAvailableItems(const std::shared_ptr<CHOInstance>& instance);

    // The new logic over every instance of the hierarchy, its labels measured
    // in the "Font" of the inventory that fits the instance of the lowest
    // "Order Number" (or in the given font).
    void AssignItemsToAllInstances(const std::shared_ptr<IHierarchy>& hierarchy);
    void AssignItemsToAllInstances(const std::shared_ptr<IHierarchy>& hierarchy, const std::shared_ptr<IGfxFont>& font);
    // The instances of the hierarchy that belong to the current content, in tree order.
    static std::vector<std::shared_ptr<CHOInstance>> CollectInstances(const std::shared_ptr<IHierarchy>& hierarchy);
    static std::shared_ptr<IGfxFont> GetFont(const std::string& name);

    static constexpr int kGenerations = 100;
    static constexpr int kPopulation = 20;

    // A draw in [0, 1): (NextRandom() mod 10000) / 10000.
    static float DrawFraction();

private:
    // font: the font to measure in, or null for the fitting inventory's.
    void AssignToAll(const std::shared_ptr<IHierarchy>& hierarchy, const std::shared_ptr<IGfxFont>* font);

    std::weak_ptr<CHOInventory> m_inventory;
};
} // namespace Tarvo

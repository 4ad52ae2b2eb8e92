#pragma once
// What the hint search asks of the areas whose scene objects it cannot see
// itself: the hidden-object runs, the second item system and the game map.
// Each area installs its answers at start-up; the defaults answer as a game
// without that area: no run, no item instance, no pickup, no map to travel by.
//
// Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class CClassTypeInfo;
class CHierarchyObject;
class CHierarchyObject2D;
class CItemV2Instance;
class CWidget;
class IHierarchy;

// The hidden-object runs (installed by the hidden-object area).
class IHintHiddenObjects
{
public:
    virtual ~IHintHiddenObjects() = default;
    // The run the active hidden-object inventory plays. Default: empty.
    virtual std::shared_ptr<CHierarchyObject> GetPlayedInstance() { return nullptr; }
    // Appends every live run that is running or waits to start on entering,
    // in the order the runs were made. Default: nothing.
    virtual void CollectActiveOrWaitingInstances(std::vector<std::shared_ptr<CHierarchyObject>>& /*out*/) {}
    // The run is running. Default: false.
    virtual bool IsInstanceRunning(CHierarchyObject& /*instance*/) { return false; }
    // One item of the running run that is neither found nor hidden, drawn at
    // random; empty when none is left. Default: empty.
    virtual std::shared_ptr<CHierarchyObject> PickHintItem(CHierarchyObject& /*instance*/) { return nullptr; }
    // The name the player reads for the item. Default: its object name.
    virtual std::string GetItemName(CHierarchyObject& item);
    // The item PickHintItem gave is no item but the run's puzzle (every item
    // is in and the puzzle plays). Default: false.
    virtual bool IsPuzzleHintItem(CHierarchyObject& /*item*/) { return false; }
    // Shows the puzzle's own hint when it has one and is shown; false, with
    // nothing shown, otherwise. Default: false.
    virtual bool ShowPuzzleHint(CHierarchyObject& /*item*/) { return false; }
    // The switcher leads into a hidden-object scene (it is listed before
    // the other switchers and never leaves the location). Default: false.
    virtual bool IsHoSwitcher(CHierarchyObject& /*switcher*/) { return false; }
    // The run's "Hint text on switcher": what a switcher's hint says waits
    // behind it. Default: empty.
    virtual std::string GetHintTextOnSwitcher(CHierarchyObject& /*instance*/) { return {}; }
};
void SetHintHiddenObjects(std::shared_ptr<IHintHiddenObjects> answers);
IHintHiddenObjects& GetHintHiddenObjects();

// The second item system (installed by its area).
class IHintItemsV2
{
public:
    virtual ~IHintItemsV2() = default;
    // Appends the item instances that lie in the scene's item inventories
    // that are hint sources. Default: nothing.
    virtual void CollectInstances(const std::shared_ptr<IHierarchy>& /*scene*/,
                                  std::vector<std::shared_ptr<CItemV2Instance>>& /*out*/)
    {
    }
    // The instance is something to pick up rather than to use. Default: true.
    virtual bool IsPickupHint(CItemV2Instance& /*instance*/) { return true; }
    // Appends the pickups under the root that still hold an item worth
    // picking up, in scene order. Default: nothing.
    virtual void CollectPickups(CHierarchyObject& /*root*/, std::vector<std::shared_ptr<CHierarchyObject>>& /*out*/)
    {
    }
    // The class of the pickups, so that a search that walks a root anyway
    // gathers them in the same walk; empty makes the search ask
    // CollectPickups instead. Default: empty.
    virtual std::shared_ptr<CClassTypeInfo> GetPickupClass() { return nullptr; }
    // Appends those of the gathered objects of the pickup class (in scene
    // order) that CollectPickups would append. Default: nothing.
    virtual void SelectPickups(const std::vector<std::shared_ptr<CHierarchyObject>>& /*found*/,
                               std::vector<std::shared_ptr<CHierarchyObject>>& /*out*/)
    {
    }
    // The instance the pickup holds. Default: empty.
    virtual std::shared_ptr<CItemV2Instance> GetPickupInstance(CHierarchyObject& /*pickup*/) { return nullptr; }
    // The instance's object name. Default: empty.
    virtual std::string GetInstanceName(CItemV2Instance& /*instance*/) { return {}; }
    // The name of the instance's definition. Default: empty.
    virtual std::string GetDefinitionName(CItemV2Instance& /*instance*/) { return {}; }
    // The widget that shows the instance (where a hint of it points), when it
    // has one. Default: empty.
    virtual std::shared_ptr<CHierarchyObject2D> GetInstanceWidget(CItemV2Instance& /*instance*/) { return nullptr; }
    // The glimmer questions about a widget that holds items: whether it is
    // one, whether it may glimmer now, whether it lies in the open close-up.
    // Default: false.
    virtual bool IsItemOwner(CWidget& /*widget*/) { return false; }
    virtual bool CanGlimmer(CWidget& /*widget*/) { return false; }
    virtual bool IsInActiveZoom(CWidget& /*widget*/) { return false; }
};
void SetHintItemsV2(std::shared_ptr<IHintItemsV2> answers);
IHintItemsV2& GetHintItemsV2();

// The highlight (installed by the highlights' area): a flashlight moves
// its spot to the position of the hinted object.
class IHintHighlight
{
public:
    virtual ~IHintHighlight() = default;
    // Default: nothing.
    virtual void NotifyHintPosition(float /*x*/, float /*y*/) {}
    // The project location node a hierarchy pointer names (how content lists
    // the locations of a group). Default: empty.
    virtual std::shared_ptr<CHierarchyObject> GetPointedLocation(CHierarchyObject& /*pointer*/) { return nullptr; }
};
void SetHintHighlight(std::shared_ptr<IHintHighlight> answers);
IHintHighlight& GetHintHighlight();

// The game map (installed by the map's area): when nothing is left to do
// where the player is, the map may know a place to travel to.
class IHintMapSource
{
public:
    virtual ~IHintMapSource() = default;
    // The game map of the scene when it names a place with something to do.
    // Default: empty.
    virtual std::shared_ptr<CHierarchyObject> FindTravelHintMap(const std::shared_ptr<IHierarchy>& /*scene*/)
    {
        return nullptr;
    }
    // Presents the map's hint: a hidden map hands its show-map button to
    // pointAt; a shown one fires its own hint actions. Default: nothing.
    virtual void ProvideTravelHint(const std::shared_ptr<CHierarchyObject>& /*map*/,
                                   const std::function<void(const std::shared_ptr<CHierarchyObject>&)>& /*pointAt*/)
    {
    }
};
void SetHintMapSource(std::shared_ptr<IHintMapSource> answers);
IHintMapSource& GetHintMapSource();
} // namespace Tarvo

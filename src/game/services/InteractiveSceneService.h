#pragma once
// IInteractiveSceneService: what the other areas of the game ask of the
// interactive hidden-object scenes (a search whose found items go into a row
// of slots), installed by the second item system's area at start-up
// (RegisterItemV2Classes). The defaults answer as a game without such
// scenes: no searches, nothing to hide.
//
// A search is named by its scene object (the instance that controls it);
// callers keep it weakly and ask about it through this interface.
//
// Main thread only.
#include <memory>
#include <vector>

namespace Tarvo
{
class CHierarchyObject;
class IHierarchy;

class IInteractiveSceneService
{
public:
    virtual ~IInteractiveSceneService() = default;
    // The live searches whose scene object lies in the hierarchy, in the
    // order they were created or loaded. Default: none.
    virtual std::vector<std::weak_ptr<CHierarchyObject>> GetSearches(const std::shared_ptr<IHierarchy>& /*hierarchy*/)
    {
        return {};
    }
    // The search has ended for good. Default: false.
    virtual bool IsSearchFinished(const std::shared_ptr<CHierarchyObject>& /*search*/) { return false; }
    // Requests the search (it starts now in the current location, else when
    // its location is entered); false when it cannot start. Default: false.
    virtual bool StartSearch(const std::shared_ptr<CHierarchyObject>& /*search*/) { return false; }
    // Appends the live searches that wait for their location to be entered:
    // neither running nor ended, and either started before (left, or started
    // from elsewhere) or starting by themselves on entry; in the order they
    // were created or loaded. Default: nothing.
    virtual void CollectWaitingSearches(std::vector<std::shared_ptr<CHierarchyObject>>& /*out*/) {}
    // The HUD leaves its mode for these searches: hides the first slot
    // inventory of the HUD's hierarchy; with none there, nothing (a search's
    // inventory in another scene is left as it is). Default: nothing.
    virtual void HideSearchInventory(const std::shared_ptr<IHierarchy>& /*hierarchy*/) {}
};

// Installs the answers (empty: the defaults again).
void SetInteractiveSceneService(std::shared_ptr<IInteractiveSceneService> service);
IInteractiveSceneService& GetInteractiveSceneService();
} // namespace Tarvo

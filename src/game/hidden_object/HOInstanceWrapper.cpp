/*
 * Forwards each question and the start of a run to the interactive scene service, holding no state
 * of its own beyond a weak reference to the search. Each call locks that reference into a local
 * shared pointer first, so the search can't be destroyed between the test and the service call.
 */
#include "game/hidden_object/HOInstanceWrapper.h"

#include "game/services/InteractiveSceneService.h"
#include "scene/HierarchyObject.h"

namespace Tarvo
{
bool cIHOSInstanceWrapper::IsActive() const
{
    const std::shared_ptr<CHierarchyObject> search = m_search.lock();
    return search && !GetInteractiveSceneService().IsSearchFinished(search);
}

bool cIHOSInstanceWrapper::IsFinished() const
{
    const std::shared_ptr<CHierarchyObject> search = m_search.lock();
    return search && GetInteractiveSceneService().IsSearchFinished(search);
}

void cIHOSInstanceWrapper::Start()
{
    if (const std::shared_ptr<CHierarchyObject> search = m_search.lock())
        GetInteractiveSceneService().StartSearch(search);
}

void AddInteractiveSearchWrappers(const std::shared_ptr<IHierarchy>& hierarchy,
                                  std::vector<std::shared_ptr<cHoInstanceWrapper>>& wrappers)
{
    for (std::weak_ptr<CHierarchyObject>& search : GetInteractiveSceneService().GetSearches(hierarchy))
        wrappers.push_back(std::make_shared<cIHOSInstanceWrapper>(std::move(search)));
}
} // namespace Tarvo

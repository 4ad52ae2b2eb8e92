#pragma once
// A widgets input manager that records the global input listeners and their
// gesture kinds; everything else it does nothing with.
#include "input/NullWidgetsInputManager.h"

#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace Tarvo::Test
{
// Records the global input listeners and their gesture kinds, in the order
// they were added; a removed listener leaves the list.
class ListenerRecordingWidgetsInputManager : public NullWidgetsInputManager
{
public:
    void AddGlobalInputListener(const std::shared_ptr<IHierarchyObject>& object, const std::set<int>& kinds) override
    {
        listeners.emplace_back(object.get(), kinds);
    }
    void RemoveGlobalInputListener(const std::shared_ptr<IHierarchyObject>& object) override
    {
        std::erase_if(listeners, [&](const auto& entry) { return entry.first == object.get(); });
    }
    std::vector<std::pair<const IHierarchyObject*, std::set<int>>> listeners;
};
} // namespace Tarvo::Test

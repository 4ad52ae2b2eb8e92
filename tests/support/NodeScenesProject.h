#pragma once
// A project that knows only which loaded scene each project node stands for,
// as the caller records it.
#include "io/IHierarchy.h"

#include <map>
#include <memory>

namespace Tarvo::Test
{
class NodeScenesProject final : public IHierarchyProject
{
public:
    void AddObjectToDestroy(const std::shared_ptr<IHierarchyObject>&) override {}
    std::shared_ptr<IHierarchy> GetNodeHierarchy(const std::shared_ptr<IHierarchyObject>& node) override
    {
        const auto found = scenes.find(node.get());
        return found == scenes.end() ? nullptr : found->second.lock();
    }
    std::map<const IHierarchyObject*, std::weak_ptr<IHierarchy>> scenes;
};
} // namespace Tarvo::Test

#pragma once
// Lookups a minigame's pieces share: a piece's owning minigame of a class,
// found up its parent chain and cached; the objects of a class in a
// subtree; and the group a generated board is made in.
#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "scene/HierarchyObject.h"

#include <memory>
#include <vector>

namespace Tarvo
{
// The nearest ancestor of the piece that is a T (the cache while it lives;
// an empty result is cached too, so the walk runs again next time).
template <class T> std::shared_ptr<T> FindOwningMinigame(const CHierarchyObject& piece, std::weak_ptr<T>& cache)
{
    if (std::shared_ptr<T> owner = cache.lock())
        return owner;
    std::shared_ptr<T> found;
    for (std::shared_ptr<CHierarchyObject> node = piece.GetParentObject(); node && !found;
         node = node->GetParentObject())
        found = std::dynamic_pointer_cast<T>(node);
    cache = found;
    return found;
}

// The objects of the subtree (the root first, each before its children) that
// are a T, appended to the list as the list holds them (shared or weak).
template <class T, class List> void CollectOfClass(CHierarchyObject& root, List& out)
{
    std::vector<std::shared_ptr<CHierarchyObject>> subtree;
    root.CollectSubtree(subtree);
    for (const std::shared_ptr<CHierarchyObject>& object : subtree)
        if (auto piece = std::dynamic_pointer_cast<T>(object))
            out.push_back(piece);
}

// The first T of the minigame's subtree (its board). None is logged as an
// error naming the minigame, several as a warning; the first is used.
template <class T> std::shared_ptr<T> FindFirstBoard(CHierarchyObject& minigame)
{
    std::vector<std::shared_ptr<T>> boards;
    CollectOfClass<T>(minigame, boards);
    if (boards.empty())
    {
        TARVO_LOG_ERROR(0, "Failed to locate board under %s minigame.", minigame.GetFullName().c_str());
        return nullptr;
    }
    if (boards.size() > 1)
        TARVO_LOG_WARNING(0, "More than one board found under %s minigame. Only first one will be used.",
                          minigame.GetFullName().c_str());
    return boards.front();
}

// The parent's child group of the name made anew: the old one, with
// everything under it, is destroyed first. Null when none could be made.
inline std::shared_ptr<CHierarchyObject> RemakeChildGroup(CHierarchyObject& parent, const char* name)
{
    if (const std::shared_ptr<IHierarchyObject> old = parent.FindChildByName(name))
        if (const std::shared_ptr<IHierarchy> hierarchy = parent.GetHierarchy())
            hierarchy->DestroyObject(old);
    return std::dynamic_pointer_cast<CHierarchyObject>(parent.CreateChild("CGroup", name));
}
} // namespace Tarvo

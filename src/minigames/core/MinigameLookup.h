#pragma once
// Lookups a minigame's pieces share: a piece's owning minigame of a class,
// found up its parent chain and cached; the objects of a class in a
// subtree; where a minigame with pieces anywhere in its scene looks for
// them; and the group a generated board is made in.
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

// Whether the subtree (the root included) holds an object of any of the
// classes.
template <class... Pieces> bool HoldsAnyOf(CHierarchyObject& root)
{
    std::vector<std::shared_ptr<CHierarchyObject>> subtree;
    root.CollectSubtree(subtree);
    for (const std::shared_ptr<CHierarchyObject>& object : subtree)
        if ((... || (std::dynamic_pointer_cast<Pieces>(object) != nullptr)))
            return true;
    return false;
}

// Where a minigame whose pieces may lie anywhere in its scene looks for them:
// below itself when it holds any piece of those classes (so two puzzles in
// one scene keep their own pieces), else the whole scene, from the root of
// the tree that holds it; that second case is logged as an info line naming
// the minigame.
template <class... Pieces> CHierarchyObject& PieceSearchRoot(CHierarchyObject& minigame)
{
    if (HoldsAnyOf<Pieces...>(minigame))
        return minigame;
    CHierarchyObject* top = &minigame;
    for (std::shared_ptr<CHierarchyObject> node = minigame.GetParentObject(); node; node = node->GetParentObject())
        top = node.get();
    if (top != &minigame)
        TARVO_LOG_INFO(1, "Minigame '%s' holds no pieces below it: its pieces are looked for in the whole scene",
                       minigame.GetFullName().c_str());
    return *top;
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
    return std::dynamic_pointer_cast<CHierarchyObject>(parent.CreateChild(name, "CGroup"));
}
} // namespace Tarvo

#include "scene/WalkAhead.h"

#include "scene/HierarchyObject.h"
#include "scene/TreeShape.h"

#include <algorithm>
#include <cstring>

namespace Tarvo
{
namespace WalkAheadDetail
{
// The counter block of a shared pointer, for a hint only: a shared pointer is
// two words, the object and its counter block (any other layout merely makes
// the hint useless).
const void* CounterBlockOf(const std::shared_ptr<CHierarchyObject>& pointer)
{
    static_assert(sizeof(pointer) == 2 * sizeof(void*));
    const void* words[2];
    std::memcpy(words, static_cast<const void*>(&pointer), sizeof(words));
    return words[1];
}

// The part of an object a visit reads: the start of the object, its children
// and what the derived classes keep after them.
constexpr size_t kObjectBytes = 512;
} // namespace WalkAheadDetail

void WalkAhead::PrefetchEntry(const CWalkAhead::SEntry& entry)
{
    const char* const object = reinterpret_cast<const char*>(entry.object);
    for (size_t offset = 0; offset < WalkAheadDetail::kObjectBytes; offset += 64)
        __builtin_prefetch(object + offset);
    __builtin_prefetch(entry.counter);
    if (entry.children != nullptr)
        __builtin_prefetch(entry.children);
}

void CWalkAhead::Clear()
{
    m_entries.clear();
    m_entries.shrink_to_fit();
    m_listGeneration = ~uint64_t(0);
    m_seenGeneration = ~uint64_t(0);
    m_root = nullptr;
}

void CWalkAhead::Prepare(const CHierarchyObject* root)
{
    const uint64_t generation = GetTreeShapeGeneration();
    if (root == m_root && generation == m_listGeneration)
        return;
    if (root == nullptr || root != m_root || generation != m_seenGeneration)
    {
        // A new shape: the list waits until the shape has lasted a pass, so a
        // tree that changes on every frame is never listed.
        m_entries.clear();
        m_root = root;
        m_seenGeneration = generation;
        m_listGeneration = ~uint64_t(0);
        return;
    }
    // The order of the child loops: depth first, children in order, the root
    // itself not visited.
    m_entries.clear();
    std::vector<const std::shared_ptr<CHierarchyObject>*> pending;
    const auto pushChildren = [&pending](const CHierarchyObject& object)
    {
        const std::vector<std::shared_ptr<CHierarchyObject>>& children = object.GetChildren();
        for (size_t i = children.size(); i-- > 0;)
            pending.push_back(&children[i]);
    };
    pushChildren(*root);
    while (!pending.empty())
    {
        const std::shared_ptr<CHierarchyObject>& child = *pending.back();
        pending.pop_back();
        if (!child)
            continue;
        m_entries.push_back({child.get(), WalkAheadDetail::CounterBlockOf(child), child->GetChildren().data()});
        pushChildren(*child);
    }
    if (m_entries.size() < kMinimumObjects)
    {
        m_entries.clear();
        m_entries.shrink_to_fit();
    }
    m_listGeneration = generation;
}

CWalkAheadScope::CWalkAheadScope(const CWalkAhead& list) : m_outer(WalkAhead::t_cursor)
{
    const std::vector<CWalkAhead::SEntry>& entries = list.GetEntries();
    WalkAhead::t_cursor = {entries.data(), entries.data() + entries.size()};
    const size_t first = std::min(entries.size(), CWalkAhead::kDistance);
    for (size_t i = 0; i < first; ++i)
        WalkAhead::PrefetchEntry(entries[i]);
}
} // namespace Tarvo

#pragma once
// Reading ahead of the per-frame walks of a large scene tree.
//
// The update and the draw-order pass visit every object depth first, through
// the objects' own child loops. In a tree much larger than the processor's
// caches nearly every visit waits for memory. A CWalkAhead keeps the objects
// of one tree in the order those walks visit them (made again once the shape
// of the trees has stayed the same for a whole pass), and while a pass runs
// each visit asks for the memory of an object a few places further on.
//
// Nothing here changes what a walk does: the list holds plain addresses that
// are only handed to the processor as hints (a hint for memory that has gone
// meanwhile is harmless), and a visit that does not match the list stops the
// hints of that pass.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Tarvo
{
class CHierarchyObject;

class CWalkAhead
{
public:
    // Trees smaller than this fit the caches: no list is kept for them.
    static constexpr size_t kMinimumObjects = 4096;
    // How many visits ahead the memory is asked for.
    static constexpr size_t kDistance = 16;

    struct SEntry
    {
        const CHierarchyObject* object;
        const void* counter;  // the counter block of the owning shared pointer
        const void* children; // the object's array of children (null when it has none)
    };

    // Before a pass from root: keeps, makes or drops the list.
    void Prepare(const CHierarchyObject* root);
    void Clear();

    const std::vector<SEntry>& GetEntries() const { return m_entries; }

private:
    std::vector<SEntry> m_entries;
    uint64_t m_listGeneration = ~uint64_t(0); // the shape the list was made for
    uint64_t m_seenGeneration = ~uint64_t(0); // the shape the last pass met
    const CHierarchyObject* m_root = nullptr;
};

namespace WalkAhead
{
// The pass under way on this thread.
struct SCursor
{
    const CWalkAhead::SEntry* next = nullptr;
    const CWalkAhead::SEntry* end = nullptr;
};

inline thread_local SCursor t_cursor;

// A pass on this thread has visits left on its list.
inline bool HasHintsLeft()
{
    const SCursor& cursor = t_cursor;
    return cursor.next != cursor.end;
}

// Asks for the memory of one listed object.
void PrefetchEntry(const CWalkAhead::SEntry& entry);

// A child loop is about to visit the child: the visit is checked against the
// list and the memory of the object kDistance places on is asked for.
inline void Visit(const CHierarchyObject* child)
{
    SCursor& cursor = t_cursor;
    if (cursor.next == cursor.end)
        return;
    if (cursor.next->object != child) [[unlikely]]
    {
        cursor.end = cursor.next; // the walk left the list's order: no more hints this pass
        return;
    }
    ++cursor.next;
    if (size_t(cursor.end - cursor.next) >= CWalkAhead::kDistance)
        PrefetchEntry(cursor.next[CWalkAhead::kDistance - 1]);
}
} // namespace WalkAhead

// The cursor of one pass over a tree, for the length of the pass; the cursor
// of an enclosing pass comes back after it.
class CWalkAheadScope
{
public:
    explicit CWalkAheadScope(const CWalkAhead& list);
    ~CWalkAheadScope() { WalkAhead::t_cursor = m_outer; }
    CWalkAheadScope(const CWalkAheadScope&) = delete;
    CWalkAheadScope& operator=(const CWalkAheadScope&) = delete;

private:
    WalkAhead::SCursor m_outer;
};
} // namespace Tarvo

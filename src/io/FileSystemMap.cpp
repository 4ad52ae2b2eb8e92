/*
 * Implements a hash map from file names to entries that ignores the case of A-Z. The items lie
 * densely in m_items, while the open-addressing table m_slots holds each item's hash and its index
 * plus one, 0 meaning an empty slot. Lookups, insertions and single erasures all go through Probe,
 * and insertions call Rehash first so that a free slot is left to end every search. Adding or
 * removing items can move others, so pointers and references into the map last only until the next
 * such change.
 */
#include "io/FileSystemMap.h"

#include "values/TextUtils.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace Tarvo
{
namespace
{
// Multiplying this by a number below 256 puts that number into all eight bytes.
constexpr uint64_t kEveryByte = 0x0101010101010101ull;
constexpr uint64_t kHighBits = 0x8080808080808080ull;

// Eight bytes with A-Z folded to a-z; bytes from 0x80 stay as they are.
inline uint64_t FoldWord(uint64_t word)
{
    // Without the high bits no byte sum below can carry into its neighbour: the largest is 0x7F +
    // 0x3F = 0xBE.
    const uint64_t low = word & ~kHighBits;
    const uint64_t fromA = low + kEveryByte * (0x80 - 'A'); // high bit: byte >= 'A'
    const uint64_t pastZ = low + kEveryByte * (0x80 - 'Z' - 1); // high bit: byte > 'Z'
    // For 'Z', 0x5A + 0x25 = 0x7F leaves the pastZ bit clear, while '[' gives 0x80 and is ruled
    // out. The ~word term excludes bytes such as 0xC1, whose low bits look like 'A'.
    const uint64_t upper = fromA & ~pastZ & ~word & kHighBits;
    // 0x80 shifted by two is 0x20, the bit between the cases: 'A' 0x41 becomes 'a' 0x61.
    return word | (upper >> 2);
}

// Up to eight bytes from text, zero-filled, in memory order.
inline uint64_t LoadWord(const char* text, size_t count)
{
    // count must not exceed 8. Copying with memcpy allows text at any alignment.
    uint64_t word = 0;
    std::memcpy(&word, text, count);
    return word;
}

inline uint64_t Mix(uint64_t hash, uint64_t word)
{
    // The multiplication pushes the mixing upwards; the shift brings it back to the low bits,
    // which choose the slot.
    hash = (hash ^ word) * 0x9E3779B97F4A7C15ull;
    return hash ^ (hash >> 29);
}
} // namespace

size_t SNoCaseHash::operator()(std::string_view text) const noexcept
{
    // Eight folded bytes at a time, then the rest and the length.
    uint64_t hash = 0xCBF29CE484222325ull;
    const char* at = text.data();
    size_t left = text.size();
    for (; left >= 8; at += 8, left -= 8)
        hash = Mix(hash, FoldWord(LoadWord(at, 8)));
    if (left > 0)
        hash = Mix(hash, FoldWord(LoadWord(at, left)));
    // A zero-filled tail makes "a" and "a" followed by a zero byte load the same word; the length
    // tells them apart.
    return size_t(Mix(hash, text.size()));
}

bool SNoCaseEqual::operator()(std::string_view a, std::string_view b) const noexcept
{
    // Equal lengths are also what makes comparing the zero-filled tails below exact.
    if (a.size() != b.size())
        return false;
    const char* x = a.data();
    const char* y = b.data();
    size_t left = a.size();
    for (; left >= 8; x += 8, y += 8, left -= 8)
    {
        if (FoldWord(LoadWord(x, 8)) != FoldWord(LoadWord(y, 8)))
            return false;
    }
    return left == 0 || FoldWord(LoadWord(x, left)) == FoldWord(LoadWord(y, left));
}

uint32_t CFileMap::HashOf(std::string_view name)
{
    const uint64_t hash = SNoCaseHash()(name);
    return uint32_t(hash ^ (hash >> 32));
}

size_t CFileMap::Probe(std::string_view name, uint32_t hash) const
{
    // The table size is a power of two, so the mask replaces a modulo. The table must not be
    // empty, or the mask would wrap round; callers check m_items or call Rehash first.
    const size_t mask = m_slots.size() - 1;
    for (size_t slot = hash & mask;; slot = (slot + 1) & mask)
    {
        const SSlot& at = m_slots[slot];
        if (at.item == 0)
            return slot;
        if (at.hash == hash && SNoCaseEqual()(m_items[at.item - 1].key, name))
            return slot;
    }
}

void CFileMap::Rehash(size_t count)
{
    // Keeps the table at most three quarters full: 12 items fit 16 slots (48 < 48 fails), while 13
    // need 32 (48 < 52). It never shrinks.
    size_t size = 16;
    while (size * 3 < count * 4)
        size *= 2;
    if (size <= m_slots.size())
        return;
    std::vector<SSlot> slots(size);
    const size_t mask = size - 1;
    for (const SSlot& old : m_slots)
    {
        if (old.item == 0)
            continue;
        // The stored hash gives the new place without reading the name. Keys are already distinct,
        // so the first free slot will do.
        size_t slot = old.hash & mask;
        while (slots[slot].item != 0)
            slot = (slot + 1) & mask;
        slots[slot] = old;
    }
    m_slots.swap(slots);
}

void CFileMap::Reserve(size_t count)
{
    // With both reserved, filling an empty map up to count names moves no items and rebuilds no
    // slots.
    m_items.reserve(count);
    Rehash(count);
}

void CFileMap::Clear()
{
    m_items.clear();
    // The table keeps its size, so refilling the map need not grow it again.
    std::fill(m_slots.begin(), m_slots.end(), SSlot{});
}

const SFileMapEntry* CFileMap::Find(std::string_view name) const
{
    // Also covers a map that has no slots yet, where Probe must not run.
    if (m_items.empty())
        return nullptr;
    const SSlot& slot = m_slots[Probe(name, HashOf(name))];
    return slot.item == 0 ? nullptr : &m_items[slot.item - 1].entry;
}

SFileMapEntry* CFileMap::Find(std::string_view name)
{
    return const_cast<SFileMapEntry*>(std::as_const(*this).Find(name));
}

// Returns the name in its stored spelling, which may differ in case from the one asked for.
const std::string* CFileMap::FindKey(std::string_view name) const
{
    if (m_items.empty())
        return nullptr;
    const SSlot& slot = m_slots[Probe(name, HashOf(name))];
    return slot.item == 0 ? nullptr : &m_items[slot.item - 1].key;
}

SFileMapEntry& CFileMap::Assign(const std::string& name)
{
    // Must come before Probe, since growing the table would leave the slot reference dangling.
    Rehash(m_items.size() + 1);
    const uint32_t hash = HashOf(name);
    SSlot& slot = m_slots[Probe(name, hash)];
    // A known name keeps its entry and its first spelling: after "A.txt", assigning "a.txt"
    // changes nothing.
    if (slot.item != 0)
        return m_items[slot.item - 1].entry;
    m_items.push_back(SItem{name, SFileMapEntry{}});
    slot = SSlot{hash, uint32_t(m_items.size())};
    return m_items.back().entry;
}

SFileMapEntry& CFileMap::Replace(const std::string& name)
{
    Rehash(m_items.size() + 1);
    const uint32_t hash = HashOf(name);
    SSlot& slot = m_slots[Probe(name, hash)];
    if (slot.item != 0)
    {
        SItem& item = m_items[slot.item - 1];
        // Unlike Assign, takes over the new spelling and blanks the entry. The slot's hash still
        // holds, because both spellings fold to the same bytes.
        item.key = name;
        item.entry = SFileMapEntry{};
        return item.entry;
    }
    m_items.push_back(SItem{name, SFileMapEntry{}});
    slot = SSlot{hash, uint32_t(m_items.size())};
    return m_items.back().entry;
}

void CFileMap::FreeSlot(size_t slot)
{
    // Backward shift: a later slot of the run moves into the gap unless its
    // home lies cyclically in (gap, later], where the gap would hide it.
    const size_t mask = m_slots.size() - 1;
    size_t gap = slot;
    for (size_t next = (gap + 1) & mask; m_slots[next].item != 0; next = (next + 1) & mask)
    {
        const size_t home = m_slots[next].hash & mask;
        // With 16 slots, a gap at 3 and next at 4, an entry whose home is 3 moves (1 >= 1) and one
        // whose home is 4 stays (0 >= 1 fails). The mask keeps the distances right across the
        // table's end.
        if (((next - home) & mask) >= ((next - gap) & mask))
        {
            m_slots[gap] = m_slots[next];
            gap = next;
        }
    }
    m_slots[gap] = SSlot{};
}

void CFileMap::RemoveItem(size_t slot)
{
    // Read before FreeSlot, which may put another item's number into this slot.
    const size_t index = m_slots[slot].item - 1;
    FreeSlot(slot);
    const size_t last = m_items.size() - 1;
    if (index != last)
    {
        // The last item fills the hole; its slot follows it.
        m_items[index] = std::move(m_items[last]);
        const size_t mask = m_slots.size() - 1;
        // Searches by item number, after FreeSlot has finished shifting slots. The last item still
        // has its slot, so the loop needs no check for an empty one.
        size_t at = HashOf(m_items[index].key) & mask;
        while (m_slots[at].item != last + 1)
            at = (at + 1) & mask;
        m_slots[at].item = uint32_t(index + 1);
    }
    m_items.pop_back();
}

bool CFileMap::Erase(std::string_view name)
{
    if (m_items.empty())
        return false;
    const size_t slot = Probe(name, HashOf(name));
    if (m_slots[slot].item == 0)
        return false;
    RemoveItem(slot);
    return true;
}

// Keeps the remaining items in order, unlike Erase. The predicate must not touch the map, whose
// items are being moved while it runs.
size_t CFileMap::EraseIf(const std::function<bool(const std::string&, const SFileMapEntry&)>& predicate)
{
    const size_t before = m_items.size();
    m_items.erase(std::remove_if(m_items.begin(), m_items.end(),
                                 [&predicate](const SItem& item) { return predicate(item.key, item.entry); }),
                  m_items.end());
    const size_t erased = before - m_items.size();
    // Nothing moved, so the slots still match. This also returns early for a map without slots,
    // where the mask below would wrap.
    if (erased == 0)
        return 0;
    // Every place may have moved: the slots are made again.
    std::fill(m_slots.begin(), m_slots.end(), SSlot{});
    const size_t mask = m_slots.size() - 1;
    for (size_t i = 0; i < m_items.size(); ++i)
    {
        const uint32_t hash = HashOf(m_items[i].key);
        size_t slot = hash & mask;
        while (m_slots[slot].item != 0)
            slot = (slot + 1) & mask;
        m_slots[slot] = SSlot{hash, uint32_t(i + 1)};
    }
    return erased;
}

// The pointers lead into m_items, so use them before the map next changes.
std::vector<const std::string*> CFileMap::SortedKeys() const
{
    std::vector<const std::string*> keys;
    keys.reserve(m_items.size());
    for (const SItem& item : m_items)
        keys.push_back(&item.key);
    std::sort(keys.begin(), keys.end(),
              [](const std::string* a, const std::string* b)
              {
                  const int order = Util::CompareNoCase(std::string_view(*a), std::string_view(*b));
                  // Where CompareNoCase finds no difference, the exact bytes decide, so the result
                  // does not depend on insertion order.
                  return order != 0 ? order < 0 : *a < *b;
              });
    return keys;
}
} // namespace Tarvo

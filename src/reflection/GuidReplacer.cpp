#include "reflection/GuidReplacer.h"

#include <cstdint>
#include <cstring>
#include <utility>

namespace Tarvo
{
namespace
{
// Every bit of the GUID reaches the slot number (hand-written GUIDs may
// differ in a few bits only).
size_t HashOf(const KELM_GUID& guid)
{
    uint64_t tail = 0;
    std::memcpy(&tail, guid.data4, sizeof(tail));
    uint64_t h = uint64_t(guid.data1) << 32 | uint64_t(guid.data2) << 16 | guid.data3;
    h = (h ^ (uint64_t(guid.scope) << 7)) * 0x9E3779B97F4A7C15ull;
    h = (h ^ (h >> 29) ^ tail) * 0xBF58476D1CE4E5B9ull;
    return size_t(h ^ (h >> 32));
}

constexpr size_t kFirstSlots = 16;
} // namespace

void CGuidReplacer::Add(const KELM_GUID& original, const KELM_GUID& replacement)
{
    if ((m_count + 1) * 2 > m_slots.size())
        Rehash(m_slots.empty() ? kFirstSlots : m_slots.size() * 2);
    size_t i = HashOf(original) & m_mask;
    for (; m_slots[i].used; i = (i + 1) & m_mask)
        if (m_slots[i].original == original)
        {
            m_slots[i].replacement = replacement;
            return;
        }
    m_slots[i] = Slot{original, replacement, true};
    ++m_count;
}

KELM_GUID CGuidReplacer::Replace(const KELM_GUID& guid) const
{
    if (m_count == 0)
        return guid;
    for (size_t i = HashOf(guid) & m_mask; m_slots[i].used; i = (i + 1) & m_mask)
        if (m_slots[i].original == guid)
            return m_slots[i].replacement;
    return guid;
}

void CGuidReplacer::Reserve(size_t count)
{
    size_t slots = m_slots.empty() ? kFirstSlots : m_slots.size();
    while (slots < count * 2)
        slots *= 2;
    if (slots > m_slots.size())
        Rehash(slots);
}

void CGuidReplacer::Rehash(size_t slots)
{
    std::vector<Slot> old(slots);
    old.swap(m_slots);
    m_mask = slots - 1;
    for (const Slot& entry : old)
    {
        if (!entry.used)
            continue;
        size_t i = HashOf(entry.original) & m_mask;
        while (m_slots[i].used)
            i = (i + 1) & m_mask;
        m_slots[i] = entry;
    }
}
} // namespace Tarvo

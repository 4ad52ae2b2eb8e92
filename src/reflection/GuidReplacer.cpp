#include "reflection/GuidReplacer.h"

#include <cstdint>
#include <cstring>
#include <utility>

namespace Tarvo
{
namespace
{
constexpr size_t kFirstSlots = 16;
} // namespace

void CGuidReplacer::Add(const KELM_GUID& original, const KELM_GUID& replacement)
{
    if ((m_count + 1) * 2 > m_slots.size())
        Rehash(m_slots.empty() ? kFirstSlots : m_slots.size() * 2);
    size_t i = GuidSlotHash(original) & m_mask;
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
    for (size_t i = GuidSlotHash(guid) & m_mask; m_slots[i].used; i = (i + 1) & m_mask)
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
        size_t i = GuidSlotHash(entry.original) & m_mask;
        while (m_slots[i].used)
            i = (i + 1) & m_mask;
        m_slots[i] = entry;
    }
}
} // namespace Tarvo

#pragma once
// The loaders' index of the GUIDs of one document: GUID -> a number (the
// position of its entry in the loader's own flat list), open-addressed with
// the entries stored in place, sized once from the document's record count.
#include "platform/PageBlock.h"
#include "values/Guid.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace Tarvo
{
class CGuidIndex
{
public:
    static constexpr uint32_t kNone = UINT32_MAX;

    // Room for count entries without growing.
    void Reserve(size_t count)
    {
        size_t slots = 16;
        while (slots < count * 2)
            slots *= 2;
        if (slots > m_slots.size())
            Rehash(slots);
    }

    // The number entered for the GUID, or kNone.
    uint32_t Find(const KELM_GUID& guid) const
    {
        if (m_slots.empty())
            return kNone;
        for (size_t i = GuidSlotHash(guid) & m_mask;; i = (i + 1) & m_mask)
        {
            const Slot& slot = m_slots[i];
            if (slot.number == kNone)
                return kNone;
            if (slot.guid == guid)
                return slot.number;
        }
    }

    // A hint that the GUID is looked up or entered soon (see Find, Insert).
    void Prefetch(const KELM_GUID& guid) const
    {
        if (!m_slots.empty())
            __builtin_prefetch(&m_slots[GuidSlotHash(guid) & m_mask]);
    }

    // Enters the GUID with the number unless it is there; the number it has.
    uint32_t Insert(const KELM_GUID& guid, uint32_t number)
    {
        if ((m_count + 1) * 2 > m_slots.size())
            Rehash(m_slots.empty() ? 16 : m_slots.size() * 2);
        size_t i = GuidSlotHash(guid) & m_mask;
        for (;; i = (i + 1) & m_mask)
        {
            Slot& slot = m_slots[i];
            if (slot.number == kNone)
                break;
            if (slot.guid == guid)
                return slot.number;
        }
        m_slots[i] = Slot{guid, number};
        ++m_count;
        return number;
    }

private:
    struct Slot
    {
        KELM_GUID guid;
        uint32_t number = kNone;
    };

    void Rehash(size_t slots)
    {
        Slots old(slots);
        old.swap(m_slots);
        m_mask = slots - 1;
        for (const Slot& entry : old)
        {
            if (entry.number == kNone)
                continue;
            size_t i = GuidSlotHash(entry.guid) & m_mask;
            while (m_slots[i].number != kNone)
                i = (i + 1) & m_mask;
            m_slots[i] = entry;
        }
    }

    // A big document's index lies in large pages: look-ups land at random places.
    using Slots = std::vector<Slot, Os::PageAllocator<Slot>>;
    Slots m_slots;
    size_t m_mask = 0;
    size_t m_count = 0;
};
} // namespace Tarvo

#include "reflection/ObjectRegistry.h"

#include "platform/PageBlock.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

namespace Tarvo::ObjectRegistry
{
namespace Detail
{
std::atomic<uint32_t> g_lostEntries{0};
}

namespace
{
// The SplitMix64 finaliser: every bit of the input reaches every bit of the
// output, so GUIDs that differ in a few bits (made ones, or hand-written ones
// in a file) still spread over the table.
uint64_t Mix64(uint64_t z)
{
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

uint64_t HashOf(const KELM_GUID& guid)
{
    uint64_t tail = 0;
    std::memcpy(&tail, guid.data4, sizeof(tail));
    const uint64_t head = uint64_t(guid.data1) << 32 | uint64_t(guid.data2) << 16 | guid.data3;
    return Mix64(Mix64(head ^ (uint64_t(guid.scope) << 7)) ^ tail);
}

// An open-addressed table with linear probing and entries stored in place:
// a look-up reads one run of neighbouring slots instead of a chain of nodes,
// and a registration allocates nothing until the table grows. A slot's tag
// is the upper half of its GUID's hash with the lowest bit set (0: empty).
// Erasing shifts the following entries of the run back, so no slot is ever
// marked deleted and runs stay as short as the load allows.
class CGuidTable
{
public:
    std::weak_ptr<CRttiClass>* Find(const KELM_GUID& guid)
    {
        if (m_count == 0)
            return nullptr;
        const uint64_t hash = HashOf(guid);
        const uint32_t tag = TagOf(hash);
        for (size_t i = size_t(hash) & m_mask;; i = (i + 1) & m_mask)
        {
            Slot& slot = m_slots[i];
            if (slot.tag == 0)
                return nullptr;
            if (slot.tag == tag && slot.guid == guid)
                return &slot.object;
        }
    }

    // The entry of the GUID, made empty when there was none.
    std::weak_ptr<CRttiClass>& Entry(const KELM_GUID& guid)
    {
        if ((m_count + 1) * 4 > m_slots.size() * 3)
            Rehash(m_slots.empty() ? kMinSlots : m_slots.size() * 2);
        const uint64_t hash = HashOf(guid);
        const uint32_t tag = TagOf(hash);
        size_t i = size_t(hash) & m_mask;
        for (;; i = (i + 1) & m_mask)
        {
            Slot& slot = m_slots[i];
            if (slot.tag == 0)
                break;
            if (slot.tag == tag && slot.guid == guid)
                return slot.object;
        }
        Slot& slot = m_slots[i];
        slot.tag = tag;
        slot.guid = guid;
        ++m_count;
        return slot.object;
    }

    void Erase(const KELM_GUID& guid)
    {
        if (m_count == 0)
            return;
        const uint64_t hash = HashOf(guid);
        const uint32_t tag = TagOf(hash);
        size_t hole = size_t(hash) & m_mask;
        for (;; hole = (hole + 1) & m_mask)
        {
            const Slot& slot = m_slots[hole];
            if (slot.tag == 0)
                return;
            if (slot.tag == tag && slot.guid == guid)
                break;
        }
        // Backward shift: each later entry of the run whose home slot does not
        // lie cyclically in (hole, its position] moves into the hole.
        for (size_t next = (hole + 1) & m_mask;; next = (next + 1) & m_mask)
        {
            Slot& slot = m_slots[next];
            if (slot.tag == 0)
                break;
            const size_t home = size_t(HashOf(slot.guid)) & m_mask;
            if (((next - home) & m_mask) >= ((next - hole) & m_mask))
            {
                m_slots[hole] = std::move(slot);
                hole = next;
            }
        }
        Slot& freed = m_slots[hole];
        freed.tag = 0;
        freed.object.reset();
        --m_count;
        // A table left mostly empty (a large scene went) gives its memory
        // back; it is then a quarter full, so a run of erasures or of new
        // entries after it does not rehash at every step.
        if (m_slots.size() > kMinSlots && m_count * 16 < m_slots.size())
            Rehash(std::max(kMinSlots, m_slots.size() / 4));
    }

    // Grows the table so that count more entries fit without growing again
    // (counts beyond kMaxPrepared are left to the growth of each entry).
    void Prepare(size_t more)
    {
        const size_t wanted = m_count + std::min(more, kMaxPrepared);
        size_t slots = m_slots.empty() ? kMinSlots : m_slots.size();
        while (wanted * 4 > slots * 3)
            slots *= 2;
        if (slots != m_slots.size())
            Rehash(slots);
    }

    size_t Count() const { return m_count; }

    // Safe without the lock: the table's place and mask are read atomically,
    // and a prefetch of a place the table has left meanwhile only wastes it.
    void Prefetch(const KELM_GUID& guid) const
    {
        const Slot* slots = m_prefetchSlots.load(std::memory_order_relaxed);
        if (slots != nullptr)
            __builtin_prefetch(slots + (size_t(HashOf(guid)) & m_prefetchMask.load(std::memory_order_relaxed)));
    }

private:
    struct Slot
    {
        KELM_GUID guid;
        uint32_t tag = 0;
        std::weak_ptr<CRttiClass> object;
    };
    static constexpr size_t kMinSlots = 1024;
    static constexpr size_t kMaxPrepared = size_t(1) << 24;

    static uint32_t TagOf(uint64_t hash) { return uint32_t(hash >> 32) | 1u; }

    void Rehash(size_t slots)
    {
        Slots old(slots);
        old.swap(m_slots);
        m_mask = slots - 1;
        m_prefetchSlots.store(nullptr, std::memory_order_relaxed);
        m_prefetchMask.store(m_mask, std::memory_order_relaxed);
        m_prefetchSlots.store(m_slots.data(), std::memory_order_relaxed);
        for (Slot& entry : old)
        {
            if (entry.tag == 0)
                continue;
            size_t i = size_t(HashOf(entry.guid)) & m_mask;
            while (m_slots[i].tag != 0)
                i = (i + 1) & m_mask;
            m_slots[i] = std::move(entry);
        }
    }

    // A big scene's table lies in large pages: look-ups land at random places.
    using Slots = std::vector<Slot, Os::PageAllocator<Slot>>;
    Slots m_slots;
    size_t m_mask = 0;
    // m_slots.data() and m_mask for Prefetch, which takes no lock.
    std::atomic<const Slot*> m_prefetchSlots{nullptr};
    std::atomic<size_t> m_prefetchMask{0};
    size_t m_count = 0;
};

struct Registry
{
    std::recursive_mutex lock;
    CGuidTable entries;
};

// Made on first use and never destroyed: objects released while the process
// exits may still unregister themselves.
Registry& TheRegistry()
{
    static Registry* const registry = new Registry;
    return *registry;
}

// The entry is about to stop naming its object (replaced by other, or
// erased or emptied when other is empty): counted when that object is still
// alive. Owners are compared without locking the entry, so that no object
// ends inside the registry's lock.
void NoteLoss(const std::weak_ptr<CRttiClass>& entry, const std::weak_ptr<CRttiClass>& other)
{
    if (entry.expired())
        return;
    if (!other.expired() && !entry.owner_before(other) && !other.owner_before(entry))
        return; // the same object again
    Detail::g_lostEntries.fetch_add(1, std::memory_order_release);
}
} // namespace

void Register(const KELM_GUID& guid, const std::weak_ptr<CRttiClass>& object)
{
    Registry& r = TheRegistry();
    std::lock_guard<std::recursive_mutex> guard(r.lock);
    std::weak_ptr<CRttiClass>& entry = r.entries.Entry(guid);
    NoteLoss(entry, object);
    entry = object;
}

void Unregister(const KELM_GUID& guid)
{
    Registry& r = TheRegistry();
    std::lock_guard<std::recursive_mutex> guard(r.lock);
    if (const std::weak_ptr<CRttiClass>* entry = r.entries.Find(guid))
        NoteLoss(*entry, {});
    r.entries.Erase(guid);
}

bool IsRegistered(const KELM_GUID& guid)
{
    Registry& r = TheRegistry();
    std::lock_guard<std::recursive_mutex> guard(r.lock);
    return r.entries.Find(guid) != nullptr;
}

void Reserve(const KELM_GUID& guid)
{
    Registry& r = TheRegistry();
    std::lock_guard<std::recursive_mutex> guard(r.lock);
    std::weak_ptr<CRttiClass>& entry = r.entries.Entry(guid);
    NoteLoss(entry, {});
    entry.reset();
}

std::shared_ptr<CRttiClass> Find(const KELM_GUID& guid)
{
    Registry& r = TheRegistry();
    std::lock_guard<std::recursive_mutex> guard(r.lock);
    const std::weak_ptr<CRttiClass>* entry = r.entries.Find(guid);
    return entry ? entry->lock() : nullptr;
}

size_t Count()
{
    Registry& r = TheRegistry();
    std::lock_guard<std::recursive_mutex> guard(r.lock);
    return r.entries.Count();
}

void PrepareFor(size_t count)
{
    Registry& r = TheRegistry();
    std::lock_guard<std::recursive_mutex> guard(r.lock);
    r.entries.Prepare(count);
}

void Prefetch(const KELM_GUID& guid)
{
    TheRegistry().entries.Prefetch(guid);
}

void Lock() { TheRegistry().lock.lock(); }
void Unlock() { TheRegistry().lock.unlock(); }
} // namespace Tarvo::ObjectRegistry

#pragma once
// The process-wide registry of live objects by GUID. It holds weak pointers only:
// an entry may exist with an empty or expired pointer (a reserved GUID, or an
// object already gone). Every operation takes the registry lock, because the
// loader thread registers objects while the main thread resolves references.
// The engine core's object-registry operations forward here.
#include "values/Guid.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace Tarvo
{
class CRttiClass;

namespace ObjectRegistry
{
// Enters a weak pointer under the GUID, replacing an earlier entry of that GUID.
void Register(const KELM_GUID& guid, const std::weak_ptr<CRttiClass>& object);
// Erases the entry of the GUID, whatever object it names.
void Unregister(const KELM_GUID& guid);
// True when there is an entry for the GUID, alive, expired or reserved.
bool IsRegistered(const KELM_GUID& guid);
// Makes sure there is an entry for the GUID and empties its pointer.
void Reserve(const KELM_GUID& guid);
// The live object registered under the GUID; empty for unknown, reserved or expired entries.
std::shared_ptr<CRttiClass> Find(const KELM_GUID& guid);

namespace Detail
{
extern std::atomic<uint32_t> g_lostEntries;
}
// A count that grows whenever an object that is still alive loses its entry
// (the entry erased or emptied, or taken by another object). Whoever keeps a
// found object to skip later look-ups takes the count before the look-up and
// looks up again once it has changed. Takes no lock.
inline uint32_t LostEntryCount()
{
    return Detail::g_lostEntries.load(std::memory_order_acquire);
}
// Number of entries (alive or not).
size_t Count();
// Makes room for count more entries at once (a loader, before it registers a
// scene's objects), so that the table does not grow step by step meanwhile.
void PrepareFor(size_t count);

// A hint that the GUID's entry is wanted soon: starts bringing its place in
// the table into the cache, so that a loader going through a list of GUIDs
// waits for several at once. Takes no lock and changes nothing.
void Prefetch(const KELM_GUID& guid);

// The registry lock (recursive), for callers that must make several operations
// one step, such as a loader reserving a table of GUIDs.
void Lock();
void Unlock();

class ScopedRegistryLock
{
public:
    ScopedRegistryLock() { Lock(); }
    ~ScopedRegistryLock() { Unlock(); }
    ScopedRegistryLock(const ScopedRegistryLock&) = delete;
    ScopedRegistryLock& operator=(const ScopedRegistryLock&) = delete;
};
} // namespace ObjectRegistry
} // namespace Tarvo

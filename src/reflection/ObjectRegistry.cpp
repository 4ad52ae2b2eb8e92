#include "reflection/ObjectRegistry.h"

#include <mutex>
#include <unordered_map>

namespace Tarvo::ObjectRegistry
{
namespace
{
struct Registry
{
    std::recursive_mutex lock;
    std::unordered_map<KELM_GUID, std::weak_ptr<CRttiClass>, KelmGuidHash> entries;
};

// Made on first use and never destroyed: objects released while the process
// exits may still unregister themselves.
Registry& TheRegistry()
{
    static Registry* const registry = new Registry;
    return *registry;
}
} // namespace

void Register(const KELM_GUID& guid, const std::weak_ptr<CRttiClass>& object)
{
    Registry& r = TheRegistry();
    std::lock_guard<std::recursive_mutex> guard(r.lock);
    r.entries[guid] = object;
}

void Unregister(const KELM_GUID& guid)
{
    Registry& r = TheRegistry();
    std::lock_guard<std::recursive_mutex> guard(r.lock);
    r.entries.erase(guid);
}

bool IsRegistered(const KELM_GUID& guid)
{
    Registry& r = TheRegistry();
    std::lock_guard<std::recursive_mutex> guard(r.lock);
    return r.entries.count(guid) != 0;
}

void Reserve(const KELM_GUID& guid)
{
    Registry& r = TheRegistry();
    std::lock_guard<std::recursive_mutex> guard(r.lock);
    r.entries[guid].reset();
}

std::shared_ptr<CRttiClass> Find(const KELM_GUID& guid)
{
    Registry& r = TheRegistry();
    std::lock_guard<std::recursive_mutex> guard(r.lock);
    const auto it = r.entries.find(guid);
    return it == r.entries.end() ? nullptr : it->second.lock();
}

size_t Count()
{
    Registry& r = TheRegistry();
    std::lock_guard<std::recursive_mutex> guard(r.lock);
    return r.entries.size();
}

void Lock() { TheRegistry().lock.lock(); }
void Unlock() { TheRegistry().lock.unlock(); }
} // namespace Tarvo::ObjectRegistry

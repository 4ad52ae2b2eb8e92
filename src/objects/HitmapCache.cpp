#include "objects/HitmapCache.h"

#include "objects/HitMap.h"

#include <map>
#include <mutex>

namespace Tarvo
{
namespace
{
struct SHitmapCacheState
{
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<CHitMap>> entries;
};

SHitmapCacheState& State()
{
    static SHitmapCacheState* const state = new SHitmapCacheState();
    return *state;
}
} // namespace

std::shared_ptr<CHitMap> CHitmapCache::Get(const std::string& name)
{
    SHitmapCacheState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    const auto found = state.entries.find(name);
    return found != state.entries.end() ? found->second : nullptr;
}

std::shared_ptr<CHitMap> CHitmapCache::Put(const std::string& name, const std::shared_ptr<CHitMap>& hitmap)
{
    if (name.empty() || !hitmap)
        return nullptr;
    SHitmapCacheState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.entries.try_emplace(name, hitmap).first->second;
}

size_t CHitmapCache::Count()
{
    SHitmapCacheState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.entries.size();
}

void CHitmapCache::Release()
{
    std::map<std::string, std::shared_ptr<CHitMap>> released;
    {
        SHitmapCacheState& state = State();
        std::lock_guard<std::mutex> lock(state.mutex);
        released.swap(state.entries);
    }
    // The hit maps go here, outside the lock.
}
} // namespace Tarvo

#include "objects/HitmapCache.h"

#include "core/Kelm.h"
#include "io/FileSystem.h"
#include "io/Stream.h"
#include "objects/HitMap.h"
#include "widgets/Widget.h"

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

std::shared_ptr<CHitMap> CHitmapCache::GetHitmap(const std::string& name)
{
    if (name.empty())
        return nullptr;
    if (std::shared_ptr<CHitMap> cached = Get(name))
        return cached;
    CKelm* const kelm = CKelm::GetCurrent();
    const std::shared_ptr<IFileSystem> fileSystem = kelm != nullptr ? kelm->GetFileSystem() : nullptr;
    const std::shared_ptr<IStreamReader> stream = fileSystem ? fileSystem->ReadStreamEx(name, false) : nullptr;
    if (!stream)
        return nullptr;
    auto hitmap = std::make_shared<CHitMap>(stream);
    if (!hitmap->IsLoaded())
        return nullptr;
    return Put(name, hitmap);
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

void InstallWidgetHitmapLoader()
{
    SetWidgetHitmapLoader(
        [](const std::string& fileName) -> std::shared_ptr<IWidgetHitmap>
        {
            CKelm* const kelm = CKelm::GetCurrent();
            const std::shared_ptr<IFileSystem> fileSystem = kelm != nullptr ? kelm->GetFileSystem() : nullptr;
            if (!fileSystem || fileName.empty() || !fileSystem->FileExists(fileName))
                return nullptr;
            return CHitmapCache::GetHitmap(fileName);
        });
}
} // namespace Tarvo

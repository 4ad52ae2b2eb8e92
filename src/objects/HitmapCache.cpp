/*
 * Shares hit maps by file name and supplies them to widgets and particle emitters through two
 * installable loaders. A loader request checks that the file exists, then goes through GetHitmap,
 * which tries the map, reads the file on a miss and stores the result with Put. All entries sit in
 * one state object behind one mutex, which is released while a file is read.
 */
#include "objects/HitmapCache.h"

#include "core/Kelm.h"
#include "effects/EffectInstance.h"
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
    // Allocated once and never deleted, so the mutex and the map stay usable while other static
    // objects are destroyed at exit.
    static SHitmapCacheState* const state = new SHitmapCacheState();
    return *state;
}
} // namespace

CHitmapCache& CHitmapCache::GetInstance()
{
    // The entries live in the shared state; the instance holds none of its own.
    static CHitmapCache* const cache = new CHitmapCache();
    return *cache;
}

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
    // try_emplace leaves an existing entry alone and yields it, so a second Put under one name
    // returns the first hit map.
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
    // The result of Put is returned, not the local hit map, because another thread may have stored
    // this name during the read.
    return Put(name, hitmap);
}

size_t CHitmapCache::Count()
{
    SHitmapCacheState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.entries.size();
}

void CHitmapCache::ReleaseInstance()
{
    // Declared outside the block so that it outlives the lock; the swap itself is brief, however
    // many entries there are.
    std::map<std::string, std::shared_ptr<CHitMap>> released;
    {
        SHitmapCacheState& state = State();
        std::lock_guard<std::mutex> lock(state.mutex);
        released.swap(state.entries);
    }
    // The hit maps go here, outside the lock.
}

namespace
{
// The cached hit map of a file the engine's file system has; empty otherwise.
std::shared_ptr<CHitMap> FindHitmapFile(const std::string& fileName)
{
    CKelm* const kelm = CKelm::GetCurrent();
    const std::shared_ptr<IFileSystem> fileSystem = kelm != nullptr ? kelm->GetFileSystem() : nullptr;
    // The file must exist even when the name is cached: a hit map stored by Put under a name
    // without a file is not found here.
    if (!fileSystem || fileName.empty() || !fileSystem->FileExists(fileName))
        return nullptr;
    return CHitmapCache::GetInstance().GetHitmap(fileName);
}

// A cached hit map as the set pixels an emitter spreads particles over.
class CHitmapGenMap : public IParticleGenMap
{
public:
    explicit CHitmapGenMap(std::shared_ptr<CHitMap> hitmap) : m_hitmap(std::move(hitmap)) {}

    uint32_t GetWidth() const override { return uint32_t(m_hitmap->GetHitmapWidth()); }
    uint32_t GetHeight() const override { return uint32_t(m_hitmap->GetHitmapHeight()); }
    uint32_t GetSetPixelCount() const override { return m_hitmap->GetSetPixelCount(); }
    bool GetSetPixel(uint32_t index, uint32_t& x, uint32_t& y) const override
    {
        int32_t column = 0;
        int32_t row = 0;
        // On failure x and y are left as the caller had them; the sign test keeps a negative value
        // from turning into a huge unsigned one.
        if (!m_hitmap->GetSetPixel(index, column, row) || column < 0 || row < 0)
            return false;
        x = uint32_t(column);
        y = uint32_t(row);
        return true;
    }

private:
    std::shared_ptr<CHitMap> m_hitmap;
};
} // namespace

void InstallWidgetHitmapLoader()
{
    SetWidgetHitmapLoader([](const std::string& fileName) -> std::shared_ptr<IWidgetHitmap>
                          { return FindHitmapFile(fileName); });
}

void InstallParticleGenMapLoader()
{
    SetParticleGenMapLoader(
        [](const std::string& fileName) -> std::shared_ptr<const IParticleGenMap>
        {
            std::shared_ptr<CHitMap> hitmap = FindHitmapFile(fileName);
            // CHitmapGenMap uses its pointer unchecked, so it must get a hit map. The loaded test
            // matters too, since Put accepts hit maps that are not loaded.
            if (!hitmap || !hitmap->IsLoaded())
                return nullptr;
            return std::make_shared<CHitmapGenMap>(std::move(hitmap));
        });
}

void RemoveHitmapLoaders()
{
    SetWidgetHitmapLoader(nullptr);
    SetParticleGenMapLoader(nullptr);
}
} // namespace Tarvo

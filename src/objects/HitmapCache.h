#pragma once
// CHitmapCache: the process-wide cache of hit maps by file name. Many widgets
// and particle emitters share one hit-map file, so each file is read once and
// its hit map shared. Names compare byte-wise and case-sensitively, exactly as
// the callers pass them; the empty name and an empty hit map are never stored.
// An entry stays until ReleaseInstance, which the engine core's shutdown
// calls; the cache then starts empty again. GetHitmap reads a file on a miss; Put stores
// what a caller has read.
//
// Every operation takes the cache's lock, so the loader thread may use it too
// (a file is read outside the lock; when two threads read one name at once,
// the first stored hit map is the one both get).
#include <cstddef>
#include <memory>
#include <string>

namespace Tarvo
{
class CHitMap;

class CHitmapCache
{
public:
    // The process-wide cache, made empty on the first call.
    static CHitmapCache& GetInstance();
    // Drops every entry (holders of a hit map keep theirs): the next
    // GetInstance starts from an empty cache.
    static void ReleaseInstance();

    // The cached hit map of the name, or empty.
    std::shared_ptr<CHitMap> Get(const std::string& name);
    // The cached hit map of the name; on a miss reads the file through the
    // engine's file system as a one-bit BMP and caches the hit map when it
    // loaded. Empty when there is no file system, the file does not open or
    // is not a hit map; nothing is then stored, so a later request reads the
    // file again. The file system and the reader log their own failures.
    std::shared_ptr<CHitMap> GetHitmap(const std::string& name);
    // Stores the hit map under the name unless the name has one already, and
    // returns the hit map now cached under the name (so callers share the
    // first one). An empty name or hit map stores nothing and returns empty.
    std::shared_ptr<CHitMap> Put(const std::string& name, const std::shared_ptr<CHitMap>& hitmap);
    size_t Count();

    CHitmapCache(const CHitmapCache&) = delete;
    CHitmapCache& operator=(const CHitmapCache&) = delete;

private:
    CHitmapCache() = default;
};

// Gives the widgets their hit maps from this cache: a widget's "Hitmap file"
// that the engine's file system has is taken from GetHitmap, so widgets
// naming one file share one hit map. The engine core's start-up installs it.
void InstallWidgetHitmapLoader();
// Gives particle emitters that spread particles over a hit map ("FromHitmap")
// their set pixels from this cache, by the same rule as the widgets' loader.
// The engine core's start-up installs it.
void InstallParticleGenMapLoader();
// Takes both loaders away again (the engine core's shutdown).
void RemoveHitmapLoaders();
} // namespace Tarvo

#pragma once
// CHitmapCache: the process-wide cache of hit maps by file name. Many widgets
// and particle emitters share one hit-map file, so each file is read once and
// its hit map shared. Names compare byte-wise and case-sensitively, exactly as
// the callers pass them; the empty name and an empty hit map are never stored.
// An entry stays until Release, which the engine core's shutdown calls; the
// cache then starts empty again. The reading of hit-map files on a miss comes
// with the hit-map reader; Put stores what a caller has read.
//
// Every operation takes the cache's lock, so the loader thread may use it too.
#include <cstddef>
#include <memory>
#include <string>

namespace Tarvo
{
class CHitMap;

class CHitmapCache
{
public:
    // The cached hit map of the name, or empty.
    static std::shared_ptr<CHitMap> Get(const std::string& name);
    // Stores the hit map under the name unless the name has one already, and
    // returns the hit map now cached under the name (so callers share the
    // first one). An empty name or hit map stores nothing and returns empty.
    static std::shared_ptr<CHitMap> Put(const std::string& name, const std::shared_ptr<CHitMap>& hitmap);
    static size_t Count();
    // Drops every entry (holders of a hit map keep theirs).
    static void Release();

    CHitmapCache() = delete;
};
} // namespace Tarvo

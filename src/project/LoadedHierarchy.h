#pragma once
// The record of a scene that the project or a game content keeps loaded for a
// node of the project tree.
#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class IHierarchy;

struct SLoadedHierarchy
{
    // False in the project's own records, true in those a game content caches.
    bool contentMap = false;
    std::shared_ptr<IHierarchy> hierarchy;
    // The node's "Filename".
    std::string fileName;
    // The zoom files the map links (filled when a game content loads the map).
    std::vector<std::string> zoomFiles;
    // Set when the record is made, cleared once the file has been loaded.
    bool loadPending = true;
    // The file loaded whole (known once loadPending is false).
    bool loaded = false;
    // The kept scene is stale: the next switch into the node reloads it.
    bool reloadOnEnter = false;
};
} // namespace Tarvo

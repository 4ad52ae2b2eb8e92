#pragma once
// A game content: the folder of the project tree that holds one edition's
// maps (0 "Standard", 1 "CE", 2 "Extras"). It caches the records of its maps
// when the project loads, and loads them when the game starts.
#include "project/LoadedHierarchy.h"
#include "project/ProjectNodes.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace Tarvo
{
class IHierarchy;

class CProject_GameContent : public CProject_Group
{
    TARVO_DECLARE_CLASS(CProject_GameContent, CProject_Group)

public:
    ~CProject_GameContent() override;

    int GetContentType() const { return m_contentType; }
    // "Standard", "CE", "Extras", or "UNKNOWN" for any other value.
    static const char* GetContentTypeName(int contentType);

    // Makes a record for every map node of the content, in tree order (zoom
    // and diary nodes load with their location; the HUD node names the HUD
    // file instead). Logged: "Cached maps: %d".
    void CacheMaps();
    // Loads the maps that have no scene yet, each fresh from its file, on the
    // calling (main) thread, and returns the start node: the map holding
    // "HUDScene", or empty. Player saves come with the profiles: asked to
    // load from a save, the maps load from their own files as a new game. A
    // map whose file does not load keeps no scene (it is never entered). A
    // second call while loaded returns the start node without loading again.
    std::shared_ptr<CProject_Hierarchy> LoadGame(bool fromSave);
    bool IsLoaded() const { return m_loaded; }
    // The loaded hierarchy of one of the content's nodes, or empty.
    std::shared_ptr<IHierarchy> GetLoadedHierarchy(const std::shared_ptr<CProject_Hierarchy>& node) const;
    // Every record, in node order.
    const std::map<const CProject_Hierarchy*, SLoadedHierarchy>& GetMaps() const { return m_maps; }
    // The "Filename" of the content's HUD node when that file exists, else empty.
    const std::string& GetHUDFileName() const { return m_hudFile; }
    // Ends every loaded map; the records stay, without scenes.
    void UnloadGame();

    // The time played in this content, in milliseconds.
    uint32_t GetPlayedTime() const { return m_playedTime; }
    void SetPlayedTime(uint32_t milliseconds) { m_playedTime = milliseconds; }
    // The player finished the content: logs "GameContent: GameFinished" and
    // marks it completed (later saves of the content are skipped).
    void GameFinished();
    bool IsGameCompleted() const { return m_gameCompleted; }

private:
    int m_contentType = 0;
    std::map<const CProject_Hierarchy*, SLoadedHierarchy> m_maps;
    std::weak_ptr<CProject_Hierarchy> m_startNode;
    std::string m_hudFile;
    bool m_loaded = false;
    uint32_t m_playedTime = 0;
    bool m_gameCompleted = false;
};

void RegisterGameContentClasses();
} // namespace Tarvo

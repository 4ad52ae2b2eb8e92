#pragma once
// A game content: the folder of the project tree that holds one edition's
// maps (0 "Standard", 1 "CE", 2 "Extras"). It caches the records of its maps
// when the project loads, and loads them when the game starts: fresh from their
// own files, or from the player's save package. It counts the time played and
// writes the save package of its content (GameContentSave.cpp).
//
// Saves are crash-safe: the package is written beside the save
// ("Save_01.kls.tmp-N"), synced, read back and checked (structure, trailer and
// digest), and only then renamed over the save; with backups on, the previous
// save (which was verified when it was written) becomes the backup
// ("Save_01_bak.kls") in the same step. A failed step leaves the save and its
// backup as they were and SaveGame returns false. Scenes are serialized on the
// calling (main) thread.
#include "project/LoadedHierarchy.h"
#include "project/ProjectNodes.h"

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
    CProject_GameContent();
    ~CProject_GameContent() override;

    int GetContentType() const { return m_contentType; }
    // "Standard", "CE", "Extras", or "UNKNOWN" for any other value.
    static const char* GetContentTypeName(int contentType);

    // Makes a record for every map node of the content, in tree order (zoom
    // and diary nodes load with their location; the HUD node names the HUD
    // file instead). Logged: "Cached maps: %d".
    void CacheMaps();
    // Loads the maps that have no scene yet on the calling (main) thread and
    // returns the start node: the map holding "HUDScene", or empty. Fresh,
    // each map loads from its own file. From a save, the current player's
    // save package is mounted after its check (trailer and digest), else its
    // backup; each map loads from its entry in the package, and a map the
    // package lacks loads from its own file. When both files exist and fail
    // the check they are moved aside ("<name>.kls.corrupt") and the content
    // starts anew; the player's profile stays usable. The package is unmounted
    // when the maps are loaded. A map whose file does not load keeps no scene
    // (it is never entered). A second call while loaded returns the start
    // node without loading again.
    std::shared_ptr<CProject_Hierarchy> LoadGame(bool fromSave);
    // Which file the last LoadGame read the maps from: "" (fresh), or the
    // engine path of the save package or of its backup (without ".kls").
    const std::string& GetLoadedSavePath() const { return m_loadedSave; }
    bool IsLoaded() const { return m_loaded; }
    // The loaded hierarchy of one of the content's nodes, or empty.
    std::shared_ptr<IHierarchy> GetLoadedHierarchy(const std::shared_ptr<CProject_Hierarchy>& node) const;
    // Every record, in node order.
    const std::map<const CProject_Hierarchy*, SLoadedHierarchy>& GetMaps() const { return m_maps; }
    // The "Filename" of the content's HUD node when that file exists, else empty.
    const std::string& GetHUDFileName() const { return m_hudFile; }
    // Ends every loaded map; the records stay, without scenes.
    void UnloadGame();

    // ---- Played time and saving (GameContentSave.cpp).
    // Counts the frame's time while this content is current, its timer runs
    // and the in-game menu is closed, then updates the children.
    void Update(float timeStep) override;
    void SetTimerActive(bool active);
    uint32_t GetPlayedTime() const { return m_playedTime; }
    void SetPlayedTime(uint32_t milliseconds) { m_playedTime = milliseconds; }
    void GameStarted();
    void GameFinished();
    bool IsGameCompleted() const { return m_gameCompleted; }
    bool IsSaveDisabled() const { return m_saveDisabled; }
    float GetLoadingProgress() const { return m_loadingProgress; }
    // Stores the played time in the current profile (not for the extras).
    void StorePlayedTime();
    // Writes the save package of the current player (see above). Skipped
    // (true) when the game is completed, saving is disabled or async is set
    // (an asynchronous save is written by its job). False, logged, when
    // there is no save name or the package could not be written whole; the
    // previous save and its backup are then unchanged.
    bool SaveGame(bool async);
    // The name with ".kelmmap" ending ".kelmbin" instead; others unchanged.
    static std::string GetBinaryFileName(const std::string& fileName);

private:
    uint32_t m_playedTime = 0;
    uint32_t m_lastTick = 0;
    bool m_timerPaused = false;
    bool m_gameCompleted = false;
    bool m_saveDisabled = false;
    float m_loadingProgress = 0.0f;
    std::string m_loadedSave;
    int m_contentType = 0;
    std::map<const CProject_Hierarchy*, SLoadedHierarchy> m_maps;
    std::weak_ptr<CProject_Hierarchy> m_startNode;
    std::string m_hudFile;
    bool m_loaded = false;
};

void RegisterGameContentClasses();

class IDurableFileOps;
// The system calls that player saves go through: the profile manager's
// (tests make its steps fail), else the operating system's.
IDurableFileOps& GetSaveFileOps();
} // namespace Tarvo

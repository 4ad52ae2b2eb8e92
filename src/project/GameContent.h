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
#include <utility>
#include <vector>

namespace Tarvo
{
class CDetachedPackage;
class IAsyncTask;
class IHierarchy;
class IHierarchyObject;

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
    // starts anew; the player's profile stays usable. A main file that fails
    // the check while its backup loads is moved aside the same way, so that
    // the next save keeps the backup instead of rotating the damaged file
    // into its place. The package is unmounted
    // when the maps are loaded. A map whose file does not load keeps no scene
    // (it is never entered). A second call while loaded returns the start
    // node without loading again.
    std::shared_ptr<CProject_Hierarchy> LoadGame(bool fromSave);
    // LoadGame(false) for a start at a chosen scene, which did not load the
    // player's save: until the game is unloaded, its saves go apart (the
    // names of FreshRunSaveName) and the played time is not stored in the
    // profile, so the player's save, its backup and the player's time stay as
    // they were. A game loaded already keeps how it was loaded.
    std::shared_ptr<CProject_Hierarchy> LoadFreshKeepingSave();
    // True while the loaded game keeps the player's save (see above).
    bool KeepsPlayerSave() const { return m_keepPlayerSave; }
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
    // The content's HUD nodes with a "Filename", in the order of the project
    // tree, whether their file exists or not.
    const std::vector<std::weak_ptr<CProject_HUD>>& GetHUDNodes() const { return m_hudNodes; }
    // Ends every loaded map; the records stay, without scenes.
    void UnloadGame();
    // A developer's cheat line: the first of the content's maps (in the order
    // of the project tree) whose "Cheat" is the whole line, logged "Cheat in
    // game content!!!"; without one, every object of every loaded map is
    // offered the line (OnCheat) and the result is empty. An empty line
    // names no map.
    std::shared_ptr<CProject_Hierarchy> ExecuteCheats(const std::string& line);

    // ---- The HUD (GameContentHUD.cpp) and the zooms (GameContentZooms.cpp).
    // The content's HUD object ("HUDScene", found in a loaded map or loaded
    // from the HUD file; held weakly), or empty.
    std::shared_ptr<IHierarchyObject> GetHUDScene() const { return m_hudObject.lock(); }
    // Loads the HUD into a hierarchy of its own and finds "HUDScene" in it:
    // after a load from a save, the save's HUD entry ("Save_01_" + the HUD
    // file, read from the save package given, else from the save read, on
    // its own: the save never joins the file system), else, or when that
    // entry does not load, the HUD file itself. A fresh
    // HUD gets the scenes of the project nodes below the HUD node (at its top
    // level, or under the object their "Target" names); "TopScene2D" ends
    // last. A HUD hierarchy loaded before is released first. Nothing without
    // a HUD file.
    void DoLoadHUD(const std::shared_ptr<CDetachedPackage>& save = nullptr);
    // Finalizes and drops the content's own HUD hierarchy (the HUD object has
    // moved into a location).
    void ReleaseHUD();
    std::shared_ptr<IHierarchy> GetHUDHierarchy() const { return m_hudHierarchy; }
    // The zoom children of a location or minigame node: (name, file) pairs.
    static void CollectZoomFiles(const std::shared_ptr<CProject_Hierarchy>& node,
                                 std::vector<std::pair<std::string, std::string>>& files);
    // Loads the zooms of one map fresh (each file once, into a "CZoomGroup").
    void LoadLinks(const std::shared_ptr<IHierarchy>& hierarchy, const std::shared_ptr<CProject_Hierarchy>& node,
                   std::vector<std::string>& zoomFiles);
    // The same for a map read from a save: its zoom groups are already in it.
    void RegisterSavedZooms(const std::shared_ptr<IHierarchy>& hierarchy,
                            const std::shared_ptr<CProject_Hierarchy>& node, std::vector<std::string>& zoomFiles);
    // Moves the location's zoom groups into its scene and hands their
    // contents to the location's zoom scene ("Can't find zoom group for zoom
    // file '%s'!" for a group that is gone). A location whose scene holds no
    // zoom content asks for no zoom scene.
    void MoveZoomsOnHUD(const std::shared_ptr<CProject_Hierarchy>& location);
    // The zoom group loaded for a zoom file, or empty.
    std::shared_ptr<IHierarchyObject> FindLoadedZoom(const std::string& zoomFile) const;

    // ---- Played time and saving (GameContentSave.cpp).
    // Counts the frame's time while this content is current, its timer runs
    // and the in-game menu is closed, then updates the children.
    void Update(float timeStep) override;
    void SetTimerActive(bool active);
    // The clock played time is read from, in milliseconds (null: the
    // engine's GetElapsedMilliseconds).
    using Clock = uint32_t (*)();
    static void SetClock(Clock clock);
    uint32_t GetPlayedTime() const { return m_playedTime; }
    // The played time in seconds, as near as a float holds them (3500 ms is
    // 3.5 s exactly, where a float product gave 3.50000024).
    float GetPlayedSeconds() const { return float(double(m_playedTime) * 0.001); }
    void SetPlayedTime(uint32_t milliseconds) { m_playedTime = milliseconds; }
    void GameStarted();
    void GameFinished();
    bool IsGameCompleted() const { return m_gameCompleted; }
    bool IsSaveDisabled() const { return m_saveDisabled; }
    // 0 to 1: how far the load has read the content's maps (a background
    // load moves it as its task reads).
    float GetLoadingProgress() const;
    // Stores the played time in the current profile (not for the extras;
    // nothing while the game keeps the player's save).
    void StorePlayedTime();
    // Writes the save package of the current player (see above). Skipped
    // (true) when the game is completed, saving is disabled or async is set
    // (an asynchronous save is written by its job). False, logged, when
    // there is no save name or the package could not be written whole; the
    // previous save and its backup are then unchanged.
    bool SaveGame(bool async);
    // The polls a loading screen connects to the project's per-frame
    // "UpdateWorkingThread" trigger. Scenes are serialized and built on the
    // main thread; a background job only reads and writes files.
    // The save job: its first poll serializes every map (and the HUD) into
    // memory and starts a task of the I/O manager that writes the package
    // (durably, as SaveGame does); later polls only ask whether the task has
    // ended. When it has, the result is logged, "JobCompleted" fires, the
    // poll disconnects itself and the project unloads the content that waited
    // for the save. A task that cannot be started writes in the same poll.
    void PollAsyncSaving();
    // The load job: a task reads and checks the player's save package (else
    // its backup) into memory; a later poll builds the maps on the main
    // thread from those bytes, with the fallbacks of LoadGame(true).
    void PollAsyncLoading();
    // Blocks until the running background job (the load first) has ended;
    // returns at once without one. The job's result is logged.
    void WaitForAsyncTask();
    // True while a background job's task has not ended.
    bool IsAsyncTaskRunning() const { return IsLoadJobRunning() || IsSaveJobRunning(); }
    // The name with ".kelmmap" ending ".kelmbin" instead; others unchanged.
    static std::string GetBinaryFileName(const std::string& fileName);

private:
    struct SLoadJob;
    // The three steps of a load: made ready on the main thread (the save's
    // names, the maps to read), read on any thread (the package checked and
    // mounted, every map file read into memory; the file system only), built
    // on the main thread (scenes, zooms, HUD, the package unmounted).
    std::shared_ptr<SLoadJob> PrepareLoad(bool fromSave);
    static void ReadLoad(SLoadJob& job);
    std::shared_ptr<CProject_Hierarchy> BuildLoad(SLoadJob& job);
    // Main thread: waits for the background load's reading and builds its maps.
    std::shared_ptr<CProject_Hierarchy> FinishLoadJob();
    bool IsLoadJobRunning() const;
    bool IsSaveJobRunning() const;
    // A job is over: "JobCompleted" fires and the poll disconnects itself.
    void FinishJob(const char* poll);
    std::shared_ptr<SLoadJob> m_loadJob;
    std::shared_ptr<IAsyncTask> m_loadingTask;

    struct SSaveJob;
    // Main thread: stores the played time and serializes the save into
    // memory. Null when nothing is to be written (completed game, saving
    // disabled); sets failed when the save cannot be made. writeAlong: the
    // package is opened first, each entry but the last is written into it
    // and synced on the worker pool while the next scene is serialized, and
    // the last one is written here (WriteSave then finishes it).
    std::shared_ptr<SSaveJob> PrepareSave(bool& failed, bool writeAlong = false);
    // Any thread: writes a prepared save durably. Touches files only.
    static bool WriteSave(SSaveJob& job);
    // Main thread: logs the outcome of a background save once.
    void ReportSaveJob();
    void FinishSaveJob();

    // Main thread: the entries' memory of a finished save, kept for the next.
    void KeepSaveMemory(SSaveJob& job);

    std::shared_ptr<SSaveJob> m_saveJob;
    std::shared_ptr<IAsyncTask> m_savingTask;
    // The entries' memory of the last save (emptied, capacity kept), reused
    // by the next one so that saves in a row map no fresh memory.
    std::vector<std::vector<uint8_t>> m_spareSaveMemory;
    uint32_t m_playedTime = 0;
    uint32_t m_lastTick = 0;
    bool m_timerPaused = false;
    bool m_gameCompleted = false;
    bool m_saveDisabled = false;
    bool m_keepPlayerSave = false;
    float m_loadingProgress = 0.0f;
    std::string m_loadedSave;
    int m_contentType = 0;
    std::map<const CProject_Hierarchy*, SLoadedHierarchy> m_maps;
    // The cached maps' nodes in the order of the project tree.
    std::vector<const CProject_Hierarchy*> m_mapOrder;
    std::weak_ptr<CProject_Hierarchy> m_startNode;
    std::string m_hudFile;
    std::vector<std::weak_ptr<CProject_HUD>> m_hudNodes;
    bool m_loaded = false;
    // ---- The HUD and the zooms (GameContentZooms.cpp)
    std::shared_ptr<IHierarchy> m_hudHierarchy;
    std::weak_ptr<IHierarchyObject> m_hudObject;
    std::map<std::string, std::shared_ptr<IHierarchyObject>> m_loadedZooms;
};

void RegisterGameContentClasses();

// Offers a cheat line to every object of the scene (OnCheat), in tree order.
void OfferCheatToObjects(IHierarchy& hierarchy, const std::string& line);

class IDurableFileOps;
// The system calls that player saves go through: the profile manager's
// (tests make its steps fail), else the operating system's.
IDurableFileOps& GetSaveFileOps();
} // namespace Tarvo

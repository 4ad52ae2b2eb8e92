#include "project/GameContent.h"

#include "core/Kelm.h"
#include "core/KelmEnums.h"
#include "io/DurableWrite.h"
#include "project/Profile.h"

#include <algorithm>
#include <atomic>
#include <set>
#include "io/FileSystem.h"
#include "io/AsyncTask.h"
#include "io/IHierarchy.h"
#include "io/IOManager.h"
#include "io/PackageLoader.h"
#include "kernel/Log.h"
#include "kernel/Platform.h"
#include "kernel/Threads.h"
#include "kernel/Profiler.h"
#include "project/ProfileManager.h"
#include "project/Project.h"
#include "scene/Hierarchy.h"
#include "scene/ObjectCollection.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "reflection/TriggerImpl.h"
#include "values/TextUtils.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CProject_GameContent, 0)

bool CProject_GameContent::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetFieldListProvider(
        ApplyFieldFlags(type->AddField(CreateClassField("", "Content Type", &CProject_GameContent::m_contentType)),
                        kFieldEnumerated),
        &EnumListProvider<EEnumList::GameContent>);
    type->AddField(CreateClassField("", "Save Disabled", &CProject_GameContent::m_saveDisabled));
    type->AddFunction(CreateFunctionDef("PollAsyncLoading", &CProject_GameContent::PollAsyncLoading, 0));
    type->AddFunction(CreateFunctionDef("PollAsyncSaving", &CProject_GameContent::PollAsyncSaving, 0));
    type->AddTrigger(CreateTriggerDef<void()>("JobCompleted"));
    return true;
}

CProject_GameContent::CProject_GameContent() : m_lastTick(GetElapsedMilliseconds()) {}

CProject_GameContent::~CProject_GameContent() = default;

const char* CProject_GameContent::GetContentTypeName(int contentType)
{
    switch (contentType)
    {
    case 0: return "Standard";
    case 1: return "CE";
    case 2: return "Extras";
    default: return "UNKNOWN";
    }
}

void CProject_GameContent::CacheMaps()
{
    std::vector<std::shared_ptr<CHierarchyObject>> stack;
    for (int i = GetChildCount() - 1; i >= 0; --i)
        stack.push_back(GetChildObject(i));
    CKelm* const core = CKelm::GetCurrent();
    const std::shared_ptr<IFileSystem> files = core != nullptr ? core->GetFileSystem() : nullptr;
    while (!stack.empty())
    {
        const std::shared_ptr<CHierarchyObject> object = stack.back();
        stack.pop_back();
        if (!object)
            continue;
        for (int i = object->GetChildCount() - 1; i >= 0; --i)
            stack.push_back(object->GetChildObject(i));
        const auto node = std::dynamic_pointer_cast<CProject_Hierarchy>(object);
        if (!node || std::dynamic_pointer_cast<CProject_Zoom>(node) || std::dynamic_pointer_cast<CProject_Diary>(node))
            continue;
        const std::string& fileName = node->GetFileName();
        if (fileName.empty())
            continue;
        if (const auto hudNode = std::dynamic_pointer_cast<CProject_HUD>(node))
        {
            const std::string twin = CHierarchy::GetBinaryFileName(fileName);
            if (files && ((!twin.empty() && files->FileExists(twin)) || files->FileExists(fileName)))
                m_hudFile = fileName;
            const bool listed = std::any_of(m_hudNodes.begin(), m_hudNodes.end(),
                                            [&hudNode](const std::weak_ptr<CProject_HUD>& known)
                                            { return known.lock() == hudNode; });
            if (!listed)
                m_hudNodes.push_back(hudNode);
            continue;
        }
        if (m_maps.find(node.get()) == m_maps.end())
            m_mapOrder.push_back(node.get());
        SLoadedHierarchy& record = m_maps[node.get()];
        record.contentMap = true;
        record.fileName = fileName;
    }
    TARVO_LOG_INFO(1, "Cached maps: %d", int(m_maps.size()));
}

IDurableFileOps& GetSaveFileOps()
{
    const auto manager = std::dynamic_pointer_cast<CProfileManager>(CProfileManager::GetInstance());
    return manager ? manager->GetFileOps() : GetDefaultDurableFileOps();
}

// A load made ready on the main thread: which package to read and which
// maps. Reading it touches the file system only; the maps are built from
// what it read on the main thread.
struct CProject_GameContent::SLoadJob
{
    struct SMap
    {
        const CProject_Hierarchy* key = nullptr;
        std::string fileName;
        // The file read: the save's entry, or the map's own file.
        std::string source;
        CHierarchy::SSceneFileData data;
    };
    std::shared_ptr<IFileSystem> files;
    std::string contentName;
    std::string folder;
    std::string saveName;
    std::string backupName;
    bool fromSave = false;
    // The entries a save of this content writes (lower-cased A-Z).
    std::set<std::string> savedEntries;
    std::vector<SMap> maps;
    size_t mapCount = 0;
    // Filled by the reading: the save read (its path) and its package, read
    // on its own so that its entries never stand in for the game's files.
    std::string loadedSave;
    std::shared_ptr<CDetachedPackage> save;
    bool damagedPair = false;
    // The main save failed its check and its backup was loaded.
    bool damagedMain = false;
    std::atomic<float> progress{0.0f};
    std::atomic<bool> done{false};
};

namespace
{
// Opens the save package at path (engine path without ".kls") after its
// check; exists tells whether the file is there at all.
std::shared_ptr<CDetachedPackage> OpenSave(IFileSystem& files, const std::string& path, bool& exists)
{
    exists = false;
    if (!files.CheckPackage(path, exists))
        return nullptr;
    return CDetachedPackage::Open(path, true);
}

// Moves a damaged save aside (numbered when an earlier one is there) so that
// it is neither read again nor lost.
void SetSaveAside(const std::string& path)
{
    const auto manager = std::dynamic_pointer_cast<CProfileManager>(CProfileManager::GetInstance());
    const std::string file = path + ".kls";
    if (manager && manager->GetFileOps().Exists(Platform::ResolvePath(file)))
        manager->MoveAside(file, ".corrupt");
}
} // namespace

std::shared_ptr<CProject_GameContent::SLoadJob> CProject_GameContent::PrepareLoad(bool fromSave)
{
    auto job = std::make_shared<SLoadJob>();
    CKelm* const core = CKelm::GetCurrent();
    // A save the I/O manager still writes ends first: the load reads the
    // player's save as it was written whole.
    if (const std::shared_ptr<IIOManager> io = core != nullptr ? core->GetIOManager() : nullptr)
        io->WaitForJob();
    job->files = core != nullptr ? core->GetFileSystem() : nullptr;
    job->contentName = GetContentTypeName(m_contentType);
    const std::shared_ptr<CProject> owner = FindProjectAbove(*this);
    if (fromSave && owner && job->files)
    {
        // The save's names are asked for here, on the main thread: asking may
        // make the player "developer".
        job->saveName = owner->GetSaveFileName(m_contentType, false);
        job->backupName = owner->GetSaveFileName(m_contentType, true);
        const std::shared_ptr<IProfileManager> manager = CProfileManager::GetInstance();
        job->folder = manager ? manager->GetProfilesPath() : std::string();
        if (job->saveName.empty() || !manager)
            TARVO_LOG_WARNING(1, "Game content %s: no player save to load; the maps load as a new game",
                              GetContentTypeName(m_contentType));
        else
            job->fromSave = true;
        const auto known = [&job](const std::string& file)
        {
            for (std::string name : {job->saveName + "_" + file, CHierarchy::GetBinaryFileName(job->saveName + "_" + file)})
                if (!name.empty())
                {
                    Util::ToLowerAscii(name);
                    job->savedEntries.insert(std::move(name));
                }
        };
        for (const auto& [node, record] : m_maps)
            known(record.fileName);
        known(m_hudFile);
    }
    job->mapCount = m_maps.size();
    // In the order of the project tree, so that which map finds "HUDScene" or
    // first loads a zoom file two maps list is the same in every run.
    for (const CProject_Hierarchy* key : m_mapOrder)
    {
        const auto found = m_maps.find(key);
        if (found == m_maps.end())
            continue;
        const SLoadedHierarchy& record = found->second;
        if (record.hierarchy)
            continue;
        // A custom map is made when it is used.
        if (key->GetClassName() == "CProject_CustomMap")
            continue;
        job->maps.push_back({key, record.fileName, record.fileName, {}});
    }
    return job;
}

void CProject_GameContent::ReadLoad(SLoadJob& job)
{
    if (job.fromSave)
    {
        // The save package: the main file, else its backup, each after its check.
        IFileSystem& files = *job.files;
        bool mainExists = false;
        bool backupExists = false;
        if ((job.save = OpenSave(files, job.folder + job.saveName, mainExists)))
            job.loadedSave = job.folder + job.saveName;
        else if ((job.save = OpenSave(files, job.folder + job.backupName, backupExists)))
        {
            TARVO_LOG_WARNING(1, "The save %s%s is damaged or missing; loading its backup", job.folder.c_str(),
                              job.saveName.c_str());
            job.loadedSave = job.folder + job.backupName;
            job.damagedMain = mainExists;
        }
        else if (mainExists || backupExists)
        {
            TARVO_LOG_ERROR(1, "The save %s%s and its backup are both damaged; the content starts anew",
                            job.folder.c_str(), job.saveName.c_str());
            job.damagedPair = true;
        }
    }
    if (job.save)
    {
        // Entries no save of this content writes are left alone, named once.
        std::string unknown;
        size_t count = 0;
        for (const std::string& name : job.save->GetEntryNames())
        {
            std::string key = name;
            Util::ToLowerAscii(key);
            if (job.savedEntries.count(key) != 0)
                continue;
            ++count;
            if (count <= 8)
                unknown += (unknown.empty() ? "" : ", ") + name;
        }
        if (count > 8)
            unknown += ", ...";
        if (count != 0)
            TARVO_LOG_WARNING(1, "The save %s.kls holds %zu entries this game does not use; they are ignored (%s)",
                              job.loadedSave.c_str(), count, unknown.c_str());
    }
    const std::string prefix = job.loadedSave.empty() ? std::string() : job.saveName + "_";
    const float step = job.mapCount == 0 ? 1.0f : 1.0f / float(job.mapCount);
    // Maps that are not read count as passed at once.
    float progress = std::min(1.0f, step * float(job.mapCount - job.maps.size()));
    job.progress.store(progress);
    for (SLoadJob::SMap& map : job.maps)
    {
        // The saved map is the package's entry (its binary form, or XML); a
        // map the save lacks loads from its own file.
        if (job.save)
        {
            const std::string entry = prefix + map.fileName;
            const std::string twin = GetBinaryFileName(entry);
            const std::string stored = !twin.empty() && job.save->Contains(twin) ? twin : entry;
            if (job.save->Contains(stored))
            {
                TARVO_LOG_INFO(1, "Loading map: %s from %s.kls", entry.c_str(), job.loadedSave.c_str());
                map.source = entry;
                map.data = CHierarchy::ReadSceneEntry(entry, *job.save);
                // A saved map the next save could not write back would stop
                // every later save of this player: it is refused whole.
                CHierarchy::SSceneMeasure measure;
                std::string reason;
                if (!map.data.IsRead())
                {
                    // Why was logged as it was read.
                    TARVO_LOG_INFO(1, "The saved map %s loads from its own file", map.fileName.c_str());
                    map.source = map.fileName;
                }
                else if (CHierarchy::MeasureSceneFile(map.data, measure) &&
                         !CHierarchy::CheckSavedScene(measure, job.save->GetEntrySize(stored), true, reason))
                {
                    TARVO_LOG_ERROR(1, "The saved map %s in %s.kls is refused: %s; it loads from its own file",
                                    stored.c_str(), job.loadedSave.c_str(), reason.c_str());
                    map.data = CHierarchy::SSceneFileData();
                    map.source = map.fileName;
                }
            }
            else
                TARVO_LOG_INFO(1, "The save holds no %s; it loads from its own file", map.fileName.c_str());
        }
        if (map.source == map.fileName)
        {
            TARVO_LOG_INFO(1, "Loading map: %s", map.source.c_str());
            map.data = CHierarchy::ReadSceneFile(map.source, false);
        }
        progress = std::min(1.0f, progress + step);
        job.progress.store(progress);
    }
    job.progress.store(1.0f);
}

std::shared_ptr<CProject_Hierarchy> CProject_GameContent::BuildLoad(SLoadJob& job)
{
    if (m_loaded)
        return m_startNode.lock();
    CKelm* const core = CKelm::GetCurrent();
    // The maps answer to the project the content belongs to.
    const std::shared_ptr<IHierarchyProject> project = FindProjectAbove(*this);
    m_loadedSave = job.loadedSave;
    if (job.damagedPair)
    {
        SetSaveAside(job.folder + job.saveName);
        SetSaveAside(job.folder + job.backupName);
    }
    // A damaged main save never becomes the backup of the next save: the
    // backup it was loaded from is the player's only good copy.
    if (job.damagedMain)
        SetSaveAside(job.folder + job.saveName);
    bool hudSearch = true;
    std::shared_ptr<CProject_Hierarchy> start;
    for (SLoadJob::SMap& map : job.maps)
    {
        const auto it = m_maps.find(map.key);
        if (it == m_maps.end() || it->second.hierarchy)
            continue;
        SLoadedHierarchy& record = it->second;
        const auto node = std::dynamic_pointer_cast<CProject_Hierarchy>(
            std::const_pointer_cast<CRttiClass>(map.key->GetSelf()));
        if (!node)
            continue;
        const std::shared_ptr<IHierarchy> hierarchy = core != nullptr ? core->CreateHierarchy(false) : nullptr;
        if (!hierarchy)
            continue;
        hierarchy->SetProject(project);
        if (const auto owner = std::dynamic_pointer_cast<CProject>(project))
            hierarchy->SetProjectFlag(owner->GetHierarchyFlag());
        const auto scene = std::dynamic_pointer_cast<CHierarchy>(hierarchy);
        record.loadPending = false;
        record.loaded = scene && map.data.IsRead() && scene->LoadSceneFile(map.data, true);
        map.data = CHierarchy::SSceneFileData();
        // Read from the save's entry (which holds the map's zoom groups); the
        // scene keeps the name of its own map, as when it is read fresh.
        bool savedEntry = record.loaded && map.source != record.fileName;
        bool refused = false;
        // The HUD moves under the root of the scene it is shown in: a saved
        // root the next save could not write back with it is refused.
        if (savedEntry)
            if (const std::shared_ptr<IHierarchyObject> root = hierarchy->GetRoot())
            {
                const bool holdsHud = root->FindChildByName("HUDScene") != nullptr;
                const int64_t others = int64_t(root->GetChildCount()) - (holdsHud ? 1 : 0);
                if (others > int64_t(CHierarchy::kMaxSavedChildren) - 1)
                {
                    TARVO_LOG_ERROR(1,
                                    "The saved map %s in %s.kls is refused: its root has %lld children besides the "
                                    "HUD, more than the %u a save can hold with the HUD; it loads from its own file",
                                    map.source.c_str(), job.loadedSave.c_str(), static_cast<long long>(others),
                                    unsigned(CHierarchy::kMaxSavedChildren - 1));
                    savedEntry = false;
                    refused = true;
                    record.loaded = hierarchy->Load(record.fileName, true);
                }
            }
        if (savedEntry)
            hierarchy->SetName(Util::GetFileBaseName(record.fileName));
        if (!record.loaded && map.source != record.fileName && !refused)
        {
            TARVO_LOG_ERROR(1, "The saved map %s did not load; it loads from its own file", map.source.c_str());
            record.loaded = hierarchy->Load(record.fileName, true);
        }
        if (!record.loaded)
        {
            // No half-read scene is kept: the map has none until it loads.
            TARVO_LOG_ERROR(1, "Game content %s: the map %s did not load", GetContentTypeName(m_contentType),
                            record.fileName.c_str());
            hierarchy->Finalize();
            continue;
        }
        // A location's or minigame's zooms: found in the saved map, else
        // loaded from their own files.
        record.zoomFiles.clear();
        if (node->IsKindOf(CProject_Location::GetStaticTypeInfo()) ||
            node->IsKindOf(CProject_MiniGame::GetStaticTypeInfo()))
        {
            if (savedEntry)
                RegisterSavedZooms(hierarchy, node, record.zoomFiles);
            else
                LoadLinks(hierarchy, node, record.zoomFiles);
        }
        record.hierarchy = hierarchy;
        if (hudSearch)
            if (const std::shared_ptr<IHierarchyObject> hud = hierarchy->FindObjectByPath("HUDScene"))
            {
                hudSearch = false;
                start = node;
                m_hudObject = hud;
            }
    }
    m_loadingProgress = 1.0f;
    // No map holds the HUD: it loads from its file (the save's entry first,
    // while the save package is still mounted).
    if (hudSearch)
        DoLoadHUD(job.save);
    m_startNode = start;
    m_loaded = true;
    m_gameCompleted = false;
    m_lastTick = 0;
    SetTimerActive(!m_timerPaused);
    // A saved game goes on counting from the time its player has played; a
    // new game starts at 0.
    const std::shared_ptr<IProfileManager> manager = CProfileManager::GetInstance();
    const std::shared_ptr<IProfile> profile = manager ? manager->GetCurrentProfile() : nullptr;
    if (!m_loadedSave.empty() && profile)
        m_playedTime = uint32_t(std::max<int32_t>(0, profile->GetPlayedTime(m_contentType)));
    else if (m_keepPlayerSave)
        m_playedTime = 0;
    else
        GameStarted();
    // A new game marks the content started in the player's profile, unless it
    // already is; its listeners hear of it (the finish-the-game achievement
    // starts watching the run, the achievements' unfinished progress starts
    // over). A game that goes on from its save is no new start, also for a
    // profile written before the flag was kept, whose progress stays.
    const bool startedNow = profile && m_loadedSave.empty() && !profile->IsGameStarted(m_contentType);
    if (startedNow)
        profile->GameStarted(m_contentType);
    // The achievements hear that the player entered the content (and, on a
    // new start, that it began), timed with the played time in seconds; the
    // unload reports its Finish and Leave.
    const std::shared_ptr<CHierarchyObject> self = std::dynamic_pointer_cast<CHierarchyObject>(GetSelf());
    const float playedSeconds = GetPlayedSeconds();
    NotifyAchievementEvent(1, 4, self, playedSeconds); // Enter, Game
    if (startedNow)
        NotifyAchievementEvent(3, 4, self, playedSeconds); // Start, Game
    return start;
}

std::shared_ptr<CProject_Hierarchy> CProject_GameContent::LoadFreshKeepingSave()
{
    if (!m_loaded && !m_loadJob)
        m_keepPlayerSave = true;
    return LoadGame(false);
}

std::shared_ptr<CProject_Hierarchy> CProject_GameContent::LoadGame(bool fromSave)
{
    // A background load that runs is waited for and its maps are built now.
    if (m_loadJob)
        return FinishLoadJob();
    if (m_loaded)
        return m_startNode.lock();
    Profiler::Scope section("DoLoadGame");
    m_loadedSave.clear();
    m_loadingProgress = 0.0f;
    const std::shared_ptr<SLoadJob> job = PrepareLoad(fromSave);
    if (!job->files)
        job->maps.clear();
    ReadLoad(*job);
    return BuildLoad(*job);
}

bool CProject_GameContent::IsLoadJobRunning() const
{
    return m_loadJob && !m_loadJob->done.load();
}

float CProject_GameContent::GetLoadingProgress() const
{
    return m_loadJob ? m_loadJob->progress.load() : m_loadingProgress;
}

void CProject_GameContent::PollAsyncLoading()
{
    if (!m_loadJob)
    {
        if (m_loaded)
        {
            // Loaded already: nothing to read, the job is over at once.
            FinishJob("PollAsyncLoading");
            return;
        }
        const std::shared_ptr<CProject> project = FindProjectAbove(*this);
        const bool fromSave = project && !project->AreSavesDisabled();
        m_loadedSave.clear();
        m_loadingProgress = 0.0f;
        std::shared_ptr<SLoadJob> job = PrepareLoad(fromSave);
        if (!job->files)
            job->maps.clear();
        m_loadJob = job;
        CKelm* const core = CKelm::GetCurrent();
        const std::shared_ptr<IIOManager> io = core != nullptr ? core->GetIOManager() : nullptr;
        m_loadingTask = io ? io->CreateAsyncTask() : nullptr;
        if (m_loadingTask)
        {
            // The task holds the job, never the content or a scene.
            m_loadingTask->SetTask([job](const std::shared_ptr<IAsyncTask>&)
                                   {
                                       Profiler::Scope section("DoLoadGame");
                                       ReadLoad(*job);
                                       job->done.store(true);
                                   },
                                   false);
            if (!m_loadingTask->RunAsync(0))
                m_loadingTask.reset();
        }
        if (!m_loadingTask)
        {
            ReadLoad(*job);
            job->done.store(true);
        }
    }
    if (!m_loadJob->done.load())
        return;
    FinishLoadJob();
    FinishJob("PollAsyncLoading");
}

std::shared_ptr<CProject_Hierarchy> CProject_GameContent::FinishLoadJob()
{
    const std::shared_ptr<SLoadJob> job = m_loadJob;
    if (!job)
        return m_startNode.lock();
    if (m_loadingTask)
        m_loadingTask->Wait();
    m_loadingTask.reset();
    m_loadJob.reset();
    Profiler::Scope section("DoLoadGame");
    return BuildLoad(*job);
}

std::shared_ptr<IHierarchy> CProject_GameContent::GetLoadedHierarchy(
    const std::shared_ptr<CProject_Hierarchy>& node) const
{
    const auto it = m_maps.find(node.get());
    return it == m_maps.end() ? nullptr : it->second.hierarchy;
}

void CProject_GameContent::UnloadGame()
{
    TARVO_LOG_INFO(3, "Unloading game content");
    Profiler::PushQuery("Unload game");
    {
        // In the order of the project tree; each map gives its resources
        // back before it ends.
        Profiler::Scope section("Finalize game maps");
        for (const CProject_Hierarchy* key : m_mapOrder)
        {
            const auto found = m_maps.find(key);
            if (found == m_maps.end())
                continue;
            SLoadedHierarchy& record = found->second;
            if (record.hierarchy)
            {
                record.hierarchy->UnloadResources();
                record.hierarchy->Finalize();
            }
            record.hierarchy.reset();
            record.loaded = false;
            record.loadPending = true;
            record.zoomFiles.clear();
        }
    }
    // The rest of what the load filled: the zoom groups ended with their
    // maps; the HUD object and the save read are forgotten, so that the
    // next game starts clean (the HUD's own scene is released apart).
    m_loadedZooms.clear();
    m_startNode.reset();
    m_hudObject.reset();
    m_loadedSave.clear();
    const bool completed = m_gameCompleted;
    m_loaded = false;
    m_keepPlayerSave = false;
    m_gameCompleted = false;
    TARVO_LOG_INFO(3, "Game content unloaded");
    // A finished game is recorded in the player's profile when it is left.
    const std::shared_ptr<CHierarchyObject> self = std::dynamic_pointer_cast<CHierarchyObject>(GetSelf());
    if (completed)
    {
        const std::shared_ptr<IProfileManager> manager = CProfileManager::GetInstance();
        if (const std::shared_ptr<IProfile> profile = manager ? manager->GetCurrentProfile() : nullptr)
            profile->GameFinished(m_contentType);
        NotifyAchievementEvent(4, 4, self, -1.0f); // Finish, Game
    }
    NotifyAchievementEvent(2, 4, self, -1.0f); // Leave, Game
    m_loadingProgress = 0.0f;
    Profiler::PopQuery();
}

std::shared_ptr<CProject_Hierarchy> CProject_GameContent::ExecuteCheats(const std::string& line)
{
    if (line.empty())
        return nullptr;
    for (const CProject_Hierarchy* key : m_mapOrder)
    {
        if (m_maps.find(key) == m_maps.end() || key->GetCheat() != line)
            continue;
        TARVO_LOG_INFO(1, "%s", "Cheat in game content!!!");
        return std::dynamic_pointer_cast<CProject_Hierarchy>(key->GetSelf());
    }
    for (const CProject_Hierarchy* key : m_mapOrder)
    {
        const auto found = m_maps.find(key);
        if (found != m_maps.end() && found->second.hierarchy)
            OfferCheatToObjects(*found->second.hierarchy, line);
    }
    return nullptr;
}

void OfferCheatToObjects(IHierarchy& hierarchy, const std::string& line)
{
    // The objects are taken first: what an answer adds or removes does not
    // change who is asked.
    const std::shared_ptr<IHierarchyObjectCollection> objects =
        hierarchy.FindObjectsOfType(CHierarchyObject::GetStaticTypeInfo());
    for (int i = 0; objects && i < objects->GetCount(); ++i)
        if (const auto object = std::dynamic_pointer_cast<CHierarchyObject>(objects->GetObject(i)))
            object->OnCheat(line);
}

void RegisterGameContentClasses()
{
    CProject_GameContent::GetStaticTypeInfo();
}
} // namespace Tarvo

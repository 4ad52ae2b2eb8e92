#include "project/GameContent.h"

#include "core/Kelm.h"
#include "io/DurableWrite.h"
#include "project/Profile.h"

#include <algorithm>
#include "io/FileSystem.h"
#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "kernel/Platform.h"
#include "kernel/Threads.h"
#include "kernel/Profiler.h"
#include "project/ProfileManager.h"
#include "project/Project.h"
#include "scene/Hierarchy.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "reflection/TriggerImpl.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CProject_GameContent, 0)

bool CProject_GameContent::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    ApplyFieldFlags(type->AddField(CreateClassField("", "Content Type", &CProject_GameContent::m_contentType)),
                    kFieldEnumerated);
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
        if (std::dynamic_pointer_cast<CProject_HUD>(node))
        {
            const std::string twin = CHierarchy::GetBinaryFileName(fileName);
            if (files && ((!twin.empty() && files->FileExists(twin)) || files->FileExists(fileName)))
                m_hudFile = fileName;
            continue;
        }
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

namespace
{
// Mounts the save package at path (engine path without ".kls") after its
// check; exists tells whether the file is there at all.
bool MountSave(IFileSystem& files, const std::string& path, bool& exists)
{
    exists = false;
    if (!files.CheckPackage(path, exists))
        return false;
    return files.LoadPackage(path, true);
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

std::shared_ptr<CProject_Hierarchy> CProject_GameContent::LoadGame(bool fromSave)
{
    if (m_loaded)
        return m_startNode.lock();
    Profiler::Scope section("DoLoadGame");
    CKelm* const core = CKelm::GetCurrent();
    const std::shared_ptr<IFileSystem> files = core != nullptr ? core->GetFileSystem() : nullptr;
    // The maps answer to the project the content belongs to.
    const std::shared_ptr<CProject> owner = FindProjectAbove(*this);
    const std::shared_ptr<IHierarchyProject> project = owner;

    // The save package: the main file, else its backup, each after its check.
    m_loadedSave.clear();
    std::string saveName;
    if (fromSave && owner && files)
    {
        saveName = owner->GetSaveFileName(m_contentType, false);
        const std::string backupName = owner->GetSaveFileName(m_contentType, true);
        const std::shared_ptr<IProfileManager> manager = CProfileManager::GetInstance();
        const std::string folder = manager ? manager->GetProfilesPath() : std::string();
        if (saveName.empty() || !manager)
            TARVO_LOG_WARNING(1, "Game content %s: no player save to load; the maps load as a new game",
                              GetContentTypeName(m_contentType));
        else
        {
            bool mainExists = false;
            bool backupExists = false;
            if (MountSave(*files, folder + saveName, mainExists))
                m_loadedSave = folder + saveName;
            else if (MountSave(*files, folder + backupName, backupExists))
            {
                TARVO_LOG_WARNING(1, "The save %s%s is damaged or missing; loading its backup", folder.c_str(),
                                  saveName.c_str());
                m_loadedSave = folder + backupName;
            }
            else if (mainExists || backupExists)
            {
                TARVO_LOG_ERROR(1, "The save %s%s and its backup are both damaged; the content starts anew",
                                folder.c_str(), saveName.c_str());
                SetSaveAside(folder + saveName);
                SetSaveAside(folder + backupName);
            }
        }
        if (m_loadedSave.empty())
            saveName.clear();
    }

    bool hudSearch = true;
    std::shared_ptr<CProject_Hierarchy> start;
    m_loadingProgress = 0.0f;
    const float progressStep = m_maps.empty() ? 1.0f : 1.0f / float(m_maps.size());
    for (auto& [key, record] : m_maps)
    {
        m_loadingProgress = std::min(1.0f, m_loadingProgress + progressStep);
        if (record.hierarchy)
            continue;
        const auto node = std::dynamic_pointer_cast<CProject_Hierarchy>(
            std::const_pointer_cast<CRttiClass>(key->GetSelf()));
        // A custom map is made when it is used.
        if (!node || node->GetClassName() == "CProject_CustomMap")
            continue;
        const std::shared_ptr<IHierarchy> hierarchy = core != nullptr ? core->CreateHierarchy(false) : nullptr;
        if (!hierarchy)
            continue;
        hierarchy->SetProject(project);
        // The saved map is the package's entry (its binary form, or XML);
        // a map the save lacks loads from its own file.
        std::string source = record.fileName;
        if (!saveName.empty())
        {
            const std::string entry = saveName + "_" + record.fileName;
            if (files->FileExists(GetBinaryFileName(entry)) || files->FileExists(entry))
                source = entry;
            else
                TARVO_LOG_INFO(1, "The save holds no %s; it loads from its own file", record.fileName.c_str());
        }
        TARVO_LOG_INFO(1, "Loading map: %s", source.c_str());
        record.loadPending = false;
        record.loaded = hierarchy->Load(source, true);
        // Read from the save's entry (which holds the map's zoom groups).
        const bool savedEntry = record.loaded && source != record.fileName;
        if (!record.loaded && source != record.fileName)
        {
            TARVO_LOG_ERROR(1, "The saved map %s did not load; it loads from its own file", source.c_str());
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
    // No map holds the HUD: it loads from its file (the save's entry first,
    // while the save package is still mounted).
    if (hudSearch)
        DoLoadHUD();
    if (!m_loadedSave.empty())
        files->UnloadPackage(m_loadedSave);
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
    else
        GameStarted();
    return start;
}

std::shared_ptr<IHierarchy> CProject_GameContent::GetLoadedHierarchy(
    const std::shared_ptr<CProject_Hierarchy>& node) const
{
    const auto it = m_maps.find(node.get());
    return it == m_maps.end() ? nullptr : it->second.hierarchy;
}

void CProject_GameContent::UnloadGame()
{
    for (auto& [node, record] : m_maps)
    {
        if (record.hierarchy)
            record.hierarchy->Finalize();
        record.hierarchy.reset();
        record.loaded = false;
        record.loadPending = true;
        record.zoomFiles.clear();
    }
    // The zoom groups ended with their maps.
    m_loadedZooms.clear();
    m_startNode.reset();
    const bool completed = m_gameCompleted;
    m_loaded = false;
    m_gameCompleted = false;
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
}

void RegisterGameContentClasses()
{
    CProject_GameContent::GetStaticTypeInfo();
}
} // namespace Tarvo

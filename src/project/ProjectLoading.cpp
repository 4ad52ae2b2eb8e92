// Loading the project: the scenes outside the game contents, the game
// contents' map records, the start-up scene, and closing them all again.
//
// Scene objects are made on the main thread only. The loading task reads the
// files of the pending scenes (the parsed XML document, or the bytes of the
// binary twin) and touches nothing else of the project; the main thread makes
// the objects from what it read when the update sees the task done
// (PollLoading) or when someone waits for it (WaitForLoading).
#include "objects/DebugConsole.h"
#include "project/Project.h"

#include "core/Gestures.h"
#include "core/Kelm.h"
#include "gfx/GfxRenderer.h"
#include "input/ActiveWidgetsFilter.h"
#include "input/Cursor.h"
#include "input/Input.h"
#include "input/WidgetsInput.h"
#include "io/AsyncTask.h"
#include "io/Config.h"
#include "io/DurableWrite.h"
#include "io/IHierarchy.h"
#include "io/IOManager.h"
#include "io/XmlNode.h"
#include "io/SettingsKeys.h"
#include "kernel/Log.h"
#include "kernel/Profiler.h"
#include "project/Achievements.h"
#include "project/GameContent.h"
#include "project/ProfileManager.h"
#include "project/ProjectInternal.h"
#include "scene/Hierarchy.h"
#include "scene/HierarchyObject.h"

#include <algorithm>

namespace Tarvo
{
// The files the loading task reads. The task owns nothing of the project: it
// fills the entries, then marks the job done; the main thread reads the
// entries only once the job is done.
struct CProject::SLoadingJob
{
    struct SEntry
    {
        const CProject_Hierarchy* node = nullptr;
        std::string fileName;
        CHierarchy::SSceneFileData data;
    };
    std::vector<SEntry> entries;

    void Read()
    {
        for (SEntry& entry : entries)
            entry.data = CHierarchy::ReadSceneFile(entry.fileName, false);
        std::lock_guard<std::mutex> guard(lock);
        done = true;
    }
    bool IsDone()
    {
        std::lock_guard<std::mutex> guard(lock);
        return done;
    }

private:
    std::mutex lock;
    bool done = false;
};

bool CProject::SetStartUpHierarchy(const std::string& name)
{
    // An empty text names nothing (a node without a cheat has an empty one).
    if (name.empty())
        return false;
    for (const auto& node : CollectNodes())
    {
        if ((!node->GetCheat().empty() && node->GetCheat() == name) || node->GetName() == name ||
            node->GetFullName() == name)
        {
            m_startUp = reference_ptr<CProject_Hierarchy>(node->GetGUID());
            TARVO_LOG_INFO(1, "Startup hierarchy changed to %s", node->GetFullName().c_str());
            return true;
        }
    }
    return false;
}

void CProject::LoadProject()
{
    Profiler::Scope section("LoadProject");
    CKelm* core = CKelm::GetCurrent();
    if (!core)
        return;
    if (const std::shared_ptr<IConfig> config = core->GetConfig())
    {
        int crashOnUpdate = 0;
        if (config->GetInt(kCrashOnUpdateKey, crashOnUpdate) && crashOnUpdate > 0)
        {
            SetCrashOnUpdate(crashOnUpdate);
            TARVO_LOG_WARNING(0, "Developer switch %s: update %d will fault on purpose", kCrashOnUpdateKey,
                              crashOnUpdate);
        }
        int saveEvery = 0;
        if (config->GetInt(kSaveEveryUpdatesKey, saveEvery) && saveEvery > 0)
        {
            SetSaveEveryUpdates(saveEvery);
            TARVO_LOG_WARNING(0, "Developer switch %s: the game is saved every %d updates inside a content",
                              kSaveEveryUpdatesKey, saveEvery);
        }
        if (ReadSettingBool(config.get(), ESettingKey::CheatsEnabled))
        {
            SetCheatsEnabled(true);
            TARVO_LOG_WARNING(0, "%s", "Developer switch Cheats.Enabled: the console, cheats and developer keys are on");
        }
    }
    // "Sync with Cutscene" music pauses while this project's menu is open.
    InstallInGameMenuProbe();
    // The base screen size and the full-screen permission, then the window
    // layout (InitScreenSettings, then UpdateWindowLayout).
    SetupDisplaySizes();

    // The players' profiles live under the company's folder, in the game's.
    if (const auto profiles = std::dynamic_pointer_cast<CProfileManager>(CProfileManager::GetInstance()))
    {
        profiles->SetGameFolder(m_gameName + (m_survey ? "/Survey" : "/CE"));
        profiles->SetCompanyFolder(m_companyName);
        profiles->LoadProfiles();
        SetAspectCorrection(profiles->IsAspectCorrection());
        SetFullscreen(profiles->IsFullscreen());
    }

    // Every scene outside the game contents (those load with their content;
    // zooms load with their location) gets a record; the start-up, main-menu
    // and templates scenes load at once.
    const std::shared_ptr<CProject_Hierarchy> startUp = GetStartUpNode();
    for (const auto& node : CollectNodes())
    {
        const std::string& fileName = node->GetFileName();
        if (std::dynamic_pointer_cast<CProject_Zoom>(node) || fileName.empty() || IsInGameContent(node))
            continue;
        const std::shared_ptr<IHierarchy> hierarchy = core->CreateHierarchy(false);
        if (!hierarchy)
        {
            TARVO_LOG_ERROR(1, "Project: no scene could be made for %s", node->GetFullName().c_str());
            continue;
        }
        hierarchy->SetProject(GetSelfProject());
        hierarchy->SetProjectFlag(GetHierarchyFlag());
        hierarchy->SetName(fileName);
        SLoadedHierarchy& record = m_loaded[node.get()];
        record = SLoadedHierarchy();
        record.hierarchy = hierarchy;
        record.fileName = fileName;

        const bool mainMenu = node->GetName().find("MainMenu") != std::string::npos || node->IsMainMenu();
        const bool templates = std::dynamic_pointer_cast<CProject_Templates>(node) != nullptr;
        if (node->IsMainMenu())
            m_mainMenuNode = node;
        // Loaded at once for each reason it meets: the start-up scene, the
        // main menu, the templates.
        const auto loadNow = [&]
        {
            TARVO_LOG_INFO(1, "Project: loading sync: %s", fileName.c_str());
            record.loaded = hierarchy->Load(fileName, true);
            record.loadPending = false;
        };
        if (node == startUp)
            loadNow();
        if (mainMenu)
            loadNow();
        if (templates)
        {
            loadNow();
            AddTemplatesHierarchy(hierarchy);
        }
    }

    // The other files are read on a task.
    std::shared_ptr<IAsyncTask> task;
    if (const std::shared_ptr<IIOManager> io = core->GetIOManager())
        task = io->CreateAsyncTask();
    bool started = false;
    if (task)
    {
        auto job = std::make_shared<SLoadingJob>();
        for (const auto& [node, record] : m_loaded)
            if (record.loadPending)
                job->entries.push_back({node, record.fileName, {}});
        {
            std::lock_guard<std::mutex> guard(m_loadLock);
            m_loadingTask = task;
            m_loadingJob = job;
        }
        // The task holds the job, never the project.
        task->SetTask(
            [job](const std::shared_ptr<IAsyncTask>&)
            {
                Profiler::Scope read("DoLoadProject");
                TARVO_LOG_INFO(1, "Project: Async loading executed");
                job->Read();
            },
            false);
        started = task->RunAsync(0);
        if (!started)
        {
            std::lock_guard<std::mutex> guard(m_loadLock);
            m_loadingTask.reset();
            m_loadingJob.reset();
        }
    }
    if (!started)
        DoLoadProject();

    // The four-finger tap and the plain tap reach the project from any scene:
    // listening for taps makes every touch sequence recognise one, also over
    // empty scene, where the miss taps come from.
    if (const std::shared_ptr<IInput> input = core->GetInput())
        if (const std::shared_ptr<IWidgetsInputManager> widgets = input->GetWidgetsInputManager())
        {
            const std::shared_ptr<CProject> self = std::dynamic_pointer_cast<CProject>(GetSelfProject());
            widgets->AddGlobalInputListener(self, {EGestureType::FourTap, EGestureType::Tap});
            widgets->SetKeyboardHolder(ProjectInternal::MakeConsoleKeyboardHolder(self));
        }
}

void CProject::DoLoadProject()
{
    Profiler::Scope section("DoLoadProject");
    TARVO_LOG_WARNING(1, "Project: Failed to create async loading task!");
    TARVO_LOG_INFO(1, "Project: Sync loading executed");
    auto job = std::make_shared<SLoadingJob>();
    for (const auto& [node, record] : m_loaded)
        if (record.loadPending)
            job->entries.push_back({node, record.fileName, {}});
    job->Read();
    FinishLoading(job, false);
}

void CProject::PollLoading()
{
    std::shared_ptr<SLoadingJob> job;
    {
        std::lock_guard<std::mutex> guard(m_loadLock);
        job = m_loadingJob;
    }
    if (job && job->IsDone())
        WaitForLoading();
}

void CProject::WaitForLoading()
{
    std::shared_ptr<IAsyncTask> task;
    std::shared_ptr<SLoadingJob> job;
    {
        std::lock_guard<std::mutex> guard(m_loadLock);
        task = m_loadingTask;
        job = m_loadingJob;
    }
    if (!task)
        return;
    task->Wait();
    FinishLoading(job, true);
}

void CProject::BuildPendingHierarchies(const std::shared_ptr<SLoadingJob>& job)
{
    if (!job)
        return;
    for (SLoadingJob::SEntry& entry : job->entries)
    {
        const auto it = m_loaded.find(entry.node);
        if (it == m_loaded.end() || !it->second.loadPending)
            continue;
        SLoadedHierarchy& record = it->second;
        const auto scene = std::dynamic_pointer_cast<CHierarchy>(record.hierarchy);
        record.loaded = scene ? scene->LoadSceneFile(entry.data, true) : record.hierarchy->Load(entry.fileName, true);
        record.loadPending = false;
        // What was read goes now: a large document's memory comes back early.
        entry.data = {};
        // A scene that failed to load holds no objects: registered as the
        // dialogs or achievements scene, it would stand in for the real one
        // (a second dialogs scene of its content is refused).
        if (!record.loaded)
            continue;
        const CProject_Hierarchy* node = it->first;
        if (const auto* dialogs = dynamic_cast<const CProject_Dialogs*>(node))
            AddDialogHierarchy(dialogs->GetContentType(), record.hierarchy);
        else if (dynamic_cast<const CProject_Achievements*>(node) != nullptr)
        {
            const auto achievements = std::dynamic_pointer_cast<CProject_Achievements>(
                std::const_pointer_cast<CRttiClass>(node->GetSelf()));
            if (achievements)
            {
                SetAchievements(achievements);
                achievements->SetHierarchy(record.hierarchy);
            }
        }
    }
}

void CProject::FinishLoading(const std::shared_ptr<SLoadingJob>& job, bool async)
{
    BuildPendingHierarchies(job);
    TARVO_LOG_INFO(1, "Cached maps %d", int(m_loaded.size()));

    const std::vector<std::shared_ptr<CProject_GameContent>> contents = CollectBelow<CProject_GameContent>();
    if (contents.empty())
        TARVO_LOG_ERROR(1, "Game content not found!");
    for (const auto& content : contents)
    {
        const int type = content->GetContentType();
        TARVO_LOG_INFO(1, "Cache maps for contetnt: %s", CProject_GameContent::GetContentTypeName(type));
        content->CacheMaps();
        // A later content of the same type replaces an earlier one.
        if (type >= 0 && type < kContentTypeCount)
            m_contents[type] = content;
    }

    {
        std::lock_guard<std::mutex> guard(m_loadLock);
        m_loadingTask.reset();
        m_loadingJob.reset();
    }
    TARVO_LOG_INFO(1, async ? "Project: Async loading done" : "Project: Sync loading done");
}

std::shared_ptr<IHierarchy> CProject::GetLoadedHierarchy(const std::shared_ptr<CProject_Hierarchy>& node)
{
    const auto it = m_loaded.find(node.get());
    return it == m_loaded.end() ? nullptr : it->second.hierarchy;
}

const SLoadedHierarchy* CProject::FindLoadedRecord(const std::shared_ptr<CProject_Hierarchy>& node) const
{
    const auto it = m_loaded.find(node.get());
    return it == m_loaded.end() ? nullptr : &it->second;
}

std::shared_ptr<IHierarchy> CProject::LoadStartUpHierarchy()
{
    ResetRenderToBitmapCountdown();
    const std::shared_ptr<CProject_Hierarchy> node = GetStartUpNode();
    if (!node)
    {
        TARVO_LOG_WARNING(1, "Project: no start-up hierarchy is set; nothing is entered");
        return m_activeScene;
    }

    const std::shared_ptr<CProject_GameContent> content = FindGameContentOf(node);
    if (content)
    {
        // A game location: its content's maps load fresh from their files,
        // and the player's save is kept as it is.
        WaitForLoading();
        m_currentContent = content;
        content->LoadFreshKeepingSave();
        m_gameStarted = true;
    }
    else
    {
        // The main menu's resources are read once, so that going there later is quick.
        for (const auto& [menuNode, record] : m_loaded)
        {
            if (menuNode->GetName().find("MainMenu") == std::string::npos)
                continue;
            if (record.hierarchy && record.loaded)
            {
                record.hierarchy->LoadResources();
                record.hierarchy->UnloadResources();
            }
            break;
        }
    }
    m_currentNode = node;

    if (node->GetFileName().empty())
    {
        TARVO_LOG_ERROR(1, "Start-up hierarchy %s has no file name; nothing is entered", node->GetFullName().c_str());
        return m_activeScene;
    }
    std::shared_ptr<IHierarchy> scene;
    if (const SLoadedHierarchy* record = FindLoadedRecord(node))
    {
        // Chosen after the project loaded: its file may still be on the task.
        if (record->loadPending)
            WaitForLoading();
        record = FindLoadedRecord(node);
        if (record && record->loaded)
            scene = record->hierarchy;
    }
    else if (const std::shared_ptr<CProject_GameContent> current = GetCurrentGameContent())
    {
        scene = current->GetLoadedHierarchy(node);
    }
    if (!scene)
    {
        // Never entered: an empty or half-read scene is not the start-up scene.
        TARVO_LOG_ERROR(1, "Start-up scene %s (%s) failed to load.", node->GetFullName().c_str(),
                        node->GetFileName().c_str());
        return m_activeScene;
    }
    m_activeScene = scene;

    // A game location gets the content's HUD (a plain hierarchy, a cut scene
    // or a start-up map never does).
    const std::string nodeClass = node->GetClassName();
    if (nodeClass != "CProject_Hierarchy" && nodeClass != "CProject_CutScene" && nodeClass != "CProject_StartupMap")
        MoveHUDToScene(false, true);

    AttachCursorObject(m_activeScene);

    CKelm* core = CKelm::GetCurrent();
    const std::shared_ptr<IGfxRenderer> renderer = core ? core->GetRenderer() : nullptr;
    if (renderer)
        TARVO_LOG_INFO(1, "before load res %d", int(renderer->GetDeviceValue()));
    m_activeScene->LoadResources();
    if (renderer)
    {
        renderer->FreeUnreferenced(false);
        TARVO_LOG_INFO(1, "after load res %d", int(renderer->GetDeviceValue()));
    }

    // The scene's switchers join the project; back switchers lead to the back node.
    CollectSwitchers();
    UpdateBackSwitchers();
    UpdateDebugDisplay(true);
    if (const std::shared_ptr<IInput> input = core ? core->GetInput() : nullptr)
        if (const std::shared_ptr<IWidgetsInputManager> widgets = input->GetWidgetsInputManager())
            widgets->GetActiveWidgetsFilter().ClearAll();
    // Entered as a location: every object in pre-order, the root first.
    m_activeScene->EnterLocation();
    m_sceneEntered = true;
    // The developer console browses the scene on screen.
    CConsole::GetInstance()->SetHierarchy(m_activeScene);
    TARVO_LOG_INFO(1, "Start-up scene: %s (%s)", node->GetFullName().c_str(), node->GetFileName().c_str());
    return m_activeScene;
}

void CProject::DumpSceneAtExit()
{
    CKelm* core = CKelm::GetCurrent();
    const std::shared_ptr<IConfig> config = core ? core->GetConfig() : nullptr;
    std::string target;
    if (!config || !config->GetString(kDumpSceneAtExitKey, target) || target.empty())
        return;
    WriteActiveScene(target, kDumpSceneAtExitKey);
}

void CProject::WriteActiveScene(const std::string& target, const char* key)
{
    const auto scene = std::dynamic_pointer_cast<CHierarchy>(m_activeScene);
    if (!scene)
    {
        TARVO_LOG_WARNING(1, "%s: there is no active scene to write", key);
        return;
    }
    const std::shared_ptr<IXMLNode> document = CreateXMLNode();
    if (!document || !scene->SaveToNode(document))
    {
        TARVO_LOG_ERROR(1, "%s: the active scene %s could not be written as XML", key, scene->GetName().c_str());
        return;
    }
    auto writer = std::make_shared<CDurableFileWriter>(target);
    bool written = writer->Open() && document->SaveToStream(writer);
    if (!written)
        writer->Discard();
    written = writer->Close() && written;
    if (written)
        TARVO_LOG_INFO(1, "%s: the active scene %s was written to %s", key, scene->GetName().c_str(),
                       target.c_str());
    else
        TARVO_LOG_ERROR(1, "%s: the active scene could not be written to %s", key, target.c_str());
}

void CProject::Close(int /*reason*/)
{
    WaitForLoading();
    // The player leaves the level shown now (event Leave, category Level);
    // the final save hands the event on.
    if (m_currentNode && IsInGameContent(m_currentNode))
        m_currentNode->NotifyAchievementEvent(2, 8, -1.0f);
    // The developer's scene dump is written by the final save.
    FinalSave();
    // No key or button stays held into the shutdown. Let go only after the
    // final save: its hand-back keeps a piece in hand or a grab for the
    // Continue, where letting go of the button first drops it.
    if (IKelm* const kelm = CKelm::Kelm())
        if (const std::shared_ptr<IInput> input = kelm->GetInput())
            input->ResetState();
    DetachCursorObject();
    m_activeScene.reset();
    m_currentNode.reset();
    for (const std::weak_ptr<CProject_GameContent>& slot : m_contents)
        if (const std::shared_ptr<CProject_GameContent> content = slot.lock())
            content->UnloadGame();
    m_currentContent.reset();
    m_gameStarted = false;
    std::map<const CProject_Hierarchy*, SLoadedHierarchy> loaded;
    loaded.swap(m_loaded);
    m_templates.reset();
    m_dialogs.clear();
    for (auto& [node, record] : loaded)
    {
        if (!record.hierarchy)
            continue;
        TARVO_LOG_INFO(1, "Finalization of map %s", node != nullptr ? node->GetFullName().c_str() : "");
        record.hierarchy->Finalize();
    }
    TARVO_LOG_INFO(1, "Project closed after %d updates and %d renders; longest time step %.3f s", m_updates,
                   m_renders, m_longestStep);
}

bool CProject::IsLoading() const
{
    std::lock_guard<std::mutex> guard(m_loadLock);
    return m_loadingTask != nullptr;
}

std::shared_ptr<CProject_GameContent> CProject::GetGameContent(int contentType) const
{
    if (contentType < 0 || contentType >= kContentTypeCount)
        return nullptr;
    return m_contents[contentType].lock();
}

} // namespace Tarvo

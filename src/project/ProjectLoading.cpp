#include "project/Project.h"

#include "core/Kelm.h"
#include "gfx/GfxRenderer.h"
#include "io/AsyncTask.h"
#include "io/Config.h"
#include "io/IOManager.h"
#include "kernel/HostInterface.h"
#include "kernel/Log.h"
#include "kernel/Platform.h"
#include "kernel/Profiler.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/Trigger.h"
#include "reflection/TriggerImpl.h"
#include "io/IHierarchy.h"
#include "scene/Hierarchy.h"
#include "scene/HierarchyObject.h"
#include "input/Cursor.h"
#include "input/Input.h"
#include "input/InputPositionsTransformer.h"
#include "scene2d/CursorObject.h"

#include <algorithm>

namespace Tarvo
{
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
    }
    SetupDisplaySizes();
    const std::shared_ptr<CProject_Hierarchy> startUp = GetStartUpNode();
    for (const auto& node : CollectNodes())
    {
        if (node->GetFileName().empty())
            continue;
        const std::shared_ptr<IHierarchy> hierarchy = core->CreateHierarchy(false);
        if (!hierarchy)
            continue;
        hierarchy->SetName(node->GetFileName());
        hierarchy->SetProject(GetSelfProject());
        SLoadedHierarchy record;
        record.hierarchy = hierarchy;
        record.fileName = node->GetFileName();
        const bool now = node == startUp || node->GetName().find("MainMenu") != std::string::npos;
        if (now)
        {
            TARVO_LOG_INFO(1, "Project: loading sync: %s", record.fileName.c_str());
            record.loaded = hierarchy->Load(record.fileName, true);
            record.loadPending = false;
        }
        std::lock_guard<std::mutex> guard(m_loadLock);
        m_loaded[node.get()] = record;
    }

    std::shared_ptr<IAsyncTask> task;
    if (const std::shared_ptr<IIOManager> io = core->GetIOManager())
        task = io->CreateAsyncTask();
    if (task)
    {
        {
            std::lock_guard<std::mutex> guard(m_loadLock);
            m_loadingTask = task;
        }
        // The project outlives the task: Close and the destructor wait for it.
        task->SetTask([this](const std::shared_ptr<IAsyncTask>&) { DoLoadProject(); }, false);
        if (task->RunAsync(0))
            return;
        std::lock_guard<std::mutex> guard(m_loadLock);
        m_loadingTask.reset();
    }
    DoLoadProject();
}

void CProject::DoLoadProject()
{
    Profiler::Scope section("DoLoadProject");
    bool async = false;
    {
        std::lock_guard<std::mutex> guard(m_loadLock);
        async = m_loadingTask != nullptr;
    }
    if (async)
    {
        TARVO_LOG_INFO(1, "Project: Async loading executed");
    }
    else
    {
        TARVO_LOG_WARNING(1, "Project: Failed to create async loading task!");
        TARVO_LOG_INFO(1, "Project: Sync loading executed");
    }

    std::vector<std::pair<const CProject_Hierarchy*, SLoadedHierarchy>> pending;
    size_t count = 0;
    {
        std::lock_guard<std::mutex> guard(m_loadLock);
        count = m_loaded.size();
        for (const auto& [node, record] : m_loaded)
            if (record.loadPending)
                pending.emplace_back(node, record);
    }
    for (const auto& [node, record] : pending)
    {
        const bool loaded = record.hierarchy->Load(record.fileName, true);
        std::lock_guard<std::mutex> guard(m_loadLock);
        m_loaded[node].loaded = loaded;
        m_loaded[node].loadPending = false;
    }
    TARVO_LOG_INFO(1, "Cached maps %d", int(count));
    TARVO_LOG_INFO(1, async ? "Project: Async loading done" : "Project: Sync loading done");
}

void CProject::WaitForLoading()
{
    std::shared_ptr<IAsyncTask> task;
    {
        std::lock_guard<std::mutex> guard(m_loadLock);
        task = m_loadingTask;
    }
    if (task)
    {
        task->Wait();
        std::lock_guard<std::mutex> guard(m_loadLock);
        if (m_loadingTask == task)
            m_loadingTask.reset();
    }
}

std::shared_ptr<IHierarchy> CProject::GetLoadedHierarchy(const std::shared_ptr<CProject_Hierarchy>& node)
{
    std::lock_guard<std::mutex> guard(m_loadLock);
    const auto it = m_loaded.find(node.get());
    return it == m_loaded.end() ? nullptr : it->second.hierarchy;
}

std::shared_ptr<IHierarchy> CProject::LoadStartUpHierarchy()
{
    const std::shared_ptr<CProject_Hierarchy> node = GetStartUpNode();
    if (!node)
        return m_activeScene;
    bool pending = false;
    {
        std::lock_guard<std::mutex> guard(m_loadLock);
        const auto it = m_loaded.find(node.get());
        pending = it != m_loaded.end() && it->second.loadPending;
    }
    if (pending)
        WaitForLoading();
    if (node->GetFileName().empty())
        return m_activeScene;
    bool loaded = false;
    {
        std::lock_guard<std::mutex> guard(m_loadLock);
        const auto it = m_loaded.find(node.get());
        loaded = it != m_loaded.end() && it->second.loaded;
    }
    if (!loaded)
    {
        // Never entered: an empty or half-read scene is not the start-up scene.
        TARVO_LOG_ERROR(1, "Start-up scene %s (%s) failed to load.", node->GetFullName().c_str(),
                        node->GetFileName().c_str());
        return m_activeScene;
    }
    if (const std::shared_ptr<IHierarchy> scene = GetLoadedHierarchy(node))
    {
        m_activeScene = scene;
        m_activeScene->LoadResources();
        // Entered as a location: every object in pre-order, the root first
        // (its location events, panels that start by themselves).
        m_activeScene->EnterLocation();
        AttachCursorObject(m_activeScene);
        TARVO_LOG_INFO(1, "Start-up scene: %s (%s)", node->GetFullName().c_str(), node->GetFileName().c_str());
    }
    return m_activeScene;
}

void CProject::StartFastForward(int step)
{
    TARVO_LOG_WARNING(1, "The automatic play-through (step %d, seed %d) is not available in this build", step,
                      m_fastForwardSeed);
}

void CProject::Close(int /*reason*/)
{
    WaitForLoading();
    std::map<const CProject_Hierarchy*, SLoadedHierarchy> loaded;
    {
        std::lock_guard<std::mutex> guard(m_loadLock);
        loaded.swap(m_loaded);
    }
    if (IKelm* const kelm = CKelm::Kelm())
        if (const std::shared_ptr<ICursor> cursor = kelm->GetCursor())
            cursor->SetCursorOwner(nullptr);
    m_activeScene.reset();
    for (auto& [node, record] : loaded)
    {
        if (record.hierarchy)
            record.hierarchy->Finalize();
    }
    TARVO_LOG_INFO(1, "Project closed after %d updates and %d renders; longest time step %.3f s", m_updates,
                   m_renders, m_longestStep);
}

// ---- Frames and window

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

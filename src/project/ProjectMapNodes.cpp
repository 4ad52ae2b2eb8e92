// The project tree nodes with behaviour of their own beside the scenes they
// name: the custom map (a scene loaded on request into a running scene) and
// the dashboard (the platform's way back to the main menu).
#include "core/Kelm.h"
#include "core/PlatformServices.h"
#include "io/AsyncTask.h"
#include "io/IHierarchy.h"
#include "io/IOManager.h"
#include "kernel/Log.h"
#include "project/Project.h"
#include "project/ProjectNodes.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/TriggerImpl.h"
#include "scene/Hierarchy.h"

#include <atomic>
#include <mutex>

namespace Tarvo
{
// ---- CProject_CustomMap

TARVO_IMPLEMENT_CLASS(CProject_CustomMap, 0)

bool CProject_CustomMap::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddTrigger(CreateTriggerDef<void()>("OnLoad"));
    return true;
}

// The file a background task reads. The task touches nothing else; the main
// thread reads the data only once the task has marked it done.
struct CProject_CustomMap::SRead
{
    std::string fileName;
    CHierarchy::SSceneFileData data;

    void Read()
    {
        CHierarchy::SSceneFileData read = CHierarchy::ReadSceneFile(fileName, false);
        std::lock_guard<std::mutex> guard(lock);
        data = std::move(read);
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

namespace
{
std::shared_ptr<IIOManager> GetIO()
{
    CKelm* const core = CKelm::GetCurrent();
    return core != nullptr ? core->GetIOManager() : nullptr;
}

// A new scene for the node's project, or empty.
std::shared_ptr<IHierarchy> MakeScene(const CProject_Hierarchy& node)
{
    CKelm* const core = CKelm::GetCurrent();
    const std::shared_ptr<IHierarchy> scene = core != nullptr ? core->CreateHierarchy(false) : nullptr;
    if (scene)
        scene->SetProject(node.GetProject());
    return scene;
}

// Set for developer runs with a fixed frame step (see SetLoadsWithinFrame).
std::atomic<bool> g_customMapLoadsWithinFrame{false};

void EndScene(std::shared_ptr<IHierarchy>& scene)
{
    if (!scene)
        return;
    const std::shared_ptr<IHierarchy> ending = std::move(scene);
    scene.reset();
    ending->Finalize();
}
} // namespace

CProject_CustomMap::CProject_CustomMap() = default;

void CProject_CustomMap::SetLoadsWithinFrame(bool within)
{
    g_customMapLoadsWithinFrame.store(within, std::memory_order_relaxed);
}

CProject_CustomMap::~CProject_CustomMap()
{
    EndScene(m_loadedScene);
}

void CProject_CustomMap::Destroy()
{
    m_read.reset();
    EndScene(m_loadedScene);
    m_state = kIdle;
    CProject_Hierarchy::Destroy();
}

bool CProject_CustomMap::LoadInto(const std::shared_ptr<IHierarchyObject>& object,
                                  const std::shared_ptr<IHierarchy>& scene)
{
    if (!object && !scene)
        return false;
    m_targetScene = scene ? scene : object->GetHierarchy();
    m_targetObject = object;
    m_state = kRequested;
    return true;
}

bool CProject_CustomMap::MoveContent(const std::shared_ptr<IHierarchyObject>& parent)
{
    if (!m_loadedScene)
        return true;
    while (m_loadedScene->HasRoot())
    {
        const std::shared_ptr<IHierarchyObject> root = m_loadedScene->GetRoot();
        const int count = root ? root->GetChildCount() : 0;
        if (count == 0)
            return true;
        const std::shared_ptr<IHierarchyObject> child = root->GetChild(0);
        // A move that leaves the child where it was would never end.
        if (!parent || !m_loadedScene->MoveObject(child, parent, false) || root->GetChildCount() >= count)
            return false;
    }
    return true;
}

void CProject_CustomMap::Finish()
{
    EndScene(m_loadedScene);
    m_state = kIdle;
    FireTrigger("OnLoad");
}

bool CProject_CustomMap::LoadIntoNow(const std::shared_ptr<IHierarchyObject>& object,
                                     const std::shared_ptr<IHierarchy>& scene)
{
    if (!object && !scene)
        return false;
    m_state = kLoading;
    m_read.reset();
    EndScene(m_loadedScene);
    m_loadedScene = MakeScene(*this);
    // A file that does not load leaves the scene empty: nothing moves.
    if (m_loadedScene && !m_loadedScene->Load(GetFileName(), true))
        TARVO_LOG_ERROR(1, "Custom map %s: %s did not load", GetFullName().c_str(), GetFileName().c_str());
    // Only a scene given: its root receives the content (a move under no
    // parent is refused, and the content would be lost).
    const std::shared_ptr<IHierarchyObject> parent = object ? object : scene->GetRoot();
    if (!MoveContent(parent))
        return false;
    Finish();
    return true;
}

void CProject_CustomMap::Update(float timeStep)
{
    CProject_Hierarchy::Update(timeStep);
    if (m_state == kIdle)
        return;
    const bool withinFrame = g_customMapLoadsWithinFrame.load(std::memory_order_relaxed);
    // Another job of the I/O manager goes first.
    const std::shared_ptr<IIOManager> io = GetIO();
    if (io && io->IsBusy())
    {
        if (!withinFrame)
            return;
        io->WaitForJob();
    }
    if (m_state == kRequested)
    {
        m_read.reset();
        EndScene(m_loadedScene);
        m_loadedScene = MakeScene(*this);
        auto read = std::make_shared<SRead>();
        read->fileName = GetFileName();
        // The task only reads the file; the objects are made here, later.
        std::shared_ptr<IAsyncTask> task = io && !withinFrame ? io->CreateAsyncTask() : nullptr;
        if (task)
        {
            task->SetTask([read](const std::shared_ptr<IAsyncTask>&) { read->Read(); }, false);
            if (!task->RunAsync(0))
                task.reset();
        }
        if (!task)
            read->Read();
        m_read = read;
        m_state = kLoading;
        if (!withinFrame)
            return;
    }

    // kLoading: the read has ended (or LoadIntoNow left a built scene).
    if (m_read)
    {
        if (!m_read->IsDone())
            return;
        const auto scene = std::dynamic_pointer_cast<CHierarchy>(m_loadedScene);
        if (scene && m_read->data.IsRead())
            scene->LoadSceneFile(m_read->data, true);
        else
            TARVO_LOG_ERROR(1, "Custom map %s: %s did not load", GetFullName().c_str(),
                            GetFileName().c_str());
        m_read.reset();
    }
    const std::shared_ptr<IHierarchyObject> object = m_targetObject.lock();
    const std::shared_ptr<IHierarchy> targetScene = m_targetScene.lock();
    if (!object && !(targetScene && targetScene->IsAlive()))
    {
        TARVO_LOG_WARNING(2, "Terget object was removed, map won't be loaded");
        m_state = kIdle;
        return;
    }
    // The target object gone (or only a scene given), its scene alive: the
    // content goes under the scene's root. A move under no parent is refused,
    // so the content would stay behind in the loaded scene and be lost.
    const std::shared_ptr<IHierarchyObject> parent = object ? object : targetScene->GetRoot();
    if (!MoveContent(parent))
        TARVO_LOG_ERROR(1, "Failed to move hierarchy content.");
    Finish();
}

// ---- CProject_Dashboard

TARVO_IMPLEMENT_CLASS(CProject_Dashboard, 0)

bool CProject_Dashboard::RegisterFields(const std::shared_ptr<CClassTypeInfo>& /*type*/)
{
    return true;
}

CProject_Dashboard::~CProject_Dashboard() = default;

namespace
{
std::shared_ptr<IDashboardService> GetDashboardService()
{
    CKelm* const core = CKelm::GetCurrent();
    const std::shared_ptr<IPlatformServices> services =
        core != nullptr ? core->GetPlatformServices() : nullptr;
    return services ? services->GetDashboardService() : nullptr;
}
} // namespace

void CProject_Dashboard::RegisterCallback()
{
    const std::shared_ptr<IDashboardService> service = GetDashboardService();
    if (!service)
        return;
    // The node is held weakly: a callback that comes after its end does nothing.
    const std::weak_ptr<CProject_Dashboard> self =
        std::dynamic_pointer_cast<CProject_Dashboard>(std::const_pointer_cast<CRttiClass>(GetSelf()));
    service->SetDashboardCallback(
        [self]
        {
            if (const std::shared_ptr<CProject_Dashboard> node = self.lock())
                node->OnDashboard();
        });
}

void CProject_Dashboard::OnCreate(bool loading)
{
    CProject_Hierarchy::OnCreate(loading);
    if (!loading)
        RegisterCallback();
}

void CProject_Dashboard::OnLoad()
{
    CProject_Hierarchy::OnLoad();
    RegisterCallback();
}

void CProject_Dashboard::Destroy()
{
    CProject_Hierarchy::Destroy();
    if (const std::shared_ptr<IDashboardService> service = GetDashboardService())
        service->SetDashboardCallback(nullptr);
}

void CProject_Dashboard::OnDashboard()
{
    // The way back to the main menu leaves a game content (outside one there
    // is nothing to leave), once its background save or load is over.
    if (const std::shared_ptr<CProject> project = GetProjectRoot())
        project->ReturnToMainMenu();
}

// ---- CProject

void CProject::HideLocationDialog()
{
    const auto location = std::dynamic_pointer_cast<CHierarchy>(GetActiveSceneHierarchy());
    if (!location)
        return;
    if (const std::shared_ptr<CHierarchyObject> top = location->GetTopDialog())
        location->HideDialog(top, true, 0.0f);
}
} // namespace Tarvo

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
namespace
{
// The memory fault of the crash-report switch: a volatile store through a
// null pointer that the compiler cannot see through, so no optimiser may
// remove it. The sanitizers' own checks are off here, so that the fault is
// the signal in every build.
[[gnu::noinline]] __attribute__((no_sanitize("address", "undefined"))) void WriteThroughNull()
{
    volatile int* volatile target = nullptr;
    *target = 1;
}

using ProfilerSection = Profiler::Scope;
} // namespace

// ---- CProject_Hierarchy

TARVO_IMPLEMENT_CLASS(CProject_Hierarchy, 0)

bool CProject_Hierarchy::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetFieldDescription(type->AddField(CreateClassField("", "Filename", &CProject_Hierarchy::m_filename)),
                        "The scene file of this node.");
    SetFieldDescription(type->AddField(CreateClassField("", "Cheat", &CProject_Hierarchy::m_cheat)),
                        "A short name that the command line may use to start in this scene.");
    return true;
}

std::string CProject_Hierarchy::GetFullName() const
{
    std::vector<std::string> names{GetName()};
    for (std::shared_ptr<CHierarchyObject> parent = GetParentObject();
         parent && !std::dynamic_pointer_cast<CProject>(parent); parent = parent->GetParentObject())
        names.push_back(parent->GetName());
    std::string full;
    for (auto it = names.rbegin(); it != names.rend(); ++it)
        full += (full.empty() ? "" : ".") + *it;
    return full;
}

// ---- CProject

TARVO_IMPLEMENT_CLASS(CProject, 0)

bool CProject::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetFieldDescription(type->AddField(CreateClassField("", "Game name", &CProject::m_gameName)),
                        "The game's name; the players' profiles are kept under it.");
    SetFieldDescription(type->AddField(CreateClassField("", "Version", &CProject::m_version)),
                        "The game's version, which version labels show.");
    SetFieldDescription(type->AddField(CreateClassField("", "StartUp Hierarchy", &CProject::m_startUp)),
                        "The scene the game starts in.");
    SetFieldDescription(type->AddField(CreateClassField("", "Override Scene Deformation",
                                                        &CProject::m_overrideSceneDeformation)),
                        "Non-wide scenes and zooming rectangles may show their area at any aspect ratio.");
    type->AddTrigger(CreateTriggerDef<void()>("OnHideDialog"));
    return true;
}

CProject::CProject() = default;

CProject::~CProject() = default;

void CProject::Initialize(const std::shared_ptr<IHierarchy>& hierarchy)
{
    CHierarchyRoot::Initialize(hierarchy);
    if (hierarchy)
        hierarchy->SetProject(GetSelfProject());
}

std::shared_ptr<IHierarchyProject> CProject::GetSelfProject() const
{
    return std::dynamic_pointer_cast<CProject>(std::const_pointer_cast<CRttiClass>(GetSelf()));
}

void CProject::AddObjectToDestroy(const std::shared_ptr<IHierarchyObject>& object)
{
    if (!object)
        return;
    std::lock_guard<std::mutex> guard(m_destroyLock);
    m_destroyQueue.push_back(object);
}

size_t CProject::GetDestroyQueueSize() const
{
    std::lock_guard<std::mutex> guard(m_destroyLock);
    return m_destroyQueue.size();
}

void CProject::DestroyQueuedObjects()
{
    for (;;)
    {
        std::shared_ptr<IHierarchyObject> object;
        {
            std::lock_guard<std::mutex> guard(m_destroyLock);
            if (m_destroyQueue.empty())
                return;
            object = m_destroyQueue.front().lock();
            m_destroyQueue.pop_front();
        }
        if (!object)
            continue;
        if (const std::shared_ptr<IHierarchy> hierarchy = object->GetHierarchy())
            hierarchy->DestroyObject(object);
    }
}

void CProject::OnDialogHidden(bool last)
{
    if (last)
        FireTrigger("OnHideDialog");
}

float CProject::GetAspectRatio()
{
    CKelm* core = CKelm::GetCurrent();
    const std::shared_ptr<IConfig> config = core ? core->GetConfig() : nullptr;
    if (config && config->IsWidescreen(false))
        return float(config->GetDefaultWidth()) / float(config->GetDefaultHeight());
    return 1.3333334f;
}

bool CProject::GetScreenSize(float& width, float& height) const
{
    if (!(m_screenSize.x > 0.0f) || !(m_screenSize.y > 0.0f))
        return false;
    width = m_screenSize.x;
    height = m_screenSize.y;
    return true;
}

int CProject::GetWidescreenMode() const
{
    CKelm* core = CKelm::GetCurrent();
    const std::shared_ptr<IConfig> config = core ? core->GetConfig() : nullptr;
    return config && config->IsWidescreen(false) ? 1 : 0;
}

void CProject::SetForcedScreen(int width, int height, float scale, bool desktop)
{
    m_screenForced = true;
    m_screenSize = vec2{float(width), float(height)};
    m_forcedScale = scale;
    m_desktop = desktop;
}

std::vector<std::shared_ptr<CProject_Hierarchy>> CProject::CollectNodes()
{
    std::vector<std::shared_ptr<CProject_Hierarchy>> nodes;
    std::vector<std::shared_ptr<CHierarchyObject>> stack;
    for (int i = GetChildCount() - 1; i >= 0; --i)
        stack.push_back(GetChildObject(i));
    while (!stack.empty())
    {
        const std::shared_ptr<CHierarchyObject> object = stack.back();
        stack.pop_back();
        if (!object)
            continue;
        if (auto node = std::dynamic_pointer_cast<CProject_Hierarchy>(object))
            nodes.push_back(node);
        for (int i = object->GetChildCount() - 1; i >= 0; --i)
            stack.push_back(object->GetChildObject(i));
    }
    return nodes;
}

std::shared_ptr<CProject_Hierarchy> CProject::GetStartUpNode()
{
    return m_startUp.lock();
}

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
    ProfilerSection section("LoadProject");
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
        if (node->GetFilename().empty())
            continue;
        const std::shared_ptr<IHierarchy> hierarchy = core->CreateHierarchy(false);
        if (!hierarchy)
            continue;
        hierarchy->SetName(node->GetFilename());
        hierarchy->SetProject(GetSelfProject());
        SLoadedHierarchy record{hierarchy, node->GetFilename(), true};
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
    ProfilerSection section("DoLoadProject");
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
    if (node->GetFilename().empty())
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
                        node->GetFilename().c_str());
        return m_activeScene;
    }
    if (const std::shared_ptr<IHierarchy> scene = GetLoadedHierarchy(node))
    {
        m_activeScene = scene;
        m_activeScene->LoadResources();
        // Entered as a location: every object in pre-order, the root first
        // (its location events, panels that start by themselves).
        m_activeScene->EnterLocation();
        AttachCursorObject();
        TARVO_LOG_INFO(1, "Start-up scene: %s (%s)", node->GetFullName().c_str(), node->GetFilename().c_str());
    }
    return m_activeScene;
}

void CProject::AttachCursorObject()
{
    IKelm* const kelm = CKelm::Kelm();
    const std::shared_ptr<ICursor> cursor = kelm != nullptr ? kelm->GetCursor() : nullptr;
    if (!cursor)
        return;
    std::shared_ptr<CCursorObject> object;
    if (m_activeScene)
        object = std::dynamic_pointer_cast<CCursorObject>(
            m_activeScene->CreateObject("CCursorObject", "CCursorObject", nullptr));
    // Without an object the manager has no owner and falls back to the system arrow.
    cursor->SetCursorOwner(object);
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

void CProject::UpdateProject(double delta)
{
    ++m_updates;
    m_longestStep = std::max(m_longestStep, delta);
    if (m_crashOnUpdate > 0 && m_updates == m_crashOnUpdate)
    {
        WriteThroughNull();
        // Not reached; it also keeps this frame on the stack that the crash report shows.
        TARVO_LOG_ERROR(0, "The crash switch's fault did not happen on update %d", m_updates);
    }
    DestroyQueuedObjects();
}

void CProject::RenderProject()
{
    ++m_renders;
}

void CProject::PaintWindow()
{
    TARVO_LOG_DEBUG(5, "PaintWindow");
}

void CProject::OnApplicationFocus(bool gained)
{
    // The menu opened by a focus loss stays open when the focus returns.
    m_focused = gained;
}

void CProject::ShowInGameMenuDialog(bool show)
{
    m_inGameMenuRequested = show;
    if (show)
        TARVO_LOG_INFO(2, "In-game menu requested");
}

void CProject::ShowBadScreenSizeDialog()
{
    TARVO_LOG_WARNING(1, "The screen is too small for the game's window");
}

void CProject::RequestScreenshot()
{
    CKelm* core = CKelm::GetCurrent();
    if (const std::shared_ptr<IGfxRenderer> renderer = core ? core->GetRenderer() : nullptr)
        renderer->RequestScreenshot();
}

bool CProject::IsWindowedModeAvailable()
{
    UpdateFullscreenDimensions();
    return m_windowedAvailable;
}

void CProject::UpdateFullscreenDimensions()
{
    int screenWidth = 0;
    int screenHeight = 0;
    int workWidth = 0;
    int workHeight = 0;
    Platform::GetDesktopMetrics(HostInterface::GetHost(), screenWidth, screenHeight, workWidth, workHeight);
    m_fullscreenWidth = screenWidth;
    m_fullscreenHeight = screenHeight;
    TARVO_LOG_INFO(1, "Screen(%d, %d), WorkArea(%d, %d)", screenWidth, screenHeight, workWidth, workHeight);
    CKelm* core = CKelm::GetCurrent();
    const std::shared_ptr<IGfxRenderer> renderer = core ? core->GetRenderer() : nullptr;
    int modeWidth = 0;
    int modeHeight = 0;
    if (renderer && screenWidth > 0 && screenHeight > 0 &&
        renderer->FindDisplayMode(screenWidth, screenHeight, 0, modeWidth, modeHeight))
    {
        TARVO_LOG_INFO(1, "Selected mode for fullscreen: %dx%d", modeWidth, modeHeight);
        m_fullscreenWidth = modeWidth;
        m_fullscreenHeight = modeHeight;
    }
    // Without a display (no metrics) nothing argues against a window.
    m_windowedAvailable = workWidth <= 0 || workHeight <= 0 ||
                          (float(workWidth) >= m_screenSize.x && float(workHeight) >= m_screenSize.y);
}

void CProject::SetupDisplaySizes()
{
    UpdateFullscreenDimensions();
    // A project without a game window (tools, tests) leaves the renderer alone.
    if (m_screenSize.x < 1.0f || m_screenSize.y < 1.0f)
        return;
    CKelm* core = CKelm::GetCurrent();
    if (const std::shared_ptr<IGfxRenderer> renderer = core ? core->GetRenderer() : nullptr)
        renderer->SetFullScreenMode(GetFullscreenWidth(), GetFullscreenHeight(), int(m_screenSize.x),
                                    int(m_screenSize.y));
    UpdateInputTransform();
}

bool CProject::ToggleRendererFullscreen()
{
    CKelm* core = CKelm::GetCurrent();
    const std::shared_ptr<IGfxRenderer> renderer = core ? core->GetRenderer() : nullptr;
    return renderer && renderer->SetFullScreen(!m_fullscreen);
}

void CProject::OnFullscreenToggled(bool success)
{
    if (!success)
        return;
    m_fullscreen = !m_fullscreen;
    UpdateInputTransform();
}

void CProject::UpdateInputTransform()
{
    CKelm* core = CKelm::GetCurrent();
    const std::shared_ptr<IInput> input = core ? core->GetInput() : nullptr;
    IInputPositionsTransformer* transformer = input ? input->GetPositionsTransformer() : nullptr;
    if (!transformer)
        return;
    const float gameWidth = m_screenSize.x;
    const float gameHeight = m_screenSize.y;
    vec2 offset{0.0f, 0.0f};
    vec2 scale{1.0f, 1.0f};
    vec2 clampMax{gameWidth, gameHeight};
    const std::shared_ptr<IGfxRenderer> renderer = core->GetRenderer();
    if (m_fullscreen)
    {
        int displayWidth = 0;
        int displayHeight = 0;
        if (!renderer || !renderer->GetDisplaySize(displayWidth, displayHeight) || displayWidth <= 0 ||
            displayHeight <= 0)
        {
            displayWidth = GetFullscreenWidth();
            displayHeight = GetFullscreenHeight();
        }
        const float w = float(displayWidth);
        const float h = float(displayHeight);
        float a = 0.0f;
        float b = 0.0f;
        if (w > 0.0f && h > 0.0f && gameWidth > 0.0f && gameHeight > 0.0f)
        {
            if (renderer && renderer->GetKeepAspect())
            {
                const float gameRatio = gameWidth / gameHeight;
                if (gameRatio < w / h)
                    a = (w - h * gameRatio) * 0.5f;
                else
                    b = (h - w / gameRatio) * 0.5f;
            }
            scale = vec2{gameWidth / (w - 2.0f * a), gameHeight / (h - 2.0f * b)};
        }
        offset = vec2{a, b};
        transformer->SetClampRect(vec2{-a, -b}, vec2{(w - a) * scale.x - 6.0f, (h - b) * scale.y - 6.0f});
    }
    else
    {
        transformer->SetClampRect(vec2{0.0f, 0.0f}, clampMax);
    }
    transformer->SetValidRect(vec2{0.0f, 0.0f}, vec2{gameWidth, gameHeight});
    transformer->SetOffset(offset);
    transformer->SetScale(scale);
}
} // namespace Tarvo

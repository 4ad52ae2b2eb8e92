// The scene document's per-frame operations: loading and unloading the
// objects' resources, the update, the draw-order pass and frame with their
// timing, picking from the top dialog down, fast-forwarding and the project
// link. A finalized document (or one never activated) makes no root for them:
// they reach no object and draw nothing.
#include "scene/Hierarchy.h"

#include "kernel/Log.h"
#include "kernel/Profiler.h"
#include "kernel/Threads.h"
#include "scene/HierarchyHost.h"
#include "scene/HierarchyInternal.h"
#include "scene/HierarchyRoot.h"
#include "values/MathTypes.h"

#include <cfloat>

namespace Tarvo
{
namespace
{
using HierarchyInternal::kSourceFile;

// Shared by every document: one update at a time, one render at a time.
Mutex& UpdateLock()
{
    static Mutex* const lock = new Mutex();
    return *lock;
}

Mutex& RenderLock()
{
    static Mutex* const lock = new Mutex();
    return *lock;
}

uint64_t MillisecondsSince(uint64_t start)
{
    const uint64_t frequency = GetPerformanceFrequency();
    return frequency == 0 ? 0 : (GetPerformanceCounter() - start) * 1000u / frequency;
}

// The object's busy answer and the time it reports (0 when it writes none).
bool IsBusyFor(const CHierarchyObject& object, float& time)
{
    time = 0.0f;
    return object.IsBusy(&time);
}

// Whether the object or one below it is busy: one plain walk, without the
// fast-forward list (a scene that is left or entered has mostly nothing busy).
bool AnyBusy(const CHierarchyObject& object)
{
    float time = 0.0f;
    if (IsBusyFor(object, time))
        return true;
    for (int i = 0; i < object.GetChildCount(); ++i)
        if (const std::shared_ptr<CHierarchyObject> child = object.GetChildObject(i); child && AnyBusy(*child))
            return true;
    return false;
}
} // namespace

template <typename Operation> void CHierarchy::ForEachObject(Operation operation)
{
    for (CHierarchyIterator walk(GetRootObject()); walk.Current(); walk.Advance())
    {
        const std::shared_ptr<CHierarchyObject> object = walk.Current();
        operation(*object);
    }
}

// ---- Resources

void CHierarchy::LoadResources()
{
    if (!m_alive)
        return;
    if (m_resourcesLoaded)
    {
        LogWarning(kSourceFile, __LINE__, "Tarvo::CHierarchy::LoadResources", 3, "%s",
                   "Repeated try to load resources");
        return;
    }
    // Set first: objects created during the walks load their own at creation.
    m_resourcesLoaded = true;
    {
        Profiler::Scope sample("Hierarchy: Call LoadResources");
        ForEachObject([](CHierarchyObject& object) { object.LoadResources(); });
    }
    {
        Profiler::Scope sample("Hierarchy: Call OnLoadResources");
        ForEachObject([](CHierarchyObject& object) { object.OnLoadResources(); });
    }
}

void CHierarchy::UnloadResources()
{
    if (!m_resourcesLoaded)
        return;
    Profiler::Scope sample("UnloadResources");
    ForEachObject([](CHierarchyObject& object) { object.UnloadResources(); });
    LogInfo(kSourceFile, __LINE__, "Tarvo::CHierarchy::UnloadResources", 1, "Resources unloaded");
    m_resourcesLoaded = false;
}

// ---- Update and render

void CHierarchy::Update(float dt)
{
    Profiler::Scope sample("Update");
    ScopedLock lock(UpdateLock());
    m_time += dt;
    m_lastDeltaTime = dt;
    if (!m_alive)
        return;
    if (const std::shared_ptr<CHierarchyRoot> root = GetRootObject())
    {
        m_updateAhead.Prepare(root.get());
        const CWalkAheadScope ahead(m_updateAhead);
        root->Update(dt);
    }
}

void CHierarchy::Render()
{
    RenderWithStats(nullptr, nullptr, nullptr);
}

void CHierarchy::RenderWithStats(uint64_t* preRender, uint64_t* render, int64_t* drawCount)
{
    IHierarchyHost* const host = HierarchyHost::Get();
    if (host == nullptr || !host->HasRenderer() || !m_alive)
        return;
    ScopedLock lock(RenderLock());
    host->SetNextDrawId(1);
    {
        Profiler::Scope sample("Hierarchy::PreRender");
        if (const std::shared_ptr<CHierarchyRoot> root = GetRootObject())
        {
            const uint64_t start = GetPerformanceCounter();
            m_drawOrderAhead.Prepare(root.get());
            const CWalkAheadScope ahead(m_drawOrderAhead);
            root->UpdateDrawOrder();
            if (preRender != nullptr)
                *preRender = MillisecondsSince(start);
        }
    }
    {
        Profiler::Scope sample("Hierarchy::Render");
        if (host->HasRenderer())
        {
            const uint64_t start = GetPerformanceCounter();
            host->RenderFrame();
            if (drawCount != nullptr)
                *drawCount = int64_t(host->TakeDrawCount());
            if (render != nullptr)
                *render = MillisecondsSince(start);
        }
    }
}

// ---- Fast-forward

void CHierarchy::CollectFastForwardObjects(std::vector<std::weak_ptr<CHierarchyObject>>& objects)
{
    objects.clear();
    if (m_root)
        for (CHierarchyIterator walk(m_root); walk.Current(); walk.Advance())
            objects.push_back(walk.Current());
    m_fastForwardListCurrent = true;
}

void CHierarchy::SelectNextBusyObjects(const std::vector<std::weak_ptr<CHierarchyObject>>& objects,
                                       std::vector<std::weak_ptr<CHierarchyObject>>& selection)
{
    selection.clear();
    float best = FLT_MAX;
    for (const std::weak_ptr<CHierarchyObject>& entry : objects)
    {
        const std::shared_ptr<CHierarchyObject> object = entry.lock();
        float time = 0.0f;
        if (!object || !IsBusyFor(*object, time))
            continue;
        if (time < best)
        {
            selection.clear();
            best = time;
        }
        if (time == best)
            selection.push_back(object);
    }
}

void CHierarchy::FastForward(int reason)
{
    if (!m_alive)
        return;
    m_fastForwarding = true;
    m_fastForwardReason = reason;
    {
        Profiler::Scope sample("FastForward");
        if (IHierarchyHost* const host = HierarchyHost::Get())
            host->ResetInput(true);
        std::vector<std::weak_ptr<CHierarchyObject>> objects;
        std::vector<std::weak_ptr<CHierarchyObject>> selection;
        if (m_root && AnyBusy(*m_root))
            CollectFastForwardObjects(objects);
        for (int step = 0; !objects.empty(); ++step)
        {
            SelectNextBusyObjects(objects, selection);
            if (selection.empty())
                break;
            if (step == kMaxFastForwardSteps)
            {
                // An object that stays busy whatever it is told would turn the loop forever.
                const std::shared_ptr<CHierarchyObject> busy = selection.front().lock();
                LogError(kSourceFile, __LINE__, "Tarvo::CHierarchy::FastForward", 1,
                         "Fast-forward stopped after %d steps: %s (%s) is still busy", step,
                         busy ? busy->GetFullName().c_str() : "?", busy ? busy->GetClassName().c_str() : "?");
                break;
            }
            for (const std::weak_ptr<CHierarchyObject>& entry : selection)
                if (const std::shared_ptr<CHierarchyObject> object = entry.lock())
                    object->FastForward();
            selection.clear();
            // A zero-length frame: finished animations fire their events and actions chain on.
            Update(0.0f);
            if (!m_fastForwardListCurrent)
                CollectFastForwardObjects(objects);
        }
    }
    m_fastForwardReason = 0;
    m_fastForwarding = false;
}

// ---- Picking

std::shared_ptr<IHierarchyObject> CHierarchy::PickObjectAtPoint(const vec2& point, bool all)
{
    if (!m_alive)
        return nullptr;
    IHierarchyHost* const host = HierarchyHost::Get();
    // A pointer outside the input's rectangle reaches nothing while the system draws the cursor.
    if (host != nullptr && !host->WasPointerLastInside() && host->IsSystemCursorDrawn())
        return nullptr;
    // The first pixel column and row never pick.
    if (!all && (point.x < 1.0f || point.y < 1.0f))
        return nullptr;
    std::shared_ptr<CHierarchyObject> start;
    if (m_dialogs.empty())
        start = GetRootObject();
    else
        start = GetTopDialog();
    if (!start)
        return nullptr;
    bool found = false;
    std::shared_ptr<IHierarchyObject> result;
    if (all || (start->IsVisible() && start->IsEnabled()))
        result = start->PickObjectAtPoint(point, all, found);
    else if (start->IsVisible() && start->IsPointInside(point))
    {
        // A disabled modal dialog catches the pointer itself instead of letting it through.
        found = start->IsWidget() && start->AcceptsInput();
        if (found)
            result = start;
    }
    return found ? result : nullptr;
}

// ---- The project link

void CHierarchy::AddObjectToProject(const std::shared_ptr<IHierarchyObject>& object)
{
    if (const std::shared_ptr<IHierarchyProject> project = GetProject())
        project->AddObjectToDestroy(object);
}
} // namespace Tarvo

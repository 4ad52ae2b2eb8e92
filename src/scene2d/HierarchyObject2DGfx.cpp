// The 2D object's drawables, graphics scene, draw order, colour setters,
// per-frame update, resources, destruction and the locale-refresh registry.
#include "scene2d/HierarchyObject2D.h"

#include "core/Kelm.h"
#include "gfx/GfxCustomMesh2D.h"
#include "gfx/GfxImage2D.h"
#include "gfx/GfxParticleEmitter2D.h"
#include "gfx/GfxRenderer.h"
#include "gfx/GfxScene.h"
#include "gfx/GfxText2D.h"
#include "gfx/GfxWideImage2D.h"
#include "kernel/Log.h"
#include "kernel/Profiler.h"
#include "scene/Hierarchy.h"
#include "scene2d/BaseScene2D.h"
#include "scene2d/Helpers2D.h"
#include "scene2d/Object2DFlight.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <unordered_set>

namespace Tarvo
{
namespace
{
// The core is looked up on each call and no renderer is cached here. Without a current core the
// result is empty, and the callers test for that before they use it.
std::shared_ptr<IGfxRenderer> CurrentRenderer()
{
    CKelm* const core = CKelm::GetCurrent();
    return core ? core->GetRenderer() : nullptr;
}

// Drawables are kept as IGfxObject2D, while the graphics scene's AddObject and RemoveObject are
// handed a CGfxObject. The cast is checked at run time and gives an empty pointer for a drawable
// of another class.
std::shared_ptr<CGfxObject> AsGfxObject(const std::shared_ptr<IGfxObject2D>& gfx)
{
    return std::dynamic_pointer_cast<CGfxObject>(gfx);
}

// ---- The locale-refresh registry: weak handles by the object's address (an
// object's destructor takes its own entry out), locked because objects may be
// made on a loader thread.
struct SLocaleRegistry
{
    std::mutex lock;
    std::map<const CHierarchyObject2D*, std::weak_ptr<CHierarchyObject2D>> objects;
    // The core's shutdown empties the registry; the next object made
    // afterwards registers the clean-up with the next core.
    bool cleanupRegistered = false;
};

SLocaleRegistry& LocaleRegistry()
{
    // Made on first use and not deleted, so an object destroyed late, during the teardown of
    // statics, still finds a live lock and map in its destructor.
    static SLocaleRegistry* const registry = new SLocaleRegistry();
    return *registry;
}

void ClearLocaleRegistry()
{
    SLocaleRegistry& registry = LocaleRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    // Objects that outlive this keep m_localeRegistered set; their destructors then erase an
    // address that is no longer in the map, which does nothing.
    registry.objects.clear();
    registry.cleanupRegistered = false;
}
} // namespace

CHierarchyObject2D::CHierarchyObject2D()
{
    SLocaleRegistry& registry = LocaleRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    // The flag is tested and set under the lock, so objects made on two threads at once add one
    // callback between them. ClearLocaleRegistry takes the same non-recursive lock, so the
    // callback must not run from inside this call.
    if (!registry.cleanupRegistered)
    {
        registry.cleanupRegistered = true;
        CKelm::AddFinalizeCallback(&ClearLocaleRegistry);
    }
}

CHierarchyObject2D::~CHierarchyObject2D()
{
    // Only an object that registered takes the lock.
    if (m_localeRegistered)
    {
        SLocaleRegistry& registry = LocaleRegistry();
        std::lock_guard<std::mutex> guard(registry.lock);
        // The entry has to go before the memory is given back: a later object at the same address
        // would find it in the map, and emplace would not replace it.
        registry.objects.erase(this);
    }
    // Released in this order; the bases follow.
    m_flight.reset();
    m_gfxScene.reset();
    m_helpers.clear();
    m_gfx.clear();
    m_parent2D.reset();
    m_parent2DObject = nullptr;
}

bool CHierarchyObject2D::IsHierarchyFinalizing() const
{
    // An object without a hierarchy counts as not finalizing, so removals on it still do the
    // detaching work.
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    return hierarchy && hierarchy->IsFinalizing();
}

// ---- Drawables

void CHierarchyObject2D::AdoptGfx(const std::shared_ptr<IGfxObject2D>& gfx, bool checkParent)
{
    // MakeGfx gives an empty pointer when there is no core or renderer. Nothing is stored then,
    // and the Add method returns it empty, so its caller has to test the result.
    if (!gfx)
        return;
    gfx->SetParent(GetSelf());
    // A wrong parent is logged and the drawable is adopted all the same. Of the Add methods here,
    // AddImage2D asks for this check.
    if (checkParent && gfx->GetParent().get() != static_cast<IHierarchyObject*>(this))
        TARVO_LOG_ERROR(1, "Failed to set parent!!! %s", GetClassName().c_str());
    gfx->SetDrawPriority(static_cast<uint32_t>(m_drawPriority));
    m_gfx.push_back(gfx);
    // The drawable joins the parent scene's graphics scene directly and m_gfxScene stays as it is,
    // so the two can differ; RemoveImage2D and RemoveImages2D look at both for that reason.
    if (const std::shared_ptr<CBaseScene2D> scene = GetParentScene())
        if (const std::shared_ptr<IGfxScene2D> gfxScene = scene->GetGfxScene())
            gfxScene->AddObject(AsGfxObject(gfx));
    const std::shared_ptr<CHierarchy> hierarchy = std::dynamic_pointer_cast<CHierarchy>(GetHierarchy());
    // A drawable added after the hierarchy loaded its resources has missed the object's
    // LoadResources, so it loads at once; one added earlier waits for that call.
    if (hierarchy && hierarchy->AreResourcesLoaded())
        gfx->LoadResources();
}

namespace
{
// A new drawable from the current renderer's factory; empty without core or renderer.
template <class T>
std::shared_ptr<T> MakeGfx(std::shared_ptr<T> (IGfxRenderer::*factory)())
{
    const std::shared_ptr<IGfxRenderer> renderer = CurrentRenderer();
    // std::shared_ptr has no ->* operator, so the renderer is dereferenced first and the member
    // pointer applied to the result.
    return renderer ? ((*renderer).*factory)() : nullptr;
}
} // namespace

std::shared_ptr<IGfxImage2D> CHierarchyObject2D::AddImage2D()
{
    std::shared_ptr<IGfxImage2D> gfx = MakeGfx(&IGfxRenderer::CreateImage2D);
    AdoptGfx(gfx, true);
    return gfx;
}

std::shared_ptr<IGfxText2D> CHierarchyObject2D::AddText2D()
{
    std::shared_ptr<IGfxText2D> gfx = MakeGfx(&IGfxRenderer::CreateText2D);
    AdoptGfx(gfx, false);
    return gfx;
}

std::shared_ptr<IGfxCustom2D> CHierarchyObject2D::AddCustom2D()
{
    std::shared_ptr<IGfxCustom2D> gfx = MakeGfx(&IGfxRenderer::CreateCustom2D);
    AdoptGfx(gfx, false);
    return gfx;
}

std::shared_ptr<IGfxParticleEmitter2D> CHierarchyObject2D::AddParticleEmitter2D()
{
    std::shared_ptr<IGfxParticleEmitter2D> gfx = MakeGfx(&IGfxRenderer::CreateParticleEmitter2D);
    AdoptGfx(gfx, false);
    return gfx;
}

std::shared_ptr<IGfxAnimatedCustom2D> CHierarchyObject2D::AddAnimatedCustom2D()
{
    std::shared_ptr<IGfxAnimatedCustom2D> gfx = MakeGfx(&IGfxRenderer::CreateAnimatedCustom2D);
    AdoptGfx(gfx, false);
    return gfx;
}

std::shared_ptr<IGfxWideImage2D> CHierarchyObject2D::AddWideImage2D()
{
    std::shared_ptr<IGfxWideImage2D> gfx = MakeGfx(&IGfxRenderer::CreateWideImage2D);
    AdoptGfx(gfx, false);
    return gfx;
}

std::shared_ptr<IGfxObject> CHierarchyObject2D::AddGfx(unsigned type)
{
    // Wide images and animated custom drawables have no number here and are added through their
    // own methods; 4, for example, goes on to the base class.
    switch (type)
    {
    case 0:
        return AddImage2D();
    case 1:
        return AddText2D();
    case 2:
        return AddCustom2D();
    case 3:
        return AddParticleEmitter2D();
    default:
        return CVisibleObject::AddGfx(type);
    }
}

void CHierarchyObject2D::RemoveGfx(const std::shared_ptr<IGfxObject>& gfx)
{
    // A drawable that is not an IGfxObject2D casts to null, and RemoveImage2D then returns at
    // once. Despite that method's name, it takes any 2D drawable.
    RemoveImage2D(std::dynamic_pointer_cast<IGfxObject2D>(gfx));
}

void CHierarchyObject2D::RemoveImage2D(const std::shared_ptr<IGfxObject2D>& gfx)
{
    if (!gfx || IsHierarchyFinalizing())
        return;
    for (auto it = m_gfx.begin(); it != m_gfx.end(); ++it)
    {
        if (it->get() != gfx.get())
            continue;
        // The erase invalidates the iterator, so the method returns from inside the loop body and
        // takes out one entry at most.
        m_gfx.erase(it);
        // A caller that still holds the drawable must not see it drawn on.
        const std::shared_ptr<CGfxObject> object = AsGfxObject(gfx);
        const std::shared_ptr<IGfxScene2D> attached = m_gfxScene.lock();
        if (attached)
            attached->RemoveObject(object);
        if (const std::shared_ptr<CBaseScene2D> scene = GetParentScene())
            if (const std::shared_ptr<IGfxScene2D> gfxScene = scene->GetGfxScene(); gfxScene && gfxScene != attached)
                gfxScene->RemoveObject(object);
        return;
    }
}

void CHierarchyObject2D::RemoveImages2D(std::vector<std::shared_ptr<IGfxImage2D>>& images)
{
    if (images.empty() || IsHierarchyFinalizing())
    {
        // The caller's list is emptied on this path too, so it comes back empty whether or not
        // anything was removed.
        images.clear();
        return;
    }
    std::unordered_set<const IGfxObject2D*> leaving;
    std::vector<std::weak_ptr<CGfxObject>> left;
    left.reserve(images.size());
    // Nulls and repeats are dropped: for A, A, null, B the set holds A and B, and the weak list
    // gets one entry for each.
    for (const std::shared_ptr<IGfxImage2D>& image : images)
        if (image && leaving.insert(image.get()).second)
            left.push_back(AsGfxObject(image));
    // The caller's references go before the weak handles are locked below. Together with the erase
    // from m_gfx, this lets drawables that nobody else holds expire and be handled by the purge,
    // not one by one.
    images.clear();
    std::erase_if(m_gfx, [&](const std::shared_ptr<IGfxObject2D>& gfx) { return leaving.count(gfx.get()) > 0; });
    const std::shared_ptr<IGfxScene2D> attached = m_gfxScene.lock();
    std::shared_ptr<IGfxScene2D> other;
    if (const std::shared_ptr<CBaseScene2D> scene = GetParentScene())
        if (const std::shared_ptr<IGfxScene2D> gfxScene = scene->GetGfxScene(); gfxScene != attached)
            other = gfxScene;
    for (const std::shared_ptr<IGfxScene2D>& scene : {attached, other})
    {
        if (!scene)
            continue;
        bool expired = false;
        for (const std::weak_ptr<CGfxObject>& entry : left)
            if (const std::shared_ptr<CGfxObject> held = entry.lock())
                scene->RemoveObject(held); // a caller that still holds it must not see it drawn on
            else
                expired = true;
        // An expired drawable can no longer be passed to RemoveObject, so one purge per scene
        // stands in for the separate removals.
        if (expired)
            scene->PurgeDeadObjects();
    }
}

void CHierarchyObject2D::MoveGfxToFront(const std::shared_ptr<IGfxObject2D>& gfx)
{
    const auto found = std::find(m_gfx.begin(), m_gfx.end(), gfx);
    if (!gfx || found == m_gfx.end())
        return;
    // The found entry moves to index 0 and those before it shift up by one: moving c in a, b, c, d
    // gives c, a, b, d. ApplyDrawOrder numbers by index, so the new order shows in the numbers at
    // its next run.
    std::rotate(m_gfx.begin(), found, found + 1);
}

void CHierarchyObject2D::RemoveAllGfx()
{
    // Detaching comes first because AttachGfxTo walks m_gfx to learn what to remove; with the list
    // already cleared it would find nothing. It detaches the helpers and empties m_gfxScene as
    // well.
    if (!IsHierarchyFinalizing() && GetParentScene())
        AttachGfxTo(nullptr, false);
    m_gfx.clear();
}

std::shared_ptr<IGfxObject2D> CHierarchyObject2D::GetGfx(size_t index) const
{
    return index < m_gfx.size() ? m_gfx[index] : nullptr;
}

void CHierarchyObject2D::AttachGfxTo(const std::shared_ptr<IGfxScene2D>& scene, bool recursive)
{
    const std::shared_ptr<IGfxScene2D> current = m_gfxScene.lock();
    // With the scene unchanged, the helpers and the base class are not called either. An expired
    // m_gfxScene compares equal to a null scene and also ends here.
    if (current == scene)
        return;
    if (current)
        for (const std::shared_ptr<IGfxObject2D>& gfx : m_gfx)
            current->RemoveObject(AsGfxObject(gfx));
    if (scene)
        for (const std::shared_ptr<IGfxObject2D>& gfx : m_gfx)
            scene->AddObject(AsGfxObject(gfx));
    for (const auto& [kind, helpers] : m_helpers)
        for (const std::shared_ptr<IHelper2D>& helper : helpers)
            if (helper)
                helper->AttachGfxTo(scene);
    m_gfxScene = scene;
    CVisibleObject::AttachGfxTo(scene, recursive);
}

void CHierarchyObject2D::UpdateVisibility()
{
    const bool visible = IsVisible();
    for (const std::shared_ptr<IGfxObject2D>& gfx : m_gfx)
        gfx->SetVisible(visible);
}

// ---- Colour

void CHierarchyObject2D::SetColor(const color& value)
{
    // The stored colour and the inherited one are separate: this marks the global colour as out of
    // date, and Update or UpdateDrawOrder rebuilds it when m_staleColor is set.
    _SetColor(value);
    InvalidateGlobalColor();
}

void CHierarchyObject2D::SetAlpha(float alpha)
{
    color value = GetColor();
    value.a = alpha;
    SetColor(value);
}

void CHierarchyObject2D::SetEnforceColor(bool on)
{
    // Setting the value it already has sends no PropertyChanged. A real change touches the one
    // flag bit and keeps the others.
    if (on == IsEnforceColor())
        return;
    SetObjectFlags(on ? (m_objectFlags | kForceColorFlag) : (m_objectFlags & ~kForceColorFlag));
    PropertyChanged(s_forceColorField.Get());
}

void CHierarchyObject2D::ApplyColorToGfx()
{
    const color& value = GetGlobalColor();
    for (size_t i = 0; i < m_gfx.size(); ++i)
        if (m_gfx[i])
            m_gfx[i]->SetColor(value);
}

// ---- Draw order and priority

void CHierarchyObject2D::UpdateDrawOrder()
{
    if (const std::shared_ptr<IGfxRenderer> renderer = CurrentRenderer())
    {
        // The object takes its number before its drawables take theirs. If NextId returns 10, 11
        // and 12, the object gets 10 and its two drawables 11 and 12.
        const int number = renderer->NextId();
        const bool changed = number != m_drawOrder;
        m_drawOrder = number;
        ApplyDrawOrder(changed);
    }
    if (m_staleWorld)
        RebuildGlobalTransform();
    if (m_staleColor)
        RebuildGlobalColor();
    CVisibleObject::UpdateDrawOrder();
}

void CHierarchyObject2D::ApplyDrawOrder(bool)
{
    if (m_gfx.empty())
        return;
    const std::shared_ptr<IGfxRenderer> renderer = CurrentRenderer();
    if (!renderer)
        return;
    // Each drawable takes a fresh number from the renderer in list order. The unnamed parameter is
    // not read, so this happens even when the object's own number stayed the same.
    for (size_t i = 0; i < m_gfx.size(); ++i)
        if (m_gfx[i])
            m_gfx[i]->SetDrawOrder(static_cast<uint32_t>(renderer->NextId()));
}

void CHierarchyObject2D::SetDrawOrder(int order)
{
    if (order == m_drawOrder)
        return;
    m_drawOrder = order;
    ApplyDrawOrder(true);
}

void CHierarchyObject2D::SetDrawPriority(int priority)
{
    // The value is kept as well as passed on, because AdoptGfx gives it to drawables added later.
    m_drawPriority = priority;
    for (const std::shared_ptr<IGfxObject2D>& gfx : m_gfx)
        if (gfx)
            gfx->SetDrawPriority(static_cast<uint32_t>(priority));
}

void CHierarchyObject2D::SetDrawPriorityRecursive(int priority)
{
    std::vector<std::shared_ptr<CHierarchyObject2D>> objects;
    CollectSubtree2D(GetSelf(), objects);
    for (const std::shared_ptr<CHierarchyObject2D>& object : objects)
        object->SetDrawPriority(priority);
}

// ---- Lifecycle

void CHierarchyObject2D::Initialize(const std::shared_ptr<IHierarchy>& hierarchy)
{
    CVisibleObject::Initialize(hierarchy);
    const std::shared_ptr<CHierarchyObject2D> self = GetSelf();
    // Repeats the SetParent of AdoptGfx for drawables that were added before this call.
    for (const std::shared_ptr<IGfxObject2D>& gfx : m_gfx)
        gfx->SetParent(self);
}

void CHierarchyObject2D::SetParent(const std::shared_ptr<CHierarchyObject>& parent)
{
    // The base class stores the new parent first, since the scene lookup, the nearest 2D ancestor
    // and both invalidations below depend on it.
    CVisibleObject::SetParent(parent);
    if (const std::shared_ptr<CBaseScene2D> scene = GetParentScene())
        AttachGfxTo(scene->GetGfxScene(), true);
    UpdateParent2D();
    // The chain above changed even when the nearest 2D ancestor did not.
    InvalidateGlobalTransform();
    InvalidateGlobalColor();
}

void CHierarchyObject2D::Update(float timeStep)
{
    // The local handle keeps the flight alive through its own Update, even if code reached from
    // there resets or replaces m_flight.
    if (const std::shared_ptr<CObject2DFlight> flight = m_flight)
    {
        flight->Update(timeStep);
        // The flight's end may have started another one: only a finished one goes.
        if (m_flight && !m_flight->IsRunning())
            m_flight.reset();
    }
    // Rebuilt after the flight has run and before the drawables update, so a move made by the
    // flight counts in the same frame.
    if (m_staleWorld)
        RebuildGlobalTransform();
    if (m_staleColor)
        RebuildGlobalColor();
    for (size_t i = 0; i < m_gfx.size(); ++i)
        if (m_gfx[i])
            m_gfx[i]->Update(timeStep);
    CVisibleObject::Update(timeStep);
}

void CHierarchyObject2D::LoadResources()
{
    {
        // The inner block closes this scope before the next one opens, so the two timings do not
        // overlap.
        Profiler::Scope scope("HierarchyObject2D::LoadResources");
        for (size_t i = 0; i < m_gfx.size(); ++i)
            if (m_gfx[i])
                m_gfx[i]->LoadResources();
    }
    Profiler::Scope scope("HierarchyObject2D::InitializeHelpers");
    InitializeHelpers();
}

void CHierarchyObject2D::UnloadResources()
{
    for (size_t i = 0; i < m_gfx.size(); ++i)
        if (m_gfx[i])
            m_gfx[i]->UnloadResources();
}

void CHierarchyObject2D::Destroy()
{
    if (IsHierarchyFinalizing())
    {
        m_helpers.clear();
        m_gfx.clear();
    }
    else
    {
        // The helpers are detached here directly because RemoveAllGfx reaches them only when there
        // is a parent scene and m_gfxScene is still alive.
        for (const auto& [kind, helpers] : m_helpers)
            for (const std::shared_ptr<IHelper2D>& helper : helpers)
                if (helper)
                    helper->AttachGfxTo(nullptr);
        RemoveAllGfx();
    }
    CVisibleObject::Destroy();
}

// ---- Locale refresh

void CHierarchyObject2D::RegisterForLocaleRefresh()
{
    // Without a handle to itself the object is not registered and m_localeRegistered stays false,
    // so its destructor skips the lock.
    const std::shared_ptr<CHierarchyObject2D> self = GetSelf();
    if (!self)
        return;
    SLocaleRegistry& registry = LocaleRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    // emplace leaves an existing entry alone, so registering twice keeps a single entry.
    registry.objects.emplace(this, self);
    m_localeRegistered = true;
}

void CHierarchyObject2D::RefreshLocalizedObjects()
{
    SLocaleRegistry& registry = LocaleRegistry();
    std::vector<std::weak_ptr<CHierarchyObject2D>> entries;
    {
        std::lock_guard<std::mutex> guard(registry.lock);
        entries.reserve(registry.objects.size());
        // Weak handles are copied, so the list keeps no object alive. Objects registered during
        // the refresh are not in it and wait for the next one. The handle locked below may turn
        // out to be the last, and the destructor it then runs takes this same lock.
        for (const auto& [object, entry] : registry.objects)
            entries.push_back(entry);
    }
    // Refreshed outside the lock: a refresh may register objects. One whose
    // last owner let go meanwhile is skipped; its destructor takes it out.
    for (const std::weak_ptr<CHierarchyObject2D>& entry : entries)
        if (const std::shared_ptr<CHierarchyObject2D> object = entry.lock())
            object->RefreshLocalizedTexts();
}

size_t CHierarchyObject2D::GetLocaleRefreshCount()
{
    SLocaleRegistry& registry = LocaleRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    return registry.objects.size();
}
} // namespace Tarvo

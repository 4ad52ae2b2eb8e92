// The view, conversion, device-factor, nesting, drawing and life side of
// CBaseScene2D (the zoom, gesture and edge-scroll side is BaseScene2DZoom.cpp).
#include "scene2d/BaseScene2D.h"

#include "core/DeviceTypes.h"
#include "core/Kelm.h"
#include "core/KelmEnums.h"
#include "core/PortingManager.h"
#include "gfx/GfxRenderTarget.h"
#include "gfx/GfxRenderer.h"
#include "gfx/GfxScene.h"
#include "input/Input.h"
#include "input/WidgetsInput.h"
#include "io/IHierarchy.h"
#include "io/ILoadInfo.h"
#include "kernel/Log.h"
#include "kernel/Profiler.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/Property.h"
#include "scene2d/Helpers2D.h"
#include "scene2d/HierarchyObject2D.h"
#include "scene2d/RenderTargetSource.h"
#include "scene2d/Scene2DGameState.h"
#include "scene2d/ZoomingRectangle.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace Tarvo
{
namespace
{
// Keeps a view rectangle in scene units, maps points between it and the screen, and queues the
// renderer passes that draw the scene. Changes to the view only mark the matrix dirty; it is
// rebuilt on the next read or at the end of Update. Initialize makes the graphics scene and links
// it into that of the enclosing scene, and m_parentScene remembers that link so later moves and
// Destroy can undo it. Update advances the view, then UpdateDrawOrder queues the passes, where the
// outermost scene also draws the nested ones. The render texture is shared by all scenes of the
// process, so releasing it in one scene releases it for the others.
constexpr const char* kSource = "Objects/BaseScene2D";

constexpr std::array<SEnumListItem, 3> kDownscalePolicies = {
    SEnumListItem{kDownscaleDefault, "Default"},
    SEnumListItem{kDownscaleNone, "None"},
    SEnumListItem{kDownscaleForce, "Force"},
};

std::shared_ptr<CDropDownList> DownscalePolicyList()
{
    std::shared_ptr<CDropDownList> list;
    FillDropDownList(kDownscalePolicies, list);
    return list;
}

// The render texture that every scene draws into (at most one per process).
std::shared_ptr<IGfxRenderTexture>& SharedRenderTexture()
{
    // The holder is allocated once and never deleted, so no static destructor touches the texture
    // at process exit; the reference goes only through an explicit reset.
    static std::shared_ptr<IGfxRenderTexture>* const texture = new std::shared_ptr<IGfxRenderTexture>();
    return *texture;
}

// Whether the core's shutdown will forget the shared render texture (the
// core forgets its callbacks once it ran them).
bool& FinalizeCallbackRegistered()
{
    static bool registered = false;
    return registered;
}

// Runs as a finalize callback of the core. It drops the reference without calling
// ReleaseResources, unlike ReleaseSharedRenderTexture, and clears the flag so that a later core
// gets a registration of its own.
void ForgetSharedRenderTexture()
{
    SharedRenderTexture().reset();
    FinalizeCallbackRegistered() = false;
}

// The flag stays set until the callback has run, so repeated calls during the life of one core
// register it once.
void EnsureFinalizeCallback()
{
    if (FinalizeCallbackRegistered())
        return;
    FinalizeCallbackRegistered() = true;
    CKelm::AddFinalizeCallback(&ForgetSharedRenderTexture);
}

std::shared_ptr<IGfxRenderer> CoreRenderer()
{
    CKelm* const core = CKelm::GetCurrent();
    return core ? core->GetRenderer() : nullptr;
}

std::shared_ptr<IDeviceTypeInfo> CoreDevice()
{
    CKelm* const core = CKelm::GetCurrent();
    return core ? core->GetDeviceTypeInfo() : nullptr;
}

// The zero test alone would let NaN and infinity through, and one such divisor would spoil every
// coordinate computed from it. Negative values pass.
bool IsUsableDivisor(float value)
{
    return value != 0.0f && std::isfinite(value);
}

// A device factor from its text: the whole text a finite number above 0
// (blanks around it allowed), else 1.0 (a factor of 0 or a word would shrink
// every texture or forbid every zoom).
float ParseDeviceFactor(const char* text)
{
    char* end = nullptr;
    // strtof skips leading blanks and leaves end at text when it finds no number. So " 0.5 " gives
    // 0.5, while "0.5x" stops at the x and "high" reads nothing, and both of those give 1.0.
    const float value = std::strtof(text, &end);
    if (end == text)
        return 1.0f;
    while (*end == ' ' || *end == '\t')
        ++end;
    // The finite test also catches a number too large for a float, which strtof returns as
    // infinity; the comparison catches 0 and negative numbers.
    if (*end != '\0' || !std::isfinite(value) || !(value > 0.0f))
        return 1.0f;
    return value;
}

// The device's value of the key as a factor: 1.0 when the key is missing
// (logged) or the value is no usable factor.
float ReadDeviceFactor(const IDeviceTypeInfo& device, const std::string& key, const char* function)
{
    const char* const value = device.GetProperty(key.c_str());
    if (value == nullptr)
    {
        LogError(kSource, __LINE__, function, 0, "Missing device configuration key \"%s\".", key.c_str());
        return 1.0f;
    }
    return ParseDeviceFactor(value);
}

// Every graphics scene the scene lists, and the scenes those list, once each:
// a scene nested two deep queues no pass of its own, so with the direct
// children alone it would never be drawn.
void CollectChildScenes(const std::shared_ptr<IGfxScene>& scene, std::vector<std::shared_ptr<IGfxScene>>& out)
{
    std::vector<std::shared_ptr<IGfxScene>> children;
    scene->GetScenes(children);
    for (const std::shared_ptr<IGfxScene>& child : children)
    {
        // The search doubles as the visited test: a scene listed by two parents is added once, and
        // scenes that list each other end the recursion. The caller puts the root in the list
        // first, so the root is covered too.
        if (!child || std::find(out.begin(), out.end(), child) != out.end())
            continue;
        out.push_back(child);
        CollectChildScenes(child, out);
    }
}

// The target of every object registered with the hierarchy (empty, the
// screen, for one that has none of its own), or the screen alone when none
// is registered. The entries of objects that are gone are dropped first.
void AddRegisteredTargets(IHierarchy* hierarchy, std::vector<std::shared_ptr<IGfxRenderTarget>>& targets)
{
    bool registered = false;
    if (hierarchy != nullptr)
    {
        hierarchy->PurgeObjects();
        for (size_t i = 0;; ++i)
        {
            // The count is not asked for: the first index that yields no object ends the loop, so
            // a gap would hide the objects registered after it.
            const std::shared_ptr<IHierarchyObject> object = hierarchy->GetRegisteredObject(i);
            if (!object)
                break;
            registered = true;
            const auto* source = dynamic_cast<const IRenderTargetSource*>(object.get());
            targets.push_back(source != nullptr ? source->GetRenderTarget() : nullptr);
        }
    }
    if (!registered)
        targets.push_back(nullptr);
}
} // namespace

TARVO_IMPLEMENT_CLASS(CBaseScene2D, kClassHiddenInLists)

bool CBaseScene2D::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    // The shared render texture lives until a scene releases it or the engine ends.
    EnsureFinalizeCallback();

    SetFieldListProvider(
        ApplyFieldFlags(SetFieldGroup(type->AddField(CreateClassField("", "Scene Type", &CBaseScene2D::m_sceneType)),
                                      "Atlas"),
                        kFieldEnumerated),
        &EnumListProvider<EEnumList::SceneType>);
    SetFieldListProvider(ApplyFieldFlags(SetFieldGroup(type->AddField(CreateClassField(
                                                           "", "Texture Downscale Policy",
                                                           &CBaseScene2D::m_downscalePolicy)),
                                                       "Atlas"),
                                         kFieldEnumerated),
                         &DownscalePolicyList);
    type->AddField(CreateClassField("", "Render Texture Name", &CBaseScene2D::m_renderTextureName));
    ApplyFieldFlags(
        type->AddField(CreateClassField("", "Render Texture Downscale", &CBaseScene2D::m_renderTextureDownscale)),
        kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "ExternalZoomingRectangle",
                                                    &CBaseScene2D::m_externalZoomingRectangle)),
                    kFieldReadOnly);
    return true;
}

CBaseScene2D::CBaseScene2D() = default;
CBaseScene2D::~CBaseScene2D() = default;

// ---- Screen and conversions

vec2 CBaseScene2D::GetLogicalScreenSize() const
{
    static const std::array<vec2, 3> kResolutions = {vec2(1024.0f, 768.0f), vec2(1280.0f, 768.0f),
                                                     vec2(1366.0f, 768.0f)};
    const std::shared_ptr<IHierarchyProject> project = GetProject();
    // Without a project the mode is 0, which gives 1024 by 768; mode 1 gives 1280 by 768 and mode
    // 2 gives 1366 by 768.
    const int mode = project ? project->GetWidescreenMode() : 0;
    // A mode outside the table counts as 4:3.
    return mode >= 0 && mode < int(kResolutions.size()) ? kResolutions[size_t(mode)] : kResolutions[0];
}

vec2 CBaseScene2D::GetScreenSize() const
{
    if (const std::shared_ptr<IHierarchyProject> project = GetProject())
    {
        float width = 0.0f;
        float height = 0.0f;
        // A size with a zero or non-finite side is refused and the logical size used instead, so
        // callers may divide by either component of the result.
        if (project->GetScreenSize(width, height) && IsUsableDivisor(width) && IsUsableDivisor(height))
            return vec2(width, height);
    }
    return GetLogicalScreenSize();
}

float CBaseScene2D::GetScreenAspect() const
{
    const vec2 screen = GetScreenSize();
    return screen.x / screen.y;
}

float CBaseScene2D::GetLogicalAspect() const
{
    const vec2 logical = GetLogicalScreenSize();
    return logical.x / logical.y;
}

// All four divisors are tested together because one direction divides by the screen size and the
// other by the view size. If any is unusable, both directions return their input unchanged and so
// remain inverses of each other.
bool CBaseScene2D::HasUsableMapping(const vec2& screen) const
{
    return IsUsableDivisor(screen.x) && IsUsableDivisor(screen.y) && IsUsableDivisor(m_viewSize.x) &&
           IsUsableDivisor(m_viewSize.y);
}

vec2 CBaseScene2D::ScreenToScene(const vec2& p) const
{
    // ScreenToSceneScale makes the same test, but without this one an unusable mapping would
    // return p shifted by the view position instead of p itself.
    if (!HasUsableMapping(GetScreenSize()))
        return p;
    // With a 1024 by 768 screen and a 512 by 384 view at (10, 20), the screen point (200, 100)
    // scales to (100, 50) and lands on (110, 70) in the scene.
    return m_viewPosition + ScreenToSceneScale(p);
}

vec2 CBaseScene2D::SceneToScreen(const vec2& p) const
{
    if (!HasUsableMapping(GetScreenSize()))
        return p;
    // The shift comes before the scale, the reverse of ScreenToScene: (110, 70) less (10, 20) is
    // (100, 50), which scales back to (200, 100).
    return SceneToScreenScale(p - m_viewPosition);
}

vec2 CBaseScene2D::ScreenToSceneScale(const vec2& v) const
{
    const vec2 screen = GetScreenSize();
    if (!HasUsableMapping(screen))
        return v;
    return vec2(v.x / screen.x * m_viewSize.x, v.y / screen.y * m_viewSize.y);
}

vec2 CBaseScene2D::SceneToScreenScale(const vec2& v) const
{
    const vec2 screen = GetScreenSize();
    if (!HasUsableMapping(screen))
        return v;
    return vec2(v.x / m_viewSize.x * screen.x, v.y / m_viewSize.y * screen.y);
}

// ---- View

void CBaseScene2D::SetViewPosition(const vec2& position)
{
    // An unchanged position leaves the matrix valid and spares the objects below an invalidation.
    if (position == m_viewPosition)
        return;
    m_viewPosition = position;
    MarkTransformDirty();
}

void CBaseScene2D::SetViewSize(const vec2& size)
{
    if (size == m_viewSize)
        return;
    m_viewSize = size;
    MarkTransformDirty();
}

vec2 CBaseScene2D::GetViewScale() const
{
    const vec2 screen = GetScreenSize();
    if (!HasUsableMapping(screen))
        return vec2(1.0f, 1.0f);
    // Screen units per scene unit: a 512 wide view on a 1024 wide screen has a scale of 2, so a
    // larger scale means a smaller view.
    return vec2(screen.x / m_viewSize.x, screen.y / m_viewSize.y);
}

void CBaseScene2D::SetViewScale(const vec2& scale)
{
    // A zero or undefined scale names no view size.
    if (!IsUsableDivisor(scale.x) || !IsUsableDivisor(scale.y))
        return;
    const vec2 screen = GetScreenSize();
    // Only the size changes. The view position is the top left corner and stays put, so the view
    // grows or shrinks from that corner, not from its centre.
    SetViewSize(vec2(screen.x / scale.x, screen.y / scale.y));
}

rect CBaseScene2D::GetViewRect() const
{
    return rect(m_viewPosition.x, m_viewPosition.y, m_viewPosition.x + m_viewSize.x,
                m_viewPosition.y + m_viewSize.y);
}

const matrix4& CBaseScene2D::GetGlobalTransform() const
{
    // The matrix is built on demand in a const method, so several view changes between two reads
    // cost one rebuild. Read it through here, since m_transform may be stale while the flag is
    // set.
    if (m_transformDirty)
        UpdateTransform();
    return m_transform;
}

void CBaseScene2D::UpdateTransform() const
{
    const vec2 scale = GetViewScale();
    matrix4 offset;
    offset.SetTranslation(vec3(-m_viewPosition.x, -m_viewPosition.y, 0.0f));
    matrix4 scaling;
    scaling.SetScale(vec3(scale.x, scale.y, 1.0f));
    // The factors follow SceneToScreen: the shift by the view position, then the scale. Depth is
    // neither shifted nor scaled.
    m_transform = offset * scaling;
    m_transformDirty = false;
}

void CBaseScene2D::MarkTransformDirty()
{
    // Only the step from clean to dirty is passed on; further changes before the next rebuild are
    // already covered by the first notice.
    if (m_transformDirty)
        return;
    m_transformDirty = true;
    // The base version is called by name because the override in this class sets the flag as well
    // and has no early return.
    CVisibleObject::InvalidateTransform();
}

void CBaseScene2D::InvalidateTransform()
{
    m_transformDirty = true;
    CVisibleObject::InvalidateTransform();
}

bool CBaseScene2D::AnimateView(const vec2& position, const vec2& size, float time)
{
    // A time that is not a finite positive number would never end (or never
    // move): it applies at once like a zero time.
    if (!(time > 0.0f) || !std::isfinite(time))
    {
        // An animation still running has to stop here, or the next Update would overwrite the view
        // just set.
        m_animating = false;
        SetViewPosition(position);
        SetViewSize(size);
        return true;
    }
    // The check above guarantees a duration greater than zero, which UpdateViewAnimation relies on
    // when it divides by it.
    m_animationDuration = time;
    m_animationElapsed = 0.0f;
    m_animating = true;
    // The start is the view as it stands now, so a call made during another animation carries on
    // from the current place without a jump.
    m_animationStartPosition = m_viewPosition;
    m_animationStartSize = m_viewSize;
    m_animationTargetPosition = position;
    m_animationTargetSize = size;
    return true;
}

bool CBaseScene2D::AnimateViewToRect(const rect& r, float time)
{
    return AnimateView(vec2(r.left, r.top), vec2(r.right - r.left, r.bottom - r.top), time);
}

void CBaseScene2D::UpdateViewAnimation(float dt)
{
    if (!m_animating)
        return;
    m_animationElapsed += dt;
    float t = m_animationElapsed / m_animationDuration;
    // The last step usually overshoots: a duration of 0.5 with 0.51 elapsed gives 1.02. Clamping
    // to 1 ends exactly on the target instead of extrapolating past it.
    if (t >= 1.0f)
    {
        t = 1.0f;
        m_animating = false;
    }
    // Control points (target, start, target, start): the smooth step from
    // start to target, at rest at both ends.
    m_viewPosition = CatmullRom(m_animationTargetPosition, m_animationStartPosition, m_animationTargetPosition,
                                m_animationStartPosition, t);
    // The size follows the same curve as the position, so both start and arrive together. At t =
    // 0.25 the smooth step has covered 3/16 - 2/64, about 16 percent of the way.
    m_viewSize =
        CatmullRom(m_animationTargetSize, m_animationStartSize, m_animationTargetSize, m_animationStartSize, t);
    // Position and size were written directly, not through their setters, so this single call
    // stands for both changes.
    MarkTransformDirty();
}

// ---- Device settings

float CBaseScene2D::GetAtlasDownscaleFactor() const
{
    // The two fixed policies answer before the device is asked, so they work without a device and
    // leave the cached factor alone.
    if (m_downscalePolicy == kDownscaleNone)
        return 1.0f;
    if (m_downscalePolicy == kDownscaleForce)
        return 0.5f;
    const std::shared_ptr<IDeviceTypeInfo> device = CoreDevice();
    if (m_atlasFactor >= 0.0f && device == m_atlasFactorDevice)
        return m_atlasFactor;
    m_atlasFactorDevice = device;
    constexpr const char* kFunction = "CBaseScene2D::GetAtlasDownscaleFactor";
    if (!device)
    {
        LogError(kSource, __LINE__, kFunction, 0,
                 "Cannot determine atlas downscale factor. Device type information is not set!");
        return 1.0f;
    }
    const std::string key =
        "AtlasDownscaleFactor.SceneType(" + SceneTypeToString(static_cast<unsigned>(m_sceneType)) + ")";
    if (device->GetProperty(key.c_str()) == nullptr)
    {
        // Not cached: the next call asks (and reports) again.
        LogError(kSource, __LINE__, kFunction, 0, "Missing device configuration key \"%s\".", key.c_str());
        return 1.0f;
    }
    // A parsed factor is above 0 and the fallback is 1.0, so the stored value passes the >= 0 test
    // that marks the cache as filled.
    m_atlasFactor = ReadDeviceFactor(*device, key, kFunction);
    return m_atlasFactor;
}

float CBaseScene2D::GetDeviceMaxZoomFactor() const
{
    CKelm* const core = CKelm::GetCurrent();
    // Load information that is already loaded takes precedence over the device. Its answer is
    // asked for on every call and does not enter the cache below.
    if (const std::shared_ptr<ILoadInfo> loadInfo = core ? core->GetLoadInfo() : nullptr;
        loadInfo && loadInfo->IsLoaded())
        return loadInfo->GetMaxZoomFactor(static_cast<unsigned>(m_sceneType));
    const std::shared_ptr<IDeviceTypeInfo> device = CoreDevice();
    if (device == m_zoomFactorDevice)
        return m_maxZoomFactor;
    // The device is remembered before its key is read, and the fallback of 1.0 is stored like a
    // real value. A missing key is therefore logged once per device, not on every call.
    m_zoomFactorDevice = device;
    constexpr const char* kFunction = "CBaseScene2D::GetDeviceMaxZoomFactor";
    if (!device)
    {
        LogError(kSource, __LINE__, kFunction, 0,
                 "Cannot determine max zoom factor. Device type information is not set!");
        m_maxZoomFactor = 1.0f;
        return m_maxZoomFactor;
    }
    const std::string key = "MaxZoomFactor.SceneType(" + SceneTypeToString(static_cast<unsigned>(m_sceneType)) + ")";
    m_maxZoomFactor = ReadDeviceFactor(*device, key, kFunction);
    return m_maxZoomFactor;
}

void CBaseScene2D::EnableRenderToTexture(int downscale)
{
    // This is a request for one pass: QueueRenderPasses clears it once the texture has been
    // queued. The divisor is clamped to 1 through 16, so 0 becomes 1 and 40 becomes 16.
    m_renderToTexture = true;
    m_renderTextureDownscale = downscale < 1 ? 1 : downscale > 16 ? 16 : downscale;
}

std::shared_ptr<IGfxRenderTexture> CBaseScene2D::GetSharedRenderTexture()
{
    return SharedRenderTexture();
}

void CBaseScene2D::ReleaseSharedRenderTexture()
{
    std::shared_ptr<IGfxRenderTexture>& texture = SharedRenderTexture();
    // Others may still hold the texture through GetSharedRenderTexture, so its resources are
    // released explicitly; dropping this reference alone might not free them.
    if (texture)
        texture->ReleaseResources();
    texture.reset();
}

// ---- Graphics scene

void CBaseScene2D::SetGfxScene(const std::shared_ptr<IGfxScene2D>& scene)
{
    if (scene == m_gfxScene)
    {
        // Even with the same graphics scene the objects below are attached again. The base version
        // is named because the override in this class does nothing.
        CVisibleObject::AttachGfxTo(scene, true);
        return;
    }
    // A nested scene's graphics scene leaves the enclosing one's with the old
    // scene and enters it with the new one.
    const std::shared_ptr<CBaseScene2D> enclosing = m_parentScene.lock();
    const std::shared_ptr<IGfxScene2D> outer = enclosing ? enclosing->GetGfxScene() : nullptr;
    // The old graphics scene must leave the outer one before m_gfxScene is overwritten, since that
    // member is what identifies it for removal.
    if (outer && m_gfxScene)
        outer->RemoveScene(m_gfxScene);
    AttachOwnGfx(nullptr);
    m_gfxScene = scene;
    if (outer && m_gfxScene)
        outer->AddScene(m_gfxScene);
    // The objects below move into the new graphics scene (each leaves the one
    // it was registered with).
    CVisibleObject::AttachGfxTo(scene, true);
    AttachOwnGfx(scene);
}

// The two frames are held by members and attached separately from the objects below. A null scene
// detaches them.
void CBaseScene2D::AttachOwnGfx(const std::shared_ptr<IGfxScene2D>& scene)
{
    if (m_screenFrame)
        m_screenFrame->AttachGfxTo(scene);
    if (m_zoomFrame)
        m_zoomFrame->AttachGfxTo(scene);
}

// Deliberately empty: an enclosing scene that attaches its objects stops here, so the objects of
// this scene stay in its own graphics scene. Code in this class that wants to attach them calls
// CVisibleObject::AttachGfxTo by name.
void CBaseScene2D::AttachGfxTo(const std::shared_ptr<IGfxScene2D>&, bool)
{
}

void CBaseScene2D::LinkToEnclosingScene()
{
    // By now the tree may already show the new parent, so the old link is found through
    // m_parentScene. Removing before adding also keeps a call with an unchanged enclosing scene
    // from listing this one twice.
    if (const std::shared_ptr<CBaseScene2D> previous = m_parentScene.lock())
        if (const std::shared_ptr<IGfxScene2D> outer = previous->GetGfxScene(); outer && m_gfxScene)
            outer->RemoveScene(m_gfxScene);
    const std::shared_ptr<CBaseScene2D> enclosing = CHierarchyObject2D::FindParentScene(*this);
    if (enclosing)
        if (const std::shared_ptr<IGfxScene2D> outer = enclosing->GetGfxScene(); outer && m_gfxScene)
            outer->AddScene(m_gfxScene);
    m_parentScene = enclosing;
}

void CBaseScene2D::QueueRenderPasses()
{
    const std::shared_ptr<IGfxRenderer> renderer = CoreRenderer();
    if (!renderer || !m_gfxScene)
        return;
    std::shared_ptr<IGfxRenderTexture>& texture = SharedRenderTexture();
    // The texture is made only when a pass was requested and no scene has made one yet; an
    // existing one is reused with the size and name it was created with.
    if (!m_renderTextureName.empty() && m_renderToTexture && !IsEditing() && !texture)
    {
        const vec2 screen = GetScreenSize();
        const float downscale = float(m_renderTextureDownscale < 1 ? 1 : m_renderTextureDownscale);
        // A 1024 by 768 screen with a divisor of 3 gives 341 by 256. A side that rounds to 0
        // creates no texture.
        const int width = int(std::lround(screen.x / downscale));
        const int height = int(std::lround(screen.y / downscale));
        if (width > 0 && height > 0)
        {
            texture = renderer->CreateRenderTexture(m_renderTextureName, width, height, true);
            if (texture)
            {
                // A core made after an earlier one ended forgets it too.
                EnsureFinalizeCallback();
                matrix4 view;
                // The view is shrunk by the same divisor as the texture, so the whole screen still
                // fits into it.
                view.SetScale(vec3(1.0f / downscale, 1.0f / downscale, 1.0f));
                texture->SetViewTransform(view);
                texture->LoadResources();
            }
        }
    }

    std::vector<std::shared_ptr<IGfxRenderTarget>> targets;
    if (texture && m_renderToTexture && !m_renderTextureName.empty())
    {
        texture->Enqueue();
        // Cleared only once the texture is queued: if its creation failed, the request stands and
        // the next call tries again.
        m_renderToTexture = false;
        targets.push_back(texture);
    }
    // A nested scene adds no registered target or screen, because the outermost scene draws it
    // through CollectChildScenes; doing both would draw it twice. It still goes on when it has the
    // texture to fill.
    if (!GetEnclosingScene())
        AddRegisteredTargets(GetHierarchy().get(), targets);
    if (targets.empty())
        return;

    // This scene comes first, so for each target its pass is queued before those of the scenes
    // nested in it.
    std::vector<std::shared_ptr<IGfxScene>> scenes{m_gfxScene};
    CollectChildScenes(m_gfxScene, scenes);
    for (const std::shared_ptr<IGfxRenderTarget>& target : targets)
        for (const std::shared_ptr<IGfxScene>& scene : scenes)
            renderer->RenderToTarget(target, nullptr, scene);
}

// ---- Object life

bool CBaseScene2D::IsEditing() const
{
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    return hierarchy && hierarchy->IsEditorHierarchy();
}

void CBaseScene2D::Initialize(const std::shared_ptr<IHierarchy>& hierarchy)
{
    CVisibleObject::Initialize(hierarchy);
    // Without a renderer m_gfxScene stays null, which is why later uses test it first.
    if (const std::shared_ptr<IGfxRenderer> renderer = CoreRenderer())
        m_gfxScene = renderer->CreateScene2D();
    // The link needs the graphics scene made just above, and the frames made below are attached to
    // that same scene, so this order matters.
    LinkToEnclosingScene();
    if (IsEditing())
        CreateSceneHelpers();
}

void CBaseScene2D::Destroy()
{
    CKelm* const core = CKelm::GetCurrent();
    if (const std::shared_ptr<IInput> input = core ? core->GetInput() : nullptr)
        if (const std::shared_ptr<IWidgetsInputManager> manager = input->GetWidgetsInputManager())
            manager->RemoveGlobalInputListener(GetSharedSelf());
    ReleaseSharedRenderTexture();
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    // When the whole hierarchy is ending, the graphics scene is emptied in one call; otherwise
    // only the frames are detached here.
    if (hierarchy && hierarchy->IsFinalizing())
    {
        if (m_gfxScene)
            m_gfxScene->ClearObjects();
    }
    else
    {
        AttachOwnGfx(nullptr);
    }
    // Out of the enclosing scene's graphics scene.
    if (const std::shared_ptr<CBaseScene2D> enclosing = m_parentScene.lock())
        if (const std::shared_ptr<IGfxScene2D> outer = enclosing->GetGfxScene(); outer && m_gfxScene)
            outer->RemoveScene(m_gfxScene);
    // The link is dropped only after the removal above, which needs it to find the outer graphics
    // scene.
    m_parentScene.reset();
    m_screenFrame.reset();
    m_zoomFrame.reset();
    // The base class goes last, because the steps above still use the hierarchy and this object's
    // own shared pointer.
    CVisibleObject::Destroy();
}

void CBaseScene2D::OnLoad()
{
    CVisibleObject::OnLoad();
    UpdateSceneHelpers();
    if (const std::shared_ptr<CZoomingRectangle> rectangle = GetZoomingRectangle())
        rectangle->UpdateZoomArea();
    CKelm* const core = CKelm::GetCurrent();
    const std::shared_ptr<IPortingManager> porting = core ? core->GetPortingManager() : nullptr;
    // A missing porting manager does not prevent the zoom; only one that reports no support does.
    if (!porting || porting->IsSupported())
        ZoomToAnchor(0.0f);
    if (m_gfxScene)
        CVisibleObject::AttachGfxTo(m_gfxScene, true);
}

void CBaseScene2D::SetParent(const std::shared_ptr<CHierarchyObject>& parent)
{
    Profiler::Scope sample("CScene2D::SetParent");
    CVisibleObject::SetParent(parent);
    // FindParentScene starts from this object's place in the tree, so the link is renewed after
    // the base class has set the new parent.
    LinkToEnclosingScene();
    if (m_gfxScene)
        CVisibleObject::AttachGfxTo(m_gfxScene, true);
    UpdateSceneHelpers();
}

void CBaseScene2D::OnParentMoved()
{
    Profiler::Scope sample("CBaseScene2D::OnParentMoved");
    CVisibleObject::OnParentMoved();
    UpdateSceneHelpers();
    LinkToEnclosingScene();
}

void CBaseScene2D::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CVisibleObject::OnPropertyChange(field);
    if (field && (field->GetName() == "Top left" || field->GetName() == "Bottom right"))
        UpdateSceneHelpers();
}

void CBaseScene2D::Update(float timeStep)
{
    // The base update runs first, so a view change or animation started during it takes effect in
    // the same frame.
    CVisibleObject::Update(timeStep);
    // A close-up zoom freezes the view (its animation resumes afterwards).
    if (!GetScene2DGameState().IsZoomShown())
    {
        // Elapsed time is counted only in this call, so an animation held back by a close-up zoom
        // continues from where it stopped.
        UpdateViewAnimation(timeStep);
        UpdateEdgeScroll(timeStep);
    }
    // Rebuilding after both view steps also clears the flag, so the next change is passed on to
    // the objects below again.
    if (m_transformDirty)
        UpdateTransform();
}

void CBaseScene2D::UpdateDrawOrder()
{
    // The draw order below is settled before the passes that draw it are queued.
    CVisibleObject::UpdateDrawOrder();
    QueueRenderPasses();
}

// ---- Editor frames and property states

bool CBaseScene2D::IsPropertyReadOnly(const std::string& name) const
{
    return std::find(m_readOnlyProperties.begin(), m_readOnlyProperties.end(), name) != m_readOnlyProperties.end();
}

void CBaseScene2D::SetPropertyReadOnly(const char* name, bool readOnly)
{
    const auto found = std::find(m_readOnlyProperties.begin(), m_readOnlyProperties.end(), name);
    // The name is recorded even if no such property exists now, and at most once, so a single
    // erase is enough to make it writable again.
    if (readOnly && found == m_readOnlyProperties.end())
        m_readOnlyProperties.emplace_back(name);
    else if (!readOnly && found != m_readOnlyProperties.end())
        m_readOnlyProperties.erase(found);
    if (const std::shared_ptr<IProperty> property = FindProperty(name, ""))
        property->SetReadOnly(readOnly ? 1u : 0u);
}

std::shared_ptr<CBoundingRectangle2D> CBaseScene2D::MakeSceneHelper(const color& tint)
{
    std::shared_ptr<CBoundingRectangle2D> helper = CBoundingRectangle2D::Create();
    if (!helper)
        return nullptr;
    helper->SetOwner(std::static_pointer_cast<CHierarchyObject>(GetSelf()));
    helper->SetColor(tint.r, tint.g, tint.b, tint.a);
    helper->SetFillVisible(false);
    helper->SetState(1);
    // The frame joins the graphics scene current at this moment; SetGfxScene moves it later
    // through AttachOwnGfx.
    helper->AttachGfxTo(m_gfxScene);
    return helper;
}

void CBaseScene2D::CreateSceneHelpers()
{
    // Green frames the logical screen and magenta the zoom area. Only Initialize calls this, and
    // only while editing.
    m_screenFrame = MakeSceneHelper(color(0.0f, 1.0f, 0.0f, 1.0f));
    m_zoomFrame = MakeSceneHelper(color(1.0f, 0.0f, 1.0f, 1.0f));
    UpdateSceneHelpers();
}

void CBaseScene2D::UpdateSceneHelpers()
{
    // Outside the editor both frames are null and the call does nothing, so load, parent and
    // property handlers may call it freely.
    if (m_screenFrame)
    {
        // The logical size is used, not the actual screen size, so the frame does not depend on
        // the window.
        const vec2 logical = GetLogicalScreenSize();
        m_screenFrame->SetSize(logical.x, logical.y);
        m_screenFrame->UpdateTransform();
    }
    if (m_zoomFrame)
    {
        const rect& area = GetZoomArea().Area;
        m_zoomFrame->SetPosition(vec2(area.left, area.top));
        m_zoomFrame->SetSize(area.GetWidth(), area.GetHeight());
        m_zoomFrame->UpdateTransform();
    }
}
} // namespace Tarvo

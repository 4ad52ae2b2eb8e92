#include "scene2d/BaseScene2D.h"

#include "reflection/ClassRegistration.h"
#include "scene2d/HierarchyObject2D.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CBaseScene2D, kClassHiddenInLists)

bool CBaseScene2D::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

CBaseScene2D::CBaseScene2D() = default;
CBaseScene2D::~CBaseScene2D() = default;

// ---- Screen and conversions

vec2 CBaseScene2D::GetResolution() const
{
    return vec2(1024.0f, 768.0f);
}

vec2 CBaseScene2D::GetScreenSize() const
{
    return GetResolution();
}

float CBaseScene2D::GetScreenAspect() const
{
    const vec2 screen = GetScreenSize();
    return screen.x / screen.y;
}

float CBaseScene2D::GetLogicalAspect() const
{
    const vec2 logical = GetResolution();
    return logical.x / logical.y;
}

vec2 CBaseScene2D::ScreenToScene(const vec2& p) const
{
    return m_viewPosition + ScreenToSceneScale(p);
}

vec2 CBaseScene2D::SceneToScreen(const vec2& p) const
{
    return SceneToScreenScale(p - m_viewPosition);
}

vec2 CBaseScene2D::ScreenToSceneScale(const vec2& v) const
{
    const vec2 screen = GetScreenSize();
    return vec2(v.x / screen.x * m_viewSize.x, v.y / screen.y * m_viewSize.y);
}

vec2 CBaseScene2D::SceneToScreenScale(const vec2& v) const
{
    const vec2 screen = GetScreenSize();
    return vec2(v.x / m_viewSize.x * screen.x, v.y / m_viewSize.y * screen.y);
}

// ---- View

void CBaseScene2D::SetViewPosition(const vec2& position)
{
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
    return vec2(screen.x / m_viewSize.x, screen.y / m_viewSize.y);
}

void CBaseScene2D::SetViewScale(const vec2& scale)
{
    const vec2 screen = GetScreenSize();
    SetViewSize(vec2(screen.x / scale.x, screen.y / scale.y));
}

rect CBaseScene2D::GetViewRect() const
{
    return rect(m_viewPosition.x, m_viewPosition.y, m_viewPosition.x + m_viewSize.x,
                m_viewPosition.y + m_viewSize.y);
}

const matrix4& CBaseScene2D::GetGlobalTransform() const
{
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
    m_transform = offset * scaling;
    m_transformDirty = false;
}

void CBaseScene2D::MarkTransformDirty()
{
    if (m_transformDirty)
        return;
    m_transformDirty = true;
    CVisibleObject::InvalidateTransform();
}

void CBaseScene2D::InvalidateTransform()
{
    m_transformDirty = true;
    CVisibleObject::InvalidateTransform();
}

bool CBaseScene2D::AnimateView(const vec2&, const vec2&, float)
{
    return true;
}

bool CBaseScene2D::AnimateViewToRect(const rect& r, float time)
{
    return AnimateView(vec2(r.left, r.top), vec2(r.right - r.left, r.bottom - r.top), time);
}

void CBaseScene2D::UpdateViewAnimation(float)
{
}

// ---- Device settings

float CBaseScene2D::GetAtlasDownscaleFactor() const
{
    return 1.0f;
}

float CBaseScene2D::GetDeviceMaxZoomFactor() const
{
    return 1.0f;
}

void CBaseScene2D::RequestRenderToTexture(int downscale)
{
    m_renderToTexture = true;
    m_renderTextureDownscale = downscale < 1 ? 1 : downscale > 16 ? 16 : downscale;
}

// ---- Graphics scene

void CBaseScene2D::SetGfxScene(const std::shared_ptr<IGfxScene2D>& scene)
{
    m_gfxScene = scene;
    // The objects below move into the new graphics scene (each leaves the one
    // it was registered with).
    CVisibleObject::AttachGfxTo(scene, true);
}

void CBaseScene2D::AttachGfxTo(const std::shared_ptr<IGfxScene2D>&, bool)
{
}

// ---- Object life

bool CBaseScene2D::IsEditing() const
{
    return false;
}

void CBaseScene2D::Initialize(const std::shared_ptr<IHierarchy>& hierarchy)
{
    CVisibleObject::Initialize(hierarchy);
}

void CBaseScene2D::Destroy()
{
    CVisibleObject::Destroy();
}

void CBaseScene2D::OnLoad()
{
    CVisibleObject::OnLoad();
}

void CBaseScene2D::SetParent(const std::shared_ptr<CHierarchyObject>& parent)
{
    CVisibleObject::SetParent(parent);
}

void CBaseScene2D::OnParentMoved()
{
    CVisibleObject::OnParentMoved();
}

void CBaseScene2D::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CVisibleObject::OnPropertyChange(field);
}

void CBaseScene2D::Update(float timeStep)
{
    CVisibleObject::Update(timeStep);
    if (m_transformDirty)
        UpdateTransform();
}

void CBaseScene2D::UpdateDrawOrder()
{
    CVisibleObject::UpdateDrawOrder();
}

void CBaseScene2D::CreateSceneHelpers()
{
}

void CBaseScene2D::UpdateSceneHelpers()
{
}
} // namespace Tarvo

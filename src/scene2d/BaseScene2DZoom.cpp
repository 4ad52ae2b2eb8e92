// The zoom, gesture and edge-scroll side of CBaseScene2D.
#include "input/GestureEvents.h"
#include "scene2d/BaseScene2D.h"
#include "scene2d/Scene2DGameState.h"

namespace Tarvo
{
namespace
{
std::shared_ptr<IScene2DGameState>& InstalledGameState()
{
    static std::shared_ptr<IScene2DGameState> state;
    return state;
}
} // namespace

void SetScene2DGameState(std::shared_ptr<IScene2DGameState> state)
{
    InstalledGameState() = std::move(state);
}

IScene2DGameState& GetScene2DGameState()
{
    static IScene2DGameState defaults;
    const std::shared_ptr<IScene2DGameState>& state = InstalledGameState();
    return state ? *state : defaults;
}

const SZoomArea& CBaseScene2D::GetDefaultZoomArea() const
{
    static const SZoomArea area;
    return area;
}

const SZoomArea& CBaseScene2D::GetZoomArea() const
{
    return GetDefaultZoomArea();
}

bool CBaseScene2D::IsDeformationAllowed() const
{
    return GetZoomArea().AllowDeformation;
}

bool CBaseScene2D::IsUserDraggingAllowed() const
{
    return GetZoomArea().AllowUserDragging;
}

bool CBaseScene2D::IsUserZoomingAllowed() const
{
    return GetZoomArea().AllowUserZooming;
}

vec2 CBaseScene2D::GetZoomAnchor() const
{
    return GetZoomArea().Anchor;
}

vec2 CBaseScene2D::GetZoomFactor() const
{
    const rect& area = GetZoomArea().Area;
    return vec2(area.GetWidth() / m_viewSize.x, area.GetHeight() / m_viewSize.y);
}

float CBaseScene2D::GetMaxZoomFactor() const
{
    return 1.0f;
}

bool CBaseScene2D::CanUserDrag() const
{
    return false;
}

bool CBaseScene2D::CanUserZoom() const
{
    return false;
}

void CBaseScene2D::ClampViewRect(rect&, const vec2&) const
{
}

void CBaseScene2D::ZoomToRect(rect, float, bool)
{
}

void CBaseScene2D::ZoomToPoint(const vec2& point, float time, float zoom, bool clamp)
{
    ZoomToPoint(point, time, vec2(zoom, zoom), clamp);
}

void CBaseScene2D::ZoomToPoint(const vec2&, float, const vec2&, bool)
{
}

void CBaseScene2D::ZoomToPointMax(const vec2& point, float time)
{
    const float zoom = GetMaxZoomFactor();
    ZoomToPoint(point, time, vec2(zoom, zoom), true);
}

void CBaseScene2D::ZoomAtPoint(const vec2&, float, const vec2&, bool)
{
}

void CBaseScene2D::ZoomAtPointMax(const vec2& point, float time)
{
    const float zoom = GetMaxZoomFactor();
    ZoomAtPoint(point, time, vec2(zoom, zoom), true);
}

void CBaseScene2D::ZoomToAnchor(float)
{
}

void CBaseScene2D::SetZoomingRectangle(const std::shared_ptr<CZoomingRectangle>&, float)
{
}

void CBaseScene2D::ResetZoomingRectangle(float time)
{
    SetZoomingRectangle(nullptr, time);
}

std::shared_ptr<CZoomingRectangle> CBaseScene2D::GetZoomingRectangle() const
{
    return nullptr;
}

void CBaseScene2D::AddInputCatcher(const std::shared_ptr<CHierarchyObject>&)
{
}

void CBaseScene2D::RemoveInputCatcher(const std::shared_ptr<CHierarchyObject>&)
{
}

void CBaseScene2D::SetEdgeScrollFromPoint(const vec2&)
{
}

void CBaseScene2D::UpdateEdgeScroll(float)
{
}

void CBaseScene2D::GlobalInputOnGestureStart(const std::shared_ptr<CHierarchyObject>&, const SGestureInfo&)
{
}

void CBaseScene2D::GlobalInputOnGestureUpdate(const std::shared_ptr<CHierarchyObject>&, const SGestureInfo&)
{
}

void CBaseScene2D::GlobalInputOnGestureEnd(const std::shared_ptr<CHierarchyObject>&, const SGestureInfo&)
{
}

void CBaseScene2D::GlobalInputOnGestureCancel(const std::shared_ptr<CHierarchyObject>&, const SGestureInfo&)
{
}

void CBaseScene2D::EnterLocation()
{
    CVisibleObject::EnterLocation();
}

void CBaseScene2D::LeaveLocation()
{
    CVisibleObject::LeaveLocation();
}
} // namespace Tarvo

// The zoom, gesture and edge-scroll side of CBaseScene2D.
//
// Every zoom ends in ZoomToRect: the requested view rectangle, fitted into the
// zoom limits when asked (ClampViewRect), goes to the view animation. A
// request that cannot give a view (a coordinate that is not finite, a width or
// height that is not positive, a zoom factor that is not positive) is ignored,
// so that no conversion of the scene ever divides by a zero view size.
#include "core/Gestures.h"
#include "core/Kelm.h"
#include "core/PortingManager.h"
#include "gfx/GfxScene.h"
#include "input/GestureEvents.h"
#include "input/Input.h"
#include "input/LowLevelInputSource.h"
#include "input/WidgetsInput.h"
#include "io/IHierarchy.h"
#include "scene2d/BaseScene2D.h"
#include "scene2d/Scene2DGameState.h"
#include "scene2d/ZoomingRectangle.h"

#include <algorithm>
#include <cmath>

namespace Tarvo
{
namespace
{
// Scene units per second at full edge-scroll strength.
constexpr float kEdgeScrollSpeed = 300.0f;
// The smallest ratio a view keeps when deformation is not allowed (4:3).
constexpr float kMinUndeformedAspect = 1.3333334f;

std::shared_ptr<IScene2DGameState>& InstalledGameState()
{
    static std::shared_ptr<IScene2DGameState> state;
    return state;
}

bool IsFinite(const vec2& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

bool IsUsableView(const rect& r)
{
    return std::isfinite(r.left) && std::isfinite(r.top) && std::isfinite(r.right) && std::isfinite(r.bottom) &&
           r.right > r.left && r.bottom > r.top;
}

bool IsUsableZoom(const vec2& zoom)
{
    return IsFinite(zoom) && zoom.x > 0.0f && zoom.y > 0.0f;
}

rect Moved(const rect& r, const vec2& d)
{
    return rect(r.left + d.x, r.top + d.y, r.right + d.x, r.bottom + d.y);
}

std::shared_ptr<IInput> CoreInput()
{
    IKelm* const kelm = CKelm::Kelm();
    return kelm != nullptr ? kelm->GetInput() : nullptr;
}

// The window's client size from the engine's low-level input source; (0, 0)
// when there is no input or no source.
vec2 ClientSize()
{
    const std::shared_ptr<IInput> input = CoreInput();
    const std::shared_ptr<ILowLevelInputSource> source = input ? input->GetLowLevelInputSource() : nullptr;
    return source ? source->GetClientSize() : vec2(0.0f, 0.0f);
}

// The device's support switch; a core without a porting manager counts as
// supported (the switch is always on).
bool IsDeviceSupported()
{
    IKelm* const kelm = CKelm::Kelm();
    const std::shared_ptr<IPortingManager> porting = kelm != nullptr ? kelm->GetPortingManager() : nullptr;
    return !porting || porting->IsSupported();
}

// Which edge a screen rectangle (top, bottom, left, right; a point has
// top == bottom and left == right) lies beyond, against inner lines at a tenth
// of the client size from each edge, and how deep: 0 on the inner line, 1 on
// the window's edge. The vertical tests come first; every comparison is
// strict. A client size that gives no margin (zero, negative, not a number)
// gives no scroll.
void EdgeScrollFor(float top, float bottom, float left, float right, const vec2& client, uint8_t& direction,
                   float& strength)
{
    direction = 0;
    strength = 0.0f;
    const float x1 = 0.1f * client.x;
    const float x2 = 0.9f * client.x;
    const float y1 = 0.1f * client.y;
    const float y2 = 0.9f * client.y;
    const float innerLeft = std::min(x1, x2);
    const float innerRight = std::max(x1, x2);
    const float innerTop = std::min(y1, y2);
    const float innerBottom = std::max(y1, y2);
    if (!(innerLeft > 0.0f) || !(innerTop > 0.0f) || !std::isfinite(innerRight) || !std::isfinite(innerBottom))
        return;
    if (top < innerTop)
    {
        direction = 1;
        strength = 1.0f - top / innerTop;
    }
    else if (bottom > innerBottom)
    {
        direction = 2;
        strength = (bottom - innerBottom) / innerTop;
    }
    else if (left < innerLeft)
    {
        direction = 3;
        strength = 1.0f - left / innerLeft;
    }
    else if (right > innerRight)
    {
        direction = 4;
        strength = (right - innerRight) / innerLeft;
    }
}
} // namespace

void SetScene2DGameState(std::shared_ptr<IScene2DGameState> state)
{
    InstalledGameState() = std::move(state);
}

std::shared_ptr<IScene2DGameState> GetInstalledScene2DGameState()
{
    return InstalledGameState();
}

IScene2DGameState& GetScene2DGameState()
{
    static IScene2DGameState defaults;
    const std::shared_ptr<IScene2DGameState>& state = InstalledGameState();
    return state ? *state : defaults;
}

// ---- Zoom area

const SZoomArea& CBaseScene2D::GetDefaultZoomArea() const
{
    static const SZoomArea area;
    return area;
}

SZoomArea CBaseScene2D::GetZoomArea() const
{
    if (!m_externalZoomingRectangle.IsNull())
        if (const std::shared_ptr<CZoomingRectangle> rectangle = m_externalZoomingRectangle.lock())
            return rectangle->GetZoomArea();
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
    const rect area = GetZoomArea().Area;
    return vec2(area.GetWidth() / m_viewSize.x, area.GetHeight() / m_viewSize.y);
}

float CBaseScene2D::GetMaxZoomFactor() const
{
    const SZoomArea zoom = GetZoomArea();
    return zoom.MaxZoom == kMaxZoomManual ? zoom.MaxZoomFactor : GetDeviceMaxZoomFactor();
}

// ---- Player permissions

bool CBaseScene2D::CanUserMoveView(bool drag) const
{
    const SZoomArea zoom = GetZoomArea();
    if (drag)
    {
        // The view must be smaller than the area.
        const float dw = zoom.Area.GetWidth() - m_viewSize.x;
        const float dh = zoom.Area.GetHeight() - m_viewSize.y;
        if (!(dw * dw + dh * dh > 0.25f))
            return false;
    }
    else if (!(GetMaxZoomFactor() > 1.0f))
        return false;
    IScene2DGameState& game = GetScene2DGameState();
    if (game.IsZoomShown() || m_zoomBlocked || IsViewAnimating() || !IsDeviceSupported())
        return false;
    if (!(drag ? zoom.AllowUserDragging : zoom.AllowUserZooming))
        return false;
    if (const std::shared_ptr<IHierarchyProject> project = GetProject())
        if (project->IsInGameMenuActive())
            return false;
    return !game.IsHiddenObjectHoldingInput() && !game.IsDiaryCatchingInput();
}

bool CBaseScene2D::CanUserDrag() const
{
    return CanUserMoveView(true);
}

bool CBaseScene2D::CanUserZoom() const
{
    return CanUserMoveView(false);
}

// ---- Zoom operations

void CBaseScene2D::ClampViewRect(rect& r, const vec2& alignment) const
{
    const SZoomArea zoom = GetZoomArea();
    const rect& area = zoom.Area;
    // A maximum below 1 (or not a number) would ask for a view larger than the
    // area: the view then stays at the whole area.
    float maxZoom = zoom.MaxZoom == kMaxZoomManual ? zoom.MaxZoomFactor : GetDeviceMaxZoomFactor();
    if (!(maxZoom >= 1.0f))
        maxZoom = 1.0f;
    const float minWidth = area.GetWidth() / maxZoom;
    const float minHeight = area.GetHeight() / maxZoom;

    if (!IsDeformationAllowed())
        r.SetAspect(std::max(kMinUndeformedAspect, std::min(GetLogicalAspect(), GetScreenAspect())), false);

    const float width = r.GetWidth();
    const float height = r.GetHeight();
    const float ratio = width / height;
    float d = 0.0f;
    if (width > area.GetWidth())
        d = width - area.GetWidth();
    else if (width < minWidth)
        d = width - minWidth;
    r.left += d * alignment.x;
    r.right -= d * (1.0f - alignment.x);
    d = 0.0f;
    if (height > area.GetHeight())
        d = height - area.GetHeight();
    else if (height < minHeight)
        d = height - minHeight;
    r.top += d * alignment.y;
    r.bottom -= d * (1.0f - alignment.y);

    r.SetAspect(ratio, false);

    float shift = 0.0f;
    if (r.left < area.left)
        shift = area.left - r.left;
    else if (r.right > area.right)
        shift = area.right - r.right;
    r.left += shift;
    r.right += shift;
    shift = 0.0f;
    if (r.top < area.top)
        shift = area.top - r.top;
    else if (r.bottom > area.bottom)
        shift = area.bottom - r.bottom;
    r.top += shift;
    r.bottom += shift;
}

void CBaseScene2D::ZoomToRect(rect r, float time, bool clamp)
{
    r.SetFromCorners(r.left, r.top, r.right, r.bottom);
    if (clamp)
        ClampViewRect(r, vec2(0.5f, 0.5f));
    if (!IsUsableView(r))
        return;
    AnimateViewToRect(r, time);
}

void CBaseScene2D::ZoomToPoint(const vec2& point, float time, float zoom, bool clamp)
{
    ZoomToPoint(point, time, vec2(zoom, zoom), clamp);
}

void CBaseScene2D::ZoomToPoint(const vec2& point, float time, const vec2& zoom, bool clamp)
{
    if (!IsUsableZoom(zoom) || !IsFinite(point))
        return;
    const rect area = GetZoomArea().Area;
    const vec2 half(area.GetWidth() * 0.5f / zoom.x, area.GetHeight() * 0.5f / zoom.y);
    rect r;
    r.SetFromCorners(point.x - half.x, point.y - half.y, point.x + half.x, point.y + half.y);
    ZoomToRect(r, time, clamp);
}

void CBaseScene2D::ZoomToPointMax(const vec2& point, float time)
{
    const float zoom = GetMaxZoomFactor();
    ZoomToPoint(point, time, vec2(zoom, zoom), true);
}

void CBaseScene2D::ZoomAtPoint(const vec2& point, float time, const vec2& zoom, bool clamp)
{
    if (!IsUsableZoom(zoom) || !IsFinite(point))
        return;
    const rect area = GetZoomArea().Area;
    const vec2 size(area.GetWidth() / zoom.x, area.GetHeight() / zoom.y);
    // The point's relative place in the current view, which it keeps.
    vec2 place(0.5f, 0.5f);
    if (m_viewSize.x != 0.0f && m_viewSize.y != 0.0f)
        place = vec2((point.x - m_viewPosition.x) / m_viewSize.x, (point.y - m_viewPosition.y) / m_viewSize.y);
    const vec2 offset(point.x - size.x * place.x, point.y - size.y * place.y);
    rect r(offset.x, offset.y, offset.x + size.x, offset.y + size.y);
    if (clamp)
        ClampViewRect(r, place);
    ZoomToRect(r, time, false);
}

void CBaseScene2D::ZoomAtPointMax(const vec2& point, float time)
{
    const float zoom = GetMaxZoomFactor();
    ZoomAtPoint(point, time, vec2(zoom, zoom), true);
}

void CBaseScene2D::ZoomToAnchor(float time)
{
    const SZoomArea zoom = GetZoomArea();
    const rect& area = zoom.Area;
    const vec2 point(area.left + zoom.Anchor.x * area.GetWidth(), area.top + zoom.Anchor.y * area.GetHeight());
    ZoomToPoint(point, time, vec2(1.0f, 1.0f), true);
}

void CBaseScene2D::SetZoomingRectangle(const std::shared_ptr<CZoomingRectangle>& rectangle, float time)
{
    if (rectangle)
        m_externalZoomingRectangle.SetGuid(rectangle->GetGUID());
    else
        m_externalZoomingRectangle.Reset();
    ZoomToRect(GetZoomArea().Area, time, true);
}

void CBaseScene2D::ResetZoomingRectangle(float time)
{
    SetZoomingRectangle(nullptr, time);
}

std::shared_ptr<CZoomingRectangle> CBaseScene2D::GetZoomingRectangle() const
{
    return m_externalZoomingRectangle.IsNull() ? nullptr : m_externalZoomingRectangle.lock();
}

// ---- Drag blockers

void CBaseScene2D::AddDragBlocker(const std::shared_ptr<CHierarchyObject>& object)
{
    if (!object)
        return;
    std::erase_if(m_dragBlockers, [](const std::weak_ptr<CHierarchyObject>& entry) { return entry.expired(); });
    for (const std::weak_ptr<CHierarchyObject>& entry : m_dragBlockers)
        if (entry.lock() == object)
            return;
    m_dragBlockers.push_back(object);
}

void CBaseScene2D::RemoveDragBlocker(const std::shared_ptr<CHierarchyObject>& object)
{
    const auto found = std::find_if(m_dragBlockers.begin(), m_dragBlockers.end(),
                                    [&](const std::weak_ptr<CHierarchyObject>& entry) { return entry.lock() == object; });
    if (found != m_dragBlockers.end())
        m_dragBlockers.erase(found);
}

bool CBaseScene2D::IsInputCaught() const
{
    for (const std::weak_ptr<CHierarchyObject>& entry : m_dragBlockers)
        if (const std::shared_ptr<CHierarchyObject> catcher = entry.lock())
            if (catcher->IsCatchingInput())
                return true;
    return false;
}

// ---- Edge scroll

void CBaseScene2D::SetEdgeScrollFromPoint(const vec2& point)
{
    EdgeScrollFor(point.y, point.y, point.x, point.x, ClientSize(), m_edgeScrollDirection, m_edgeScrollStrength);
}

void CBaseScene2D::UpdateEdgeScroll(float dt)
{
    if (m_edgeScrollDirection == 0 || dt == 0.0f || !CanUserDrag())
        return;
    vec2 velocity(0.0f, 0.0f);
    switch (m_edgeScrollDirection)
    {
    case 1: velocity.y = -kEdgeScrollSpeed; break;
    case 2: velocity.y = kEdgeScrollSpeed; break;
    case 3: velocity.x = -kEdgeScrollSpeed; break;
    case 4: velocity.x = kEdgeScrollSpeed; break;
    default: return;
    }
    const float step = m_edgeScrollStrength * dt;
    ZoomToRect(Moved(GetViewRect(), vec2(velocity.x * step, velocity.y * step)), 0.0f, true);
}

// ---- Player gestures

void CBaseScene2D::FollowDrag(const std::shared_ptr<CHierarchyObject>& carried, const SGestureInfo& gesture)
{
    if (IsInputCaught())
        return;
    if (!carried)
    {
        // The view follows the finger: the screen movement, in scene units, the other way.
        const vec2 move = ScreenToSceneScale(gesture.delta);
        ZoomToRect(Moved(GetViewRect(), vec2(-move.x, -move.y)), 0.0f, true);
        return;
    }
    const vec2& at = gesture.objectPosition;
    const vec2& size = gesture.objectSize;
    EdgeScrollFor(at.y, at.y + size.y, at.x, at.x + size.x, ClientSize(), m_edgeScrollDirection,
                  m_edgeScrollStrength);
}

void CBaseScene2D::FollowGrab(const std::shared_ptr<CHierarchyObject>& widget, const SGestureInfo& gesture)
{
    // While the inventory says so, a grab pans the scene instead of carrying its object.
    const std::shared_ptr<CHierarchyObject> carried = GetScene2DGameState().DoesGrabPanScene() ? nullptr : widget;
    switch (gesture.grabPhase)
    {
    case 3: m_dragActive = CanUserDrag(); break;
    case 4:
        if (m_dragActive)
            FollowDrag(carried, gesture);
        break;
    case 5:
    case 6: EndGesture(gesture); break;
    default: break;
    }
}

void CBaseScene2D::EndGesture(const SGestureInfo& gesture)
{
    switch (gesture.kind)
    {
    case EGestureType::Drag:
        if (m_dragActive)
        {
            m_edgeScrollDirection = 0;
            m_dragActive = false;
        }
        break;
    case EGestureType::Pinch: m_pinchActive = false; break;
    case EGestureType::Grab:
        if ((gesture.grabPhase == 5 || gesture.grabPhase == 6) && m_dragActive)
        {
            m_edgeScrollDirection = 0;
            m_dragActive = false;
        }
        break;
    default: break;
    }
}

void CBaseScene2D::GlobalInputOnGestureStart(const std::shared_ptr<CHierarchyObject>& widget,
                                             const SGestureInfo& gesture)
{
    switch (gesture.kind)
    {
    case EGestureType::Drag: m_dragActive = CanUserDrag(); break;
    case EGestureType::Pinch:
        // A pinch on an object is the object's.
        m_pinchActive = !widget && CanUserZoom();
        if (m_pinchActive)
        {
            m_pinchStartFactor = GetZoomFactor();
            m_pinchCentre = ScreenToScene(gesture.position);
        }
        break;
    case EGestureType::Grab: FollowGrab(widget, gesture); break;
    default: break;
    }
}

void CBaseScene2D::GlobalInputOnGestureUpdate(const std::shared_ptr<CHierarchyObject>& widget,
                                              const SGestureInfo& gesture)
{
    switch (gesture.kind)
    {
    case EGestureType::Drag:
        if (m_dragActive)
            FollowDrag(widget, gesture);
        break;
    case EGestureType::Pinch:
        if (m_pinchActive)
            ZoomAtPoint(m_pinchCentre, 0.0f,
                        vec2(gesture.scale.x * m_pinchStartFactor.x, gesture.scale.y * m_pinchStartFactor.y), true);
        break;
    case EGestureType::Grab: FollowGrab(widget, gesture); break;
    default: break;
    }
}

void CBaseScene2D::GlobalInputOnGestureEnd(const std::shared_ptr<CHierarchyObject>&, const SGestureInfo& gesture)
{
    EndGesture(gesture);
}

void CBaseScene2D::GlobalInputOnGestureCancel(const std::shared_ptr<CHierarchyObject>&, const SGestureInfo& gesture)
{
    EndGesture(gesture);
}

// ---- Location

void CBaseScene2D::RegisterGestureListener(bool on)
{
    const std::shared_ptr<IInput> input = CoreInput();
    const std::shared_ptr<IWidgetsInputManager> manager = input ? input->GetWidgetsInputManager() : nullptr;
    const std::shared_ptr<IHierarchyObject> self = GetSharedSelf();
    if (!manager || !self)
        return;
    // Entered twice, the scene still listens once.
    manager->RemoveGlobalInputListener(self);
    if (on)
        manager->AddGlobalInputListener(self, {EGestureType::Drag, EGestureType::Pinch});
}

void CBaseScene2D::EnterLocation()
{
    CVisibleObject::EnterLocation();
    RegisterGestureListener(true);
}

void CBaseScene2D::LeaveLocation()
{
    CVisibleObject::LeaveLocation();
    RegisterGestureListener(false);
    // A zoom, pan or pinch never survives leaving the location.
    m_dragActive = false;
    m_pinchActive = false;
    m_edgeScrollDirection = 0;
    ZoomToAnchor(0.0f);
    if (m_gfxScene)
        m_gfxScene->PurgeDeadObjects();
}
} // namespace Tarvo

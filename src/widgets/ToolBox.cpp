/*
 * Slides a panel between a hidden and a shown position and reports each arrival through a trigger
 * and an action list of the same name. Loading connects the optional drag handle, derives both
 * positions and then hides the box. Show and Hide either jump at once or only set up a slide that
 * Update carries out; drags move the box directly and leave the rest of the way to Settle. All
 * movement goes through MoveToPoint, which keeps m_showRatio (0 hidden, 1 shown), the panel and
 * the handle in step. Once shown, the box listens for first touches elsewhere and closes on one.
 */
#include "widgets/ToolBox.h"

#include "core/Gestures.h"
#include "core/Kelm.h"
#include "input/GestureEvents.h"
#include "input/Input.h"
#include "input/WidgetsInput.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "reflection/TriggerImpl.h"
#include "widgets/DragWidget.h"
#include "widgets/WidgetHelpers.h"
#include "widgets/WidgetSupport.h"

#include <cmath>

namespace Tarvo
{
namespace
{
std::shared_ptr<IWidgetsInputManager> ToolBoxInputManager()
{
    IKelm* const kelm = CKelm::Kelm();
    const std::shared_ptr<IInput> input = kelm ? kelm->GetInput() : nullptr;
    return input ? input->GetWidgetsInputManager() : nullptr;
}
} // namespace

// ---- CToolBox

TARVO_IMPLEMENT_CLASS(CToolBox, 0)

bool CToolBox::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Drag Widget", &CToolBox::m_dragWidget));
    type->AddField(CreateClassField("", "Show Anim Time", &CToolBox::m_showAnimTime));
    type->AddField(CreateClassField("", "Hide Anim Time", &CToolBox::m_hideAnimTime));
    ApplyFieldFlags(type->AddField(CreateClassField("", "ShowRatio", &CToolBox::m_showRatio)),
                    kFieldReadOnly);
    // Each name is registered both as an action list and as a trigger, since OnShown and OnHidden
    // fire both by that name.
    AddActionListField(type, "OnToolBoxShow");
    AddActionListField(type, "OnToolBoxHide");
    type->AddTrigger(CreateTriggerDef<void()>("OnToolBoxShow"));
    type->AddTrigger(CreateTriggerDef<void()>("OnToolBoxHide"));
    // ConnectDragWidget refers to these functions by their strings, so a name changed here must
    // change there as well.
    type->AddFunction(CreateFunctionDef("OnWidgetDragStart", &CToolBox::OnWidgetDragStart, 0));
    type->AddFunction(CreateFunctionDef("OnWidgetDragUpdate", &CToolBox::OnWidgetDragUpdate, 0));
    type->AddFunction(CreateFunctionDef("OnWidgetDragEnd", &CToolBox::OnWidgetDragEnd, 0));
    type->AddFunction(CreateFunctionDef("OnWidgetDragCancel", &CToolBox::OnWidgetDragCancel, 0));
    type->AddFunction(CreateFunctionDef("OnWidgetClick", &CToolBox::OnWidgetClick, 0));
    return true;
}

CToolBox::CToolBox() = default;
CToolBox::~CToolBox() = default;

// ---- Geometry

void CToolBox::ComputeSlidePositions()
{
    // The slide is one box height along the box's own vertical axis, turned by its global
    // rotation. With height 100 and no rotation it is (0, 100): a box shown at (50, 0) hides at
    // (50, -100). A quarter turn makes it (-100, 0).
    const float height = GetHeight();
    const float angle = GetGlobalRotation();
    const vec2 slide(-height * std::sin(angle), height * std::cos(angle));
    // The present position is taken as one end of the slide, and the other end is derived from it.
    if (IsShown())
    {
        m_shownPosition = GetPosition();
        m_hiddenPosition = m_shownPosition - slide;
    }
    else
    {
        m_hiddenPosition = GetPosition();
        m_shownPosition = m_hiddenPosition + slide;
    }
    // The handle's place is kept in the box's local space, so that MoveToPoint can carry it along.
    if (const std::shared_ptr<CDragWidget> handle = m_dragWidget.lock())
        GlobalToLocal(m_handleOffset, handle->GetGlobalPosition(), true);
}

// Projects the point onto the line from hidden to shown, so sideways movement is dropped and the
// box cannot leave its track. With hidden (0, -100), shown (0, 0) and point (30, -25), t is 7500 /
// 10000 = 0.75 and the box goes to (0, -25).
void CToolBox::MoveToPoint(const vec2& point)
{
    const vec2 line = m_shownPosition - m_hiddenPosition;
    const float length2 = line.Dot(line);
    // A box without height has both ends in one place; the ratio then stays as it was, which is
    // why callers that reach an end set it themselves.
    if (length2 > 0.0f)
    {
        const float t = (point - m_hiddenPosition).Dot(line) / length2;
        if (t > 1.0f)
            m_showRatio = 1.0f;
        else if (t < 0.0f)
            m_showRatio = 0.0f;
        else if (t == t)
            m_showRatio = t;
    }
    SetPosition(m_hiddenPosition + m_showRatio * line);
    // The handle comes after SetPosition, because its global place is worked out from the box's
    // new one.
    if (const std::shared_ptr<CDragWidget> handle = m_dragWidget.lock())
    {
        vec2 global;
        LocalToGlobal(global, m_handleOffset, true);
        handle->SetGlobalPosition(global);
    }
}

// ---- Show and hide

bool CToolBox::Show(bool instant)
{
    if (instant)
    {
        // An instant show reports even when the box is already open. The state is cleared first,
        // so that a slide started by the reported actions survives.
        MoveToPoint(m_shownPosition);
        m_showRatio = 1.0f;
        m_slideState = kAtRest;
        OnShown();
    }
    else if (m_showRatio < 1.0f)
    {
        m_slideState = kOpening;
        // Only the remaining share of the time is used, which keeps the pace alike from any start:
        // from ratio 0.25 with a show time of 2 the slide lasts 1.5. OnShown follows when Update
        // reaches the end.
        m_slideDuration = (1.0f - m_showRatio) * m_showAnimTime;
        m_slideElapsed = 0.0f;
        m_slideStartRatio = m_showRatio;
    }
    else if (m_slideState == kClosing)
        m_slideState = kAtRest; // still fully open: the close is called off, else this later show would be lost
    return true;
}

bool CToolBox::Hide(bool instant)
{
    if (instant)
    {
        MoveToPoint(m_hiddenPosition);
        m_showRatio = 0.0f;
        m_slideState = kAtRest;
        OnHidden();
    }
    else if (m_showRatio > 0.0f)
    {
        m_slideState = kClosing;
        m_slideDuration = m_showRatio * m_hideAnimTime;
        m_slideElapsed = 0.0f;
        m_slideStartRatio = m_showRatio;
    }
    else if (m_slideState == kOpening)
        m_slideState = kAtRest; // still fully closed: the opening is called off, else this later hide would be lost
    return true;
}

void CToolBox::Settle(bool toggle)
{
    // Without toggle the box goes on to the state IsShown names; with it, to the opposite one.
    if (toggle == IsShown())
        Hide(false);
    else
        Show(false);
}

void CToolBox::OnShown()
{
    // Listening starts before the trigger and actions run, so they already find the box registered
    // if an input manager is there.
    RegisterGlobalInput();
    FireTrigger("OnToolBoxShow");
    FireActionsOfProperty("OnToolBoxShow");
}

void CToolBox::OnHidden()
{
    FireTrigger("OnToolBoxHide");
    FireActionsOfProperty("OnToolBoxHide");
}

void CToolBox::Update(float timeStep)
{
    CPanel::Update(timeStep);
    if (m_slideState == kAtRest)
        return;
    m_slideElapsed += timeStep;
    // A duration of zero counts as finished, which avoids the division and lands the box in this
    // update.
    const float e = m_slideDuration > 0.0f ? m_slideElapsed / m_slideDuration : 1.0f;
    const bool opening = m_slideState == kOpening;
    const vec2& target = opening ? m_shownPosition : m_hiddenPosition;
    if (e >= 1.0f)
    {
        MoveToPoint(target);
        // Set outright, since the projection may round just off the end or, for a box without
        // height, leave the ratio alone.
        m_showRatio = opening ? 1.0f : 0.0f;
        // Cleared before the report, whose actions may start the next slide.
        m_slideState = kAtRest;
        m_slideDuration = m_slideElapsed = m_slideStartRatio = 0.0f;
        if (opening)
            OnShown();
        else
            OnHidden();
        return;
    }
    const vec2 start = m_hiddenPosition + m_slideStartRatio * (m_shownPosition - m_hiddenPosition);
    // Eases in and out: k is 0 at e = 0, 0.5 at 0.5 and 1 at 1, with the speed rising from 0.5 to
    // 1.25 midway and falling back. Closing from ratio 0.6, the box is at 0.3 halfway through the
    // time.
    const float k = 0.5f * e + 1.5f * e * e - e * e * e;
    MoveToPoint(start + k * (target - start));
}

// ---- Touches outside

void CToolBox::RegisterGlobalInput()
{
    // Hide does not drop the listener, so a later show can arrive here while still registered; the
    // flag prevents a second entry.
    if (m_registered || IsDataOnlyObject(*this))
        return;
    const std::shared_ptr<IWidgetsInputManager> manager = ToolBoxInputManager();
    if (!manager)
        return;
    manager->AddGlobalInputListener(GetSharedSelf(), {EGestureType::FirstTouch});
    m_registered = true;
}

void CToolBox::UnregisterGlobalInput()
{
    if (!m_registered)
        return;
    if (const std::shared_ptr<IWidgetsInputManager> manager = ToolBoxInputManager())
        manager->RemoveGlobalInputListener(GetSharedSelf());
    m_registered = false;
}

void CToolBox::CloseFromOutside()
{
    // Listening ends as the close begins, so further outside touches do not restart the slide.
    // OnShown registers again.
    UnregisterGlobalInput();
    Hide(false);
}

void CToolBox::GlobalInputOnGesture(const std::shared_ptr<CHierarchyObject>& widget,
                                    const SGestureInfo& gesture)
{
    // Three kinds of touch leave the box open: inside its area, on the handle, and on the box or a
    // descendant, which may lie outside that area. A null widget passes the last test and closes
    // it.
    if (gesture.kind != EGestureType::FirstTouch || IsPointInside(gesture.position))
        return;
    if (const std::shared_ptr<CDragWidget> handle = m_dragWidget.lock())
        if (handle->IsPointInside(gesture.position))
            return;
    const IHierarchyObject* const self = this;
    for (std::shared_ptr<IHierarchyObject> object = widget; object; object = object->GetParent())
        if (object.get() == self)
            return;
    CloseFromOutside();
}

// ---- The handle

void CToolBox::ConnectDragWidget()
{
    const std::shared_ptr<CDragWidget> handle = m_dragWidget.lock();
    if (!handle || IsDataOnlyObject(*this))
        return;
    const std::shared_ptr<IHierarchyObject> self = GetSharedSelf();
    handle->ConnectUniqueTriggerTo("OnClick", self, "OnWidgetClick");
    handle->ConnectUniqueTriggerTo("OnDragStart", self, "OnWidgetDragStart");
    handle->ConnectUniqueTriggerTo("OnDragUpdate", self, "OnWidgetDragUpdate");
    handle->ConnectUniqueTriggerTo("OnDragEnd", self, "OnWidgetDragEnd");
    handle->ConnectUniqueTriggerTo("OnDragCancel", self, "OnWidgetDragCancel");
}

// The result must be in the same space as GetPosition, because the drag functions subtract one
// from the other.
vec2 CToolBox::DragPointInParent(const SDragGestureEventInfo& info) const
{
    vec2 point;
    ParentToLocal(point, info.position + info.offset, false);
    return point;
}

void CToolBox::OnWidgetDragStart(SDragGestureEventInfo* info)
{
    if (!info)
        return;
    // Remembers where the box was grabbed, so it does not jump to the pointer. Grabbed at (10, 40)
    // with the box at (10, 0), the offset is (0, 40); a pointer at (10, 70) then asks for (10,
    // 30).
    m_grabOffset = DragPointInParent(*info) - GetPosition();
    // A running slide is stopped, or Update would keep moving the box against the pointer.
    m_slideState = kAtRest;
}

void CToolBox::OnWidgetDragUpdate(SDragGestureEventInfo* info)
{
    if (info)
        MoveToPoint(DragPointInParent(*info) - m_grabOffset);
}

void CToolBox::OnWidgetDragEnd(SDragGestureEventInfo* info)
{
    // The release point is applied before Settle picks a side. A null payload skips the move but
    // still settles.
    OnWidgetDragUpdate(info);
    Settle(false);
}

void CToolBox::OnWidgetDragCancel(SDragGestureEventInfo* /*info*/)
{
    Settle(false);
}

void CToolBox::OnWidgetClick(vec2 /*position*/)
{
    Settle(true);
}

// ---- Overrides

bool CToolBox::IsBusy() const
{
    return IsOpenAtAll() || CPanel::IsBusy();
}

void CToolBox::FastForward()
{
    CPanel::FastForward();
    if (IsOpenAtAll())
        Hide(true);
}

void CToolBox::OnLoad()
{
    // The order matters: Hide moves the box to m_hiddenPosition and the handle by m_handleOffset,
    // both set by ComputeSlidePositions. Being instant, this first hide also fires OnToolBoxHide.
    CPanel::OnLoad();
    ConnectDragWidget();
    ComputeSlidePositions();
    if (!IsDataOnlyObject(*this))
        Hide(true);
}

// ---- Actions

namespace
{
template <class A>
void RegisterToolBoxActionFields(const std::shared_ptr<CClassTypeInfo>& type,
                                 reference_ptr<CToolBox> A::*target, bool A::*instant)
{
    type->AddField(CreateClassField("", "Target ToolBox", target));
    type->AddField(CreateClassField("", "Instant", instant));
}

bool ApplyToTarget(reference_ptr<CToolBox>& target, bool (CToolBox::*operation)(bool), bool instant)
{
    const std::shared_ptr<CToolBox> box = target.lock();
    // False when the target does not resolve. Otherwise the result is that of Show or Hide, which
    // return true once a slide is set up, not when it has finished.
    return box && (box.get()->*operation)(instant);
}
} // namespace

TARVO_IMPLEMENT_CLASS(CShowToolBoxAction, 0)

bool CShowToolBoxAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    RegisterToolBoxActionFields(type, &CShowToolBoxAction::m_target, &CShowToolBoxAction::m_instant);
    return true;
}

CShowToolBoxAction::CShowToolBoxAction() = default;
CShowToolBoxAction::~CShowToolBoxAction() = default;

bool CShowToolBoxAction::DoFireAction()
{
    return ApplyToTarget(m_target, &CToolBox::Show, m_instant);
}

TARVO_IMPLEMENT_CLASS(CHideToolBoxAction, 0)

bool CHideToolBoxAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    RegisterToolBoxActionFields(type, &CHideToolBoxAction::m_target, &CHideToolBoxAction::m_instant);
    return true;
}

CHideToolBoxAction::CHideToolBoxAction() = default;
CHideToolBoxAction::~CHideToolBoxAction() = default;

bool CHideToolBoxAction::DoFireAction()
{
    return ApplyToTarget(m_target, &CToolBox::Hide, m_instant);
}

void RegisterToolBoxClasses()
{
    CToolBox::GetStaticTypeInfo();
    CActionLogic::GetStaticTypeInfo();
    CShowToolBoxAction::GetStaticTypeInfo();
    CHideToolBoxAction::GetStaticTypeInfo();
}
} // namespace Tarvo

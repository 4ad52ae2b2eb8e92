/*
 * Scrolls a 2D scene by moving the scroller widget, by hand or in a glide. A drag reaches it
 * through a global gesture listener and moves it in clamped steps; when the drag ends, a glide
 * towards m_homePoint begins, which Update carries out step by step. The home point is either
 * where the drag began or the position that brings a target to the middle of the screen. The
 * action at the end of the code switches a scroller's input and constant centering, starts a glide
 * that reports its end, and fires its own action group on that report.
 */
#include "game/characters/SceneScroller.h"

#include "core/Gestures.h"
#include "core/Kelm.h"
#include "core/NamedIntList.h"
#include "game/services/HUDService.h"
#include "game/services/InventoryService.h"
#include "input/GestureEvents.h"
#include "input/Input.h"
#include "input/WidgetsInput.h"
#include "io/IHierarchy.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/FunctionImpl.h"
#include "reflection/Trigger.h"
#include "reflection/TriggerImpl.h"
#include "scene/Hierarchy.h"
#include "scene/PropertyGroups.h"
#include "scene2d/BaseScene2D.h"
#include "widgets/WidgetSupport.h"

#include <cmath>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CSceneScroller, 0)
TARVO_IMPLEMENT_CLASS(CSetSceneScrollerAction, 0)

namespace
{
// These names link the parts at run time: the trigger, the function and the action group are
// registered under them and later connected or fired by the same strings.
const char* const kScrollerOnScrollFinished = "OnScrollFinished";
const char* const kScrollerOnActionEnded = "OnActionEnded";
const char* const kScrollerFinishedActions = "On Finished Actions";

// Null when the engine, its input or the widget input is not there; callers then skip the
// registration.
std::shared_ptr<IWidgetsInputManager> ScrollerWidgetsInput()
{
    IKelm* const kelm = CKelm::Kelm();
    const std::shared_ptr<IInput> input = kelm != nullptr ? kelm->GetInput() : nullptr;
    return input ? input->GetWidgetsInputManager() : nullptr;
}

// Null for an object that is missing or not 2D. AcceptsDragAt compares scenes only after checking
// that the HUD has one, so two missing scenes do not count as the same.
std::shared_ptr<CBaseScene2D> ScrollerSceneOf(const std::shared_ptr<CHierarchyObject>& object)
{
    const CHierarchyObject2D* const object2D = object ? object->AsObject2D() : nullptr;
    return object2D != nullptr ? object2D->GetParentScene() : nullptr;
}
} // namespace

// ---- CSceneScroller

bool CSceneScroller::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetFieldDescription(type->AddField(CreateClassField("", "Autocenter Target", &CSceneScroller::m_autocenterTarget)),
                        "If a value is provided, when finishing drag, the screen will center on selected Widget, "
                        "instead of the point of origin.");
    SetFieldDescription(type->AddField(CreateClassField("", "Duration", &CSceneScroller::m_duration)),
                        "The approximate duration, in seconds, of autocenter/return animation. Can be "
                        "insignificantly longer due to smoothing.");
    SetFieldDescription(
        type->AddField(CreateClassField("", "Scroll Range Multiplier", &CSceneScroller::m_scrollRangeMultiplier)),
        "Bigger values will make screen scroll further for the same drag. Set ot 0 to disable. This property can "
        "be animated.");
    SetFieldDescription(type->AddField(CreateClassField("", "Enable Scrolling", &CSceneScroller::m_enableScrolling)),
                        "When selected, player will be able to scroll the scene manually.");
    SetFieldDescription(
        type->AddField(CreateClassField("", "Constant Autocenter", &CSceneScroller::m_constantAutocenter)),
        "When selected, the Scroller will try to keep Target in the center constantly.");
    type->AddFunction(CreateFunctionDef("AutocenterScreen", &CSceneScroller::AutocenterScreen, 0));
    type->AddFunction(CreateFunctionDef("DisableInput", &CSceneScroller::DisableInput, 0));
    type->AddFunction(CreateFunctionDef("EnableInput", &CSceneScroller::EnableInput, 0));
    type->AddFunction(CreateFunctionDef("DisableConstant", &CSceneScroller::DisableConstant, 0));
    type->AddFunction(CreateFunctionDef("EnableConstant", &CSceneScroller::EnableConstant, 0));
    type->AddTrigger(CreateTriggerDef<void()>(kScrollerOnScrollFinished));
    return true;
}

CSceneScroller::CSceneScroller() = default;
CSceneScroller::~CSceneScroller() = default;

void CSceneScroller::EnterLocation()
{
    CWidget::EnterLocation();
    // The field decides anew on each entry, so an earlier DisableInput or EnableInput does not
    // carry over once the location has been left.
    RegisterGestureListener(!m_enableScrolling);
}

void CSceneScroller::LeaveLocation()
{
    CWidget::LeaveLocation();
    UnregisterGestureListener();
    // With the listener gone, the end of a running drag would not arrive, and Update does nothing
    // while this flag is set.
    m_dragging = false;
}

void CSceneScroller::Destroy()
{
    // Done before the base class tears the object down; after LeaveLocation it is a no-op because
    // m_registered is already false.
    UnregisterGestureListener();
    CWidget::Destroy();
}

// m_registered keeps the listener from being added twice. It is set only after the listener was
// really added, so a call that found no input manager can be repeated later.
void CSceneScroller::RegisterGestureListener(bool skip)
{
    if (skip || m_registered || IsDataOnlyObject(*this))
        return;
    const std::shared_ptr<IWidgetsInputManager> manager = ScrollerWidgetsInput();
    const std::shared_ptr<IHierarchyObject> self = GetSharedSelf();
    if (!manager || !self)
        return;
    manager->AddGlobalInputListener(self, {EGestureType::Drag});
    m_registered = true;
}

void CSceneScroller::UnregisterGestureListener()
{
    if (!m_registered)
        return;
    // Cleared first, so the scroller counts as unregistered even when the input manager is already
    // gone.
    m_registered = false;
    const std::shared_ptr<IWidgetsInputManager> manager = ScrollerWidgetsInput();
    const std::shared_ptr<IHierarchyObject> self = GetSharedSelf();
    if (manager && self)
        manager->RemoveGlobalInputListener(self);
}

void CSceneScroller::AutocenterScreen()
{
    CenterOnTarget(false);
}

void CSceneScroller::DisableInput()
{
    UnregisterGestureListener();
}

void CSceneScroller::EnableInput()
{
    // Registers regardless of "Enable Scrolling", which only matters on entering the location.
    RegisterGestureListener(false);
}

void CSceneScroller::DisableConstant()
{
    m_constantAutocenter = false;
}

void CSceneScroller::EnableConstant()
{
    m_constantAutocenter = true;
}

// Ends a drag in progress, since Update does not glide during one. The notify flag of an earlier
// glide is replaced, not merged.
void CSceneScroller::StartGlide(bool notify)
{
    m_recentringTime = m_duration;
    m_recentring = true;
    m_dragging = false;
    m_notify = notify;
}

void CSceneScroller::CenterOnTarget(bool notify)
{
    if (IsDataOnlyObject(*this))
        return;
    // Without a target the home point stays as it was, so after a drag the scene returns to where
    // the drag began.
    if (!m_autocenterTarget.IsNull())
        if (const std::shared_ptr<CHierarchyObject2D> target = m_autocenterTarget.lock())
        {
            const vec2 screen = GetScreenSize();
            const vec2 half(screen.x * 0.5f, screen.y * 0.5f);
            // The position at which the target, moving along with the scroller, sits in the
            // middle. With the scroller at x = -200, the target at 700 and a screen 1024 wide this
            // is -200 - 700 + 512 = -388: a move of -188 brings the target to 512.
            m_homePoint = GetGlobalPosition() - target->GetGlobalPosition() + half;
        }
    StartGlide(notify);
}

// Takes the point as it is now; if the object it came from moves later, the glide does not follow.
void CSceneScroller::CenterOn(bool notify, const vec2& point)
{
    if (IsDataOnlyObject(*this))
        return;
    const vec2 screen = GetScreenSize();
    const vec2 half(screen.x * 0.5f, screen.y * 0.5f);
    m_homePoint = GetGlobalPosition() - point + half;
    StartGlide(notify);
}

// Asks the project first, then the scene, and falls back to a fixed size. A project size with a
// side that is not positive is passed over.
vec2 CSceneScroller::GetScreenSize() const
{
    if (const std::shared_ptr<IHierarchyProject> project = GetProject())
    {
        float width = 0.0f;
        float height = 0.0f;
        if (project->GetScreenSize(width, height) && width > 0.0f && height > 0.0f)
            return vec2(width, height);
    }
    if (const std::shared_ptr<CBaseScene2D> scene = GetParentScene())
        return scene->GetLogicalScreenSize();
    return vec2(1024.0f, 768.0f);
}

// True only when the zoom area and the widget both have an extent on both axes, so DragTo can
// divide by the widget's size and MoveClamped by the area's.
bool CSceneScroller::SteppingArea(rect& area) const
{
    const std::shared_ptr<CBaseScene2D> scene = GetParentScene();
    if (!scene)
        return false;
    area = scene->GetZoomArea().Area;
    return area.right - area.left > 0.0f && area.bottom - area.top > 0.0f && GetWidth() > 0.0f &&
           GetHeight() > 0.0f;
}

void CSceneScroller::DragTo(const vec2& pointer, const vec2& scale)
{
    rect area;
    if (!SteppingArea(area))
        return;
    // Pointer travel is scaled by the ratio of zoom area to widget. With an area 1024 wide, a
    // widget 2048 wide and a multiplier of 1, a pointer move of 100 scrolls by 50.
    const float dx = float(double(area.right - area.left) * scale.x / GetWidth()) * (pointer.x - m_lastPointer.x);
    const float dy = float(double(area.bottom - area.top) * scale.y / GetHeight()) * (pointer.y - m_lastPointer.y);
    MoveClamped(vec2(dx, dy), area);
    // Each update moves by the difference from the previous one, not from the start of the drag.
    m_lastPointer = pointer;
}

// Returns true when the clamped move is shorter than one unit, which Update takes as the end of
// the glide for its listeners.
bool CSceneScroller::MoveClamped(const vec2& offset, const rect& area)
{
    const vec2 from = GetGlobalPosition();
    vec2 to = from + offset;
    const vec2 screen = GetScreenSize();
    const float areaWidth = area.right - area.left;
    const float areaHeight = area.bottom - area.top;
    // An axis without extent has nothing to clamp against.
    if (areaWidth > 0.0f)
    {
        // For a widget 2048 wide with screen and area both 1024 wide and the area starting at 0,
        // the extent is 2048. A goal of x = 30 would show a gap at the left and becomes 0; a goal
        // of -1100 would end at 948 and becomes 1024 - 2048 = -1024.
        const float extent = GetWidth() * screen.x / areaWidth;
        if (to.x > 0.0f && to.x + extent > area.left + screen.x)
            to.x = 0.0f;
        if (to.x < area.left && to.x + extent < screen.x)
            to.x = screen.x - extent;
    }
    if (areaHeight > 0.0f)
    {
        const float extent = GetHeight() * screen.y / areaHeight;
        if (to.y > 0.0f && to.y + extent > area.top + screen.y)
            to.y = 0.0f;
        if (to.y < area.top && to.y + extent < screen.y)
            to.y = screen.y - extent;
    }
    SetGlobalPosition(to);
    const float mx = to.x - from.x;
    const float my = to.y - from.y;
    return mx * mx + my * my < 1.0f;
}

// Places the scroller exactly on the home point. m_notify is cleared before firing, so a listener
// may start another notifying glide without losing its flag.
void CSceneScroller::Arrive()
{
    SetGlobalPosition(m_homePoint);
    m_recentringTime = 0.0f;
    if (m_notify)
    {
        m_notify = false;
        FireTrigger(kScrollerOnScrollFinished);
    }
}

void CSceneScroller::Update(float timeStep)
{
    CWidget::Update(timeStep);
    if (IsDataOnlyObject(*this) || m_dragging)
        return;
    if (m_recentring)
    {
        const vec2 at = GetGlobalPosition();
        const float dx = at.x - m_homePoint.x;
        const float dy = at.y - m_homePoint.y;
        const float d2 = dx * dx + dy * dy;
        rect area;
        // Within the square root of 3, about 1.7 units, the rest is taken in one jump. Without a
        // usable area there is nothing to clamp against, so the goal is taken at once.
        if (d2 <= 3.0f || !SteppingArea(area))
            Arrive();
        else
        {
            // The share of the remaining way covered in this update. With a duration of 1, it
            // rises from (1.3 - 1) / 5 = 0.06 towards 0.26 as the time runs out; within 10 units
            // of the goal it is a fixed 0.2.
            const float factor = d2 > 100.0f ? (1.3f - m_recentringTime) / 5.0f : 0.2f;
            const vec2 step((m_homePoint.x - at.x) * factor, (m_homePoint.y - at.y) * factor);
            // An edge can stop the scroller short of its goal, so waiting listeners are told here
            // too. A short step near the goal does the same: 4 units away it is 0.8, and 0.64 is
            // below 1. The movement itself continues.
            if (MoveClamped(step, area) && m_notify)
            {
                m_notify = false;
                FireTrigger(kScrollerOnScrollFinished);
            }
            if (d2 > 100.0f)
            {
                m_recentringTime -= timeStep;
                // When the time runs out far from the goal, it restarts at 0.3, which puts the
                // share back to (1.3 - 0.3) / 5 = 0.2.
                if (m_recentringTime <= 0.0f)
                    m_recentringTime = 0.3f;
            }
        }
    }
    // Takes the target's present place on every update and restarts the timer, so far from the
    // goal the share stays at its first value, 0.06 for a duration of 1.
    if (!m_dragging && m_constantAutocenter)
        CenterOnTarget(false);
}

bool CSceneScroller::AcceptsDragAt(const std::shared_ptr<CHierarchyObject>& widget, const vec2& position)
{
    // A multiplier near 0 turns dragging off, and the negated comparison rejects a value that is
    // not a number as well. Negative values pass and scroll against the pointer.
    if (!(std::fabs(m_scrollRangeMultiplier) > 0.001f) || !m_registered)
        return false;
    if (const std::shared_ptr<IHierarchyProject> project = GetProject())
        if (project->IsInGameMenuActive())
            return false;
    if (const auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(GetHierarchy()))
        if (hierarchy->GetTopDialog())
            return false;
    // Over the inventory bar: its rectangle (a bar that takes no input of its
    // own would answer every point as inside).
    if (const std::shared_ptr<CHierarchyObject> inventory = GetInventoryService().GetInventoryObject())
    {
        const CHierarchyObject2D* const bar = inventory->AsObject2D();
        if (inventory->IsVisible() &&
            (bar != nullptr ? bar->CHierarchyObject2D::IsPointInside(position) : inventory->IsPointInside(position)))
            return false;
    }
    // On an object of the HUD's scene (the gesture's widget: one that takes
    // drags itself; what lies under the pointer otherwise may be the HUD's
    // own pointer label).
    if (widget)
        if (const std::shared_ptr<CBaseScene2D> hudScene = ScrollerSceneOf(GetHUDService().GetHUD()))
            if (ScrollerSceneOf(widget) == hudScene)
                return false;
    return true;
}

void CSceneScroller::GlobalInputOnGestureStart(const std::shared_ptr<CHierarchyObject>& widget,
                                               const SGestureInfo& gesture)
{
    if (gesture.kind == EGestureType::Drag && AcceptsDragAt(widget, gesture.position))
    {
        m_dragging = true;
        // Grabbing the scene during a glide keeps the goal of that glide; taking the present
        // position would make a half-way place the new home.
        if (!m_recentring)
            m_homePoint = GetGlobalPosition();
        m_lastPointer = gesture.position;
    }
    CWidget::GlobalInputOnGestureStart(widget, gesture);
}

void CSceneScroller::GlobalInputOnGestureUpdate(const std::shared_ptr<CHierarchyObject>&, const SGestureInfo& gesture)
{
    if (m_dragging && gesture.kind == EGestureType::Drag)
        DragTo(gesture.position, vec2(m_scrollRangeMultiplier, m_scrollRangeMultiplier));
}

void CSceneScroller::GlobalInputOnGestureEnd(const std::shared_ptr<CHierarchyObject>&, const SGestureInfo& gesture)
{
    // StartGlide, reached through this call, clears m_dragging. The scene does not stay where it
    // was dragged to.
    if (m_dragging && gesture.kind == EGestureType::Drag)
        AutocenterScreen();
}

void CSceneScroller::GlobalInputOnGestureCancel(const std::shared_ptr<CHierarchyObject>& widget,
                                                const SGestureInfo& gesture)
{
    // A cancelled drag glides back like a finished one; otherwise m_dragging would stay set and
    // hold up Update.
    GlobalInputOnGestureEnd(widget, gesture);
}

// ---- CSetSceneScrollerAction

std::shared_ptr<CDropDownList> CSetSceneScrollerAction::CreateAutoScrollingList()
{
    // DoFireAction tests these numbers directly, so both places have to change together.
    return CreateNamedIntList({{0, "No change"}, {1, "Turn On"}, {2, "Turn Off"}});
}

bool CSetSceneScrollerAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetFieldDescription(
        type->AddField(CreateClassField("", "Target Scroller", &CSetSceneScrollerAction::m_targetScroller)),
        "The Scroller to set.");
    SetFieldDescription(type->AddField(CreateClassField("", "Target Widget", &CSetSceneScrollerAction::m_targetWidget)),
                        "If set, the Scroller will center on specified object, instead of default.");
    SetFieldDescription(
        type->AddField(CreateClassField("", "Disable Scrolling", &CSetSceneScrollerAction::m_disableScrolling)),
        "If set, the Scroller will not respond to input, and will have to be enabled by this action.");
    SetFieldListProvider(
        SetFieldDescription(
            SetFieldIntOption(ApplyFieldFlags(type->AddField(CreateClassField(
                                                  "", "AutoScrolling", &CSetSceneScrollerAction::m_autoScrolling)),
                                              kFieldEnumerated),
                              0),
            "Allows to select Constant Autocenter behavior in SceneScroller."),
        &CSetSceneScrollerAction::CreateAutoScrollingList);
    AddActionGroupField(type, "", kScrollerFinishedActions);
    type->AddFunction(CreateFunctionDef(kScrollerOnActionEnded, &CSetSceneScrollerAction::OnActionEnded, 0));
    return true;
}

CSetSceneScrollerAction::CSetSceneScrollerAction() = default;
CSetSceneScrollerAction::~CSetSceneScrollerAction() = default;

// Returns true as soon as the glide is set up; the finished actions follow later, from
// OnActionEnded. Input is switched one way or the other on each call, so leaving "Disable
// Scrolling" off enables it.
bool CSetSceneScrollerAction::DoFireAction()
{
    const std::shared_ptr<CSceneScroller> scroller = m_targetScroller.IsNull() ? nullptr : m_targetScroller.lock();
    if (!scroller)
        return false;
    const std::shared_ptr<CWidget> widget = m_targetWidget.IsNull() ? nullptr : m_targetWidget.lock();
    if (m_disableScrolling)
        scroller->DisableInput();
    else
        scroller->EnableInput();
    if (m_autoScrolling == 2)
        scroller->DisableConstant();
    else if (m_autoScrolling == 1)
        scroller->EnableConstant();
    // Connected before the glide is started, so its report finds this action listening.
    scroller->ConnectUniqueTriggerTo(kScrollerOnScrollFinished, GetSharedSelf(), kScrollerOnActionEnded);
    if (widget)
        scroller->CenterOn(true, widget->GetGlobalPosition());
    else
        scroller->CenterOnTarget(true);
    return true;
}

// Disconnecting makes the report count once; otherwise later glides started by other actions would
// fire this group again. It comes before the group is fired, because those actions may fire this
// action anew and connect it again.
void CSetSceneScrollerAction::OnActionEnded(const SEventCallInfo& info)
{
    if (const auto sender = std::dynamic_pointer_cast<IHierarchyObject>(info.sender))
        sender->DisconnectTriggerFrom(kScrollerOnScrollFinished, GetSharedSelf(), kScrollerOnActionEnded);
    FireFinishedActions();
}

void CSetSceneScrollerAction::FireFinishedActions()
{
    FireActionGroup(*this, kScrollerFinishedActions);
}

void RegisterSceneScrollerClasses()
{
    CSceneScroller::GetStaticTypeInfo();
    CSetSceneScrollerAction::GetStaticTypeInfo();
}
} // namespace Tarvo

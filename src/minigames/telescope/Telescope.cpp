/*
 * Shifts a panorama behind a clip window so that the player looks around as through a telescope,
 * and fires an action list when a control point enters the control area. Panel clicks or drags
 * switch the move on and off through StartMove and StopMove. Each frame Update then moves the
 * panorama, settles which widgets take input and, while the game is active, checks the control
 * points. MovePanorama applies the border rule and sets the two scale indicators; ClampPanorama
 * then corrects the edges. m_moving says whether a move is on, m_appliedMode which cursor and
 * filter mode was last set.
 */
#include "minigames/telescope/Telescope.h"

#include "core/DeviceTypes.h"
#include "core/Kelm.h"
#include "input/ActiveWidgetsFilter.h"
#include "input/Input.h"
#include "input/InputPositionsTransformer.h"
#include "kernel/Log.h"
#include "minigames/core/ArrayFields.h"
#include "minigames/core/MinigameObject.h"
#include "objects/HierarchySwitcher.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "scene/Hierarchy.h"
#include "scene2d/BaseScene2D.h"
#include "game/items/Inventory.h"
#include "widgets/Widget.h"
#include "widgets/WidgetSupport.h"

#include <algorithm>
#include <cmath>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CTelescopeMinigame, 0)

namespace
{
constexpr const char* kTelescopeSoundFilter = "Sounds (*.snd *.wav);; Sound script (*.snd);; WAV (*.wav)";
constexpr const char* kTelescopeStartStop = "StartStopMove";
constexpr float kTelescopeFadeTime = 0.5f;
// With a fade of 0.5 and this delay of 0.3, the new view is already more than half in before the
// old one starts to go, so the two overlap during a change of focus.
constexpr float kTelescopeFadeDelay = 0.3f;
// The border rule: an overlap from this height on pushes the panorama back,
// and downward moves then lose their vertical part for the cooldown.
constexpr float kTelescopeBorderOverlap = 20.0f;
// Runs down only during downward moves that still overlap the border, by the time step passed to
// MovePanorama; it is not a wall clock.
constexpr float kTelescopeBorderCooldown = 5.0f;
constexpr float kTelescopeBorderPushTime = 0.2f;
const vec2 kTelescopeDefaultCenter(512.0f, 384.0f);

// Null when there is no current kernel object, so callers test the result before they use it.
std::shared_ptr<IInput> TelescopeInput()
{
    IKelm* const kelm = CKelm::GetCurrent();
    return kelm ? kelm->GetInput() : nullptr;
}

float TelescopeLength(const vec2& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}
} // namespace

bool CTelescopeMinigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CTelescopeMinigame;
    // The default group applies to the fields added after it until it is set again, which is why
    // the code below switches to "Events" and back around each action list.
    SetDefaultFieldGroup("Logic");
    SetFieldDescription(type->AddField(CreateClassField("", "Close view group", &C::m_closeGroup)), "Close view group");
    SetFieldDescription(type->AddField(CreateClassField("", "Middle view group", &C::m_middleGroup)),
                        "Middle view group");
    SetFieldDescription(type->AddField(CreateClassField("", "Far view group", &C::m_farGroup)), "Far view group");
    type->AddField(CreateClassField("", "Close clip window", &C::m_closeClip));
    type->AddField(CreateClassField("", "Middle clip window", &C::m_middleClip));
    type->AddField(CreateClassField("", "Far clip window", &C::m_farClip));
    SetFieldDescription(type->AddField(CreateClassField("", "Panorama group", &C::m_panorama)), "Panorama group");
    SetFieldDescription(type->AddField(CreateClassField("", "Center of Telescope", &C::m_center)),
                        "Center of Telescope");
    SetFieldDescription(type->AddField(CreateClassField("", "Panorama size", &C::m_panoramaSize)), "Panorama size");
    SetFieldDescription(type->AddField(CreateClassField("", "Max speed telescope", &C::m_maxSpeed)),
                        "Max speed telescope");
    SetFieldDescription(type->AddField(CreateClassField("", "Inclination scale", &C::m_inclinationScale)),
                        "Inclination scale");
    SetFieldDescription(type->AddField(CreateClassField("", "Direction scale", &C::m_directionScale)),
                        "Direction scale");
    for (size_t i = 0; i < kControlPointCount; ++i)
    {
        SetFieldDescription(type->AddField(CreateClassArrayElementField("", "Control point " + std::to_string(i + 1),
                                                                        &C::m_controlPoints, i)),
                            "Select a control point widget.");
        SetDefaultFieldGroup("Events");
        // The name comes from the same function CheckControlPoints fires with, so the list and the
        // event cannot drift apart: index 0 gives "OnFoundCtrlPoint_1".
        AddActionListField(type, MakeFoundEventName(unsigned(i)).c_str());
        SetDefaultFieldGroup("Logic");
    }
    SetFieldDescription(type->AddField(CreateClassField("", "Control Area", &C::m_controlArea)), "Control Area");
    SetFieldDescription(type->AddField(CreateClassField("", "Border widget", &C::m_border)),
                        "Select a HierarchyObject object to specify the boundaries for the telescope.");
    SetFieldDescription(type->AddField(CreateClassField("", "Active cursor area radius", &C::m_activeRadius)),
                        "The radius where the pointer will be active and the telescope will be movable.");
    SetFieldFileFilter(
        ApplyFieldFlags(SetFieldDescription(type->AddField(CreateClassField("", "Over cursor", &C::m_overCursor)),
                                            "Select a filename for the cursor texture."),
                        kFieldFileName),
        "Cur (*.cur)");
    SetFieldFileFilter(
        ApplyFieldFlags(
            SetFieldDescription(type->AddField(CreateClassField("", "Telescope move sound", &C::m_moveSound)),
                                "Select a sound to indicate the movement of the telescope."),
            kFieldFileName),
        kTelescopeSoundFilter);
    SetFieldDescription(
        type->AddField(CreateClassField("", "Telescope distance to play sound", &C::m_soundDistance)),
        "Specify the distance the telescope has to move to play the sound.");
    SetDefaultFieldGroup("Events");
    // MovePanorama fires this list by the same literal text; change both together.
    AddActionListField(type, "Move out of border");
    SetDefaultFieldGroup("Logic");
    SetFieldDescription(type->AddField(CreateClassField("", "Back switcher", &C::m_backSwitcher)),
                        "Select a location switcher to return to the location.");
    SetFieldDescription(type->AddField(CreateClassField("", "Telescope moving panel", &C::m_movingPanel)),
                        "Select a panel on which the telesope will start to move.");
    SetFieldDescription(type->AddField(CreateClassField("", "Telescope stop moving panel", &C::m_stopPanel)),
                        "Select a panel on which the telesope will start to move.");
    SetDefaultFieldGroup("");
    // These four hold state, not settings. Set-up writes the two positions and the drag mode only
    // at the first initialisation, and later set-ups work with whatever the fields then hold.
    ApplyFieldFlags(type->AddField(CreateClassField("", "Current focus", &C::m_currentFocus)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Direction scale Pos", &C::m_directionScalePos)),
                    kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Inclination scale Pos", &C::m_inclinationScalePos)),
                    kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "DragTelMov", &C::m_dragMode)), kFieldReadOnly);
    // InitializeGame connects panel triggers to some of these functions by name. "StartStopMove"
    // shares a constant, but "OnMovePanelTap", "ViewDragStart" and "ViewDragEnd" are repeated
    // there as literals and have to match.
    type->AddFunction(CreateFunctionDef("OnMovePanelTap", &C::OnMovePanelTap, 0));
    type->AddFunction(CreateFunctionDef("SwitchToCloseView", &C::SwitchToCloseView, 0));
    type->AddFunction(CreateFunctionDef("SwitchToMiddleView", &C::SwitchToMiddleView, 0));
    type->AddFunction(CreateFunctionDef("SwitchToFarView", &C::SwitchToFarView, 0));
    type->AddFunction(CreateFunctionDef(kTelescopeStartStop, &C::StartStopMove, 0));
    type->AddFunction(CreateFunctionDef("StartMove", &C::StartMove, 0));
    type->AddFunction(CreateFunctionDef("StopMove", &C::StopMove, 0));
    type->AddFunction(CreateFunctionDef("RemoveTelescopeBorder", &C::RemoveTelescopeBorder, 0));
    // The names count from 1 and the template argument from 0, so "SkipToCtrlPoint3" goes to index
    // 2.
    type->AddFunction(CreateFunctionDef("SkipToCtrlPoint1", &C::SkipToPoint<0>, 0));
    type->AddFunction(CreateFunctionDef("SkipToCtrlPoint2", &C::SkipToPoint<1>, 0));
    type->AddFunction(CreateFunctionDef("SkipToCtrlPoint3", &C::SkipToPoint<2>, 0));
    type->AddFunction(CreateFunctionDef("SkipToCtrlPoint4", &C::SkipToPoint<3>, 0));
    type->AddFunction(CreateFunctionDef("SkipToCtrlPoint5", &C::SkipToPoint<4>, 0));
    type->AddFunction(CreateFunctionDef("SkipToCtrlPoint6", &C::SkipToPoint<5>, 0));
    type->AddFunction(CreateFunctionDef("PauseGame", &C::PauseGame, 0));
    type->AddFunction(CreateFunctionDef("ResumeGame", &C::ResumeGame, 0));
    type->AddFunction(CreateFunctionDef("ViewDragStart", &C::ViewDragStart, 0));
    type->AddFunction(CreateFunctionDef("ViewDragEnd", &C::ViewDragEnd, 0));
    return true;
}

CTelescopeMinigame::CTelescopeMinigame() = default;
CTelescopeMinigame::~CTelescopeMinigame() = default;

std::shared_ptr<CTelescopeMinigame> CTelescopeMinigame::GetSelf()
{
    return std::dynamic_pointer_cast<CTelescopeMinigame>(GetSharedSelf());
}

std::string CTelescopeMinigame::MakeFoundEventName(unsigned index)
{
    return "OnFoundCtrlPoint_" + std::to_string(index + 1);
}

// ---- Geometry

vec2 CTelescopeMinigame::GetSceneScale()
{
    // The scale is read from the scene once and then kept; both parts at zero mean it has not been
    // read yet. Without a scene the answer is 1 by 1 and is not kept, so a later call asks again.
    if (m_sceneScale.x != 0.0f || m_sceneScale.y != 0.0f)
        return m_sceneScale;
    const std::shared_ptr<CBaseScene2D> scene = GetParentScene();
    if (!scene)
        return vec2(1.0f, 1.0f);
    m_sceneScale = scene->GetViewScale();
    return m_sceneScale;
}

rect CTelescopeMinigame::GetObjectRect(const std::shared_ptr<CHierarchyObject2D>& object)
{
    if (!object)
        return rect();
    // The global position serves as the top left corner, and only the size is multiplied by the
    // scene scale. At position (100, 50), a width of 200 and a scale of 1.5 the right edge is 400.
    const vec2 p = object->GetGlobalPosition();
    const vec2 s = GetSceneScale();
    return {p.x, p.y, p.x + object->GetWidth() * s.x, p.y + object->GetHeight() * s.y};
}

rect CTelescopeMinigame::GetPanoramaRect()
{
    // The size comes from the "Panorama size" field and not from the widget, so that field decides
    // where clamping stops and how far the scales swing.
    const std::shared_ptr<CWidget> panorama = m_panorama.lock();
    const vec2 p = panorama ? panorama->GetGlobalPosition() : vec2();
    const vec2 s = GetSceneScale();
    return {p.x, p.y, p.x + m_panoramaSize.x * s.x, p.y + m_panoramaSize.y * s.y};
}

rect CTelescopeMinigame::GetCloseClipRect()
{
    return GetObjectRect(m_closeClip.lock());
}

rect CTelescopeMinigame::GetControlAreaRect()
{
    return GetObjectRect(m_controlArea.lock());
}

vec2 CTelescopeMinigame::GetTelescopeCenter()
{
    const std::shared_ptr<CHierarchyObject2D> center = m_center.lock();
    return center ? center->GetGlobalPosition() : kTelescopeDefaultCenter;
}

vec2 CTelescopeMinigame::ToLocal(const vec2& global) const
{
    vec2 local;
    GlobalToLocal(local, global, false);
    return local;
}

// ---- Views

std::shared_ptr<CWidget> CTelescopeMinigame::ViewGroup(unsigned index)
{
    // Index 0 is close, 1 middle and 2 far, here, in ClipWindow and in m_currentFocus. Any other
    // index gives null, which showing and hiding skip.
    switch (index)
    {
    case 0: return m_closeGroup.lock();
    case 1: return m_middleGroup.lock();
    case 2: return m_farGroup.lock();
    default: return nullptr;
    }
}

std::shared_ptr<CWidget> CTelescopeMinigame::ClipWindow(unsigned index)
{
    switch (index)
    {
    case 0: return m_closeClip.lock();
    case 1: return m_middleClip.lock();
    case 2: return m_farClip.lock();
    default: return nullptr;
    }
}

void CTelescopeMinigame::ShowViewElement(const std::shared_ptr<CWidget>& element, bool instant)
{
    if (!element)
        return;
    element->SetVisible(true);
    if (instant)
        element->SetAlpha(1.0f);
    else
        element->FadeIn(kTelescopeFadeTime);
}

void CTelescopeMinigame::HideViewElement(const std::shared_ptr<CWidget>& element, bool instant)
{
    if (!element)
        return;
    if (instant)
    {
        element->SetAlpha(0.0f);
        element->SetVisible(false);
    }
    else
        FadeObject(element, false, kTelescopeFadeTime, kTelescopeFadeDelay);
}

void CTelescopeMinigame::SetCurrentFocus(unsigned index)
{
    if (index == m_currentFocus)
        return;
    // Only the view being left fades out; the third one is hidden at once. Going from 0 to 2 fades
    // group 0 out, hides group 1 instantly and fades group 2 in. This compares with the old focus,
    // so m_currentFocus may change only after the loop.
    for (unsigned i = 0; i < 3; ++i)
    {
        if (i == index)
        {
            ShowViewElement(ViewGroup(i), false);
            ShowViewElement(ClipWindow(i), false);
        }
        else
        {
            const bool instant = i != m_currentFocus;
            HideViewElement(ViewGroup(i), instant);
            HideViewElement(ClipWindow(i), instant);
        }
    }
    m_currentFocus = index;
}

// ---- Set-up

void CTelescopeMinigame::InitializeGame()
{
    if (IsFirstTimeInitialized())
    {
        // The rest positions have to be recorded before CenterPanorama below, because centring
        // updates the indicators, and that first puts them back to these positions.
        if (const std::shared_ptr<CWidget> scale = m_directionScale.lock())
            m_directionScalePos = scale->GetGlobalPosition();
        if (const std::shared_ptr<CWidget> scale = m_inclinationScale.lock())
            m_inclinationScalePos = scale->GetGlobalPosition();
        for (unsigned i = 0; i < 3; ++i)
            for (const std::shared_ptr<CWidget>& element : {ViewGroup(i), ClipWindow(i)})
            {
                if (!element)
                    continue;
                element->SetVisible(true);
                if (i == m_currentFocus)
                    ShowViewElement(element, true);
                else
                    HideViewElement(element, true);
            }
        CenterPanorama();
        if (const std::shared_ptr<CMinigameObject> panel = m_movingPanel.lock())
        {
            const std::shared_ptr<IInput> input = TelescopeInput();
            // Drag mode is chosen here once, when a moving panel exists and the input has touch.
            // Otherwise, with no stop panel set, the moving panel becomes its own stop panel, so
            // the same widget's click starts and stops the move.
            m_dragMode = input && input->HasTouch();
            if (!m_dragMode && !m_stopPanel.lock())
                m_stopPanel.SetGuid(panel->GetGUID());
        }
    }
    // The panels are wired at every set-up (each connection once), so that a
    // telescope loaded from a save can be taken hold of whether or not the
    // connections were saved with it.
    if (const std::shared_ptr<CMinigameObject> panel = m_movingPanel.lock())
    {
        const std::shared_ptr<IHierarchyObject> self = GetSharedSelf();
        if (m_dragMode)
        {
            // The panel reports drags but stays where it is; only the pointer path matters. A
            // cancelled drag ends the move just as a finished one does, otherwise the telescope
            // would run on with no finger down.
            panel->SetDragEnabled(true);
            panel->SetMoveWithDrag(false);
            panel->ConnectUniqueTriggerTo("OnDragStart", self, "ViewDragStart");
            panel->ConnectUniqueTriggerTo("OnDragEnd", self, "ViewDragEnd");
            panel->ConnectUniqueTriggerTo("OnDragCancel", self, "ViewDragEnd");
            panel->ConnectUniqueTriggerTo("OnClick", self, "OnMovePanelTap");
        }
        else
        {
            panel->ConnectUniqueTriggerTo("OnClick", self, kTelescopeStartStop);
            if (const std::shared_ptr<CWidget> stop = m_stopPanel.lock(); stop && stop != panel)
                stop->ConnectUniqueTriggerTo("OnClick", self, kTelescopeStartStop);
        }
    }
    // Until the telescope first moves the cursor and the filter rules are
    // others' and stay as they are; rules of its own are taken back by the
    // stop.
    if (m_appliedMode < 0)
        m_appliedMode = 0;
    // Puts the panels and the back switcher into the resting state. With the mode at 0, the mode
    // change inside returns early and touches neither cursor nor filter; with a mode of 1 it takes
    // both back.
    StopMove();
}

// ---- Starting and stopping

void CTelescopeMinigame::StartMove()
{
    m_moving = true;
    SetMovingInputMode(true);
    // The way back is closed while the telescope moves; StopMove opens it again, so every end of a
    // move has to go through StopMove.
    if (const std::shared_ptr<CHierarchySwitcher> back = m_backSwitcher.lock())
        back->SetNoInput(true);
    SetMovePanelsInput(false, true);
}

void CTelescopeMinigame::StopMove()
{
    // May be called when nothing moves: the flags are simply set to rest again, and the cursor and
    // filter are touched only if their mode really changes.
    m_moving = false;
    SetMovingInputMode(false);
    if (const std::shared_ptr<CHierarchySwitcher> back = m_backSwitcher.lock())
        back->SetNoInput(false);
    SetMovePanelsInput(true, false);
}

void CTelescopeMinigame::StartStopMove()
{
    if (m_dragMode)
        return;
    // A running move can be stopped at any time, but a new one starts only while the minigame is
    // active. In drag mode the drag events decide instead, so a click must not toggle.
    if (m_moving)
        StopMove();
    else if (IsMinigameActive())
        StartMove();
}

void CTelescopeMinigame::ViewDragStart()
{
    // This point plays the part the telescope centre has in pointer mode: MoveTelescope measures
    // the drag from it. It is stored before the move starts, so the first frame does not use the
    // point of an earlier drag.
    if (const std::shared_ptr<CMinigameObject> panel = m_movingPanel.lock())
        m_dragStart = panel->GetLastPointerPosition();
    if (!m_moving && IsMinigameActive())
        StartMove();
}

void CTelescopeMinigame::ViewDragEnd()
{
    if (m_moving)
        StopMove();
}

void CTelescopeMinigame::RemoveTelescopeBorder()
{
    // With the reference empty MovePanorama skips the whole border rule, and only the clamp still
    // limits the view.
    m_border.Reset();
}

void CTelescopeMinigame::SetMovePanelsInput(bool movingPanelTakesInput, bool stopPanelTakesInput)
{
    const std::shared_ptr<CMinigameObject> panel = m_movingPanel.lock();
    const std::shared_ptr<CWidget> stop = m_stopPanel.lock();
    // One panel that both starts and stops the move takes input in both
    // states.
    if (panel && stop == panel)
    {
        // The shared panel is closed only when both arguments are false, as UpdateInputMode asks
        // while the pointer is over a control point. Treated as two widgets, the second call would
        // overwrite the first.
        panel->SetNoInput(!movingPanelTakesInput && !stopPanelTakesInput);
        return;
    }
    if (panel)
        panel->SetNoInput(!movingPanelTakesInput);
    if (stop)
        stop->SetNoInput(!stopPanelTakesInput);
}

void CTelescopeMinigame::SetMovingInputMode(bool on)
{
    // Applied on a change only: the cursor and the filter rules stay as
    // they are while the mode does.
    if (m_appliedMode == int(on))
        return;
    m_appliedMode = int(on);
    const std::shared_ptr<IInput> input = TelescopeInput();
    IActiveWidgetsFilter* const filter = input ? input->GetActiveWidgetsFilter() : nullptr;
    if (IsDesktopPlatform())
        SetCursor(on ? m_overCursor : std::string());
    if (!filter)
        return;
    // The level is emptied before rules are added, so switching on again does not pile them up,
    // and switching off needs nothing more than this.
    filter->ClearLevel(kFilterKey);
    if (!on)
        return;
    if (const std::shared_ptr<CWidget> stop = m_stopPanel.lock())
    {
        // While moving, widgets of this class are blocked and the stop panel alone is let through,
        // so a click ends the move rather than hitting something in the view. Without a stop panel
        // nothing is blocked, since no allowed widget would remain to take that click.
        filter->AddBlockedClass("CWidget", kFilterKey);
        filter->AddAllowedObject(stop, kFilterKey);
    }
}

std::shared_ptr<CWidget> CTelescopeMinigame::VisibleControlPoint(size_t index)
{
    std::shared_ptr<CWidget> point = index < kControlPointCount ? m_controlPoints[index].lock() : nullptr;
    // A hidden point counts as absent: it cannot be found, tapped or hovered. SkipToControlPoint
    // does not use this test and so reaches hidden points too.
    return point && point->IsVisible() ? point : nullptr;
}

bool CTelescopeMinigame::IsPointerOverControlPoint()
{
    const std::shared_ptr<IInput> input = TelescopeInput();
    if (!input)
        return false;
    const vec2 q = input->GetPointerPosition();
    // Points outside the control area do not count even when the pointer is right over them.
    if (!GetControlAreaRect().Contains(q))
        return false;
    for (size_t i = 0; i < kControlPointCount; ++i)
        if (const std::shared_ptr<CWidget> point = VisibleControlPoint(i); point && point->HitTest(q.x, q.y))
            return true;
    return false;
}

void CTelescopeMinigame::UpdateInputMode()
{
    if (IsPointerOverControlPoint())
    {
        // Over a control point both panels give up input and the filter rules are lifted, so that
        // the click can reach the point. m_moving is left alone, so once the pointer is off the
        // point the lines below restore the input state that fits the move.
        SetMovePanelsInput(false, false);
        SetMovingInputMode(false);
        return;
    }
    SetMovePanelsInput(!m_moving, m_moving);
    SetMovingInputMode(m_moving);
}

void CTelescopeMinigame::OnMovePanelTap(const SEventCallInfo& /*info*/)
{
    if (const std::shared_ptr<CMinigameObject> panel = m_movingPanel.lock())
        TapAt(panel->GetLastPointerPosition());
}

void CTelescopeMinigame::TapAt(const vec2& point)
{
    // In drag mode the moving panel receives the tap, so the tap is handed on by hand. The first
    // visible point under it, in index order, gets the click, and no second one does.
    if (!GetControlAreaRect().Contains(point))
        return;
    for (size_t i = 0; i < kControlPointCount; ++i)
        if (const std::shared_ptr<CWidget> target = VisibleControlPoint(i); target && target->HitTest(point.x, point.y))
        {
            target->Click(ClickTouch, point);
            return;
        }
}

// ---- Per frame

void CTelescopeMinigame::Update(float timeStep)
{
    CBaseMinigame::Update(timeStep);
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    // In an editor hierarchy only the base update runs, so the panorama stays where it was laid
    // out.
    if (hierarchy && hierarchy->IsEditorHierarchy())
        return;
    if (m_stopPanel.lock())
        if (const std::shared_ptr<CMinigameObject> panel = m_movingPanel.lock())
        {
            // A picked inventory item turns the moving panel off, so the telescope is not started
            // by a click meant for the item. This is done only when a stop panel is set, which
            // includes the moving panel serving as one.
            const std::shared_ptr<CInventory> inventory = GetInventory();
            panel->SetEnabled(!(inventory && inventory->GetPickedItem()));
        }
    // The view moves and the input mode follows before the launch and after
    // the finish too; only the control points wait for the game.
    MoveTelescope(timeStep);
    UpdateInputMode();
    if (IsMinigameActive())
        CheckControlPoints();
}

void CTelescopeMinigame::MoveTelescope(float dt)
{
    if (!m_moving)
        return;
    const std::shared_ptr<IInput> input = TelescopeInput();
    if (!input)
        return;
    // While the pointer was last outside, the view stands still but the move is not ended:
    // m_moving stays set and the motion resumes once the pointer is back.
    if (IInputPositionsTransformer* const transformer = input->GetPositionsTransformer();
        transformer && !transformer->WasLastInside())
        return;
    vec2 d;
    if (m_dragMode)
    {
        const std::shared_ptr<CMinigameObject> panel = m_movingPanel.lock();
        if (!panel)
            return;
        // The difference points from the pointer to the start, so the panorama goes against the
        // pointer. Dragging 50 to the right gives -50 in x: the panorama slides left and more of
        // its right side appears. The centre is used in the same way below.
        d = ToLocal(m_dragStart) - ToLocal(panel->GetLastPointerPosition());
    }
    else
        d = ToLocal(GetTelescopeCenter()) - ToLocal(input->GetPointerPosition());
    const float length = TelescopeLength(d);
    // The length is in local units, and the scale turns it into the units of the radius.
    if (length * GetSceneScale().x > m_activeRadius)
    {
        SetMovingInputMode(false);
        return;
    }
    SetMovingInputMode(true);
    // Speed depends on distance, not on how fast the pointer moves. Up to kDeadZone the factor is
    // 0, at kDeadZone plus half of kRamp it is 0.5, and from kDeadZone plus kRamp on it stays 1,
    // which is m_maxSpeed.
    const float factor = std::min(std::max(length - kDeadZone, 0.0f) / kRamp, 1.0f);
    const float step = m_maxSpeed * dt * factor;
    // The test for a zero length avoids a division by zero when the pointer is exactly at the
    // centre.
    const vec2 move = length > 0.0f ? (step / length) * d : vec2();
    // Adds up the step asked for, before the border rule and the clamp can shorten it.
    m_travelled += TelescopeLength(move);
    if (m_travelled >= m_soundDistance)
    {
        if (!m_moveSound.empty())
            PlaySound(m_moveSound);
        m_travelled = 0.0f;
    }
    MovePanorama(move, dt);
    ClampPanorama();
}

void CTelescopeMinigame::MovePanorama(const vec2& delta, float dt)
{
    const std::shared_ptr<CWidget> panorama = m_panorama.lock();
    if (!panorama)
        return;
    panorama->MoveBy(delta);
    // The border rule concerns downward moves only; upward and sideways moves pass unchecked and
    // leave the cooldown as it is.
    if (const std::shared_ptr<CHierarchyObject2D> border = m_border.lock(); border && delta.y > 0.0f)
    {
        const auto overlap = [this, &border]
        {
            const rect c = GetCloseClipRect();
            const rect b = GetObjectRect(border);
            const float top = std::max(c.top, b.top);
            const float bottom = std::min(c.bottom, b.bottom);
            // Rectangles that merely touch do not meet, so the overlap height is either 0 or
            // positive.
            const bool meet = std::min(c.right, b.right) > std::max(c.left, b.left) && bottom > top;
            return meet ? bottom - top : 0.0f;
        };
        if (overlap() <= 0.0f)
            m_borderCooldown = 0.0f;
        else if (m_borderCooldown > 0.0f)
        {
            // Only the vertical part is undone, so the player can still look sideways along the
            // border during the cooldown.
            panorama->MoveBy(vec2(0.0f, -delta.y));
            m_borderCooldown = std::max(0.0f, m_borderCooldown - dt);
        }
        // Measured a second time because the line above may just have moved the panorama back.
        const float again = overlap();
        if (m_borderCooldown == 0.0f && again >= kTelescopeBorderOverlap)
        {
            m_borderCooldown = kTelescopeBorderCooldown;
            const vec2 p = panorama->GetGlobalPosition();
            // An overlap of 25 moves the panorama up by 24, so about 1 is left where the border
            // follows the panorama. That rest matters: an overlap of 0 would clear the cooldown at
            // the next downward move.
            MoveObject(panorama, vec2(p.x, p.y - (again - 1.0f)), kTelescopeBorderPushTime);
            FireActionsOfProperty("Move out of border");
        }
    }
    UpdateScaleIndicators();
}

void CTelescopeMinigame::ClampPanorama()
{
    const rect c = GetCloseClipRect();
    const rect p = GetPanoramaRect();
    vec2 correction;
    // A left edge at 30 against a clip edge at 10 gives -20. Each axis corrects one edge at most:
    // left is tested before right, and bottom before top.
    if (p.left > c.left)
        correction.x = c.left - p.left;
    else if (p.right < c.right)
        correction.x = c.right - p.right;
    if (p.bottom < c.bottom)
        correction.y = c.bottom - p.bottom;
    else if (p.top > c.top)
        correction.y = c.top - p.top;
    // The correction goes through MovePanorama, so the border rule applies to it as well; the time
    // of 0 keeps it from using up any cooldown.
    if (correction.x != 0.0f || correction.y != 0.0f)
        MovePanorama(correction, 0.0f);
}

void CTelescopeMinigame::SetPanoramaPosition(const vec2& position)
{
    if (const std::shared_ptr<CWidget> panorama = m_panorama.lock())
        panorama->SetGlobalPosition(position);
    UpdateScaleIndicators();
}

void CTelescopeMinigame::CenterPanorama()
{
    const rect r = GetPanoramaRect();
    // Subtracting half the size turns a centre into a top left corner: a centre of (512, 384) and
    // a panorama of 2000 by 1000 give (-488, -116). The position is set directly, with neither
    // border rule nor clamp.
    SetPanoramaPosition(GetTelescopeCenter() - vec2(r.GetWidth() / 2.0f, r.GetHeight() / 2.0f));
}

void CTelescopeMinigame::ResetScaleIndicators()
{
    if (const std::shared_ptr<CWidget> scale = m_inclinationScale.lock())
        scale->SetGlobalPosition(m_inclinationScalePos);
    if (const std::shared_ptr<CWidget> scale = m_directionScale.lock())
        scale->SetGlobalPosition(m_directionScalePos);
}

void CTelescopeMinigame::UpdateScaleIndicators()
{
    const std::shared_ptr<CWidget> inclination = m_inclinationScale.lock();
    const std::shared_ptr<CWidget> direction = m_directionScale.lock();
    // Both indicators are needed; with just one set, neither moves.
    if (!inclination || !direction)
        return;
    const rect c = GetCloseClipRect();
    const rect p = GetPanoramaRect();
    const auto normalised = [](float offset, float room)
    {
        // A panorama exactly as wide as the clip window gives 0 / 0, which is not a number. The
        // negated comparison catches that too, where a plain "n <= -1" would let it through.
        const float n = offset / room;
        // Not greater than -1 (a non-number included) becomes -1.
        return !(n > -1.0f) ? -1.0f : std::min(n, 1.0f);
    };
    // The offset between the two centres is divided by the greatest offset possible. A panorama
    // 2000 wide in a clip 400 wide has 800 of room; 400 to the left gives -0.5, and a direction
    // scale 200 wide then moves by -48.5.
    const float nx = normalised((p.left + p.GetWidth() * 0.5f) - (c.left + c.GetWidth() * 0.5f),
                                (p.GetWidth() - c.GetWidth()) * 0.5f);
    const float ny = normalised((p.top + p.GetHeight() * 0.5f) - (c.top + c.GetHeight() * 0.5f),
                                (p.GetHeight() - c.GetHeight()) * 0.5f);
    // The shifts below are relative, so the indicators first return to rest; otherwise they would
    // add up frame after frame.
    ResetScaleIndicators();
    inclination->MoveBy(vec2(0.0f, inclination->GetHeight() * 0.485f * ny));
    direction->MoveBy(vec2(direction->GetWidth() * 0.485f * nx, 0.0f));
}

void CTelescopeMinigame::CheckControlPoints()
{
    const rect area = GetControlAreaRect();
    bool found = false;
    for (size_t i = 0; i < kControlPointCount; ++i)
    {
        const std::shared_ptr<CWidget> point = VisibleControlPoint(i);
        if (!point || !area.Contains(point->GetGlobalPosition()))
            continue;
        found = true;
        // A point that stays in the area is reported once. After a pass that finds no point, the
        // same point is reported anew when it comes back.
        if (m_foundInLastPass && int(i) == m_lastReported)
            continue;
        // The log counts from 0 and the event from 1: index 2 logs 2 and fires
        // "OnFoundCtrlPoint_3".
        TARVO_LOG_INFO(1, "Found control point: %i", int(i));
        FireActionsOfProperty(MakeFoundEventName(unsigned(i)));
        m_lastReported = int(i);
    }
    m_foundInLastPass = found;
}

void CTelescopeMinigame::SkipToControlPoint(unsigned index)
{
    if (index >= kControlPointCount)
        return;
    const std::shared_ptr<CWidget> area = m_controlArea.lock();
    const std::shared_ptr<CWidget> point = m_controlPoints[index].lock();
    if (!area || !point)
        return;
    const vec2 t = ToLocal(area->GetGlobalPosition()) + vec2(area->GetWidth() * 0.5f, area->GetHeight() * 0.5f);
    const vec2 q = ToLocal(point->GetGlobalPosition());
    // Brings the point to the middle of the control area: a middle of (512, 384) and a point at
    // (700, 300) give a shift of (-188, 84). The clamp may stop it short near an edge. A border
    // overlap during a downward shift costs one second of cooldown.
    MovePanorama(t - q, 1.0f);
    ClampPanorama();
}

// ---- Ends

void CTelescopeMinigame::FinishGame()
{
    // Stops unconditionally, so the back switcher takes input again once the game is finished.
    StopMove();
    CBaseMinigame::FinishGame();
}

void CTelescopeMinigame::Deactivate()
{
    // Only a stop that takes effect lets go: a telescope that is not playing
    // (not active, or finished) keeps a move content started on it.
    if (m_moving && IsActive() && !IsFinished())
        StopMove();
    CBaseMinigame::Deactivate();
}

void CTelescopeMinigame::LeaveLocation()
{
    // Unlike Deactivate this asks for no game state, so a move started by content ends here as
    // well.
    if (m_moving)
        StopMove();
    CBaseMinigame::LeaveLocation();
}

void CTelescopeMinigame::Destroy()
{
    // Let go also in drag mode, where "StartStopMove" does nothing: the
    // cursor and the input filter must not outlive the telescope.
    if (m_moving)
        StopMove();
    CBaseMinigame::Destroy();
}

void RegisterTelescopeClasses()
{
    CTelescopeMinigame::GetStaticTypeInfo();
}
} // namespace Tarvo

/*
 * Shows one item instance in the scene, passes pointer gestures on to its owner or to the target
 * of a drop, and flies the widget to its place over its parent. The widget shows a clone of one of
 * the definition's appearances and has at most one flight of its own at a time. StartFlight
 * creates that flight as a child and disables the widget; the flight moves the widget in its own
 * Update, and the widget's Update waits for the end, destroys the flight and lets the owner place
 * the widget. Drags and grabs share the dragged item kept by CItemV2Instance, which has to stay
 * set until the drop is handled.
 */
#include "game/items2/ItemWidget.h"

#include "core/Kelm.h"
#include "game/items2/ItemAppearance.h"
#include "game/items2/ItemDef.h"
#include "game/items2/ItemOwner.h"
#include "game/services/HUDService.h"
#include "input/Cursor.h"
#include "input/GestureEvents.h"
#include "kernel/Log.h"
#include "objects/LogicObject.h"
#include "project/Project.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "scene/Hierarchy.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CItemV2Widget, 0)
TARVO_IMPLEMENT_CLASS(CItemV2Animation, 0)
TARVO_IMPLEMENT_CLASS(CItemV2Flight, 0)
TARVO_IMPLEMENT_CLASS(CItemV2CurveFlight, 0)

namespace
{
// Null when there is no current kelm or it has no cursor, so callers test the result before each
// use.
std::shared_ptr<ICursor> Cursor()
{
    IKelm* const kelm = CKelm::GetCurrent();
    return kelm ? kelm->GetCursor() : nullptr;
}

bool HasHUD()
{
    return GetHUDService().GetHUD() != nullptr;
}

// Positions are those of pivots: a child lies at its parent's pivot plus its
// position, and its rectangle starts its scaled pivot before that. This is the
// position that lays a child with the scale over its parent's rectangle, corner
// on corner ((0, 0) when neither has moved its pivot off its corner).
vec2 CoveringPosition(const CHierarchyObject2D& child, const vec2& scale, const CHierarchyObject* parent)
{
    // For example, a child with pivot (50, 50) and scale 0.5 has its corner 25 before its pivot.
    // Under a parent with pivot (40, 30) it gets (25 - 40, 25 - 30) = (-15, -5).
    const vec2& pivot = child.GetPivot();
    vec2 position(pivot.x * scale.x, pivot.y * scale.y);
    if (const CHierarchyObject2D* const frame = parent ? parent->AsObject2D() : nullptr)
        position -= frame->GetPivot();
    return position;
}

// The widget takes the pointer for its item: nothing of the appearance it
// shows does, whatever content made the template take.
void LetInputPass(CHierarchyObject& object)
{
    if (auto* const widget = dynamic_cast<CWidget*>(&object))
        widget->SetNoInput(true);
    // The walk goes on below objects that are not widgets, since widgets may sit deeper in the
    // appearance.
    for (const std::shared_ptr<CHierarchyObject>& child : object.GetChildren())
        LetInputPass(*child);
}

// A scale that makes the source's size the widget's (an axis of size 0 keeps 1).
vec2 FitScale(float width, float height, float sourceWidth, float sourceHeight)
{
    // A widget 100 wide with a source 200 wide gives 0.5. The axes are scaled apart, so the
    // proportions of the source are not kept.
    return vec2(sourceWidth != 0.0f ? width / sourceWidth : 1.0f, sourceHeight != 0.0f ? height / sourceHeight : 1.0f);
}
} // namespace

bool CItemV2Widget::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CItemV2Widget;
    // The fields of the widget are all registered read-only. The running flight is not among them,
    // which is why OnLoad looks for flights among the children instead.
    ApplyFieldFlags(type->AddField(CreateClassField("", "Instance", &C::m_instance)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Appearance", &C::m_appearance)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Selected Appearance", &C::m_selectedAppearance)),
                    kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Appearance Visible", &C::m_appearanceVisible)),
                    kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Allow Drag", &C::m_allowDrag)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Allow Grab", &C::m_allowGrab)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Allow Click", &C::m_allowClick)), kFieldReadOnly);
    return true;
}

bool CItemV2Animation::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CItemV2Animation;
    ApplyFieldFlags(type->AddField(CreateClassField("", "Widget", &C::m_widget)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Progress", &C::m_progress)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Progress Speed", &C::m_progressSpeed)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Finished", &C::m_finished)), kFieldReadOnly);
    return true;
}

bool CItemV2Flight::RegisterFields(const std::shared_ptr<CClassTypeInfo>& /*type*/)
{
    return true;
}

bool CItemV2CurveFlight::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CItemV2CurveFlight;
    // The two scales share a type and go through one loop. The curve's control points are not
    // registered, and the widget cuts a flight found after loading instead of continuing it.
    for (auto [name, member] : {std::pair{"Start Scale", &C::m_startScale}, std::pair{"Dest Scale", &C::m_destScale}})
        ApplyFieldFlags(type->AddField(CreateClassField("", name, member)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Start Rot", &C::m_startRot)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Dest Rot", &C::m_destRot)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Distance", &C::m_distance)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Sinus Multipler", &C::m_sinusMultiplier)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Start Pos", &C::m_startPos)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Dest Pos", &C::m_destPos)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Dest Target", &C::m_destTarget)), kFieldReadOnly);
    return true;
}

CItemV2Widget::CItemV2Widget() = default;
CItemV2Widget::~CItemV2Widget() = default;
CItemV2Animation::CItemV2Animation() = default;
CItemV2Animation::~CItemV2Animation() = default;
CItemV2Flight::CItemV2Flight() = default;
CItemV2Flight::~CItemV2Flight() = default;
CItemV2CurveFlight::CItemV2CurveFlight() = default;
CItemV2CurveFlight::~CItemV2CurveFlight() = default;

// ---- Widget: instance and appearance

void CItemV2Widget::OnCreate(bool loading)
{
    CWidget::OnCreate(loading);
    // Only a newly made widget is centred here; a loaded one is left with the pivot that loading
    // gave it.
    if (!loading)
        SetCenterPivot(true);
}

std::shared_ptr<CItemV2Instance> CItemV2Widget::GetInstance() const
{
    return ResolveReference(m_instance);
}

std::shared_ptr<CItemV2Owner> CItemV2Widget::GetOwner() const
{
    // The widget stores no owner of its own. It asks the instance each time, so a change of owner
    // shows at once, and without an instance there is no owner.
    const std::shared_ptr<CItemV2Instance> instance = GetInstance();
    return instance ? instance->GetOwner() : nullptr;
}

std::shared_ptr<CItemV2Appearance> CItemV2Widget::GetAppearance() const
{
    return ResolveReference(m_appearance);
}

std::shared_ptr<CItemV2Animation> CItemV2Widget::GetFlight() const
{
    return ResolveReference(m_flight);
}

// Clones the definition's appearance under this widget, so that hiding and scaling act on the copy
// and not on the source. The source must not be null. When the cloning fails the reference ends up
// empty and nothing is shown.
void CItemV2Widget::ShowCopyOf(const std::shared_ptr<CItemV2Appearance>& source)
{
    const std::shared_ptr<IHierarchy> hierarchy = source->GetHierarchy();
    const auto copy = hierarchy ? std::dynamic_pointer_cast<CItemV2Appearance>(
                                      hierarchy->CloneObject(source, GetSharedSelf()))
                                : nullptr;
    PointReference(m_appearance, copy);
    if (!copy)
        return;
    LetInputPass(*copy);
    // The new copy takes over the visibility last asked for, so changing the appearance of a
    // hidden item does not reveal it.
    copy->SetVisible(m_appearanceVisible);
    FitAppearance();
}

bool CItemV2Widget::SetInstance(const std::shared_ptr<CItemV2Instance>& instance)
{
    // A null instance is refused before anything is cleared, so the widget keeps what it had. To
    // empty the widget, ClearInstance is the call.
    if (!instance)
        return false;
    ClearInstance();
    PointReference(m_instance, instance);
    const std::shared_ptr<CItemV2Def> definition = instance->GetDefinition();
    // Without a default appearance the instance is still taken and the answer is still true; the
    // widget then merely shows nothing.
    if (const std::shared_ptr<CItemV2Appearance> source = definition ? definition->GetDefaultAppearance() : nullptr)
    {
        m_selectedAppearance = kAppearanceDefault;
        ShowCopyOf(source);
    }
    return true;
}

bool CItemV2Widget::SelectAppearance(int state)
{
    const std::shared_ptr<CItemV2Instance> instance = GetInstance();
    if (!instance)
        return false;
    // The same state needs no new clone, but the fit is renewed in case the widget's size has
    // changed since. The second test matters because the state can be the default one with no
    // appearance shown.
    if (state == m_selectedAppearance && GetAppearance())
    {
        FitAppearance();
        return true;
    }
    const std::shared_ptr<CItemV2Def> definition = instance->GetDefinition();
    const std::shared_ptr<CItemV2Appearance> source = definition ? definition->GetAppearance(state) : nullptr;
    // An unknown state leaves the present appearance in place, because it is removed only after
    // the new source has been found.
    if (!source)
        return false;
    // RemoveAppearance sets the state back to the default, so the new state has to be stored after
    // it.
    RemoveAppearance();
    m_selectedAppearance = state;
    ShowCopyOf(source);
    return true;
}

vec2 CItemV2Widget::GetRestPosition(const vec2& scale) const
{
    // The scale is the one the widget will have on arrival, not its present one, because the
    // offset of the pivot grows with it.
    return CoveringPosition(*this, scale, LiveParentObject());
}

void CItemV2Widget::FitAppearance()
{
    const std::shared_ptr<CItemV2Appearance> appearance = GetAppearance();
    if (!appearance)
        return;
    // The scale comes first because the position depends on it: the appearance's scaled pivot
    // decides where its corner lies over the widget's.
    const vec2 scale = FitScale(GetWidth(), GetHeight(), appearance->GetWidth(), appearance->GetHeight());
    appearance->SetScale(scale);
    appearance->SetPosition(CoveringPosition(*appearance, scale, this));
}

void CItemV2Widget::SetAppearanceVisible(bool visible)
{
    // The wish is remembered even while no appearance exists, and ShowCopyOf applies it to the
    // next copy.
    m_appearanceVisible = visible;
    if (const std::shared_ptr<CItemV2Appearance> appearance = GetAppearance())
        appearance->SetVisible(visible);
}

void CItemV2Widget::RemoveAppearance()
{
    // The copy belongs to this widget and is destroyed with its hierarchy's help. The reference
    // and the state are reset even if there was nothing to destroy.
    if (const std::shared_ptr<CItemV2Appearance> appearance = GetAppearance())
        if (const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy())
            hierarchy->DestroyObject(appearance);
    m_appearance.Reset();
    m_selectedAppearance = kAppearanceDefault;
}

void CItemV2Widget::ClearInstance()
{
    // Only the reference to the instance is dropped; the instance itself is not destroyed here.
    m_instance.Reset();
    RemoveAppearance();
}

// ---- Widget: pointer and gestures

void CItemV2Widget::GetExpectedGestures(std::set<int>& kinds)
{
    // Without an interactive owner no kind is added, so the widget expects no gesture of its item.
    // Otherwise kind 1 depends on m_allowDrag, kind 2 on m_allowGrab, and kind 0 is added in
    // either case.
    const std::shared_ptr<CItemV2Owner> owner = GetOwner();
    if (!owner || !owner->IsInteractive())
        return;
    if (m_allowDrag)
        kinds.insert(1);
    if (m_allowGrab)
        kinds.insert(2);
    kinds.insert(0);
}

void CItemV2Widget::MouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position)
{
    CWidget::MouseEnter(previous, position);
    const std::shared_ptr<CItemV2Owner> owner = GetOwner();
    // The hand and the item's name appear only over an item that can be used now. The base class
    // has been told of the pointer before that, whatever the owner says.
    if (!owner || !owner->IsInteractive())
        return;
    if (const std::shared_ptr<ICursor> cursor = Cursor())
        cursor->SetLayerCursor(kCursorLayer, "Hand");
    if (const std::shared_ptr<CItemV2Instance> instance = GetInstance(); instance && HasHUD())
        GetHUDService().ShowCursorContextText(instance->GetItemName(), color(1.0f, 1.0f, 1.0f, 1.0f), "");
}

void CItemV2Widget::MouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position)
{
    CWidget::MouseLeave(next, position);
    // The hand and the text go without asking the owner, since it may have stopped being
    // interactive while the pointer was over the widget.
    RemoveHandCursor();
    if (HasHUD())
        GetHUDService().HideCursorContextText();
}

void CItemV2Widget::Click(int kind, const vec2& position)
{
    CWidget::Click(kind, position);
    if (const std::shared_ptr<CItemV2Owner> owner = GetOwner())
        owner->OnWidgetClicked(std::dynamic_pointer_cast<CItemV2Widget>(GetSelf()));
}

void CItemV2Widget::RemoveHandCursor()
{
    if (const std::shared_ptr<ICursor> cursor = Cursor())
        cursor->SetLayerCursor(kCursorLayer, "");
}

void CItemV2Widget::DragStart(SDragGestureEventInfo* info)
{
    CWidget::DragStart(info);
    // The whole subtree is raised, so the appearance is drawn at the held priority together with
    // the widget.
    SetDrawPriorityRecursive(kHeldPriority);
    CItemV2Instance::SetDraggedItem(GetInstance());
    if (HasHUD())
        GetHUDService().HideCursorContextText();
}

void CItemV2Widget::DragEnd(SDragGestureEventInfo* info)
{
    CWidget::DragEnd(info);
    // The priority is lowered before the drop, not after it: DropOn may start a flight, and
    // StartFlight raises the priority again for the way back.
    SetDrawPriorityRecursive(kRestPriority);
    DropOn(info ? info->dropTarget : nullptr);
    // Cleared only after DropOn, which reads the active item to decide whether the widget flies
    // back.
    CItemV2Instance::SetDraggedItem(nullptr);
}

void CItemV2Widget::DragCancel(SDragGestureEventInfo* info)
{
    CWidget::DragCancel(info);
    SetDrawPriorityRecursive(kRestPriority);
    // A cancelled drag has no target to ask, so the widget flies back in any case. As in DragEnd,
    // the lower priority has to be set before the flight starts.
    ExecuteDropAnimation();
    CItemV2Instance::SetDraggedItem(nullptr);
}

void CItemV2Widget::GrabStart(SGrabGestureEventInfo* info)
{
    CWidget::GrabStart(info);
    TARVO_LOG_WARNING(0, " >> GRAB START !! <<");
    SetDrawPriorityRecursive(kHeldPriority);
    if (const std::shared_ptr<ICursor> cursor = Cursor())
        cursor->SetLayerVisible(kCursorLayer, false);
    CItemV2Instance::SetDraggedItem(GetInstance());
    if (HasHUD())
        GetHUDService().HideCursorContextText();
}

void CItemV2Widget::GrabEnd(SGrabGestureEventInfo* info)
{
    CWidget::GrabEnd(info);
    SetDrawPriorityRecursive(kRestPriority);
    // A null info counts as a drop on nothing. Neither branch of DropOn then runs, and a still
    // active item flies back.
    DropOn(info ? info->dropTarget : nullptr);
    RemoveHandCursor();
    CItemV2Instance::SetDraggedItem(nullptr);
}

void CItemV2Widget::GrabCancel(SGrabGestureEventInfo* info)
{
    CWidget::GrabCancel(info);
    SetDrawPriorityRecursive(kRestPriority);
    ExecuteDropAnimation();
    RemoveHandCursor();
    CItemV2Instance::SetDraggedItem(nullptr);
}

// Offers the item to the target and flies the widget back if an item is still active afterwards. A
// target that consumes the item leaves none active, and so no flight starts.
void CItemV2Widget::DropOn(const std::shared_ptr<IHierarchyObject>& target)
{
    const std::shared_ptr<CItemV2Instance> instance = GetInstance();
    // The owner is tested first, so a target that is both an item owner and a game object gets
    // AcceptDrop and not UseItem.
    if (const auto owner = std::dynamic_pointer_cast<CItemV2Owner>(target))
        owner->AcceptDrop(instance);
    else if (const auto object = std::dynamic_pointer_cast<CGameObject>(target))
        object->UseItem(instance);
    if (CItemV2Instance::GetActiveItem())
        ExecuteDropAnimation();
}

// ---- Widget: flights

void CItemV2Widget::StartFlight(const vec2& destinationScale)
{
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (!hierarchy)
        return;
    // An earlier flight is destroyed first, since two of them would both move the widget. The new
    // one starts from wherever the widget is at that moment.
    if (const std::shared_ptr<CItemV2Animation> running = GetFlight())
        hierarchy->DestroyObject(running);
    m_flight.Reset();
    const auto flight = std::dynamic_pointer_cast<CItemV2Flight>(
        hierarchy->CreateObject(kFlightName, CItemV2CurveFlight::GetStaticTypeInfo(), GetSharedSelf()));
    if (!flight)
        return;
    // FlyTo has to run before GetDistance, because it computes the distance. Rest position and
    // final scale are passed as a pair, so that the widget lands corner on corner with its parent.
    flight->FlyTo(std::dynamic_pointer_cast<CItemV2Widget>(GetSelf()), 0.0f, destinationScale,
                  GetRestPosition(destinationScale));
    const float distance = flight->GetDistance();
    // Progress per unit of time falls with the distance and is capped at 3. A path of 1000 gives
    // 0.5 and takes 2 units; one of 100 would give 5, is held at 3 and takes a third. A distance
    // of 0 counts as 1 and meets the cap as well.
    flight->SetProgressSpeed(std::min(500.0f / (distance != 0.0f ? distance : 1.0f), 3.0f));
    PointReference(m_flight, flight);
    m_flying = true;
    // A flying widget takes no input; Update enables it again on landing.
    SetEnabled(false);
    SetDrawPriorityRecursive(kHeldPriority);
}

void CItemV2Widget::ExecuteDropAnimation()
{
    // The appearance may have been hidden while the item was held, and the way back is to be seen.
    SetAppearanceVisible(true);
    // Logged here, so that the line names the animation's own function.
    TARVO_LOG_WARNING(0, "Execute drop anim ");
    StartFlight(vec2(1.0f, 1.0f));
}

void CItemV2Widget::ExecuteInsertAnimation()
{
    TARVO_LOG_WARNING(0, "Execute insert anim ");
    vec2 scale(1.0f, 1.0f);
    const std::shared_ptr<CItemV2Instance> instance = GetInstance();
    const std::shared_ptr<CItemV2Owner> owner = instance ? instance->GetOwner() : nullptr;
    const std::shared_ptr<CItemV2Def> definition = instance ? instance->GetDefinition() : nullptr;
    // The scale stays (1, 1) when the owner, the definition, the appearance for the owner's state
    // or a side of the widget is missing. The flight starts all the same.
    if (owner && definition)
        if (const std::shared_ptr<CItemV2Appearance> source = definition->GetAppearance(owner->GetAppearanceState());
            source && GetWidth() != 0.0f && GetHeight() != 0.0f)
        {
            source->SetScale(vec2(1.0f, 1.0f));
            scale = FitScale(GetWidth(), GetHeight(), source->GetWidth(), source->GetHeight());
        }
    StartFlight(scale);
}

void CItemV2Widget::OnLoad()
{
    CWidget::OnLoad();
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (hierarchy && hierarchy->IsEditorHierarchy())
        return;
    // A flight found among the children after loading is not resumed. Both flags make the next
    // Update remove it and land the widget, as if the flight had ended. An editor's hierarchy is
    // left untouched.
    for (const std::shared_ptr<CHierarchyObject>& child : GetChildren())
        if (std::dynamic_pointer_cast<CItemV2Animation>(child))
        {
            m_flying = true;
            m_landFlight = true;
        }
}

void CItemV2Widget::Update(float timeStep)
{
    CWidget::Update(timeStep);
    // Beyond the base update there is work only during a flight. A flight reference that no longer
    // resolves falls through to the landing, so the widget does not stay disabled for good.
    if (!m_flying)
        return;
    if (m_landFlight)
    {
        // Every flight child the save kept goes; the widget lands below.
        m_landFlight = false;
        // The flights are gathered first, so that the list of children is not being walked while
        // objects in it are destroyed.
        std::vector<std::shared_ptr<CHierarchyObject>> cut;
        for (const std::shared_ptr<CHierarchyObject>& child : GetChildren())
            if (std::dynamic_pointer_cast<CItemV2Animation>(child))
                cut.push_back(child);
        if (const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy())
            for (const std::shared_ptr<CHierarchyObject>& child : cut)
                hierarchy->DestroyObject(child);
    }
    else if (const std::shared_ptr<CItemV2Animation> flight = GetFlight())
    {
        if (!flight->IsFinished())
            return;
        if (const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy())
            hierarchy->DestroyObject(flight);
    }
    m_flight.Reset();
    m_flying = false;
    SetEnabled(true);
    SetDrawPriorityRecursive(kRestPriority);
    // The owner comes last, when the flight is gone and the widget is enabled and back at the rest
    // priority. It decides where the widget finally belongs; without an owner the widget stays
    // where it landed.
    if (const std::shared_ptr<CItemV2Owner> owner = GetOwner())
        owner->PlaceItemWidget(std::dynamic_pointer_cast<CItemV2Widget>(GetSelf()));
}

// ---- Animations

std::shared_ptr<CItemV2Widget> CItemV2Animation::GetWidget() const
{
    return ResolveReference(m_widget);
}

void CItemV2Animation::SetWidget(const std::shared_ptr<CItemV2Widget>& widget)
{
    PointReference(m_widget, widget);
}

void CItemV2Animation::Update(float timeStep)
{
    CHierarchyObject::Update(timeStep);
    if (m_finished)
        return;
    // A flight without its widget counts as finished at once, so nobody waits for it in vain.
    if (!GetWidget())
    {
        m_finished = true;
        return;
    }
    // The clamp makes the last step land on exactly 1, which ApplyProgress treats as the arrival.
    // That step is applied before m_finished is set, so whoever sees a finished flight sees the
    // widget at its end.
    m_progress = std::clamp(m_progress + timeStep * m_progressSpeed, 0.0f, 1.0f);
    const float progress = m_progress;
    ApplyProgress(progress);
    m_finished = progress >= 1.0f;
}

// Takes the widget's present scale, rotation and position as the start and lays a curve to the
// given end, bent to one side but kept within the view where possible. A null widget is refused
// with nothing changed.
bool CItemV2CurveFlight::FlyTo(const std::shared_ptr<CItemV2Widget>& widget, float rotation, const vec2& scale,
                               const vec2& position)
{
    if (!widget)
        return false;
    SetWidget(widget);
    m_startScale = widget->GetScale();
    m_startRot = widget->GetRotation();
    m_startPos = widget->GetPosition();
    m_destScale = scale;
    m_destRot = rotation;
    m_destPos = position;
    m_destTarget.Reset();
    float width = 1024.0f;
    float height = 768.0f;
    if (const auto project = std::dynamic_pointer_cast<CProject>(GetProject()))
    {
        width = static_cast<float>(project->GetBaseWidth());
        height = static_cast<float>(project->GetBaseHeight());
    }
    // Positions of the widget are in its parent's space, so the corners of the view are brought
    // there too. Without a 2D parent the widget's own space is used.
    const CHierarchyObject2D* space = widget.get();
    if (const std::shared_ptr<CHierarchyObject> parent = widget->GetParentObject(); parent && parent->AsObject2D())
        space = parent->AsObject2D();
    vec2 topLeft;
    vec2 bottomRight;
    space->GlobalToLocal(topLeft, vec2(0.0f, 0.0f), false);
    space->GlobalToLocal(bottomRight, vec2(width, height), false);
    const float left = topLeft.x;
    const float right = bottomRight.x;
    const float bottom = bottomRight.y;

    const vec2 p1 = m_startPos;
    const vec2 p2 = m_destPos;
    const vec2 d = p2 - p1;
    const float length = std::sqrt(d.LengthSquared());
    const vec2 n = length > 0.0f ? (1.0f / length) * d : d;
    // The sign is chosen by the direction of travel so that side.y is never negative: flights to
    // the left and to the right both bend towards the bottom edge. That is why the loop below
    // tests bottom, left and right but not the top.
    const vec2 side = p2.x >= p1.x ? vec2(-n.y, n.x) : vec2(n.y, -n.x);
    // The outer control points lie a third of the way beyond each end. From (0, 0) to (300, 0)
    // they start at (-100, 0) and (400, 0), before the sideways shift.
    const vec2 q0 = p1 + (-0.33333334f) * d;
    const vec2 q3 = p1 + 1.3333334f * d;
    m_points[1] = p1;
    m_points[2] = p2;
    m_distance = length;
    float bulge = length;
    float sum = 0.0f;
    for (m_attempts = 1; m_attempts <= 10; ++m_attempts)
    {
        // Shifting the outer points against the side pushes the middle of the curve towards it.
        // With the usual Catmull-Rom weights the push is k / 8, so a length of 400 gives k = 1000
        // and 125 at the middle; the next attempt has k = 750.
        const float k = 2.5f * bulge;
        m_points[0] = q0 - k * side;
        m_points[3] = q3 - k * side;
        sum = 0.0f;
        vec2 previous = p1;
        bool inside = true;
        // Nine samples from t = 0.1 to 0.9 stand for the curve. Their chords are summed on the way
        // as its length, and the first sample outside the view ends the attempt.
        for (int i = 1; i <= 9 && inside; ++i)
        {
            const vec2 point = CatmullRom(m_points[0], m_points[1], m_points[2], m_points[3], 0.1f * i);
            if (point.y > bottom || point.x < left || point.x > right)
                inside = false;
            else
            {
                sum += std::sqrt((point - previous).LengthSquared());
                previous = point;
            }
        }
        if (inside)
            break;
        bulge *= 0.75f;
    }
    // The counter is 11 after ten failed attempts and is brought back to 10. The flattest curve
    // tried is then used, even though it leaves the view.
    m_attempts = std::min(m_attempts, 10);
    // A sum of 0, as when start and end coincide, leaves the straight length in place.
    if (sum != 0.0f)
        m_distance = sum;
    return true;
}

bool CItemV2CurveFlight::FlyToObject(const std::shared_ptr<CItemV2Widget>& widget, float rotation, const vec2& scale,
                                     const std::shared_ptr<CHierarchyObject2D>& target)
{
    if (!target || !FlyTo(widget, rotation, scale, target->GetPosition()))
        return false;
    // Set after FlyTo, which resets the target for plain flights.
    PointReference(m_destTarget, target);
    return true;
}

void CItemV2CurveFlight::ApplyProgress(float progress)
{
    const std::shared_ptr<CItemV2Widget> widget = GetWidget();
    if (!widget)
        return;
    // Only the end of the curve follows the target; its start and the outer control points stay as
    // FlyTo laid them.
    if (const std::shared_ptr<CHierarchyObject2D> target = ResolveReference(m_destTarget))
    {
        m_destPos = target->GetGlobalPosition();
        m_points[2] = m_destPos;
    }
    progress = std::clamp(progress, 0.0f, 1.0f);
    // The curve parameter below does not reach exactly 1 at the end, so the arrival sets the
    // destination itself.
    if (progress >= 1.0f)
    {
        widget->SetPosition(m_destPos);
        return;
    }
    constexpr float pi = std::numbers::pi_v<float>;
    // The arc tangent makes the flight slow at both ends and fast in the middle: progress 0 gives
    // t of about 0.001, 0.5 gives about 0.51, and close to 1 it runs slightly past 1.
    const float t = 0.5f + 0.5f * std::atan(pi * progress - 1.55f);
    widget->SetPosition(CatmullRom(m_points[0], m_points[1], m_points[2], m_points[3], t));
    // Scale and rotation ease along a half sine wave instead: progress 0.25 gives e of about 0.15,
    // 0.5 gives 0.5 and 0.75 about 0.85.
    const float e = (std::sin(pi * progress - pi / 2.0f) + 1.0f) * 0.5f;
    widget->SetScale(m_startScale + e * (m_destScale - m_startScale));
    widget->SetRotation(m_startRot + e * (m_destRot - m_startRot));
}
} // namespace Tarvo

/*
 * Implements the base widget: its registered properties and events, hit testing, the entries for
 * pointer and gesture input, fades, and the start and end of its life. Input arrives through the
 * Handle, Mouse and Click methods, which run the widget's own hook where there is one and fire the
 * trigger that RegisterFields declared under the same name. A fade is held in m_fade while it
 * runs; Update steps it, FastForward completes it, and the widget is disabled meanwhile and given
 * its enabled state back at the end. The flag setters, the fade code and the registered fields
 * share the bits of m_objectFlags, so changes go through the setters, which also report them.
 */
#include "widgets/Widget.h"

#include "core/DeviceTypes.h"
#include "core/Kelm.h"
#include "input/ActiveWidgetsFilter.h"
#include "input/GestureEvents.h"
#include "input/Input.h"
#include "input/LowLevelInputSource.h"
#include "input/WidgetsInput.h"
#include "io/Config.h"
#include "io/IHierarchy.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/DropDownList.h"
#include "reflection/Trigger.h"
#include "reflection/TriggerImpl.h"
#include "scene2d/Helpers2D.h"
#include "widgets/Panel.h"
#include "widgets/WidgetSupport.h"
#include "widgets/WidgetsInputManagerInternal.h"

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <limits>

namespace Tarvo
{
namespace
{
// Holds the one loader shared by all widgets. As a function-local static it is built on first use,
// so it can be set or read whatever the order in which other static objects are built. It may be
// empty, and the hit test and LoadHitmap check it before calling.
WidgetHitmapLoader& HitmapLoader()
{
    static WidgetHitmapLoader loader;
    return loader;
}

using WidgetsInputDetail::CoreInput;

// "..." and the widget component classes, for the "WidgetComponents" editor list.
std::shared_ptr<CDropDownList> ListWidgetComponentClasses()
{
    std::shared_ptr<CDropDownList> list = CDropDownList::CreateShared(kTypeIdString);
    // A list that could not be created is returned as null and is not filled.
    if (list)
        FillClassDropDownList(list, "CWidgetComponent");
    return list;
}

// Limits a value to 0..1. Not-a-number fails both comparisons and comes back unchanged.
float ClampUnit(float value)
{
    if (1.0f < value)
        value = 1.0f;
    if (0.0f > value)
        value = 0.0f;
    return value;
}

// Plain rotation about the origin: a quarter turn takes (1, 0) to (0, 1).
vec2 Rotated(const vec2& v, float angle)
{
    const float c = Cos(angle);
    const float s = Sin(angle);
    return vec2(v.x * c - v.y * s, v.x * s + v.y * c);
}
} // namespace

// Replaces the loader for later loads. A widget that already holds a hitmap keeps it until
// LoadHitmap runs.
void SetWidgetHitmapLoader(WidgetHitmapLoader loader)
{
    HitmapLoader() = std::move(loader);
}

void RegisterWidgetBaseClasses()
{
    CWidget::GetStaticTypeInfo();
}

// The running fade: the rate, what it changed for its run, and its direction.
struct CWidget::SFade
{
    // Change of alpha per second, negative for a fade out.
    float rate = 1.0f;
    bool fadeIn = true;
    // The enabled state to give back at the end. SetEnabled overwrites it when called during the
    // fade.
    bool wasEnabled = true;
    // A panel without alpha blending blends while it fades.
    bool blendSwitched = false;
};

namespace
{
// Alpha blend modes of panels.
constexpr int kBlendNone = 0;
constexpr int kBlendTransparent = 1;
} // namespace

// Filled by RegisterFields and read by the setters, which pass the field to PropertyChanged to say
// what changed.
CStaticFieldRef CWidget::s_enabledField;
CStaticFieldRef CWidget::s_noInputField;

TARVO_IMPLEMENT_CLASS(CWidget, 0)

bool CWidget::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    // The three flag fields each expose one bit of the same m_objectFlags word, so they need no
    // members of their own.
    SetStaticFieldRef(s_noInputField,
                      SetFieldDescription(type->AddField(CreateClassFlagField("", "No Input", &CWidget::m_objectFlags,
                                                                              kNoInputFlag)),
                                          "When true, the object is transparent to input, regardless of other "
                                          "properties. Read the documentation for more information."));
    SetStaticFieldRef(s_enabledField,
                      SetFieldDescription(type->AddField(CreateClassFlagField("", "Enabled", &CWidget::m_objectFlags,
                                                                              kEnabledFlag)),
                                          "When true, the object will receive input events. Read the "
                                          "documentation for more information."));
    type->AddField(CreateClassFlagField("", "FitWidescreen", &CWidget::m_objectFlags, kFitWidescreenFlag));
    SetFieldDescription(type->AddField(CreateClassField("", "Tag", &CWidget::m_tag)), "Tag");
    const std::shared_ptr<CClassField> offset =
        type->AddField(CreateClassField("", "Active Area Offset", &CWidget::m_activeAreaOffset));
    SetFieldPrecision(offset, 1);
    SetFieldStep(offset, 0.5f);
    const std::shared_ptr<CClassField> hitmap =
        type->AddField(CreateClassField("", "Hitmap file", &CWidget::m_hitmapFile));
    ApplyFieldFlags(hitmap, kFieldFileName);
    SetFieldDescription(hitmap, "Provide a filename of a hitmap file.");
    SetFieldListProvider(ApplyFieldFlags(type->AddField(CreateTriggerField("", "WidgetComponents")), kFieldDropDown),
                         &ListWidgetComponentClasses);
    // The group is set for the action list and reset right after it, so that fields added later do
    // not land in "Logic". "OnClick" exists twice on purpose of use: as this action list and as a
    // trigger below, and Click fires both.
    SetDefaultFieldGroup("Logic");
    AddActionListField(type, "OnClick");
    SetDefaultFieldGroup("");

    for (const char* name : {"OnMouseEnter", "OnMouseLeave", "OnMouseMoveOver", "OnMouseButtonDown",
                             "OnMouseLeftButtonDown", "OnMouseRightButtonDown", "OnMouseMiddleButtonDown",
                             "OnMouseButtonUp", "OnMouseLeftButtonUp", "OnMouseRightButtonUp",
                             "OnMouseMiddleButtonUp"})
        type->AddTrigger(CreateTriggerDef<void()>(name));
    // The signatures here have to match what the FireTrigger calls pass: a position for "OnClick",
    // the info pointer for drags and grabs, and nothing for the rest.
    type->AddTrigger(CreateTriggerDef<void(vec2)>("OnClick"));
    for (const char* name : {"OnTouchClick", "OnMouseClick", "OnMouseLeftClick", "OnMouseRightClick",
                             "OnMouseMiddleClick", "OnRotateStart", "OnRotateUpdate", "OnRotateEnd",
                             "OnRotateCancel", "OnZoomStart", "OnZoomUpdate", "OnZoomEnd", "OnZoomCancel",
                             "OnFadeInFinished", "OnFadeOutFinished"})
        type->AddTrigger(CreateTriggerDef<void()>(name));
    for (const char* name : {"OnDragStart", "OnDragUpdate", "OnDragEnd", "OnDragCancel"})
        type->AddTrigger(CreateTriggerDef<void(SDragGestureEventInfo*)>(name));
    for (const char* name : {"OnGrabStart", "OnGrabUpdate", "OnGrabEnd", "OnGrabCancel"})
        type->AddTrigger(CreateTriggerDef<void(SGrabGestureEventInfo*)>(name));
    return true;
}

// Sets only these two bits; the others stay as the base constructor left them.
CWidget::CWidget()
{
    m_objectFlags |= kEnabledFlag;
    m_objectFlags &= ~kFitWidescreenFlag;
}

// Discards a running fade without its end effects: no event fires and no state is given back.
// SFade is only declared inside the class and defined above, so the code that deletes it has to
// stand after that definition.
CWidget::~CWidget()
{
    m_fade.reset();
}

// ---- Tag

int CWidget::GetTagAsInt() const
{
    // Reads the tag as a decimal number: leading white space, one optional sign, then digits up to
    // the first other character. "12abc" gives 12; an empty tag or one without leading digits
    // gives 0.
    size_t i = 0;
    while (i < m_tag.size() && (m_tag[i] == ' ' || m_tag[i] == '\t' || m_tag[i] == '\n' || m_tag[i] == '\r' ||
                                m_tag[i] == '\v' || m_tag[i] == '\f'))
        ++i;
    bool negative = false;
    if (i < m_tag.size() && (m_tag[i] == '+' || m_tag[i] == '-'))
        negative = m_tag[i++] == '-';
    int64_t value = 0;
    for (; i < m_tag.size() && m_tag[i] >= '0' && m_tag[i] <= '9'; ++i)
    {
        value = value * 10 + (m_tag[i] - '0');
        // Stops once the value is past the int range, so a long run of digits cannot overflow the
        // 64-bit value. "99999999999" stops at 9999999999 and is clamped to 2147483647. The extra
        // 1 lets the magnitude of the smallest int, 2147483648, through.
        if (value > int64_t(std::numeric_limits<int>::max()) + 1)
            break;
    }
    value = negative ? -value : value;
    return int(std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// ---- Input acceptance and hit test

bool CWidget::IsInEditorHierarchy() const
{
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    return hierarchy && hierarchy->IsEditorHierarchy();
}

bool CWidget::HitTest(float x, float y)
{
    return HitTestWithOffset(vec2(x, y), m_activeAreaOffset, false);
}

// Tests in the widget's local space, first against the rectangle widened by the offset on all four
// sides, then against the hitmap if one applies. A widget without a hitmap is hit anywhere in the
// rectangle.
bool CWidget::HitTestWithOffset(const vec2& point, const vec2& offset, bool forceHitmap) const
{
    vec2 local;
    GlobalToLocal(local, point, true);
    // In the editor the offset is dropped, so picking uses the widget's real rectangle.
    const vec2 o = IsInEditorHierarchy() ? vec2() : offset;
    const float w = GetWidth();
    const float h = GetHeight();
    // With width 100 and offset 10, local x must lie strictly between -10 and 110. Points on the
    // border are outside, so a widget of zero size without an offset is never hit. The negated
    // form also rejects not-a-number coordinates.
    if (!(-o.x < local.x && local.x < w + o.x && -o.y < local.y && local.y < h + o.y))
        return false;
    // A noticeable offset on either axis makes the whole widened rectangle count, and the hitmap
    // is skipped unless the caller forces it.
    if ((std::fabs(o.x) > 0.1f || std::fabs(o.y) > 0.1f) && !forceHitmap)
        return true;
    // Loaded at the first test that needs it. If the loader yields nothing, the member stays null
    // and the next such test tries again.
    if (!m_hitmap && !m_hitmapFile.empty() && HitmapLoader())
        m_hitmap = HitmapLoader()(m_hitmapFile);
    if (!m_hitmap)
        return true;
    // Stretches the hitmap over the widened rectangle: width 100, offset 10 and local x 50 give 60
    // / 120 = 0.5. The divisors are positive here, since a point passed the strict range test
    // above.
    const float u = ClampUnit((local.x + o.x) / (2.0f * o.x + w));
    const float v = ClampUnit((local.y + o.y) / (2.0f * o.y + h));
    return m_hitmap->Test(u, v);
}

void CWidget::LoadHitmap()
{
    // The old hitmap goes first, so an empty file name or an unset loader leaves the widget with
    // none.
    m_hitmap.reset();
    if (!m_hitmapFile.empty() && HitmapLoader())
        m_hitmap = HitmapLoader()(m_hitmapFile);
}

bool CWidget::IsPointInside(float x, float y) const
{
    if (GetNoInput() && !IsInEditorHierarchy())
        return true;
    return const_cast<CWidget*>(this)->HitTest(x, y);
}

bool CWidget::IsPointInside(const vec2& point) const
{
    return IsPointInside(point.x, point.y);
}

bool CWidget::IsAllowedByWidgetsFilter()
{
    const std::shared_ptr<IInput> input = CoreInput();
    IActiveWidgetsFilter* const filter = input ? input->GetActiveWidgetsFilter() : nullptr;
    // Without an input system or a filter, every widget is allowed.
    if (filter == nullptr)
        return true;
    return filter->IsWidgetAllowed(std::static_pointer_cast<IHierarchyObject>(GetSelf()));
}

void CWidget::SetVisible(bool visible)
{
    // An unchanged value returns early, so PropertyChanged reports real changes only. SetEnabled
    // and SetNoInput do the same.
    if (GetVisibleFlag() == visible)
        return;
    m_objectFlags = visible ? (m_objectFlags | kVisibleFlag) : (m_objectFlags & ~kVisibleFlag);
    PropertyChanged(s_visibleField.Get());
}

void CWidget::SetEnabled(bool enabled)
{
    // A change asked during a fade is also the state the fade's end leaves,
    // instead of the one saved at its start.
    if (m_fade)
        m_fade->wasEnabled = enabled;
    // This check has to follow the note to the fade. A fading widget is already disabled, so
    // SetEnabled(false) returns here, yet the request must still decide the state after the fade.
    if (IsEnabled() == enabled)
        return;
    m_objectFlags = enabled ? (m_objectFlags | kEnabledFlag) : (m_objectFlags & ~kEnabledFlag);
    PropertyChanged(s_enabledField.Get());
}

void CWidget::SetNoInput(bool noInput)
{
    if (GetNoInput() == noInput)
        return;
    m_objectFlags = noInput ? (m_objectFlags | kNoInputFlag) : (m_objectFlags & ~kNoInputFlag);
    PropertyChanged(s_noInputField.Get());
}

// ---- Pointer

void CWidget::MouseEnter(const std::shared_ptr<CWidget>&, const vec2&)
{
    FireTrigger("OnMouseEnter");
}

void CWidget::MouseLeave(const std::shared_ptr<CWidget>&, const vec2&)
{
    FireTrigger("OnMouseLeave");
}

void CWidget::MouseMoveOver(const vec2&)
{
    FireTrigger("OnMouseMoveOver");
}

// The general event fires first, then the one for the button. Keys other than 1, 2 and 3 fire the
// general event alone; MouseButtonUp works the same way.
void CWidget::MouseButtonDown(int key, const vec2&)
{
    FireTrigger("OnMouseButtonDown");
    switch (key)
    {
    case 1: FireTrigger("OnMouseLeftButtonDown"); break;
    case 2: FireTrigger("OnMouseRightButtonDown"); break;
    case 3: FireTrigger("OnMouseMiddleButtonDown"); break;
    default: break;
    }
}

void CWidget::MouseButtonUp(int key, const vec2&)
{
    FireTrigger("OnMouseButtonUp");
    switch (key)
    {
    case 1: FireTrigger("OnMouseLeftButtonUp"); break;
    case 2: FireTrigger("OnMouseRightButtonUp"); break;
    case 3: FireTrigger("OnMouseMiddleButtonUp"); break;
    default: break;
    }
}

// Only left clicks and touches count as "OnClick": they fire that trigger with the position and
// then run the actions of the same name. Right and middle clicks fire just their mouse events, and
// an unknown kind does nothing.
void CWidget::Click(int kind, const vec2& position)
{
    switch (kind)
    {
    case ClickLeft:
        FireTrigger("OnMouseClick");
        FireTrigger("OnMouseLeftClick");
        FireTrigger("OnClick", position);
        FireActionsOfProperty("OnClick");
        break;
    case ClickRight:
        FireTrigger("OnMouseClick");
        FireTrigger("OnMouseRightClick");
        break;
    case ClickMiddle:
        FireTrigger("OnMouseClick");
        FireTrigger("OnMouseMiddleClick");
        break;
    case ClickTouch:
        FireTrigger("OnTouchClick");
        FireTrigger("OnClick", position);
        FireActionsOfProperty("OnClick");
        break;
    default:
        break;
    }
}

void CWidget::AppendDebugGlobals(std::vector<std::string>& lines)
{
    const vec2& position = GetGlobalPosition();
    lines.push_back(std::string("Enabled: ") + (IsEnabled() ? "1" : "0"));
    lines.push_back(std::string("No input: ") + (AcceptsInput() ? "0" : "1"));
    char text[96];
    // The text is cut at the buffer's size rather than overrunning it, which can happen with two
    // extremely large coordinates.
    std::snprintf(text, sizeof text, "Absolute position: %f, %f", double(position.x), double(position.y));
    lines.push_back(text);
}

void CWidget::NotifyAchievementEvent(int event, int attribute, int category,
                                     const std::shared_ptr<CHierarchyObject>& object, float time)
{
    // Passed on to the project as it is; without a project the event is dropped.
    if (const std::shared_ptr<IHierarchyProject> project = GetProject())
        project->NotifyAchievementEvent(event, attribute, category, object, time);
}

void CWidget::MouseWheel(float, int) {}

void CWidget::GetExpectedGestures(std::set<int>& kinds)
{
    kinds.insert(0);
}

// ---- Gesture entries

void CWidget::HandleDragStart(SDragGestureEventInfo* info)
{
    // The hook runs before the trigger, so handlers of the event see the widget already moved.
    // Both get the same info object.
    DragStart(info);
    FireTrigger("OnDragStart", info);
}

void CWidget::HandleDragUpdate(SDragGestureEventInfo* info)
{
    DragUpdate(info);
    FireTrigger("OnDragUpdate", info);
}

void CWidget::HandleDragEnd(SDragGestureEventInfo* info)
{
    DragEnd(info);
    FireTrigger("OnDragEnd", info);
}

void CWidget::HandleDragCancel(SDragGestureEventInfo* info)
{
    DragCancel(info);
    FireTrigger("OnDragCancel", info);
}

void CWidget::HandleGrabStart(SGrabGestureEventInfo* info)
{
    GrabStart(info);
    FireTrigger("OnGrabStart", info);
}

void CWidget::HandleGrabUpdate(SGrabGestureEventInfo* info)
{
    GrabUpdate(info);
    FireTrigger("OnGrabUpdate", info);
}

void CWidget::HandleGrabEnd(SGrabGestureEventInfo* info)
{
    // Here the trigger comes before the hook, so handlers of "OnGrabEnd" run before GrabEnd
    // applies the last move.
    FireTrigger("OnGrabEnd", info);
    GrabEnd(info);
}

void CWidget::HandleGrabCancel(SGrabGestureEventInfo* info)
{
    GrabCancel(info);
    FireTrigger("OnGrabCancel", info);
}

void CWidget::HandleRotateStart(const SRotationGestureEventInfo& gesture)
{
    // Rotation and zoom triggers carry no arguments; a handler that needs the result reads it from
    // the widget, which the hook has already updated.
    RotateStart(gesture);
    FireTrigger("OnRotateStart");
}

void CWidget::HandleRotateUpdate(const SRotationGestureEventInfo& gesture)
{
    RotateUpdate(gesture);
    FireTrigger("OnRotateUpdate");
}

void CWidget::HandleRotateEnd(const SRotationGestureEventInfo& gesture)
{
    RotateEnd(gesture);
    FireTrigger("OnRotateEnd");
}

void CWidget::HandleRotateCancel(const SRotationGestureEventInfo& gesture)
{
    RotateCancel(gesture);
    FireTrigger("OnRotateCancel");
}

void CWidget::HandleZoomStart(const SPinchGestureEventInfo& gesture)
{
    ZoomStart(gesture);
    FireTrigger("OnZoomStart");
}

void CWidget::HandleZoomUpdate(const SPinchGestureEventInfo& gesture)
{
    ZoomUpdate(gesture);
    FireTrigger("OnZoomUpdate");
}

void CWidget::HandleZoomEnd(const SPinchGestureEventInfo& gesture)
{
    ZoomEnd(gesture);
    FireTrigger("OnZoomEnd");
}

void CWidget::HandleZoomCancel(const SPinchGestureEventInfo& gesture)
{
    ZoomCancel(gesture);
    FireTrigger("OnZoomCancel");
}

// ---- Gesture hooks that move the widget

void CWidget::DragUpdate(SDragGestureEventInfo* info)
{
    if (info != nullptr)
        SetGlobalPosition(info->position + info->offset);
}

void CWidget::DragEnd(SDragGestureEventInfo* info)
{
    if (info != nullptr)
        SetGlobalPosition(info->position + info->offset);
}

void CWidget::GrabUpdate(SGrabGestureEventInfo* info)
{
    if (info != nullptr)
        SetGlobalPosition(info->position + info->offset);
}

void CWidget::GrabEnd(SGrabGestureEventInfo* info)
{
    if (info != nullptr)
        SetGlobalPosition(info->position + info->offset);
}

void CWidget::RotateUpdate(const SRotationGestureEventInfo& gesture)
{
    // Computed from the angle at the gesture's start, not from the current one, so repeated
    // updates do not add up.
    SetRotation(gesture.startAngle + gesture.rotation);
}

void CWidget::ZoomUpdate(const SPinchGestureEventInfo& gesture)
{
    // Also relative to the start: a gesture scale of 1.5 on a start scale of (2, 1) gives (3,
    // 1.5), however many updates came before.
    SetScale(vec2(gesture.scale * gesture.startScale.x, gesture.scale * gesture.startScale.y));
}

// ---- Touch area

vec2 CWidget::GetMinimumSizeOffset(float minimumSize) const
{
    // Without a running core the density is taken as 96 dots per inch.
    CKelm* const core = CKelm::GetCurrent();
    return ComputeMinimumSizeOffset(minimumSize, core != nullptr ? core->GetDPI() : 96.0f);
}

vec2 CWidget::ComputeMinimumSizeOffset(float minimumSize, float dpi) const
{
    // 0.39370078 is the number of inches in a centimetre, so minimumSize is in centimetres: 1 at
    // 96 dpi is about 37.8 pixels.
    const float minimum = minimumSize * 0.39370078f * dpi;
    vec2 extent;
    LocalToGlobalVector(extent, vec2(GetWidth() + m_activeAreaOffset.x, GetHeight() + m_activeAreaOffset.y));
    const float rotation = GetGlobalRotation();
    // Turning the extent back by the widget's rotation separates its width and height again; on a
    // rotated widget the global components would mix the two sides.
    const vec2 onScreen = Rotated(extent, -rotation);
    vec2 missing;
    // What each side lacks, with 0 for a side that is long enough: a minimum of 38 against 20 by
    // 50 leaves (18, 0).
    missing.SetMax(vec2(minimum - onScreen.x, minimum - onScreen.y), vec2(0.0f, 0.0f));
    vec2 half;
    // Half of the shortfall, because an offset widens the area on both sides.
    GlobalToLocalVector(half, vec2(missing.x * 0.5f, missing.y * 0.5f));
    return Rotated(half, rotation);
}

// ---- Fades

bool CWidget::IsFading() const
{
    return m_fade != nullptr;
}

void CWidget::FadeIn(float seconds)
{
    StartFade(seconds, true);
}

void CWidget::FadeOut(float seconds)
{
    StartFade(seconds, false);
}

// Starts a fade from the current alpha, after bringing a running one to its end. The widget takes
// no part in input as an enabled widget until the fade ends.
void CWidget::StartFade(float seconds, bool fadeIn)
{
    StopFade();
    // A fade that the stopped fade's end events started ends where it
    // stands: the new fade must not take its held-off input for the state to
    // give back.
    DropFade();
    // Zero, negative and not-a-number times end on the first update.
    const float duration = seconds > 0.0001f ? seconds : 0.0001f;
    const float alpha = GetColor().a;
    const float distance = fadeIn ? 1.0f - alpha : alpha;
    auto fade = std::make_unique<SFade>();
    fade->fadeIn = fadeIn;
    // The rate covers the remaining distance in the given time: fading out from alpha 0.4 over 2
    // seconds gives -0.2 per second. With no distance left any rate will do, as the first step
    // finds the target reached.
    fade->rate = distance > 0.0f ? distance / duration : 1.0f;
    if (!fadeIn)
        fade->rate = -fade->rate;
    // Must be read before the widget is disabled below.
    fade->wasEnabled = IsEnabled();
    // Only a panel that does not blend is switched, and the flag records it so that the end undoes
    // just that. A panel with another blend mode keeps it.
    if (auto* panel = dynamic_cast<CPanel*>(this); panel && panel->GetAlphaBlendMode() == kBlendNone)
    {
        panel->SetAlphaBlendMode(kBlendTransparent);
        fade->blendSwitched = true;
    }
    // Done before m_fade is set. SetEnabled writes into a running fade's wasEnabled, so the other
    // order would store false and leave the widget disabled afterwards.
    SetEnabled(false);
    m_fade = std::move(fade);
    if (fadeIn)
        Show();
}

// Returns true only when this call finished the fade.
bool CWidget::StepFade(float timeStep)
{
    if (!m_fade)
        return false;
    color colour = GetColor();
    // The clamp makes alpha land exactly on 0 or 1 after a step that overshoots, which the
    // comparisons below rely on.
    colour.a = ClampUnit(colour.a + m_fade->rate * timeStep);
    SetColor(colour);
    if ((m_fade->fadeIn && colour.a >= 1.0f) || (!m_fade->fadeIn && colour.a <= 0.0f))
    {
        FinishFade();
        return true;
    }
    return false;
}

void CWidget::FinishFade()
{
    // Taken out first: a handler of the events may start the next fade.
    const std::unique_ptr<SFade> fade = std::move(m_fade);
    // Needs a running fade, as the pointer is used unchecked. A finished fade out leaves the
    // widget hidden as well as transparent.
    if (!fade->fadeIn)
        Hide();
    if (fade->blendSwitched)
        if (auto* panel = dynamic_cast<CPanel*>(this))
            panel->SetAlphaBlendMode(kBlendNone);
    // With m_fade already empty, this restores the state without being taken for a request made
    // during a fade. The events come last, so their handlers find the widget restored and no
    // longer fading.
    SetEnabled(fade->wasEnabled);
    if (fade->fadeIn)
        NotifyFadeInFinished();
    else
        NotifyFadeOutFinished();
}

void CWidget::NotifyFadeInFinished()
{
    FireTrigger("OnFadeInFinished");
    OnFadeInFinished();
}

void CWidget::NotifyFadeOutFinished()
{
    FireTrigger("OnFadeOutFinished");
    OnFadeOutFinished();
}

void CWidget::StopFade()
{
    // One huge step finishes almost any fade. If it did, the method leaves at once, because m_fade
    // may by now hold a new fade started by a handler. A fade from 0 to 1 over 20000 seconds only
    // reaches 0.5 here and is finished below.
    if (!m_fade || StepFade(10000.0f) || !m_fade)
        return;
    // A fade longer than the step: it ends here at its target, with its end
    // effects, rather than being dropped with the widget left disabled.
    color colour = GetColor();
    colour.a = m_fade->fadeIn ? 1.0f : 0.0f;
    SetColor(colour);
    FinishFade();
}

// Ends a fade where it stands: alpha stays as it is, the widget is not hidden and no finish event
// fires. Only the blend mode and the enabled state are given back.
void CWidget::DropFade()
{
    const std::unique_ptr<SFade> fade = std::move(m_fade);
    if (!fade)
        return;
    if (fade->blendSwitched)
        if (auto* panel = dynamic_cast<CPanel*>(this))
            panel->SetAlphaBlendMode(kBlendNone);
    SetEnabled(fade->wasEnabled);
}

bool CWidget::IsBusy() const
{
    return m_fade != nullptr || CHierarchyObject2D::IsBusy();
}

void CWidget::FastForward()
{
    CHierarchyObject2D::FastForward();
    // A running fade jumps to its target and fires its finish event.
    StopFade();
}

void CWidget::Update(float timeStep)
{
    CHierarchyObject2D::Update(timeStep);
    StepFade(timeStep);
}

// ---- Loading and destruction

float CWidget::WidescreenScale(float width, float height)
{
    // Screen proportion relative to 4:3, capped at 1.25: 1024 by 768 gives 1, 3:2 gives 1.125, and
    // 16:9 would give 1.333 but is capped. Narrower screens give less than 1.
    const float s = (width / height) / 1.3333334f;
    return s > 1.2499999f ? 1.2499999f : s;
}

void CWidget::OnLoad()
{
    CHierarchyObject2D::OnLoad();
    // Handhelds only: desktops and the Metro device keep the authored scale.
    const int deviceType = GetCurrentDeviceType();
    if ((m_objectFlags & kFitWidescreenFlag) == 0 || IsInEditorHierarchy() || !IsMobileDeviceType(deviceType) ||
        deviceType == 4)
        return;
    // Used when there is no input source to ask; it is 4:3, so the factor becomes 1.
    vec2 screen(1024.0f, 768.0f);
    const std::shared_ptr<IInput> input = CoreInput();
    if (const std::shared_ptr<ILowLevelInputSource> source = input ? input->GetLowLevelInputSource() : nullptr)
        screen = source->GetClientSize();
    const float s = WidescreenScale(screen.x, screen.y);
    // The factor replaces the horizontal scale instead of multiplying it, and the vertical one
    // follows in proportion: (0.5, 1) with factor 1.25 becomes (1.25, 2.5).
    const vec2 scale = GetScale();
    // A zero horizontal scale keeps its vertical scale: the proportion would
    // divide by zero and give the widget an infinite height.
    SetScale(vec2(s, scale.x != 0.0f ? scale.y * s / scale.x : scale.y));
}

void CWidget::Initialize(const std::shared_ptr<IHierarchy>& hierarchy)
{
    CHierarchyObject2D::Initialize(hierarchy);
    IKelm* const kelm = CKelm::Kelm();
    const std::shared_ptr<IConfig> config = kelm != nullptr ? kelm->GetConfig() : nullptr;
    // The helpers are added only when the configuration can be reached and its flag is set.
    if (!config || !config->GetCachedFlag(false))
        return;
    // The gizmo and the pivot are for the editor alone; the bounding rectangle below is added in a
    // running game too.
    if (hierarchy && hierarchy->IsEditorHierarchy())
    {
        AddHelper(kGizmoHelperKind, kGizmo);
        AddHelper(kFirstHitHelperKind, kPivot);
    }
    if (auto bounds = std::dynamic_pointer_cast<IBoundingRectangle2D>(AddHelper(kBoundsHelperKind, kBoundingRectangle)))
        bounds->SetFillVisible(false);
}

void CWidget::Destroy()
{
    // The input manager is told to forget the widget before the base class's Destroy runs. This is
    // skipped when there is no input system, no manager or no self pointer.
    const std::shared_ptr<IInput> input = CoreInput();
    if (const std::shared_ptr<IWidgetsInputManager> manager = input ? input->GetWidgetsInputManager() : nullptr)
        if (const std::shared_ptr<CRttiClass> self = GetSelf())
            manager->ForgetWidget(std::static_pointer_cast<IHierarchyObject>(self));
    CHierarchyObject2D::Destroy();
}
} // namespace Tarvo

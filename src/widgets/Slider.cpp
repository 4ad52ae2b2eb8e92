/*
 * Turns drags and clicks into one of a fixed number of states along a vertical or sine-shaped
 * path, and glides a knob to the chosen one. The knob is a separate panel that only forwards its
 * drag events as triggers; loading connects them to the slider's drag functions, which the
 * slider's own drag overrides call too. Input handlers pick a state and record the distance still
 * to travel, and Update runs that distance down, reports the arrival and then rests until it is
 * marked again. Path positions are fractions, 0 at the top and 1 at the bottom. While a glide
 * runs, new drags and clicks are ignored.
 */
#include "widgets/Slider.h"

#include "audio/SoundManager.h"
#include "core/Gestures.h"
#include "core/Kelm.h"
#include "core/KelmEnums.h"
#include "input/GestureEvents.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "reflection/Trigger.h"
#include "reflection/TriggerImpl.h"
#include "values/IntRange.h"
#include "widgets/WidgetSupport.h"

#include <array>
#include <cmath>
#include <limits>
#include <numbers>

namespace Tarvo
{
namespace
{
constexpr std::array<SEnumListItem, 3> kSliderTypes = {
    SEnumListItem{CSlider::kLinear, "Linear"},
    SEnumListItem{CSlider::kSine, "Sine"},
    SEnumListItem{CSlider::kDoubleSine, "Double sine"},
};

std::shared_ptr<CDropDownList> SliderTypeList()
{
    std::shared_ptr<CDropDownList> list;
    FillDropDownList(kSliderTypes, list);
    return list;
}

float ClampToUnitInterval(float value)
{
    // Both comparisons are false for a value that is not a number, so it passes through unchanged.
    if (value > 1.0f)
        return 1.0f;
    if (value < 0.0f)
        return 0.0f;
    return value;
}

// The state among 0 .. n - 1 nearest to the chosen one (0 when there are none).
int KeepInRange(int state, int count)
{
    if (state >= count)
        state = count - 1;
    return state < 0 ? 0 : state;
}

// "n · t, one less when it reaches n": the state scale of a path position.
float StateScale(float t, int count)
{
    // With 5 states, t = 0.7 gives 3.5 and t = 1 gives 4 instead of 5, so rounding the result down
    // stays on the last state. Rounding up can still give 5, which GetStatePosition maps to 1.
    const float a = float(count) * t;
    return a == float(count) ? a - 1.0f : a;
}

bool HitsKnob(const std::shared_ptr<CSliderElement>& knob, const SDragGestureEventInfo* info)
{
    return knob && info && knob->HitTest(info->position.x, info->position.y);
}
} // namespace

// ---- CSliderElement

TARVO_IMPLEMENT_CLASS(CSliderElement, 0)

bool CSliderElement::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    // OnLoad connects to these triggers by the same strings, so a name changed here must change
    // there as well.
    for (const char* name :
         {"OnSliderDragStart", "OnSliderDragUpdate", "OnSliderDragEnd", "OnSliderDragCancel"})
        type->AddTrigger(CreateTriggerDef<void(SDragGestureEventInfo*)>(name));
    return true;
}

void CSliderElement::DragStart(SDragGestureEventInfo* info)
{
    FireTrigger("OnSliderDragStart", info);
}

void CSliderElement::DragUpdate(SDragGestureEventInfo* info)
{
    FireTrigger("OnSliderDragUpdate", info);
}

void CSliderElement::DragEnd(SDragGestureEventInfo* info)
{
    FireTrigger("OnSliderDragEnd", info);
}

void CSliderElement::DragCancel(SDragGestureEventInfo* info)
{
    FireTrigger("OnSliderDragCancel", info);
}

void CSliderElement::GetExpectedGestures(std::set<int>& kinds)
{
    kinds.insert(EGestureType::Tap);
    kinds.insert(EGestureType::Drag);
}

// ---- CSlider

CStaticFieldRef CSlider::s_currentStateField;

TARVO_IMPLEMENT_CLASS(CSlider, 0)

bool CSlider::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    // The reference kept here is how OnPropertyChange recognises a write to "Current state"
    // without comparing names.
    SetStaticFieldRef(
        s_currentStateField,
        SetFieldDescription(type->AddField(CreateClassField("", "Current state", &CSlider::m_currentState)),
                            "This property specifies the current position of the slider."));
    SetFieldListProvider(
        SetFieldIntOption(type->AddField(CreateClassField("", "Slider type", &CSlider::m_sliderType)), 64),
        &SliderTypeList);
    SetFieldDescription(type->AddField(CreateClassField("", "States count", &CSlider::m_statesCount)),
                        "This property specifies the number of states in the slider.");
    SetFieldDescription(type->AddField(CreateClassField("", "Set sound", &CSlider::m_setSound)),
                        "The sound to be played when the slider is set.");
    SetFieldDescription(type->AddField(CreateClassField("", "Slider radius", &CSlider::m_radius)),
                        "This property specifies the radius of the slider, when moving sinuously.");
    SetFieldDescription(type->AddField(CreateClassField("", "Slider speed", &CSlider::m_speed)),
                        "This property specifies the sliding speed.");
    type->AddField(CreateClassField("", "Slider panel", &CSlider::m_knob));
    AddActionListField(type, "OnSliderValueChanged");
    // Registered under the names OnLoad passes when it connects the knob's triggers; each takes
    // the same drag info the trigger carries.
    type->AddFunction(CreateFunctionDef("DoDragStart", &CSlider::DoDragStart, 0));
    type->AddFunction(CreateFunctionDef("DoDragUpdate", &CSlider::DoDragUpdate, 0));
    type->AddFunction(CreateFunctionDef("DoDragEnd", &CSlider::DoDragEnd, 0));
    type->AddFunction(CreateFunctionDef("DoDragCancel", &CSlider::DoDragCancel, 0));
    return true;
}

CSlider::CSlider() = default;
CSlider::~CSlider() = default;

std::shared_ptr<CSlider> CSlider::GetSelf() const
{
    return std::static_pointer_cast<CSlider>(CRttiClass::GetSelf());
}

// A remainder within kIdleDistance counts as standing still. This test is what blocks drags and
// clicks, so a distance left in m_remaining with nothing to run it down would lock the slider.
bool CSlider::IsGliding() const
{
    return std::fabs(m_remaining) > kIdleDistance;
}

// The two axes differ in unit: x is already a distance, scaled by the radius, while y is still the
// fraction t, which GetPathPoint multiplies by the height. With radius 20, "Sine" swings out to 20
// at t = 0.5 and back to 0 at the end; "Double sine" reaches 20 at t = 0.25 and -20 at t = 0.75.
// An unknown type keeps the knob at the origin.
vec2 CSlider::GetPathOffset(float t) const
{
    constexpr float pi = std::numbers::pi_v<float>;
    switch (m_sliderType)
    {
    case kLinear:
        return vec2(0.0f, t);
    case kSine:
        return vec2(std::sin(pi * t) * m_radius, t);
    case kDoubleSine:
        return vec2(std::sin(2.0f * pi * t) * m_radius, t);
    default:
        return vec2(0.0f, 0.0f);
    }
}

vec2 CSlider::GetPathPoint(float t) const
{
    const vec2 offset = GetPathOffset(t);
    return vec2(offset.x, offset.y * GetHeight());
}

// The first and last states sit on the ends of the path, so n states have n - 1 gaps: with 5
// states, state 2 lies at 0.5 and state 4 at 1. States outside the range are accepted and map to
// the nearer end, which DoDragEnd relies on when it rounds up past the last state.
float CSlider::GetStatePosition(int state) const
{
    if (state < 0)
        return 0.0f;
    if (state >= m_statesCount)
        return 1.0f;
    if (m_statesCount > 1)
        return float(state) / float(m_statesCount - 1);
    return 0.0f;
}

// The result is not clamped: a point above the slider gives a negative fraction and one below it
// more than 1. Callers limit it themselves.
float CSlider::HeightFraction(const vec2& globalPoint) const
{
    const float height = GetHeight();
    // Written as a negation so that a height that is not a number is also turned away before the
    // division.
    if (!(height > 0.0f))
        return 0.0f;
    vec2 local;
    GlobalToLocal(local, globalPoint, true);
    return local.y / height;
}

// The knob is held weakly and may be gone; the slider's state then still advances, with nothing to
// move.
void CSlider::PlaceKnob(float t)
{
    if (const std::shared_ptr<CSliderElement> knob = m_knob.lock())
        knob->SetPosition(GetPathPoint(t));
}

// ---- Drags

void CSlider::DoDragStart(SDragGestureEventInfo* info)
{
    // The hit test also applies to drags that reach the slider itself, so one that starts on the
    // track away from the knob is not taken.
    if (IsGliding() || !HitsKnob(m_knob.lock(), info))
        return;
    m_dragging = true;
    m_needsUpdate = true;
}

void CSlider::DoDragUpdate(SDragGestureEventInfo* info)
{
    if (IsGliding() || !m_dragging || !info)
        return;
    // Only the knob follows the pointer; the path position and the state keep their old values
    // until the drag ends.
    PlaceKnob(ClampToUnitInterval(HeightFraction(info->position)));
    // A tiny remainder below the idle distance may still be standing; left in place, the next
    // Update would move the knob back to the path position, away from the pointer.
    m_remaining = 0.0f;
}

void CSlider::DoDragEnd(SDragGestureEventInfo* info)
{
    if (!m_dragging || !info)
        return;
    // A release past an end is pulled just inside it. With 5 states, 0.99 chooses state 4 and
    // leaves -0.01 to travel.
    float t = HeightFraction(info->position);
    if (t > 1.0f)
        t = 0.99f;
    else if (t < 0.0f)
        t = 0.01f;
    const float a = StateScale(t, m_statesCount);
    // Near the int range's end the scale, a float, reaches past it.
    const int upper =
        FloatToIntWithin(std::ceil(a), std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), 0);
    const int lower =
        FloatToIntWithin(std::floor(a), std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), 0);
    // The rounded scale offers two candidates, and the one closer to the release point wins, the
    // lower on a tie. With 5 states and t = 0.3 the scale is 1.5: state 1 at 0.25 is 0.05 away,
    // state 2 at 0.5 is 0.2 away, so state 1 is chosen.
    const float toUpper = t - GetStatePosition(upper);
    const float toLower = t - GetStatePosition(lower);
    // Only a slider of fewer than two states can choose outside its states.
    const int chosen = KeepInRange(std::fabs(toLower) <= std::fabs(toUpper) ? lower : upper, m_statesCount);
    const int previous = m_shownState;
    // Signed as current position minus target: positive makes Update move towards 0, negative
    // towards 1. The glide starts from the release point, not from the old state.
    m_remaining = t - GetStatePosition(chosen);
    m_pathPosition = t;
    if (m_statesCount <= 1 || std::fabs(m_remaining) <= kIdleDistance)
    {
        // Released on the state's own position (or nowhere to glide): it has
        // arrived, and a new state is still reported, once, by the next update
        // (with no distance to glide no arrival would report the change).
        m_pathPosition = GetStatePosition(chosen);
        m_remaining = 0.0f;
        m_arrivalPending = m_statesCount > 1 && chosen != previous;
    }
    // Both are written together because Update takes a difference between them for a change from
    // outside and would jump there without a report.
    m_currentState = m_shownState = chosen;
    m_needsUpdate = true;
    m_dragging = false;
}

// A cancelled drag settles on a state just as a finished one does; the old state is not restored.
void CSlider::DoDragCancel(SDragGestureEventInfo* info)
{
    DoDragEnd(info);
}

void CSlider::DragStart(SDragGestureEventInfo* info)
{
    DoDragStart(info);
}

void CSlider::DragUpdate(SDragGestureEventInfo* info)
{
    DoDragUpdate(info);
}

void CSlider::DragEnd(SDragGestureEventInfo* info)
{
    DoDragEnd(info);
}

void CSlider::DragCancel(SDragGestureEventInfo* info)
{
    DoDragCancel(info);
}

// ---- Click

void CSlider::Click(int /*kind*/, const vec2& position)
{
    if (IsGliding())
        return;
    const float t = ClampToUnitInterval(HeightFraction(position));
    const int previous = m_shownState;
    // A click glides from the old state's own position to the new one. With 5 states, a click at
    // 0.7 while state 0 is shown scales to 3.5, picks state 3 and leaves 0 - 0.75 = -0.75 to
    // travel. A click that picks the shown state leaves 0, so nothing moves or is reported.
    m_pathPosition = GetStatePosition(previous);
    // Near the int range's end the scale, a float, reaches past it.
    const int scaled = FloatToIntWithin(std::floor(StateScale(t, m_statesCount)), std::numeric_limits<int>::min(),
                                        std::numeric_limits<int>::max(), 0);
    const int chosen = KeepInRange(scaled, m_statesCount);
    m_currentState = m_shownState = chosen;
    m_remaining = GetStatePosition(previous) - GetStatePosition(chosen);
    m_needsUpdate = true;
}

void CSlider::GetExpectedGestures(std::set<int>& kinds)
{
    kinds.insert(EGestureType::Tap);
    kinds.insert(EGestureType::Drag);
}

// ---- Update and load

void CSlider::ReportArrival()
{
    // The actions run even when no sound is set, and before it plays.
    FireActionsOfProperty("OnSliderValueChanged");
    if (m_setSound.empty())
        return;
    IKelm* const kelm = CKelm::Kelm();
    if (const std::shared_ptr<ISoundManager> sounds = kelm ? kelm->GetSoundManager() : nullptr)
        sounds->Play(m_setSound);
}

void CSlider::Update(float timeStep)
{
    CPanel::Update(timeStep);
    if (!m_needsUpdate)
        return;
    // Cleared before anything else runs, so that an action fired below that writes "Current state"
    // can mark the slider again for the next update.
    m_needsUpdate = false;
    if (m_statesCount <= 1)
        return;
    if (m_currentState != m_shownState)
    {
        // Set from outside: placed at once, silently. A glide under way ends
        // here: its distance, left standing with no update to run it down,
        // would keep the slider deaf to drags and clicks for good.
        m_shownState = m_currentState;
        m_pathPosition = GetStatePosition(m_currentState);
        m_remaining = 0.0f;
        m_arrivalPending = false;
        PlaceKnob(m_pathPosition);
        return;
    }
    // Speed is in path fractions per unit of time, so a glide over the whole path takes 1 / speed
    // whatever the slider's height.
    const float step = m_speed * timeStep;
    // A speed from content that is not positive would never arrive and keep
    // the slider deaf to input: such a glide arrives at once.
    const bool stalled = !(m_speed > 0.0f);
    if (m_arrivalPending || (IsGliding() && (stalled || step > std::fabs(m_remaining))))
    {
        m_arrivalPending = false;
        ReportArrival();
        // Removing the whole remainder lands exactly on the state instead of overshooting: at 0.72
        // with -0.03 left and a step of 0.05, the position becomes 0.75.
        m_pathPosition -= m_remaining;
        m_remaining = 0.0f;
        PlaceKnob(m_pathPosition);
        return;
    }
    if (m_remaining > 0.0f)
    {
        m_remaining -= step;
        m_pathPosition -= step;
    }
    else if (m_remaining < 0.0f)
    {
        m_remaining += step;
        m_pathPosition += step;
    }
    else
        return;
    PlaceKnob(m_pathPosition);
    // The glide keeps itself going by asking for another update after each partial step.
    m_needsUpdate = true;
}

void CSlider::OnLoad()
{
    CPanel::OnLoad();
    IKelm* const kelm = CKelm::Kelm();
    // With an editor present the knob is neither connected nor placed here.
    if (kelm && kelm->HasEditor())
        return;
    const std::shared_ptr<CSliderElement> knob = m_knob.lock();
    if (!knob)
        return;
    const std::shared_ptr<CSlider> self = GetSelf();
    knob->ConnectUniqueTriggerTo("OnSliderDragStart", self, "DoDragStart");
    knob->ConnectUniqueTriggerTo("OnSliderDragUpdate", self, "DoDragUpdate");
    knob->ConnectUniqueTriggerTo("OnSliderDragEnd", self, "DoDragEnd");
    knob->ConnectUniqueTriggerTo("OnSliderDragCancel", self, "DoDragCancel");
    m_pathPosition = GetStatePosition(m_currentState);
    PlaceKnob(m_pathPosition);
    // Matching the shown state to the loaded one keeps the next update from treating it as a
    // change.
    m_shownState = m_currentState;
}

void CSlider::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CWidget::OnPropertyChange(field);
    // Only marks the slider; Update compares the states and places the knob, so several writes
    // before it lead to a single placement.
    if (IsStaticFieldRef(s_currentStateField, field))
        m_needsUpdate = true;
}

void RegisterSliderClasses()
{
    CSliderElement::GetStaticTypeInfo();
    CSlider::GetStaticTypeInfo();
}
} // namespace Tarvo

/*
 * Turns the playing time of an action into a progress value and writes the matching blend to a
 * property found through the parent track. Start resolves that property and sets the playing flag;
 * Update then advances the clock and calls the virtual ApplyProgress, which each value kind
 * overrides. The kinds read their start value at the first permitted write, so a delayed action
 * blends from what the property holds when its window opens. SetTime shares the progress
 * calculation but leaves the playing flag alone.
 */
#include "objects/TweenAction.h"

#include "io/IHierarchy.h"
#include "objects/Track.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "reflection/Property.h"
#include "reflection/TriggerImpl.h"

#include <cmath>

namespace Tarvo
{
namespace
{
// Field flags of the run-time state: read-only, kept out of the XML form.
constexpr uint32_t kRunTimeStateFlags = kFieldReadOnly | kFieldNotLoadedXml | kFieldNotSavedXml;
// pi/2 as a float, widened: the sine ease's scale.
constexpr double kHalfPi = static_cast<double>(1.5707964f);

// Adds the start value and "Initialized" of a kind (after its target).
template <class C, class T>
void AddStartFields(const std::shared_ptr<CClassTypeInfo>& type, const char* startName, T C::*start,
                    bool C::*initialized)
{
    // Both fields carry the same flags, so the XML form never holds a start value without the
    // marker that says whether it is valid, nor the reverse.
    ApplyFieldFlags(type->AddField(CreateClassField("", startName, start)), kRunTimeStateFlags);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Initialized", initialized)), kRunTimeStateFlags);
}

float Blend(float start, float target, float s)
{
    // The share is not clamped. From 10 to 20 at 0.25 this gives 7.5 + 5 = 12.5; at exactly 1 the
    // weight of a finite start is zero, so the target is hit without rounding drift.
    return (1.0f - s) * start + s * target;
}
} // namespace

// ---- CAction

TARVO_IMPLEMENT_CLASS(CAction, 0)

bool CAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetFieldDescription(type->AddField(CreateClassField("", "Duration", &CAction::m_duration)),
                        "Duration of the action.");
    SetFieldDescription(type->AddField(CreateClassField("", "Time Offset", &CAction::m_timeOffset)),
                        "Delay of the action in relation to the start of the scenario.");
    // Unlike the start values, the clock and the playing bit are only read-only: their flags do
    // not keep them out of the XML form.
    ApplyFieldFlags(type->AddField(CreateClassField("", "Playing Time", &CAction::m_playingTime)),
                    kFieldReadOnly);
    ApplyFieldFlags(
        type->AddField(CreateClassFlagField("", "Playing", &CAction::m_objectFlags, kPlayingFlag)),
        kFieldReadOnly);
    type->AddTrigger(CreateTriggerDef<void()>("OnFinished"));
    return true;
}

CAction::CAction() = default;
CAction::~CAction() = default;

void CAction::SetDuration(float seconds)
{
    // Without such a property the call does nothing.
    if (const std::shared_ptr<IProperty> property = FindProperty("Duration", ""))
        property->SetValue(seconds);
}

void CAction::SetTimeOffset(float seconds)
{
    if (const std::shared_ptr<IProperty> property = FindProperty("Time Offset", ""))
        property->SetValue(seconds);
}

void CAction::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    // The base class hears of every change, even one with a null field, before the filter below.
    CActionKey::OnPropertyChange(field);
    if (!field || field->GetName() != "Time Offset")
        return;
    if (const std::shared_ptr<CTrack> track = GetTrack())
        track->SortItems();
}

void CAction::ApplyProgress(double /*timeStep*/, double /*progress*/) {}

bool CAction::ResolveTargetProperty()
{
    // The held property is replaced even when the lookup fails, so an action without a track drops
    // the one it had.
    const std::shared_ptr<CTrack> track = GetTrack();
    m_targetProperty = track ? track->GetTargetProperty() : nullptr;
    return m_targetProperty != nullptr;
}

bool CAction::Start()
{
    // On failure the playing flag and the clock stay as they were. A captured start value survives
    // a restart, so a second run blends from the old one unless ResetInitState cleared it.
    if (!ResolveTargetProperty())
        return false;
    SetPlaying(true);
    m_playingTime = 0.0f;
    return true;
}

void CAction::SetPaused(bool paused)
{
    // The clock is left alone: a paused action resumes from the playing time it had reached.
    SetPlaying(!paused);
}

std::string CAction::GetTargetPropertyName()
{
    // Not a plain getter: the lookup also refreshes the property that later writes use.
    ResolveTargetProperty();
    return m_targetProperty ? m_targetProperty->GetName() : std::string();
}

std::shared_ptr<CTrack> CAction::GetTrack() const
{
    return std::dynamic_pointer_cast<CTrack>(GetParentObject());
}

void CAction::ResetInitState() {}

void CAction::SetPlaying(bool playing)
{
    if (playing)
        m_objectFlags |= kPlayingFlag;
    else
        m_objectFlags &= ~kPlayingFlag;
}

void CAction::SetTime(float time)
{
    // Stored even while paused, so a later resume goes on from here.
    m_playingTime = time;
    if (!IsPlaying())
        return;
    // Past the end, the step passed on is minus the overshoot: offset 2, duration 3 and time 6
    // give an end of 5 and a step of -1. Before the offset nothing is written.
    const float end = m_timeOffset + m_duration;
    if (end <= time)
        ApplyProgress(-(static_cast<double>(time) - end), 1.0);
    else if (m_timeOffset <= time)
        ApplyProgressInWindow(0.0, time);
}

// A zero duration does not reach the division, because the end then equals the offset and the
// callers take their end branch first. Offset 2, duration 4 and time 3 give a progress of 0.25.
void CAction::ApplyProgressInWindow(double timeStep, float time)
{
    // A duration that is not a number, or an end that is none (an offset and
    // a duration of opposite infinities), has no progress: nothing is written.
    const double progress = (static_cast<double>(time) - m_timeOffset) / m_duration;
    if (!std::isnan(progress))
        ApplyProgress(timeStep, progress);
}

void CAction::Update(float timeStep)
{
    CActionKey::Update(timeStep);
    if (!IsPlaying())
        return;
    const float time = m_playingTime + timeStep;
    m_playingTime = time;
    const float end = m_timeOffset + m_duration;
    // Tested before the offset, so one long step that jumps over the whole window still writes the
    // target.
    if (end <= time)
    {
        // Kept alive through the handlers of the end, which may remove it.
        const std::shared_ptr<IHierarchyObject> self = GetSharedSelf();
        // Passes only the part of the step that lies before the end: with an end of 5, a step of
        // 0.5 from 4.75 reaches 5.25, and 0.25 is passed on.
        ApplyProgress(static_cast<double>(timeStep) - (static_cast<double>(time) - end), 1.0);
        // Cleared before the trigger fires, so a handler that starts the action again is not
        // undone here.
        SetPlaying(false);
        FireTrigger("OnFinished");
        return;
    }
    if (m_timeOffset <= time)
        ApplyProgressInWindow(timeStep, time);
}

void CAction::OnLoad()
{
    CActionKey::OnLoad();
    // The resolved property is not a registered field, so an action loaded while playing has to
    // look it up again; if there is none, it stops.
    if (IsPlaying() && !ResolveTargetProperty())
        SetPlaying(false);
}

std::shared_ptr<IProperty> CAction::WritableProperty(int typeId, int otherTypeId) const
{
    // Only a scene that runs is written: not an object outside any scene, nor
    // one of a scene loaded for editing or for its data.
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (!hierarchy || hierarchy->IsEditorHierarchy())
        return nullptr;
    // Possible while playing, since SetPaused(false) sets the flag without resolving anything.
    if (!m_targetProperty)
        return nullptr;
    const int type = m_targetProperty->GetTypeId();
    if (type != typeId && (otherTypeId == 0 || type != otherTypeId))
        return nullptr;
    return m_targetProperty;
}

template <class T>
std::shared_ptr<IProperty> CAction::PrepareWrite(T& start, bool& initialized, int typeId, int otherTypeId) const
{
    std::shared_ptr<IProperty> property = WritableProperty(typeId, otherTypeId);
    // The marker is set only when writing is permitted, so time spent in an editor hierarchy
    // captures no start value. The read must come before the caller's first write, or the blend
    // would start from its own output.
    if (property && !initialized)
    {
        property->GetValue(start);
        initialized = true;
    }
    return property;
}

// ---- CActionColor

TARVO_IMPLEMENT_CLASS(CActionColor, 0)

bool CActionColor::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetFieldDescription(
        type->AddField(CreateClassField("", "Color", &CActionColor::m_target)),
        "Target color value to be set by the action. Select the color value from the pallete or "
        "edit the primaries directly.");
    AddStartFields(type, "Start Color", &CActionColor::m_start, &CActionColor::m_initialized);
    return true;
}

void CActionColor::ApplyProgress(double /*timeStep*/, double progress)
{
    const std::shared_ptr<IProperty> property = PrepareWrite(m_start, m_initialized, kTypeIdColor);
    if (!property)
        return;
    const float s = static_cast<float>(progress);
    property->SetValue(color(Blend(m_start.r, m_target.r, s), Blend(m_start.g, m_target.g, s),
                             Blend(m_start.b, m_target.b, s), Blend(m_start.a, m_target.a, s)));
}

// ---- CActionVec2

TARVO_IMPLEMENT_CLASS(CActionVec2, 0)

bool CActionVec2::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetFieldDescription(type->AddField(CreateClassField("", "Position", &CActionVec2::m_target)),
                        "Target position to be set by the action.");
    SetFieldDescription(type->AddField(CreateClassField("", "Relative Move", &CActionVec2::m_relativeMove)),
                        "Relative translation to be set by the action.");
    AddStartFields(type, "StartPosition", &CActionVec2::m_start, &CActionVec2::m_initialized);
    type->AddFunction(CreateFunctionDef("ResetInitState", &CActionVec2::ResetInitState, 0));
    return true;
}

float CActionVec2::Ease(double progress) const
{
    return static_cast<float>(progress);
}

void CActionVec2::ApplyProgress(double /*timeStep*/, double progress)
{
    // PrepareWrite is not used here because the first write must also turn a relative target into
    // an end point.
    const std::shared_ptr<IProperty> property = WritableProperty(kTypeIdVec2);
    if (!property)
        return;
    if (!m_initialized)
    {
        property->GetValue(m_start);
        m_initialized = true;
        // With a start of (10, 5) and a "Position" of (3, 0), the offset kept is (3, 0) and the
        // target becomes (13, 5).
        if (m_relativeMove)
        {
            // From here on "Position" holds the absolute end point.
            m_moveOffset = m_target;
            m_target += m_start;
            m_moveEnd = m_target;
            m_moveApplied = true;
        }
    }
    // The curve is the only part a derived kind replaces; start capture and relative moves are
    // shared.
    const float s = Ease(progress);
    property->SetValue(vec2(Blend(m_start.x, m_target.x, s), Blend(m_start.y, m_target.y, s)));
}

void CActionVec2::ResetInitState()
{
    // A relative move moves by its offset again from the next start value,
    // unless "Position" was given a new value since the end point was made.
    if (m_moveApplied && m_target == m_moveEnd)
        m_target = m_moveOffset;
    // Cleared in both cases, so the next first write adds the start again. After a move to (13, 5)
    // by (3, 0), the restored offset leads to (16, 5); keeping the end point would lead to (26,
    // 10).
    m_moveApplied = false;
    m_initialized = false;
}

void CActionVec2::SetTargetValue(const vec2& value)
{
    // While a relative move is under way the value acts as an absolute end point; after the next
    // reset it counts as an offset.
    m_target = value;
}

void CActionVec2::OnLoad()
{
    CAction::OnLoad();
    // Without a start value "Position" still holds the offset, so there is nothing to rebuild.
    if (!m_relativeMove || !m_initialized || m_moveApplied)
        return;
    // The offset is not a registered field, so it is derived: (13, 5) less (10, 5) gives (3, 0)
    // back for the next reset.
    m_moveOffset = m_target - m_start;
    m_moveEnd = m_target;
    m_moveApplied = true;
}

// ---- CActionVec2Sin

TARVO_IMPLEMENT_CLASS(CActionVec2Sin, 0)

bool CActionVec2Sin::RegisterFields(const std::shared_ptr<CClassTypeInfo>& /*type*/)
{
    return true;
}

float CActionVec2Sin::Ease(double progress) const
{
    // Half the time covers about 0.71 of the way. At progress 1 the sine rounds to exactly 1 as a
    // float, so the move ends on the target.
    return static_cast<float>(std::sin(progress * kHalfPi));
}

// ---- CActionVec3

TARVO_IMPLEMENT_CLASS(CActionVec3, 0)

bool CActionVec3::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetFieldDescription(type->AddField(CreateClassField("", "Position", &CActionVec3::m_target)),
                        "Target values to be set by the action.");
    AddStartFields(type, "StartPosition", &CActionVec3::m_start, &CActionVec3::m_initialized);
    return true;
}

void CActionVec3::ApplyProgress(double /*timeStep*/, double progress)
{
    // ResetInitState is not overridden for this kind, so a captured start value stays in use for
    // later runs.
    const std::shared_ptr<IProperty> property = PrepareWrite(m_start, m_initialized, kTypeIdVec3);
    if (!property)
        return;
    const float s = static_cast<float>(progress);
    property->SetValue(vec3(Blend(m_start.x, m_target.x, s), Blend(m_start.y, m_target.y, s),
                            Blend(m_start.z, m_target.z, s)));
}

// ---- CActionFloat

TARVO_IMPLEMENT_CLASS(CActionFloat, 0)

bool CActionFloat::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetFieldDescription(type->AddField(CreateClassField("", "Position", &CActionFloat::m_target)),
                        "Target value to be set by the action.");
    AddStartFields(type, "StartPosition", &CActionFloat::m_start, &CActionFloat::m_initialized);
    return true;
}

void CActionFloat::ApplyProgress(double /*timeStep*/, double progress)
{
    const std::shared_ptr<IProperty> property = PrepareWrite(m_start, m_initialized, kTypeIdFloat);
    if (!property)
        return;
    // The share in single precision, the blend in double, the result rounded.
    const double s = static_cast<float>(progress);
    property->SetValue(static_cast<float>((1.0 - s) * m_start + s * m_target));
}

void CActionFloat::ResetInitState()
{
    // The old start value remains readable until the next write replaces it.
    m_initialized = false;
}

void CActionFloat::SetTargetValue(float value)
{
    // The start value is kept, so a change in mid-run shifts the blend at the next write.
    m_target = value;
}

// ---- CActionBool

TARVO_IMPLEMENT_CLASS(CActionBool, 0)

bool CActionBool::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetFieldDescription(type->AddField(CreateClassField("", "State", &CActionBool::m_target)),
                        "Target state to be set by the action.");
    AddStartFields(type, "StartPosition", &CActionBool::m_start, &CActionBool::m_initialized);
    return true;
}

void CActionBool::ApplyProgress(double /*timeStep*/, double progress)
{
    // Called before the half-way test, so the start value is captured when the window opens, not
    // at the switch.
    const std::shared_ptr<IProperty> property = PrepareWrite(m_start, m_initialized, kTypeIdBool, kTypeIdInt32);
    if (!property)
        return;
    // The first half leaves the property untouched: with a duration of 4 the state is written from
    // 2 seconds after the offset.
    if (progress < 0.5)
        return;
    // An int property takes the state as 0 or 1.
    if (property->GetTypeId() == kTypeIdInt32)
        property->SetValue(int32_t(m_target ? 1 : 0));
    else
        property->SetValue(m_target);
}

// ---- CActionQuaternion

TARVO_IMPLEMENT_CLASS(CActionQuaternion, 0)

bool CActionQuaternion::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetFieldDescription(type->AddField(CreateClassField("", "Rotation", &CActionQuaternion::m_target)),
                        "Target rotation in degrees to be set by the action.");
    AddStartFields(type, "StartPosition", &CActionQuaternion::m_start, &CActionQuaternion::m_initialized);
    return true;
}

void CActionQuaternion::ApplyProgress(double /*timeStep*/, double progress)
{
    const std::shared_ptr<IProperty> property = PrepareWrite(m_start, m_initialized, kTypeIdQuaternion);
    if (!property)
        return;
    // Blending the components one by one would lose unit length on the way, hence the spherical
    // blend.
    property->SetValue(QuaternionSlerp(m_start, m_target, static_cast<float>(progress)));
}
} // namespace Tarvo

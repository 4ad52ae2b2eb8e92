/*
 * Plays a timeline: it keeps a current time and a direction, moves the time in Update and passes
 * starts, pauses and seeks on to its child tracks. A run begins in Play or PlayBackward and ends
 * in Update, SetTime or FastForward, which fire the end events, or silently in Stop. Playing,
 * looping and direction are bits of one flag word that the reflected fields edit as well. Tracks
 * are held weakly beside the child list, and AddChild and RemChild keep the two in step. The fader
 * variant also registers itself with the project.
 */
#include "objects/Scenario.h"

#include "core/KelmEnums.h"
#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "objects/Track.h"
#include "objects/TweenAction.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/FunctionImpl.h"
#include "reflection/TriggerImpl.h"
#include "scene/PropertyGroups.h"
#include "widgets/WidgetSupport.h"

#include <algorithm>
#include <cstring>

namespace Tarvo
{
namespace
{
constexpr const char* kSourceFile = "Scenario.cpp";
constexpr uint32_t kReadOnlyFieldFlag = kFieldReadOnly;
constexpr int kFaderEditorOption = 64;

template <class Word>
std::shared_ptr<CClassField> AddFlag(const std::shared_ptr<CClassTypeInfo>& type, Word word, const char* name,
                                     uint32_t bit, const char* description)
{
    // The field reads and writes one bit of the word that the member pointer names, so code and
    // editor share the same state. The field is returned so that a caller can add more to it, as
    // "Playing" does with its read-only flag.
    std::shared_ptr<CClassField> field = type->AddField(CreateClassFlagField("", name, word, bit));
    if (description)
        SetFieldDescription(field, description);
    return field;
}
} // namespace

TARVO_IMPLEMENT_CLASS(CScenario, 0)
TARVO_IMPLEMENT_CLASS(CScenarioEx, 0)
TARVO_IMPLEMENT_CLASS(CFaderScenario, 0)

bool CScenario::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetFieldDescription(type->AddField(CreateClassField("", "Time indicator", &CScenario::m_timeIndicator)),
                        "Indicates time offset, at which new actions or keys will be added.");
    SetFieldDescription(
        type->AddField(CreateClassField("", "Forced scenario time", &CScenario::m_forcedTime)),
        "Set the Force Scenario Time flag to enable. This affects only the events and not the speed, but "
        "will cut "
        "the animation short if set to a lower value, than the actual duration.");
    AddFlag(type, &CScenario::m_objectFlags, "Auto delete", kAutoDelete,
            "When selected, the scenario will be automatically deleted after the playback is finished.");
    AddFlag(type, &CScenario::m_objectFlags, "Auto loop", kAutoLoop,
            "When selected, the scenario will be played in a loop.");
    AddFlag(
        type, &CScenario::m_objectFlags, "Force scenario time", kForceScenarioTime,
        "When selected, the Forced Scenario Time property is used instead of the actual duration. Forces the "
        "scenario to have a fixed duration regardless of the actual tracks duration.");
    AddFlag(type, &CScenario::m_objectFlags, "Forward direction", kForwardDirection,
            "When selected, the scenario will be played from the beginning to the end. When deselected, the "
            "scenario will be played backwards.");
    AddFlag(type, &CScenario::m_objectFlags, "Autostart", kAutostart,
            "When selected, the scenario will be automatically started when the location is first entered.");
    AddFlag(type, &CScenario::m_objectFlags, "Autostart Once", kAutostartOnce,
            "Select to clear autostart flag after first invoke.");
    // Read-only because setting the bit by hand would mark the scenario as running without
    // starting its tracks.
    ApplyFieldFlags(AddFlag(type, &CScenario::m_objectFlags, "Playing", kPlaying, nullptr),
                    kReadOnlyFieldFlag);

    // Four action lists, but triggers for just two of them. That is why the end events go through
    // FireEvent, which does both, and the play events through FireActionsOfProperty alone.
    for (const char* event : {"OnPlay", "OnPlayBackward", "OnEnd", "OnLoop"})
        AddActionListField(type, event);
    // Only the end of a run is a trigger other objects connect to.
    type->AddTrigger(CreateTriggerDef<void()>("OnEnd"));
    type->AddTrigger(CreateTriggerDef<void()>("OnLoop"));

    type->AddFunction(CreateFunctionDef("Play", &CScenario::Play, 0));
    type->AddFunction(CreateFunctionDef("PlayBackward", &CScenario::PlayBackward, 0));
    type->AddFunction(CreateFunctionDef("PlayForward", &CScenario::PlayForward, 0));
    type->AddFunction(CreateFunctionDef("ChangeDirection", &CScenario::ChangeDirection, 0));
    // Pause is overloaded; the cast picks the form without a parameter.
    type->AddFunction(CreateFunctionDef("Pause", static_cast<void (CScenario::*)()>(&CScenario::Pause), 0));
    type->AddFunction(CreateFunctionDef("Unpause", &CScenario::Unpause, 0));
    type->AddFunction(CreateFunctionDef("Rewind", &CScenario::Rewind, 0));
    type->AddFunction(CreateFunctionDef("Stop", &CScenario::Stop, 0));
    type->AddFunction(CreateFunctionDef("Replay", &CScenario::Replay, 0));
    return true;
}

bool CScenarioEx::RegisterFields(const std::shared_ptr<CClassTypeInfo>& /*type*/)
{
    return true;
}

bool CFaderScenario::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetFieldListProvider(
        SetFieldIntOption(type->AddField(CreateClassField("", "Direction", &CFaderScenario::m_direction)),
                          kFaderEditorOption),
        &EnumListProvider<EEnumList::FadeType>);
    SetFieldListProvider(
        SetFieldIntOption(type->AddField(CreateClassField("", "Type", &CFaderScenario::m_type)), kFaderEditorOption),
        &EnumListProvider<EEnumList::LocationKind>);
    return true;
}

CScenario::CScenario()
{
    // A new scenario is stopped and runs forward. "Autostart Once" is on from the beginning but
    // has no effect until "Autostart" is set too.
    m_objectFlags = (m_objectFlags & ~kPlaying) | kForwardDirection | kAutostartOnce;
}

CScenario::~CScenario() = default;
CScenarioEx::CScenarioEx() = default;
CScenarioEx::~CScenarioEx() = default;
CFaderScenario::CFaderScenario() = default;
CFaderScenario::~CFaderScenario() = default;

// ---- Tracks

unsigned CScenario::GetTrackCount() const
{
    return static_cast<unsigned>(m_tracks.size());
}

std::shared_ptr<CTrack> CScenario::GetTrack(unsigned index) const
{
    // Null for an index past the end and also for a track that no longer exists, so the loops over
    // the tracks test each result.
    return index < m_tracks.size() ? m_tracks[index].lock() : nullptr;
}

void CScenario::AddChild(const std::shared_ptr<CHierarchyObject>& child)
{
    // Only tracks enter the list; a child of another kind is known to the base class alone.
    if (std::shared_ptr<CTrack> track = std::dynamic_pointer_cast<CTrack>(child))
        m_tracks.push_back(track);
    CHierarchyObject::AddChild(child);
}

void CScenario::RemChild(int index)
{
    // The track is looked up before the base class removes the child, while the index still points
    // at it. Afterwards the index could mean another child or none.
    if (const std::shared_ptr<CTrack> track = std::dynamic_pointer_cast<CTrack>(GetChildObject(index)))
    {
        const auto it =
            std::find_if(m_tracks.begin(), m_tracks.end(),
                         [&](const std::weak_ptr<CTrack>& entry) { return entry.lock() == track; });
        if (it != m_tracks.end())
            m_tracks.erase(it);
    }
    CHierarchyObject::RemChild(index);
}

void CScenario::Destroy()
{
    m_tracks.clear();
    CHierarchyObject::Destroy();
}

// ---- Events

void CScenario::FireEvent(const char* name)
{
    // Connected objects hear the trigger first, then the scenario's own action list runs.
    FireTrigger(name);
    FireActionsOfProperty(name);
}

void CScenario::FireEndEvents()
{
    FireEvent(IsAutoLoop() ? "OnLoop" : "OnEnd");
}

bool CScenario::FireActionsOfProperty(const std::string& name)
{
    return CHierarchyObject::FireActionsOfProperty(name);
}

void CScenario::FireEventActions()
{
    // Runs the action lists for a start and an end in one go, without triggers and without
    // touching the playback state.
    FireActionsOfProperty(IsForwardDirection() ? "OnPlay" : "OnPlayBackward");
    FireActionsOfProperty(IsAutoLoop() ? "OnLoop" : "OnEnd");
}

void CScenario::DestroySelf()
{
    if (const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy())
        hierarchy->DestroyObject(GetGUID());
}

// ---- Playback

void CScenario::Play()
{
    if (IsPlaying())
    {
        LogWarning(kSourceFile, __LINE__, "Tarvo::CScenario::Play", 1, "Scenario is already playing: %s",
                   GetFullName().c_str());
        return;
    }
    // Measured again at every start, because keys may have been edited since the last run.
    CalculateDuration();
    const bool forward = IsForwardDirection();
    m_currentTime = forward ? 0.0f : m_duration;
    SetFlag(kPlaying, true);
    m_paused = false;
    for (unsigned i = 0; i < GetTrackCount(); ++i)
        if (const std::shared_ptr<CTrack> track = GetTrack(i))
            track->Start(m_currentTime, forward);
    // The actions run last, when time, flags and tracks are set, so an action that stops or pauses
    // the scenario is not undone by the rest of the start.
    FireActionsOfProperty(forward ? "OnPlay" : "OnPlayBackward");
}

void CScenario::PlayBackward()
{
    if (IsPlaying())
    {
        LogWarning(kSourceFile, __LINE__, "Tarvo::CScenario::PlayBackward", 1,
                   "Scenario is already playing: %s", GetFullName().c_str());
        return;
    }
    CalculateDuration();
    // The direction stays backward after the run, so a later plain Play goes backward too;
    // PlayForward turns it round again.
    SetFlag(kForwardDirection, false);
    // A forced time takes the place of the track length: with tracks of 3 and a forced time of 5,
    // the run starts at 5 and counts down to 0.
    m_currentTime = HasFlag(kForceScenarioTime) ? m_forcedTime : m_duration;
    SetFlag(kPlaying, true);
    m_paused = false;
    for (unsigned i = 0; i < GetTrackCount(); ++i)
        if (const std::shared_ptr<CTrack> track = GetTrack(i))
            track->Start(m_currentTime, false);
    FireActionsOfProperty("OnPlayBackward");
}

void CScenario::PlayForward()
{
    if (IsPlaying())
    {
        LogWarning(kSourceFile, __LINE__, "Tarvo::CScenario::PlayForward", 1,
                   "Scenario is already playing: %s", GetFullName().c_str());
        return;
    }
    // Set after the check, so a refused call does not turn a running scenario round, and before
    // Play, which reads the flag.
    SetFlag(kForwardDirection, true);
    Play();
}

void CScenario::Replay()
{
    if (!IsPlaying())
    {
        LogWarning(kSourceFile, __LINE__, "Tarvo::CScenario::Replay", 1,
                   "Try to replay scenario which isn't playing: %s", GetFullName().c_str());
        return;
    }
    // Clearing the flag lets Play pass its check. Play then resets the time and the pause, so a
    // paused scenario restarts as well, and no end event is fired for the run cut short.
    SetFlag(kPlaying, false);
    Play();
}

void CScenario::Stop()
{
    // Ends the run without events and leaves the current time where it is. The tracks are only
    // paused; the next Play starts them afresh.
    SetFlag(kPlaying, false);
    for (unsigned i = 0; i < GetTrackCount(); ++i)
        if (const std::shared_ptr<CTrack> track = GetTrack(i))
            track->SetPaused(true);
}

void CScenario::Pause(bool pause)
{
    // A request that would change nothing, or that comes while nothing is playing, is logged and
    // dropped, so the tracks and m_paused change together.
    if (!IsPlaying())
    {
        LogWarning(kSourceFile, __LINE__, "Tarvo::CScenario::Pause", 3,
                   "Can't pause scenario, because it isn't playing");
        return;
    }
    if (m_paused && pause)
    {
        LogWarning(kSourceFile, __LINE__, "Tarvo::CScenario::Pause", 3, "Scenario is already paused");
        return;
    }
    if (!m_paused && !pause)
    {
        LogWarning(kSourceFile, __LINE__, "Tarvo::CScenario::Pause", 3, "Scenario isn't paused");
        return;
    }
    for (unsigned i = 0; i < GetTrackCount(); ++i)
        if (const std::shared_ptr<CTrack> track = GetTrack(i))
            track->SetPaused(pause);
    m_paused = pause;
}

void CScenario::Unpause()
{
    Pause(false);
}

void CScenario::ChangeDirection()
{
    const bool forward = !IsForwardDirection();
    SetFlag(kForwardDirection, forward);
    // Tracks in motion are started again from the current time in the new direction. Those of a
    // stopped or paused scenario are only told the direction, since starting them would set them
    // moving.
    const bool restart = IsPlaying() && !m_paused;
    for (unsigned i = 0; i < GetTrackCount(); ++i)
        if (const std::shared_ptr<CTrack> track = GetTrack(i))
        {
            if (restart)
                track->Start(m_currentTime, forward);
            else
                track->SetForward(forward);
        }
}

void CScenario::SetPlayForward(bool forward)
{
    if (forward != IsForwardDirection())
        ChangeDirection();
}

void CScenario::SetForwardDirection(bool forward)
{
    // Changes the flag alone and does not tell the tracks; SetPlayForward is the call that turns
    // them too.
    SetFlag(kForwardDirection, forward);
}

bool CScenario::IsForwardDirection() const
{
    return HasFlag(kForwardDirection);
}

bool CScenario::SetAutoLoop(bool on)
{
    // The former setting is returned so that a caller can put it back later.
    const bool before = IsAutoLoop();
    SetFlag(kAutoLoop, on);
    return before;
}

void CScenario::SetAutoDelete(bool on)
{
    SetFlag(kAutoDelete, on);
}

void CScenario::Update(float timeStep)
{
    CHierarchyObject::Update(timeStep);
    if (!IsPlaying() || m_paused)
        return;
    bool ended = false;
    if (IsForwardDirection())
    {
        m_currentTime += timeStep;
        // The forward test is strict: with an end of 2, a time of exactly 2 still counts as
        // playing and 2.01 ends the run. Going backward, reaching 0 is enough.
        ended = m_currentTime > (HasFlag(kForceScenarioTime) ? m_forcedTime : m_duration);
    }
    else
    {
        m_currentTime -= timeStep;
        ended = m_currentTime <= 0.0f;
    }
    if (!ended)
        return;
    // The end events may destroy the scenario: keep it alive to the end of the call.
    const std::shared_ptr<CRttiClass> keep = GetSelf();
    // Has to come before the branches below: Play refuses to start while the playing flag is set.
    Stop();
    // Auto delete is tested first and so wins over auto loop: a scenario with both plays once,
    // fires "OnEnd" and is destroyed.
    if (HasFlag(kAutoDelete))
    {
        FireEvent("OnEnd");
        DestroySelf();
    }
    else if (IsAutoLoop())
    {
        // The next round starts before "OnLoop" fires, so a handler finds the scenario playing and
        // can stop it. Time beyond the end is not carried over: a forward round of 2 that ended at
        // 2.03 starts again at 0.
        Play();
        FireEvent("OnLoop");
    }
    else
    {
        FireEvent("OnEnd");
    }
}

// ---- Time

float CScenario::CalculateDuration()
{
    // The longest track decides: lengths 2, 5 and 3 give 5, and a scenario without tracks gives 0.
    float duration = 0.0f;
    for (unsigned i = 0; i < GetTrackCount(); ++i)
        if (const std::shared_ptr<CTrack> track = GetTrack(i))
            duration = std::max(duration, track->GetLength());
    m_duration = duration;
    return m_duration;
}

float CScenario::EndPoint()
{
    // Without a forced time this also refreshes m_duration, which is why the function is not
    // const.
    return HasFlag(kForceScenarioTime) ? m_forcedTime : CalculateDuration();
}

void CScenario::ApplyTime(float time)
{
    // Shows the tracks at a given time without moving the scenario: the current time, the flags
    // and the events are left alone.
    for (unsigned i = 0; i < GetTrackCount(); ++i)
        if (const std::shared_ptr<CTrack> track = GetTrack(i))
            track->ApplyAtTime(time);
}

void CScenario::SetTime(float time)
{
    // A negative time (and one that is not a number) seeks to 0.
    const float t = time > 0.0f ? time : 0.0f;
    const float end = EndPoint();
    // Playing forward with an end of 4, a seek to 3 only moves the time, while 4 or 9 finishes the
    // run at 4. Playing backward, it is a seek to 0 that finishes it.
    const bool reachedEnd = IsForwardDirection() ? t >= end : t <= 0.0f;
    if (!reachedEnd)
    {
        m_currentTime = t;
        for (unsigned i = 0; i < GetTrackCount(); ++i)
            if (const std::shared_ptr<CTrack> track = GetTrack(i))
                track->SetTime(t);
        return;
    }
    const float edge = IsForwardDirection() ? end : 0.0f;
    m_currentTime = edge;
    for (unsigned i = 0; i < GetTrackCount(); ++i)
        if (const std::shared_ptr<CTrack> track = GetTrack(i))
            track->SkipToEdge(edge);
    // Cleared before the events, so that a handler can call Play without being refused.
    SetFlag(kPlaying, false);
    // A handler may destroy the scenario, so this reference keeps it alive until the function
    // returns.
    const std::shared_ptr<CRttiClass> keep = GetSelf();
    FireEndEvents();
}

bool CScenario::GetRemainingTime(float* remaining) const
{
    // A looping scenario has no end to wait for, so it reports no remaining time and cannot hold
    // up a caller that waits for it.
    if (IsAutoLoop())
        return false;
    // Such a scenario counts only while the lowest bit of the hierarchy's fast-forward reason is
    // set; without a hierarchy it does not count at all.
    if (m_busyOnlyInFastForward)
    {
        const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
        if (!hierarchy || (hierarchy->GetFastForwardReason() & 1) == 0)
            return false;
    }
    if (!IsPlaying())
        return false;
    if (remaining)
    {
        // With an end of 5 and a current time of 2, 3 remain going forward and 2 going backward.
        // The cast is needed because EndPoint may store a newly measured duration.
        const float end = const_cast<CScenario*>(this)->EndPoint();
        *remaining = IsForwardDirection() ? end - m_currentTime : m_currentTime;
    }
    return true;
}

bool CScenario::IsBusy(float* time) const
{
    // The base class is asked only when the scenario itself has nothing left to play.
    return GetRemainingTime(time) || CHierarchyObject::IsBusy(time);
}

void CScenario::FastForward()
{
    CHierarchyObject::FastForward();
    float remaining = 0.0f;
    // Nothing is skipped, and no event fires, unless GetRemainingTime reports a run that is under
    // way; looping scenarios are therefore left alone.
    if (!GetRemainingTime(&remaining))
        return;
    float point = 0.0f;
    int mode = 0;
    // A forced time is passed with mode 2 whatever the direction. Otherwise the measured length
    // goes with mode 1 forward or 0 backward.
    if (HasFlag(kForceScenarioTime))
    {
        point = m_forcedTime;
        mode = 2;
    }
    else
    {
        point = CalculateDuration();
        mode = IsForwardDirection() ? 1 : 0;
    }
    for (unsigned i = 0; i < GetTrackCount(); ++i)
        if (const std::shared_ptr<CTrack> track = GetTrack(i))
            track->SkipTo(point, mode);
    SetFlag(kPlaying, false);
    const std::shared_ptr<CRttiClass> keep = GetSelf();
    if (IsAutoLoop())
    {
        FireEvent("OnLoop");
        return;
    }
    FireEvent("OnEnd");
    if (HasFlag(kAutoDelete))
        DestroySelf();
}

void CScenario::Rewind()
{
    FastForward();
}

// ---- Editing

void CScenario::SetDuration(float duration)
{
    const float current = CalculateDuration();
    // A scenario without length has nothing to scale: the keys stay as they are.
    if (!(current > 0.0f))
        return;
    // Stretching a length of 4 to 6 gives a ratio of 1.5, so a key at 2 moves to 3 and the last
    // key at 4 to 6. Only keys are scaled here; the time offsets of actions stay.
    const double ratio = double(duration) / double(current);
    for (unsigned i = 0; i < GetTrackCount(); ++i)
    {
        const std::shared_ptr<CTrack> track = GetTrack(i);
        if (!track)
            continue;
        // Sorting waits until the loop is done, because reordering the keys halfway would let an
        // index meet the same key twice or miss one.
        track->DisableAutoSort();
        const unsigned keys = track->GetKeyCount();
        for (unsigned k = 0; k < keys; ++k)
        {
            float time = 0.0f;
            if (track->GetKeyTimeOffset(k, time))
                track->SetKeyTimeOffset(k, float(double(time) * ratio));
        }
        track->EnableAutoSort();
    }
    CalculateDuration();
}

void CScenario::ShiftTimes(float from, float amount)
{
    for (unsigned i = 0; i < GetTrackCount(); ++i)
    {
        const std::shared_ptr<CTrack> track = GetTrack(i);
        if (!track)
            continue;
        if (const unsigned keys = track->GetKeyCount())
        {
            track->DisableAutoSort();
            const int first = track->FindKeyIndex(from);
            // Starts just after the index found, and a result of -1 gives 0, so the shift then
            // takes in the first key as well.
            for (unsigned k = unsigned(std::max(first + 1, 0)); k < keys; ++k)
            {
                float time = 0.0f;
                // Times do not go below 0: a key at 0.5 shifted by -2 lands on 0. Several keys may
                // end up together there.
                if (track->GetKeyTimeOffset(k, time))
                    track->SetKeyTimeOffset(k, std::max(time + amount, 0.0f));
            }
            track->EnableAutoSort();
        }
        // Keys and actions have separate indices, so the actions get their own search and their
        // own pass under suspended sorting.
        if (const unsigned actions = track->GetActionCount())
        {
            track->DisableAutoSort();
            const int first = track->FindActionIndex(from);
            for (unsigned k = unsigned(std::max(first + 1, 0)); k < actions; ++k)
                if (const std::shared_ptr<CAction> action = track->GetAction(k))
                    action->SetTimeOffset(std::max(action->GetTimeOffset() + amount, 0.0f));
            track->EnableAutoSort();
        }
    }
    // Moved keys or actions can change the longest track, so the stored duration is renewed.
    CalculateDuration();
}

void CScenario::ResetActions()
{
    for (unsigned i = 0; i < GetTrackCount(); ++i)
        if (const std::shared_ptr<CTrack> track = GetTrack(i))
            track->ResetActions();
}

std::shared_ptr<CScenario> CScenario::CloneForTarget(const std::shared_ptr<IHierarchyObject>& parent,
                                                     const std::shared_ptr<IHierarchyObject>& newTarget)
{
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (!parent || !hierarchy)
        return nullptr;
    const std::shared_ptr<CScenario> copy =
        std::dynamic_pointer_cast<CScenario>(hierarchy->CloneObjectDeep(GetSharedSelf(), parent));
    // Only tracks directly below the copy are pointed at the new target, and the original keeps
    // its own. With a null target the copied tracks stay as the cloning left them.
    if (copy && newTarget)
        for (const std::shared_ptr<CHierarchyObject>& child : copy->GetChildren())
            if (auto* track = dynamic_cast<CTrack*>(child.get()))
                track->SetTargetObject(newTarget);
    return copy;
}

// ---- Scene object

void CScenario::EnterLocation()
{
    CHierarchyObject::EnterLocation();
    if (!HasFlag(kAutostart))
        return;
    Play();
    // Cleared after the start, so entering the location again does not play it a second time. With
    // "Autostart Once" off, every entry calls Play.
    if (HasFlag(kAutostartOnce))
        SetFlag(kAutostart, false);
}

void CScenario::OnLoad()
{
    CHierarchyObject::OnLoad();
    if (!IsPlaying())
        return;
    // A scenario saved while playing comes back with the flag set but its tracks not started. The
    // flag is cleared so that Play accepts the call, and the run begins again from its starting
    // edge, not from the saved moment.
    SetFlag(kPlaying, false);
    Play();
}

std::shared_ptr<CClassField> CScenario::FindDynamicField(const std::string& name, const std::string& prefix,
                                                         bool& wholeValue)
{
    // Data that uses the spelling "Auo loop" is led to the "Auto loop" field, as long as no prefix
    // is given.
    if (prefix.empty() && name == "Auo loop")
        if (std::shared_ptr<CClassField> field = GetClassTypeInfo()->FindField("Auto loop", ""))
            return field;
    return CHierarchyObject::FindDynamicField(name, prefix, wholeValue);
}

bool CScenario::LoadMissingField(const std::string& name, const std::string& prefix, const std::string& value)
{
    // The same alias for loading: the value is read into "Auto loop", and the result tells whether
    // that worked.
    if (prefix.empty() && name == "Auo loop")
        if (const std::shared_ptr<CClassField> field = GetClassTypeInfo()->FindField("Auto loop", ""))
            return field->LoadFromString(this, value, LoadScope(), nullptr);
    return CHierarchyObject::LoadMissingField(name, prefix, value);
}

// ---- CFaderScenario

void CFaderScenario::RegisterWithProject()
{
    const std::shared_ptr<IHierarchyProject> project = GetProject();
    if (project)
        project->RegisterFader(GetSharedSelf());
}

void CFaderScenario::OnLoad()
{
    CScenario::OnLoad();
    RegisterWithProject();
}

void CFaderScenario::EnterLocation()
{
    CScenario::EnterLocation();
    // A fader whose type is 0 registers on loading only; the other types register again at each
    // entry.
    if (m_type != 0)
        RegisterWithProject();
}

void CFaderScenario::Destroy()
{
    // Unregistered before the base class tears the object down, so the project does not keep a
    // fader that is already destroyed.
    if (const std::shared_ptr<IHierarchyProject> project = GetProject())
        project->UnregisterFader(GetSharedSelf());
    CScenario::Destroy();
}
} // namespace Tarvo

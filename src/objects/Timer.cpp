/*
 * Counts a drawn period down in Update and raises named events through one helper that serves both
 * script connections and action lists. Start, the actions and the property handler all change the
 * same few flags, where "active" and "paused" are separate: only active and not paused counts.
 * Each expiry first fires its event and then decides whether to re-arm, so what handlers do to the
 * active flag is overwritten. The action classes at the end only resolve their timer and pass its
 * answer on.
 */
#include "objects/Timer.h"

#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "kernel/Random.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "reflection/TriggerImpl.h"
#include "values/IntRange.h"
#include "widgets/WidgetSupport.h"

#include <cmath>

namespace Tarvo
{
namespace
{
constexpr const char* kTimerSource = "Objects/Timer";
// Each name is registered twice, as a trigger and as an action list, and FireEvent hands the same
// text to both lookups, so the registrations must share these constants.
constexpr const char* kOnStart = "OnStart";
constexpr const char* kOnStop = "OnStop";
constexpr const char* kOnTimer = "OnTimer";
} // namespace

float RandomRange(float a, float b)
{
    // The remainder runs from 0 to 9999, so the fraction stays below 1. For a = 2, b = 4 and a
    // random number of 12345, the remainder is 2345, the fraction 0.2345 and the result 2.469.
    const double fraction = double(NextRandom() % 10000u) / 10000.0;
    return float(double(a) + fraction * (double(b) - double(a)));
}

// ---- CTimer

TARVO_IMPLEMENT_CLASS(CTimer, 0)

bool CTimer::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetFieldDescription(type->AddField(CreateClassField("", "Active", &CTimer::m_active)),
                        "When selected, the Timer is active and counting.");
    SetFieldDescription(type->AddField(CreateClassField("", "Timer", &CTimer::m_interval)),
                        "Time in seconds until the Timer stops or loops.");
    type->AddField(CreateClassField("", "Interval Var", &CTimer::m_intervalVariation));
    type->AddField(CreateClassField("", "Repeat Count", &CTimer::m_repeatCount));
    SetFieldDescription(type->AddField(CreateClassField("", "Looped", &CTimer::m_looped)),
                        "When selected, the timer will re-activate itself automatically.");
    // The read-only fields show running state, which Start, Update and the pause code write.
    ApplyFieldFlags(type->AddField(CreateClassField("", "TimeLeft", &CTimer::m_timeLeft)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Repeat Left", &CTimer::m_repeatLeft)),
                    kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "TimerPaused", &CTimer::m_paused)), kFieldReadOnly);
    type->AddField(CreateClassField("", "Use Fast Forward", &CTimer::m_useFastForward));
    AddActionListField(type, kOnStart);
    AddActionListField(type, kOnStop);
    AddActionListField(type, kOnTimer);
    type->AddFunction(CreateFunctionDef("StartTimer", &CTimer::ScriptStartTimer, 0));
    type->AddFunction(CreateFunctionDef("StopTimer", &CTimer::ScriptStopTimer, 0));
    type->AddTrigger(CreateTriggerDef<void()>(kOnStart));
    type->AddTrigger(CreateTriggerDef<void()>(kOnStop));
    type->AddTrigger(CreateTriggerDef<void()>(kOnTimer));
    return true;
}

CTimer::CTimer() = default;
CTimer::~CTimer() = default;

void CTimer::FireEvent(const char* name)
{
    FireTrigger(name);
    FireActionsOfProperty(name);
}

bool CTimer::IsCreationFlagSet() const
{
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    return hierarchy && hierarchy->IsEditorHierarchy();
}

void CTimer::DrawPeriod()
{
    // The period is replaced, not added to. With the default variation of 0 both bounds are equal
    // and the result is the interval itself.
    m_timeLeft = RandomRange(m_interval, m_interval + m_intervalVariation);
}

bool CTimer::Start(bool reset)
{
    if (!reset)
    {
        // Only the paused flag is tested. StopTimer leaves that flag set, so a timer paused and
        // then stopped can still be resumed here with the time it had left.
        if (!m_paused)
            return false;
        m_active = true;
        m_paused = false;
        return true;
    }
    // The whole state is in place before "OnStart" fires, so a handler that stops the timer has
    // the last word: it stays inactive although Start still answers true.
    m_active = true;
    m_paused = false;
    m_repeatLeft = m_repeatCount;
    DrawPeriod();
    if (!IsCreationFlagSet())
        FireEvent(kOnStart);
    return true;
}

bool CTimer::StartTimer()
{
    return Start(true);
}

bool CTimer::StopTimer()
{
    m_active = false;
    if (!IsCreationFlagSet())
        FireEvent(kOnStop);
    return true;
}

bool CTimer::PauseTimer()
{
    if (m_paused || !m_active)
        return false;
    m_paused = true;
    return true;
}

void CTimer::Update(float timeStep)
{
    CHierarchyObject::Update(timeStep);
    if (!m_active || m_paused || IsCreationFlagSet())
        return;
    // Time beyond the expiry is dropped, since re-arming draws a whole new period. An interval of
    // 1 with steps of 0.3 expires in the fourth update, and the extra 0.2 does not shorten the
    // next round.
    m_timeLeft -= timeStep;
    // A NaN fails every comparison, so without the second test it would count as expired; with it,
    // such a timer does not fire.
    if (m_timeLeft > 0.0f || std::isnan(m_timeLeft))
        return;
    FireEvent(kOnTimer);
    // A handler's restart does not keep the timer running: only "Looped" re-arms it.
    m_active = false;
    if (m_looped)
    {
        // A repeat count of 0 means looping without end. With a count of 3, expiries leave 2, 1
        // and 0 repeats and re-arm each time; the fourth finds 0 and the timer stays inactive, so
        // "OnTimer" fires four times. This end does not fire "OnStop".
        if (m_repeatCount == 0)
            m_active = true;
        else if (m_repeatLeft != 0)
        {
            // A count below 0 re-arms without end, held at the smallest int:
            // its decrement overflowed.
            m_repeatLeft = AddWithinInt(m_repeatLeft, -1);
            m_active = true;
        }
    }
    if (m_active)
        DrawPeriod();
}

bool CTimer::IsBusy() const
{
    if (m_active && !m_looped && !m_paused && m_useFastForward)
        return true;
    return CHierarchyObject::IsBusy();
}

void CTimer::FastForward()
{
    CHierarchyObject::FastForward();
    if (!CTimer::IsBusy())
        return;
    LogWarning(kTimerSource, __LINE__, "Tarvo::CTimer::FastForward", 0, "FF for timer %s", GetFullName().c_str());
    // Fired once per pass; a timer with repeats left stays armed for one more
    // pass (its repeats spent), so the scene's fast-forward fires it twice.
    FireEvent(kOnTimer);
    m_active = false;
    if (m_repeatCount != 0 && m_repeatLeft != 0)
    {
        m_repeatLeft = 0;
        m_active = true;
    }
}

void CTimer::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CHierarchyObject::OnPropertyChange(field);
    // The handler reads m_active as the new value, so the field must be written before this call.
    // It calls Start directly, so an override of StartTimer is not run, whereas StopTimer is
    // called virtually.
    if (IsFieldNamed(field, "Active"))
    {
        if (m_active)
            Start(true);
        else
            StopTimer();
    }
    else if (IsFieldNamed(field, "Timer"))
        m_timeLeft = m_interval;
}

// ---- The timer actions

TARVO_IMPLEMENT_CLASS(CStartTimerAction, 0)

bool CStartTimerAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Target Timer", &CStartTimerAction::m_target));
    type->AddField(CreateClassField("", "Force Reset Timer", &CStartTimerAction::m_forceReset));
    return true;
}

CStartTimerAction::CStartTimerAction() = default;
CStartTimerAction::~CStartTimerAction() = default;

bool CStartTimerAction::DoFireAction()
{
    const std::shared_ptr<CTimer> timer = m_target.lock();
    // With "Force Reset Timer" off, a timer that is not paused makes the action answer false.
    return timer && timer->Start(m_forceReset);
}

TARVO_IMPLEMENT_CLASS(CStopTimerAction, 0)

bool CStopTimerAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Target Timer", &CStopTimerAction::m_target));
    return true;
}

CStopTimerAction::CStopTimerAction() = default;
CStopTimerAction::~CStopTimerAction() = default;

bool CStopTimerAction::DoFireAction()
{
    const std::shared_ptr<CTimer> timer = m_target.lock();
    return timer && timer->StopTimer();
}

TARVO_IMPLEMENT_CLASS(CPauseTimerAction, 0)

bool CPauseTimerAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Target Timer", &CPauseTimerAction::m_target));
    return true;
}

CPauseTimerAction::CPauseTimerAction() = default;
CPauseTimerAction::~CPauseTimerAction() = default;

bool CPauseTimerAction::DoFireAction()
{
    const std::shared_ptr<CTimer> timer = m_target.lock();
    // Pausing twice in a row makes the second action answer false, because PauseTimer refuses a
    // timer already paused.
    return timer && timer->PauseTimer();
}
} // namespace Tarvo

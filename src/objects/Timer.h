#pragma once
// CTimer: an invisible scene object that counts seconds down while it is
// active and fires "OnTimer" when the count runs out. It can re-arm itself
// ("Looped": for ever, or "Repeat Count" more times; a count below 0 is for
// ever too), draw each period at random from ["Timer", "Timer" + "Interval
// Var"), be paused and resumed, and
// it takes part in the scene's fast-forward: a running one-shot timer counts
// as busy (unless "Use Fast Forward" is off) and is fired at once; a looped
// timer never holds the fast-forward up.
//
// Every event (OnStart, OnStop, OnTimer) first fires the trigger of its name
// (the connected functions run), then the actions of the event's group.
// In a hierarchy loaded for editing the state still changes, but no event
// fires and the timer does not count (its fast-forward still fires).
//
// The start, stop and pause actions name their timer by reference ("Target
// Timer"); one that does not resolve reports false and changes nothing.
//
// Main thread only.
#include "reflection/Reference.h"
#include "scene/ActionLogic.h"

namespace Tarvo
{
// a + (NextRandom() % 10000) / 10000 * (b - a), as a float: a value in
// [a, b) in 10,000 equal steps (for b below a, in (b, a]).
float RandomRange(float a, float b);

class CTimer : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CTimer, CHierarchyObject)

public:
    CTimer();
    ~CTimer() override;

    // reset: running with a freshly drawn period, "Repeat Left" refilled,
    // "OnStart"; true. Otherwise a resume of a paused timer (the period and
    // repeats kept, no event; true), or false and nothing for a timer that is
    // not paused.
    bool Start(bool reset);
    // Start(true).
    virtual bool StartTimer();
    // Clears "Active" (the rest is kept) and fires "OnStop", even when the
    // timer was not running; true.
    virtual bool StopTimer();
    // A running timer pauses (true); a paused or inactive one: false, nothing.
    bool PauseTimer();

    // The base update, then the count-down; at most one expiry per update.
    void Update(float timeStep) override;
    // Active, not looped, not paused and "Use Fast Forward" set.
    bool IsBusy() const override;
    using CHierarchyObject::IsBusy;
    // A busy timer: warns, fires "OnTimer" and ends inactive; one with a
    // "Repeat Count" and repeats left stays armed with none left, so the
    // scene's next fast-forward pass fires it a second and last time.
    // "TimeLeft" is not touched.
    void FastForward() override;
    // "Active" starts or stops the timer; "Timer" sets "TimeLeft".
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;

    bool IsActive() const { return m_active; }
    bool IsPaused() const { return m_paused; }
    bool IsLooped() const { return m_looped; }
    float GetTimeLeft() const { return m_timeLeft; }
    float GetInterval() const { return m_interval; }
    float GetIntervalVariation() const { return m_intervalVariation; }
    int GetRepeatCount() const { return m_repeatCount; }
    int GetRepeatLeft() const { return m_repeatLeft; }
    bool GetUseFastForward() const { return m_useFastForward; }
    void SetInterval(float seconds) { m_interval = seconds; }
    void SetIntervalVariation(float seconds) { m_intervalVariation = seconds; }
    void SetRepeatCount(int count) { m_repeatCount = count; }
    void SetLooped(bool looped) { m_looped = looped; }
    void SetUseFastForward(bool use) { m_useFastForward = use; }

private:
    // The script functions "StartTimer" and "StopTimer" (no result).
    void ScriptStartTimer() { StartTimer(); }
    void ScriptStopTimer() { StopTimer(); }
    // The trigger, then the event's actions.
    void FireEvent(const char* name);
    // The owning hierarchy was loaded for editing.
    bool IsCreationFlagSet() const;
    void DrawPeriod();

    float m_intervalVariation = 0.0f;
    float m_interval = 10.0f;
    int m_repeatCount = 0;
    int m_repeatLeft = 0;
    float m_timeLeft = 0.0f;
    bool m_active = false;
    bool m_looped = false;
    bool m_paused = false;
    bool m_useFastForward = true;
};

// Starts "Target Timer": resetting with "Force Reset Timer" (the default),
// else only resuming a paused one. The answer is the timer's.
class CStartTimerAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CStartTimerAction, CActionLogic)

public:
    CStartTimerAction();
    ~CStartTimerAction() override;
    bool DoFireAction() override;
    bool IsGamePlayAction() override { return false; }

private:
    reference_ptr<CTimer> m_target;
    bool m_forceReset = true;
};

// Stops "Target Timer"; true when it resolves.
class CStopTimerAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CStopTimerAction, CActionLogic)

public:
    CStopTimerAction();
    ~CStopTimerAction() override;
    bool DoFireAction() override;
    bool IsGamePlayAction() override { return false; }

private:
    reference_ptr<CTimer> m_target;
};

// Pauses "Target Timer"; the answer is the timer's.
class CPauseTimerAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CPauseTimerAction, CActionLogic)

public:
    CPauseTimerAction();
    ~CPauseTimerAction() override;
    bool DoFireAction() override;
    bool IsGamePlayAction() override { return false; }

private:
    reference_ptr<CTimer> m_target;
};
} // namespace Tarvo

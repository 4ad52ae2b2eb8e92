#pragma once
// CDelayAction: fires its group "Actions" "Delay" seconds of game time after
// it was fired (at once for 0; on the next update when negative). "Looped"
// runs the group again after intervals of "Interval const" plus a random part
// of "Interval var" ("Replay number" more times, without end when 0 or less).
// The pending run ("m_Counting", "m_TimeLeftToFire", "m_ReplaysLeft") is saved
// with the scene. Firing it again while it counts runs the pending group
// first. Fast-forwarding finishes it; in a dry run the group runs at once,
// at most eleven times per dry run.
//
// A delay fired again by its own group while that group runs does not run
// the group again from inside: it restarts ("Delay", fresh replays) when the
// run ends; with "Delay" 0 it runs on the next update. A fast-forward ends
// such a delay after one run, as it ends a loop without end, so the scene's
// fast-forward does not follow it for ever. A fast-forward that reaches the
// delay while its group runs (the scene's, started from inside the group)
// makes that run the last one and does not run the group again.
#include "scene/ActionLogic.h"

namespace Tarvo
{
class CDelayAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CDelayAction, CActionLogic)

public:
    static constexpr uint32_t kLoopedFlag = 0x80;       // "Looped", bit 7
    static constexpr uint32_t kCountingFlag = 0x4000000; // "m_Counting", bit 26
    // Fake firings of one delay within one dry run beyond the first that run
    // its group; the next one is refused as an endless loop.
    static constexpr int kMaxDryRunRepeats = 10;
    // Runs of its group a fast-forward takes at once: the replays left past
    // them are dropped with an error naming the delay (a "Replay number" of
    // 2147483647 ran the group as many times within one frame).
    static constexpr int kMaxFastForwardRuns = 4096;

    CDelayAction();
    ~CDelayAction() override;

    bool DoFireAction() override;
    bool DoFakeFireAction() override;
    void Update(float timeStep) override;
    void FastForward() override;
    bool IsBusy() const override;
    bool IsBusy(float* time) const override;

    // The time is up: runs the group, then counts again when looped with runs left.
    virtual void OnDelayElapsed();
    // Fires every action of "Actions" in group order.
    virtual void FireActions();
    // While counting: the seconds left to time, true; otherwise false (time untouched).
    bool GetTimeLeft(float& time) const;

    bool IsCounting() const { return (m_objectFlags & kCountingFlag) != 0; }
    bool IsLooped() const { return (m_objectFlags & kLoopedFlag) != 0; }

private:
    // Counting, and not told to end with the run under way.
    bool IsPending() const { return IsCounting() && !m_endAfterGroup; }

    float m_timeLeftToFire = 0.0f;
    // Run-time only, never saved. The group of a run is being fired; firings
    // and fast-forwards of the delay meanwhile are kept for the run's end.
    bool m_firingGroup = false;
    bool m_restartAfterGroup = false;
    bool m_endAfterGroup = false;
    // FastForward is finishing the delay.
    bool m_fastForwarding = false;

    float m_delay = 0.0f;
    float m_intervalConst = 0.0f;
    float m_intervalVar = 0.0f;
    int m_replayNumber = 0;
    int m_replaysLeft = 0;
};
} // namespace Tarvo

#include "game/actions/DelayAction.h"

#include "kernel/Log.h"
#include "kernel/Random.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "scene/PropertyGroups.h"

#include <utility>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CDelayAction, 0)

namespace
{
const std::string kDelayActions = "Actions";
} // namespace

bool CDelayAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CDelayAction;
    type->AddField(CreateClassField("", "Delay", &C::m_delay));
    ApplyFieldFlags(type->AddField(CreateClassField("", "Interval const", &C::m_intervalConst)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Interval var", &C::m_intervalVar)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Replay number", &C::m_replayNumber)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassFlagField("", "Looped", &C::m_objectFlags, kLoopedFlag)),
                    kFieldReadOnly);
    AddActionGroupField(type, "", kDelayActions);
    ApplyFieldFlags(type->AddField(CreateClassField("", "m_TimeLeftToFire", &C::m_timeLeftToFire)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassFlagField("", "m_Counting", &C::m_objectFlags, kCountingFlag)),
                    kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "m_ReplaysLeft", &C::m_replaysLeft)), kFieldReadOnly);
    return true;
}

CDelayAction::CDelayAction() = default;
CDelayAction::~CDelayAction() = default;

bool CDelayAction::DoFireAction()
{
    if (m_firingGroup)
    {
        // Fired by its own group: it starts anew once the group has run,
        // unless a fast-forward is finishing it.
        if (!m_fastForwarding)
            m_restartAfterGroup = true;
        return true;
    }
    if (IsCounting())
        FastForward();
    m_replaysLeft = m_replayNumber;
    if (m_delay == 0.0f)
    {
        OnDelayElapsed();
        return true;
    }
    m_objectFlags |= kCountingFlag;
    m_timeLeftToFire = m_delay;
    return true;
}

bool CDelayAction::DoFakeFireAction()
{
    const std::shared_ptr<CHierarchyObject> self = std::static_pointer_cast<CHierarchyObject>(GetSelf());
    if (NoteDryRunVisit(self) > kMaxDryRunRepeats)
    {
        TARVO_LOG_ERROR(1, "Infinite loop in CDelayAction! %s", GetName().c_str());
        return false;
    }
    FireActions();
    return true;
}

void CDelayAction::Update(float timeStep)
{
    CActionLogic::Update(timeStep);
    if (!IsCounting() || m_firingGroup)
        return;
    m_timeLeftToFire -= timeStep;
    if (m_timeLeftToFire <= 0.0f)
        OnDelayElapsed();
}

void CDelayAction::FastForward()
{
    CActionLogic::FastForward();
    if (m_firingGroup)
    {
        // Fast-forwarded by its own group (through the scene's fast-forward):
        // the run under way is the last one.
        m_endAfterGroup = true;
        return;
    }
    if (!IsCounting())
        return;
    // Firings from its own group meanwhile are dropped: a delay that restarts
    // itself runs once more and ends, as a loop without end does.
    m_fastForwarding = true;
    int runs = 0;
    do
        OnDelayElapsed();
    while (IsCounting() && m_replaysLeft > 0 && ++runs < kMaxFastForwardRuns);
    if (IsCounting() && m_replaysLeft > 0)
        TARVO_LOG_ERROR(1,
                        "Delay '%s': its \"Replay number\" is %d, more than the %d runs a fast-forward may take at "
                        "once; it ends after %d",
                        GetFullName().c_str(), m_replayNumber, kMaxFastForwardRuns, kMaxFastForwardRuns);
    m_fastForwarding = false;
    m_objectFlags &= ~kCountingFlag;
}

bool CDelayAction::IsBusy() const
{
    return IsPending() || CActionLogic::IsBusy();
}

bool CDelayAction::IsBusy(float* time) const
{
    if (IsPending())
    {
        if (time)
            *time = m_timeLeftToFire;
        return true;
    }
    return CActionLogic::IsBusy(time);
}

void CDelayAction::OnDelayElapsed()
{
    // Its group is running this run already (a fast-forward or an update of
    // the scene from inside it).
    if (m_firingGroup)
        return;
    m_firingGroup = true;
    FireActions();
    m_firingGroup = false;
    const bool restart = std::exchange(m_restartAfterGroup, false);
    const bool end = std::exchange(m_endAfterGroup, false);
    m_objectFlags &= ~kCountingFlag;
    if (end)
        return;
    if (restart)
    {
        // As a firing would, without finishing itself first; 0 runs on the next update.
        m_replaysLeft = m_replayNumber;
        m_objectFlags |= kCountingFlag;
        m_timeLeftToFire = m_delay;
        return;
    }
    if (!IsLooped())
        return;
    if (m_replayNumber > 0)
    {
        if (m_replaysLeft <= 0)
            return;
        --m_replaysLeft;
    }
    const float r = float(NextRandom() % 10000u) / 10000.0f;
    const float sum = m_intervalConst + m_intervalVar;
    m_objectFlags |= kCountingFlag;
    m_timeLeftToFire = m_intervalConst + r * (sum - m_intervalConst);
}

void CDelayAction::FireActions()
{
    FireActionGroup(*this, kDelayActions);
}

bool CDelayAction::GetTimeLeft(float& time) const
{
    if (!IsCounting())
        return false;
    time = m_timeLeftToFire;
    return true;
}
} // namespace Tarvo

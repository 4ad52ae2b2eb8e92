#pragma once
// CCutscenePlayedCondition: holds once the "Cutscene" invoker has started
// playing at least once (its "Already played" field, set just before its
// "OnCutscenePlay" actions fire, so those already see it as played); it stays
// true after the cutscene ends or is skipped. An empty or lost reference is
// undecided: the condition holds neither plain nor reversed, and nothing is
// logged.
//
// Main thread only.
#include "reflection/Reference.h"
#include "scene/ActionLogic.h"

namespace Tarvo
{
class CCutsceneInvoker;

class CCutscenePlayedCondition : public CCondition
{
    TARVO_DECLARE_CLASS(CCutscenePlayedCondition, CCondition)

public:
    CCutscenePlayedCondition();
    ~CCutscenePlayedCondition() override;
    bool CheckCondition() override;

private:
    reference_ptr<CCutsceneInvoker> m_cutscene;
};
} // namespace Tarvo

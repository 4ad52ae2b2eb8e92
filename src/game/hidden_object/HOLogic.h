#pragma once
// The scripted road into the hidden-object runs.
//
//  - CHOPassedCondition: the "Ho instance" has all its items counted and is
//    not the run the active inventory plays; undecided (logged) without one.
//  - CResetHoInstancesAction: every instance of the action's own scene goes
//    back to its start; a running one (or one whose finished events wait)
//    is reset when its scene is left. True when the scene had an instance.
//
// Main thread only.
#include "reflection/Reference.h"
#include "scene/ActionLogic.h"

namespace Tarvo
{
class CHOInstance;

class CHOPassedCondition : public CCondition
{
    TARVO_DECLARE_CLASS(CHOPassedCondition, CCondition)

public:
    CHOPassedCondition();
    ~CHOPassedCondition() override;
    bool CheckCondition() override;

private:
    reference_ptr<CHOInstance> m_instance;
};

class CResetHoInstancesAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CResetHoInstancesAction, CActionLogic)

public:
    CResetHoInstancesAction();
    ~CResetHoInstancesAction() override;
    bool DoFireAction() override;
};

void RegisterHOLogicClasses();
} // namespace Tarvo

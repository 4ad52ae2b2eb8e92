#pragma once
// The scripted road into the minigames:
//  - CStartMGAction ("Minigame"): launches the minigame; false when the
//    reference does not resolve, otherwise true whatever the launch did.
//  - CResetMGAction ("Minigame"): resets the minigame; an empty reference
//    stands for the minigame that owns the action (false, nothing reset,
//    outside any minigame); one that names an object that is gone gives
//    false and resets nothing, inside a minigame too.
//  - CFinishMinigameAction ("Target"): finishes the minigame; true in every
//    case. It counts as game play exactly when its target resolves.
//  - CSolveAction ("Target"): calls the target's reflected function "Solve";
//    false when the target does not resolve, true otherwise (also when it
//    has no such function).
// CMinigamePassedCondition ("Minigame"): the minigame has finished; an
// unresolved reference is undecided (false, reversed or not).
//
// Main thread only.
#include "reflection/Reference.h"
#include "scene/ActionLogic.h"

namespace Tarvo
{
class CBaseMinigame;
class CStageMinigame;

class CStartMGAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CStartMGAction, CActionLogic)

public:
    CStartMGAction();
    ~CStartMGAction() override;
    bool DoFireAction() override;

private:
    reference_ptr<CBaseMinigame> m_minigame;
};

class CResetMGAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CResetMGAction, CActionLogic)

public:
    CResetMGAction();
    ~CResetMGAction() override;
    bool DoFireAction() override;

private:
    reference_ptr<CBaseMinigame> m_minigame;
};

class CFinishMinigameAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CFinishMinigameAction, CActionLogic)

public:
    CFinishMinigameAction();
    ~CFinishMinigameAction() override;
    bool IsGamePlayAction() override;
    bool DoFireAction() override;

private:
    reference_ptr<CBaseMinigame> m_target;
};

class CSolveAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CSolveAction, CActionLogic)

public:
    CSolveAction();
    ~CSolveAction() override;
    bool DoFireAction() override;

private:
    reference_ptr<CHierarchyObject> m_target;
};

class CMinigamePassedCondition : public CCondition
{
    TARVO_DECLARE_CLASS(CMinigamePassedCondition, CCondition)

public:
    CMinigamePassedCondition();
    ~CMinigamePassedCondition() override;
    bool CheckCondition() override;

private:
    reference_ptr<CBaseMinigame> m_minigame;
};

// CStartNextMgStageAction ("Stage minigame"): launches the stage minigame's
// next stage; false (with the error "Failed to launch another minigame
// stage: <full name>") while a stage is active or none is left; false
// without a stage minigame. It counts as game play when its minigame lives.
class CStartNextMgStageAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CStartNextMgStageAction, CActionLogic)

public:
    CStartNextMgStageAction();
    ~CStartNextMgStageAction() override;
    bool IsGamePlayAction() override;
    bool DoFireAction() override;

private:
    reference_ptr<CStageMinigame> m_stageMinigame;
};

void RegisterMinigameActionClasses();
} // namespace Tarvo

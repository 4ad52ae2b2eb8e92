/*
 * Lets scene scripts start, reset, finish and solve minigames, move a stage minigame on, and ask
 * whether a minigame is finished. Each class registers a single reference field, resolves it when
 * it is fired or checked, and hands the work to the object found, so no result is kept here
 * between calls. The resolved shared pointer is held in a local for the length of the call, which
 * keeps the target alive even if the call leads to its removal from the scene.
 * RegisterMinigameActionClasses touches the type info of these classes.
 */
#include "minigames/core/MinigameActions.h"

#include "kernel/Log.h"
#include "minigames/core/BaseMinigame.h"
#include "minigames/core/CompoundMinigames.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/TriggerImpl.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CStartMGAction, 0)
TARVO_IMPLEMENT_CLASS(CResetMGAction, 0)
TARVO_IMPLEMENT_CLASS(CFinishMinigameAction, 0)
TARVO_IMPLEMENT_CLASS(CSolveAction, 0)
TARVO_IMPLEMENT_CLASS(CMinigamePassedCondition, 0)
TARVO_IMPLEMENT_CLASS(CStartNextMgStageAction, 0)

// ---- CStartMGAction

bool CStartMGAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetFieldDescription(type->AddField(CreateClassField("", "Minigame", &CStartMGAction::m_minigame)),
                        "Select a Minigame to be started by this action.");
    return true;
}

CStartMGAction::CStartMGAction() = default;
CStartMGAction::~CStartMGAction() = default;

bool CStartMGAction::DoFireAction()
{
    const std::shared_ptr<CBaseMinigame> minigame = m_minigame.lock();
    if (!minigame)
        return false;
    // Logged before the launch, so the line comes ahead of whatever LaunchGame itself logs.
    TARVO_LOG_INFO(1, "CStartMGAction::DoFireAction - %s", minigame->GetName().c_str());
    minigame->LaunchGame();
    return true;
}

// ---- CResetMGAction

bool CResetMGAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Minigame", &CResetMGAction::m_minigame));
    return true;
}

CResetMGAction::CResetMGAction() = default;
CResetMGAction::~CResetMGAction() = default;

bool CResetMGAction::DoFireAction()
{
    // An empty reference stands for the owner; one whose object is gone, for nothing.
    const std::shared_ptr<CBaseMinigame> minigame = GetMinigameTargetOrOwner(m_minigame);
    if (!minigame)
        return false;
    minigame->Reset();
    return true;
}

// ---- CFinishMinigameAction

bool CFinishMinigameAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Target", &CFinishMinigameAction::m_target));
    return true;
}

CFinishMinigameAction::CFinishMinigameAction() = default;
CFinishMinigameAction::~CFinishMinigameAction() = default;

bool CFinishMinigameAction::IsGamePlayAction()
{
    // Resolved afresh on each call, so the answer changes once the target is gone.
    return m_target.lock() != nullptr;
}

bool CFinishMinigameAction::DoFireAction()
{
    // A missing target is passed over silently; the result below does not depend on it.
    if (const std::shared_ptr<CBaseMinigame> minigame = m_target.lock())
        minigame->FinishGame();
    return true;
}

// ---- CSolveAction

bool CSolveAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Target", &CSolveAction::m_target));
    return true;
}

CSolveAction::CSolveAction() = default;
CSolveAction::~CSolveAction() = default;

bool CSolveAction::DoFireAction()
{
    const std::shared_ptr<CHierarchyObject> target = m_target.lock();
    if (!target)
        return false;
    Function<void()> solve;
    // The function is looked up by its reflected name, so the target may be any hierarchy object
    // that offers "Solve", not just a minigame. BindFunction can fail, the bound function can be
    // invalid and its caller can lack a function; each case skips the call and still ends in true.
    if (target->BindFunction("Solve", &solve) && solve.IsValid())
    {
        if (const CallerPtr<void> bound = solve.GetSharedCaller(); bound && bound->HasFunction())
        {
            SEventCallInfo info{GetSelf()};
            // The arguments go as an array of pointers, here one entry to match the count of 1.
            // Both the array and info are locals, so the pointers hold only until this block ends.
            const void* arguments[1] = {&info};
            bound->CallIfFound(1, arguments);
        }
    }
    return true;
}

// ---- CStartNextMgStageAction

bool CStartNextMgStageAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Stage minigame", &CStartNextMgStageAction::m_stageMinigame));
    return true;
}

CStartNextMgStageAction::CStartNextMgStageAction() = default;
CStartNextMgStageAction::~CStartNextMgStageAction() = default;

bool CStartNextMgStageAction::IsGamePlayAction()
{
    return m_stageMinigame.lock() != nullptr;
}

bool CStartNextMgStageAction::DoFireAction()
{
    const std::shared_ptr<CStageMinigame> minigame = m_stageMinigame.lock();
    if (!minigame)
        return false;
    // StartNextStage reports whether a stage was launched; a refusal is logged with the full name,
    // which tells apart minigames that share a short name.
    if (minigame->StartNextStage())
        return true;
    TARVO_LOG_ERROR(1, "Failed to launch another minigame stage: %s", minigame->GetFullName().c_str());
    return false;
}

// ---- CMinigamePassedCondition

bool CMinigamePassedCondition::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetFieldDescription(
        type->AddField(CreateClassField("", "Minigame", &CMinigamePassedCondition::m_minigame)),
        "A Minigame object to be checked by this condition.");
    return true;
}

CMinigamePassedCondition::CMinigamePassedCondition() = default;
CMinigamePassedCondition::~CMinigamePassedCondition() = default;

bool CMinigamePassedCondition::CheckCondition()
{
    const std::shared_ptr<CBaseMinigame> minigame = m_minigame.lock();
    // The result is given before reversal is applied to it, so answering IsReversed() cancels that
    // out: a reversed condition returns true here and comes out false, a plain one returns false
    // and stays false.
    if (!minigame)
        return IsReversed();
    return minigame->IsFinished();
}

// A class added to this group takes both a TARVO_IMPLEMENT_CLASS line above and a call here.
void RegisterMinigameActionClasses()
{
    CStartMGAction::GetStaticTypeInfo();
    CResetMGAction::GetStaticTypeInfo();
    CFinishMinigameAction::GetStaticTypeInfo();
    CSolveAction::GetStaticTypeInfo();
    CMinigamePassedCondition::GetStaticTypeInfo();
    CStartNextMgStageAction::GetStaticTypeInfo();
}
} // namespace Tarvo

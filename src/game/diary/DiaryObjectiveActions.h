#pragma once
// The scripted actions that hand an objective to the page generator above it
// in the scene tree: unlock (a new entry on the generated pages) and complete
// (the entry takes the completed look). Each fails (false) while the
// objective or a generator above it cannot be found.
//
// CObjectiveStateCondition holds while its "Target" objective is in
// "Objective state" (0 not yet in the diary, 1 added, 2 completed); a target
// that does not resolve leaves it undecided (false, reversed or not). It reads
// the objective afresh at every evaluation and changes nothing.
#include "reflection/Reference.h"
#include "scene/ActionLogic.h"

#include <memory>

namespace Tarvo
{
class CDiaryObjective;
class CDiaryPageGenerator;

class CUnlockDiaryObjectiveAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CUnlockDiaryObjectiveAction, CActionLogic)

public:
    CUnlockDiaryObjectiveAction();
    ~CUnlockDiaryObjectiveAction() override;
    bool DoFireAction() override;
    // The objective's title and description with the fonts of the
    // generator's styles, for font preloading.
    void GatherFontTexts(std::vector<std::pair<std::string, std::string>>& pairs) override;

private:
    reference_ptr<CDiaryObjective> m_target;
    reference_ptr<CDiaryPageGenerator> m_generator;
};

class CCompleteDiaryObjectiveAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CCompleteDiaryObjectiveAction, CActionLogic)

public:
    CCompleteDiaryObjectiveAction();
    ~CCompleteDiaryObjectiveAction() override;
    bool DoFireAction() override;

private:
    reference_ptr<CDiaryObjective> m_target;
    reference_ptr<CDiaryPageGenerator> m_generator;
};

class CObjectiveStateCondition : public CCondition
{
    TARVO_DECLARE_CLASS(CObjectiveStateCondition, CCondition)

public:
    CObjectiveStateCondition();
    ~CObjectiveStateCondition() override;
    bool CheckCondition() override;

private:
    reference_ptr<CDiaryObjective> m_target;
    int m_objectiveState = 0;
};
} // namespace Tarvo

#include "scene/ActionLogic.h"

#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "scene/PropertyGroups.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CActionLogic, 0)
TARVO_IMPLEMENT_CLASS(CCondition, 0)

namespace
{
const std::string kConditions = "Conditions";

// The process-wide dry run (main thread only).
bool s_dryRunMode = false;
bool s_dryRunHit = false;
} // namespace

CStaticFieldRef CActionLogic::s_conditionsField;

bool CActionLogic::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetStaticFieldRef(s_conditionsField,
                      SetFieldListProvider(ApplyFieldFlags(type->AddField(CreateTriggerField("", kConditions)),
                                                           kFieldDropDown),
                                           &ListConditionClasses));
    type->AddField(CreateClassField("", "All conditions must be true", &CActionLogic::m_allConditions));
    return true;
}

CActionLogic::CActionLogic() = default;
CActionLogic::~CActionLogic() = default;

bool CActionLogic::FireAction()
{
    if (!CheckConditions())
        return false;
    if (!s_dryRunMode)
        return DoFireAction();
    if (s_dryRunHit)
        return true;
    if (IsGamePlayAction())
    {
        s_dryRunHit = true;
        return true;
    }
    // The game-play test may itself have fired something that hit.
    if (s_dryRunHit)
        return true;
    return DoFakeFireAction();
}

bool CActionLogic::CheckConditions()
{
    return CheckConditionGroup(*this, kConditions, m_allConditions);
}

bool CActionLogic::IsGamePlayAction()
{
    return IsGamePlayGroup(*this, kConditions);
}

void CActionLogic::SetDryRunMode(bool on)
{
    s_dryRunMode = on;
}

bool CActionLogic::IsDryRunMode()
{
    return s_dryRunMode;
}

bool CActionLogic::WasDryRunHit()
{
    return s_dryRunHit;
}

void CActionLogic::ResetDryRun()
{
    s_dryRunHit = false;
}

bool CCondition::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Reverse", &CCondition::m_reverse));
    return true;
}

CCondition::CCondition() = default;
CCondition::~CCondition() = default;

bool CCondition::Evaluate()
{
    return DoEvaluate() != m_reverse;
}
} // namespace Tarvo

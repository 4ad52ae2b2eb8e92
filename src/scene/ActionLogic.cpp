#include "scene/ActionLogic.h"

#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "scene/PropertyGroups.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CActionLogic, 0)
TARVO_IMPLEMENT_CLASS(CCondition, 0)

bool CActionLogic::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    ApplyFieldFlags(type->AddField(CreateTriggerField("", "Conditions")), kFieldDropDown);
    type->AddField(CreateClassField("", "All conditions must be true", &CActionLogic::m_allConditions));
    return true;
}

CActionLogic::CActionLogic() = default;
CActionLogic::~CActionLogic() = default;

bool CActionLogic::FireAction()
{
    if (!CheckConditions())
        return false;
    return DoFireAction();
}

bool CActionLogic::CheckConditions()
{
    return CheckConditionsOfProperty("Conditions", m_allConditions);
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

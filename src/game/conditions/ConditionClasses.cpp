#include "game/conditions/ConditionClasses.h"

#include "game/conditions/StateConditions.h"

namespace Tarvo
{
void RegisterConditionClasses()
{
    CIsActiveCondition::GetStaticTypeInfo();
    CIsAEInStateCondition::GetStaticTypeInfo();
    CCompareStatesCondition::GetStaticTypeInfo();
    CIsToggledCondition::GetStaticTypeInfo();
    CIsCheckboxCheckedCondition::GetStaticTypeInfo();
    CSliderPositionCondition::GetStaticTypeInfo();
}
} // namespace Tarvo

#include "game/conditions/ConditionClasses.h"

#include "game/conditions/GameStateConditions.h"
#include "game/conditions/ItemConditions.h"
#include "game/conditions/SaveExistsCondition.h"
#include "game/conditions/StateConditions.h"
#include "game/conditions/ZoomConditions.h"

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
    CIsExpertModeOn::GetStaticTypeInfo();
    CFirstRunCondition::GetStaticTypeInfo();
    CExtrasEnabledCondition::GetStaticTypeInfo();
    CIsInMainMenuCondition::GetStaticTypeInfo();
    CIsOpenedFromMainMenuCondition::GetStaticTypeInfo();
    CIsDifficultyAboveCondition::GetStaticTypeInfo();
    CIsDifficultyBelowCondition::GetStaticTypeInfo();
    CGameProgressCondition::GetStaticTypeInfo();
    CVarCondition::GetStaticTypeInfo();
    CSaveExistsCondition::GetStaticTypeInfo();
    RegisterZoomConditionClasses();
    RegisterItemConditionClasses();
}
} // namespace Tarvo

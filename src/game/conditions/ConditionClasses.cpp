/*
 * Registers the concrete condition classes in a single call by requesting the static type info of
 * one after another; a new condition class needs its own line in the function to be covered by it.
 */
#include "game/conditions/ConditionClasses.h"

#include "game/conditions/GameStateConditions.h"
#include "game/conditions/SaveExistsCondition.h"
#include "game/conditions/StateConditions.h"

namespace Tarvo
{
void RegisterConditionClasses()
{
    // The returned type infos are dropped on purpose: the calls are made for the registration they
    // bring.
    CIsActiveCondition::GetStaticTypeInfo();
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
}
} // namespace Tarvo

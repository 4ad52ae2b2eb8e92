#include "game/logic/LogicClasses.h"

#include "game/logic/ActiveElement.h"
#include "game/logic/ActiveElementState.h"
#include "game/logic/Location.h"
#include "game/logic/ObjectHighlightSettings.h"
#include "game/logic/PassiveElement.h"

namespace Tarvo
{
void RegisterLogicClasses()
{
    CActiveElement::GetStaticTypeInfo();
    CActiveElementState::GetStaticTypeInfo();
    CLocation::GetStaticTypeInfo();
    CObjectHighlightSettings::GetStaticTypeInfo();
    CPassiveElement::GetStaticTypeInfo();
}
} // namespace Tarvo

/*
 * Registers the invoker classes first, then requests the type info of the played condition.
 */
#include "game/cutscene/CutsceneClasses.h"

#include "game/cutscene/CutsceneInvoker.h"
#include "game/cutscene/CutscenePlayedCondition.h"

namespace Tarvo
{
void RegisterCutsceneClasses()
{
    RegisterCutsceneInvokerClasses();
    CCutscenePlayedCondition::GetStaticTypeInfo();
}
} // namespace Tarvo

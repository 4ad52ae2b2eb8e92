#include "game/conditions/ConditionClasses.h"

namespace Tarvo
{
void RegisterConditionClasses()
{
}
} // namespace Tarvo

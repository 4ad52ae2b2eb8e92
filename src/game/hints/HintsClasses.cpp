#include "game/hints/HintsClasses.h"

#include "game/hints/HintSystem.h"

namespace Tarvo
{
void RegisterHintsClasses()
{
    RegisterHintSystemClasses();
}
} // namespace Tarvo

#include "game/hud/HUDClasses.h"

namespace Tarvo
{
void RegisterHUDClasses() {}
} // namespace Tarvo

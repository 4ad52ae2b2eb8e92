#include "game/hud/HUDClasses.h"

#include "game/hud/HUD.h"

namespace Tarvo
{
void RegisterHUDClasses()
{
    CHUD::GetStaticTypeInfo();
}
} // namespace Tarvo

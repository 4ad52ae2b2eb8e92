// The game content's HUD: loaded from the HUD file when no map holds it, and
// released once the HUD object has moved into a location.
#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "project/GameContent.h"
#include "project/Project.h"

namespace Tarvo
{
void CProject_GameContent::DoLoadHUD() {}

void CProject_GameContent::ReleaseHUDHierarchy() {}
} // namespace Tarvo

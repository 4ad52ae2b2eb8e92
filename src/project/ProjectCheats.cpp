#include "project/Project.h"

#include "gfx/GfxChart2D.h"
#include "kernel/Log.h"

// The developer's cheats: the console line, cheat keys, commands and words,
// and the lines offered to every scene object.
namespace Tarvo
{
namespace
{
bool g_hoDebugDisplay = false;
} // namespace

bool CProject::GetHODebugDisplay()
{
    return g_hoDebugDisplay;
}

void CProject::SetHODebugDisplay(bool on)
{
    g_hoDebugDisplay = on;
}

void CProject::ReturnToMainMenu()
{
}

void CProject::ExecuteCheats()
{
    // The console line and the project's cheat commands come with the
    // developer console's game commands.
}

} // namespace Tarvo

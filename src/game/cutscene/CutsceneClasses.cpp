#include "game/cutscene/CutsceneClasses.h"

namespace Tarvo
{
void RegisterCutsceneClasses()
{
}
} // namespace Tarvo

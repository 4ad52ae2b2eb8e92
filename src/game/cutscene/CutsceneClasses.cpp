#include "game/cutscene/CutsceneClasses.h"

#include "game/cutscene/CutsceneInvoker.h"

namespace Tarvo
{
void RegisterCutsceneClasses()
{
    RegisterCutsceneInvokerClasses();
}
} // namespace Tarvo

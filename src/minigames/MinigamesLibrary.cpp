#include "minigames/MinigamesLibrary.h"

#include "minigames/core/BaseMinigame.h"
#include "minigames/core/CompoundMinigames.h"
#include "minigames/core/MinigameActions.h"
#include "minigames/core/MinigameObject.h"
#include "minigames/toggle_buttons/ToggleLinkedButtons.h"
#include "minigames/buttons/ButtonsMinigame.h"
#include "minigames/check_conditions/CheckConditionsMinigame.h"
#include "minigames/crossed_wires/CrossedWiresMinigame.h"
#include "minigames/dice/DiceMinigame.h"
#include "minigames/lamps/LampsMinigame.h"
#include "minigames/ladder/LadderMinigame.h"
#include "reflection/RttiSystem.h"

#include <mutex>

namespace Tarvo
{
void RegisterMinigameClasses()
{
    RegisterMinigameObjectClasses();
    RegisterMinigameFrameworkClasses();
    RegisterMinigameActionClasses();
    RegisterCompoundMinigameClasses();
    RegisterToggleLinkedButtonsClasses();
    RegisterCheckConditionsClasses();
    RegisterButtonsMinigameClasses();
    RegisterLadderMinigameClasses();
    RegisterDiceMinigameClasses();
    RegisterCrossedWiresClasses();
    RegisterLampsClasses();
    // The engine's start-up has taken in its own classes already.
    CRTTISystem::Get()._RegisterStaticTypes();
}

std::shared_ptr<IObjectLibrary> CreateMinigamesObjectsLibrary(IKelm* /*core*/)
{
    static std::mutex lock;
    static std::shared_ptr<IObjectLibrary>* const library = new std::shared_ptr<IObjectLibrary>;
    std::lock_guard<std::mutex> guard(lock);
    if (!*library)
    {
        RegisterMinigameClasses();
        *library = std::make_shared<TarvoMinigamesObjectsLibrary>();
    }
    return *library;
}
} // namespace Tarvo

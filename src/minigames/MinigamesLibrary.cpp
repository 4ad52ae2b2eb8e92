#include "minigames/MinigamesLibrary.h"

#include "minigames/core/BaseMinigame.h"
#include "minigames/core/CompoundMinigames.h"
#include "minigames/core/MinigameActions.h"
#include "minigames/core/MinigameObject.h"
#include "minigames/door_puzzle/DoorPuzzle.h"
#include "minigames/fish_rings/FishRings.h"
#include "minigames/lantern/Lantern.h"
#include "minigames/rotate_two_parts/RotateTwoParts.h"
#include "minigames/rotating_fields/RotatingFields.h"
#include "minigames/starfish/Starfish.h"
#include "minigames/toggle_buttons/ToggleLinkedButtons.h"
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
    RegisterRotatingFieldsClasses();
    RegisterRotateTwoPartsClasses();
    RegisterLanternClasses();
    RegisterFishRingsClasses();
    RegisterDoorPuzzleClasses();
    RegisterStarfishClasses();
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

/*
 * Setter and getter meet in the ServiceSlotOf slot of IInteractiveSceneService; the setter takes
 * the pointer by value and moves it in.
 */
#include "game/services/InteractiveSceneService.h"

#include "game/services/ServiceSlot.h"

namespace Tarvo
{
void SetInteractiveSceneService(std::shared_ptr<IInteractiveSceneService> service)
{
    ServiceSlotOf<IInteractiveSceneService>().Install(std::move(service));
}

IInteractiveSceneService& GetInteractiveSceneService()
{
    return ServiceSlotOf<IInteractiveSceneService>().Get();
}
} // namespace Tarvo

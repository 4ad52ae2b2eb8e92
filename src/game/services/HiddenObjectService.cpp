/*
 * Setter and getter share the ServiceSlotOf slot keyed by IHiddenObjectService; ownership of the
 * installed answers moves into it.
 */
#include "game/services/HiddenObjectService.h"

#include "game/services/ServiceSlot.h"

namespace Tarvo
{
void SetHiddenObjectService(std::shared_ptr<IHiddenObjectService> service)
{
    ServiceSlotOf<IHiddenObjectService>().Install(std::move(service));
}

IHiddenObjectService& GetHiddenObjectService()
{
    return ServiceSlotOf<IHiddenObjectService>().Get();
}
} // namespace Tarvo

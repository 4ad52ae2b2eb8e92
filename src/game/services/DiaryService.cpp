/*
 * SetDiaryService and GetDiaryService go through the same ServiceSlotOf slot, so what one installs
 * the other hands out.
 */
#include "game/services/DiaryService.h"

#include "game/services/ServiceSlot.h"

namespace Tarvo
{
void SetDiaryService(std::shared_ptr<IDiaryService> service)
{
    ServiceSlotOf<IDiaryService>().Install(std::move(service));
}

IDiaryService& GetDiaryService()
{
    return ServiceSlotOf<IDiaryService>().Get();
}
} // namespace Tarvo

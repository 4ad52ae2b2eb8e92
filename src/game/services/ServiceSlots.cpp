/*
 * Holds the program-wide access points through which game areas reach each other's services. Each
 * service pair forwards to the one TServiceSlot of its interface, so its getter gives a usable
 * reference even before anything is installed. The hint inventory works differently: it has no
 * default answers, and its getter can return empty.
 */
#include "game/services/CommentService.h"
#include "game/services/HUDService.h"
#include "game/services/HintInventory.h"
#include "game/services/HintService.h"
#include "game/services/InventoryService.h"
#include "game/services/ServiceSlot.h"

namespace Tarvo
{
void SetCommentService(std::shared_ptr<ICommentService> service)
{
    ServiceSlotOf<ICommentService>().Install(std::move(service));
}

ICommentService& GetCommentService()
{
    return ServiceSlotOf<ICommentService>().Get();
}

void SetHUDService(std::shared_ptr<IHUDService> service)
{
    ServiceSlotOf<IHUDService>().Install(std::move(service));
}

IHUDService& GetHUDService()
{
    return ServiceSlotOf<IHUDService>().Get();
}

void SetHintService(std::shared_ptr<IHintService> service)
{
    ServiceSlotOf<IHintService>().Install(std::move(service));
}

IHintService& GetHintService()
{
    return ServiceSlotOf<IHintService>().Get();
}

void SetInventoryService(std::shared_ptr<IInventoryService> service)
{
    ServiceSlotOf<IInventoryService>().Install(std::move(service));
}

IInventoryService& GetInventoryService()
{
    return ServiceSlotOf<IInventoryService>().Get();
}

namespace
{
std::weak_ptr<IHintInventory>& InstalledHintInventory()
{
    // Weak, so this slot does not keep the inventory alive: once the last owner lets go,
    // GetHintInventory returns empty without anyone clearing it.
    static std::weak_ptr<IHintInventory> s_inventory;
    return s_inventory;
}
} // namespace

void SetHintInventory(const std::shared_ptr<IHintInventory>& inventory)
{
    InstalledHintInventory() = inventory;
}

std::shared_ptr<IHintInventory> GetHintInventory()
{
    return InstalledHintInventory().lock();
}
} // namespace Tarvo

#include "game/items/ItemClasses.h"

#include "game/items/Inventory.h"
#include "game/items/InventoryBase.h"
#include "game/items/InventorySlot.h"
#include "game/items/Item.h"
#include "game/items/ItemBox.h"
#include "game/items/ItemBoxActions.h"
#include "game/items/ItemFlight.h"
#include "game/items/ItemObject.h"
#include "game/items/ItemServices.h"
#include "game/hud/HUDModes.h"

namespace Tarvo
{
namespace
{
// The HUD's inventory mode reaches the inventory of the game.
class CInventoryHUDLink final : public IHUDInventoryLink
{
public:
    void FullHide() override
    {
        if (const std::shared_ptr<CInventory> inventory = CInventory::GetInstance())
            inventory->FullHide();
    }
    void RevertFullHide() override
    {
        if (const std::shared_ptr<CInventory> inventory = CInventory::GetInstance())
            inventory->RevertFullHide();
    }
};
} // namespace

void RegisterItemClasses()
{
    CItem::GetStaticTypeInfo();
    CItemObject::GetStaticTypeInfo();
    CItemFlight::GetStaticTypeInfo();
    RegisterInventorySlotClasses();
    CInventoryBase::GetStaticTypeInfo();
    CInventory::GetStaticTypeInfo();
    RegisterItemBoxClasses();
    RegisterItemBoxActionClasses();
    InstallItemServices();
    SetHUDInventoryLink(std::make_shared<CInventoryHUDLink>());
}
} // namespace Tarvo

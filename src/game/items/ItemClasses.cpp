#include "game/items/ItemClasses.h"

#include "game/items/InvOpenBehavior.h"
#include "game/items/GrabbedItemIcon.h"
#include "game/items/Inventory.h"
#include "game/items/InventoryBase.h"
#include "game/items/InventoryHandle.h"
#include "game/items/InventorySlideArea.h"
#include "game/items/InventorySlot.h"
#include "game/items/Item.h"
#include "game/items/ItemActions.h"
#include "game/items/ItemBox.h"
#include "game/items/ItemBoxActions.h"
#include "game/items/ItemConditions.h"
#include "game/items/ItemFlight.h"
#include "game/items/ItemLogicQuery.h"
#include "game/items/ItemLogicSettings.h"
#include "game/items/ItemObject.h"
#include "game/items/ItemServices.h"
#include "game/items/NewObjectPanel.h"
#include "game/items/ObjectFlightAction.h"
#include "game/hud/HUDModes.h"
#include "game/zoom/ZoomSwitcher.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/FunctionImpl.h"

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

// The zoom switchers' script function taking an item: a use opens the close-up.
void AddZoomSwitcherItemFunctions(CClassTypeInfo& type)
{
    type.AddFunction(CreateFunctionDef("UseOnObject", &CLogicObject::UseOnObject, 0));
}
} // namespace

void RegisterItemClasses()
{
    // Before the classes are built: the switcher's descriptor asks for it then.
    SetZoomSwitcherFunctionRegistrar(&AddZoomSwitcherItemFunctions);
    CItem::GetStaticTypeInfo();
    CItemObject::GetStaticTypeInfo();
    CItemFlight::GetStaticTypeInfo();
    CGrabbedItemIcon::GetStaticTypeInfo();
    RegisterInventorySlotClasses();
    CInventoryBase::GetStaticTypeInfo();
    CInventory::GetStaticTypeInfo();
    RegisterInvOpenBehaviorClasses();
    RegisterInventoryHandleClasses();
    RegisterInventorySlideAreaClasses();
    RegisterNewObjectPanelClasses();
    CItemLogicSettings::GetStaticTypeInfo();
    SetItemLogicDropOnWrongMoveQuery(&CItemLogicSettings::GetDropItemOnWrongMove);
    RegisterItemActionClasses();
    RegisterItemBoxClasses();
    RegisterItemBoxActionClasses();
    CObjectFlightAction::GetStaticTypeInfo();
    RegisterItemConditionClasses();
    InstallItemServices();
    SetHUDInventoryLink(std::make_shared<CInventoryHUDLink>());
}
} // namespace Tarvo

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
#include "game/services/InventoryService.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/FunctionImpl.h"

namespace Tarvo
{
namespace
{
// The other areas' questions about the inventory of the game.
class CInventoryAnswers final : public IInventoryService
{
public:
    bool HasInventory() override { return CInventory::GetInstance() != nullptr; }
    std::shared_ptr<CHierarchyObject> GetPickedItem() override
    {
        const std::shared_ptr<CInventory> inventory = CInventory::GetInstance();
        return inventory ? inventory->GetPickedItem() : nullptr;
    }
    bool IsPickedItemCollectable() override
    {
        const std::shared_ptr<CInventory> inventory = CInventory::GetInstance();
        const std::shared_ptr<CItem> item = inventory ? inventory->GetPickedItem() : nullptr;
        return item && item->IsCollectable();
    }
    bool IsPickedItemDragged() override
    {
        const std::shared_ptr<CInventory> inventory = CInventory::GetInstance();
        if (!inventory || !inventory->GetPickedItem())
            return false;
        // 0 and 2: the drag panel of a mouse or a touch drag.
        const int mode = inventory->GetPresentationMode();
        return mode == 0 || mode == 2;
    }
    void SetItemDropEnabled(bool enabled) override
    {
        if (const std::shared_ptr<CInventory> inventory = CInventory::GetInstance())
            inventory->SetPlayerCanDropItem(enabled);
    }
    bool DropSelected(bool instant) override
    {
        const std::shared_ptr<CInventory> inventory = CInventory::GetInstance();
        return inventory && inventory->DropSelected(instant);
    }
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
    std::shared_ptr<CHierarchyObject> GetInventoryObject() override { return CInventory::GetInstance(); }
    void LockInventory(const std::shared_ptr<CHierarchyObject>& holder) override
    {
        if (const std::shared_ptr<CInventory> inventory = CInventory::GetInstance())
            inventory->LockInventory(holder);
    }
    void UnlockInventory(const std::shared_ptr<CHierarchyObject>& holder) override
    {
        if (const std::shared_ptr<CInventory> inventory = CInventory::GetInstance())
            inventory->UnlockInventory(holder);
    }
    void RefreshHiddenState() override
    {
        if (const std::shared_ptr<CInventory> inventory = CInventory::GetInstance())
            inventory->RefreshHiddenState();
    }
};

// The script function "UseOnObject" of the classes of other areas that take an item.
void AddItemUseFunctions(CClassTypeInfo& type)
{
    type.AddFunction(CreateFunctionDef("UseOnObject", &CLogicObject::UseOnObject, 0));
}
} // namespace

void RegisterItemClasses()
{
    // Before the classes are built: the descriptors of the other areas' classes ask for it then.
    SetItemUseFunctionRegistrar(&AddItemUseFunctions);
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
    SetInventoryService(std::make_shared<CInventoryAnswers>());
}
} // namespace Tarvo

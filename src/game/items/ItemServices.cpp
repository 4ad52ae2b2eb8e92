/*
 * Answers questions about the inventory for two callers: the chain of game object services,
 * through one link, and the hint search, through one object. InstallItemServices puts both in
 * place. Where an answer needs the inventory, it is looked up on each call and never kept, so the
 * answers follow whichever inventory exists at that moment. The link either answers itself or
 * hands the call to Next(); the hint object gives an empty answer, or does nothing, when there is
 * no inventory.
 */
#include "game/items/ItemServices.h"

#include "game/items/Inventory.h"
#include "game/items/InventorySlideArea.h"
#include "game/items/InventorySlot.h"
#include "game/items/Item.h"
#include "game/items/ItemObject.h"
#include "game/services/HintInventory.h"
#include "game/services/HintService.h"
#include "io/IHierarchy.h"
#include "objects/GameServices.h"
#include "scene/ObjectCollection.h"

#include <memory>

namespace Tarvo
{
namespace
{
class CItemObjectServices final : public CGameObjectServicesLink
{
public:
    using CGameObjectServicesLink::CGameObjectServicesLink;

    bool IsItemPicked() override
    {
        const std::shared_ptr<CInventory> inventory = CInventory::GetInstance();
        // A missing inventory and an empty cursor both give false, and Next() is not asked in
        // either case.
        return inventory && inventory->GetPickedItem();
    }
    // Without an inventory the answers below have it (by default an error line).
    void FastForwardUseItem(const std::shared_ptr<CItem>& item,
                            const std::shared_ptr<CHierarchyObject>& object) override
    {
        if (const std::shared_ptr<CInventory> inventory = CInventory::GetInstance())
            inventory->FastForwardUseItem(item, object);
        else
            Next().FastForwardUseItem(item, object);
    }
    void CancelHint() override
    {
        // Ends the hint and still passes the call on, so that the links behind this one hear of it
        // too.
        GetHintService().CancelHint();
        Next().CancelHint();
    }
    bool CloseOpenInventory() override
    {
        const std::shared_ptr<CInventory> inventory = CInventory::GetInstance();
        // With an inventory its answer is final: a false from CloseOnBackKey is not followed by a
        // question to the next link.
        return inventory ? inventory->CloseOnBackKey() : Next().CloseOpenInventory();
    }
    // The held item flies back to its place before the close-up closes.
    bool CloseShownZoomContent() override
    {
        // Tested first, so that a call with no close-up shown leaves the held item at the cursor.
        if (!Next().GetShownZoomContent())
            return false;
        if (const std::shared_ptr<CInventory> inventory = CInventory::GetInstance(); inventory && inventory->GetPickedItem())
            inventory->DropSelected(false);
        return Next().CloseShownZoomContent();
    }
};

// What the hint search asks of the inventory of the game being played.
class CInventoryHintAnswers final : public IHintInventory
{
public:
    bool Exists() override { return CInventory::GetInstance() != nullptr; }
    void CollectItems(std::vector<std::shared_ptr<CItem>>& items) override
    {
        const std::shared_ptr<CInventory> inventory = CInventory::GetInstance();
        if (!inventory)
            return;
        // Other kinds of slot and empty slots are skipped, so no null gets into the list. Items
        // are appended; what the caller already had in it stays.
        for (const std::shared_ptr<CSlotBase>& slot : inventory->GetSlots())
            if (const auto filled = std::dynamic_pointer_cast<CInventorySlot>(slot))
                if (std::shared_ptr<CItem> item = filled->GetItem())
                    items.push_back(std::move(item));
        // A held item is added only when it is not collectable. Two filled slots and such an item
        // at the cursor give three entries, the held one last.
        if (std::shared_ptr<CItem> held = inventory->GetPickedItem(); held && !held->IsCollectable())
            items.push_back(std::move(held));
    }
    std::shared_ptr<CItem> GetPickedItem() override
    {
        const std::shared_ptr<CInventory> inventory = CInventory::GetInstance();
        return inventory ? inventory->GetPickedItem() : nullptr;
    }
    void SetPickedItem(const std::shared_ptr<CItem>& item) override
    {
        if (const std::shared_ptr<CInventory> inventory = CInventory::GetInstance())
            inventory->SetPickedItemForSearch(item);
    }
    bool IsTriedOnObjects(const std::shared_ptr<CItem>& item) override
    {
        // An item that is not collectable passes in any state, a collectable one only in object
        // state 1.
        return item && (!item->IsCollectable() || item->GetObjectState() == 1);
    }
    std::string GetItemName(const std::shared_ptr<CItem>& item) override { return item ? item->GetName() : ""; }
    std::string GetItemDisplayName(const std::shared_ptr<CItem>& item) override
    {
        return item ? item->GetDisplayName() : "";
    }
    bool GetPickupDisplayName(const std::shared_ptr<CGameObject>& object, std::string& name) override
    {
        // The cast is also the type test: any other object gives false and leaves the name
        // untouched. An item object gives true whatever text it returns.
        const auto holder = std::dynamic_pointer_cast<CItemObject>(object);
        if (!holder)
            return false;
        name = holder->GetItemDisplayName();
        return true;
    }
    std::shared_ptr<CHierarchyObject> GetItemHintObject(const std::shared_ptr<CItem>& item) override
    {
        if (!item)
            return nullptr;
        // The slot is preferred; an item without one is its own hint target, so null comes back
        // only for a null item.
        if (std::shared_ptr<CHierarchyObject> slot = item->GetInventorySlot())
            return slot;
        return item;
    }
    bool IsItemInSlot(const std::shared_ptr<CItem>& item) override { return item && item->IsInSlot(); }
    void ShowItemHint(const std::shared_ptr<CItem>& item) override
    {
        if (const std::shared_ptr<CInventory> inventory = CInventory::GetInstance())
            inventory->ShowHintedItem(item);
    }
    bool CoversPoint(IHierarchy& scene, const vec2& point) override
    {
        const std::shared_ptr<IHierarchyObjectCollection> found =
            scene.FindObjectsOfType(CInventorySlideArea::GetStaticTypeInfo());
        // A null collection ends the loop before GetCount is called and counts as not covered.
        for (int i = 0; found && i < found->GetCount(); ++i)
            if (const auto area = std::dynamic_pointer_cast<CInventorySlideArea>(found->GetObject(i));
                area && area->Covers(point))
                return true;
        return false;
    }
};
} // namespace

void InstallItemServices()
{
    static const std::shared_ptr<IHintInventory> s_hintAnswers = std::make_shared<CInventoryHintAnswers>();
    SetHintInventory(s_hintAnswers);
    std::shared_ptr<IGameObjectServices> installed = GetInstalledGameObjectServices();
    // The top link is tested because each further link would pass CancelHint on to the next, and
    // the hint service would be called once per link.
    if (std::dynamic_pointer_cast<CItemObjectServices>(installed))
        return;
    // The services installed so far become the new link's Next().
    SetGameObjectServices(std::make_shared<CItemObjectServices>(std::move(installed)));
}
} // namespace Tarvo

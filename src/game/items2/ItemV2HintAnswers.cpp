// What the hint search asks of the second item system: the instances that
// lie in the scene's item inventories and the pickups that still hold an item.
// A search's item in its slot is an item to use, not one to pick up.
#include "game/items2/ItemV2Classes.h"

#include "game/items2/IHOS.h"
#include "game/items2/ItemDef.h"
#include "game/items2/ItemOwner.h"
#include "game/items2/ItemPickup.h"
#include "game/items2/ItemWidget.h"
#include "game/services/HintSources.h"
#include "io/IHierarchy.h"
#include "scene/HierarchyObject.h"
#include "scene/ObjectCollection.h"

namespace Tarvo
{
namespace
{
// Narrows a search result to one type. A null collection gives an empty list and objects of
// another type are passed over. The list holds shared pointers, so what it names stays alive while
// a caller loops over it.
template <class T> std::vector<std::shared_ptr<T>> ObjectsOf(const std::shared_ptr<IHierarchyObjectCollection>& found)
{
    std::vector<std::shared_ptr<T>> objects;
    const int count = found ? found->GetCount() : 0;
    for (int i = 0; i < count; ++i)
        if (auto object = std::dynamic_pointer_cast<T>(found->GetObject(i)))
            objects.push_back(std::move(object));
    return objects;
}

class CItemV2HintAnswers final : public IHintItemsV2
{
    // CollectPickups and SelectPickups share this test, so both ways of searching agree on what
    // counts as a pickup.
    static bool IsWorthPicking(CItemV2Pickup& pickup) { return pickup.CanPick() && pickup.HasItemInstance(); }

public:
    // Appends to the list without clearing it. Without a scene, or with a root that is no
    // CHierarchyObject, the list stays as it came, and inactive inventories add nothing.
    void CollectInstances(const std::shared_ptr<IHierarchy>& scene,
                          std::vector<std::shared_ptr<CItemV2Instance>>& out) override
    {
        const auto root = scene ? std::dynamic_pointer_cast<CHierarchyObject>(scene->GetRoot()) : nullptr;
        if (!root)
            return;
        for (const std::shared_ptr<CItemV2Inventory>& inventory :
             ObjectsOf<CItemV2Inventory>(root->FindObjectsOfType(CItemV2Inventory::GetStaticTypeInfo())))
            if (inventory->IsActive())
                inventory->GetItems(out);
    }
    // A plain instance is always something to pick up; a search's item is
    // one until it lies in its slot, and from then on something to use.
    bool IsPickupHint(CItemV2Instance& instance) override
    {
        const auto* const searchItem = dynamic_cast<CIHOSItemInstance*>(&instance);
        // A search's item without an owner counts as a pickup too, because casting a null owner
        // gives null. Only an owner that is a CItemV2InvSlot makes the answer false.
        return !searchItem || !std::dynamic_pointer_cast<CItemV2InvSlot>(searchItem->GetOwner());
    }
    void CollectPickups(CHierarchyObject& root, std::vector<std::shared_ptr<CHierarchyObject>>& out) override
    {
        for (const std::shared_ptr<CItemV2Pickup>& pickup :
             ObjectsOf<CItemV2Pickup>(root.FindObjectsOfType(CItemV2Pickup::GetStaticTypeInfo())))
            if (IsWorthPicking(*pickup))
                out.push_back(pickup);
    }
    std::shared_ptr<CClassTypeInfo> GetPickupClass() override { return CItemV2Pickup::GetStaticTypeInfo(); }
    // Filters objects somebody else has already found, by the same rule as CollectPickups. The
    // order and any duplicates of the input are kept, and a null entry drops out because its cast
    // gives null.
    void SelectPickups(const std::vector<std::shared_ptr<CHierarchyObject>>& found,
                       std::vector<std::shared_ptr<CHierarchyObject>>& out) override
    {
        for (const std::shared_ptr<CHierarchyObject>& object : found)
            if (auto* const pickup = dynamic_cast<CItemV2Pickup*>(object.get()); pickup && IsWorthPicking(*pickup))
                out.push_back(object);
    }
    std::shared_ptr<CItemV2Instance> GetPickupInstance(CHierarchyObject& pickup) override
    {
        // The cast goes to the common owner class, so slots and other owners answer as well as
        // pickups. An object that owns no items gives null.
        auto* const owner = dynamic_cast<CItemV2Owner*>(&pickup);
        return owner ? owner->GetItemInstance() : nullptr;
    }
    bool IsItemOwner(CWidget& widget) override { return dynamic_cast<CItemV2Owner*>(&widget) != nullptr; }
    bool CanGlimmer(CWidget& widget) override
    {
        // A widget that is not an item owner answers false here and in IsInActiveZoom, so callers
        // need not check with IsItemOwner first.
        auto* const owner = dynamic_cast<CItemV2Owner*>(&widget);
        return owner && owner->CanGlimmer();
    }
    bool IsInActiveZoom(CWidget& widget) override
    {
        auto* const owner = dynamic_cast<CItemV2Owner*>(&widget);
        return owner && owner->IsInActiveZoom();
    }
    std::string GetInstanceName(CItemV2Instance& instance) override { return instance.GetName(); }
    std::string GetDefinitionName(CItemV2Instance& instance) override
    {
        const std::shared_ptr<CItemV2Def> definition = instance.GetDefinition();
        // An instance whose definition is gone has an empty name.
        return definition ? definition->GetItemName() : std::string();
    }
    std::shared_ptr<CHierarchyObject2D> GetInstanceWidget(CItemV2Instance& instance) override
    {
        return instance.GetWidget(false);
    }
};
} // namespace

void InstallItemV2HintAnswers()
{
    // The answers object has no data of its own, so calling this again merely hands over another
    // equal one.
    SetHintItemsV2(std::make_shared<CItemV2HintAnswers>());
}
} // namespace Tarvo

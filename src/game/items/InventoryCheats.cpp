// The inventory's developer aids: the "inv.*" console commands and the
// collect-all key.
#include "core/Kelm.h"
#include "game/items/Inventory.h"
#include "game/items/InventorySlot.h"
#include "game/items/Item.h"
#include "game/items/RequiredItemSource.h"
#include "input/Input.h"
#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "project/Project.h"
#include "reflection/RttiSystem.h"
#include "scene/ObjectCollection.h"

namespace Tarvo
{
namespace InventoryCheatsFile
{
// The classes whose objects name the items the scene asks for, in the order they are asked.
constexpr const char* kRequiringClasses[] = {"CItemPickedCondition", "CUseItemAction"};
} // namespace InventoryCheatsFile

// The base class sees every command first. Only an exact match of one of the three names goes on
// from here; any other command returns without touching an item or logging.
void CInventory::OnCheat(const std::string& command)
{
    CInventoryBase::OnCheat(command);
    const bool showAll = command == "inv.showall";
    const bool repos = command == "inv.repos";
    const bool list = command == "inv.list";
    if (!showAll && !repos && !list)
        return;
    // A copy of the list is walked, so a call on an item that changes the strip cannot invalidate
    // the loop.
    const std::vector<std::shared_ptr<CSlotBase>> slots = GetSlots();
    for (size_t index = 0; index < slots.size(); ++index)
    {
        // Empty slots and slots of another class are skipped but still counted, so the logged
        // index is the position in the strip: items in the first and fourth slots are listed as
        // Slot[0] and Slot[3].
        const auto slot = std::dynamic_pointer_cast<CInventorySlot>(slots[index]);
        const std::shared_ptr<CItem> item = slot ? slot->GetItem() : nullptr;
        if (!item)
            continue;
        if (showAll)
            item->Show();
        else if (repos)
            item->SetPosition(vec2(0.0f, 0.0f));
        else
        {
            const vec2& position = item->GetPosition();
            TARVO_LOG_INFO(0, "  Slot[%d] : name=%s , pos=(%f,%f) , visible=%d , Texture='%s'",
                           static_cast<int>(index), item->GetDisplayName().c_str(), double(position.x),
                           double(position.y), item->IsVisible() ? 1 : 0, item->GetTextureName().c_str());
        }
    }
    // The confirmation is logged even when no slot held an item.
    if (showAll)
        TARVO_LOG_WARNING(0, "showall : OK");
    else if (repos)
        TARVO_LOG_WARNING(0, "REPOS : OK");
    else
        TARVO_LOG_WARNING(0, "list : OK");
}

// Works in two passes: the items are gathered from all the requiring classes first and collected
// afterwards, so collecting cannot disturb a search still under way. The list shares ownership,
// which keeps each item alive until its turn. An item named by two sources is in it twice.
void CInventory::CollectAllRequiredItems()
{
    if (IsResourceHierarchy())
        return;
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    const auto root = std::dynamic_pointer_cast<CHierarchyObject>(hierarchy ? hierarchy->GetRoot() : nullptr);
    if (!root)
        return;
    std::vector<std::shared_ptr<CItem>> items;
    for (const char* className : InventoryCheatsFile::kRequiringClasses)
    {
        const std::shared_ptr<IHierarchyObjectCollection> found =
            root->FindObjectsOfType(CRTTISystem::Get().FindType(className));
        // A null search result counts as empty, and the next class is still searched.
        for (int i = 0; found && i < found->GetCount(); ++i)
        {
            const auto source = std::dynamic_pointer_cast<IRequiredItemSource>(found->GetObject(i));
            const std::shared_ptr<CItem> item = source ? source->GetItemForCollectAll() : nullptr;
            if (item)
                items.push_back(item);
        }
    }
    for (const std::shared_ptr<CItem>& item : items)
        item->CheatCollect();
}

void CInventory::PollCollectAllKey()
{
    // The key first: the frames without it look nothing else up.
    IKelm* const kelm = CKelm::Kelm();
    const std::shared_ptr<IInput> input = kelm != nullptr ? kelm->GetInput() : nullptr;
    if (!input || !input->WasKeyReleased(kCollectAllKey) || IsResourceHierarchy())
        return;
    // The cheat setting is checked here and not in CollectAllRequiredItems, so another caller has
    // to check it itself.
    const auto project = std::dynamic_pointer_cast<CProject>(GetProject());
    if (project && project->AreCheatsEnabled())
        CollectAllRequiredItems();
}
} // namespace Tarvo

/*
 * Chooses which items each hidden-object run has to find, for one run at a time or for a whole
 * hierarchy at once. AssignRandomItems lists a run's own items, asks FindRandomNotAssignedHoItems
 * for the shortfall and makes the run the owner of what comes back. AssignToAll sorts the runs,
 * lets the genetic search deal the free names and writes a list into each run that has none yet.
 * Both roads take their candidates from CollectAvailableItems, and the owner stored in an item
 * ties them together, since an owned item is no longer a candidate.
 */
#include "game/hidden_object/HOItemFindLogic.h"

#include "game/hidden_object/HOInstance.h"
#include "game/hidden_object/HOItemFindGenetic.h"
#include "game/hidden_object/HOInventory.h"
#include "game/hidden_object/HOItem.h"
#include "gfx/GfxRenderer.h"
#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "kernel/Random.h"
#include "reflection/RttiSystem.h"
#include "scene/ObjectCollection.h"
#include "widgets/WidgetSupport.h"

#include <algorithm>
#include <array>

namespace Tarvo
{
namespace
{
using ItemList = std::vector<std::shared_ptr<CHOItemBase>>;

// Both pointers must be non-null. Items of one name belong together: the deals below hand them out
// as a group.
bool SameName(const std::shared_ptr<CHOItemBase>& a, const std::shared_ptr<CHOItemBase>& b)
{
    return a->GetItemName() == b->GetItemName();
}

// Compares pointers, not names, so namesakes stay in the list; an item that is not listed changes
// nothing.
void RemoveItem(ItemList& list, const std::shared_ptr<CHOItemBase>& item)
{
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

// Every object of the class in the hierarchy, in tree order.
template <class T>
std::vector<std::shared_ptr<T>> ObjectsOfType(const std::shared_ptr<IHierarchy>& hierarchy, const char* className)
{
    std::vector<std::shared_ptr<T>> out;
    const auto root = hierarchy ? std::dynamic_pointer_cast<CHierarchyObject>(hierarchy->GetRoot()) : nullptr;
    // The class is looked up by name, and an unknown name ends in an empty list just as a null
    // hierarchy does.
    const std::shared_ptr<CClassTypeInfo> type = CRTTISystem::Get().FindType(className);
    const std::shared_ptr<IHierarchyObjectCollection> found = root && type ? root->FindObjectsOfType(type) : nullptr;
    for (int i = 0; found && i < found->GetCount(); ++i)
        if (auto object = std::dynamic_pointer_cast<T>(found->GetObject(i)))
            out.push_back(std::move(object));
    return out;
}

// AssignToAll can meet one item several times, as an own item, as a namesake and as a pick; the
// first meeting fixes its place in the list.
void AddOnce(ItemList& list, const std::shared_ptr<CHOItemBase>& item)
{
    if (std::find(list.begin(), list.end(), item) == list.end())
        list.push_back(item);
}
} // namespace

float CHOItemFindLogic::DrawFraction()
{
    // The result moves in steps of 0.0001 and ends at 0.9999: a random number of 1234567 leaves
    // 4567 and gives 0.4567.
    return static_cast<float>(NextRandom() % 10000u) / 10000.0f;
}

std::vector<std::shared_ptr<CHOItemBase>> CHOItemFindLogic::CollectAvailableItems(
    const std::shared_ptr<CHOInstance>& instance)
{
    const std::shared_ptr<CHOInventory> inventory = m_inventory.lock();
    if (!instance || !inventory)
        return {};
    // The fitting inventory decides only between old and new logic; the items are still read from
    // the hierarchy of m_inventory.
    const std::shared_ptr<CHOInventory> fitting =
        CHOInventory::FindInventory(instance->IsMiniInstance(), instance->IsFrogInstance(), instance->GetHierarchy());
    const bool oldLogic = fitting ? fitting->UsesOldLogic() : inventory->UsesOldLogic();
    ItemList unowned, owned;
    // The instance's own filter comes first, so an owned item that this instance does not accept
    // does not block its name further down.
    for (std::shared_ptr<CHOItemBase>& item : ObjectsOfType<CHOItemBase>(inventory->GetHierarchy(), "CHOItemBase"))
        if (instance->AcceptsItem(item))
            (item->GetInstanceOwner() ? owned : unowned).push_back(std::move(item));
    // The old logic keeps free namesakes of owned items, which lets FindRandomNotAssignedHoItems
    // add them to the item they belong with.
    if (oldLogic)
        return unowned;
    // A name that a run already owns is never handed to another one.
    std::erase_if(unowned, [&](const std::shared_ptr<CHOItemBase>& item)
                  { return std::any_of(owned.begin(), owned.end(), [&](const auto& o) { return SameName(o, item); }); });
    return unowned;
}

std::vector<std::shared_ptr<CHOInstance>> CHOItemFindLogic::CollectInstances(const std::shared_ptr<IHierarchy>& hierarchy)
{
    std::vector<std::shared_ptr<CHOInstance>> out = ObjectsOfType<CHOInstance>(hierarchy, "CHOInstance");
    // Erasing keeps the order of the rest, on which the stable sort in AssignToAll builds.
    std::erase_if(out, [](const std::shared_ptr<CHOInstance>& instance) { return !instance->IsInCurrentContent(); });
    return out;
}

std::shared_ptr<IGfxFont> CHOItemFindLogic::GetFont(const std::string& name)
{
    // Null without a widget renderer; AssignToAll passes that null on to the search.
    const std::shared_ptr<IGfxRenderer> renderer = GetWidgetRenderer();
    return renderer ? renderer->FindFont(name) : nullptr;
}

void CHOItemFindLogic::AssignItemsToAllInstances(const std::shared_ptr<IHierarchy>& hierarchy)
{
    AssignToAll(hierarchy, nullptr);
}

void CHOItemFindLogic::AssignItemsToAllInstances(const std::shared_ptr<IHierarchy>& hierarchy,
                                                 const std::shared_ptr<IGfxFont>& font)
{
    // The address is passed so that even a null font counts as given; only a null address makes
    // AssignToAll look up the inventory's font.
    AssignToAll(hierarchy, &font);
}

void CHOItemFindLogic::AssignToAll(const std::shared_ptr<IHierarchy>& hierarchy,
                                   const std::shared_ptr<IGfxFont>* givenFont)
{
    std::vector<std::shared_ptr<CHOInstance>> instances = CollectInstances(hierarchy);
    if (instances.empty())
    {
        TARVO_LOG_WARNING(1, "%s: no hidden-object instance to assign items to",
                          hierarchy ? hierarchy->GetName().c_str() : "no scene");
        return;
    }
    // Stable, so runs of one order number keep their tree order.
    std::stable_sort(instances.begin(), instances.end(), &CHOInstance::CompareByOrderNumber);
    // One pool serves all runs. It is filtered by the first run after sorting and taken before the
    // loop below sets owners, so an item handed to one run does not drop out of the list while the
    // next is served.
    const ItemList free = CollectAvailableItems(instances.front());
    std::shared_ptr<CHOInventory> inventory =
        CHOInventory::FindInventory(instances.front()->IsMiniInstance(), instances.front()->IsFrogInstance(),
                                    instances.front()->GetHierarchy());
    if (!inventory)
        inventory = m_inventory.lock();
    // The labels are measured in the font of the inventory that lays them out.
    const std::shared_ptr<IGfxFont> font =
        givenFont ? *givenFont : (inventory ? GetFont(inventory->GetFont()) : nullptr);
    // The search numbers the runs by their place in this vector, and GetInstanceItems below is
    // asked with the same index, so the order must not change in between.
    CHOItemFindGeneticLogic search(kGenerations, kPopulation, free, instances, font, inventory);
    search.FindSolution(false);
    // Unlike the free pool this list is not filtered by owner, so it also yields namesakes that
    // already have one.
    const ItemList all = ObjectsOfType<CHOItemBase>(hierarchy, "CHOItemBase");
    std::vector<std::weak_ptr<CHOItemBase>> picked;
    for (size_t k = 0; k < instances.size(); ++k)
    {
        const std::shared_ptr<CHOInstance>& instance = instances[k];
        // A run that has its list keeps it, so calling this again leaves earlier deals alone.
        if (instance->AreItemsAssigned())
            continue;
        ItemList list;
        const auto take = [&](const std::shared_ptr<CHOItemBase>& item)
        {
            item->SetInstanceOwner(instance);
            AddOnce(list, item);
        };
        // Each own item is followed directly by its namesakes, and the picks of the search come
        // after them.
        for (const std::shared_ptr<CHOItemBase>& own : instance->GetHoItems())
        {
            take(own);
            for (const std::shared_ptr<CHOItemBase>& other : all)
                if (other != own && SameName(other, own))
                    take(other);
        }
        // A pick stands for a name, not for a single item: if it is called "Key" and three free
        // items bear that name, the run gets all three.
        search.GetInstanceItems(static_cast<int>(k), picked);
        for (const std::weak_ptr<CHOItemBase>& entry : picked)
            if (const std::shared_ptr<CHOItemBase> name = entry.lock())
                for (const std::shared_ptr<CHOItemBase>& item : free)
                    if (SameName(item, name))
                        take(item);
        instance->MarkItemsAssigned();
        instance->SetItemsToCollect(list);
        // Items are counted here, not names: picks of one and of three items make 4.
        instance->SetItemsToFindCount(static_cast<int>(list.size()));
    }
}

void CHOItemFindLogic::AssignRandomItems(const std::shared_ptr<CHOInstance>& instance,
                                         std::vector<std::weak_ptr<CHOItemBase>>& items)
{
    // Cleared before the check, so a null instance leaves an empty list and not an old one.
    items.clear();
    if (!instance)
        return;
    const ItemList own = instance->GetHoItems();
    int need = instance->GetRequiredItemsCount();
    // Counts down by distinct names: an item whose name is already listed gives its place back.
    // With 10 required and own items Cup, Cup and Hat, need goes 9, 8 and back to 9, then 8, so
    // eight more are drawn.
    for (const std::shared_ptr<CHOItemBase>& item : own)
    {
        --need;
        for (const std::weak_ptr<CHOItemBase>& entry : items)
            if (const std::shared_ptr<CHOItemBase> listed = entry.lock(); listed && SameName(listed, item))
            {
                ++need;
                break;
            }
        items.push_back(item);
    }
    if (need > 0)
        for (const std::shared_ptr<CHOItemBase>& item : FindRandomNotAssignedHoItems(need, own, instance))
        {
            items.push_back(item);
            item->SetInstanceOwner(instance);
        }
    // Nothing else is stored in the run: the drawn items keep it as their
    // owner (saved with them), so a later start deals the same items again,
    // and after a reset (which frees them) it deals afresh.
    instance->SetItemsToFindCount(static_cast<int>(items.size()));
}

// need counts draws, not items, and the result can be longer: free namesakes of own items come
// first and use up no draw, and each drawn item brings its own namesakes. The items are returned
// without an owner, so a caller that drops the result has changed nothing in them.
std::vector<std::shared_ptr<CHOItemBase>> CHOItemFindLogic::FindRandomNotAssignedHoItems(
    int need, const std::vector<std::shared_ptr<CHOItemBase>>& own, const std::shared_ptr<CHOInstance>& instance)
{
    ItemList out;
    if (need < 1 || !instance)
        return out;
    int n = need;
    ItemList available = CollectAvailableItems(instance);
    if (n > static_cast<int>(available.size()))
    {
        TARVO_LOG_ERROR(1, "Required HO objects in HO scene: %d, objects available: %d", n,
                        static_cast<int>(available.size()));
        n = static_cast<int>(available.size());
    }
    // Counted per difficulty class: [easy, medium, hard]; only a stored 1 or
    // 2 counts (toward the medium or the hard quota).
    std::array<int, 3> taken{0, 0, 0};
    const auto count = [&taken](const std::shared_ptr<CHOItemBase>& item)
    {
        const int difficulty = item->GetDifficulty();
        if (difficulty == 1 || difficulty == 2)
            ++taken[static_cast<size_t>(difficulty)];
    };
    // Once an own item has pulled in its free namesakes they are gone from available, so a second
    // own item of that name finds none.
    for (auto k = own.rbegin(); k != own.rend(); ++k)
    {
        for (auto it = available.rbegin(); it != available.rend();)
        {
            if (SameName(*it, *k))
            {
                count(*it);
                out.push_back(*it);
                // A reverse iterator points one past its element, hence the step before base().
                // The erased place is wrapped again and the walk goes on with the element in front
                // of it.
                it = decltype(it)(available.erase(std::next(it).base()));
            }
            else
                ++it;
        }
        count(*k);
    }
    std::array<ItemList, 3> lists;
    // The lists go by difficulty class, which indexes the array and so must be 0 to 2, while the
    // count above reads the stored difficulty.
    for (const std::shared_ptr<CHOItemBase>& item : available)
        lists[static_cast<size_t>(item->GetDifficultyClass())].push_back(item);
    const ItemList& easy = lists[0];
    const ItemList& medium = lists[1];
    const ItemList& hard = lists[2];
    const double total = static_cast<float>(own.size() + static_cast<size_t>(n));
    const auto size = [](const ItemList& list) { return static_cast<int>(list.size()); };
    std::array<int, 3> quota{0, 0, 0};
    // Adding 0.5 before the cast rounds to the nearest whole. With 4 own items, n of 16 and one
    // medium item taken, the total is 20: 4 less 1 gives 3 medium, 2 hard remain if none is taken,
    // and easy gets 11.
    quota[1] = std::clamp(static_cast<int>(static_cast<double>(0.2f) * total + static_cast<double>(0.5f)) - taken[1],
                          0, size(medium));
    quota[2] = std::clamp(static_cast<int>(static_cast<double>(0.1f) * total + static_cast<double>(0.5f)) - taken[2],
                          0, size(hard));
    quota[0] = n - quota[1] - quota[2];
    // Missing easy items are spread over the other classes, medium favoured. Three missing with
    // room in both classes: d of 3 goes to medium, 2 to hard, 1 to medium.
    if (quota[0] > size(easy))
        for (int d = quota[0] - size(easy); d >= 1; --d)
        {
            if (d % 2 == 0 && quota[2] < size(hard))
                ++quota[2];
            else if (quota[1] < size(medium))
                ++quota[1];
            else if (quota[2] < size(hard))
                ++quota[2];
        }
    // The lower bound matters when few items are drawn for a long own list: 19 own and one draw
    // give 4 medium and 2 hard, so easy would be -5.
    quota[0] = std::max(0, std::min(quota[0], size(easy)));

    for (int pick = 0; pick < n; ++pick)
    {
        int kind = -1;
        for (int k = 0; k < 3 && kind < 0; ++k)
            if (quota[static_cast<size_t>(k)] > 0 && !lists[static_cast<size_t>(k)].empty())
                kind = k;
        // Quotas can run out before n draws are made, because namesakes use them up too; then the
        // hardest class that still has items supplies the draw.
        for (int k = 2; k >= 0 && kind < 0; --k)
            if (!lists[static_cast<size_t>(k)].empty())
                kind = k;
        // Namesakes can empty the lists early: three free items of one name satisfy n of 3 on
        // paper, but the first draw takes them all and the second finds nothing.
        if (kind < 0)
        {
            TARVO_LOG_ERROR(1, "Required HO objects in HO scene: %d, objects available: %d", n, pick);
            break;
        }
        ItemList& list = lists[static_cast<size_t>(kind)];
        // A fraction of 0.4567 over 9 items gives 4.11, so index 4. The upper bound keeps the
        // index inside the list however the product rounds.
        const auto index =
            std::min(static_cast<size_t>(DrawFraction() * static_cast<float>(list.size())), list.size() - 1);
        const std::shared_ptr<CHOItemBase> picked = list[index];
        out.push_back(picked);
        // available and the three lists must hold the same items, so both lose the draw. It leaves
        // available before the namesake walk, which would otherwise find the drawn item itself.
        RemoveItem(available, picked);
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
        --quota[static_cast<size_t>(kind)];
        for (auto it = available.rbegin(); it != available.rend();)
        {
            if (SameName(*it, picked))
            {
                const std::shared_ptr<CHOItemBase> along = *it;
                const auto along_kind = static_cast<size_t>(along->GetDifficultyClass());
                // This may push a quota below zero, which the test for more than zero above treats
                // as used up.
                --quota[along_kind];
                out.push_back(along);
                RemoveItem(lists[along_kind], along);
                it = decltype(it)(available.erase(std::next(it).base()));
            }
            else
                ++it;
        }
    }
    return out;
}
} // namespace Tarvo

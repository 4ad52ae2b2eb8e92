#include "game/hints/HintLogic.h"

#include "game/services/HintInventory.h"
#include "game/services/ZoomService.h"
#include "kernel/Log.h"
#include "kernel/Profiler.h"
#include "objects/GameServices.h"
#include "objects/LogicObject.h"
#include "scene/ActionLogic.h"
#include "scene/HierarchyObject.h"
#include "scene/ObjectCollection.h"
#include "scene2d/Scene2DGameState.h"

namespace Tarvo
{
namespace
{
// The installed inventory answers when an inventory is loaded, else empty.
std::shared_ptr<IHintInventory> LoadedInventory()
{
    std::shared_ptr<IHintInventory> inventory = GetHintInventory();
    return inventory && inventory->Exists() ? inventory : nullptr;
}

// Keeps the player's held item over a search: the item-use rule makes each carried item
// the held one in turn and leaves none held.
class CHintHeldItemScope
{
public:
    CHintHeldItemScope() : m_inventory(LoadedInventory())
    {
        if (m_inventory)
            m_held = m_inventory->GetPickedItem();
    }
    ~CHintHeldItemScope()
    {
        if (m_inventory)
            m_inventory->SetPickedItem(m_held);
    }
    CHintHeldItemScope(const CHintHeldItemScope&) = delete;
    CHintHeldItemScope& operator=(const CHintHeldItemScope&) = delete;

private:
    std::shared_ptr<IHintInventory> m_inventory;
    std::shared_ptr<CItem> m_held;
};

} // namespace

bool CPAHintLogic::SearchHint(const Root& root, bool allowLocationChange, HintList& results, bool randomise)
{
    Profiler::Scope profile("SearchHint");
    m_randomise = randomise;
    CActionLogic::SetDryRunMode(true);
    ClearResults();
    bool found = false;
    {
        const CHintHeldItemScope held;
        found = SearchHintInRoot(root);
        if (!found)
            found = SearchHintOnLocationSwitchers(root, !allowLocationChange);
        if (!found)
            found = SearchHintOnCloseZoom();
    }
    CActionLogic::SetDryRunMode(false);
    if (found)
        results.insert(results.end(), m_results.begin(), m_results.end());
    m_items.clear();
    m_objects.clear();
    m_pickups.clear();
    m_rootObjects.clear();
    ClearResults();
    CActionLogic::ResetDryRun();
    return found;
}

bool CPAHintLogic::SearchHintInRoot(const Root& root)
{
    if (!root)
        return false;
    const CForceVisibleScope forceVisible(root->GetZoomContent());
    if (SearchFor_HoInstanceHint(root))
        return true;
    CollectCandidates(root);
    return SearchFor_MinigameHint() || SearchFor_UseItemV2OnObjectHint() || SearchFor_UseItemOnObjectHint() ||
           SearchFor_UseHint() || SearchFor_CollectObject();
}

void CPAHintLogic::CollectCandidates(const Root& root)
{
    m_items.clear();
    m_objects.clear();
    m_pickups.clear();
    for (const std::shared_ptr<CGameObject>& object : GetRootObjects(root))
    {
        if (!object->IsActive())
            continue;
        object->GetRelatedItems(m_items);
        m_objects.push_back(object);
    }
    // The carried items follow the items the objects name (an item in the
    // bar that an object also names is listed, and tried, twice). The second
    // item system's pickups join once that system exists.
    if (const std::shared_ptr<IHintInventory> inventory = LoadedInventory())
        inventory->CollectItems(m_items);
    if (m_randomise)
    {
        Shuffle(m_items);
        Shuffle(m_objects);
        Shuffle(m_pickups);
    }
}

bool CPAHintLogic::SearchFor_HoInstanceHint(const Root& /*root*/)
{
    // No hidden-object scenes exist yet: nothing to find.
    return false;
}

bool CPAHintLogic::SearchFor_MinigameHint()
{
    // No minigame answers "playable" to the hint search yet.
    return false;
}

bool CPAHintLogic::SearchFor_UseItemV2OnObjectHint()
{
    // No item-v2 instances exist yet.
    return false;
}

bool CPAHintLogic::SearchFor_UseItemOnObjectHint()
{
    // Without an inventory no item can be made the held one, and nothing is
    // set or cleared.
    const std::shared_ptr<IHintInventory> inventory = LoadedInventory();
    if (!inventory)
        return false;
    std::shared_ptr<CGameObject> target;
    std::shared_ptr<CItem> used;
    // Objects outer, items inner: the first object that takes any item wins,
    // with the first item that works on it.
    for (const std::shared_ptr<CGameObject>& object : m_objects)
    {
        for (const std::shared_ptr<CItem>& item : m_items)
        {
            if (!inventory->IsTriedOnObjects(item))
                continue;
            inventory->SetPickedItem(item);
            bool found = object->AcceptsPickedItem();
            if (!found)
            {
                CActionLogic::ResetDryRun();
                object->DryRunUseOnObject();
                found = CActionLogic::WasDryRunHit();
            }
            if (found)
            {
                target = object;
                used = item;
                break;
            }
        }
        if (target)
            break;
    }
    // Found or not, nothing is held now; the search puts the player's own
    // item back when it ends.
    inventory->SetPickedItem(nullptr);
    if (!target)
        return false;
    auto hint = std::make_shared<SHintData>();
    hint->Type = int32_t(EHintType::UseItemOnObject);
    hint->Item = used;
    hint->Object = target;
    AddResult(hint);
    if (m_logFoundHints)
        TARVO_LOG_INFO(1, "Found Hint Item on Object: %s(%s) on %s", inventory->GetItemName(used).c_str(),
                       inventory->GetItemDisplayName(used).c_str(), target->GetName().c_str());
    return true;
}

bool CPAHintLogic::SearchFor_UseHint()
{
    for (const std::shared_ptr<CGameObject>& object : m_objects)
    {
        // Something to use by itself now, else a click that would act.
        bool found = object->OffersUseHint();
        if (!found)
        {
            CActionLogic::ResetDryRun();
            object->DryRunUseObject();
            found = CActionLogic::WasDryRunHit();
        }
        if (!found)
            continue;
        auto hint = std::make_shared<SHintData>();
        hint->Type = int32_t(EHintType::UseObject);
        hint->Object = object;
        AddResult(hint);
        if (m_logFoundHints)
            TARVO_LOG_INFO(1, "Found Hint Use Object: %s", object->GetName().c_str());
        return true;
    }
    return false;
}

bool CPAHintLogic::SearchFor_CollectObject()
{
    for (const std::shared_ptr<CGameObject>& object : m_objects)
    {
        if (!object->IsCollectableObject())
            continue;
        auto hint = std::make_shared<SHintData>();
        hint->Type = int32_t(EHintType::CollectObject);
        hint->Pickable = object;
        AddResult(hint);
        if (m_logFoundHints)
        {
            const std::shared_ptr<IHintInventory> inventory = GetHintInventory();
            std::string displayName;
            if (inventory && inventory->GetPickupDisplayName(object, displayName))
                TARVO_LOG_INFO(1, "Found Hint Pick ItemObject : %s(%s)", object->GetName().c_str(),
                               displayName.c_str());
            else
                TARVO_LOG_INFO(1, "Found Hint on Collectable GameObject: %s", object->GetName().c_str());
        }
        return true;
    }
    // The second item system's pickups join once that system exists.
    return false;
}

bool CPAHintLogic::SearchHintOnCloseZoom()
{
    if (m_probeOnly || !GetScene2DGameState().IsZoomShown())
        return false;
    auto hint = std::make_shared<SHintData>();
    hint->Type = int32_t(EHintType::CloseZoom);
    AddResult(hint);
    if (m_logFoundHints)
    {
        const std::shared_ptr<CHierarchyObject> content = GetGameObjectServices().GetShownZoomContent();
        TARVO_LOG_INFO(1, "Found Hint On Close zoom: %s", content ? content->GetName().c_str() : "");
    }
    return true;
}

const CPAHintLogic::ObjectList& CPAHintLogic::GetRootObjects(const Root& root)
{
    static const ObjectList s_none;
    if (!root)
        return s_none;
    auto [entry, inserted] = m_rootObjects.try_emplace(root.get());
    if (!inserted)
        return entry->second.objects;
    entry->second.root = root;
    const std::shared_ptr<IHierarchyObjectCollection> found =
        root->FindObjectsOfType(CGameObject::GetStaticTypeInfo());
    const int count = found ? found->GetCount() : 0;
    for (int i = 0; i < count; ++i)
        if (auto object = std::dynamic_pointer_cast<CGameObject>(found->GetObject(i)))
            entry->second.objects.push_back(std::move(object));
    return entry->second.objects;
}
} // namespace Tarvo

/*
 * Looks for the next thing the player can do and reports it as a hint, trying the kinds in a fixed
 * order and stopping at the first that finds something. SearchHint goes from the root to the
 * location switchers, to closing the zoom and last to the travel map, with dry-run mode on and the
 * held item saved. For a root, CollectCandidates fills the member lists that the later SearchFor_
 * methods read, so it must run before them. Probes reset the dry-run flag, call the object and
 * read the flag back. The object lists gathered per root are reused within one search and dropped
 * when it ends.
 */
#include "game/hints/HintLogic.h"

#include "game/services/HUDService.h"
#include "game/services/HintInventory.h"
#include "game/services/HintSources.h"
#include "game/services/ZoomService.h"
#include "kernel/Log.h"
#include "kernel/Profiler.h"
#include "objects/GameServices.h"
#include "objects/LogicObject.h"
#include "reflection/ClassTypeInfo.h"
#include "scene/ActionLogic.h"
#include "scene/HierarchyObject.h"
#include "scene/ObjectCollection.h"
#include "io/IHierarchy.h"
#include "scene2d/HierarchyObject2D.h"
#include "widgets/Widget.h"
#include "scene2d/Scene2DGameState.h"

#include <algorithm>
#include <optional>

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
    // The inventory is fetched once and kept, so the item goes back to the inventory it was read
    // from. Without a loaded inventory both ends of the scope do nothing.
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
    // A copy would put the held item back a second time, at a moment of its own.
    CHintHeldItemScope(const CHintHeldItemScope&) = delete;
    CHintHeldItemScope& operator=(const CHintHeldItemScope&) = delete;

private:
    std::shared_ptr<IHintInventory> m_inventory;
    std::shared_ptr<CItem> m_held;
};

// Puts the action layer's dry-run mode back as it found it.
class CDryRunScope
{
public:
    // The old mode is read before the new one is set, so a scope opened inside another dry run
    // leaves that run switched on when it ends.
    CDryRunScope() : m_previous(CActionLogic::IsDryRunMode()) { CActionLogic::SetDryRunMode(true); }
    ~CDryRunScope()
    {
        CActionLogic::SetDryRunMode(m_previous);
        // Drops the hit left by the last probe, so that it is not read as the answer to a later
        // one.
        CActionLogic::ResetDryRun();
    }
    CDryRunScope(const CDryRunScope&) = delete;
    CDryRunScope& operator=(const CDryRunScope&) = delete;

private:
    bool m_previous;
};

// A dry run of the object's click: whether a game-play action would run.
bool WouldUseAct(CGameObject& object)
{
    // The flag keeps a hit until it is reset; without this call an earlier object's hit would
    // count for this one.
    CActionLogic::ResetDryRun();
    object.DryRunUseObject();
    return CActionLogic::WasDryRunHit();
}
} // namespace

// The object is there for the player to click: drawn with some alpha (its
// own colour and its parents' up to the search root, so that a close-up's
// objects count while it is closed), taking input when it is a widget, and
// not under the HUD at its centre: neither under one of its widgets nor
// under the item bar's slide-up zone (the bar would slide over it).
bool IsThereForThePlayer(CHierarchyObject2D& object, const CHierarchyObject* root)
{
    // The alphas are multiplied, so one fully transparent parent is enough to hide the object: 1.0
    // under 0.5 under 0.0 gives 0. Parents that are not 2D are stepped over. The root's own alpha
    // is left out for the objects below it; when the object is the root itself, the walk goes on
    // to the top of the hierarchy.
    float alpha = object.GetColor().a;
    for (auto parent = std::dynamic_pointer_cast<CHierarchyObject>(object.GetParent());
         parent && parent.get() != root && alpha > 0.0f;
         parent = std::dynamic_pointer_cast<CHierarchyObject>(parent->GetParent()))
        if (const auto drawn = std::dynamic_pointer_cast<CHierarchyObject2D>(parent))
            alpha *= drawn->GetColor().a;
    // Written as a negated comparison so that an alpha that is not a number is turned away as
    // well.
    if (!(alpha > 0.0f))
        return false;
    if (const auto* widget = dynamic_cast<const CWidget*>(&object); widget && !widget->AcceptsInput())
        return false;
    const std::shared_ptr<CHierarchyObject> hud = GetHUDService().GetHUD();
    const std::shared_ptr<IHierarchy> hudScene = hud ? hud->GetHierarchy() : nullptr;
    // Without a HUD scene nothing can lie over the object, and the HUD's own parts do not count as
    // covered by the HUD.
    if (!hudScene || &object == hud.get() || object.IsDescendantOf(hud))
        return true;
    vec2 corners[4];
    object.GetGlobalCorners(corners);
    // The mean of the four corners is the centre for a rotated object too; (0,0), (4,0), (4,2) and
    // (0,2) give (2,1).
    const vec2 centre = 0.25f * (corners[0] + corners[1] + corners[2] + corners[3]);
    // Only a hit on the HUD or something below it counts as cover; any other object picked at this
    // point leaves the answer open.
    const auto above = std::dynamic_pointer_cast<CHierarchyObject>(hudScene->PickObjectAtPoint(centre, false));
    if (above && (above == hud || above->IsDescendantOf(hud)))
        return false;
    const std::shared_ptr<IHintInventory> inventory = GetHintInventory();
    return !(inventory && inventory->CoversPoint(*hudScene, centre));
}

bool CPAHintLogic::SearchHint(const Root& root, bool allowLocationChange, HintList& results, bool randomise)
{
    // The candidate lists and results are members, so a search started from within a probe would
    // clear them under the one still running.
    if (m_searching)
    {
        TARVO_LOG_ERROR(1, "A hint search was asked for while another one runs; it finds nothing");
        return false;
    }
    Profiler::Scope profile("SearchHint");
    m_searching = true;
    m_randomise = randomise;
    ClearResults();
    bool found = false;
    {
        // The order of the two scopes matters: they end in reverse, so the held item is put back
        // while dry-run mode is still on, and the old mode returns after that. The block closes
        // before the results are handed over.
        const CDryRunScope dryRun;
        const CHintHeldItemScope held;
        // Gathered once from the whole hierarchy rather than per root, and kept until the search
        // ends.
        if (root)
            GetHintItemsV2().CollectInstances(root->GetHierarchy(), m_itemV2Instances);
        found = SearchHintInRoot(root);
        if (!found)
            found = SearchHintOnLocationSwitchers(root, !allowLocationChange);
        if (!found)
            found = SearchHintOnCloseZoom();
        // The map comes last, as a way to go on when nothing else was found. It is looked up
        // through the root's hierarchy, so a search without a root skips it.
        if (!found && root)
            if (std::shared_ptr<CHierarchyObject> map = GetHintMapSource().FindTravelHintMap(root->GetHierarchy()))
            {
                auto hint = std::make_shared<SHintData>();
                hint->Type = int32_t(EHintType::GameMap);
                hint->GameMap = std::move(map);
                AddResult(hint);
                found = true;
            }
    }
    // Results are appended, so what the caller already had in the list stays. This has to happen
    // before ClearResults below.
    if (found)
        results.insert(results.end(), m_results.begin(), m_results.end());
    // The lists describe the scene as it was during this search; kept longer, they would hold on
    // to its objects and answer the next search with old contents.
    m_items.clear();
    m_objects.clear();
    m_pickups.clear();
    m_itemV2Instances.clear();
    m_rootObjects.clear();
    ClearResults();
    m_searching = false;
    return found;
}

bool CPAHintLogic::HasUseOrCollectHintIn(const Root& root)
{
    if (!root)
        return false;
    // Asked outside a search too (a book asks about its pages): the probes
    // run dry, and the subtree's list is not kept past the question.
    std::optional<CDryRunScope> dryRun;
    // Inside a search the mode is already on and the scope stays empty.
    if (!CActionLogic::IsDryRunMode())
        dryRun.emplace();
    // Copied out of the cached list before any probe runs, because the entry that owns that list
    // may be erased just below.
    ObjectList active;
    for (const std::shared_ptr<CGameObject>& object : GetRootObjects(root))
        if (object->IsActive() && IsThereForThePlayer(*object, root.get()))
            active.push_back(object);
    // During a search the entry stays for reuse and goes with the rest at the end. Outside one
    // nothing else would clear it, and the next question would see an old list.
    if (!m_searching)
        m_rootObjects.erase(root.get());
    for (const std::shared_ptr<CGameObject>& object : active)
        if (object->OffersUseHint() || WouldUseAct(*object))
            return true;
    return std::any_of(active.begin(), active.end(),
                       [](const std::shared_ptr<CGameObject>& object) { return object->IsCollectableObject(); });
}

bool CPAHintLogic::IsInSearchArea(const std::shared_ptr<CHierarchyObject>& object, const Root& root)
{
    if (!object || !root || object->GetHierarchy() != root->GetHierarchy())
        return false;
    // An object inside a zoom content counts only when that content is the root, so a search of
    // the surrounding location does not name something inside a close-up. An object outside any
    // zoom content passes for every root in the same hierarchy.
    const std::shared_ptr<CHierarchyObject> zoom = object->GetZoomContent();
    return !zoom || zoom == root;
}

bool CPAHintLogic::SearchHintInRoot(const Root& root)
{
    if (!root)
        return false;
    // Lives until the method returns and so covers the gathering as well as all the probes.
    const CForceVisibleScope forceVisible(root->GetZoomContent());
    // This rule does not read the candidate lists, so it can run first, and a hit spares gathering
    // them.
    if (SearchFor_HoInstanceHint(root))
        return true;
    CollectCandidates(root);
    // The short-circuit sets the priority: a playable minigame wins over an item use, an item use
    // over a plain click, and collecting comes last. Moving a call changes which hint the player
    // gets.
    return SearchFor_MinigameHint() || SearchFor_UseItemV2OnObjectHint() || SearchFor_UseItemOnObjectHint() ||
           SearchFor_UseHint() || SearchFor_CollectObject();
}

void CPAHintLogic::CollectCandidates(const Root& root)
{
    // The method runs anew for each root searched, so what the previous root left has to go first.
    m_items.clear();
    m_objects.clear();
    m_pickups.clear();
    for (const std::shared_ptr<CGameObject>& object : GetRootObjects(root))
    {
        if (!object->IsActive() || !IsThereForThePlayer(*object, root.get()))
            continue;
        object->GetRelatedItems(m_items);
        m_objects.push_back(object);
    }
    if (root)
    {
        const SRootEntry& entry = GetRootEntry(root);
        // The shared walk gathers pickup candidates only when the item system names a pickup
        // class; otherwise that system is asked to collect from the root itself.
        if (entry.pickupsGathered)
            GetHintItemsV2().SelectPickups(entry.pickupCandidates, m_pickups);
        else
            GetHintItemsV2().CollectPickups(*root, m_pickups);
        // A pickup is picked up by a click: one the player cannot click is no hint.
        std::erase_if(m_pickups,
                      [&root](const std::shared_ptr<CHierarchyObject>& pickup)
                      {
                          const auto drawn = std::dynamic_pointer_cast<CHierarchyObject2D>(pickup);
                          return !drawn || !IsThereForThePlayer(*drawn, root.get());
                      });
    }
    // The carried items follow the items the objects name (an item in the
    // bar that an object also names is listed, and tried, twice).
    if (const std::shared_ptr<IHintInventory> inventory = LoadedInventory())
        inventory->CollectItems(m_items);
    // The rules take the first match, so the order of these lists decides the hint. Unshuffled,
    // the objects stay in scene order. Shuffling waits until the carried items have been added, so
    // that they are mixed in too.
    if (m_randomise)
    {
        Shuffle(m_items);
        Shuffle(m_objects);
        Shuffle(m_pickups);
    }
}

bool CPAHintLogic::SearchFor_HoInstanceHint(const Root& root)
{
    IHintHiddenObjects& runs = GetHintHiddenObjects();
    std::shared_ptr<CHierarchyObject> instance = runs.GetPlayedInstance();
    // A played instance outside the area does not end the rule; the active or waiting ones are
    // then tried, and the first inside the area is taken.
    if (!IsInSearchArea(instance, root))
        instance = nullptr;
    if (!instance)
    {
        std::vector<std::shared_ptr<CHierarchyObject>> candidates;
        runs.CollectActiveOrWaitingInstances(candidates);
        for (const std::shared_ptr<CHierarchyObject>& candidate : candidates)
            if (IsInSearchArea(candidate, root))
            {
                instance = candidate;
                break;
            }
    }
    if (!instance)
        return false;
    // A run waiting to start is the hint itself; a running one names an item.
    std::shared_ptr<CHierarchyObject> item;
    if (runs.IsInstanceRunning(*instance))
    {
        item = runs.PickHintItem(*instance);
        // A running instance with no item to name gives up this rule, and the search goes on with
        // the other kinds.
        if (!item)
            return false;
    }
    auto hint = std::make_shared<SHintData>();
    hint->Type = int32_t(EHintType::HoInstance);
    hint->HoInstance = instance;
    // Empty for an instance that waits to start, which gives the compass nothing to point at.
    hint->HoItem = item;
    AddResult(hint);
    if (m_logFoundHints && item)
        TARVO_LOG_INFO(1, "Found hint on Ho Item: %s", runs.GetItemName(*item).c_str());
    else if (m_logFoundHints)
        TARVO_LOG_INFO(1, "Found hint on Ho Instance: %s", instance->GetFullName().c_str());
    return true;
}

bool CPAHintLogic::SearchFor_MinigameHint()
{
    for (const std::shared_ptr<CGameObject>& object : m_objects)
    {
        if (!object->IsPlayableMinigame())
            continue;
        auto hint = std::make_shared<SHintData>();
        hint->Type = int32_t(EHintType::Minigame);
        hint->Minigame = object;
        AddResult(hint);
        if (m_logFoundHints)
            TARVO_LOG_INFO(1, "Found Hint On Minigame: %s", object->GetName().c_str());
        return true;
    }
    return false;
}

bool CPAHintLogic::SearchFor_UseItemV2OnObjectHint()
{
    if (m_itemV2Instances.empty())
        return false;
    IHintItemsV2& items = GetHintItemsV2();
    for (const std::shared_ptr<CGameObject>& object : m_objects)
    {
        // Zoom switchers are not tried with these items; the rule for held items below makes no
        // such exception.
        if (IsZoomSwitcher(*object))
            continue;
        for (const std::shared_ptr<CItemV2Instance>& instance : m_itemV2Instances)
        {
            if (!instance || items.IsPickupHint(*instance))
                continue;
            // UseItem is the ordinary call, not a dry-run variant, so this rule depends on the
            // dry-run mode that SearchHint has switched on. The reset belongs to each pair of
            // object and item, or one hit would count for every later pair.
            CActionLogic::ResetDryRun();
            object->UseItem(instance);
            if (!CActionLogic::WasDryRunHit())
                continue;
            auto hint = std::make_shared<SHintData>();
            hint->Type = int32_t(EHintType::UseItemV2OnObject);
            hint->Object = object;
            hint->ItemV2 = instance;
            AddResult(hint);
            if (m_logFoundHints)
                TARVO_LOG_INFO(1, "Found Hint Item on Object: %s(%s) on %s", items.GetInstanceName(*instance).c_str(),
                               items.GetDefinitionName(*instance).c_str(), object->GetName().c_str());
            return true;
        }
    }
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
        // If the first object takes only the second item and the second object takes the first
        // item, the hint is the second item on the first object.
        for (const std::shared_ptr<CItem>& item : m_items)
        {
            if (!inventory->IsTriedOnObjects(item))
                continue;
            // Neither question below takes an item as argument; both concern the held one, so it
            // has to be set before they are asked.
            inventory->SetPickedItem(item);
            bool found = object->AcceptsPickedItem();
            // The object's own answer is enough; the dry run is made only when it says no.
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
        // The break above leaves only the item loop, so the object loop needs its own way out.
        // Without it a later object would replace the match.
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
    // OffersUseHint is asked first, and a yes spares the dry run of the click.
    for (const std::shared_ptr<CGameObject>& object : m_objects)
    {
        // Something to use by itself now, else a click that would act.
        if (!object->OffersUseHint() && !WouldUseAct(*object))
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
    // Collectable game objects go before the pickups of the second item system, which are looked
    // at only when this loop finds none.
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
            // The call both tells whether the object is a pickup with a name and fills that name
            // in, so displayName is used only when it returns true.
            if (inventory && inventory->GetPickupDisplayName(object, displayName))
                TARVO_LOG_INFO(1, "Found Hint Pick ItemObject : %s(%s)", object->GetName().c_str(),
                               displayName.c_str());
            else
                TARVO_LOG_INFO(1, "Found Hint on Collectable GameObject: %s", object->GetName().c_str());
        }
        return true;
    }
    IHintItemsV2& items = GetHintItemsV2();
    for (const std::shared_ptr<CHierarchyObject>& pickup : m_pickups)
    {
        // A pickup without an instance has nothing to put into the hint, and the next one is
        // tried.
        std::shared_ptr<CItemV2Instance> instance = items.GetPickupInstance(*pickup);
        if (!instance)
            continue;
        auto hint = std::make_shared<SHintData>();
        hint->Type = int32_t(EHintType::CollectItemV2);
        hint->ItemV2 = instance;
        AddResult(hint);
        if (m_logFoundHints)
            TARVO_LOG_INFO(1, "Found Hint Pick ItemObject : %s(%s)", pickup->GetName().c_str(),
                           items.GetDefinitionName(*instance).c_str());
        return true;
    }
    return false;
}

bool CPAHintLogic::SearchHintOnCloseZoom()
{
    // In probe-only mode, an open zoom by itself does not count as something found.
    if (m_probeOnly || !GetScene2DGameState().IsZoomShown())
        return false;
    // Only the type is set; whoever shows the hint looks up the open content itself, as the
    // compass does.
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

void CPAHintLogic::LogSwitcherHint(const SHintData& hint, const std::shared_ptr<CHierarchyObject>& target) const
{
    // The messages carry the name of the walk they report on, not that of this helper.
    static constexpr const char* kWalk = "Tarvo::CPAHintLogic::SearchHintOnLocationSwitchers";
    // Kept in a local string so that the pointer from c_str stays valid during the log call.
    const std::string targetName = target ? target->GetFullName() : std::string();
    if (hint.Switcher)
        LogInfo(__FILE__, __LINE__, kWalk, 1, "Found Hint on Location switcher: %s, target: %s",
                hint.Switcher->GetName().c_str(), targetName.c_str());
    else if (hint.ZoomSwitcher)
        LogInfo(__FILE__, __LINE__, kWalk, 1, "Found Hint on Zoom switcher: %s, target: %s",
                hint.ZoomSwitcher->GetName().c_str(), targetName.c_str());
}

const CPAHintLogic::ObjectList& CPAHintLogic::GetRootObjects(const Root& root)
{
    // A static empty list, because the method returns a reference and needs something that
    // outlives the call when there is no root.
    static const ObjectList s_none;
    if (!root)
        return s_none;
    return GetRootEntry(root).objects;
}

const CPAHintLogic::SRootEntry& CPAHintLogic::GetRootEntry(const Root& root)
{
    // One lookup both finds and creates the entry; a root already walked is answered from the
    // cache. The root must not be null, as the walk starts by reading it.
    auto [entry, inserted] = m_rootObjects.try_emplace(root.get());
    if (!inserted)
        return entry->second;
    SRootEntry& made = entry->second;
    made.root = root;
    // One walk of the subtree in scene order (depth first, the root first)
    // gathers the game objects and the objects the second item system may
    // pick from. The kind tests read the reflected class directly and the
    // objects are held only once they are kept: the search asks this of
    // every root it reaches.
    const CClassTypeInfo& gameObject = *CGameObject::GetStaticTypeInfo();
    const std::shared_ptr<CClassTypeInfo> pickupClass = GetHintItemsV2().GetPickupClass();
    // Tells "not gathered" apart from "gathered, but none there"; CollectCandidates chooses its
    // way by this flag.
    made.pickupsGathered = pickupClass != nullptr;
    const auto visit = [&](const std::shared_ptr<CHierarchyObject>& object)
    {
        const std::shared_ptr<CClassTypeInfo>& type = object->GetClassTypeInfo();
        if (!type)
            return;
        // The kind test is what makes the static cast valid. An object that passes both tests
        // lands in both lists.
        if (type->IsKindOf(gameObject))
            made.objects.push_back(std::static_pointer_cast<CGameObject>(object));
        if (pickupClass && type->IsKindOf(*pickupClass))
            made.pickupCandidates.push_back(object);
    };
    // The loop below visits children only, so the root is visited on its own first.
    visit(root);
    // An explicit stack of each open object and the index of its next child, in place of
    // recursion. A root with children A and B, where A has a child C, is visited as root, A, C, B.
    std::vector<std::pair<const CHierarchyObject*, size_t>> path{{root.get(), 0}};
    while (!path.empty())
    {
        // These references point into path, and the emplace_back below may move its storage. The
        // index is therefore advanced before that call, and neither reference is used after it.
        auto& [parent, next] = path.back();
        const std::vector<std::shared_ptr<CHierarchyObject>>& children = parent->GetChildren();
        if (next >= children.size())
        {
            path.pop_back();
            continue;
        }
        // The index moves on for an empty child as well; otherwise the loop would meet the same
        // one forever.
        const std::shared_ptr<CHierarchyObject>& child = children[next++];
        if (!child)
            continue;
        visit(child);
        path.emplace_back(child.get(), 0);
    }
    return made;
}
} // namespace Tarvo

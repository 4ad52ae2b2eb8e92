// The hint search: the "use" rule on objects that offer a use, objects whose
// click would fire a game-play action (tested in a dry run, never performed)
// and objects with nothing to offer; the candidate shuffle and its order with
// a fixed seed; the switcher walk over several locations; the close-zoom
// rule; the seeded search's log line and repeatability; the hint system's
// handles.
#include "core/Kelm.h"
#include "game/services/HintInventory.h"
#include "game/hints/HintLogic.h"
#include "game/hints/HintSystem.h"
#include "game/items/Item.h"
#include "game/items2/ItemDef.h"
#include "game/items2/ItemV2Classes.h"
#include "game/services/HintSources.h"
#include "game/zoom/ZoomContent.h"
#include "game/zoom/ZoomScene.h"
#include "game/zoom/ZoomSwitcher.h"
#include "io/IHierarchy.h"
#include "objects/HierarchySwitcher.h"
#include "project/Project.h"
#include "reflection/ClassRegistration.h"
#include "reflection/Property.h"
#include "reflection/RttiSystem.h"
#include "scene/ActionLogic.h"
#include "scene/Hierarchy.h"
#include "support/LogCapture.h"
#include "widgets/Widget.h"
#include "widgets/WidgetSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
// An action whose firing counts as progress in the game; counts real firings.
class CHintProbeAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CHintProbeAction, CActionLogic)

public:
    bool IsGamePlayAction() override { return true; }
    bool DoFireAction() override
    {
        ++performed;
        return true;
    }
    int performed = 0;
};
TARVO_IMPLEMENT_CLASS(CHintProbeAction, 0)
bool CHintProbeAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

// A game object that offers a use by itself (usable), or whose click fires an
// action (action), or neither. Counts the dry runs of its click. Its related
// items are empty places: no rule that reads items exists yet, only their
// number matters (to the seeded shuffle).
class CHintProbeObject : public CGameObject
{
    TARVO_DECLARE_CLASS(CHintProbeObject, CGameObject)

public:
    bool OffersUseHint() override { return usable; }
    bool IsCollectableObject() override { return collectable && IsActive(); }
    void DryRunUseObject() override
    {
        ++dryRuns;
        if (action)
            action->FireAction();
    }
    void GetRelatedItems(std::vector<std::shared_ptr<CItem>>& items) override
    {
        items.insert(items.end(), size_t(relatedItems), nullptr);
    }
    bool usable = false;
    bool collectable = false;
    std::shared_ptr<CHintProbeAction> action;
    int relatedItems = 0;
    int dryRuns = 0;
};
TARVO_IMPLEMENT_CLASS(CHintProbeObject, 0)
bool CHintProbeObject::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

// The inventory the hint search sees in these tests: the carried items, the
// held item, and the items that are not to be tried on objects.
class CHintProbeInventory : public IHintInventory
{
public:
    bool Exists() override { return exists; }
    void CollectItems(std::vector<std::shared_ptr<CItem>>& items) override
    {
        items.insert(items.end(), carried.begin(), carried.end());
    }
    std::shared_ptr<CItem> GetPickedItem() override { return picked; }
    void SetPickedItem(const std::shared_ptr<CItem>& item) override
    {
        picked = item;
        ++sets;
    }
    bool IsTriedOnObjects(const std::shared_ptr<CItem>& item) override
    {
        return item && std::find(untried.begin(), untried.end(), item) == untried.end();
    }
    std::string GetItemName(const std::shared_ptr<CItem>& item) override { return item ? item->GetName() : ""; }
    std::string GetItemDisplayName(const std::shared_ptr<CItem>& item) override
    {
        return item ? item->GetName() + " shown" : "";
    }
    bool GetPickupDisplayName(const std::shared_ptr<CGameObject>&, std::string&) override { return false; }

    bool exists = true;
    std::vector<std::shared_ptr<CItem>> carried;
    std::vector<std::shared_ptr<CItem>> untried;
    std::shared_ptr<CItem> picked;
    int sets = 0;
};

// A game object that takes one item outright (as an item box takes its good
// item) or whose item use fires an action with another (as a lock fires its
// use when the right key is held); both read the held item.
class CHintItemTarget : public CGameObject
{
    TARVO_DECLARE_CLASS(CHintItemTarget, CGameObject)

public:
    bool AcceptsPickedItem() override { return inventory && accepts && inventory->picked == accepts; }
    void DryRunUseOnObject() override
    {
        ++dryRuns;
        if (inventory && opensWith && inventory->picked == opensWith && action)
            action->FireAction();
    }
    std::shared_ptr<CHintProbeInventory> inventory;
    std::shared_ptr<CItem> accepts;
    std::shared_ptr<CItem> opensWith;
    std::shared_ptr<CHintProbeAction> action;
    int dryRuns = 0;
};
TARVO_IMPLEMENT_CLASS(CHintItemTarget, 0)
bool CHintItemTarget::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

// A game object whose use of one item-v2 instance fires a game-play action.
class CHintItemV2Target : public CGameObject
{
    TARVO_DECLARE_CLASS(CHintItemV2Target, CGameObject)

public:
    bool UseItem(const std::shared_ptr<CItemV2Instance>& item) override
    {
        if (!item || item != takes || !action)
            return false;
        action->FireAction();
        return true;
    }
    std::shared_ptr<CItemV2Instance> takes;
    std::shared_ptr<CHintProbeAction> action;
};
TARVO_IMPLEMENT_CLASS(CHintItemV2Target, 0)
bool CHintItemV2Target::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

// The second item system as the hint search sees it in these tests: the
// instances of the scene's item inventories, those that are to be picked up,
// and the pickups with the instance each holds.
class CHintProbeItemsV2 : public IHintItemsV2
{
public:
    void CollectInstances(const std::shared_ptr<IHierarchy>&,
                          std::vector<std::shared_ptr<CItemV2Instance>>& out) override
    {
        out.insert(out.end(), instances.begin(), instances.end());
    }
    bool IsPickupHint(CItemV2Instance& instance) override
    {
        return std::any_of(toPickUp.begin(), toPickUp.end(), [&](const auto& held) { return held.get() == &instance; });
    }
    void CollectPickups(CHierarchyObject&, std::vector<std::shared_ptr<CHierarchyObject>>& out) override
    {
        for (const auto& [pickup, instance] : pickups)
            out.push_back(pickup);
    }
    std::shared_ptr<CItemV2Instance> GetPickupInstance(CHierarchyObject& pickup) override
    {
        for (const auto& [held, instance] : pickups)
            if (held.get() == &pickup)
                return instance;
        return nullptr;
    }
    std::string GetInstanceName(CItemV2Instance& instance) override { return instance.GetName(); }
    std::string GetDefinitionName(CItemV2Instance& instance) override { return "Def" + instance.GetName(); }

    std::vector<std::shared_ptr<CItemV2Instance>> instances;
    std::vector<std::shared_ptr<CItemV2Instance>> toPickUp;
    std::vector<std::pair<std::shared_ptr<CHierarchyObject>, std::shared_ptr<CItemV2Instance>>> pickups;
};

// A hierarchy switcher that leads to a given scene.
class CHintProbeSwitcher : public CHierarchySwitcher
{
    TARVO_DECLARE_CLASS(CHintProbeSwitcher, CHierarchySwitcher)

public:
    std::shared_ptr<IHierarchy> GetTargetHierarchy() override { return target.lock(); }
    bool GetHintExclusionFlag() override { return changesLocation; }
    std::weak_ptr<IHierarchy> target;
    bool changesLocation = true;
};
TARVO_IMPLEMENT_CLASS(CHintProbeSwitcher, 0)
bool CHintProbeSwitcher::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}
// A project that plays a given scene.
class CHintProbeProject : public CProject
{
    TARVO_DECLARE_CLASS(CHintProbeProject, CProject)

public:
    std::shared_ptr<IHierarchy> GetActiveSceneHierarchy() const override { return playing.lock(); }
    std::weak_ptr<IHierarchy> playing;
};
TARVO_IMPLEMENT_CLASS(CHintProbeProject, 0)
bool CHintProbeProject::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}
} // namespace Tarvo

namespace Tarvo::Test
{
namespace
{
enum class Kind
{
    Nothing,  // offers nothing
    Usable,   // offers a use by itself
    Hit,      // its click would fire a game-play action
    Inactive, // would be usable, but takes no input
};

class HintSearchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        static const bool registered = []
        {
            CKelm::RegisterEngineClasses();
            CHintProbeAction::GetStaticTypeInfo();
            CHintProbeObject::GetStaticTypeInfo();
            CHintItemTarget::GetStaticTypeInfo();
            CHintItemV2Target::GetStaticTypeInfo();
            CHintProbeSwitcher::GetStaticTypeInfo();
            CHintProbeProject::GetStaticTypeInfo();
            return CRTTISystem::Get()._RegisterStaticTypes();
        }();
        ASSERT_TRUE(registered);
        ASSERT_NE(CKelm::CreateCore(), nullptr);
        m_savedSeed = GetHintSeed();
        m_start = NewScene();
        m_start->EnterLocation();
        m_hints = Make<CHintSystem>(m_start, "Hints", "CHintSystem");
        ASSERT_NE(m_hints, nullptr);
        m_hints->OnLoad();
    }
    void TearDown() override
    {
        for (const std::shared_ptr<CHierarchy>& scene : m_scenes)
            if (scene->IsAlive())
                scene->Finalize();
        m_scenes.clear();
        m_hints.reset();
        SetHintSeed(m_savedSeed);
        CKelm::ReleaseServiceSlots();
        CKelm::DestroyCore();
        CKelm::GetServiceSlots() = SKelmServiceSlots();
    }

    std::shared_ptr<CHierarchy> NewScene()
    {
        m_scenes.push_back(CreateHierarchy(false));
        return m_scenes.back();
    }

    template <class T = CHierarchyObject>
    static std::shared_ptr<T> Make(const std::shared_ptr<CHierarchy>& scene, const std::string& name,
                                   const std::string& className,
                                   const std::shared_ptr<IHierarchyObject>& parent = nullptr)
    {
        auto object = std::dynamic_pointer_cast<T>(scene->CreateObject(name, className, parent));
        EXPECT_NE(object, nullptr) << name;
        return object;
    }

    static std::shared_ptr<CHintProbeObject> Probe(const std::shared_ptr<CHierarchy>& scene, const std::string& name,
                                                   Kind kind, const std::shared_ptr<IHierarchyObject>& parent = nullptr)
    {
        auto object = Make<CHintProbeObject>(scene, name, "CHintProbeObject", parent);
        if (!object)
            return nullptr;
        object->usable = kind == Kind::Usable || kind == Kind::Inactive;
        if (kind == Kind::Hit)
            object->action = Make<CHintProbeAction>(scene, name + "Action", "CHintProbeAction", object);
        if (kind == Kind::Inactive)
            object->Deactivate();
        return object;
    }

    static std::shared_ptr<CHintProbeSwitcher> Switcher(const std::shared_ptr<CHierarchy>& from,
                                                        const std::string& name,
                                                        const std::shared_ptr<CHierarchy>& to)
    {
        auto switcher = Make<CHintProbeSwitcher>(from, name, "CHintProbeSwitcher");
        if (switcher)
            switcher->target = to;
        return switcher;
    }

    static std::shared_ptr<CHierarchyObject> RootOf(const std::shared_ptr<CHierarchy>& scene)
    {
        return std::dynamic_pointer_cast<CHierarchyObject>(scene->GetRoot());
    }

    // The names of the objects the hints name (switcher or object), in list order.
    static std::vector<std::string> Named(const HintList& hints)
    {
        std::vector<std::string> names;
        for (const std::shared_ptr<SHintData>& hint : hints)
        {
            if (hint->Switcher)
                names.push_back(hint->Switcher->GetName());
            else if (hint->Object)
                names.push_back(hint->Object->GetName());
            else
                names.push_back("#" + std::to_string(hint->Type));
        }
        return names;
    }

    std::vector<std::shared_ptr<CHierarchy>> m_scenes;
    std::shared_ptr<CHierarchy> m_start;
    std::shared_ptr<CHintSystem> m_hints;
    int32_t m_savedSeed = 0;
};

TEST_F(HintSearchTest, TheUseRuleNamesTheFirstObjectInSceneOrderThatOffersAUseOrWhoseClickWouldAct)
{
    struct Case
    {
        const char* what;
        std::vector<Kind> objects;
        int expected; // index of the hinted object, -1 for none
    };
    const Case cases[] = {
        {"nothing to offer", {Kind::Nothing, Kind::Nothing}, -1},
        {"a use offered after nothing", {Kind::Nothing, Kind::Usable}, 1},
        {"a click that would act comes first", {Kind::Nothing, Kind::Hit, Kind::Usable}, 1},
        {"an offered use comes first", {Kind::Usable, Kind::Hit}, 0},
        {"an inactive object takes no part", {Kind::Inactive, Kind::Nothing, Kind::Hit}, 2},
        {"only inactive objects", {Kind::Inactive}, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::shared_ptr<CHierarchy> scene = NewScene();
        auto hints = Make<CHintSystem>(scene, "Hints", "CHintSystem");
        std::vector<std::shared_ptr<CHintProbeObject>> objects;
        for (size_t i = 0; i < c.objects.size(); ++i)
            objects.push_back(Probe(scene, "Object" + std::to_string(i), c.objects[i]));

        LogCapture log;
        HintList results{std::make_shared<SHintData>()}; // emptied by the search
        const bool found = hints->SearchHint(RootOf(scene), results, true, false);

        EXPECT_FALSE(CActionLogic::IsDryRunMode());
        EXPECT_FALSE(CActionLogic::WasDryRunHit());
        for (const auto& object : objects)
        {
            if (object->action)
            {
                EXPECT_EQ(object->action->performed, 0) << "a dry run performed the action of " << object->GetName();
            }
        }
        if (c.expected < 0)
        {
            // Every object was tested.
            for (const auto& object : objects)
                EXPECT_EQ(object->dryRuns, object->IsActive() ? 1 : 0) << object->GetName();
            EXPECT_FALSE(found);
            EXPECT_TRUE(results.empty());
            continue;
        }
        ASSERT_TRUE(found);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0]->Type, int32_t(EHintType::UseObject));
        EXPECT_EQ(results[0]->Object, objects[size_t(c.expected)]);
        EXPECT_TRUE(log.Contains("Found Hint Use Object: Object" + std::to_string(c.expected)));
        // The objects after the found one are not tested.
        for (size_t i = size_t(c.expected) + 1; i < objects.size(); ++i)
            EXPECT_EQ(objects[i]->dryRuns, 0) << i;
    }
}

TEST_F(HintSearchTest, TheSeededShuffleDrawsForTheItemsBeforeTheObjects)
{
    // Objects A, B, C, D in scene order; B and D offer a use. Each row starts
    // from its seed; a shuffle of n elements draws for k = 1 .. n-1 the value
    // state mod (k+1) with state = (state * 32719 + 3) mod 32749.
    //   seed 100: states 29752, 24415, 20780, 31583
    //     no items: objects draw 0, 1, 0 -> BACD, BCAD, DCAB: D; seed left 20780
    //     A names two items: items take 29752; objects draw 24415 mod 2 = 1,
    //       20780 mod 3 = 2, 31583 mod 4 = 3 -> ABCD unchanged: B; seed left 31583
    //   seed 12345: states 22641, 8502, 6935, 21196
    //     no items: objects draw 1, 0, 3 -> ABCD, CBAD, CBAD: B; seed left 6935
    //     A names two items: items take 22641; objects draw 0, 2, 0 -> BACD,
    //       BACD, DACB: D; seed left 21196
    struct Case
    {
        int32_t seed;
        int relatedItems;
        const char* expected;
        int32_t seedAfter;
    };
    const Case cases[] = {
        {100, 0, "D", 20780},
        {100, 2, "B", 31583},
        {12345, 0, "B", 6935},
        {12345, 2, "D", 21196},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.seed) + " with " + std::to_string(c.relatedItems) + " items");
        const std::shared_ptr<CHierarchy> scene = NewScene();
        scene->EnterLocation();
        auto hints = Make<CHintSystem>(scene, "Hints", "CHintSystem");
        hints->OnLoad();
        auto a = Probe(scene, "A", Kind::Nothing);
        a->relatedItems = c.relatedItems;
        Probe(scene, "B", Kind::Usable);
        Probe(scene, "C", Kind::Nothing);
        Probe(scene, "D", Kind::Usable);

        CHintSystem::SetSearchSeed(c.seed);
        HintList results;
        ASSERT_TRUE(hints->SearchHintWithCustomSeed(results));
        EXPECT_EQ(Named(results), std::vector<std::string>{c.expected});
        EXPECT_EQ(GetHintSeed(), c.seedAfter);
        EXPECT_FALSE(IsHintCustomSeedMode());
        scene->Finalize();
    }
}

TEST_F(HintSearchTest, ASeededSearchLogsItsSeedAndTwoRunsFromOneSeedGiveTheSameHints)
{
    for (const char* name : {"A", "B", "C", "D", "E"})
        Probe(m_start, name, std::string(name) == "C" ? Kind::Nothing : Kind::Usable);
    ASSERT_EQ(GetHintSearch().get(), static_cast<IHintSearch*>(m_hints.get()));

    const auto play = [&](int32_t seed)
    {
        SetHintSeed(seed);
        std::vector<std::string> sequence;
        for (int i = 0; i < 6; ++i)
        {
            HintList results;
            EXPECT_TRUE(GetHintSearch()->SearchHintWithCustomSeed(results));
            for (const std::string& name : Named(results))
                sequence.push_back(name);
        }
        return sequence;
    };
    LogCapture log;
    const std::vector<std::string> first = play(12345);
    EXPECT_TRUE(log.Contains("Searching for hint with 12345 seed"));
    // The next search starts from the state the first one left: four draws
    // for a shuffle of five objects (22641, 8502, 6935, 21196).
    EXPECT_TRUE(log.Contains("Searching for hint with 21196 seed"));
    EXPECT_EQ(first.size(), 6u);
    EXPECT_EQ(play(12345), first);
    // Different seeds lead to different choices among the four usable objects.
    EXPECT_NE(play(100), first);
}

TEST_F(HintSearchTest, TheFastForwardSearchDoesNotShuffleAndDrawsNothing)
{
    Probe(m_start, "A", Kind::Nothing);
    Probe(m_start, "B", Kind::Usable);
    Probe(m_start, "C", Kind::Usable);
    SetHintSeed(4242);
    SetHintCustomSeedMode(true); // a draw would move the seed
    HintList results;
    const bool found = m_hints->SearchHintForFastForward(results);
    SetHintCustomSeedMode(false);
    ASSERT_TRUE(found);
    EXPECT_EQ(Named(results), std::vector<std::string>{"B"});
    EXPECT_EQ(GetHintSeed(), 4242);
}

// Four locations: Start, A, B, C. Start leads to A (first) and B; A leads
// back to Start and on to C; C leads back to A; B leads back to Start.
class SwitcherSearchTest : public HintSearchTest
{
protected:
    void SetUp() override
    {
        HintSearchTest::SetUp();
        if (HasFatalFailure())
            return;
        for (const char* name : {"A", "B", "C"})
            m_locations[name] = NewScene();
        m_locations["Start"] = m_start;
        m_switchers["StartToA"] = Switcher(m_start, "StartToA", m_locations["A"]);
        m_switchers["StartToB"] = Switcher(m_start, "StartToB", m_locations["B"]);
        m_switchers["AToStart"] = Switcher(m_locations["A"], "AToStart", m_start);
        m_switchers["AToC"] = Switcher(m_locations["A"], "AToC", m_locations["C"]);
        m_switchers["CToA"] = Switcher(m_locations["C"], "CToA", m_locations["A"]);
        m_switchers["BToStart"] = Switcher(m_locations["B"], "BToStart", m_start);
        // Every location holds an object with nothing to offer, which counts
        // how often the location was searched.
        for (const auto& [name, scene] : m_locations)
            m_counters[name] = Probe(scene, name + "Counter", Kind::Nothing);
        // And an object that offers a use once a case switches it on.
        for (const char* name : {"A", "B", "C"})
            m_uses[name] = Probe(m_locations[name], std::string(name) + "Use", Kind::Nothing);
    }

    std::map<std::string, std::shared_ptr<CHierarchy>> m_locations;
    std::map<std::string, std::shared_ptr<CHintProbeSwitcher>> m_switchers;
    std::map<std::string, std::shared_ptr<CHintProbeObject>> m_counters;
    std::map<std::string, std::shared_ptr<CHintProbeObject>> m_uses;
};

TEST_F(SwitcherSearchTest, TheHintIsTheFirstSwitcherTowardTheNearestLocationWithAUsableObject)
{
    struct Case
    {
        const char* what;
        std::vector<const char*> usableIn;
        const char* inactiveSwitcher;
        std::vector<std::string> expected; // the hint inside, then the switcher
    };
    const Case cases[] = {
        {"two locations away", {"C"}, "", {"CUse", "StartToA"}},
        {"one location away wins over two", {"C", "B"}, "", {"BUse", "StartToB"}},
        {"first in list order among equals", {"A", "B"}, "", {"AUse", "StartToA"}},
        {"an inactive switcher is not followed", {"C"}, "StartToA", {}},
        {"a way around an inactive switcher", {"C", "B"}, "StartToB", {"CUse", "StartToA"}},
        {"nothing anywhere", {}, "", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        for (const char* where : c.usableIn)
            m_uses[where]->usable = true;
        if (*c.inactiveSwitcher)
            m_switchers[c.inactiveSwitcher]->Deactivate();
        for (const auto& [name, counter] : m_counters)
            counter->dryRuns = 0;

        LogCapture log;
        HintList results;
        const bool found = m_hints->SearchHintForFastForward(results);

        EXPECT_EQ(found, !c.expected.empty());
        EXPECT_EQ(Named(results), c.expected);
        if (found)
        {
            EXPECT_EQ(results.back()->Type, int32_t(EHintType::LocationSwitcher));
            EXPECT_TRUE(log.Contains("Found Hint on Location switcher: " + c.expected.back()));
        }
        // No location is searched twice: the switchers back to the start and
        // the cycle A -> C -> A are passed over.
        for (const auto& [name, counter] : m_counters)
            EXPECT_LE(counter->dryRuns, 1) << name;
        if (c.expected.empty() && !*c.inactiveSwitcher)
        {
            for (const auto& [name, counter] : m_counters)
                EXPECT_EQ(counter->dryRuns, 1) << name << " was not reached";
        }

        for (const auto& [name, use] : m_uses)
            use->usable = false;
        if (*c.inactiveSwitcher)
            m_switchers[c.inactiveSwitcher]->Activate();
    }
}

// A hint that leads through a location switcher costs no recharge; a use in
// the scene itself does (the recharge time here is 1 s).
TEST_F(SwitcherSearchTest, ALocationSwitcherHintStartsNoRechargeWhereAUseDoes)
{
    ASSERT_TRUE(SetPropertyValue(*m_hints, "Hint load time", 1.0f));
    m_uses["B"]->usable = true;
    ASSERT_TRUE(m_hints->InvokeHint());
    ASSERT_EQ(m_hints->GetLastHints().back()->Type, int32_t(EHintType::LocationSwitcher));
    EXPECT_FALSE(m_hints->IsRecharging());
    Probe(m_start, "Here", Kind::Usable);
    ASSERT_TRUE(m_hints->InvokeHint());
    ASSERT_EQ(m_hints->GetLastHints().back()->Type, int32_t(EHintType::UseObject));
    EXPECT_TRUE(m_hints->IsRecharging());
}

TEST_F(SwitcherSearchTest, AProbeThatMayNotChangeLocationFollowsOnlySwitchersThatStayInIt)
{
    m_uses["B"]->usable = true;
    HintList results;
    EXPECT_FALSE(m_hints->SearchHint(RootOf(m_start), results, false, false));
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(m_counters["B"]->dryRuns, 0);

    m_switchers["StartToB"]->changesLocation = false;
    ASSERT_TRUE(m_hints->SearchHint(RootOf(m_start), results, false, false));
    EXPECT_EQ(Named(results), (std::vector<std::string>{"BUse", "StartToB"}));
}

// A second switcher to a location already reached is passed over: the
// location is searched once, and the hint names the first switcher to it.
TEST_F(SwitcherSearchTest, OfTwoSwitchersToOneLocationOnlyTheFirstIsFollowed)
{
    Switcher(m_start, "StartToAAgain", m_locations["A"]);
    m_uses["C"]->usable = true;
    HintList results;
    ASSERT_TRUE(m_hints->SearchHintForFastForward(results));
    EXPECT_EQ(Named(results), (std::vector<std::string>{"CUse", "StartToA"}));
    EXPECT_EQ(m_counters["A"]->dryRuns, 1);
}

TEST_F(SwitcherSearchTest, ASwitcherToAnUnloadedSceneIsPassedOver)
{
    m_uses["B"]->usable = true;
    m_switchers["StartToB"]->target.reset();
    m_switchers["AToC"]->target = m_locations["B"];
    HintList results;
    ASSERT_TRUE(m_hints->SearchHintForFastForward(results));
    EXPECT_EQ(Named(results), (std::vector<std::string>{"BUse", "StartToA"}));
}

// A zoom scene in the start location with one content in its zoom node.
class CloseZoomTest : public HintSearchTest
{
protected:
    void SetUp() override
    {
        HintSearchTest::SetUp();
        if (HasFatalFailure())
            return;
        m_zoomScene = Make<CZoomScene>(m_start, "ZoomScene", "CZoomScene");
        for (const char* field : {"Content Node", "PopUp Node", "MiniZoom Node"})
        {
            auto holder = Make<CWidget>(m_start, std::string(field) + "Holder", "CWidget", m_zoomScene);
            auto node = Make<CWidget>(m_start, field, "CWidget", holder);
            ASSERT_TRUE(m_zoomScene->FindProperty(field, "")->SetValue(node->GetGUID()));
            if (std::string(field) == "Content Node")
                m_node = node;
        }
        m_zoomScene->OnLoad();
        m_content = Make<CZoomContent>(m_start, "Closeup", "CZoomContent", m_node);
        m_content->SetVisible(false);
    }
    void Open()
    {
        m_zoomScene->SetZoomContent(m_content);
        m_zoomScene->Show();
        ASSERT_EQ(CZoomScene::GetShownZoomContent(), m_content);
    }

    std::shared_ptr<CZoomScene> m_zoomScene;
    std::shared_ptr<CWidget> m_node;
    std::shared_ptr<CZoomContent> m_content;
};

TEST_F(CloseZoomTest, AShownZoomIsTheRootAndWithNothingInItTheHintIsToCloseIt)
{
    Probe(m_start, "Outside", Kind::Usable);
    Probe(m_start, "Inside", Kind::Nothing, m_content);
    Open();
    EXPECT_EQ(m_hints->GetHintRoot(), m_content);

    LogCapture log;
    HintList results;
    ASSERT_TRUE(m_hints->SearchHintForFastForward(results));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0]->Type, int32_t(EHintType::CloseZoom));
    EXPECT_TRUE(log.Contains("Found Hint On Close zoom: Closeup"));
}

// The hint system's quiet probe never answers with closing the close-up: with
// nothing else to do a shown close-up leaves the probe empty-handed.
TEST_F(CloseZoomTest, AProbeNeverTakesClosingTheShownZoomForAHint)
{
    Probe(m_start, "Inside", Kind::Nothing, m_content);
    Open();
    HintList results;
    ASSERT_TRUE(m_hints->SearchHintForFastForward(results));
    ASSERT_EQ(results.size(), 1u);
    ASSERT_EQ(results[0]->Type, int32_t(EHintType::CloseZoom));
    EXPECT_FALSE(m_hints->HasHintIn(m_start));
    Probe(m_start, "Outside", Kind::Usable);
    EXPECT_TRUE(m_hints->HasHintIn(m_start)) << "a use in the location is a hint to the probe";
}

// Closing the close-up is a hint only where the player sees where to click:
// without a close control none is given (and it costs nothing); with the
// content's own close button it is.
TEST_F(CloseZoomTest, ClosingIsGivenAsAHintOnlyWithAControlToPointAt)
{
    Open();
    LogCapture log;
    EXPECT_FALSE(m_hints->InvokeHint());
    EXPECT_TRUE(log.Contains("no close control to point at: no hint is given"));
    Make<CWidget>(m_start, "Close", "CButton", m_content);
    EXPECT_TRUE(m_hints->InvokeHint());
    EXPECT_TRUE(log.Contains("Found Hint On Close zoom: Closeup"));
}

// Closing the close-up costs no recharge (the recharge time here is 1 s).
TEST_F(CloseZoomTest, ClosingTheZoomStartsNoRecharge)
{
    ASSERT_TRUE(SetPropertyValue(*m_hints, "Hint load time", 1.0f));
    Make<CWidget>(m_start, "Close", "CButton", m_content);
    Open();
    ASSERT_TRUE(m_hints->InvokeHint());
    ASSERT_EQ(m_hints->GetLastHints().back()->Type, int32_t(EHintType::CloseZoom));
    EXPECT_FALSE(m_hints->IsRecharging());
}

TEST_F(CloseZoomTest, AUsableObjectInTheShownZoomComesBeforeClosingIt)
{
    Probe(m_start, "Outside", Kind::Usable);
    Probe(m_start, "Inside", Kind::Hit, m_content);
    Open();
    HintList results;
    ASSERT_TRUE(m_hints->SearchHintForFastForward(results));
    EXPECT_EQ(Named(results), std::vector<std::string>{"Inside"});
}

TEST_F(CloseZoomTest, WithoutAShownZoomTheSceneRootIsSearchedAndAClosedZoomsObjectsCountAsActive)
{
    // The closed zoom's object is found (its content is marked force-visible
    // while the root is searched) and the mark is gone afterwards.
    Probe(m_start, "Inside", Kind::Usable, m_content);
    EXPECT_EQ(m_hints->GetHintRoot(), RootOf(m_start));
    HintList results;
    ASSERT_TRUE(m_hints->SearchHint(m_content, results, true, false));
    EXPECT_EQ(Named(results), std::vector<std::string>{"Inside"});
    EXPECT_FALSE(m_content->GetForceVisible());
}

TEST_F(HintSearchTest, TheSearchStartsInTheSceneTheProjectPlaysNotInTheHintSystemsOwnScene)
{
    // The hint system lives in a scene of its own (as in a HUD); the player
    // is in another scene of the project.
    const std::shared_ptr<CHierarchy> projectScene = NewScene();
    auto project = Make<CHintProbeProject>(projectScene, "Game", "CHintProbeProject");
    ASSERT_NE(project, nullptr);
    m_start->SetProject(project);
    const std::shared_ptr<CHierarchy> location = NewScene();
    location->SetProject(project);
    Probe(m_start, "InHintScene", Kind::Usable);
    Probe(location, "InLocation", Kind::Usable);

    HintList results;
    ASSERT_TRUE(m_hints->SearchHintForFastForward(results));
    EXPECT_EQ(Named(results), std::vector<std::string>{"InHintScene"}) << "without a played scene";

    project->playing = location;
    EXPECT_EQ(m_hints->GetHintRoot(), RootOf(location));
    ASSERT_TRUE(m_hints->SearchHintForFastForward(results));
    EXPECT_EQ(Named(results), std::vector<std::string>{"InLocation"});
    m_start->SetProject(nullptr);
    location->SetProject(nullptr);
}

TEST_F(HintSearchTest, ADestroyedHintSystemIsNoLongerInstalledAndFindsNothing)
{
    Probe(m_start, "A", Kind::Usable);
    EXPECT_EQ(CHintSystem::GetInstance(), m_hints);
    ASSERT_EQ(GetHintSearch().get(), static_cast<IHintSearch*>(m_hints.get()));

    m_hints->Destroy();
    EXPECT_EQ(CHintSystem::GetInstance(), nullptr);
    EXPECT_EQ(GetHintSearch(), nullptr);
    HintList results;
    EXPECT_FALSE(m_hints->SearchHintForFastForward(results));
}
// A start location whose player carries items; the targets are game objects
// that read the held item.
class ItemHintTest : public HintSearchTest
{
protected:
    void SetUp() override
    {
        HintSearchTest::SetUp();
        if (HasFatalFailure())
            return;
        m_inventory = std::make_shared<CHintProbeInventory>();
        SetHintInventory(m_inventory);
        // The items live in a scene of their own, outside the searched ones.
        const std::shared_ptr<CHierarchy> items = NewScene();
        for (const char* name : {"Key", "Gem", "Coin"})
            m_items[name] = Make<CItem>(items, name, "CItem");
        m_held = Make<CItem>(items, "Held", "CItem");
    }
    void TearDown() override
    {
        SetHintInventory(nullptr);
        HintSearchTest::TearDown();
    }
    std::shared_ptr<CHintItemTarget> Target(const std::shared_ptr<CHierarchy>& scene, const std::string& name)
    {
        auto target = Make<CHintItemTarget>(scene, name, "CHintItemTarget");
        if (target)
            target->inventory = m_inventory;
        return target;
    }

    std::shared_ptr<CHintProbeInventory> m_inventory;
    std::map<std::string, std::shared_ptr<CItem>> m_items;
    std::shared_ptr<CItem> m_held;
};

TEST_F(ItemHintTest, ACarriedItemIsTriedOnEachObjectInTurnAndTheFirstObjectThatTakesOneWins)
{
    struct Case
    {
        const char* what;
        std::vector<const char*> carried;
        const char* untried;
        const char* lockAccepts;   // the first object takes this item outright
        const char* chestOpensWith; // the second object's use fires with this item
        const char* item;           // expected item, "" for no item hint
        const char* object;
    };
    const Case cases[] = {
        {"the first object wins over the first item", {"Key", "Gem"}, "", "Gem", "Key", "Gem", "Lock"},
        {"a dry run of the use finds the second object", {"Key", "Gem"}, "", "", "Key", "Key", "Chest"},
        {"an item that is not to be tried is passed over", {"Key", "Gem"}, "Gem", "Gem", "Key", "Key", "Chest"},
        {"nothing takes the carried items", {"Coin"}, "", "Gem", "Key", "", ""},
        {"nothing carried", {}, "", "Gem", "Key", "", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::shared_ptr<CHierarchy> scene = NewScene();
        auto lock = Target(scene, "Lock");
        auto chest = Target(scene, "Chest");
        lock->accepts = *c.lockAccepts ? m_items[c.lockAccepts] : nullptr;
        chest->opensWith = *c.chestOpensWith ? m_items[c.chestOpensWith] : nullptr;
        chest->action = Make<CHintProbeAction>(scene, "Open", "CHintProbeAction", chest);
        m_inventory->carried.clear();
        for (const char* name : c.carried)
            m_inventory->carried.push_back(m_items[name]);
        m_inventory->untried.clear();
        if (*c.untried)
            m_inventory->untried.push_back(m_items[c.untried]);
        m_inventory->picked = m_held;

        LogCapture log;
        HintList results;
        const bool found = m_hints->SearchHint(RootOf(scene), results, true, false);

        // The player's own held item is back, and the use was only tried.
        EXPECT_EQ(m_inventory->picked, m_held);
        EXPECT_EQ(chest->action->performed, 0);
        if (!*c.item)
        {
            EXPECT_FALSE(found);
            EXPECT_TRUE(results.empty());
        }
        else
        {
            ASSERT_TRUE(found);
            ASSERT_EQ(results.size(), 1u);
            EXPECT_EQ(results[0]->Type, int32_t(EHintType::UseItemOnObject));
            EXPECT_EQ(results[0]->Item, m_items[c.item]);
            ASSERT_NE(results[0]->Object, nullptr);
            EXPECT_EQ(results[0]->Object->GetName(), c.object);
            EXPECT_TRUE(log.Contains(std::string("Found Hint Item on Object: ") + c.item + "(" + c.item + " shown) on " +
                                     c.object));
        }
    }
}

TEST_F(ItemHintTest, WithoutAnInventoryNoItemIsTriedAndTheHeldItemIsLeftAlone)
{
    auto lock = Target(m_start, "Lock");
    lock->accepts = m_items["Key"];
    m_inventory->carried = {m_items["Key"]};
    m_inventory->exists = false;
    m_inventory->picked = m_held;
    HintList results;
    EXPECT_FALSE(m_hints->SearchHintForFastForward(results));
    EXPECT_EQ(m_inventory->sets, 0);
    EXPECT_EQ(lock->dryRuns, 0);

    m_inventory->exists = true;
    ASSERT_TRUE(m_hints->SearchHintForFastForward(results));
    EXPECT_EQ(Named(results), std::vector<std::string>{"Lock"});
}

TEST_F(ItemHintTest, AnItemUseComesBeforeAPlainUseAndPickingUpComesLast)
{
    struct Case
    {
        const char* what;
        bool lockTakesKey;
        bool usable;
        bool collectable;
        int32_t type; // -1: none
        const char* named;
    };
    const Case cases[] = {
        {"all three", true, true, true, int32_t(EHintType::UseItemOnObject), "Lock"},
        {"a use and a pickup", false, true, true, int32_t(EHintType::UseObject), "Lever"},
        {"only a pickup", false, false, true, int32_t(EHintType::CollectObject), "Shell"},
        {"nothing", false, false, false, -1, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The pickup comes first in scene order: the order of the rules decides.
        const std::shared_ptr<CHierarchy> scene = NewScene();
        auto shell = Probe(scene, "Shell", Kind::Nothing);
        shell->collectable = c.collectable;
        Probe(scene, "Lever", c.usable ? Kind::Usable : Kind::Nothing);
        auto lock = Target(scene, "Lock");
        lock->accepts = c.lockTakesKey ? m_items["Key"] : nullptr;
        m_inventory->carried = {m_items["Key"]};

        LogCapture log;
        HintList results;
        const bool found = m_hints->SearchHint(RootOf(scene), results, true, false);
        ASSERT_EQ(found, c.type >= 0);
        if (found)
        {
            ASSERT_EQ(results.size(), 1u);
            EXPECT_EQ(results[0]->Type, c.type);
            const std::shared_ptr<CGameObject> named =
                c.type == int32_t(EHintType::CollectObject) ? results[0]->Pickable : results[0]->Object;
            ASSERT_NE(named, nullptr);
            EXPECT_EQ(named->GetName(), c.named);
            if (c.type == int32_t(EHintType::CollectObject))
            {
                EXPECT_TRUE(log.Contains("Found Hint on Collectable GameObject: Shell"));
            }
        }
    }
}

TEST_F(CloseZoomTest, AClosedUpThingToDoLeadsThroughTheZoomSwitcherBeforeAnyOtherScene)
{
    // The start holds a close-up switcher to the zoom content and a switcher
    // to another location; both places hold something to use. The close-up
    // is listed first, whatever the scene order.
    const std::shared_ptr<CHierarchy> elsewhere = NewScene();
    Probe(elsewhere, "Far", Kind::Usable);
    Switcher(m_start, "Road", elsewhere);
    auto inside = Probe(m_start, "Inside", Kind::Usable, m_content);
    auto cabinet = Make<CZoomSwitcher>(m_start, "Cabinet", "CZoomSwitcher");
    ASSERT_NE(cabinet, nullptr);
    ASSERT_TRUE(cabinet->FindProperty("Target", "")->SetValue(m_content->GetGUID()));
    ASSERT_EQ(cabinet->GetZoomContent(), m_content);

    const LogCapture log{LogCapture::WithPrefix{}};
    HintList results;
    ASSERT_TRUE(m_hints->SearchHintForFastForward(results));
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0]->Object, inside);
    EXPECT_EQ(results[1]->Type, int32_t(EHintType::ZoomSwitcher));
    EXPECT_EQ(results[1]->ZoomSwitcher, cabinet);
    EXPECT_EQ(results[1]->Switcher, nullptr);
    const std::vector<std::string> lines = log.With("Found Hint on Zoom switcher: Cabinet, target: ");
    ASSERT_EQ(lines.size(), 1u);
    // Filed, like the other searches' lines, under the hint logic and the walk.
    EXPECT_EQ(lines[0].rfind("[HintLogic.cpp ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("[Tarvo::CPAHintLogic::SearchHintOnLocationSwitchers"), std::string::npos) << lines[0];
    EXPECT_FALSE(m_content->GetForceVisible());

    // With nothing left in the close-up the road is the way; an inactive
    // close-up switcher is not followed even when its content holds a use.
    inside->usable = false;
    ASSERT_TRUE(m_hints->SearchHintForFastForward(results));
    EXPECT_EQ(Named(results), (std::vector<std::string>{"Far", "Road"}));
    inside->usable = true;
    cabinet->Deactivate();
    ASSERT_TRUE(m_hints->SearchHintForFastForward(results));
    EXPECT_EQ(Named(results), (std::vector<std::string>{"Far", "Road"}));
}

// The item-v2 rule tries every instance on an object before the next object,
// passes over the instances that are to be picked up, and names the object,
// the instance and its definition. A pickup is the hint only when no object
// is to be picked up and nothing is to be used.
TEST_F(HintSearchTest, ItemV2InstancesAreTriedObjectByObjectAndAPickupComesAfterEveryObject)
{
    struct Case
    {
        const char* what;
        bool secondToPickUp; // I2 is something to pick up, not to use
        bool targets;        // A takes I2, B takes I1
        bool collectable;    // the object C is to be picked up
        EHintType type;
        const char* object; // the object named (the pickup for CollectItemV2)
        const char* instance;
        const char* line;
    };
    const Case cases[] = {
        {"the first object wins with the instance it takes", false, true, true, EHintType::UseItemV2OnObject, "A", "I2",
         "Found Hint Item on Object: I2(DefI2) on A"},
        {"an instance to pick up is not used", true, true, true, EHintType::UseItemV2OnObject, "B", "I1",
         "Found Hint Item on Object: I1(DefI1) on B"},
        {"a collectable object before the pickup", false, false, true, EHintType::CollectObject, "C", "",
         "Found Hint on Collectable GameObject: C"},
        {"the pickup last", false, false, false, EHintType::CollectItemV2, "P", "I1",
         "Found Hint Pick ItemObject : P(DefI1)"},
    };
    const auto items = std::make_shared<CHintProbeItemsV2>();
    SetHintItemsV2(items);
    // The second item system's own answers come back however the test ends.
    const std::shared_ptr<void> restore(nullptr, [](void*) { InstallItemV2HintAnswers(); });
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::shared_ptr<CHierarchy> scene = NewScene();
        const std::shared_ptr<CHierarchy> bag = NewScene();
        const auto i1 = Make<CItemV2Instance>(bag, "I1", "CItemV2Instance");
        const auto i2 = Make<CItemV2Instance>(bag, "I2", "CItemV2Instance");
        ASSERT_TRUE(i1 && i2);
        items->instances = {i1, i2};
        items->toPickUp = c.secondToPickUp ? std::vector{i2} : std::vector<std::shared_ptr<CItemV2Instance>>{};
        const auto pickup = Make<CWidget>(scene, "P", "CWidget");
        items->pickups = {{pickup, i1}};
        for (const auto& [name, takes] : {std::pair{"A", i2}, std::pair{"B", i1}})
        {
            auto target = Make<CHintItemV2Target>(scene, name, "CHintItemV2Target");
            target->takes = c.targets ? takes : nullptr;
            target->action = Make<CHintProbeAction>(scene, std::string(name) + "Action", "CHintProbeAction", target);
        }
        Probe(scene, "C", Kind::Nothing)->collectable = c.collectable;

        LogCapture log;
        HintList results;
        ASSERT_TRUE(m_hints->SearchHint(RootOf(scene), results, true, false));
        ASSERT_EQ(results.size(), 1u);
        const SHintData& hint = *results[0];
        EXPECT_EQ(hint.Type, int32_t(c.type));
        if (c.type == EHintType::UseItemV2OnObject)
        {
            ASSERT_NE(hint.Object, nullptr);
            EXPECT_EQ(hint.Object->GetName(), c.object);
        }
        if (c.type == EHintType::CollectObject)
        {
            ASSERT_NE(hint.Pickable, nullptr);
            EXPECT_EQ(hint.Pickable->GetName(), c.object);
        }
        EXPECT_EQ(hint.ItemV2, *c.instance ? (c.instance == std::string("I1") ? i1 : i2) : nullptr);
        EXPECT_EQ(log.Count(c.line), 1u);
    }
}

} // namespace
} // namespace Tarvo::Test

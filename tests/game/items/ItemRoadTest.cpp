// An item's own side of the road into the inventory and back, on the
// inventory fixture's location: which way a collect request goes, the order
// of the pick events, sounds and the achievement event, what a refused
// collect leaves silent, the landing bookkeeping and its dock particle,
// spending instances, the return to the scene and the holder's calls.
#include "InventoryTestSupport.h"

#include "core/Kelm.h"
#include "core/KelmEnums.h"
#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/FunctionImpl.h"
#include "reflection/Property.h"
#include "reflection/RttiSystem.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace Tarvo
{
// Notes each call of its functions in the log as "event <name> <function>".
class CItemRoadWatcher : public CHierarchyObject2D
{
    TARVO_DECLARE_CLASS(CItemRoadWatcher, CHierarchyObject2D)

public:
    void Note(const char* what) { TARVO_LOG_INFO(0, "event %s %s", GetName().c_str(), what); }
    void NotePicked(const SEventCallInfo&) { Note("picked trigger"); }
    void ItemFlightEnd(const SEventCallInfo&) { Note("ItemFlightEnd"); }
    void ItemReturnedToMap(const SEventCallInfo&) { Note("ItemReturnedToMap"); }
};
TARVO_IMPLEMENT_CLASS(CItemRoadWatcher, 0)
bool CItemRoadWatcher::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddFunction(CreateFunctionDef("NotePicked", &CItemRoadWatcher::NotePicked, 0));
    type->AddFunction(CreateFunctionDef("ItemFlightEnd", &CItemRoadWatcher::ItemFlightEnd, 0));
    type->AddFunction(CreateFunctionDef("ItemReturnedToMap", &CItemRoadWatcher::ItemReturnedToMap, 0));
    return true;
}

// A holder that has "ItemFlightEnd" and nothing else.
class CItemRoadFlightEndHolder : public CHierarchyObject2D
{
    TARVO_DECLARE_CLASS(CItemRoadFlightEndHolder, CHierarchyObject2D)

public:
    void ItemFlightEnd(const SEventCallInfo&) { TARVO_LOG_INFO(0, "event %s ItemFlightEnd", GetName().c_str()); }
};
TARVO_IMPLEMENT_CLASS(CItemRoadFlightEndHolder, 0)
bool CItemRoadFlightEndHolder::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddFunction(CreateFunctionDef("ItemFlightEnd", &CItemRoadFlightEndHolder::ItemFlightEnd, 0));
    return true;
}
} // namespace Tarvo

namespace ItemRoadTests
{
using namespace Tarvo;
using namespace Tarvo::Test;
using Strings = std::vector<std::string>;

bool RegisterItemRoadProbes()
{
    static const bool registered = []
    {
        CKelm::RegisterEngineClasses();
        CItemRoadWatcher::GetStaticTypeInfo();
        CItemRoadFlightEndHolder::GetStaticTypeInfo();
        return CRTTISystem::Get()._RegisterStaticTypes();
    }();
    return registered;
}

// Game sounds noted in the log, so that they stand in order among the events.
class ItemRoadSoundLog final : public IGameSoundTable
{
public:
    void RegisterSoundName(const std::string&) override {}
    bool PlaySoundName(const std::string& name) override
    {
        TARVO_LOG_INFO(0, "event sound %s", name.c_str());
        return true;
    }
};

// The project side: fast-forward as told, achievement events noted in the log.
class ItemRoadProject final : public IHierarchyProject
{
public:
    void AddObjectToDestroy(const std::shared_ptr<IHierarchyObject>&) override {}
    bool IsFastForwarding() const override { return fastForwarding; }
    void NotifyAchievementEvent(int event, int, int category, const std::shared_ptr<IHierarchyObject>& object,
                                float) override
    {
        if (event == EAchievementEvent::Collect && category == EAchievementCategory::Item)
            TARVO_LOG_INFO(0, "event achievement Collect %s", object ? object->GetName().c_str() : "-");
    }
    bool fastForwarding = false;
};

class ItemRoad : public InventorySceneTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(RegisterItemRoadProbes());
        InventorySceneTest::SetUp();
        m_project = std::make_shared<ItemRoadProject>();
        scene->SetProject(m_project);
        m_soundLog = std::make_shared<ItemRoadSoundLog>();
        GameSoundTable::Install(m_soundLog);
    }
    Strings Events() { return TakeEvents(*m_log); }
    // A log action in the item's event group.
    void LogOn(const std::shared_ptr<CItem>& item, const std::string& event)
    {
        const auto action = scene->CreateObject(event + "_road", "CLogDebugInfoAction", item);
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(action->FindProperty("Log text", "")->SetFromString("event " + item->GetName() + " " + event));
    }
    template <class T> std::shared_ptr<T> Make(const std::string& name, const std::string& className)
    {
        return std::dynamic_pointer_cast<T>(scene->CreateObject(name, className, scene->FindObjectByPath("Screen")));
    }
    // The flights under the flight root, in order.
    std::vector<std::shared_ptr<CItemFlight>> Flights() const
    {
        std::vector<std::shared_ptr<CItemFlight>> flights;
        for (int i = 0; i < FlightRoot()->GetChildCount(); ++i)
            if (auto flight = std::dynamic_pointer_cast<CItemFlight>(FlightRoot()->GetChild(i)))
                flights.push_back(flight);
        return flights;
    }
    void Collect(const std::shared_ptr<CItem>& item, uint32_t flags,
                 const std::shared_ptr<CHierarchyObject2D>& source = nullptr)
    {
        SItemCollectRequest request;
        request.flags = flags;
        request.source = source;
        item->Collect(request);
    }

    std::shared_ptr<ItemRoadProject> m_project;
    std::shared_ptr<ItemRoadSoundLog> m_soundLog;
};

// An instant collect lands the instance before the pick events; the event
// definition goes before the event field, the finding sound after both and
// the achievement event last.
TEST_F(ItemRoad, AnInstantCollectLandsFirstThenPicksThenPlaysThenReports)
{
    const auto key = Item("Key");
    LogOn(key, "OnFlightStart");
    const auto watcher = Make<CItemRoadWatcher>("Watcher", "CItemRoadWatcher");
    ASSERT_NE(watcher, nullptr);
    ASSERT_TRUE(key->ConnectTriggerTo("OnPickedFromLocation", watcher, "NotePicked"));
    Events();
    Collect(key, SItemCollectRequest::kInstant);
    Strings events = Events();
    std::erase(events, "sound Inventory_up"); // the bar's own opening
    EXPECT_EQ(events, (Strings{"Key OnFlightStart", "Key OnFlightEnd", "Watcher picked trigger", "Key picked",
                               "sound Item_Finding", "achievement Collect Key"}));
    EXPECT_EQ(key->GetInstancesCollected(), 1);
    EXPECT_FALSE(key->HasStartedFlight());
    EXPECT_TRUE(Flights().empty());
}

// While the game fast-forwards the pick events fire and no sound plays, for
// a collectable item as for one that is not.
TEST_F(ItemRoad, WhileFastForwardingThePickFiresItsEventsWithoutASound)
{
    for (const bool fastForwarding : {false, true})
    {
        SCOPED_TRACE(fastForwarding ? "fast-forwarding" : "playing");
        m_project->fastForwarding = fastForwarding;
        const auto collectable = Item(fastForwarding ? "Thing1" : "Thing2");
        const auto still = Item(fastForwarding ? "Thing3" : "Thing4");
        still->SetCollectable(false);
        Events();
        collectable->PickFromLocation(true);
        still->PickFromLocation(true);
        collectable->PickFromLocation(false);
        Strings expected{collectable->GetName() + " picked", still->GetName() + " picked",
                         collectable->GetName() + " picked"};
        if (!fastForwarding)
        {
            expected.insert(expected.begin() + 1, "sound Item_Finding");
            expected.insert(expected.begin() + 3, "sound Item_Static_Finding");
        }
        EXPECT_EQ(Events(), expected);
    }
}

// Without an inventory, or for a used-up item, a collect does nothing at all.
TEST_F(ItemRoad, ARefusedCollectFiresPlaysAndReportsNothing)
{
    const auto watcher = Make<CItemRoadWatcher>("Watcher", "CItemRoadWatcher");
    ASSERT_NE(watcher, nullptr);
    const std::shared_ptr<CHierarchyObject2D> source = ItemObject("Key");
    for (const char* name : {"Key", "Gem"})
    {
        LogOn(Item(name), "OnFlightStart");
        ASSERT_TRUE(Item(name)->ConnectTriggerTo("OnPickedFromLocation", watcher, "NotePicked"));
    }
    Item("Gem")->SetObjectState(-1);
    Events();
    for (const uint32_t flags : {0u, SItemCollectRequest::kInstant, SItemCollectRequest::kFromCursor,
                                 SItemCollectRequest::kNewObjectPanel})
        Collect(Item("Gem"), flags, source);
    EXPECT_EQ(Events(), Strings{}) << "a used-up item";
    EXPECT_EQ(Item("Gem")->GetObjectState(), -1);

    scene->DestroyObject(Inventory());
    ASSERT_EQ(CInventory::GetInstance(), nullptr);
    for (const uint32_t flags : {0u, SItemCollectRequest::kInstant})
        Collect(Item("Key"), flags, source);
    EXPECT_EQ(Events(), Strings{}) << "no inventory";
    EXPECT_EQ(Item("Key")->GetObjectState(), 0);
    EXPECT_TRUE(source->IsVisible());
}

// The first branch that applies: from the cursor (one leg straight into the
// slot), instant (no flight), else a flight from the source by the pause
// point; a source is hidden only for an item that is not collectable.
TEST_F(ItemRoad, ACollectRequestTakesTheFirstWayThatApplies)
{
    struct Case
    {
        const char* item;
        bool collectable;
        uint32_t flags;
        size_t legs; // of the flight it starts; 0 for none
        int collected;
        bool sourceShown;
    };
    constexpr uint32_t kInstant = SItemCollectRequest::kInstant, kCursor = SItemCollectRequest::kFromCursor;
    const Case cases[] = {
        {"Thing1", true, kCursor, 1, 0, true},
        {"Thing2", true, kCursor | kInstant, 1, 0, true},
        {"Thing3", true, kInstant, 0, 1, true},
        {"Thing4", true, 0, 2, 0, true},
        {"Thing5", false, kInstant, 0, 0, false},
        {"Thing6", false, kCursor, 0, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.item);
        const auto item = Item(c.item);
        item->SetCollectable(c.collectable);
        const auto source = Make<CHierarchyObject2D>(std::string("From") + c.item, "CHierarchyObject2D");
        ASSERT_NE(source, nullptr);
        source->SetGlobalPosition(vec2(700.0f, 400.0f));
        const size_t before = Flights().size();
        Events();
        Collect(item, c.flags, source);
        const auto flights = Flights();
        ASSERT_EQ(flights.size(), before + (c.legs > 0 ? 1 : 0));
        if (c.legs > 0)
        {
            EXPECT_EQ(flights.back()->GetLegs().size(), c.legs);
        }
        EXPECT_EQ(item->GetInstancesCollected(), c.collected);
        EXPECT_EQ(source->IsVisible(), c.sourceShown);
        EXPECT_EQ(item->GetObjectState(), c.collectable ? 1 : 2);
        const Strings events = Events();
        EXPECT_NE(std::find(events.begin(), events.end(), std::string(c.item) + " picked"), events.end());
        EXPECT_NE(std::find(events.begin(), events.end(),
                            std::string(c.collectable ? "sound Item_Finding" : "sound Item_Static_Finding")),
                  events.end());
        if (!c.collectable)
        {
            ASSERT_TRUE(Inventory()->ReleaseSceneItem(item));
        }
        Step(200);
    }
    EXPECT_TRUE(Flights().empty()) << "every flight landed";
    for (const char* name : {"Thing1", "Thing2", "Thing4"})
        EXPECT_EQ(Item(name)->GetInstancesCollected(), 1) << name;
}

// The dock particle plays at an item's first landing only; a landing with
// nothing pending (a held item flown back into its slot) moves no count but
// fires the flight events again.
TEST_F(ItemRoad, OnlyTheFirstLandingPlaysTheDockParticleAndANothingPendingLandingCountsNothing)
{
    const auto coin = Item("Coin"); // Stack, 3 left
    LogOn(coin, "OnFlightStart");
    Collect(coin, SItemCollectRequest::kInstant);
    ASSERT_EQ(coin->GetObjectState(), 1);
    EXPECT_NE(Slot(0)->FindChildByName("____ITEM__DOCK__PARTCLE_0"), nullptr);
    EXPECT_EQ(CInventorySlot::GetNextDockParticleNumber(), 1);
    Collect(coin, SItemCollectRequest::kInstant);
    EXPECT_EQ(coin->GetInstancesCollected(), 2);
    EXPECT_EQ(CInventorySlot::GetNextDockParticleNumber(), 1) << "a second landing plays nothing";

    Events();
    coin->OnFlightStart();
    EXPECT_TRUE(coin->HasStartedFlight());
    coin->OnFlightEnd();
    EXPECT_EQ(Events(), (Strings{"Coin OnFlightStart", "Coin OnFlightEnd"}));
    EXPECT_EQ(coin->GetInstancesCollected(), 2);
    EXPECT_EQ(coin->GetInstancesLeft(), 1);
    EXPECT_FALSE(coin->HasStartedFlight());
    EXPECT_EQ(CInventorySlot::GetNextDockParticleNumber(), 1);

    // A landing called without a flight leaves the flying count at none, so
    // the next flight counts as flying.
    coin->OnFlightEnd();
    coin->OnFlightStart();
    EXPECT_TRUE(coin->HasStartedFlight());
}

// Spending: a Normal or Partial item is used up at once; a Stack gives one
// instance, goes back to its scene while instances are left to find, and
// stays in its slot while one is still on its way.
TEST_F(ItemRoad, SpendingAnInstanceByTheItemsType)
{
    struct Case
    {
        const char* what;
        const char* item;
        int instantCollects;
        bool oneMoreFlying;
        Strings returns; // of each ConsumeInstance, then the state after the last
        int state;
        bool inSlot;
    };
    const Case cases[] = {
        {"Normal", "Key", 1, false, {"0"}, -1, false},
        {"Partial of 3 with 2", "Gem", 2, false, {"0"}, -1, false},
        {"Stack of 3, all collected", "Coin", 3, false, {"2", "1", "0"}, -1, false},
        {"Stack with 2 left to find", "Coin", 1, false, {"0"}, 0, false},
        {"Stack with one on its way", "Coin", 1, true, {"0"}, 1, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        InventorySceneTest::TearDown();
        InventorySceneTest::SetUp();
        const auto item = Item(c.item);
        for (int i = 0; i < c.instantCollects; ++i)
            Collect(item, SItemCollectRequest::kInstant);
        if (c.oneMoreFlying)
            Collect(item, 0, ItemObject("Key"));
        ASSERT_NE(item->GetInventorySlot(), nullptr);
        Strings returns;
        for (size_t i = 0; i < c.returns.size(); ++i)
        {
            if (i + 1 < c.returns.size())
            {
                EXPECT_EQ(item->GetObjectState(), 1);
            }
            returns.push_back(std::to_string(item->ConsumeInstance()));
            if (i + 1 < c.returns.size())
            {
                EXPECT_EQ(item->GetObjectState(), 1) << "instances remain";
            }
        }
        EXPECT_EQ(returns, c.returns);
        EXPECT_EQ(item->GetObjectState(), c.state);
        EXPECT_EQ(item->GetInventorySlot() != nullptr, c.inSlot);
        if (!c.inSlot)
        {
            EXPECT_EQ(item->GetOwnerSlot(), nullptr);
        }
        if (std::string(c.item) != "Coin")
        {
            EXPECT_EQ(item->GetInstancesCollected(), 0);
        }
    }
}

// Back in the scene: the item's own actions, then each of the holder's two
// calls when it has that function, in this order; nothing for a used-up item.
TEST_F(ItemRoad, AReturnedItemCallsWhatItsHolderHas)
{
    struct Case
    {
        const char* holderClass;
        int state;
        Strings events;
    };
    const Case cases[] = {
        {"CItemRoadWatcher", 0, {"Key OnReturnedToMap", "Holder0 ItemFlightEnd", "Holder0 ItemReturnedToMap"}},
        {"CItemRoadFlightEndHolder", 0, {"Key OnReturnedToMap", "Holder1 ItemFlightEnd"}},
        {"CHierarchyObject2D", 1, {"Key OnReturnedToMap"}},
        {"CItemRoadWatcher", -1, {}},
    };
    const auto key = Item("Key");
    LogOn(key, "OnReturnedToMap");
    int made = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.holderClass + std::string(" ") + std::to_string(c.state));
        const auto holder = Make<CHierarchyObject2D>("Holder" + std::to_string(made++), c.holderClass);
        ASSERT_NE(holder, nullptr);
        key->SetSlot(holder);
        key->SetObjectState(c.state);
        Events();
        key->OnReturnedToMap();
        EXPECT_EQ(Events(), c.events);
    }

    // Without an owner the item object is the holder: a real one is made
    // usable again by its "ItemFlightEnd".
    const std::shared_ptr<CItemObject> object = ItemObject("Key");
    key->SetSlot(nullptr);
    key->SetOwnerSlot(object);
    key->SetSlot(nullptr);
    key->SetObjectState(0);
    object->SetActive(false);
    ASSERT_EQ(key->GetHolder(), object);
    Events();
    key->OnReturnedToMap();
    EXPECT_EQ(Events(), Strings{"Key OnReturnedToMap"});
    EXPECT_TRUE(object->IsActive());
}
} // namespace ItemRoadTests

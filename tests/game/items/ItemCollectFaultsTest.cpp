// The sound forms of collecting and flying: a request for the new-object
// panel without one is an ordinary collect, "Collect" is reported only for
// an item the inventory took, and moves and flights that would never arrive
// or divide by a zero length arrive at once.
#include "InventoryTestSupport.h"

#include "core/KelmEnums.h"
#include "io/IHierarchy.h"

namespace Tarvo::Test
{
namespace
{
using Strings = std::vector<std::string>;

class AchievementNotes final : public IHierarchyProject
{
public:
    void AddObjectToDestroy(const std::shared_ptr<IHierarchyObject>&) override {}
    void NotifyAchievementEvent(int event, int, int category, const std::shared_ptr<IHierarchyObject>& object,
                                float) override
    {
        if (event == EAchievementEvent::Collect && category == EAchievementCategory::Item)
            collected.push_back(object ? object->GetName() : "-");
    }
    Strings collected;
};

class ItemCollectFaults : public InventorySceneTest
{
protected:
    // The base set-up has to run first, because the scene it provides is dereferenced two lines
    // on. The fixture keeps its own pointer to the notes so that the tests can read and clear
    // them.
    void SetUp() override
    {
        InventorySceneTest::SetUp();
        m_notes = std::make_shared<AchievementNotes>();
        scene->SetProject(m_notes);
    }
    std::shared_ptr<AchievementNotes> m_notes;
};

TEST_F(ItemCollectFaults, APanelRequestWithoutAPanelIsAnOrdinaryCollect)
{
    SItemCollectRequest request;
    request.flags = SItemCollectRequest::kNewObjectPanel;
    request.source = ItemObject("Key");
    Item("Key")->Collect(request);
    EXPECT_EQ(SlotItem(0), "Key");
    EXPECT_NE(Flight(), nullptr) << "it flies in";
    EXPECT_EQ(m_notes->collected, Strings{"Key"});
}

TEST_F(ItemCollectFaults, CollectIsReportedOnlyForATakenItem)
{
    // No reference slot to grow the row from, and every slot full.
    scene->DestroyObject(Inventory()->GetRefSlot());
    for (int i = 1; i <= 20; ++i)
    {
        CollectNow("Thing" + std::to_string(i));
        // Each collect may set the row sliding, so the loop steps until the slots rest before the
        // next item. The bound of 200 steps turns a slide that does not end into a failed check
        // and not a hang.
        for (int frame = 0; frame < 200 && Inventory()->AreSlotsMoving(); ++frame)
            Step(1);
    }
    ASSERT_EQ(m_notes->collected.size(), 20u);
    // The twenty reports are proved and then dropped, so the checks below see only what the
    // refused item and the gone item would add.
    m_notes->collected.clear();
    CollectNow("Key");
    EXPECT_EQ(Item("Key")->GetObjectState(), 0) << "refused";
    EXPECT_EQ(Item("Key")->GetInstancesCollected(), 0);
    EXPECT_EQ(m_notes->collected, Strings{});
    Item("Gem")->SetObjectState(-1);
    CollectNow("Gem");
    EXPECT_EQ(m_notes->collected, Strings{}) << "a gone item";
}

TEST_F(ItemCollectFaults, ASlideWithoutSpeedArrivesAtOnce)
{
    // The position is read anew in each pass, so the second slide is measured from where the first
    // one ended. No Step is run, which means StartMove itself has to put the slot 10 further along
    // x.
    for (float speed : {0.0f, -5.0f})
    {
        const std::shared_ptr<CInventorySlot> slot = Slot(5);
        const vec2 start = slot->GetPosition();
        slot->StartMove(vec2(10.0f, 0.0f), speed, true);
        EXPECT_FALSE(slot->IsMoving()) << speed;
        EXPECT_EQ(slot->GetPosition(), start + vec2(10.0f, 0.0f)) << speed;
    }
}

// One flight that has no usable duration. The name becomes the suffix of the test's name, so it
// may hold only letters, digits and underscores.
struct SFlightCase
{
    const char* name;
    float speed;
    float minTime;
    vec2 start;
};

class ItemFlightArrival : public InventorySceneTest, public testing::WithParamInterface<SFlightCase>
{
};

// Each flight lands in the update after its start, at its end point with
// the leg's scale.
TEST_P(ItemFlightArrival, AFlightThatCannotTakeTimeLandsAtOnce)
{
    const SFlightCase& c = GetParam();
    const std::shared_ptr<CItem> key = Item("Key");
    const std::shared_ptr<CItemFlight> flight = Inventory()->CreateItemFlight(key);
    ASSERT_NE(flight, nullptr);
    flight->SetSpeed(c.speed);
    flight->SetMinFlightTime(c.minTime);
    flight->SetStartPosition(c.start.x, c.start.y);
    flight->SetFlightObject(key, false);
    flight->AddTargetPoint(vec2(200.0f, 100.0f), 2.0f, 2.0f, 0.0f);
    flight->StartFlight();
    EXPECT_TRUE(flight->IsActive());
    // Whatever the start logged is dropped here, so the comparison below covers the landing update
    // alone. In the two cases without a positive speed the minimum time is 0.5, and the flight
    // must still land in that one step.
    m_log->Clear();
    Step(1);
    EXPECT_FALSE(flight->IsActive());
    EXPECT_EQ(flight->GetGlobalPosition(), vec2(200.0f, 100.0f));
    EXPECT_EQ(flight->GetScale(), vec2(2.0f, 2.0f));
    EXPECT_EQ(TakeEvents(*m_log), Strings{"Key OnFlightEnd"});
    EXPECT_EQ(Flight(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Flights, ItemFlightArrival,
                         testing::Values(SFlightCase{"NoSpeed", 0.0f, 0.5f, vec2(10.0f, 10.0f)},
                                         SFlightCase{"NegativeSpeed", -100.0f, 0.5f, vec2(10.0f, 10.0f)},
                                         SFlightCase{"ZeroLengthLeg", 300.0f, 0.0f, vec2(200.0f, 100.0f)}),
                         [](const testing::TestParamInfo<SFlightCase>& info) { return std::string(info.param.name); });

TEST_F(ItemCollectFaults, AnItemWithoutASizeKeepsItsScaleInTheSlot)
{
    const std::shared_ptr<CItem> key = Item("Key");
    // The scale is slot size over item size: 64 / 50 = 1.28 on both axes. With a width of 0 there
    // is nothing to divide by, and both axes fall back to 1, as they do for no item at all.
    EXPECT_EQ(Slot(0)->GetItemScale(key), vec2(1.28f, 1.28f)) << "50 x 50 in 64 x 64";
    key->SetWidth(0.0f);
    EXPECT_EQ(Slot(0)->GetItemScale(key), vec2(1.0f, 1.0f));
    EXPECT_EQ(Slot(0)->GetItemScale(nullptr), vec2(1.0f, 1.0f));
}
} // namespace
} // namespace Tarvo::Test

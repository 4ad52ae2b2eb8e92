// Where a collected item goes: the inventory's "OnCollected" actions run for
// every collect; an item already carried takes no new slot and keeps the bar
// up for "Inv Up Time After Hint"; a scene item goes onto the pointer.
#include "InventoryTestSupport.h"

#include "reflection/Property.h"

#include <gtest/gtest.h>

namespace Tarvo::Test
{
namespace
{
using Strings = std::vector<std::string>;

class InventoryCollectSlots : public InventorySceneTest
{
protected:
    void Settle()
    {
        for (int i = 0; i < 640 && Inventory()->AreSlotsMoving(); ++i)
            Step(1);
        ASSERT_FALSE(Inventory()->AreSlotsMoving());
    }
};
} // namespace

TEST_F(InventoryCollectSlots, EveryCollectRunsOnCollectedAndACarriedItemTakesNoNewSlot)
{
    const auto note = scene->CreateObject("OnCollected_log", "CLogDebugInfoAction", Inventory());
    ASSERT_NE(note, nullptr);
    ASSERT_TRUE(note->FindProperty("Log text", "")->SetValue(std::string("event collected")));
    ASSERT_TRUE(Inventory()->FindProperty("Inv Up Time After Hint", "")->SetValue(2.5f));
    const std::shared_ptr<CItem> coin = Item("Coin");
    m_log->Clear();

    ASSERT_TRUE(Inventory()->CollectItem(coin));
    EXPECT_EQ(TakeEvents(*m_log), Strings{"collected"});
    EXPECT_EQ(SlotItems(), Strings{"Coin"});
    EXPECT_EQ(coin->GetObjectState(), 1);
    EXPECT_EQ(coin->GetPendingCount(), 1);
    Settle();
    Step(1);
    EXPECT_EQ(Inventory()->GetKeepOpenTime(), 0.0f) << "a new item keeps no hint time";

    // The second coin goes to the first one's slot, and the bar stays up.
    ASSERT_TRUE(Inventory()->CollectItem(coin));
    EXPECT_EQ(TakeEvents(*m_log), Strings{"collected"});
    EXPECT_EQ(SlotItems(), Strings{"Coin"});
    EXPECT_EQ(coin->GetPendingCount(), 2);
    EXPECT_FLOAT_EQ(Inventory()->GetKeepOpenTime(), 2.5f);

    // A scene item goes onto the pointer, not into a slot.
    const std::shared_ptr<CItem> thing = Item("Thing1");
    ASSERT_NE(thing, nullptr);
    thing->SetCollectable(false);
    ASSERT_TRUE(Inventory()->CollectItem(thing));
    EXPECT_EQ(TakeEvents(*m_log), Strings{"collected"});
    EXPECT_EQ(Inventory()->GetPickedItem(), thing);
    EXPECT_EQ(SlotItems(), Strings{"Coin"});
    EXPECT_EQ(thing->GetPendingCount(), 0);
}
} // namespace Tarvo::Test

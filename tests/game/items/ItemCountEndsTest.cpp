// An item's stored counts at the ends of the int range: "Item Counter",
// "Parts Needed", "instances Collected" and "instances left" as a doctored
// save may hold them. Landing, spending, counting down, the developer's
// collect and a save taken while instances fly keep them within the range.
#include "../actions/ActionTestSupport.h"
#include "game/items/Item.h"
#include "widgets/WidgetSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace Tarvo::Test
{
namespace
{
constexpr int kMost = std::numeric_limits<int>::max();
constexpr int kLeast = std::numeric_limits<int>::min();

struct SItemEndsCase
{
    const char* what;
    int type, partsNeeded, collected, left, counter;
    std::function<void(CItem&)> drive;
    int collectedAfter, leftAfter, counterAfter;
};

std::ostream& operator<<(std::ostream& out, const SItemEndsCase& c)
{
    return out << c.what;
}

class ItemCountEndsTest : public ActionFixture, public testing::WithParamInterface<SItemEndsCase>
{
};

TEST_P(ItemCountEndsTest, StoredCountsAtTheEndsOfTheIntRangeStayWithinIt)
{
    const SItemEndsCase& c = GetParam();
    const auto item = Make<CItem>("Key", "CItem");
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(SetPropertyValue(*item, "Type", c.type));
    ASSERT_TRUE(SetPropertyValue(*item, "Parts Needed", c.partsNeeded));
    ASSERT_TRUE(SetPropertyValue(*item, "instances Collected", c.collected));
    ASSERT_TRUE(SetPropertyValue(*item, "instances left", c.left));
    ASSERT_TRUE(SetPropertyValue(*item, "Item Counter", c.counter));
    c.drive(*item);
    EXPECT_EQ(item->GetInstancesCollected(), c.collectedAfter);
    EXPECT_EQ(item->GetInstancesLeft(), c.leftAfter);
    EXPECT_EQ(item->GetItemCounter(), c.counterAfter);
}

void CountDown(CItem& item)
{
    item.DecrementCounter();
}

void Land(CItem& item)
{
    item.IncInstancesInFlight();
    item.OnFlightEnd();
}

void Spend(CItem& item)
{
    item.ConsumeInstance();
}

void CollectAtOnce(CItem& item)
{
    item.SetCollectable(true);
    item.CheatCollect();
}

INSTANTIATE_TEST_SUITE_P(
    Ends, ItemCountEndsTest,
    testing::Values(
        SItemEndsCase{"count down", CItem::kNormal, 0, 0, 1, 5, CountDown, 0, 1, 4},
        SItemEndsCase{"count down from the least", CItem::kNormal, 0, 0, 1, kLeast, CountDown, 0, 1, kLeast},
        SItemEndsCase{"land", CItem::kStack, 0, 2, 3, 0, Land, 3, 2, 0},
        SItemEndsCase{"land at the ends", CItem::kStack, 0, kMost, kLeast, 0, Land, kMost, kLeast, 0},
        SItemEndsCase{"spend from the least", CItem::kStack, 0, kLeast, 0, 0, Spend, kLeast, 0, 0},
        SItemEndsCase{"collect one part short", CItem::kPartial, 3, 0, 5, 0, CollectAtOnce, 2, 0, 0},
        SItemEndsCase{"collect parts far apart", CItem::kPartial, kMost, kLeast, 5, 0, CollectAtOnce, kMost - 1, 0, 0}),
    [](const testing::TestParamInfo<SItemEndsCase>& info) { return "Case" + std::to_string(info.index); });

class ItemSaveEndsTest : public ActionFixture, public testing::WithParamInterface<bool>
{
};

// A save taken while an instance flies writes it as landed, held at the ends
// of the range, and leaves the item's own counts as they were.
TEST_P(ItemSaveEndsTest, ASaveWhileInstancesFlyWritesThemLandedWithinTheIntRange)
{
    const auto item = Make<CItem>("Key", "CItem");
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(SetPropertyValue(*item, "Type", int(CItem::kStack)));
    ASSERT_TRUE(SetPropertyValue(*item, "instances Collected", kMost - 1));
    ASSERT_TRUE(SetPropertyValue(*item, "instances left", kLeast + 1));
    item->IncInstancesInFlight();
    item->IncInstancesInFlight();
    EXPECT_FALSE(SceneXml().empty());
    EXPECT_EQ(item->GetInstancesCollected(), kMost - 1) << "the item's own counts are kept";
    EXPECT_EQ(item->GetInstancesLeft(), kLeast + 1);
    EXPECT_EQ(item->GetPendingCount(), 2);
    ReloadScene(GetParam());
    const auto loaded = std::dynamic_pointer_cast<CItem>(FindInScene("Key"));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetInstancesCollected(), kMost);
    EXPECT_EQ(loaded->GetInstancesLeft(), kLeast);
}

INSTANTIATE_TEST_SUITE_P(Forms, ItemSaveEndsTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Binary" : "Xml"; });
} // namespace
} // namespace Tarvo::Test

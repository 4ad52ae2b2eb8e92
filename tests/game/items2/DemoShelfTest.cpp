// The demo hall's shelf, read from the demo's own scene file: two inventory
// slots of the second item system with a saved coin in the first. The coin
// is dragged to the second slot and lands there, flies back when dropped on
// nothing, and is used up on the clock.
#include "DemoMapTestSupport.h"
#include "core/Kelm.h"
#include "game/items2/ItemAppearance.h"
#include "game/items2/ItemDef.h"
#include "game/items2/ItemOwner.h"
#include "game/items2/ItemWidget.h"
#include "input/GestureEvents.h"
#include "io/MemoryStream.h"
#include "scene/Hierarchy.h"
#include "support/DemoScene.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#ifdef TARVO_DEMO_DIR
namespace Tarvo::Test
{
namespace
{
class DemoShelfTest : public DemoMapTest
{
protected:
    void SetUp() override
    {
        DemoMapTest::SetUp();
        Load("hall.kelmmap");
    }
    std::shared_ptr<CItemV2InvSlot> Slot(int n) const
    {
        return Find<CItemV2InvSlot>("Shelf Inventory.Shelf Slot " + std::to_string(n));
    }
    // Drags the widget from its place and ends the drag over the target (or cancels it).
    static void Drag(const std::shared_ptr<CItemV2Widget>& widget, const std::shared_ptr<IHierarchyObject>& target)
    {
        SDragGestureEventInfo info;
        info.position = widget->GetGlobalPosition();
        widget->HandleDragStart(&info);
        info.position = info.position + vec2(-120.0f, 60.0f);
        widget->HandleDragUpdate(&info);
        info.dropTarget = target;
        widget->HandleDragEnd(&info);
    }
    void Land(const std::shared_ptr<CItemV2Widget>& widget)
    {
        for (int i = 0; i < 200 && widget->IsFlying(); ++i)
            m_scene->Update(1.0f / 64.0f);
        EXPECT_FALSE(widget->IsFlying());
    }

    // The widget lies on the slot, corner on corner.
    static bool CoversSlot(const CHierarchyObject2D& widget, const CHierarchyObject2D& slot)
    {
        vec2 a[4];
        vec2 b[4];
        widget.GetGlobalCorners(a);
        slot.GetGlobalCorners(b);
        for (int i = 0; i < 4; ++i)
            if (!a[i].Equals(b[i], 0.01f))
                return false;
        return true;
    }
};

TEST_F(DemoShelfTest, TheSavedCoinMovesBetweenTheSlotsFliesBackAndIsUsedUpOnTheClock)
{
    const auto s1 = Slot(1);
    const auto s2 = Slot(2);
    ASSERT_NE(s1, nullptr);
    ASSERT_NE(s2, nullptr);
    const std::shared_ptr<CItemV2Instance> coin = s1->GetItemInstance();
    ASSERT_NE(coin, nullptr) << "the shelf's first slot holds the saved coin";
    EXPECT_EQ(coin->GetItemName(), "Coin");
    EXPECT_EQ(coin->GetOwner(), s1);
    const std::shared_ptr<CItemV2Widget> widget = s1->GetItemWidget();
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->GetInstance(), coin);
    ASSERT_NE(widget->GetAppearance(), nullptr);
    EXPECT_TRUE(widget->GetAppearance()->IsVisible());
    std::set<int> kinds;
    widget->GetExpectedGestures(kinds);
    EXPECT_EQ(kinds, (std::set<int>{0, 1, 2}));
    EXPECT_TRUE(CoversSlot(*widget, *s1));
    EXPECT_EQ(m_scene->PickObjectAtPoint(s1->GetGlobalPosition() + vec2(10.0f, 10.0f), false), widget)
        << "the pointer over the first slot finds the coin";

    Drag(widget, s2);
    Land(widget);
    EXPECT_EQ(s2->GetItemInstance(), coin);
    EXPECT_FALSE(s1->HasItemInstance());
    EXPECT_TRUE(CoversSlot(*widget, *s2));
    EXPECT_EQ(widget->GetSelectedAppearance(), 2);

    Drag(widget, nullptr);
    EXPECT_TRUE(widget->IsFlying()) << "dropped on nothing, it flies back";
    Land(widget);
    EXPECT_EQ(s2->GetItemInstance(), coin);
    EXPECT_TRUE(CoversSlot(*widget, *s2));

    m_log->Clear();
    Drag(widget, Find<CHierarchyObject>("Clock"));
    EXPECT_TRUE(m_log->Contains("Hall: the coin goes into the clock"));
    EXPECT_FALSE(s2->HasItemInstance()) << "used up on the clock";
    EXPECT_EQ(m_scene->FindObjectByPath(s2->GetFullName() + ".__ItemV2Instance_1"), nullptr);
    EXPECT_EQ(Find<CItemV2Def>("Coin Def")->CreateInstance(), nullptr) << "there is only the one coin";
}
} // namespace
} // namespace Tarvo::Test
#endif

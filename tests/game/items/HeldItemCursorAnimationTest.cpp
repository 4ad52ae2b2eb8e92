// The cursor animation meets the real inventory of the held-item location:
// with "Block Item Drop" the carried item cannot be given back while the
// animation plays and can again once it ends; the following widget stays put
// while an item taken other than by dragging is carried, and follows the
// pointer while nothing is carried or a dragged item is.
#include "HeldItemTestSupport.h"

#include "game/actions/CursorAnimationAction.h"
#include "game/items/InventorySlot.h"
#include "input/GestureEvents.h"
#include "objects/Key.h"
#include "objects/Scenario.h"
#include "objects/Track.h"
#include "reflection/Property.h"
#include "widgets/Widget.h"

#include <gtest/gtest.h>

namespace HeldItemCursorAnimationTests
{

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
const vec2 kFollowerHome(20.0f, 30.0f);

class HeldItemCursorAnimationTest : public HeldItemTest
{
protected:
    void SetUp() override
    {
        HeldItemTest::SetUp();
        const std::shared_ptr<IHierarchyObject> screen = Find<CHierarchyObject>("Screen");
        ASSERT_NE(screen, nullptr);
        m_follower = std::dynamic_pointer_cast<CWidget>(scene->CreateObject("Follower", "CWidget", screen));
        ASSERT_NE(m_follower, nullptr);
        m_follower->SetNoInput(true);
        m_follower->SetGlobalPosition(kFollowerHome);
        m_follower->Hide();
        m_turn = std::dynamic_pointer_cast<CScenario>(scene->CreateObject("Turn", "CScenario", screen));
        ASSERT_NE(m_turn, nullptr);
        // A turn of the follower's scale over a second, longer than every check.
        const auto track = std::dynamic_pointer_cast<CTrack>(scene->CreateObject("Track", "CTrack", m_turn));
        ASSERT_NE(track, nullptr);
        track->SetTargetObject(m_follower);
        track->SetPropertyName("Transformation.Scale");
        for (const auto& [name, time] : {std::pair{"K0", 0.0f}, {"K1", 1.0f}})
        {
            const auto key = std::dynamic_pointer_cast<CKeyVec2>(scene->CreateObject(name, "CKeyVec2", track));
            ASSERT_NE(key, nullptr);
            key->SetTimeOffset(time);
            key->SetPosition(vec2(1.0f + time, 1.0f + time));
        }
        m_action = std::dynamic_pointer_cast<CPlayCursorAnimationAction>(
            scene->CreateObject("Animation", "CPlayCursorAnimationAction", screen));
        ASSERT_NE(m_action, nullptr);
        Set("Target", m_turn->GetGUID());
        Set("Cursor Following widget", m_follower->GetGUID());
        Set("Follow the cursor", true);
        // Clicks must reach the inventory, so that only the drop block keeps the item.
        Set("Block screen", false);
        Collect("Key");
    }
    void TearDown() override
    {
        m_action.reset();
        m_turn.reset();
        m_follower.reset();
        HeldItemTest::TearDown();
    }

    template <class T> void Set(const std::string& field, const T& value)
    {
        const std::shared_ptr<IProperty> property = m_action->FindProperty(field, "");
        ASSERT_NE(property, nullptr) << field;
        ASSERT_TRUE(property->SetValue(value)) << field;
    }
    // A mouse drag takes the key out of its slot (the drag panel carries it).
    void DragFromSlot()
    {
        SDragGestureEventInfo drag;
        drag.device = GestureDeviceMouse;
        drag.state = 3;
        drag.position = SlotCentre(0);
        Slot(0)->HandleDragStart(&drag);
    }
    // The pointer moves and a frame passes.
    void PointTo(const vec2& point)
    {
        MoveTo(point);
        Step(1);
    }

    std::shared_ptr<CWidget> m_follower;
    std::shared_ptr<CScenario> m_turn;
    std::shared_ptr<CPlayCursorAnimationAction> m_action;
};
} // namespace

// A right click over the shelf gives the carried key back, unless the
// animation that blocks the drop plays; at its end ("ShowCursor") dropping
// is allowed again, whatever it was before the firing.
TEST_F(HeldItemCursorAnimationTest, BlockItemDropKeepsTheCarriedItemWhileTheAnimationPlays)
{
    struct Case
    {
        const char* what;
        bool block;
        bool dropAllowedBefore;
        bool keptWhilePlaying;
    };
    const Case cases[] = {
        {"blocking", true, true, true},
        {"blocking, dropping off before", true, false, true},
        {"not blocking", false, true, false},
    };
    const std::shared_ptr<CItem> key = Item("Key");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Set("Block Item Drop", c.block);
        Inventory()->SetPlayerCanDropItem(c.dropAllowedBefore);
        Inventory()->Open();
        Step(80);
        TakeFromSlot(0);
        ASSERT_EQ(Inventory()->GetPickedItem(), key);

        ASSERT_TRUE(m_action->FireAction());
        ASSERT_TRUE(m_action->IsPlaying());
        EXPECT_EQ(Inventory()->GetPlayerCanDropItem(), c.block ? false : c.dropAllowedBefore);
        Click(Centre("Screen.Shelf"), 1);
        EXPECT_EQ(Inventory()->GetPickedItem() != nullptr, c.keptWhilePlaying);
        ASSERT_TRUE(m_action->IsPlaying()) << "the scenario still runs";

        m_action->ShowCursor();
        EXPECT_FALSE(m_action->IsPlaying());
        EXPECT_EQ(Inventory()->GetPlayerCanDropItem(), c.block ? true : c.dropAllowedBefore);
        if (Inventory()->GetPickedItem())
        {
            Click(Centre("Screen.Shelf"), 1);
            EXPECT_EQ(Inventory()->GetPickedItem(), nullptr) << "dropping works again";
        }
        Inventory()->SetPlayerCanDropItem(true);
        Inventory()->DropSelectedInstantly();
        Step(100);
        ASSERT_EQ(key->GetObjectState(), 1);
    }
}

// The following widget's placement: with the key taken by a click it stays
// where it is, at the firing and in every frame; once the key is given back
// it follows the pointer again; with the key dragged it follows all along.
TEST_F(HeldItemCursorAnimationTest, TheFollowerStaysPutWhileAnItemTakenOtherThanByDraggingIsCarried)
{
    Inventory()->Open();
    Step(80);
    TakeFromSlot(0);
    ASSERT_NE(Inventory()->GetPickedItem(), nullptr);
    MoveTo(vec2(300.0f, 200.0f));
    ASSERT_TRUE(m_action->FireAction());
    EXPECT_TRUE(m_follower->IsVisible());
    EXPECT_EQ(m_follower->GetGlobalPosition(), kFollowerHome) << "not placed at the firing";
    PointTo(vec2(320.0f, 240.0f));
    EXPECT_EQ(m_follower->GetGlobalPosition(), kFollowerHome) << "not moved in the update";

    Inventory()->DropSelectedInstantly();
    ASSERT_EQ(Inventory()->GetPickedItem(), nullptr);
    PointTo(vec2(330.0f, 250.0f));
    EXPECT_EQ(m_follower->GetGlobalPosition(), vec2(330.0f, 250.0f)) << "nothing carried: it follows";
    m_action->ShowCursor();
    Step(100);

    m_follower->SetGlobalPosition(kFollowerHome);
    DragFromSlot();
    ASSERT_NE(Inventory()->GetPickedItem(), nullptr);
    MoveTo(vec2(310.0f, 210.0f));
    ASSERT_TRUE(m_action->FireAction());
    EXPECT_EQ(m_follower->GetGlobalPosition(), vec2(310.0f, 210.0f)) << "a dragged item: placed at the firing";
    PointTo(vec2(340.0f, 260.0f));
    EXPECT_EQ(m_follower->GetGlobalPosition(), vec2(340.0f, 260.0f)) << "and it follows";
    m_action->ShowCursor();
}
} // namespace HeldItemCursorAnimationTests

// The demo pantry's search, read from the demo's own scene file: two slots at
// the top wait for the apple and the bread, each showing its dark picture;
// the key cannot be taken yet. A click finds a waiting thing; the apple does
// nothing on the basket, the bread is used up on it and frees its slot for
// the key, and placing the key ends the search.
#include "DemoMapTestSupport.h"
#include "core/Kelm.h"
#include "game/items2/IHOS.h"
#include "game/items2/ItemAppearance.h"
#include "game/items2/ItemPickup.h"
#include "game/items2/ItemWidget.h"
#include "input/GestureEvents.h"
#include "io/MemoryStream.h"
#include "scene/Hierarchy.h"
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
class DemoPantryTest : public DemoMapTest
{
protected:
    void SetUp() override
    {
        DemoMapTest::SetUp();
        Load("pantry.kelmmap");
    }
    std::shared_ptr<CItemV2Pickup> Pickup(const std::string& name) const
    {
        return Find<CItemV2Pickup>("Search." + name);
    }
    std::shared_ptr<CIHOSItemSlot> Slot(int n) const
    {
        return Find<CIHOSItemSlot>("Slots.__Slot_00" + std::to_string(n) + ".InvItemSlot");
    }
    std::string Waits(int n) const
    {
        const auto slot = Slot(n);
        const auto definition = slot ? slot->GetSlotDefinition() : nullptr;
        return definition ? definition->GetItemName() : "";
    }
    // The pointer at the middle of the pickup finds its item; a tap there,
    // then the frames.
    void ClickPickup(const std::string& name, int frames = 120)
    {
        const auto pickup = Pickup(name);
        ASSERT_NE(pickup, nullptr) << name;
        const std::shared_ptr<CItemV2Widget> widget = pickup->GetItemWidget();
        ASSERT_NE(widget, nullptr) << name;
        vec2 corners[4];
        pickup->GetGlobalCorners(corners);
        const vec2 middle = 0.25f * (corners[0] + corners[1] + corners[2] + corners[3]);
        EXPECT_EQ(m_scene->PickObjectAtPoint(middle, false), widget) << name;
        widget->Click(0, middle);
        Frames(frames);
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            m_scene->Update(1.0f / 64.0f);
    }
    void DragOnBasket(int slot)
    {
        const std::shared_ptr<CItemV2Widget> widget = Slot(slot)->GetItemWidget();
        ASSERT_NE(widget, nullptr);
        SDragGestureEventInfo info;
        info.position = widget->GetGlobalPosition();
        widget->HandleDragStart(&info);
        info.position = Find<CHierarchyObject2D>("Basket")->GetGlobalPosition();
        widget->HandleDragUpdate(&info);
        info.dropTarget = Find<IHierarchyObject>("Basket");
        widget->HandleDragEnd(&info);
        Frames(120);
    }
};

TEST_F(DemoPantryTest, TheApplesAndTheBreadsSlotsThenTheBasketFreesOneForTheKeyThatEndsTheSearch)
{
    const auto search = Find<CIHOSInstance>("Search");
    ASSERT_NE(search, nullptr);
    EXPECT_TRUE(search->IsRunning());
    ASSERT_TRUE(Slot(0) && Slot(1));
    EXPECT_EQ(Waits(0), "Apple");
    EXPECT_EQ(Waits(1), "Bread");
    for (int n = 0; n < 2; ++n)
    {
        const auto help = std::dynamic_pointer_cast<CItemV2SimpleAppearance>(Slot(n)->GetHelpAppearance());
        ASSERT_NE(help, nullptr);
        EXPECT_TRUE(help->IsVisible());
        EXPECT_EQ(help->GetTextureName(), n == 0 ? "pantry_apple_help.png" : "pantry_bread_help.png");
    }
    EXPECT_TRUE(Find<CWidget>("Slots")->IsVisible());
    EXPECT_FALSE(Pickup("Key")->IsInteractive()) << "no slot waits for the key yet";

    ClickPickup("Apple");
    ClickPickup("Bread");
    EXPECT_EQ(Slot(0)->GetItemInstance()->GetItemName(), "Apple");
    EXPECT_EQ(Slot(1)->GetItemInstance()->GetItemName(), "Bread");
    DragOnBasket(0);
    EXPECT_EQ(Slot(0)->GetItemInstance()->GetItemName(), "Apple") << "the basket takes only the bread";
    DragOnBasket(1);
    EXPECT_EQ(Slot(1)->GetItemInstance(), nullptr);
    EXPECT_EQ(Waits(1), "Key");
    EXPECT_TRUE(Pickup("Key")->IsInteractive());
    ClickPickup("Key");
    EXPECT_TRUE(search->IsFinished());
    EXPECT_FALSE(Find<CWidget>("Slots")->IsVisible());
    m_scene->LeaveLocation();
    EXPECT_EQ(m_log->Count("The pantry's search is done"), 1u);
}
// The bread saved four frames into its flight to its slot: after the load it
// rests in the slot, takes input, and the basket takes it.
TEST_F(DemoPantryTest, TheBreadSavedInItsFlightGoesIntoTheBasketAfterTheLoad)
{
    ClickPickup("Apple");
    ClickPickup("Bread", 4);
    ASSERT_NE(Slot(1)->GetItemWidget(), nullptr);
    ASSERT_TRUE(Slot(1)->GetItemWidget()->IsFlying()) << "saved while it flies";
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(m_scene->SaveBinary(std::make_shared<CMemoryStreamWriter>(bytes)));
    const std::shared_ptr<CHierarchy> reloaded = CHierarchy::Create(false);
    ASSERT_TRUE(reloaded->LoadBinary(std::make_shared<CMemoryStreamReader>(&bytes, "pantry"), true));
    m_scene->Finalize();
    m_scene = reloaded;
    m_scene->EnterLocation();
    Frames(2);

    ASSERT_NE(Slot(1)->GetItemInstance(), nullptr);
    EXPECT_EQ(Slot(1)->GetItemInstance()->GetItemName(), "Bread");
    const std::shared_ptr<CItemV2Widget> bread = Slot(1)->GetItemWidget();
    ASSERT_NE(bread, nullptr);
    EXPECT_TRUE(bread->IsEnabled());
    EXPECT_EQ(bread->FindChildByName(CItemV2Widget::kFlightName), nullptr);
    EXPECT_TRUE(Find<CIHOSInstance>("Search")->IsRunning());
    DragOnBasket(1);
    EXPECT_EQ(Slot(1)->GetItemInstance(), nullptr) << "the basket took the bread";
}
} // namespace
} // namespace Tarvo::Test
#endif

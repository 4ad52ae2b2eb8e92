// The hint's way to an item in the inventory (its slot scrolled into view,
// the bar opened for a while, "OnHint"), and the scale an item takes in a
// slot from its icon picture's pixel size.
#include "InventoryTestSupport.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

#include "game/PictureSceneFixture.h"
#include "game/items/ItemServices.h"
#include "game/services/HintInventory.h"
#include "reflection/Property.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Tarvo::Test
{
namespace
{
using Strings = std::vector<std::string>;

class InventoryHint : public InventorySceneTest
{
protected:
    void SetUp() override
    {
        InventorySceneTest::SetUp();
        const auto note = scene->CreateObject("OnHint_log", "CLogDebugInfoAction", Inventory());
        ASSERT_NE(note, nullptr);
        ASSERT_TRUE(note->FindProperty("Log text", "")->SetValue(std::string("event inventory hint")));
    }
    void Settle()
    {
        for (int i = 0; i < 640 && Inventory()->AreSlotsMoving(); ++i)
            Step(1);
        ASSERT_FALSE(Inventory()->AreSlotsMoving());
    }
    void CloseFully()
    {
        Inventory()->SetOpenProgress(0.0f);
        Inventory()->Close();
        Step(1);
        ASSERT_EQ(Inventory()->GetOpenProgress(), 0.0f);
    }
};

// The key's slot has slid out of view behind three later items: the hint
// brings it back, opens the bar, keeps it up for "Inv Up Time After Hint"
// and fires "OnHint" once.
TEST_F(InventoryHint, AHintedItemsSlotComesIntoViewWithTheBarOpen)
{
    for (const char* name : {"Key", "Thing1", "Thing2", "Thing3"})
        CollectNow(name);
    Settle();
    const std::shared_ptr<CInventorySlot> keySlot = Item("Key")->GetInventorySlot();
    ASSERT_NE(keySlot, nullptr);
    ASSERT_FALSE(Inventory()->IsSlotInView(keySlot, true));
    ASSERT_TRUE(Inventory()->FindProperty("Inv Up Time After Hint", "")->SetValue(2.5f));
    CloseFully();
    m_log->Clear();

    Inventory()->ShowHintedItem(Item("Key"));
    EXPECT_EQ(TakeEvents(*m_log), Strings{"inventory hint"});
    EXPECT_FLOAT_EQ(Inventory()->GetKeepOpenTime(), 2.5f);
    Step(8);
    EXPECT_GT(Inventory()->GetOpenProgress(), 0.0f) << "opening";
    Settle();
    EXPECT_TRUE(Inventory()->IsSlotInView(keySlot, true));
    EXPECT_EQ(keySlot->GetPosition(), vec2(0.0f, 8.0f));
    EXPECT_EQ(TakeEvents(*m_log), Strings{}) << "once";
}

TEST_F(InventoryHint, AHintWithoutAnItemDoesNothing)
{
    CollectNow("Key");
    Settle();
    CloseFully();
    m_log->Clear();
    Inventory()->ShowHintedItem(nullptr);
    Step(8);
    EXPECT_EQ(Inventory()->GetOpenProgress(), 0.0f);
    EXPECT_EQ(TakeEvents(*m_log), Strings{});
}

// What the hint search learns of the carried items: the slots' items in slot
// order, then the held item unless it is collectable (one out of a slot is
// listed already); a collectable item is tried on objects only in "Object
// state" 1, any other item always.
TEST_F(InventoryHint, TheHintSearchTriesTheSlotsItemsThenTheHeldOneAndCollectablesOnlyInState1)
{
    InstallItemServices();
    const std::shared_ptr<IHintInventory> hint = GetHintInventory();
    ASSERT_NE(hint, nullptr);
    ASSERT_TRUE(hint->Exists());
    for (const char* name : {"Thing1", "Key", "Thing2"})
        CollectNow(name);
    Settle();
    const auto names = [](const std::vector<std::shared_ptr<CItem>>& items)
    {
        Strings out;
        for (const std::shared_ptr<CItem>& item : items)
            out.push_back(item ? item->GetName() : "-");
        return out;
    };
    struct HeldCase
    {
        const char* held; // "" for none
        bool collectable;
        Strings listed;
    };
    for (const HeldCase& c : {HeldCase{"", false, {"Thing1", "Key", "Thing2"}},
                              HeldCase{"Thing3", false, {"Thing1", "Key", "Thing2", "Thing3"}},
                              HeldCase{"Thing3", true, {"Thing1", "Key", "Thing2"}}})
    {
        SCOPED_TRACE(std::string(c.held) + (c.collectable ? " collectable" : ""));
        const std::shared_ptr<CItem> held = *c.held ? Item(c.held) : nullptr;
        if (*c.held)
        {
            ASSERT_NE(held, nullptr);
            held->SetCollectable(c.collectable);
        }
        hint->SetPickedItem(held);
        std::vector<std::shared_ptr<CItem>> items;
        hint->CollectItems(items);
        EXPECT_EQ(names(items), c.listed);
    }
    hint->SetPickedItem(nullptr);

    struct TriedCase
    {
        bool collectable;
        int state;
        bool tried;
    };
    const std::shared_ptr<CItem> other = Item("Thing3");
    ASSERT_NE(other, nullptr);
    for (const TriedCase& c : {TriedCase{true, 1, true}, TriedCase{true, 2, false}, TriedCase{true, 0, false},
                               TriedCase{true, -1, false}, TriedCase{false, 2, true}, TriedCase{false, 0, true}})
    {
        SCOPED_TRACE(std::string(c.collectable ? "collectable" : "plain") + " in state " + std::to_string(c.state));
        other->SetCollectable(c.collectable);
        other->SetObjectState(c.state);
        EXPECT_EQ(hint->IsTriedOnObjects(other), c.tried);
    }
    EXPECT_FALSE(hint->IsTriedOnObjects(nullptr));
    SetHintInventory(nullptr);
}

// ---- The item's scale in a slot

class ItemIconScale : public PictureSceneFixture
{
protected:
    void SetUp() override
    {
        WritePng("key_icon.png", 40, 32);
        WritePng("rope_icon.png", 100, 20);
        PictureSceneFixture::SetUp();
        m_slot = Make<CInventorySlot>("Slot", "CInventorySlot");
        ASSERT_NE(m_slot, nullptr);
        m_slot->SetWidth(64.0f);
        m_slot->SetHeight(64.0f);
    }
    std::shared_ptr<CItem> Item(const std::string& icon, float width, float height)
    {
        auto item = Make<CItem>("Item" + std::to_string(m_items++), "CItem");
        if (!item)
            return nullptr;
        EXPECT_TRUE(item->FindProperty("Icon Image", "")->SetValue(icon));
        item->SetWidth(width);
        item->SetHeight(height);
        return item;
    }

    std::shared_ptr<CInventorySlot> m_slot;
    int m_items = 0;
};

TEST_F(ItemIconScale, TheIconPicturesPixelSizeOverTheItemsSizeGivesTheScale)
{
    struct Case
    {
        const char* icon;
        float width, height;
        float scale;
    };
    const Case cases[] = {
        {"key_icon.png", 50.0f, 50.0f, 0.64f},  // min(40 / 50, 32 / 50)
        {"rope_icon.png", 20.0f, 40.0f, 0.5f},  // min(100 / 20, 20 / 40)
        {"rope_icon.png", 200.0f, 10.0f, 0.5f}, // min(100 / 200, 20 / 10)
        {"missing.png", 50.0f, 50.0f, 1.28f},   // no picture: the slot's 64 x 64
        {"", 50.0f, 50.0f, 0.64f},              // no icon: the renderer's 32 x 32 placeholder
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.icon) + " " + std::to_string(c.width) + " x " + std::to_string(c.height));
        const std::shared_ptr<CItem> item = Item(c.icon, c.width, c.height);
        ASSERT_NE(item, nullptr);
        const vec2 scale = m_slot->GetItemScale(item);
        EXPECT_FLOAT_EQ(scale.x, c.scale);
        EXPECT_FLOAT_EQ(scale.y, c.scale);
    }
    EXPECT_EQ(m_slot->GetItemScale(nullptr), vec2(1.0f, 1.0f));
}

TEST_F(ItemIconScale, WithoutARendererTheSlotsSizeStandsForThePicture)
{
    const std::shared_ptr<CItem> key = Item("key_icon.png", 50.0f, 50.0f);
    ASSERT_NE(key, nullptr);
    const std::shared_ptr<IGfxRenderer> renderer = CKelm::GetServiceSlots().renderer;
    CKelm::GetServiceSlots().renderer.reset();
    const vec2 scale = m_slot->GetItemScale(key);
    CKelm::GetServiceSlots().renderer = renderer;
    EXPECT_FLOAT_EQ(scale.x, 1.28f);
    EXPECT_FLOAT_EQ(scale.y, 1.28f);
}
} // namespace
} // namespace Tarvo::Test

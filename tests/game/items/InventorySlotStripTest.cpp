// The slot strip built while the first designer slot already holds an item
// (filled by the content, as a save leaves it, or handed to the slot before
// the first entry): the hidden reference slot and every slot made from it
// start empty, and the item stays in the first slot only.
#include "InventoryRoomVariant.h"

#include "core/Kelm.h"
#include "io/MemoryStream.h"
#include "reflection/Property.h"
#include "widgets/Panel.h"

#include <gtest/gtest.h>

namespace InventorySlotStripTests
{
using namespace Tarvo;
using namespace Tarvo::Test;
using namespace Tarvo::Test::RoomVariant;

// The fixture's slot 1 and key GUIDs.
constexpr int kSlot1Guid = 21;
constexpr int kKeyGuid = 40;

enum class EFill
{
    Content,     // the location holds Slot1 filled with the key
    BeforeEntry, // the key is put into Slot1 after the load, before the first entry
};

class SlotStripTest : public VariantSceneTest
{
protected:
    // Loads the fixture's location and, when the slot is filled in content,
    // the key inside Slot1; the location is not entered.
    void LoadWithoutEntering(EFill fill)
    {
        std::string room = InventoryRoom();
        if (fill == EFill::Content)
        {
            room = Insert(room, "GUID=\"" + Guid(kSlot1Guid) + "\"><SCHEMA>", Prop("Item", Guid(kKeyGuid)));
            room = Insert(room, "GUID=\"" + Guid(kKeyGuid) + "\"><SCHEMA>",
                          Prop("Object state", "1") + Prop("Owner Slot", Guid(kSlot1Guid)));
        }
        Load(room, nullptr, false);
        if (HasFatalFailure())
            return;
        ASSERT_EQ(Inventory()->GetRefSlot(), nullptr) << "no strip before the first entry";
    }
    static std::string Insert(std::string room, const std::string& marker, const std::string& text)
    {
        const size_t at = room.find(marker);
        EXPECT_NE(at, std::string::npos) << marker;
        if (at != std::string::npos)
            room.insert(at + marker.size(), text);
        return room;
    }
    static std::string DisplayTexture(const std::shared_ptr<CSlotBase>& slot)
    {
        const std::shared_ptr<CPanel> panel = slot ? slot->GetDisplayPanel() : nullptr;
        return panel ? panel->GetTextureName() : "<no display panel>";
    }
    // Only the first slot holds the key, and the key belongs to it.
    void ExpectKeyInTheFirstSlotOnly()
    {
        const std::shared_ptr<CItem> key = Item("Key");
        const auto ref = std::dynamic_pointer_cast<CInventorySlot>(Inventory()->GetRefSlot());
        ASSERT_NE(ref, nullptr);
        EXPECT_EQ(ref->GetItem(), nullptr) << "the reference slot holds no item";
        EXPECT_FALSE(ref->HasItem());
        EXPECT_EQ(DisplayTexture(ref), "");
        if (ref->GetCounterText())
        {
            EXPECT_FALSE(ref->GetCounterText()->IsVisible());
        }

        ASSERT_EQ(Inventory()->GetSlots().size(), 20u);
        EXPECT_EQ(Slot(0)->GetName(), "Slot1");
        EXPECT_EQ(Slot(0)->GetItem(), key);
        EXPECT_NE(DisplayTexture(Slot(0)), "") << "the first slot still shows its item";
        for (size_t i = 1; i < Inventory()->GetSlots().size(); ++i)
        {
            SCOPED_TRACE(Slot(i)->GetName());
            EXPECT_EQ(Slot(i)->GetItem(), nullptr);
            if (i >= 3)
            {
                EXPECT_EQ(DisplayTexture(Slot(i)), "") << "a made slot shows nothing";
            }
        }
        EXPECT_EQ(SlotItems(), std::vector<std::string>{"Key"});
        EXPECT_EQ(key->GetInventorySlot(), Slot(0)) << "the key still belongs to the first slot";
        EXPECT_EQ(key->GetObjectState(), 1);
    }
};

class InventorySlotStrip : public SlotStripTest, public testing::WithParamInterface<EFill>
{
};

TEST_P(InventorySlotStrip, TheReferenceSlotAndTheSlotsMadeFromItStartEmpty)
{
    LoadWithoutEntering(GetParam());
    if (GetParam() == EFill::BeforeEntry)
    {
        const auto first = Find<CInventorySlot>("Screen.HUD.Inventory.SlotsPanel.Slot1");
        ASSERT_NE(first, nullptr);
        ASSERT_TRUE(first->SetItem(Item("Key")));
    }
    ASSERT_EQ(Find<CInventorySlot>("Screen.HUD.Inventory.SlotsPanel.Slot1")->GetItem(), Item("Key"));
    scene->EnterLocation();
    ExpectKeyInTheFirstSlotOnly();

    Step(2);
    ExpectKeyInTheFirstSlotOnly();

    // The next item takes the next free slot; a slot made later is empty too.
    CollectNow("Gem");
    EXPECT_EQ(SlotItems(), (std::vector<std::string>{"Key", "Gem"}));
    const auto made = std::dynamic_pointer_cast<CInventorySlot>(Inventory()->CreateSlot());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetItem(), nullptr);
    EXPECT_EQ(Item("Key")->GetInventorySlot(), Slot(0));

    // Kept through a save.
    Reload();
    EXPECT_EQ(Inventory()->GetRefSlot()->HasItem(), false);
    EXPECT_EQ(SlotItems(), (std::vector<std::string>{"Key", "Gem"}));
}

// A reference slot from an older save that still holds an item: the slots
// made from it are empty, and the item keeps its own slot.
TEST_F(SlotStripTest, ASlotMadeFromAFilledReferenceSlotIsEmpty)
{
    LoadWithoutEntering(EFill::Content);
    scene->EnterLocation();
    const auto ref = std::dynamic_pointer_cast<CInventorySlot>(Inventory()->GetRefSlot());
    ASSERT_NE(ref, nullptr);
    ASSERT_TRUE(ref->FindProperty("Item", "")->SetValue(Item("Gem")->GetGUID()));
    ASSERT_EQ(ref->GetItem(), Item("Gem"));

    const auto made = std::dynamic_pointer_cast<CInventorySlot>(Inventory()->CreateSlot());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetItem(), nullptr);
    EXPECT_EQ(DisplayTexture(made), "");
    EXPECT_EQ(Slot(0)->GetItem(), Item("Key"));
    EXPECT_EQ(Item("Key")->GetInventorySlot(), Slot(0));
}

// The same location loaded for editing: entering it makes no strip, the
// designer slots stay the only ones.
TEST_F(SlotStripTest, AnInventoryLoadedForEditingMakesNoStrip)
{
    LoadWithoutEntering(EFill::BeforeEntry);
    const std::shared_ptr<CHierarchy> editing = LoadForEditing(InventoryRoom());
    ASSERT_NE(editing, nullptr);
    const auto edited = std::dynamic_pointer_cast<CInventory>(editing->FindObjectByPath("Screen.HUD.Inventory"));
    ASSERT_NE(edited, nullptr);
    edited->EnterLocation();
    edited->Update(1.0f / 64.0f);
    EXPECT_EQ(edited->GetRefSlot(), nullptr);
    EXPECT_EQ(edited->GetSlots().size(), 3u);

    scene->EnterLocation();
    EXPECT_NE(Inventory()->GetRefSlot(), nullptr) << "played, the same location makes its strip";
    EXPECT_EQ(Inventory()->GetSlots().size(), 20u);
    editing->Finalize();
}

INSTANTIATE_TEST_SUITE_P(Fills, InventorySlotStrip, testing::Values(EFill::Content, EFill::BeforeEntry),
                         [](const testing::TestParamInfo<EFill>& info) {
                             return info.param == EFill::Content ? std::string("Content")
                                                                 : std::string("BeforeEntry");
                         });
} // namespace InventorySlotStripTests

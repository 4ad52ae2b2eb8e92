// The rig's item verbs on a minigame that takes an item (tests/fixtures/
// minigames/item_lock.kelmmap): the plain minigame "Lock" holds the item box
// "Keyhole", which finishes it when the item "Key" goes in and notes "unfit"
// for any other item. GiveItem collects into the inventory's slots; UseItem
// takes the item out of its slot by a click and releases it on the target by
// a click, all through the game's input path.
#include "minigames/support/MinigameRig.h"

#include "game/items/Inventory.h"
#include "game/items/InventorySlot.h"
#include "game/items/Item.h"
#include "game/items/ItemBox.h"
#include "minigames/core/BaseMinigame.h"

namespace MinigameRigItemTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

const std::string kKeyhole = "Screen.Lock.Keyhole";

class RigItemTest : public MinigameRig
{
protected:
    void SetUp() override
    {
        Boot("item_lock.kelmmap", 3);
        if (HasFatalFailure())
            return;
        Click("Screen.Plaque");
        ASSERT_EQ(Count("trigger", "Minigame started Lock"), 1)
            << testing::PrintToString(Journal()) << testing::PrintToString(m_log->Lines());
    }
    std::string SlotItem(size_t index) const
    {
        const std::shared_ptr<CInventory> inventory = CInventory::GetInstance();
        if (!inventory || index >= inventory->GetSlots().size())
            return "<no slot>";
        const auto slot = std::dynamic_pointer_cast<CInventorySlot>(inventory->GetSlots()[index]);
        const std::shared_ptr<CItem> item = slot ? slot->GetItem() : nullptr;
        return item ? item->GetName() : "-";
    }
    std::shared_ptr<CItem> Picked() const
    {
        const std::shared_ptr<CInventory> inventory = CInventory::GetInstance();
        return inventory ? inventory->GetPickedItem() : nullptr;
    }
};

// Given items fill the slots in the order given, and nothing is on the pointer.
TEST_F(RigItemTest, GivenItemsFillTheSlotsInOrder)
{
    EXPECT_EQ(SlotItem(0), "-");
    GiveItem("Coin");
    GiveItem("Key");
    EXPECT_EQ(SlotItem(0), "Coin");
    EXPECT_EQ(SlotItem(1), "Key");
    EXPECT_EQ(Picked(), nullptr);
    EXPECT_EQ(Count("trigger", "Minigame finished Lock"), 0);
}

struct SItemUseCase
{
    const char* name;
    const char* item;
    bool finishes;
};

class RigItemUseTest : public RigItemTest, public testing::WithParamInterface<SItemUseCase>
{
};

// The fitting item goes into the box and finishes the minigame once; the
// other one is refused, stays on the pointer and finishes nothing.
TEST_P(RigItemUseTest, TheItemReleasedOnTheBoxFinishesOnlyWhenItFits)
{
    const SItemUseCase& use = GetParam();
    GiveItem("Coin");
    UseItem(use.item, kKeyhole);
    if (HasFatalFailure())
        return;
    Frames(4);
    const auto box = Find<CItemBox>(kKeyhole);
    ASSERT_NE(box, nullptr);
    const auto lock = Find<CBaseMinigame>("Screen.Lock");
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(Count("trigger", "Minigame finished Lock"), use.finishes ? 1 : 0) << testing::PrintToString(Journal());
    EXPECT_EQ(lock->IsFinished(), use.finishes);
    EXPECT_EQ(Count("tag", "unfit"), use.finishes ? 0 : 1);
    const std::shared_ptr<CItem> held = box->GetItem();
    EXPECT_EQ(held ? held->GetName() : "-", use.finishes ? use.item : "-");
    const std::shared_ptr<CItem> picked = Picked();
    EXPECT_EQ(picked ? picked->GetName() : "-", use.finishes ? "-" : use.item);
}

INSTANTIATE_TEST_SUITE_P(Items, RigItemUseTest,
                         testing::Values(SItemUseCase{"Fitting", "Key", true}, SItemUseCase{"Unfit", "Coin", false}),
                         [](const testing::TestParamInfo<SItemUseCase>& info) { return info.param.name; });

// A click at the box without taking the item out first uses nothing: the
// item stays in its slot.
TEST_F(RigItemTest, AClickOnTheBoxWithoutTheItemOnThePointerUsesNothing)
{
    GiveItem("Key");
    Click(kKeyhole);
    Frames(4);
    EXPECT_EQ(Count("trigger", "Minigame finished Lock"), 0);
    EXPECT_EQ(SlotItem(0), "Key");
}
} // namespace MinigameRigItemTests

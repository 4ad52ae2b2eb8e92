// A slot's frame while it rests or slides: whatever changes what the slot
// shows or how it may be used (its item's state, its own flags, its bar's
// visibility, the item's life) is shown by the next update, however the
// change was made, and a slot that starts to slide is disabled until it
// arrives, finishes its slide in the update after its last step and then
// rests as any other slot.
#include "InventoryTestSupport.h"
#include "support/CaseName.h"

#include "core/Kelm.h"
#include "reflection/RttiSystem.h"
#include "widgets/Panel.h"
#include "widgets/WidgetSupport.h"

#include <cstring>
#include <functional>

namespace Tarvo::Test
{
namespace
{
class SlotFrame : public InventorySceneTest
{
protected:
    void SetUp() override
    {
        CKelm::RegisterEngineClasses();
        ASSERT_TRUE(CRTTISystem::Get()._RegisterStaticTypes());
        InventorySceneTest::SetUp();
        CollectNow("Key");
        CollectNow("Gem");
        // A few updates at rest: the slots' frames have nothing left to do.
        Step(4);
        ASSERT_EQ(SlotItem(0), "Key");
        ASSERT_EQ(SlotItem(1), "Gem");
        ASSERT_TRUE(IconShown(0));
        ASSERT_TRUE(IconShown(1));
    }
    bool IconShown(size_t slot) const
    {
        const std::shared_ptr<CPanel> panel = Slot(slot)->GetDisplayPanel();
        return panel && panel->GetVisibleFlag();
    }
};

struct SRestingChange
{
    const char* name;
    std::function<void(const InventoryScene&)> apply;
    bool keyIcon; // the key's icon (slot 0) after one update
    bool gemIcon; // the gem's icon (slot 1)
};

class SlotFrameChangeTest : public SlotFrame, public ::testing::WithParamInterface<SRestingChange>
{
protected:
    // The change made: the next update shows it, and it stays so while
    // nothing else changes.
    void ExpectOneUpdateShowsTheChange()
    {
        const SRestingChange& change = GetParam();
        change.apply(*this);
        Step(1);
        EXPECT_EQ(IconShown(0), change.keyIcon);
        EXPECT_EQ(IconShown(1), change.gemIcon);
        Step(3);
        EXPECT_EQ(IconShown(0), change.keyIcon);
        EXPECT_EQ(IconShown(1), change.gemIcon);
    }
};

class SlotFrameChange : public SlotFrameChangeTest
{
};

TEST_P(SlotFrameChange, OneUpdateShowsTheChange)
{
    ExpectOneUpdateShowsTheChange();
}

std::shared_ptr<CPanel> BarWindow(const InventoryScene& scene)
{
    return scene.Find<CPanel>("Screen.HUD.Inventory.SlotsPanel");
}

const SRestingChange kRestingChanges[] = {
    {"the key taken onto the pointer", [](const InventoryScene& s) { s.Item("Key")->SetObjectState(2); },
     false, true},
    {"the key's state written as a field",
     [](const InventoryScene& s) { ASSERT_TRUE(SetPropertyValue(*s.Item("Key"), "Object state", 2)); }, false,
     true},
    {"a flight of the key started", [](const InventoryScene& s) { s.Item("Key")->OnFlightStart(); }, false,
     true},
    {"the gem's parts all spent", [](const InventoryScene& s) { s.Item("Gem")->ConsumeInstance(); }, true,
     false},
    {"the key's icon shown from outside while it is held",
     [](const InventoryScene& s)
     {
         s.Item("Key")->SetObjectState(2);
         s.Slot(0)->Update(1.0f / 64.0f);
         s.Slot(0)->GetDisplayPanel()->SetVisible(true);
     },
     false, true},
    {"the gem's icon hidden from outside",
     [](const InventoryScene& s) { s.Slot(1)->GetDisplayPanel()->Hide(); }, true, true},
    {"the slot window hidden", [](const InventoryScene& s) { BarWindow(s)->Hide(); }, false, false},
    {"the key destroyed", [](const InventoryScene& s) { s.scene->DestroyObject(s.Item("Key")); }, false,
     true},
};

INSTANTIATE_TEST_SUITE_P(Changes, SlotFrameChange, ::testing::ValuesIn(kRestingChanges), CaseName{});

// The same changes while both slots slide (a slide of a unit at a hundredth
// of a unit a second), after their frames have had some updates to settle.
class SlidingSlotFrameChange : public SlotFrameChangeTest
{
};

TEST_P(SlidingSlotFrameChange, OneUpdateShowsTheChange)
{
    ASSERT_NE(Slot(0)->StartMove(vec2(1.0f, 0.0f), 0.01f, true), nullptr);
    ASSERT_NE(Slot(1)->StartMove(vec2(1.0f, 0.0f), 0.01f, true), nullptr);
    Step(4);
    ASSERT_TRUE(IconShown(0));
    ASSERT_TRUE(IconShown(1));
    ExpectOneUpdateShowsTheChange();
    EXPECT_TRUE(Slot(1)->IsMoving());
    EXPECT_FALSE(Slot(1)->IsEnabled());
}

INSTANTIATE_TEST_SUITE_P(Changes, SlidingSlotFrameChange, ::testing::ValuesIn(kRestingChanges), CaseName{});

TEST_F(SlotFrame, ASlidingSlotEnabledFromOutsideIsDisabledAgain)
{
    ASSERT_NE(Slot(1)->StartMove(vec2(1.0f, 0.0f), 0.01f, true), nullptr);
    Step(10);
    ASSERT_FALSE(Slot(1)->IsEnabled());
    Slot(1)->SetEnabled(true);
    Step(1);
    EXPECT_FALSE(Slot(1)->IsEnabled());
    EXPECT_TRUE(Slot(1)->IsMoving());
}

TEST_F(SlotFrame, AHiddenBarShownAgainShowsTheIconsAgain)
{
    BarWindow(*this)->Hide();
    Step(2);
    ASSERT_FALSE(IconShown(0));
    BarWindow(*this)->Show();
    Step(1);
    EXPECT_TRUE(IconShown(0));
    EXPECT_TRUE(IconShown(1));
}

TEST_F(SlotFrame, ARestingSlotDisabledFromOutsideIsEnabledAgain)
{
    Slot(1)->SetEnabled(false);
    Step(1);
    EXPECT_TRUE(Slot(1)->IsEnabled());
    // Again after many updates at rest.
    Step(10);
    Slot(1)->SetEnabled(false);
    Step(1);
    EXPECT_TRUE(Slot(1)->IsEnabled());
}

TEST_F(SlotFrame, ASlotThatStartsToSlideIsDisabledUntilItArrives)
{
    const vec2 start = Slot(1)->GetPosition();
    // 90 to the right at 90 units a second: about a second.
    Slot(1)->StartMove(vec2(90.0f, 0.0f), 90.0f, true);
    Step(1);
    EXPECT_FALSE(Slot(1)->IsEnabled());
    EXPECT_GT(Slot(1)->GetPosition().x, start.x);
    EXPECT_TRUE(Slot(0)->IsEnabled()) << "the slot beside it rests";
    int updates = 1;
    while (Slot(1)->IsMoving() && updates < 200)
    {
        ASSERT_FALSE(Slot(1)->IsEnabled()) << "update " << updates;
        Step(1);
        ++updates;
    }
    ASSERT_FALSE(Slot(1)->IsMoving());
    EXPECT_GT(updates, 60) << "a second's glide";
    // Enabled by the update it arrives in.
    EXPECT_TRUE(Slot(1)->IsEnabled());
    EXPECT_EQ(Slot(1)->GetPosition(), start + vec2(90.0f, 0.0f));
}

// A slot that shows nothing (no counter, no icon: one made after the
// location was entered) does no frame work while it rests; a slide it
// starts still disables it in the next update, even one too slow to move it
// there (its position, and so nothing it is told of, changes).
TEST_F(SlotFrame, AnEmptySlotStartingAnImperceptibleSlideIsDisabledInTheNextUpdate)
{
    const auto root = std::dynamic_pointer_cast<CHierarchyObject>(scene->GetRoot());
    ASSERT_NE(root, nullptr);
    const auto bare = std::dynamic_pointer_cast<CInventorySlot>(scene->CreateObject("BareSlot", "CInventorySlot", root));
    ASSERT_NE(bare, nullptr);
    bare->SetPosition(vec2(180.0f, 8.0f));
    constexpr float kStep = 1.0f / 64.0f;
    for (int i = 0; i < 3; ++i)
        bare->Update(kStep);
    ASSERT_TRUE(bare->IsEnabled());
    ASSERT_NE(bare->StartMove(vec2(1.0f, 0.0f), 1.0e-6f, true), nullptr);
    bare->Update(kStep);
    ASSERT_TRUE(bare->IsMoving());
    EXPECT_EQ(bare->GetPosition(), vec2(180.0f, 8.0f)) << "a step below the position's resolution";
    EXPECT_FALSE(bare->IsEnabled());
}

// 90 units at 90 a second in steps of 1/64 s: 64 steps of 1.40625 (exact
// in binary) reach the end, and the update after them finishes the slide.
// All the way the slot's matrix is the one a slot placed there directly has,
// to the bit, and once it rests a change of its item shows in one update.
TEST_F(SlotFrame, ASlideEndsInTheUpdateAfterItsLastStepAndItsSlotThenRestsAsAnyOther)
{
    const vec2 start = Slot(1)->GetPosition();
    const vec2 end = start + vec2(90.0f, 0.0f);
    const std::shared_ptr<CInventorySlot> placed = Slot(2);
    ASSERT_EQ(placed->GetParentObject(), Slot(1)->GetParentObject());
    ASSERT_EQ(placed->GetPivot(), Slot(1)->GetPivot());
    ASSERT_NE(Slot(1)->StartMove(vec2(90.0f, 0.0f), 90.0f, true), nullptr);
    for (int update = 1; update <= 64; ++update)
    {
        SCOPED_TRACE(update);
        Step(1);
        ASSERT_TRUE(Slot(1)->IsMoving());
        ASSERT_FALSE(Slot(1)->IsEnabled());
        const vec2 expected = start + vec2(1.40625f * float(update), 0.0f);
        ASSERT_EQ(Slot(1)->GetPosition(), expected);
        placed->SetPosition(expected);
        EXPECT_EQ(std::memcmp(&Slot(1)->GetGlobalTransform(), &placed->GetGlobalTransform(), sizeof(matrix4)),
                  0);
    }
    EXPECT_EQ(Slot(1)->GetPosition(), end);
    Step(1);
    EXPECT_FALSE(Slot(1)->IsMoving()) << "finished in update 65";
    EXPECT_TRUE(Slot(1)->IsEnabled());
    EXPECT_EQ(Slot(1)->GetPosition(), end);
    EXPECT_EQ(Slot(1)->FindChildByName(CMovablePanel::kFlightActionName), nullptr);
    Step(3);
    ASSERT_TRUE(IconShown(1));
    Item("Gem")->SetObjectState(2);
    Step(1);
    EXPECT_FALSE(IconShown(1)) << "the slot at rest shows its item's change";
    EXPECT_TRUE(IconShown(0));
}

TEST_F(SlotFrame, AnItemMovedBetweenRestingSlotsShowsInItsNewSlot)
{
    ASSERT_FALSE(IconShown(2));
    const std::shared_ptr<CItem> key = Slot(0)->RemoveItem(false);
    ASSERT_EQ(key, Item("Key"));
    Step(1);
    EXPECT_FALSE(IconShown(0));
    ASSERT_TRUE(Slot(2)->SetItem(key));
    Step(1);
    EXPECT_TRUE(IconShown(2));
    EXPECT_FALSE(IconShown(0));
    EXPECT_TRUE(IconShown(1));
}
// The carried item given to an empty slot, or to its own, goes back into the
// bar; given to a slot of another shown item with the pointer carrying it
// as a drag, nothing happens.
TEST_F(SlotFrame, TheCarriedItemGivenToAnEmptySlotGoesBackIntoTheBar)
{
    const std::shared_ptr<CInventory> bar = Inventory();
    for (const size_t target : {size_t(2), size_t(0)})
    {
        bar->SelectItem(Item("Key"));
        ASSERT_EQ(bar->GetPickedItem(), Item("Key"));
        bar->SetPresentationMode(0);
        Slot(1)->UseOnObject(Item("Key"));
        EXPECT_EQ(bar->GetPickedItem(), Item("Key")) << "another item's slot, not a cursor carry";
        Slot(target)->UseOnObject(Item("Key"));
        EXPECT_EQ(bar->GetPickedItem(), nullptr) << "slot " << target;
        EXPECT_EQ(SlotItem(0), "Key");
        EXPECT_EQ(SlotItem(1), "Gem");
    }
}

// Putting an item into a slot that holds one answers whether it is that
// very item and changes nothing; taking from an empty slot gives nothing.
TEST_F(SlotFrame, PuttingAndTakingAnswerByWhatTheSlotHolds)
{
    EXPECT_FALSE(Slot(0)->SetItem(Item("Gem"))) << "the slot holds another item";
    EXPECT_EQ(SlotItem(0), "Key");
    EXPECT_EQ(SlotItem(1), "Gem");
    EXPECT_TRUE(Slot(0)->SetItem(Item("Key"))) << "the item it holds";
    EXPECT_EQ(SlotItem(0), "Key");
    ASSERT_EQ(Slot(2)->GetItem(), nullptr);
    EXPECT_EQ(Slot(2)->RemoveItem(false), nullptr);
    EXPECT_EQ(Slot(2)->RemoveItem(true), nullptr);
}

// A slot saved before "Counter Offset" existed carries "Counter margin": read
// as the offset's x, by that exact name without a prefix only.
TEST(InventorySlotOldField, CounterMarginBecomesTheCounterOffset)
{
    struct SCase
    {
        const char* name;
        const char* prefix;
        const char* value;
        bool taken;
        vec2 offset;
    };
    for (const SCase& c : {SCase{"Counter margin", "", "12", true, vec2(12.0f, 0.0f)},
                           SCase{"Counter margin", "", "-3", true, vec2(-3.0f, 0.0f)},
                           SCase{"counter margin", "", "12", false, vec2(7.0f, 7.0f)},
                           SCase{"Counter Margin", "", "12", false, vec2(7.0f, 7.0f)},
                           SCase{"Counter margin", "Group", "12", false, vec2(7.0f, 7.0f)},
                           SCase{"Counter margin ", "", "12", false, vec2(7.0f, 7.0f)}})
    {
        const auto slot = std::make_shared<CInventorySlot>();
        ASSERT_TRUE(slot->FindProperty("Counter Offset", "")->SetFromString("7:7"));
        CRttiClass& asLoaded = *slot;
        EXPECT_EQ(asLoaded.LoadMissingField(c.name, c.prefix, c.value), c.taken) << "'" << c.name << "'";
        EXPECT_TRUE(slot->GetCounterOffset().Equals(c.offset, 0.0001f)) << "'" << c.name << "'";
    }
}
} // namespace
} // namespace Tarvo::Test

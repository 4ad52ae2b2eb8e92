// The vending-machine puzzle through the rig (tests/fixtures/minigames/
// vending_machine.kelmmap): three shelves of five slots (looks at x 150 +
// 120 k), "Sequence" 204, the default shifts; Left<k> and Right<k> send
// "left" and "right" to shelf k.
#include "minigames/support/MinigameRig.h"

#include "io/MemoryStream.h"
#include "minigames/vending_machine/VendingMachine.h"
#include "scene/Hierarchy.h"
#include "support/LogCapture.h"
#include "widgets/Widget.h"
#include "widgets/WidgetSupport.h"

#include <fstream>
#include <iterator>
#include <limits>

namespace VendingMachineTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

const std::string kMachine = "Screen.Machine";

void PressButton(MinigameRig& rig, const std::string& button)
{
    rig.Click(kMachine + "." + button);
    rig.Frames(1);
}

float SlotX(int slot)
{
    return 150.0f + 120.0f * float(slot);
}

class VendingMachineTest : public MinigameRig
{
protected:
    void SetUp() override
    {
        Boot("vending_machine.kelmmap", 1);
        if (HasFatalFailure())
            return;
        Click("Screen.Plaque");
        ASSERT_EQ(Count("trigger", "Minigame started Machine"), 1) << testing::PrintToString(Journal());
    }
    std::shared_ptr<CVendingMachineShelf> Shelf(int k) const
    {
        return Find<CVendingMachineShelf>(kMachine + ".Shelf" + std::to_string(k));
    }
    std::vector<int> Slots() const { return {Shelf(0)->GetSlot(), Shelf(1)->GetSlot(), Shelf(2)->GetSlot()}; }
    int Finishes() const { return Count("trigger", "Minigame finished Machine"); }
    // The slots of shelf k whose selected look shows (and normal look does not).
    std::vector<int> Lit(int k) const
    {
        const auto shows = [this](const std::string& path)
        {
            const auto look = Find<CWidget>(path);
            return look && look->IsVisible() && look->GetColor().a > 0.5f;
        };
        std::vector<int> lit;
        for (int slot = 0; slot < 5; ++slot)
        {
            const std::string at = kMachine + ".Shelf" + std::to_string(k) + ".Slot" + std::to_string(slot);
            const bool selected = shows(at + ".Selected");
            EXPECT_NE(selected, shows(at + ".Normal")) << at << ": one look shows";
            if (selected)
                lit.push_back(slot);
        }
        return lit;
    }
};

TEST_F(VendingMachineTest, ShelvesStartInTheMiddleWithTheirPointersUnderIt)
{
    const auto machine = Find<CVendingMachineMinigame>(kMachine);
    ASSERT_NE(machine, nullptr);
    EXPECT_EQ(machine->GetShelfCount(), 3u);
    for (int k = 0; k < 3; ++k)
    {
        ASSERT_EQ(Shelf(k)->GetSlotCount(), 5u) << "the child named Label is no slot";
        EXPECT_EQ(Shelf(k)->GetSlot(), 2);
        EXPECT_FLOAT_EQ(Shelf(k)->GetPointer()->GetPosition().x, SlotX(2));
        EXPECT_FLOAT_EQ(Shelf(k)->GetPointer()->GetPosition().y, 70.0f);
    }
}

struct SPressCase
{
    const char* name;
    std::vector<std::string> buttons;
    const char* logged; // the last "Sequence = " line
    std::vector<int> slots;
    bool finished;
};

class VendingMachinePressTest : public VendingMachineTest, public testing::WithParamInterface<SPressCase>
{
};

// Each press steps its shelf, the one above by -1 and the one below by +2
// (times the direction), and logs the code; only the code "204" finishes.
TEST_P(VendingMachinePressTest, PressesMoveTheLinkedShelvesAndTheCodeFinishes)
{
    const SPressCase& test = GetParam();
    LogCapture log;
    for (const std::string& button : test.buttons)
        PressButton(*this, button);
    const std::vector<std::string> lines = log.Lines();
    std::string last;
    for (const std::string& line : lines)
        if (line.find("Sequence = ") != std::string::npos)
            last = line.substr(line.find("Sequence = "));
    EXPECT_EQ(last, std::string("Sequence = ") + test.logged);
    EXPECT_EQ(Slots(), test.slots);
    EXPECT_EQ(Finishes(), test.finished ? 1 : 0);
    EXPECT_EQ(log.Count("Sequence correct !"), test.finished ? 1u : 0u);
    EXPECT_EQ(Count("tag", "slide"), int(test.buttons.size()));
    for (int k = 0; k < 3; ++k)
        EXPECT_FLOAT_EQ(Shelf(k)->GetPointer()->GetPosition().x, SlotX(test.slots[size_t(k)])) << "shelf " << k;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VendingMachinePressTest,
    testing::Values(SPressCase{"RightOnTheTopShelf", {"Right0"}, "342", {3, 4, 2}, false},
                    SPressCase{"ThenRightOnTheMiddleShelf", {"Right0", "Right1"}, "204", {2, 0, 4}, true},
                    SPressCase{"LeftOnTheMiddleShelf", {"Left1"}, "310", {3, 1, 0}, false},
                    SPressCase{"LeftOnTheBottomShelfMovesOnlyTheOneAbove", {"Left2"}, "231", {2, 3, 1}, false},
                    SPressCase{"FiveRightsBringTheTopShelfRound", {"Right0", "Right0", "Right0", "Right0", "Right0"},
                               "222", {2, 2, 2}, false}),
    [](const testing::TestParamInfo<SPressCase>& info) { return std::string(info.param.name); });

TEST_F(VendingMachineTest, ResetPutsEveryShelfBackInTheMiddle)
{
    PressButton(*this, "Left1");
    PressButton(*this, "Right2");
    ASSERT_NE(Slots(), (std::vector<int>{2, 2, 2}));
    EXPECT_TRUE(Send(kMachine, "reset"));
    EXPECT_EQ(Slots(), (std::vector<int>{2, 2, 2}));
    for (int k = 0; k < 3; ++k)
        EXPECT_FLOAT_EQ(Shelf(k)->GetPointer()->GetPosition().x, SlotX(2));
    EXPECT_EQ(Finishes(), 0);
}

struct SMoveCase
{
    int from;
    int delta;
    int to;
};

// A step is the remainder that stays on the shelf, however large.
TEST_F(VendingMachineTest, AMoveWrapsRoundAndNeverLeavesTheShelf)
{
    const std::shared_ptr<CVendingMachineShelf> shelf = Shelf(2);
    for (const SMoveCase& test : {SMoveCase{4, 2, 1}, SMoveCase{0, -1, 4}, SMoveCase{2, 5, 2}, SMoveCase{1, -1000003, 3},
                                  SMoveCase{3, 0, 3}})
    {
        shelf->SetSlot(test.from);
        shelf->Move(test.delta);
        EXPECT_EQ(shelf->GetSlot(), test.to) << test.from << " by " << test.delta;
    }
    shelf->SetSlot(5);
    shelf->SetSlot(-1);
    EXPECT_EQ(shelf->GetSlot(), 3) << "a slot outside the shelf is not selected";
}

// A shift is taken times the direction whatever its size: "Up Shift"
// -2147483648 on a left move steps the shelf above by 2147483648, and
// "Low Shift" 2147483647 steps the shelf below by -2147483647.
TEST_F(VendingMachineTest, TheLargestShiftsStepTheNeighboursByTheirWholeSize)
{
    const auto machine = Find<CVendingMachineMinigame>(kMachine);
    ASSERT_NE(machine, nullptr);
    ASSERT_TRUE(SetPropertyValue(*machine, "Up Shift", std::numeric_limits<int>::min()));
    ASSERT_TRUE(SetPropertyValue(*machine, "Low Shift", std::numeric_limits<int>::max()));
    PressButton(*this, "Left1");
    // 2 + 2147483648 and 2 - 2147483647 on shelves of five slots.
    EXPECT_EQ(Slots(), (std::vector<int>{0, 1, 0}));
}

// A text other than "left" or "right" moves neither the shelf nor its
// neighbours and fires nothing; it is logged naming the shelf.
TEST_F(VendingMachineTest, AnUnknownCommandMovesNothing)
{
    LogCapture log;
    EXPECT_TRUE(Send(kMachine + ".Shelf1", "up"));
    EXPECT_EQ(Slots(), (std::vector<int>{2, 2, 2}));
    EXPECT_EQ(Count("tag", "slide"), 0);
    EXPECT_EQ(log.Count("Sequence = "), 0u);
    EXPECT_EQ(log.Count("Shelf1"), 1u) << testing::PrintToString(log.Lines());
}

// The code must match whole: "204" on the shelves does not open a machine
// whose "Sequence" is "20", nor one whose "Sequence" is "2040".
TEST_F(VendingMachineTest, OnlyTheWholeCodeFinishes)
{
    for (const char* code : {"20", "2040"})
    {
        Shutdown();
        Boot("vending_machine.kelmmap", 1);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(SetPropertyValue(*Find<CVendingMachineMinigame>(kMachine), "Sequence", std::string(code)));
        Click("Screen.Plaque");
        LogCapture log;
        PressButton(*this, "Right0");
        PressButton(*this, "Right1");
        EXPECT_EQ(log.Count("Sequence = 204"), 1u) << code;
        EXPECT_EQ(Finishes(), 0) << code;
    }
}

TEST_F(VendingMachineTest, AFinishedMachineTakesNoMoreMoves)
{
    PressButton(*this, "Right0");
    PressButton(*this, "Right1");
    ASSERT_EQ(Finishes(), 1);
    PressButton(*this, "Right2");
    EXPECT_TRUE(Send(kMachine + ".Shelf0", "left"));
    EXPECT_EQ(Slots(), (std::vector<int>{2, 0, 4}));
    EXPECT_EQ(Finishes(), 1);
    EXPECT_EQ(Count("tag", "slide"), 2);
}

// The current slots are not saved: after a load every shelf stands in the
// middle again, listed once with its machine, and play goes on from there.
TEST_F(VendingMachineTest, AfterALoadTheShelvesStandInTheMiddleAndPlayGoesOn)
{
    PressButton(*this, "Right0");
    ASSERT_EQ(Slots(), (std::vector<int>{3, 4, 2}));
    Seconds(1.0f);
    ASSERT_EQ(Lit(0), std::vector<int>{3});
    ASSERT_EQ(Lit(1), std::vector<int>{4});
    SaveAndReload();
    ASSERT_NE(Shelf(0), nullptr);
    EXPECT_EQ(Slots(), (std::vector<int>{2, 2, 2}));
    Seconds(1.0f);
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_EQ(Lit(k), std::vector<int>{2}) << "shelf " << k << ": the good above its pointer is the lit one";
        EXPECT_FLOAT_EQ(Shelf(k)->GetPointer()->GetPosition().x, SlotX(2));
    }
    EXPECT_EQ(Find<CVendingMachineMinigame>(kMachine)->GetShelfCount(), 3u);
    PressButton(*this, "Right0");
    PressButton(*this, "Right1");
    EXPECT_EQ(Slots(), (std::vector<int>{2, 0, 4}));
    EXPECT_EQ(Finishes(), 1);
}

// A hierarchy opened for editing keeps the shelves as authored: no shelf
// gathers its slots, moves its pointer over the middle one, changes a look or
// registers with the machine.
TEST_F(VendingMachineTest, AnEditorHierarchyLeavesTheShelvesAsAuthored)
{
    std::ifstream in(std::string(TARVO_TEST_FIXTURES) + "/minigames/vending_machine.kelmmap", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(text.empty());
    std::vector<uint8_t> bytes(text.begin(), text.end());
    const std::shared_ptr<CHierarchy> editor = CHierarchy::Create(true);
    ASSERT_TRUE(editor->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, "edited"), true));
    const auto machine = std::dynamic_pointer_cast<CVendingMachineMinigame>(editor->FindObjectByPath(kMachine));
    ASSERT_NE(machine, nullptr);
    EXPECT_EQ(machine->GetShelfCount(), 0u);
    for (int k = 0; k < 3; ++k)
    {
        const std::string at = kMachine + ".Shelf" + std::to_string(k);
        const auto shelf = std::dynamic_pointer_cast<CVendingMachineShelf>(editor->FindObjectByPath(at));
        ASSERT_NE(shelf, nullptr) << at;
        EXPECT_EQ(shelf->GetSlotCount(), 0u) << at;
        const auto pointer = std::dynamic_pointer_cast<CWidget>(editor->FindObjectByPath(at + ".Pointer"));
        ASSERT_NE(pointer, nullptr) << at;
        EXPECT_FLOAT_EQ(pointer->GetPosition().x, 0.0f) << at << ": the pointer stays where it was put";
        for (const char* look : {".Slot0.Selected", ".Slot2.Normal"})
        {
            const auto widget = std::dynamic_pointer_cast<CWidget>(editor->FindObjectByPath(at + look));
            ASSERT_NE(widget, nullptr) << at << look;
            EXPECT_TRUE(widget->IsVisible()) << at << look;
            EXPECT_FLOAT_EQ(widget->GetColor().a, 1.0f) << at << look;
        }
    }
    editor->Finalize();
}

// Before the launch a shelf ignores its buttons; "reset" still acts.
class VendingMachineIdleTest : public MinigameRig
{
};

TEST_F(VendingMachineIdleTest, AWaitingMachineIgnoresMovesButTakesReset)
{
    Boot("vending_machine.kelmmap", 1);
    ASSERT_FALSE(HasFatalFailure());
    const auto shelf = Find<CVendingMachineShelf>(kMachine + ".Shelf0");
    ASSERT_NE(shelf, nullptr);
    PressButton(*this, "Right0");
    EXPECT_EQ(shelf->GetSlot(), 2);
    EXPECT_EQ(Count("tag", "slide"), 0);
    shelf->SetSlot(0);
    EXPECT_TRUE(Send(kMachine, "reset"));
    EXPECT_EQ(shelf->GetSlot(), 2);
}
} // namespace VendingMachineTests

Tarvo::Test::SMinigameRow VendingMachineRow()
{
    using namespace VendingMachineTests;
    SMinigameRow row;
    row.name = "VendingMachine";
    row.scene = "vending_machine.kelmmap";
    row.solve = {[](MinigameRig& rig) { rig.Click("Screen.Plaque"); },
                 [](MinigameRig& rig) { PressButton(rig, "Right0"); },
                 [](MinigameRig& rig) { PressButton(rig, "Left0"); },
                 [](MinigameRig& rig) { PressButton(rig, "Right0"); },
                 [](MinigameRig& rig) { PressButton(rig, "Right1"); }};
    row.wrongMove = [](MinigameRig& rig) { PressButton(rig, "Left1"); };
    // Right then left on the top shelf brings every shelf back to the
    // middle, where a load puts them too.
    row.saveIndex = 3;
    // A load selects each shelf's middle good: its pointer goes there and the
    // goods' looks follow (the lit good is the one above the pointer).
    row.resetAtLoad = {"Shelf0#0.Pointer#0", "Shelf1#0.Pointer#0", "Shelf2#0.Pointer#0",
                       "Shelf0#0.Slot",      "Shelf1#0.Slot",      "Shelf2#0.Slot"};
    row.minigame = kMachine;
    row.afterSkip = [](MinigameRig& rig)
    {
        std::vector<int> slots;
        for (int k = 0; k < 3; ++k)
            slots.push_back(rig.Find<CVendingMachineShelf>(kMachine + ".Shelf" + std::to_string(k))->GetSlot());
        EXPECT_EQ(slots, (std::vector<int>{2, 0, 4}));
    };
    return row;
}

// The invitation gears puzzle through the rig
// (tests/fixtures/minigames/invitation.kelmmap): pins P1, P2 (left) and P3
// (right) want GearBig (100 wide), GearSmall (50) and GearWide (100); the
// launch puts each gear into its container slot S1 to S4 (GearSpare, 50 wide,
// is no pin's gear). The player carries a gear by mouse: a click on a full
// box takes it onto the cursor, a click on a pin puts it there.
#include "minigames/support/MinigameRig.h"

#include "game/items/Inventory.h"
#include "minigames/invitation/Invitation.h"
#include "widgets/WidgetSupport.h"

#include <map>

namespace InvitationTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

const std::string kInvitationBoard = "Screen.Board";
constexpr float kTurn = 6.2831855f;

// The path of a pin, a slot or a gear (each gear lies in its slot).
std::string InvitationPath(const std::string& name)
{
    static const std::map<std::string, std::string> kPlaces = {
        {"P1", "LeftPins.P1"},
        {"P2", "LeftPins.P2"},
        {"P3", "RightPins.P3"},
        {"S1", "LeftContainer.S1"},
        {"S2", "LeftContainer.S2"},
        {"S3", "RightContainer.S3"},
        {"S4", "RightContainer.S4"},
        {"GearBig", "LeftContainer.S1.GearBig"},
        {"GearSmall", "LeftContainer.S2.GearSmall"},
        {"GearWide", "RightContainer.S3.GearWide"},
        {"GearSpare", "RightContainer.S4.GearSpare"},
    };
    return kInvitationBoard + "." + kPlaces.at(name);
}

void CarryGear(MinigameRig& rig, const std::string& from, const std::string& to)
{
    rig.Click(InvitationPath(from));
    rig.Click(InvitationPath(to));
}

class InvitationTest : public MinigameRig
{
protected:
    void SetUp() override { Boot("invitation.kelmmap", 1); }
    std::shared_ptr<CInvitationPin> Pin(const std::string& name) const
    {
        return Find<CInvitationPin>(InvitationPath(name));
    }
    std::shared_ptr<CItem> Gear(const std::string& name) const { return Find<CItem>(InvitationPath(name)); }
    std::shared_ptr<CInvitationMinigame> Board() const { return Find<CInvitationMinigame>(kInvitationBoard); }
    void Launch()
    {
        Click("Screen.Plaque");
        ASSERT_EQ(Count("trigger", "Minigame started Board"), 1) << testing::PrintToString(Journal());
    }
    std::shared_ptr<CItem> Held() const
    {
        const std::shared_ptr<CInventory> inventory = CInventory::GetInstance();
        return inventory ? inventory->GetPickedItem() : nullptr;
    }
};

// The launch deals the gears into their slots; the groups list only pins.
TEST_F(InvitationTest, TheLaunchPutsEachGearIntoItsSlotAndListsThePins)
{
    Launch();
    ASSERT_FALSE(HasFatalFailure());
    for (const auto& [slot, gear] : {std::pair{"S1", "GearBig"}, std::pair{"S2", "GearSmall"},
                                     std::pair{"S3", "GearWide"}, std::pair{"S4", "GearSpare"}})
        EXPECT_EQ(Pin(slot)->GetItem(), Gear(gear)) << slot;
    EXPECT_EQ(Board()->GetLeftPins().size(), 2u);
    EXPECT_EQ(Board()->GetRightPins().size(), 1u);
    EXPECT_FLOAT_EQ(Board()->GetMaxGearWidth(), 100.0f);
    EXPECT_EQ(Pin("S1")->GetMinigame(), nullptr);
    EXPECT_EQ(Pin("P3")->GetMinigame(), Board());
}

struct SPlacementCase
{
    const char* name;
    // GearBig is put on P1 first, P2 then moved to stand this far right of P1.
    bool bigOnP1;
    float p2Distance;
    float tolerance;
    const char* mover;
    const char* target;
    bool taken;
};

class InvitationPlacementTest : public InvitationTest, public testing::WithParamInterface<SPlacementCase>
{
};

// A gear covers no empty pin's centre and overlaps no placed gear by more
// than the tolerance; touching is allowed. A refused gear stays in hand.
TEST_P(InvitationPlacementTest, AGearGoesOnAPinOnlyWhereItFits)
{
    const SPlacementCase& use = GetParam();
    Launch();
    ASSERT_FALSE(HasFatalFailure());
    if (use.bigOnP1)
    {
        CarryGear(*this, "S1", "P1");
        ASSERT_EQ(Pin("P1")->GetItem(), Gear("GearBig"));
    }
    Pin("P2")->SetPosition(Pin("P1")->GetPosition() + vec2(use.p2Distance, 0.0f));
    ASSERT_TRUE(SetPropertyValue(*Board(), "Tolerance", use.tolerance));
    const std::string from = std::string(use.mover) == "GearBig" ? "S1" : "S2";
    CarryGear(*this, from, use.target);
    if (use.taken)
    {
        EXPECT_EQ(Pin(use.target)->GetItem(), Gear(use.mover));
        EXPECT_EQ(Held(), nullptr);
    }
    else
    {
        EXPECT_EQ(Pin(use.target)->GetItem(), nullptr);
        EXPECT_EQ(Held(), Gear(use.mover));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InvitationPlacementTest,
    testing::Values(SPlacementCase{"EmptyPinCentre49AwayRefuses", false, 49.0f, 0.0f, "GearBig", "P1", false},
                    SPlacementCase{"EmptyPinCentre50AwayTakes", false, 50.0f, 0.0f, "GearBig", "P1", true},
                    SPlacementCase{"TouchingGearTakes", true, 75.0f, 0.0f, "GearSmall", "P2", true},
                    SPlacementCase{"OverlappingGearRefuses", true, 74.0f, 0.0f, "GearSmall", "P2", false},
                    SPlacementCase{"ToleranceAllowsOverlap", true, 70.0f, 5.0f, "GearSmall", "P2", true},
                    SPlacementCase{"ToleranceIsABound", true, 69.0f, 5.0f, "GearSmall", "P2", false},
                    // P3 shares P1's parent-relative position but stands
                    // 400 away: it does not block P1.
                    SPlacementCase{"OtherGroupMeasuredWhereItStands", false, 100.0f, 0.0f, "GearBig", "P1", true}),
    [](const testing::TestParamInfo<SPlacementCase>& info) { return info.param.name; });

// A refused gear let go by a right click goes back into the slot it came
// from, and the slot hears only of the flight's end ("Item Returned" is not
// fired by a gear).
// A gear held over its own pin is a right use (what counts uses sees it so);
// over another pin, a slot, or a pin its neighbour's gear leaves no room on,
// a wrong one.
TEST_F(InvitationTest, AGearHeldOverItsOwnPinIsARightUse)
{
    Launch();
    ASSERT_FALSE(HasFatalFailure());
    const std::shared_ptr<CInventory> inventory = CInventory::GetInstance();
    Click(InvitationPath("S1"));
    ASSERT_EQ(Held(), Gear("GearBig"));
    const struct
    {
        const char* box;
        bool right;
    } cases[] = {{"P1", true}, {"P2", false}, {"P3", false}, {"S4", false}};
    for (const auto& c : cases)
        EXPECT_EQ(inventory->CheckItemUse(Pin(c.box)), c.right) << c.box;
    // With P2 moved against P1 and holding its gear, GearBig no longer fits P1.
    Click(InvitationPath("S1"));
    ASSERT_EQ(Held(), nullptr);
    Pin("P2")->SetPosition(Pin("P1")->GetPosition() + vec2(40.0f, 0.0f));
    CarryGear(*this, "S2", "P2");
    ASSERT_EQ(Pin("P2")->GetItem(), Gear("GearSmall"));
    Click(InvitationPath("S1"));
    ASSERT_EQ(Held(), Gear("GearBig"));
    EXPECT_FALSE(inventory->CheckItemUse(Pin("P1"))) << "no room on P1";
}

TEST_F(InvitationTest, ARefusedGearLetGoReturnsToItsSlot)
{
    Launch();
    ASSERT_FALSE(HasFatalFailure());
    Pin("P2")->SetPosition(Pin("P1")->GetPosition() + vec2(40.0f, 0.0f));
    CarryGear(*this, "S1", "P1");
    ASSERT_EQ(Held(), Gear("GearBig"));
    RightClick(InvitationPath("P1"));
    Seconds(1.0f);
    EXPECT_EQ(Held(), nullptr);
    EXPECT_EQ(Pin("S1")->GetItem(), Gear("GearBig"));
    EXPECT_EQ(Pin("P1")->GetItem(), nullptr);
    EXPECT_EQ(Count("tag", "returned S1"), 0);
}

// The last valid gear solves: the turning starts in the next update, every
// pin turns by its gear's share of the widest gear in its own direction, and
// the minigame finishes in the 129th update of the turning with "Rotation
// time" 2, not the 128th.
TEST_F(InvitationTest, TheLastValidGearTurnsEveryPinAndFinishesAfterTheRotationTime)
{
    ASSERT_TRUE(SetPropertyValue(*Board(), "Rotation time", 2.0f));
    Launch();
    ASSERT_FALSE(HasFatalFailure());
    CarryGear(*this, "S1", "P1");
    CarryGear(*this, "S3", "P3");
    Frames(5);
    ASSERT_FALSE(Board()->IsSolved());
    ASSERT_FALSE(Pin("P1")->IsRotating());
    CarryGear(*this, "S2", "P2");
    ASSERT_TRUE(Board()->IsSolved());
    ASSERT_TRUE(Pin("P1")->IsRotating());
    // Each update adds its 1/64 s; the one that passes 2 s (the 129th) finishes.
    float before = -1.0f;
    float halfway = 0.0f;
    while (!Board()->IsFinished() && Board()->GetSolvedTime() < 3.0f)
    {
        before = Board()->GetSolvedTime();
        if (before == 1.0f)
            halfway = Pin("P1")->GetRotation();
        Frames(1);
    }
    EXPECT_EQ(Board()->GetSolvedTime(), 129.0f / 64.0f) << testing::PrintToString(Journal());
    EXPECT_EQ(before, 128.0f / 64.0f);
    EXPECT_EQ(Count("tag", "finished"), 1);
    // About half a turn at half time.
    EXPECT_NEAR(halfway, kTurn * 0.5f, 0.1f);
    Frames(2);
    EXPECT_NEAR(Pin("P1")->GetRotation(), kTurn, 1e-4f);
    EXPECT_NEAR(Pin("P2")->GetRotation(), -kTurn * 0.5f, 1e-4f);
    EXPECT_NEAR(Pin("P3")->GetRotation(), kTurn, 1e-4f);
    for (const char* pin : {"P1", "P2", "P3"})
        EXPECT_TRUE(Pin(pin)->HasValidGear()) << pin;
    EXPECT_FALSE(Board()->IsMinigameBusy());
}

// A frame as long as the pins' turn or longer moves no pin: the turn goes on
// from where it stood with the next shorter frame.
TEST_F(InvitationTest, AFrameAsLongAsTheTurnMovesNoPin)
{
    ASSERT_TRUE(SetPropertyValue(*Board(), "Rotation time", 2.0f));
    Launch();
    ASSERT_FALSE(HasFatalFailure());
    CarryGear(*this, "S1", "P1");
    CarryGear(*this, "S3", "P3");
    CarryGear(*this, "S2", "P2");
    ASSERT_TRUE(Pin("P1")->IsRotating());
    const float before = Pin("P1")->GetRotation();
    ASSERT_LT(before, kTurn * 0.5f);
    for (const float frame : {2.0f, 2.5f})
    {
        Pin("P1")->Update(frame);
        EXPECT_EQ(Pin("P1")->GetRotation(), before) << frame;
        EXPECT_TRUE(Pin("P1")->IsRotating()) << frame;
    }
    Pin("P1")->Update(0.5f);
    EXPECT_GT(Pin("P1")->GetRotation(), before);
    EXPECT_LT(Pin("P1")->GetRotation(), kTurn);
}

// A game saved while the gears turn (the solved state is not saved) turns
// them again after loading and finishes.
TEST_F(InvitationTest, AGameSavedWhileTurningTurnsAgainAndFinishes)
{
    Launch();
    ASSERT_FALSE(HasFatalFailure());
    CarryGear(*this, "S1", "P1");
    CarryGear(*this, "S3", "P3");
    CarryGear(*this, "S2", "P2");
    ASSERT_TRUE(Board()->IsSolved());
    SaveAndReload();
    ASSERT_FALSE(HasFatalFailure());
    Seconds(0.7f);
    EXPECT_EQ(Count("tag", "finished"), 1) << testing::PrintToString(Journal());
    for (const char* pin : {"P1", "P2", "P3"})
        EXPECT_TRUE(Pin(pin)->HasValidGear()) << pin;
}

// A wrong gear on the last pin solves nothing, and neither does taking the
// wrong gear off again until the right one comes.
TEST_F(InvitationTest, AWrongGearOnTheLastPinDoesNotSolve)
{
    Launch();
    ASSERT_FALSE(HasFatalFailure());
    CarryGear(*this, "S1", "P1");
    CarryGear(*this, "S3", "P3");
    CarryGear(*this, "S4", "P2");
    ASSERT_EQ(Pin("P2")->GetItem(), Gear("GearSpare"));
    Frames(60);
    EXPECT_FALSE(Board()->IsSolved());
    EXPECT_EQ(Count("tag", "finished"), 0);
    // The right gear swapped in solves.
    CarryGear(*this, "S2", "P2");
    EXPECT_EQ(Pin("P2")->GetItem(), Gear("GearSmall"));
    EXPECT_TRUE(Board()->IsSolved());
    Frames(40);
    EXPECT_EQ(Count("tag", "finished"), 1);
}

// The last pin's gear is offered while another box still holds it: the pin
// would take it, the box refuses it, and the board stays unsolved; no gear
// is forced onto the pin later.
TEST_F(InvitationTest, AnInsertTheBoxRefusesDoesNotSolve)
{
    Launch();
    ASSERT_FALSE(HasFatalFailure());
    CarryGear(*this, "S1", "P1");
    CarryGear(*this, "S3", "P3");
    ASSERT_EQ(Pin("S2")->GetItem(), Gear("GearSmall"));
    ASSERT_TRUE(Pin("P2")->CanInsertItem(Gear("GearSmall")));
    EXPECT_FALSE(Pin("P2")->InsertItem(Gear("GearSmall"))) << "held by S2";
    EXPECT_FALSE(Board()->IsSolved());
    Frames(200);
    EXPECT_FALSE(Board()->IsSolved());
    EXPECT_EQ(Pin("P2")->GetItem(), nullptr);
    EXPECT_EQ(Pin("S2")->GetItem(), Gear("GearSmall"));
    EXPECT_EQ(Count("trigger", "Minigame finished Board"), 0);
}

// A pin holding a gear hit-tests with the gear's hit map; taking the gear off
// gives the pin its own back.
TEST_F(InvitationTest, APinTakesItsGearsHitMapAndGetsItsOwnBack)
{
    Launch();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Pin("S1")->GetHitmapFile(), "gear_big_hit.png");
    CarryGear(*this, "S1", "P1");
    EXPECT_EQ(Pin("P1")->GetHitmapFile(), "gear_big_hit.png");
    EXPECT_EQ(Pin("S1")->GetHitmapFile(), "");
    Click(InvitationPath("P1"));
    ASSERT_EQ(Held(), Gear("GearBig"));
    EXPECT_EQ(Pin("P1")->GetHitmapFile(), "");
}

// A skip sends the misplaced gear back to a free slot of its side, flies the
// valid gears to their pins, then turns them and finishes.
TEST_F(InvitationTest, ASkipFliesTheGearsHomeAndTurnsThem)
{
    Launch();
    ASSERT_FALSE(HasFatalFailure());
    CarryGear(*this, "S1", "P1");
    CarryGear(*this, "S4", "P2");
    Skip();
    // GearSmall and GearWide fly to their pins, GearSpare back to S1.
    EXPECT_EQ(Board()->GetSkipFlightCount(), 3u);
    EXPECT_TRUE(Board()->IsMinigameBusy());
    Seconds(0.6f);
    EXPECT_EQ(Board()->GetSkipFlightCount(), 0u);
    EXPECT_TRUE(Pin("P3")->IsRotating());
    Seconds(0.6f);
    EXPECT_EQ(Count("trigger", "Minigame finished Board"), 1);
    for (const char* pin : {"P1", "P2", "P3"})
        EXPECT_TRUE(Pin(pin)->HasValidGear()) << pin;
    EXPECT_EQ(Pin("S1")->GetItem(), Gear("GearSpare"));
    for (const char* gear : {"GearBig", "GearSmall", "GearWide", "GearSpare"})
        EXPECT_FALSE(Gear(gear)->IsVisible()) << gear;
}

// A skip that starts no flight (flights of no time place the gears at once)
// finishes at once, the gears on their pins.
TEST_F(InvitationTest, ASkipWithoutFlightsFinishesAtOnce)
{
    ASSERT_TRUE(SetPropertyValue(*Board(), "Skip flight time", 0.0f));
    Launch();
    ASSERT_FALSE(HasFatalFailure());
    Skip();
    EXPECT_EQ(Count("trigger", "Minigame finished Board"), 1);
    for (const char* pin : {"P1", "P2", "P3"})
        EXPECT_TRUE(Pin(pin)->HasValidGear()) << pin;
}

// Fast forward while the gears turn finishes the minigame at once.
TEST_F(InvitationTest, FastForwardWhileTurningFinishesAtOnce)
{
    Launch();
    ASSERT_FALSE(HasFatalFailure());
    CarryGear(*this, "S1", "P1");
    CarryGear(*this, "S2", "P2");
    CarryGear(*this, "S3", "P3");
    ASSERT_FALSE(Board()->IsFinished());
    Board()->FastForward();
    EXPECT_TRUE(Board()->IsFinished());
    EXPECT_EQ(Count("tag", "finished"), 1);
}

// Fast forward while the skip's gears fly finishes the minigame at once with
// every valid gear on its pin.
TEST_F(InvitationTest, FastForwardDuringTheSkipFlightsFinishesAtOnce)
{
    Launch();
    ASSERT_FALSE(HasFatalFailure());
    CarryGear(*this, "S1", "P1");
    CarryGear(*this, "S4", "P2");
    Skip();
    ASSERT_EQ(Board()->GetSkipFlightCount(), 3u);
    Board()->FastForward();
    EXPECT_TRUE(Board()->IsFinished());
    EXPECT_FALSE(Board()->IsMinigameBusy());
    EXPECT_EQ(Board()->GetSkipFlightCount(), 0u);
    for (const char* pin : {"P1", "P2", "P3"})
        EXPECT_TRUE(Pin(pin)->HasValidGear()) << pin;
    EXPECT_EQ(Pin("S1")->GetItem(), Gear("GearSpare"));
    Frames(1);
    EXPECT_EQ(Count("trigger", "Minigame finished Board"), 1);
}

// The width ratio against the widest gear of the slots, 1 without any.
TEST(InvitationGearRatio, IsTheShareOfTheWidestGearAndOneWithoutGears)
{
    CInvitationMinigame empty;
    EXPECT_FLOAT_EQ(empty.GetGearSizeRatio(50.0f), 1.0f);
    EXPECT_FLOAT_EQ(empty.GetGearSizeRatio(0.0f), 1.0f);
}
} // namespace InvitationTests

Tarvo::Test::SMinigameRow InvitationRow()
{
    using namespace InvitationTests;
    SMinigameRow row;
    row.name = "Invitation";
    row.scene = "invitation.kelmmap";
    row.solve = {[](MinigameRig& rig) { rig.Click("Screen.Plaque"); },
                 [](MinigameRig& rig) { CarryGear(rig, "S1", "P1"); },
                 [](MinigameRig& rig) { CarryGear(rig, "S3", "P3"); },
                 [](MinigameRig& rig)
                 {
                     CarryGear(rig, "S2", "P2");
                     rig.Seconds(0.6f);
                 }};
    // The spare gear on the last pin: taken, but not its valid gear.
    row.wrongMove = [](MinigameRig& rig)
    {
        CarryGear(rig, "S4", "P2");
        rig.Seconds(0.6f);
        EXPECT_EQ(rig.Find<CInvitationPin>(InvitationPath("P2"))->GetItem(),
                  rig.Find<CItem>(InvitationPath("GearSpare")));
    };
    row.saveIndex = 2;
    row.minigame = kInvitationBoard;
    row.afterSkip = [](MinigameRig& rig)
    {
        for (const auto& [pin, gear] : {std::pair{"P1", "GearBig"}, std::pair{"P2", "GearSmall"},
                                        std::pair{"P3", "GearWide"}})
            EXPECT_EQ(rig.Find<CInvitationPin>(InvitationPath(pin))->GetItem(), rig.Find<CItem>(InvitationPath(gear)))
                << pin;
        EXPECT_EQ(rig.Find<CInvitationPin>(InvitationPath("S4"))->GetItem(),
                  rig.Find<CItem>(InvitationPath("GearSpare")));
    };
    return row;
}

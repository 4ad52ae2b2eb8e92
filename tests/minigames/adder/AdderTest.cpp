// The adder plate in a check-solution minigame through the rig
// (tests/fixtures/minigames/adder.kelmmap): T1 (1, 2, 3, 4) and T2 (5, 6, 7,
// 8); K1 {T1, T2} sum 8, K2 {T2} sum 6, K3 {T1} sum 2.
#include "minigames/support/MinigameRig.h"

#include "core/Kelm.h"
#include "input/Cursor.h"
#include "minigames/adder/Adder.h"
#include "minigames/check_solution/CheckSolutionMinigame.h"
#include "support/LogCapture.h"
#include "widgets/WidgetSupport.h"

#include <cmath>
#include <limits>

namespace AdderTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

const std::string kPlate = "Screen.Adder";
constexpr float kQuarter = 1.5707964f;

// A click on the tile, then 0.6 s: its turn (0.5 s) has ended.
void Turn(MinigameRig& rig, const std::string& tile)
{
    rig.Click(kPlate + "." + tile);
    rig.Seconds(0.6f);
}

class AdderTest : public MinigameRig
{
protected:
    void SetUp() override { Boot("adder.kelmmap", 2); }
    void Launch()
    {
        Click("Screen.Plaque");
        ASSERT_EQ(Count("trigger", "Minigame started Adder"), 1) << testing::PrintToString(Journal());
    }
    std::shared_ptr<CAdderElement> Tile(const std::string& name) const
    {
        return Find<CAdderElement>(kPlate + "." + name);
    }
    std::shared_ptr<CAdderConnector> Connector(const std::string& name) const
    {
        return Find<CAdderConnector>(kPlate + "." + name);
    }
    int Finishes() const { return Count("trigger", "Minigame finished Adder"); }
};

TEST_F(AdderTest, EachConnectorHoldsAfterItsTurnAndTheLastTurnFinishes)
{
    Launch();
    Click(kPlate + ".T1");
    ASSERT_TRUE(Tile("T1")->IsRotating());
    EXPECT_EQ(Tile("T1")->GetCurrentNumber(), 2) << "the state changes as the turn starts";
    EXPECT_FALSE(Connector("K3")->IsSolved()) << "no judgement while a tile turns";
    Seconds(0.6f);
    EXPECT_EQ(Count("tag", "K3 set"), 1);
    EXPECT_EQ(Count("tag", "K1 set") + Count("tag", "K2 set"), 0);
    EXPECT_EQ(Finishes(), 0);
    Click(kPlate + ".T2");
    Frames(8);
    ASSERT_TRUE(Tile("T2")->IsRotating());
    EXPECT_FALSE(Connector("K2")->IsSolved());
    EXPECT_FALSE(Connector("K1")->IsSolved());
    EXPECT_EQ(Count("tag", "K2 set"), 0) << "the sum is right, but the tile still turns";
    EXPECT_EQ(Finishes(), 0);
    Seconds(0.6f);
    EXPECT_EQ(Count("tag", "K1 set"), 1);
    EXPECT_EQ(Count("tag", "K2 set"), 1);
    EXPECT_EQ(Count("tag", "K3 set"), 1) << "once per change, not per frame";
    EXPECT_EQ(Finishes(), 1);
    EXPECT_NEAR(Tile("T2")->GetRotation(), kQuarter, 1e-5f);
}

// The numbers each state brings to the top, for four turns of T1.
TEST_F(AdderTest, FourTurnsShowEverySideAndComeBackToTheRestOrientation)
{
    Launch();
    const int numbers[] = {2, 3, 4, 1};
    for (int click = 0; click < 4; ++click)
    {
        Turn(*this, "T1");
        EXPECT_EQ(Tile("T1")->GetRotationState(), (click + 1) % 4) << "click " << click;
        EXPECT_EQ(Tile("T1")->GetCurrentNumber(), numbers[click]) << "click " << click;
        EXPECT_NEAR(Tile("T1")->GetRotation(), kQuarter * float(click + 1), 1e-4f) << "click " << click;
    }
}

TEST_F(AdderTest, ARightSumLostAgainFiresFailedOnceAndClicksDuringATurnAreIgnored)
{
    Launch();
    Turn(*this, "T1");
    ASSERT_EQ(Count("tag", "K3 set"), 1);
    Click(kPlate + ".T1");
    Frames(4);
    Click(kPlate + ".T1");
    Seconds(0.6f);
    EXPECT_EQ(Tile("T1")->GetRotationState(), 2) << "one turn for two clicks";
    EXPECT_EQ(Count("tag", "K3 failed"), 1);
    EXPECT_FALSE(Connector("K3")->IsCombinationSet());
    RightClick(kPlate + ".T1");
    Frames(2);
    EXPECT_FALSE(Tile("T1")->IsRotating()) << "the right button turns nothing";
}

// A quarter count past the last quarter (to the end of the int range) turns
// on to 0; one below the first counts on by one, as any other does.
struct SFarStateCase
{
    int state, next;
};

class AdderFarStateTest : public AdderTest, public testing::WithParamInterface<SFarStateCase>
{
};

TEST_P(AdderFarStateTest, AQuarterCountPastTheLastTurnsOnToZeroAndAnyOtherCountsOnByOne)
{
    const SFarStateCase& c = GetParam();
    Launch();
    ASSERT_TRUE(SetPropertyValue(*Tile("T1"), "rotation_state", c.state));
    Turn(*this, "T1");
    EXPECT_EQ(Tile("T1")->GetRotationState(), c.next);
}

INSTANTIATE_TEST_SUITE_P(Ends, AdderFarStateTest,
                         testing::Values(SFarStateCase{1, 2}, SFarStateCase{3, 0}, SFarStateCase{4, 0},
                                         SFarStateCase{-2, -1}, SFarStateCase{-1, 0},
                                         SFarStateCase{std::numeric_limits<int>::max(), 0},
                                         SFarStateCase{std::numeric_limits<int>::min(),
                                                       std::numeric_limits<int>::min() + 1}));

// While the pointer's top layer is hidden (a cutscene, a dialog), a click
// turns no tile; shown again, the same click does.
// The board judges its connectors on every frame until it is finished,
// before the launch too: a sum made right then fires its event at once.
TEST_F(AdderTest, ASumMadeRightBeforeTheLaunchFiresItsEventAtOnce)
{
    ASSERT_TRUE(SetPropertyValue(*Tile("T1"), "rotation_state", 1));
    ASSERT_EQ(Tile("T1")->GetCurrentNumber(), 2);
    Frames(1);
    EXPECT_EQ(Count("tag", "K3 set"), 1);
    EXPECT_TRUE(Connector("K3")->IsCombinationSet());
    EXPECT_EQ(Finishes(), 0);
    Launch();
    Frames(1);
    EXPECT_EQ(Count("tag", "K3 set"), 1) << "once";
    EXPECT_EQ(Finishes(), 0);
}

TEST_F(AdderTest, AClickWhileThePointerIsHiddenTurnsNoTile)
{
    Launch();
    const std::shared_ptr<ICursor> cursor = CKelm::Kelm()->GetCursor();
    ASSERT_NE(cursor, nullptr);
    const int32_t top = cursor->GetCurrentCursor().layer;
    cursor->SetLayerVisible(top, false);
    ASSERT_FALSE(cursor->GetCurrentCursor().visible);
    const int state = Tile("T1")->GetRotationState();
    Click(kPlate + ".T1");
    Frames(2);
    EXPECT_FALSE(Tile("T1")->IsRotating());
    EXPECT_EQ(Tile("T1")->GetRotationState(), state);
    cursor->SetLayerVisible(top, true);
    Click(kPlate + ".T1");
    EXPECT_TRUE(Tile("T1")->IsRotating());
}

// A skip while T1 turns past its solution: the turn ends, and the tile stays
// on its solution angle instead of carrying on.
TEST_F(AdderTest, ASkipDuringATurnPutsTheTilesOnTheirSolutionAndFinishes)
{
    Launch();
    Turn(*this, "T1");
    Click(kPlate + ".T1");
    Frames(8);
    ASSERT_TRUE(Tile("T1")->IsRotating());
    Skip();
    Seconds(1.0f);
    EXPECT_EQ(Finishes(), 1);
    EXPECT_EQ(Count("trigger", "Minigame skipped Adder"), 1);
    for (const char* name : {"T1", "T2"})
    {
        EXPECT_EQ(Tile(name)->GetRotationState(), 1) << name;
        EXPECT_NEAR(Tile(name)->GetRotation(), kQuarter, 1e-5f) << name;
    }
}

class CheckSolutionFaultTest : public AdderTest, public testing::WithParamInterface<const char*>
{
};

// Nothing to watch: logged at the start, never finished by play, finished by
// a skip.
TEST_P(CheckSolutionFaultTest, IsLoggedAndOnlyASkipFinishesIt)
{
    const std::string name = GetParam();
    const std::shared_ptr<CCheckSolutionMinigame> minigame = Find<CCheckSolutionMinigame>("Screen." + name);
    ASSERT_NE(minigame, nullptr);
    const LogCapture log;
    minigame->LaunchGame();
    EXPECT_EQ(log.Count("Check-solution minigame 'puzzle.Screen." + name + "' has no connector that exists"), 1u)
        << testing::PrintToString(log.Lines());
    Seconds(1.0f);
    EXPECT_EQ(Count("trigger", "Minigame finished " + name), 0);
    minigame->InvokeSkip();
    Frames(2);
    EXPECT_EQ(Count("trigger", "Minigame finished " + name), 1);
}

INSTANTIATE_TEST_SUITE_P(Lists, CheckSolutionFaultTest, testing::Values("Empty", "Dangling"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });
// A piece that neither reports solved nor solves itself holds the board
// back in play; a skip still finishes it on the next frame.
TEST_F(AdderTest, ASkipFinishesABoardWhosePieceCannotSolveItself)
{
    const std::shared_ptr<CCheckSolutionMinigame> minigame = Find<CCheckSolutionMinigame>("Screen.Stubborn");
    ASSERT_NE(minigame, nullptr);
    minigame->LaunchGame();
    Seconds(1.0f);
    ASSERT_EQ(Count("trigger", "Minigame finished Stubborn"), 0);
    ASSERT_FALSE(minigame->CheckConnectors());
    minigame->InvokeSkip();
    Frames(2);
    EXPECT_EQ(Count("trigger", "Minigame finished Stubborn"), 1);
}

} // namespace AdderTests

// The standard row (tests/minigames/StandardTableTest.cpp): T1, then T2,
// saved and reloaded after T1. The wrong last move turns T1 on instead.
Tarvo::Test::SMinigameRow AdderRow()
{
    using namespace AdderTests;
    SMinigameRow row;
    row.name = "Adder";
    row.scene = "adder.kelmmap";
    row.seed = 2;
    row.solve = {[](MinigameRig& rig) { rig.Click("Screen.Plaque"); }, [](MinigameRig& rig) { Turn(rig, "T1"); },
                 [](MinigameRig& rig) { Turn(rig, "T2"); }};
    row.wrongMove = [](MinigameRig& rig) { Turn(rig, "T1"); };
    row.saveIndex = 2;
    row.minigame = kPlate;
    row.solvedPieces = {kPlate + ".K1", kPlate + ".K2", kPlate + ".K3"};
    row.afterSkip = [](MinigameRig& rig)
    {
        for (const char* name : {"T1", "T2"})
        {
            const auto tile = rig.Find<CAdderElement>(kPlate + "." + name);
            ASSERT_NE(tile, nullptr) << name;
            EXPECT_EQ(tile->GetRotationState(), 1) << name;
        }
    };
    return row;
}

// The pipes puzzle through the rig (tests/fixtures/minigames/pipes.kelmmap):
// a one-row board that one click on A joins, a corner C off the path, and a
// second board whose tee always leaks.
#include "minigames/support/MinigameRig.h"

#include "core/Kelm.h"
#include "input/Cursor.h"
#include "minigames/pipes/Pipes.h"
#include "support/LogCapture.h"
#include "widgets/WidgetSupport.h"

#include <cmath>
#include <limits>

namespace PipesTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

const std::string kBoard = "Screen.Pipes";
const std::string kTee = "Screen.Tee";
constexpr float kQuarter = 1.5707964f;
constexpr float kFull = 6.2831855f;

// A click on the tile, then 0.6 s: its turn (0.5 s) has ended.
void Turn(MinigameRig& rig, const std::string& tile, float wait = 0.6f)
{
    rig.Click(tile);
    rig.Seconds(wait);
}

void ExpectColor(const color& actual, const color& expected, const std::string& what)
{
    EXPECT_NEAR(actual.r, expected.r, 1e-6f) << what;
    EXPECT_NEAR(actual.g, expected.g, 1e-6f) << what;
    EXPECT_NEAR(actual.b, expected.b, 1e-6f) << what;
    EXPECT_NEAR(actual.a, expected.a, 1e-6f) << what;
}

// The angle's distance from the nearest whole turn.
float OffFullTurn(float angle)
{
    return std::fabs(angle - kFull * std::round(angle / kFull));
}

class PipesTest : public MinigameRig
{
protected:
    void SetUp() override { Boot("pipes.kelmmap", 3); }
    void Launch()
    {
        Click("Screen.Plaque");
        ASSERT_EQ(Count("trigger", "Minigame started Pipes"), 1) << testing::PrintToString(Journal());
    }
    std::shared_ptr<CPipesElement> Tile(const std::string& board, const std::string& name) const
    {
        return Find<CPipesElement>(board + "." + name);
    }
    // Frames until the tile's turn has ended (at most 2 s).
    void UntilRested(const std::shared_ptr<CPipesElement>& tile)
    {
        for (int frame = 0; frame < 128 && tile->IsRotating(); ++frame)
            Frames(1);
        ASSERT_FALSE(tile->IsRotating());
    }
    // The index of the first journal entry with the text, -1 none.
    int IndexOf(const std::string& text) const
    {
        for (size_t i = 0; i < Journal().size(); ++i)
            if (Journal()[i].text == text)
                return int(i);
        return -1;
    }
    int Finishes(const std::string& name) const { return Count("trigger", "Minigame finished " + name); }
};

TEST_F(PipesTest, OneClickJoinsTheRowFiresSolvedThenChangedAndFinishesTwoSecondsLater)
{
    Launch();
    const color bad{1.0f, 0.2f, 0.2f, 1.0f};
    ExpectColor(Tile(kBoard, "Origin")->GetColor(), bad, "the origin leaks into upright A");
    ExpectColor(Tile(kBoard, "A")->GetColor(), color(1.0f, 1.0f, 1.0f, 1.0f), "A is not reached");
    Click(kBoard + ".A");
    ASSERT_TRUE(Tile(kBoard, "A")->IsRotating());
    EXPECT_EQ(Count("tag", "pipes solved"), 0) << "nothing is checked before the turn ends";
    UntilRested(Tile(kBoard, "A"));
    ASSERT_EQ(Count("tag", "pipes solved"), 1);
    ASSERT_EQ(Count("tag", "pipes changed"), 1);
    EXPECT_LT(IndexOf("pipes solved"), IndexOf("pipes changed"));
    for (const char* name : {"Origin", "A", "B", "Outflow"})
        ExpectColor(Tile(kBoard, name)->GetColor(), color(1.0f, 1.0f, 1.0f, 1.0f),
                    std::string(name) + " is white again after the win");
    Seconds(1.9f);
    EXPECT_EQ(Finishes("Pipes"), 0) << "1.9 s after the turn";
    Seconds(0.2f);
    EXPECT_EQ(Finishes("Pipes"), 1) << "2.1 s after the turn";
    EXPECT_EQ(Count("tag", "pipes solved"), 1);
}

// C's turn ends 0.25 s into the countdown that A's turn started: no second
// "OnSolved", and the finish still comes 2 s after A's turn, not C's.
TEST_F(PipesTest, ATurnEndingDuringTheCountdownNeitherSolvesAgainNorRestartsIt)
{
    Launch();
    Click(kBoard + ".A");
    Seconds(0.25f);
    Click(kBoard + ".C");
    ASSERT_TRUE(Tile(kBoard, "C")->IsRotating());
    UntilRested(Tile(kBoard, "A"));
    const int solvedAt = Frame();
    ASSERT_EQ(Count("tag", "pipes solved"), 1);
    UntilRested(Tile(kBoard, "C"));
    ASSERT_GE(Frame() - solvedAt, 8) << "C ends well after A";
    EXPECT_EQ(Tile(kBoard, "C")->GetRotationState(), 1);
    EXPECT_EQ(Count("tag", "pipes solved"), 1) << "one solve, one event";
    EXPECT_EQ(Count("tag", "pipes changed"), 2) << "both turns changed a pipe";
    // 2 s are 128 frames after A's turn; a countdown restarted by C's turn
    // would run 8 frames or more beyond.
    Frames(solvedAt + 126 - Frame());
    EXPECT_EQ(Finishes("Pipes"), 0);
    Frames(4);
    EXPECT_EQ(Finishes("Pipes"), 1);
    Click(kBoard + ".B");
    Frames(2);
    EXPECT_FALSE(Tile(kBoard, "B")->IsRotating()) << "a finished board turns nothing";
}

// The win whitens the board unless "Keep colors on finish" keeps the good
// tints; a fast-forward during the countdown finishes at once.
class PipesKeepColorsTest : public PipesTest, public testing::WithParamInterface<bool>
{
};

TEST_P(PipesKeepColorsTest, TheWinKeepsTheTintsOnlyWhenAskedAndAFastForwardEndsTheCountdown)
{
    const color white{1.0f, 1.0f, 1.0f, 1.0f};
    const color good{0.85f, 1.0f, 0.85f, 1.0f};
    const bool keep = GetParam();
    {
        const auto board = Find<CPipesMinigame>(kBoard);
        ASSERT_TRUE(SetPropertyValue(*board, "Keep colors on finish", keep));
        Launch();
        Click(kBoard + ".A");
        UntilRested(Tile(kBoard, "A"));
        ASSERT_EQ(Count("tag", "pipes solved"), 1) << keep;
        for (const char* name : {"Origin", "A", "B", "Outflow"})
            ExpectColor(Tile(kBoard, name)->GetColor(), keep ? good : white,
                        std::string(name) + (keep ? " keeps its tint" : " is white"));
        ExpectColor(Tile(kBoard, "C")->GetColor(), white, "C is off the path");
        EXPECT_TRUE(board->IsBusy(nullptr)) << "the countdown runs";
        EXPECT_EQ(Finishes("Pipes"), 0);
        board->FastForward();
        EXPECT_EQ(Finishes("Pipes"), 1) << keep;
        EXPECT_FALSE(board->IsWaitingToFinish());
        Seconds(2.5f);
        EXPECT_EQ(Finishes("Pipes"), 1) << "no second finish";
    }
}

INSTANTIATE_TEST_SUITE_P(Keep, PipesKeepColorsTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Kept" : "Whitened"; });

// A reset deals the movable tiles anew at once, keeps the fixed ones and
// reports one change.
TEST_F(PipesTest, AResetReportsOneChangeAndKeepsTheFixedTiles)
{
    Launch();
    const auto board = Find<CPipesMinigame>(kBoard);
    const float origin = Tile(kBoard, "Origin")->GetRotation();
    const int changes = Count("tag", "pipes changed");
    board->ResetGame();
    EXPECT_EQ(Count("tag", "pipes changed"), changes + 1);
    EXPECT_FLOAT_EQ(Tile(kBoard, "Origin")->GetRotation(), origin);
    for (const char* name : {"A", "B", "C"})
    {
        EXPECT_FALSE(Tile(kBoard, name)->IsRotating()) << name;
        EXPECT_NEAR(Tile(kBoard, name)->GetRotation(), kQuarter * float(Tile(kBoard, name)->GetRotationState()), 1e-5f)
            << name;
    }
}

// C moved within the tolerance of A's place shares A's cell and, later in
// the tree, keeps it: A is in no cell, and C's row is gone.
TEST_F(PipesTest, TwoTilesOnOneGridPointShareACellThatTheLaterKeeps)
{
    ASSERT_TRUE(SetPropertyValue(*Tile(kBoard, "C"), "Transformation.Position", std::string("306:95")));
    Launch();
    const auto board = Find<CPipesMinigame>(kBoard);
    ASSERT_EQ(board->GetGrid().size(), 1u);
    EXPECT_EQ(board->GetGrid()[0].size(), 4u);
    const vec2 c = board->FindElementCell(*Tile(kBoard, "C"));
    EXPECT_FLOAT_EQ(c.x, 1.0f);
    EXPECT_FLOAT_EQ(c.y, 0.0f);
    const vec2 a = board->FindElementCell(*Tile(kBoard, "A"));
    EXPECT_FLOAT_EQ(a.x, -1.0f);
    EXPECT_FLOAT_EQ(a.y, -1.0f);
}

TEST_F(PipesTest, FourClicksTurnATileClockwiseRoundToWhereItStarted)
{
    Launch();
    const std::shared_ptr<CPipesElement> b = Tile(kBoard, "B");
    const float expected[] = {3.0f * kQuarter, 0.0f, kQuarter, 2.0f * kQuarter};
    const int states[] = {3, 0, 1, 2};
    for (int click = 0; click < 4; ++click)
    {
        const float before = b->GetRotation();
        Click(kBoard + ".B");
        ASSERT_TRUE(b->IsRotating()) << "click " << click;
        Frames(16);
        // Halfway, forward (the turn from 3 to 0 runs on towards a full turn).
        EXPECT_NEAR(b->GetRotation(), before + 0.5f * kQuarter, 0.25f) << "click " << click;
        Click(kBoard + ".B");
        UntilRested(b);
        EXPECT_EQ(b->GetRotationState(), states[click]) << "one turn for two clicks";
        EXPECT_NEAR(b->GetRotation(), expected[click], 1e-5f) << "click " << click;
    }
    EXPECT_EQ(Finishes("Pipes"), 0);
}

// While the pointer's top layer is hidden (a cutscene, a dialog), a click
// turns no pipe; shown again, the same click does.
TEST_F(PipesTest, AClickWhileThePointerIsHiddenTurnsNoPipe)
{
    Launch();
    const std::shared_ptr<ICursor> cursor = CKelm::Kelm()->GetCursor();
    ASSERT_NE(cursor, nullptr);
    const int32_t top = cursor->GetCurrentCursor().layer;
    cursor->SetLayerVisible(top, false);
    ASSERT_FALSE(cursor->GetCurrentCursor().visible);
    const int state = Tile(kBoard, "B")->GetRotationState();
    Click(kBoard + ".B");
    Frames(2);
    EXPECT_FALSE(Tile(kBoard, "B")->IsRotating());
    EXPECT_EQ(Tile(kBoard, "B")->GetRotationState(), state);
    cursor->SetLayerVisible(top, true);
    Click(kBoard + ".B");
    EXPECT_TRUE(Tile(kBoard, "B")->IsRotating());
}

TEST_F(PipesTest, FixedTilesRightClicksAndClicksBeforeTheLaunchTurnNothing)
{
    Click(kBoard + ".B");
    Frames(2);
    EXPECT_FALSE(Tile(kBoard, "B")->IsRotating()) << "before the launch";
    Launch();
    Click(kBoard + ".Origin");
    RightClick(kBoard + ".B");
    Frames(2);
    EXPECT_FALSE(Tile(kBoard, "Origin")->IsRotating()) << "fixed";
    EXPECT_FALSE(Tile(kBoard, "B")->IsRotating()) << "right button";
    EXPECT_EQ(Tile(kBoard, "B")->GetRotationState(), 2);
}

// The tee's third opening faces the border or the outflow's closed side in
// every orientation: the flow never gets through, and where it enters the
// tee, the tee is tinted as leaking and the outflow stays white.
TEST_F(PipesTest, ATeeWithAnOpeningToTheBorderNeverFinishes)
{
    Find<CPipesMinigame>(kTee)->LaunchGame();
    ASSERT_EQ(Count("trigger", "Minigame started Tee"), 1);
    const std::shared_ptr<CPipesElement> tee = Tile(kTee, "T");
    for (int click = 0; click < 4; ++click)
    {
        Turn(*this, kTee + ".T");
        if (tee->GetRotationState() == 0)
        {
            ExpectColor(tee->GetColor(), color(1.0f, 0.2f, 0.2f, 1.0f), "the tee leaks downwards");
            ExpectColor(Tile(kTee, "Outflow")->GetColor(), color(1.0f, 1.0f, 1.0f, 1.0f), "no flow past it");
        }
    }
    EXPECT_EQ(tee->GetRotationState(), 1);
    Seconds(2.5f);
    EXPECT_EQ(Count("tag", "tee solved"), 0);
    EXPECT_EQ(Finishes("Tee"), 0);
    EXPECT_EQ(Count("tag", "tee changed"), 4);
}

struct SMissingEnd
{
    const char* name;
    const char* tile;
    const char* field;
    const char* message;
};

class PipesMissingEndTest : public PipesTest, public testing::WithParamInterface<SMissingEnd>
{
};

// A board without one of its ends is logged at the start, naming the
// minigame, and only a skip finishes it.
TEST_P(PipesMissingEndTest, IsLoggedAtTheStartAndOnlyASkipFinishesIt)
{
    ASSERT_TRUE(SetPropertyValue(*Tile(kTee, GetParam().tile), GetParam().field, std::string("0")));
    const LogCapture log;
    Find<CPipesMinigame>(kTee)->LaunchGame();
    EXPECT_EQ(log.Count(GetParam().message), 1u) << testing::PrintToString(log.Lines());
    for (int click = 0; click < 4; ++click)
        Turn(*this, kTee + ".T");
    Seconds(2.5f);
    EXPECT_EQ(Finishes("Tee"), 0);
    Find<CPipesMinigame>(kTee)->InvokeSkip();
    Seconds(3.0f);
    EXPECT_EQ(Finishes("Tee"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, PipesMissingEndTest,
    testing::Values(SMissingEnd{"NoOrigin", "Origin", "Origin", "Pipes puzzle 'puzzle.Screen.Tee' has no origin tile"},
                    SMissingEnd{"NoOutflow", "Outflow", "Outflow",
                                "Pipes puzzle 'puzzle.Screen.Tee' has no outflow tile"}),
    [](const testing::TestParamInfo<SMissingEnd>& info) { return std::string(info.param.name); });

// The outflow moved a column to the right leaves an empty column between B
// and it: no flow crosses the gap, and B, its last reached tile, leaks.
TEST_F(PipesTest, AColumnLeftOutBecomesAnEmptyColumn)
{
    ASSERT_TRUE(SetPropertyValue(*Tile(kBoard, "Outflow"), "Transformation.Position", std::string("600:100")));
    Launch();
    ASSERT_EQ(Find<CPipesMinigame>(kBoard)->GetGrid().size(), 2u);
    EXPECT_EQ(Find<CPipesMinigame>(kBoard)->GetGrid()[0].size(), 5u);
    Turn(*this, kBoard + ".A", 2.5f);
    EXPECT_EQ(Count("tag", "pipes solved"), 0);
    ExpectColor(Tile(kBoard, "B")->GetColor(), color(1.0f, 0.2f, 0.2f, 1.0f), "B leaks into the gap");
    ExpectColor(Tile(kBoard, "A")->GetColor(), color(0.85f, 1.0f, 0.85f, 1.0f), "A is sound");
}

// B moved to the row below (y 200) and C two rows further (y 400): the row
// at y 300 is left out and becomes a row of empty cells, as a left-out
// column does, so C is nobody's neighbour.
TEST_F(PipesTest, ARowLeftOutBecomesAnEmptyRow)
{
    ASSERT_TRUE(SetPropertyValue(*Tile(kBoard, "B"), "Transformation.Position", std::string("400:200")));
    ASSERT_TRUE(SetPropertyValue(*Tile(kBoard, "C"), "Transformation.Position", std::string("300:400")));
    Launch();
    const CPipesMinigame::Grid& grid = Find<CPipesMinigame>(kBoard)->GetGrid();
    ASSERT_EQ(grid.size(), 4u);
    for (const auto& cell : grid[2])
        EXPECT_EQ(cell, nullptr) << "the row left out is empty";
    const vec2 cell = Find<CPipesMinigame>(kBoard)->FindElementCell(*Tile(kBoard, "C"));
    EXPECT_FLOAT_EQ(cell.x, 1.0f);
    EXPECT_FLOAT_EQ(cell.y, 3.0f);
}

// A tile placed far from the others would stretch the grid over more cells
// than a board may have (up to a hundred million at these places): the
// board is logged and left empty, and a skip still finishes it.
struct SFarTile
{
    const char* name;
    std::vector<std::pair<const char*, const char*>> moves; // tile, position
};

class PipesFarTileTest : public PipesTest, public testing::WithParamInterface<SFarTile>
{
};

TEST_P(PipesFarTileTest, LeavesTheBoardEmptyWithALine)
{
    for (const auto& [tile, position] : GetParam().moves)
        ASSERT_TRUE(SetPropertyValue(*Tile(kBoard, tile), "Transformation.Position", std::string(position)));
    const LogCapture log;
    Launch();
    EXPECT_TRUE(Find<CPipesMinigame>(kBoard)->GetGrid().empty());
    EXPECT_EQ(log.Count("Pipes puzzle 'puzzle.Screen.Pipes': its tiles lie on a grid of"), 1u)
        << testing::PrintToString(log.Lines());
    Turn(*this, kBoard + ".A", 2.5f);
    EXPECT_EQ(Count("tag", "pipes solved"), 0);
    Find<CPipesMinigame>(kBoard)->InvokeSkip();
    Seconds(3.0f);
    EXPECT_EQ(Finishes("Pipes"), 1);
}

// C lies a row below the others (y 200 to their 100).
INSTANTIATE_TEST_SUITE_P(
    Places, PipesFarTileTest,
    testing::Values(SFarTile{"FarRight", {{"C", "1000000:200"}}},
                    SFarTile{"FarDown", {{"C", "300:1000000"}, {"A", "200:200"}}},
                    SFarTile{"FarBoth", {{"C", "1000000000:1000000000"}}}),
    [](const testing::TestParamInfo<SFarTile>& info) { return std::string(info.param.name); });

// A stored quarter count past the last quarter (the largest int included)
// turns on to 0; one below the first counts on by one (the smallest int too).
struct SFarStateCase
{
    int state, next;
};

class PipesFarStateTest : public PipesTest, public testing::WithParamInterface<SFarStateCase>
{
};

TEST_P(PipesFarStateTest, AQuarterCountAtTheEndsOfTheIntRangeTurnsOnToZero)
{
    const SFarStateCase& c = GetParam();
    Launch();
    const std::shared_ptr<CPipesElement> a = Tile(kBoard, "A");
    ASSERT_TRUE(SetPropertyValue(*a, "rotation_state", std::to_string(c.state)));
    Turn(*this, kBoard + ".A");
    EXPECT_EQ(a->GetRotationState(), c.next);
}

INSTANTIATE_TEST_SUITE_P(Ends, PipesFarStateTest,
                         testing::Values(SFarStateCase{1, 2}, SFarStateCase{3, 0}, SFarStateCase{-1, 0},
                                         SFarStateCase{-2, -1}, SFarStateCase{std::numeric_limits<int>::max(), 0},
                                         SFarStateCase{std::numeric_limits<int>::min(),
                                                       std::numeric_limits<int>::min() + 1}));

// Not dealt yet: the first load stores the designed rotation and gives a
// movable tile a quarter count 0 .. 3 at its angle; a fixed tile keeps its
// rotation but counts as dealt too.
TEST_F(PipesTest, TheFirstLoadDealsMovableTilesAndLeavesFixedOnes)
{
    const std::shared_ptr<CPipesElement> b = Tile(kBoard, "B");
    const std::shared_ptr<CPipesElement> origin = Tile(kBoard, "Origin");
    for (const auto& tile : {b, origin})
    {
        ASSERT_TRUE(SetPropertyValue(*tile, "loaded_from_save", std::string("0")));
        ASSERT_TRUE(SetPropertyValue(*tile, "rotation_state", std::string("0")));
    }
    b->SetRotation(0.25f);
    origin->SetRotation(0.5f);
    b->OnLoad();
    origin->OnLoad();
    EXPECT_GE(b->GetRotationState(), 0);
    EXPECT_LE(b->GetRotationState(), 3);
    EXPECT_NEAR(b->GetRotation(), 0.25f + kQuarter * float(b->GetRotationState()), 1e-5f);
    EXPECT_EQ(origin->GetRotationState(), 0);
    EXPECT_FLOAT_EQ(origin->GetRotation(), 0.5f);
    EXPECT_TRUE(origin->IsDealt());
    EXPECT_TRUE(b->IsDealt());
    const int state = b->GetRotationState();
    b->OnLoad();
    EXPECT_EQ(b->GetRotationState(), state) << "a dealt tile is not dealt again";
}
} // namespace PipesTests

// The standard row (tests/minigames/StandardTableTest.cpp): B twice round to
// lying, then A; saved and reloaded with B upright. The wrong last move turns
// B upright again instead of turning A.
Tarvo::Test::SMinigameRow PipesRow()
{
    using namespace PipesTests;
    SMinigameRow row;
    row.name = "Pipes";
    row.scene = "pipes.kelmmap";
    row.seed = 3;
    row.solve = {[](MinigameRig& rig) { rig.Click("Screen.Plaque"); },
                 [](MinigameRig& rig) { Turn(rig, kBoard + ".B"); }, [](MinigameRig& rig) { Turn(rig, kBoard + ".B"); },
                 [](MinigameRig& rig) { Turn(rig, kBoard + ".A", 2.6f); }};
    row.wrongMove = [](MinigameRig& rig) { Turn(rig, kBoard + ".B", 2.6f); };
    row.saveIndex = 2;
    row.minigame = kBoard;
    row.afterSkip = [](MinigameRig& rig)
    {
        for (const char* name : {"A", "B"})
        {
            const auto tile = rig.Find<CPipesElement>(kBoard + "." + name);
            ASSERT_NE(tile, nullptr) << name;
            EXPECT_EQ(tile->GetRotationState(), 0) << name;
            EXPECT_LT(OffFullTurn(tile->GetRotation()), 1e-4f) << name;
            EXPECT_FALSE(tile->IsRotating()) << name;
        }
    };
    return row;
}

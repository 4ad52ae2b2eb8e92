// Blocks on path-point tracks through the rig (tests/fixtures/minigames/
// blocks.kelmmap): L (300, 200) - T (500, 200) and B (500, 400) - R (700,
// 400); the turntable "Table" at (500, 300) stops at T (top) and B
// (bottom); block A starts on L and belongs on B turned 180, block Z starts
// on B and belongs on T turned 180.
#include "minigames/support/LaunchedPuzzleRig.h"
#include "minigames/support/MinigameRig.h"

#include "input/GestureEvents.h"
#include "minigames/blocks/Blocks.h"
#include "minigames/pathpoints/Pathpoint.h"
#include "support/LogCapture.h"
#include "widgets/WidgetSupport.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace BlocksTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

const std::string kBlocks = "Screen.Blocks";
constexpr float kHalfTurn = 3.1415927f;

void Launch(MinigameRig& rig)
{
    rig.Click("Screen.Plaque");
}

// A along the top track from L onto the open stop T.
void SlideAToTheTable(MinigameRig& rig)
{
    rig.Drag(kBlocks + ".A", vec2(200.0f, 0.0f), 10);
}

// The table's half turn, to its end.
void TurnTheTable(MinigameRig& rig)
{
    rig.Click(kBlocks + ".Table");
    rig.Seconds(1.2f);
}

// Z a little along the track and back: a drag end on its own point.
void NudgeZ(MinigameRig& rig)
{
    rig.Drag(kBlocks + ".Z", vec2(-30.0f, 0.0f), 3);
}

class BlocksTest : public MinigameRig
{
protected:
    void SetUp() override
    {
        Boot("blocks.kelmmap", 1);
        if (HasFatalFailure())
            return;
        Launch(*this);
        ASSERT_EQ(Count("trigger", "Minigame started Blocks"), 1) << testing::PrintToString(Journal());
    }
    std::shared_ptr<CBlocksMinigame> Puzzle() const { return Find<CBlocksMinigame>(kBlocks); }
    std::shared_ptr<CBlock> Block(const std::string& name) const { return Find<CBlock>(kBlocks + "." + name); }
    std::shared_ptr<CPathpoint> Point(const std::string& name) const
    {
        return Find<CPathpoint>(kBlocks + "." + name);
    }
    std::shared_ptr<CBlocksRotator> Table() const { return Find<CBlocksRotator>(kBlocks + ".Table"); }
    int Finishes() const { return Count("trigger", "Minigame finished Blocks"); }
    // One drag report with the pointer at the point of the puzzle's space.
    void DragTo(const std::shared_ptr<CBlock>& block, vec2 at) const
    {
        SDragGestureEventInfo info;
        Puzzle()->LocalToGlobal(info.position, at, false);
        block->DragUpdate(&info);
    }
    void ExpectAt(const std::string& block, const std::string& point, float degrees) const
    {
        EXPECT_EQ(Block(block)->GetPathpoint(), Point(point)) << block << " stands on " << point;
        EXPECT_TRUE(Block(block)->GetPosition().Equals(Point(point)->GetPosition(), 0.05f))
            << block << " at " << Block(block)->GetPosition().x << ", " << Block(block)->GetPosition().y;
        EXPECT_NEAR(std::remainder(Block(block)->GetRotation() - degrees * kHalfTurn / 180.0f, 2.0f * kHalfTurn), 0.0f,
                    1e-4f)
            << block << " turned " << degrees;
    }
};

TEST_F(BlocksTest, TheBlocksStandOnTheirPointsAndOnlyTheOpenStopTakesInput)
{
    ExpectAt("A", "L", 0.0f);
    ExpectAt("Z", "B", 0.0f);
    EXPECT_EQ(Puzzle()->GetBlockCount(), 2u);
    EXPECT_FALSE(Point("T")->GetNoInput()) << "the table faces the top";
    EXPECT_TRUE(Point("B")->GetNoInput());
    EXPECT_FALSE(Point("L")->GetNoInput());
    EXPECT_FALSE(Point("R")->GetNoInput());
}

// One report each, from A at rest on L (300, 200): the block follows only
// a track point nearer than 60 units both to the pointer and to the block.
TEST_F(BlocksTest, ADragReportMovesTheBlockOnlyNearTheTrack)
{
    struct Case
    {
        vec2 pointer;
        vec2 expected;
    };
    const std::vector<Case> cases = {
        {vec2(340.0f, 230.0f), vec2(340.0f, 200.0f)}, // 30 off the track, 40 along
        {vec2(340.0f, 261.0f), vec2(300.0f, 200.0f)}, // 61 off the track
        {vec2(359.0f, 200.0f), vec2(359.0f, 200.0f)}, // 59 along
        {vec2(361.0f, 200.0f), vec2(300.0f, 200.0f)}, // a jump of 61
        {vec2(250.0f, 200.0f), vec2(300.0f, 200.0f)}, // past the end of the track: its end
        {vec2(300.0f, 140.0f), vec2(300.0f, 200.0f)}, // straight up, 60: not nearer than 60
    };
    const std::shared_ptr<CBlock> a = Block("A");
    for (const Case& c : cases)
    {
        a->DragStart(nullptr);
        ASSERT_TRUE(a->IsDragging());
        DragTo(a, c.pointer);
        EXPECT_TRUE(a->GetPosition().Equals(c.expected, 0.01f))
            << "pointer " << c.pointer.x << ", " << c.pointer.y << ": at " << a->GetPosition().x << ", "
            << a->GetPosition().y;
        a->DragEnd(nullptr);
        ExpectAt("A", "L", 0.0f);
    }
}

// Past the middle of the track the nearer point becomes the block's; the
// drag's end puts it there.
TEST_F(BlocksTest, ADragAlongTheTrackTakesTheBlockToTheNearerPoint)
{
    SlideAToTheTable(*this);
    ExpectAt("A", "T", 0.0f);
    EXPECT_FALSE(Block("A")->IsDragging());
    EXPECT_EQ(Finishes(), 0);
}

// Z from R towards B, which A holds after the turn: Z goes no nearer than
// where R is still the nearer point and the blocks only touch; its end puts
// it back on R.
TEST_F(BlocksTest, ABlockStopsShortOfAPointAnotherBlockHolds)
{
    Drag(kBlocks + ".Z", vec2(200.0f, 0.0f), 10);
    ExpectAt("Z", "R", 0.0f);
    SlideAToTheTable(*this);
    TurnTheTable(*this);
    ExpectAt("A", "B", 180.0f);
    const std::shared_ptr<CBlock> z = Block("Z");
    z->DragStart(nullptr);
    for (float x = 680.0f; x >= 500.0f; x -= 20.0f)
        DragTo(z, vec2(x, 400.0f));
    EXPECT_NEAR(z->GetPosition().x, 600.0f, 0.01f);
    EXPECT_EQ(z->GetPathpoint(), Point("R"));
    z->DragEnd(nullptr);
    ExpectAt("Z", "R", 0.0f);
    ExpectAt("A", "B", 180.0f);
}

// Top and bottom stops only: a click turns the table 180 degrees at half a
// turn a second and carries both blocks on its stops, each to the other
// stop; a click during the turn adds nothing.
TEST_F(BlocksTest, AClickTurnsTheTableToItsNextStopCarryingItsBlocks)
{
    SlideAToTheTable(*this);
    const size_t before = Journal().size();
    Click(kBlocks + ".Table");
    EXPECT_TRUE(Table()->IsTurning());
    Seconds(0.5f);
    Click(kBlocks + ".Table");
    EXPECT_EQ(TagsFrom(before), (std::vector<std::string>{"table clicked", "table clicked"}));
    Seconds(0.7f);
    EXPECT_FALSE(Table()->IsTurning());
    EXPECT_EQ(Table()->GetRotatorAngle(), 180);
    EXPECT_NEAR(Table()->GetRotation(), kHalfTurn, 1e-4f);
    ExpectAt("A", "B", 180.0f);
    ExpectAt("Z", "T", 180.0f);
    EXPECT_TRUE(Point("T")->GetNoInput());
    EXPECT_FALSE(Point("B")->GetNoInput()) << "the table faces the bottom";
}

// Only the left button (or a touch) turns the table: a right click (the
// one that puts back an item on the pointer) leaves it and its block alone.
TEST_F(BlocksTest, ARightClickDoesNotTurnTheTable)
{
    SlideAToTheTable(*this);
    RightClick(kBlocks + ".Table");
    EXPECT_FALSE(Table()->IsTurning());
    EXPECT_FALSE(Block("A")->IsTurning());
    Seconds(1.2f);
    EXPECT_EQ(Table()->GetRotatorAngle(), 0);
    ExpectAt("A", "T", 0.0f);
}

TEST_F(BlocksTest, NoDragStartsWhileTheTableTurns)
{
    Click(kBlocks + ".Table");
    ASSERT_TRUE(Table()->IsTurning());
    Block("A")->DragStart(nullptr);
    EXPECT_FALSE(Block("A")->IsDragging());
    Seconds(1.2f);
    Block("A")->DragStart(nullptr);
    EXPECT_TRUE(Block("A")->IsDragging());
}

// "Steps To Change Rotation" 2: two turns one way, two the other; the angle
// after each turn is the table's whole degrees, never negative.
TEST_F(BlocksTest, TheTableReversesAfterItsStepsToChangeRotation)
{
    ASSERT_TRUE(SetPropertyValue(*Table(), "Steps To Change Rotation", 2));
    struct Turn
    {
        int angle;
        bool counterclockwiseAfter;
    };
    const std::vector<Turn> turns = {{180, false}, {360, true}, {180, true}, {0, false}, {180, false}};
    for (const Turn& turn : turns)
    {
        TurnTheTable(*this);
        EXPECT_EQ(Table()->GetRotatorAngle(), turn.angle);
        EXPECT_EQ(Table()->IsCounterclockwise(), turn.counterclockwiseAfter) << "after the turn to " << turn.angle;
    }
}

// Z's rectangle against A's (both 80 x 80, A at (500, 200)): an overlap
// needs an area; edges that only touch are allowed.
TEST_F(BlocksTest, BlocksOverlapOnlyWithACommonArea)
{
    struct Case
    {
        vec2 at;
        bool overlaps;
    };
    const std::vector<Case> cases = {
        {vec2(580.0f, 200.0f), false}, {vec2(579.0f, 200.0f), true}, {vec2(500.0f, 280.0f), false},
        {vec2(579.0f, 279.0f), true},  {vec2(580.0f, 279.0f), false}, {vec2(500.0f, 200.0f), true},
    };
    Block("A")->SetPosition(vec2(500.0f, 200.0f));
    for (const Case& c : cases)
    {
        Block("Z")->SetPosition(c.at);
        EXPECT_EQ(Puzzle()->IsOverlapping(Block("Z")), c.overlaps) << c.at.x << ", " << c.at.y;
        EXPECT_EQ(Puzzle()->IsOverlapping(Block("A")), c.overlaps) << "the same seen from A";
    }
}

// Without a stop a click turns the table a whole turn in two seconds.
TEST_F(BlocksTest, ATableWithoutStopsTurnsAWholeTurn)
{
    const auto odd = Find<CBlocksRotator>(kBlocks + ".Odd");
    Click(kBlocks + ".Odd");
    Seconds(1.0f);
    EXPECT_TRUE(odd->IsTurning()) << "half way";
    Seconds(1.1f);
    EXPECT_FALSE(odd->IsTurning());
    EXPECT_EQ(odd->GetRotatorAngle(), 360);
    EXPECT_NEAR(odd->GetRotation(), 2.0f * kHalfTurn, 1e-4f);
    ExpectAt("Z", "B", 0.0f);
}

// With its top stop alone the table turns a whole turn in two seconds, and
// the block it carries comes back to the top, turned round once.
TEST_F(BlocksTest, ATableWithOnlyItsTopStopCarriesItsBlockRoundToTheTop)
{
    ASSERT_TRUE(SetPropertyValue(*Table(), "Bottom Connected Pathpoint", std::string()));
    SlideAToTheTable(*this);
    ExpectAt("A", "T", 0.0f);
    Click(kBlocks + ".Table");
    Seconds(1.0f);
    EXPECT_TRUE(Block("A")->IsTurning()) << "half way";
    Seconds(1.1f);
    EXPECT_FALSE(Table()->IsTurning());
    EXPECT_EQ(Table()->GetRotatorAngle(), 360);
    ExpectAt("A", "T", 360.0f);
    ExpectAt("Z", "B", 0.0f);
}

// A table left at an angle of countless whole turns ends its turn at a whole
// turn: the angle in degrees is taken from its part of a turn (the whole
// angle in degrees did not fit the count and came out as 232).
TEST_F(BlocksTest, ATableAtCountlessWholeTurnsEndsItsTurnAtAWholeTurn)
{
    const auto odd = Find<CBlocksRotator>(kBlocks + ".Odd");
    const float turn = 360.0f * (kHalfTurn / 180.0f);
    for (const float rotation : {turn * 33554432.0f, -turn * 33554432.0f})
    {
        odd->SetRotation(rotation);
        Click(kBlocks + ".Odd");
        Seconds(2.1f);
        ASSERT_FALSE(odd->IsTurning());
        EXPECT_EQ(odd->GetRotatorAngle() % 360, 0) << rotation;
    }
}

TEST_F(BlocksTest, AStartAngleThatIsNoQuarterTurnLoadsAsZero)
{
    const auto odd = Find<CBlocksRotator>(kBlocks + ".Odd");
    EXPECT_EQ(odd->GetRotatorAngle(), 0);
    EXPECT_EQ(odd->GetRotation(), 0.0f);
}

// A loaded quarter-turn angle beyond one turn names the stop of the angle
// within a turn, logged with the table's name; a table turned to a rotation
// that is not a number ends its turn facing the top.
struct SStoredAngleCase
{
    int stored;
    int loaded;
    size_t errors;
};

class BlocksStoredAngleTest : public BlocksTest, public testing::WithParamInterface<SStoredAngleCase>
{
};

TEST_P(BlocksStoredAngleTest, ALoadedAngleAtTheEndsOfTheIntRangeFacesItsStopAndTurns)
{
    const SStoredAngleCase& c = GetParam();
    const auto odd = Find<CBlocksRotator>(kBlocks + ".Odd");
    ASSERT_TRUE(SetPropertyValue(*odd, "Rotator Angle", c.stored));
    const LogCapture log;
    odd->OnLoad();
    EXPECT_EQ(odd->GetRotatorAngle(), c.loaded);
    EXPECT_EQ(log.Count("\"Rotator Angle\""), c.errors) << testing::PrintToString(log.Lines());
    Click(kBlocks + ".Odd");
    EXPECT_TRUE(odd->IsTurning());
    Seconds(2.1f);
    EXPECT_FALSE(odd->IsTurning());
    EXPECT_EQ(odd->GetRotatorAngle() % 90, 0);
}

INSTANTIATE_TEST_SUITE_P(Ends, BlocksStoredAngleTest,
                         testing::Values(SStoredAngleCase{270, 270, 0},
                                         SStoredAngleCase{std::numeric_limits<int>::max() - 37, 90, 1},
                                         SStoredAngleCase{std::numeric_limits<int>::min() + 38, 270, 1}));

TEST_F(BlocksTest, ATableTurnedToARotationThatIsNotANumberEndsFacingTheTop)
{
    const auto odd = Find<CBlocksRotator>(kBlocks + ".Odd");
    // The turn itself runs with the rotation it was given.
    CollectFrameFaults(true);
    for (const float rotation : {std::nanf(""), std::numeric_limits<float>::infinity()})
    {
        odd->SetRotation(rotation);
        // Such a table takes no pointer: the click goes to it directly.
        odd->Click(0, odd->GetGlobalPosition());
        ASSERT_TRUE(odd->IsTurning());
        Seconds(2.1f);
        ASSERT_FALSE(odd->IsTurning());
        EXPECT_EQ(odd->GetRotatorAngle(), 0) << rotation;
        EXPECT_EQ(odd->GetRotation(), 0.0f) << rotation;
    }
}

// The solved test runs at a drag's end: the solving turn alone does not
// finish, the next drag end does.
TEST_F(BlocksTest, TheSolvedTestRunsWhenADragEnds)
{
    SlideAToTheTable(*this);
    TurnTheTable(*this);
    ExpectAt("Z", "T", 180.0f);
    Frames(10);
    EXPECT_EQ(Finishes(), 0);
    NudgeZ(*this);
    Frames(2);
    EXPECT_EQ(Finishes(), 1);
    EXPECT_TRUE(Block("A")->GetNoInput()) << "the finish takes input from the pieces";
    EXPECT_TRUE(Table()->GetNoInput());
}

// Whole degrees modulo 360 against "Correct rotation".
TEST_F(BlocksTest, ABlockIsCorrectOnItsPointAtItsRotationInWholeDegrees)
{
    struct Case
    {
        float degrees;
        int correct;
        bool expected;
    };
    const std::vector<Case> cases = {
        {-90.0f, 270, true}, {450.0f, 90, true}, {180.2f, 180, true}, {90.0f, 270, false}, {-90.0f, 90, false},
    };
    const std::shared_ptr<CBlock> a = Block("A");
    a->PlaceCorrectly();
    ExpectAt("A", "B", 180.0f);
    for (const Case& c : cases)
    {
        ASSERT_TRUE(SetPropertyValue(*a, "Correct rotation", c.correct));
        a->SetRotation(c.degrees * kHalfTurn / 180.0f);
        EXPECT_EQ(a->IsCorrect(), c.expected) << c.degrees << " against " << c.correct;
    }
    // Countless whole turns either way stand at 0.
    const float turn = 360.0f * (kHalfTurn / 180.0f);
    ASSERT_TRUE(SetPropertyValue(*a, "Correct rotation", 0));
    for (const float rotation : {turn * 33554432.0f, -turn * 33554432.0f})
    {
        a->SetRotation(rotation);
        EXPECT_TRUE(a->IsCorrect()) << rotation;
    }
    a->SetRotation(kHalfTurn);
    ASSERT_TRUE(SetPropertyValue(*a, "Correct rotation", 180));
    EXPECT_TRUE(a->IsCorrect());
    a->DragStart(nullptr);
    EXPECT_FALSE(a->IsCorrect()) << "a dragged block is not in place";
}

// A "Correct rotation" outside 0 to 359 is never matched: the set-up logs
// it, naming the puzzle and the block.
TEST_F(BlocksTest, ACorrectRotationNoTurnReachesIsLoggedAtTheSetUp)
{
    struct Case
    {
        int correct;
        bool logged;
    };
    for (const Case c : {Case{360, true}, Case{-90, true}, Case{450, true}, Case{270, false}, Case{0, false}})
    {
        ASSERT_TRUE(SetPropertyValue(*Block("A"), "Correct rotation", c.correct));
        LogCapture log;
        Puzzle()->InitializeGame();
        const std::string text = "Blocks.A' has \"Correct rotation\" " + std::to_string(c.correct) + ", which no turn";
        EXPECT_EQ(log.Count(text), c.logged ? 1u : 0u) << c.correct << testing::PrintToString(log.Lines());
        EXPECT_EQ(log.Count("Blocks minigame '"), c.logged ? 1u : 0u) << c.correct;
    }
}

TEST(BlocksGeometry, TheClosestPointOfASegment)
{
    struct Case
    {
        vec2 point;
        vec2 start;
        vec2 end;
        vec2 expected;
    };
    const std::vector<Case> cases = {
        {vec2(5.0f, 5.0f), vec2(1.0f, 1.0f), vec2(1.0f, 1.0f), vec2(1.0f, 1.0f)},   // no length
        {vec2(-5.0f, 3.0f), vec2(0.0f, 0.0f), vec2(10.0f, 0.0f), vec2(0.0f, 0.0f)}, // before the start
        {vec2(15.0f, 3.0f), vec2(0.0f, 0.0f), vec2(10.0f, 0.0f), vec2(10.0f, 0.0f)}, // past the end
        {vec2(4.0f, -3.0f), vec2(0.0f, 0.0f), vec2(10.0f, 0.0f), vec2(4.0f, 0.0f)},
        {vec2(0.0f, 10.0f), vec2(0.0f, 0.0f), vec2(10.0f, 10.0f), vec2(5.0f, 5.0f)}, // diagonal
    };
    for (const Case& c : cases)
        EXPECT_TRUE(CBlock::ClosestPointOnSegment(c.point, c.start, c.end).Equals(c.expected, 1e-5f))
            << c.point.x << ", " << c.point.y;
}
// A puzzle that holds no piece plays the pieces laid out beside it in its
// scene, but not those another puzzle holds (blocks_beside.kelmmap): its
// one block slides onto its place and finishes it.
class BlocksBesideTest : public LaunchedPuzzleRig
{
};

TEST_F(BlocksBesideTest, APuzzleWithoutPiecesPlaysThoseBesideItButNotAnotherPuzzles)
{
    BootAndLaunch("blocks_beside.kelmmap", "Beside");
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(m_loadLog->Count("has no blocks"), 0u) << testing::PrintToString(m_loadLog->Lines());
    const auto beside = Find<CBlocksMinigame>("Screen.Beside");
    const auto other = Find<CBlocksMinigame>("Screen.Other");
    ASSERT_NE(beside, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(beside->GetBlockCount(), 1u) << "A, not the other puzzle's K";
    other->InitializeGame();
    EXPECT_EQ(other->GetBlockCount(), 1u) << "K alone";
    Drag("Screen.A", vec2(200.0f, 0.0f), 10);
    Frames(2);
    EXPECT_EQ(Find<CBlock>("Screen.A")->GetPathpoint(), Find<CPathpoint>("Screen.Q"));
    EXPECT_EQ(Count("trigger", "Minigame finished Beside"), 1);
    EXPECT_EQ(Count("trigger", "Minigame finished Other"), 0);
}
} // namespace BlocksTests

Tarvo::Test::SMinigameRow BlocksRow()
{
    using namespace BlocksTests;
    SMinigameRow row;
    row.name = "Blocks";
    row.scene = "blocks.kelmmap";
    row.solve = {Launch, SlideAToTheTable, TurnTheTable, NudgeZ};
    // A one step on, off its place.
    row.wrongMove = [](MinigameRig& rig) { rig.Drag(kBlocks + ".A", vec2(200.0f, 0.0f), 10); };
    row.saveIndex = 3;
    row.minigame = kBlocks;
    row.afterSkip = [](MinigameRig& rig)
    {
        for (const char* name : {"A", "Z"})
        {
            const auto block = rig.Find<CBlock>(kBlocks + "." + name);
            EXPECT_TRUE(block->IsCorrect()) << name;
        }
        const auto a = rig.Find<CBlock>(kBlocks + ".A");
        EXPECT_TRUE(a->GetPosition().Equals(vec2(500.0f, 400.0f), 0.01f));
    };
    return row;
}

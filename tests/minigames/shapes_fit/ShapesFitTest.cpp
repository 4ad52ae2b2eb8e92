// The shapes-fit puzzle: its grid geometry in-process, and play through the
// rig (tests/fixtures/minigames/shapes_fit.kelmmap): board "XXX", "XXX" of 50
// x 50 cells with its corner at (300, 200); blocks A ("XX"), B (two cells
// high) and C (one cell) authored on (0, 0), (2, 0) and (0, 1); home strip
// of two 300 x 50 widgets at (100, 600) and (500, 600); closed area 1 over
// (600..700, 300..400); sets {A, B} and {C}.
#include "minigames/support/MinigameRig.h"

#include "minigames/core/MinigameObject.h"
#include "minigames/shapes_fit/BlockShape.h"
#include "minigames/shapes_fit/ShapesFit.h"
#include "reflection/Property.h"
#include "support/LogCapture.h"

#include <tuple>

namespace ShapesFitTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

const std::string kFitGame = "Screen.Fit";

// ---- Shapes

SBlockShape ReadShape(const std::string& text)
{
    SBlockShape shape;
    EXPECT_TRUE(CShapesFitMinigame::ParseShape(text, shape)) << text;
    return shape;
}

struct SShapeCase
{
    const char* name;
    std::string text;
    int width;
    int height;
    // The filled cells, row-major over width × height.
    std::vector<bool> cells;
};

class BlockShapeTextTest : public testing::TestWithParam<SShapeCase>
{
};

TEST_P(BlockShapeTextTest, ReadsTheGridFromItsText)
{
    const SShapeCase& row = GetParam();
    const SBlockShape shape = ReadShape(row.text);
    EXPECT_EQ(shape.width, row.width);
    EXPECT_EQ(shape.height, row.height);
    std::vector<bool> cells;
    for (int y = 0; y < shape.height; ++y)
        for (int x = 0; x < shape.width; ++x)
            cells.push_back(shape.Cell(x, y));
    EXPECT_EQ(cells, row.cells);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, BlockShapeTextTest,
    testing::Values(SShapeCase{"TwoRows", "XX\\nX.", 2, 2, {true, true, true, false}},
                    SShapeCase{"ZeroIsEmpty", "X0X", 3, 1, {true, false, true}},
                    SShapeCase{"SpaceIsEmpty", "X X", 3, 1, {true, false, true}},
                    SShapeCase{"CarriageReturnSkipsAColumn", "X\rX", 3, 1, {true, false, true}},
                    SShapeCase{"LoneBackslashIsFilled", "\\", 1, 1, {true}},
                    SShapeCase{"Empty", "", 0, 0, {}},
                    SShapeCase{"DotIsEmpty", ".X", 2, 1, {false, true}},
                    SShapeCase{"LineFeedIsAFilledCell", "X\nX", 3, 1, {true, true, true}},
                    SShapeCase{"ShorterRowEndsEmpty", "XXX\\nX", 3, 2, {true, true, true, true, false, false}},
                    SShapeCase{"LongerRowKeepsTheCellsAbove", "X\\nXX", 2, 2, {true, false, true, true}},
                    SShapeCase{"LongerLastRowKeepsEveryRowAbove", "X.\\n.X\\nXXX", 3, 3,
                               {true, false, false, false, true, false, true, true, true}},
                    SShapeCase{"TrailingBreakAddsNoRow", "XX\\n", 2, 1, {true, true}}),
    [](const testing::TestParamInfo<SShapeCase>& info) { return std::string(info.param.name); });

TEST(BlockShapeTest, NothingFitsOnAnEmptyBoardAndAnEmptyBlockFitsAnywhere)
{
    const SBlockShape board = ReadShape("");
    const SBlockShape block = ReadShape("X");
    EXPECT_FALSE(CShapesFitMinigame::CheckShapeCells(block, board, 0, 0, true));
    EXPECT_TRUE(CShapesFitMinigame::CheckShapeCells(board, block, 0, 0, true));
    EXPECT_TRUE(CShapesFitMinigame::CheckShapeCells(board, block, 0, 0, false));
}

TEST(BlockShapeTest, TheCellTestReadsOffTheGridAsEmpty)
{
    const SBlockShape board = ReadShape("XXX\\nXX.");
    const SBlockShape tall = ReadShape("X\\nX");
    EXPECT_TRUE(CShapesFitMinigame::CheckShapeCells(tall, board, 0, 0, true));
    EXPECT_FALSE(CShapesFitMinigame::CheckShapeCells(tall, board, 2, 0, true)) << "(2, 1) is empty";
    EXPECT_FALSE(CShapesFitMinigame::CheckShapeCells(tall, board, 0, 1, true)) << "row 2 is off the board";
    EXPECT_FALSE(CShapesFitMinigame::CheckShapeCells(tall, board, -1, 0, true));
    // Collision: a placed "XX" at (0, 0) against the tall block at (1, 0) and (2, 0).
    const SBlockShape wide = ReadShape("XX");
    EXPECT_FALSE(CShapesFitMinigame::CheckShapeCells(tall, wide, 1, 0, false));
    EXPECT_TRUE(CShapesFitMinigame::CheckShapeCells(tall, wide, -2, 0, false));
}

// A cell past 128 columns or rows or 2,048 cells, or a text past 64 KiB, refuses the whole
// shape: the first line of 10,000 cells followed by as many row breaks made
// a grid of 10^8 cells whose every check took seconds.
std::string RowBreaks(size_t count)
{
    std::string text;
    for (size_t i = 0; i < count; ++i)
        text += "\\n";
    return text;
}

std::string CellsThenBreaks(size_t count)
{
    return std::string(count, 'X') + RowBreaks(count) + "X";
}

// A shape of columns x rows filled cells.
std::string Filled(int columns, int rows)
{
    std::string text;
    for (int row = 0; row < rows; ++row)
        text += std::string(size_t(columns), 'X') + (row < rows - 1 ? "\\n" : "");
    return text;
}

// Rows of one filled cell each, every one after a row break.
std::string ShortRows(int rows)
{
    std::string text;
    for (int row = 0; row < rows; ++row)
        text += "\\nX";
    return text;
}

struct SOversizeShape
{
    const char* name;
    std::string text;
    bool read;
};

TEST(BlockShapeTest, AShapeBeyondTheBoardLimitsIsRefusedWhole)
{
    // 128 columns, the most a row holds, and 16 rows: 2,048 cells, the most
    // a shape holds.
    const std::string largest = Filled(128, 16);
    for (const SOversizeShape& row : {
             SOversizeShape{"TenThousandCellsThenAsManyBreaks", CellsThenBreaks(10000), false},
             SOversizeShape{"ThreeMegabytes", CellsThenBreaks(1000000), false},
             SOversizeShape{"Row129Columns", std::string(129, 'X'), false},
             SOversizeShape{"Column129Rows", RowBreaks(128) + "X", false},
             SOversizeShape{"EmptyCellsPastTheEdgeCountToo", std::string(129, '.'), false},
             SOversizeShape{"TrailingBreaksHoldNoCell", "XX" + RowBreaks(200), true},
             SOversizeShape{"LargestBoard", largest, true},
             SOversizeShape{"OneRowPastTheCells", largest + "\\n" + std::string(128, 'X'), false},
             SOversizeShape{"SquareOf45", Filled(45, 45), true},
             SOversizeShape{"SquareOf46", Filled(46, 46), false},
             SOversizeShape{"AWideRowOverManyShortOnes", Filled(128, 1) + ShortRows(16), false},
             SOversizeShape{"AWideRowOverShortOnesWithinTheCells", Filled(128, 1) + ShortRows(15), true},
         })
    {
        SBlockShape shape;
        shape.width = 7;
        EXPECT_EQ(CShapesFitMinigame::ParseShape(row.text, shape), row.read) << row.name;
        if (!row.read)
        {
            EXPECT_EQ(shape.width, 0) << row.name;
            EXPECT_EQ(shape.height, 0) << row.name;
            EXPECT_TRUE(shape.cells.empty()) << row.name;
        }
    }
    SBlockShape largestShape;
    ASSERT_TRUE(CShapesFitMinigame::ParseShape(largest, largestShape));
    EXPECT_EQ(largestShape.width, 128);
    EXPECT_EQ(largestShape.height, 16);
    EXPECT_TRUE(CShapesFitMinigame::CheckShapeCells(ReadShape("XX\\nXX"), largestShape, 126, 14, true));
}

struct SSnapCase
{
    float cells;
    int cell;
};

TEST(BlockShapeTest, SnapsToTheNearestCellHalvesGoingUp)
{
    for (const SSnapCase& row : {SSnapCase{2.5f, 3}, SSnapCase{2.4999f, 2}, SSnapCase{-0.5f, 0},
                                 SSnapCase{-0.51f, -1}, SSnapCase{0.0f, 0}})
        EXPECT_EQ(SnapToCell(row.cells * 50.0f, 50.0f), row.cell) << row.cells;
}

// A closed area over (600..700, 300..400), bounds included.
bool InClosedArea(const vec2& p)
{
    return p.x >= 600.0f && p.x <= 700.0f && p.y >= 300.0f && p.y <= 400.0f;
}

struct SDropCase
{
    const char* name;
    vec2 pickUp;
    vec2 drop;
    vec2 rest;
};

TEST(BlockShapeTest, ADroppedBlockRestsOutOfTheClosedAreasAndAboveTheBottomBand)
{
    const vec2 display(1024.0f, 768.0f);
    for (const SDropCase& row : {
             // Back along the drag: the first free point is moved back by a fifth of the width.
             SDropCase{"IntoTheArea", {500.0f, 350.0f}, {650.0f, 350.0f}, {597.5f, 350.0f}},
             SDropCase{"BelowTheBand", {300.0f, 600.0f}, {300.0f, 720.0f}, {300.0f, 693.0f}},
             SDropCase{"LeftOfTheDisplay", {300.0f, 500.0f}, {-40.0f, 500.0f}, {0.0f, 500.0f}},
             // Nothing free on the way: back to the pick-up point.
             SDropCase{"AllClosed", {650.0f, 320.0f}, {650.0f, 380.0f}, {650.0f, 320.0f}},
         })
        EXPECT_EQ(FindDropPoint(row.pickUp, row.drop, display, 100, InClosedArea), row.rest) << row.name;
}

// A band taller than the display (2048/1024 of it): its top edge lies at
// -768, and a point below 0 is raised to 0 before the band is looked at.
TEST(BlockShapeTest, ABandTallerThanTheDisplayLiftsEveryPointToItsTop)
{
    const vec2 display(1024.0f, 768.0f);
    EXPECT_EQ(FindDropPoint({100.0f, 100.0f}, {200.0f, 300.0f}, display, 2048, InClosedArea), vec2(200.0f, -768.0f));
    EXPECT_EQ(FindDropPoint({100.0f, 100.0f}, {200.0f, -10.0f}, display, 2048, InClosedArea), vec2(200.0f, 0.0f));
}

// ---- Play

// The block's path where it lies now (under the board once placed at its target).
std::string BlockPath(MinigameRig& rig, const std::string& name)
{
    const std::string onBoard = kFitGame + ".Board." + name;
    return rig.Object(onBoard) ? onBoard : kFitGame + ".Unmatched." + name;
}

// The block dragged so that its corner lands on the board cell.
void PutOnCell(MinigameRig& rig, const std::string& name, int x, int y)
{
    const std::string path = BlockPath(rig, name);
    const auto block = rig.Find<CMinigameObject>(path);
    ASSERT_NE(block, nullptr) << path;
    const vec2 target(300.0f + float(x) * 50.0f, 200.0f + float(y) * 50.0f);
    rig.Drag(path, target - block->GetGlobalPosition(), 8);
}

void DragBlockTo(MinigameRig& rig, const std::string& name, const vec2& to)
{
    const std::string path = BlockPath(rig, name);
    rig.Drag(path, to - rig.Find<CMinigameObject>(path)->GetGlobalPosition(), 8);
}

class ShapesFitTest : public MinigameRig
{
protected:
    void SetUp() override
    {
        Boot("shapes_fit.kelmmap", 1);
        if (HasFatalFailure())
            return;
        Click("Screen.Plaque");
        ASSERT_EQ(Count("trigger", "Minigame started Fit"), 1) << testing::PrintToString(Journal());
    }
    std::shared_ptr<CShapesFitMinigame> Game() const { return Find<CShapesFitMinigame>(kFitGame); }
    std::shared_ptr<CMinigameObject> Block(const std::string& name)
    {
        return Find<CMinigameObject>(BlockPath(*this, name));
    }
    int Finishes() const { return Count("trigger", "Minigame finished Fit"); }
};

TEST_F(ShapesFitTest, BlocksStartSpreadAlongTheHomeStripUnplaced)
{
    EXPECT_EQ(Block("A")->GetGlobalPosition(), vec2(200.0f, 600.0f));
    EXPECT_EQ(Block("B")->GetGlobalPosition(), vec2(500.0f, 600.0f));
    EXPECT_EQ(Block("C")->GetGlobalPosition(), vec2(700.0f, 600.0f));
    EXPECT_EQ(Block("B")->GetSavedPosition(), vec2(400.0f, 200.0f)) << "the authored place is the target";
    EXPECT_EQ(Game()->GetBlockPositions(),
              std::vector<vec2>(3, vec2(CShapesFitMinigame::kUnplaced, CShapesFitMinigame::kUnplaced)));
    EXPECT_TRUE(Block("A")->IsDragEnabled());
    EXPECT_FALSE(Block("A")->IsTapEnabled());
}

TEST_F(ShapesFitTest, PlacingEveryBlockFinishesAndSetsFireAsTheyBecomeValid)
{
    PutOnCell(*this, "A", 0, 0);
    EXPECT_EQ(Game()->GetBlockPositions()[0], vec2(0.0f, 0.0f));
    EXPECT_EQ(Count("tag", "valid 1"), 0);
    PutOnCell(*this, "B", 2, 0);
    EXPECT_EQ(Count("tag", "valid 1"), 1);
    EXPECT_NE(Object(kFitGame + ".Board.B"), nullptr) << "a block at its target becomes the board's child";
    EXPECT_EQ(Finishes(), 0);
    PutOnCell(*this, "C", 0, 1);
    Frames(1);
    EXPECT_EQ(Finishes(), 1);
    EXPECT_EQ(Count("tag", "valid 2"), 1);
    EXPECT_FALSE(Block("A")->IsDragEnabled());
}

// A stored place of a block far off the board, past the int range either
// way, stands in no other block's way.
TEST_F(ShapesFitTest, AStoredPlaceFarOffTheBoardStandsInNoBlocksWay)
{
    const std::shared_ptr<IProperty> places = Game()->FindProperty("Block positions", "");
    ASSERT_NE(places, nullptr);
    ASSERT_TRUE(places->SetElementValue(1, "100000000000:100000000000"));
    PutOnCell(*this, "A", 0, 0);
    EXPECT_EQ(Game()->GetBlockPositions()[0], vec2(0.0f, 0.0f));
    ASSERT_TRUE(places->SetElementValue(1, "-100000000000:-100000000000"));
    PutOnCell(*this, "C", 0, 1);
    EXPECT_EQ(Game()->GetBlockPositions()[2], vec2(0.0f, 1.0f));
}

TEST_F(ShapesFitTest, ABlockOverAnotherIsRefusedAndStaysHeldUntilAnotherIsPickedUp)
{
    PutOnCell(*this, "A", 0, 0);
    const int drops = Game()->GetDropSoundCount();
    PutOnCell(*this, "C", 1, 0);
    EXPECT_EQ(Game()->GetHeldBlock(), Block("C"));
    EXPECT_EQ(Game()->GetDropSoundCount(), drops) << "a refused drop is silent";
    EXPECT_FALSE(Game()->GetBlockPositions()[2].x >= 0.0f);
    EXPECT_EQ(Block("C")->GetGlobalPosition(), vec2(350.0f, 200.0f)) << "it stays where it was let go";
    const int pickUps = Game()->GetPickUpSoundCount();
    PutOnCell(*this, "B", 2, 0);
    EXPECT_EQ(Game()->GetDropSoundCount(), drops + 2) << "C released at B's pick-up, then B's own drop";
    EXPECT_EQ(Game()->GetPickUpSoundCount(), pickUps + 1);
    EXPECT_EQ(Game()->GetHeldBlock(), nullptr);
    Frames(2);
    EXPECT_EQ(Finishes(), 0);
}

TEST_F(ShapesFitTest, PickingUpAPlacedBlockAgainInvalidatesItsSet)
{
    PutOnCell(*this, "A", 0, 0);
    PutOnCell(*this, "B", 2, 0);
    ASSERT_EQ(Count("tag", "valid 1"), 1);
    DragBlockTo(*this, "A", vec2(150.0f, 500.0f));
    EXPECT_EQ(Count("tag", "invalid 1"), 1);
    EXPECT_FALSE(Game()->GetBlockPositions()[0].x >= 0.0f);
}

// A placed block counts as on its target within 4 units: 4.0 does, 4.01 not.
TEST_F(ShapesFitTest, APlacedBlockIsAtItsTargetWithinFourUnits)
{
    PutOnCell(*this, "B", 2, 0);
    const auto block = Block("B");
    ASSERT_TRUE(Game()->IsBlockAtSavedPosition(block));
    for (const auto& [offset, at] : {std::pair{vec2(4.0f, 0.0f), true}, std::pair{vec2(0.0f, 4.01f), false},
                                     std::pair{vec2(2.4f, 3.2f), true}, std::pair{vec2(-4.01f, 0.0f), false}})
    {
        block->SetGlobalPosition(vec2(400.0f, 200.0f) + offset);
        EXPECT_EQ(Game()->IsBlockAtSavedPosition(block), at) << offset.x << "," << offset.y;
    }
    // An unplaced block is not at its target even when it lies there.
    Block("C")->SetGlobalPosition(vec2(300.0f, 250.0f));
    EXPECT_FALSE(Game()->IsBlockAtSavedPosition(Block("C")));
}

TEST_F(ShapesFitTest, ADropInAClosedAreaStepsBackAndOneBelowTheBandIsLifted)
{
    Block("C")->SetGlobalPosition(vec2(500.0f, 350.0f));
    DragBlockTo(*this, "C", vec2(650.0f, 350.0f));
    EXPECT_EQ(Block("C")->GetGlobalPosition(), vec2(597.5f, 350.0f));
    DragBlockTo(*this, "B", vec2(300.0f, 720.0f));
    EXPECT_EQ(Block("B")->GetGlobalPosition(), vec2(300.0f, 693.0f));
}

TEST_F(ShapesFitTest, TheSkipFliesTheBlocksHomeInOneSecondThenFinishes)
{
    PutOnCell(*this, "A", 1, 0);
    Skip();
    Seconds(0.5f);
    EXPECT_EQ(Finishes(), 0) << "the flights take a second";
    Seconds(0.7f);
    EXPECT_EQ(Finishes(), 1);
    for (const auto& [name, at] : {std::pair{"A", vec2(300.0f, 200.0f)}, std::pair{"B", vec2(400.0f, 200.0f)},
                                   std::pair{"C", vec2(300.0f, 250.0f)}})
    {
        ASSERT_NE(Object(kFitGame + ".Board." + name), nullptr) << name;
        EXPECT_EQ(Block(name)->GetGlobalPosition(), at) << name;
    }
}

// The targets and the blocks' places are taken in one frame: on a board given
// a pivot before its first launch (which moves its children with it) a block
// on its target is there, so its set fires and the board takes it.
class ShapesFitPivotTest : public MinigameRig
{
protected:
    void SetUp() override { Boot("shapes_fit.kelmmap", 1); }
};

TEST_F(ShapesFitPivotTest, APivotedBoardFinishesWithItsBlocksOnTheirTargets)
{
    ASSERT_FALSE(HasFatalFailure());
    const vec2 pivot(20.0f, 10.0f);
    Find<CShapesFitMinigame>(kFitGame)->SetPivot(pivot);
    Click("Screen.Plaque");
    ASSERT_EQ(Count("trigger", "Minigame started Fit"), 1);
    for (const auto& [name, x, y] : {std::tuple{"A", 0, 0}, std::tuple{"B", 2, 0}, std::tuple{"C", 0, 1}})
        DragBlockTo(*this, name, vec2(300.0f + float(x) * 50.0f, 200.0f + float(y) * 50.0f) + pivot);
    EXPECT_EQ(Count("tag", "valid 1"), 1);
    EXPECT_EQ(Count("tag", "valid 2"), 1);
    for (const char* name : {"A", "B", "C"})
        EXPECT_NE(Object(kFitGame + ".Board." + name), nullptr) << name;
    Frames(1);
    EXPECT_EQ(Count("trigger", "Minigame finished Fit"), 1);
}

TEST_F(ShapesFitTest, AReloadedGameKeepsItsPlacesAndFinishes)
{
    PutOnCell(*this, "A", 0, 0);
    SaveAndReload();
    Frames(1);
    EXPECT_EQ(Game()->GetBlockPositions()[0], vec2(0.0f, 0.0f));
    EXPECT_EQ(Game()->GetResolvedBlockCount(), 3u) << "no block gathered twice";
    PutOnCell(*this, "B", 2, 0);
    PutOnCell(*this, "C", 0, 1);
    Frames(1);
    EXPECT_EQ(Finishes(), 1);
}

// "Sets of blocks with events": one set per line (lines parted by a backslash
// and n), the block numbers parted by commas. A line with no number of any
// kind makes no set, so the lines after it take the next numbers; a number
// that names no block leaves its set emptier.
TEST_F(ShapesFitTest, EachLineWithATokenMakesOneSetOfTheBlocksItNumbers)
{
    const struct
    {
        const char* text;
        std::vector<std::vector<std::string>> sets;
    } cases[] = {
        {"1,2\\n3", {{"A", "B"}, {"C"}}},
        {"1,2\\n,,\\n3", {{"A", "B"}, {"C"}}},
        {"1,2\\n , \\n3", {{"A", "B"}, {"C"}}},
        {"1,2\\n \\n3", {{"A", "B"}, {"C"}}},
        {",\\n2", {{"B"}}},
        {"7", {{}}},
        {"1, ,3", {{"A", "C"}}},
        {"", {}},
    };
    const auto game = Game();
    for (const auto& c : cases)
    {
        ASSERT_TRUE(game->FindProperty("Sets of blocks with events", "")->SetFromString(c.text)) << c.text;
        game->ParseBlockSets();
        std::vector<std::vector<std::string>> sets;
        for (const CShapesFitMinigame::SBlockSet& set : game->GetBlockSets())
        {
            sets.emplace_back();
            for (const std::weak_ptr<CMinigameObject>& block : set.blocks)
                sets.back().push_back(block.lock() ? block.lock()->GetName() : "?");
        }
        EXPECT_EQ(sets, c.sets) << c.text;
    }
}

// Faulty content (shapes_fit_extra.kelmmap): a "Block objects" entry that
// resolves to nothing ahead of the gathered A, B, C and D, four "Blocks
// Desc" entries for five blocks. Each fault is logged once per set-up naming
// the minigame (the set-up after a reload is watched: the boot's own log
// goes to the core's sinks); the lists are never read past.
class ShapesFitFaultyContentTest : public MinigameRig
{
protected:
    void SetUp() override
    {
        Boot("shapes_fit_extra.kelmmap", 1);
        if (HasFatalFailure())
            return;
        Click("Screen.Plaque");
    }
};

TEST_F(ShapesFitFaultyContentTest, TheFaultsAreLoggedOnceAndAShapelessBlockIsNeverPlaced)
{
    LogCapture log;
    SaveAndReload();
    Frames(1);
    EXPECT_EQ(log.Count("Screen.Fit' has 5 \"Block objects\" and 4 \"Blocks Desc\" entries"), 1u)
        << testing::PrintToString(log.Lines());
    EXPECT_EQ(log.Count("block 1 of \"Block objects\" does not resolve"), 1u) << testing::PrintToString(log.Lines());
    const auto game = Find<CShapesFitMinigame>(kFitGame);
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(game->GetBlockPositions().size(), 4u);
    // D (no shape) dropped on a free cell stays unplaced; A (shape 1) still fits.
    DragBlockTo(*this, "D", vec2(400.0f, 250.0f));
    EXPECT_EQ(game->GetBlockPositions().size(), 4u);
    EXPECT_EQ(game->GetHeldBlock(), Find<CMinigameObject>(kFitGame + ".Unmatched.D"));
    PutOnCell(*this, "A", 0, 0);
    EXPECT_EQ(game->GetBlockPositions()[1], vec2(0.0f, 0.0f));
    Frames(2);
    EXPECT_EQ(Count("trigger", "Minigame finished Fit"), 0) << "the dead entry is never placed";
}
} // namespace ShapesFitTests

Tarvo::Test::SMinigameRow ShapesFitRow()
{
    using namespace ShapesFitTests;
    SMinigameRow row;
    row.name = "ShapesFit";
    row.scene = "shapes_fit.kelmmap";
    row.solve = {[](MinigameRig& rig) { rig.Click("Screen.Plaque"); },
                 [](MinigameRig& rig) { PutOnCell(rig, "A", 0, 0); },
                 [](MinigameRig& rig) { PutOnCell(rig, "B", 2, 0); },
                 [](MinigameRig& rig)
                 {
                     PutOnCell(rig, "C", 0, 1);
                     rig.Frames(1);
                 }};
    // Over A: refused, C stays held.
    row.wrongMove = [](MinigameRig& rig)
    {
        PutOnCell(rig, "C", 1, 0);
        rig.Frames(1);
    };
    row.saveIndex = 2;
    row.minigame = kFitGame;
    row.skipSeconds = 1.2f;
    row.afterSkip = [](MinigameRig& rig)
    {
        for (const auto& [name, at] : {std::pair{"A", vec2(300.0f, 200.0f)}, std::pair{"B", vec2(400.0f, 200.0f)},
                                       std::pair{"C", vec2(300.0f, 250.0f)}})
        {
            const auto block = rig.Find<CMinigameObject>(kFitGame + ".Board." + name);
            ASSERT_NE(block, nullptr) << name;
            EXPECT_EQ(block->GetGlobalPosition(), at) << name;
        }
    };
    return row;
}

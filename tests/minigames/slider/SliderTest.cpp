// The sliding-block puzzle: its layout texts read in-process, and play
// through the rig (tests/fixtures/minigames/slider.kelmmap): the default
// board of 100 x 100 cells with its corner at (200, 150), "Stone" (one piece,
// both axes, at (0, 0), target (2, 2)) and "Bar" (two pieces, vertical, at
// (4, 0)); (4, 1) and (4, 2) must be covered.
#include "minigames/support/MinigameRig.h"

#include "minigames/slider/Slider.h"
#include "reflection/ClassField.h"
#include "reflection/ClassTypeInfo.h"
#include "support/LogCapture.h"
#include "widgets/WidgetSupport.h"

#include <algorithm>
#include <set>

namespace SliderTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

const std::string kSliderGame = "Screen.Slider";
const std::string kSliderBoard = kSliderGame + ".Board";

// ---- Layout texts

struct SBoardCase
{
    const char* name;
    std::string layout;
    bool parses;
    int columns;
    int rows;
    // The log line a failure must write ("" for none).
    std::string message;
};

class SliderBoardLayoutTest : public testing::TestWithParam<SBoardCase>
{
};

TEST_P(SliderBoardLayoutTest, ReadsTheGridOrRefusesItNamingTheFault)
{
    const SBoardCase& row = GetParam();
    auto board = std::make_shared<CSliderBoard>();
    int rows = -1, columns = -1;
    std::vector<CSliderBoard::CellPtr> cells;
    LogCapture log;
    EXPECT_EQ(board->ParseBoard(row.layout, rows, columns, cells), row.parses);
    if (row.parses)
    {
        EXPECT_EQ(columns, row.columns);
        EXPECT_EQ(rows, row.rows);
        EXPECT_EQ(cells.size(), size_t(row.columns * row.rows));
        EXPECT_EQ(log.Count("Failed to parse slider board"), 0u) << testing::PrintToString(log.Lines());
    }
    else
        EXPECT_EQ(log.Count(row.message), 1u) << testing::PrintToString(log.Lines());
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, SliderBoardLayoutTest,
    testing::Values(SBoardCase{"Indented", "  XXXX\\n\\n  # a comment\\n   X -X\\n\tX|cX \r\\n  XXXX", true, 2, 2, ""},
                    SBoardCase{"Empty", "", true, 0, 0, ""},
                    SBoardCase{"CommentsOnly", "# nothing\\n\\n   # here", true, 0, 0, ""},
                    SBoardCase{"UnknownLetter", "XXX\\nXqX\\nXXX", false, 0, 0, "'q' is not valid cell type."},
                    SBoardCase{"TabInside", "XXXX\\nX\t X\\nXXXX", false, 0, 0, "'\t' is not valid cell type."},
                    SBoardCase{"OpenRight", "XXXX\\nX   \\nXXXX", false, 0, 0, "Border is malformed."},
                    SBoardCase{"HoleInTop", "XX X\\nX  X\\nXXXX", false, 0, 0, "Border is malformed."},
                    SBoardCase{"OneCellIsABorderWithoutCells", "X", true, 0, 0, ""},
                    SBoardCase{"TwoLinesAreABorderWithoutCells", "XXX\\nXXX", true, 1, 0, ""},
                    SBoardCase{"RealLineBreaks", "XXX\n X X\nXXX", true, 1, 1, ""},
                    SBoardCase{"EveryCellType", "XXXXXXXXXXXX\\nX -|XcChHvVX\\nXXXXXXXXXXXX", true, 10, 1, ""},
                    SBoardCase{"DoubledBackslashIsOneBackslash", "XXX\\nX\\\\X\\nXXX", false, 0, 0,
                               "'\\' is not valid cell type."},
                    SBoardCase{"ShortInnerLine", "XXXX\\nXX\\nXXXX", false, 0, 0, "Border is malformed."}),
    [](const testing::TestParamInfo<SBoardCase>& info) { return std::string(info.param.name); });

TEST(SliderBoardDefaultTest, TheDefaultLayoutIsFiveByThreeWithTwoFixedAndTwoCoveredCells)
{
    auto board = std::make_shared<CSliderBoard>();
    board->RebuildBoard();
    ASSERT_EQ(board->GetColumns(), 5);
    ASSERT_EQ(board->GetRows(), 3);
    for (const CSliderBoard::CellPtr& cell : board->GetCells())
    {
        const bool fixed = cell->x == 3 && cell->y > 0;
        const bool covered = cell->x == 4 && cell->y > 0;
        EXPECT_EQ(cell->moveFlags, fixed ? 0 : 3) << cell->x << ", " << cell->y;
        EXPECT_EQ(cell->targetState, covered ? int(SliderTargetCovered) : int(SliderTargetAny))
            << cell->x << ", " << cell->y;
    }
    // Cells are found by their row-major index.
    EXPECT_EQ(board->FindCell(4, 2), board->GetCells()[14]);
    EXPECT_EQ(board->FindCell(5, 0), nullptr);
    EXPECT_EQ(board->FindCell(-1, 0), nullptr);
}

struct SShapeCase
{
    const char* name;
    std::string layout;
    bool parses;
    // The pieces afterwards: as read, or what a failure leaves of {(9, 9)}.
    std::vector<SliderGridPoint> pieces;
    std::string message;
};

class SliderBlockShapeTest : public testing::TestWithParam<SShapeCase>
{
};

TEST_P(SliderBlockShapeTest, ReadsThePiecesAroundThePivot)
{
    const SShapeCase& row = GetParam();
    auto block = std::make_shared<CSliderBlock>();
    std::vector<SliderGridPoint> pieces{{9, 9}};
    LogCapture log;
    EXPECT_EQ(block->ParseShape(row.layout, pieces), row.parses);
    EXPECT_EQ(pieces, row.pieces);
    EXPECT_EQ(log.Count(row.parses ? std::string("Failed to parse slider block") : row.message), row.parses ? 0u : 1u)
        << testing::PrintToString(log.Lines());
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, SliderBlockShapeTest,
    testing::Values(SShapeCase{"DefaultL", "# L\\n\\n  O\\n  X\\n  XX\\n", true, {{0, 0}, {0, 1}, {0, 2}, {1, 2}}, ""},
                    SShapeCase{"Indented", " X\\nXO", true, {{0, -1}, {-1, 0}, {0, 0}}, ""},
                    SShapeCase{"TwoPivotsInARow", "OO", true, {{0, 0}, {1, 0}}, ""},
                    SShapeCase{"Gap", "O X", false, {{0, 0}}, "' ' is not valid piece type."},
                    SShapeCase{"IndentedComment", "O\\n  # no", false, {{0, 0}}, "'#' is not valid piece type."},
                    SShapeCase{"SecondPivotRow", "O\\nO", false, {{9, 9}}, "Two or more pivots are defined."},
                    SShapeCase{"NoPivot", "XX", false, {{9, 9}}, "Pivot is not defined."},
                    SShapeCase{"BlankLinesAreNoRows", "O\\n   \\n\\nX", true, {{0, 0}, {0, 1}}, ""},
                    SShapeCase{"TrailingBlanksEndTheRow", "OX  \\n X", true, {{0, 0}, {1, 0}, {1, 1}}, ""},
                    SShapeCase{"ATabIsNoBlank", "\tO", false, {}, "'\t' is not valid piece type."},
                    // The carriage return ends the logged line: the line after it names the fault.
                    SShapeCase{"CarriageReturnIsNoBlank", "O\r\\nX", false, {{0, 0}}, "' is not valid piece type."},
                    SShapeCase{"EmptyText", "", false, {{9, 9}}, "Pivot is not defined."}),
    [](const testing::TestParamInfo<SShapeCase>& info) { return std::string(info.param.name); });

// The block's own fields in their order, with their defaults, descriptions
// and editor flags (only "Block Type" carries one, the enumerated 64); the
// default layout is the example L with its pivot on top.
TEST(SliderBlockFieldsTest, TheBlockRegistersItsFieldsWithTheirDefaultsAndTheExampleL)
{
    struct SFieldRow
    {
        const char* name;
        std::string value;
        const char* description;
        uint32_t flags;
    };
    const std::string exampleL =
        "# Example L block:\\n\\n  O\\n  X\\n  XX\\n\\n# Legend:\\n#   O - Block pivot\\n#   X - Block piece\\n#\\n"
        "# Use # at the beginning of the line for comments.\\n#\\n# Pivot piece is used to express position of "
        "whole block.\\n#\\n";
    const SFieldRow rows[] = {
        {"Block Layout", exampleL, "Layout of the block.", 0},
        {"Initial grid position (X)", "0", "Initial X position on the grid.", 0},
        {"Initial grid position (Y)", "0", "Initial Y position on the grid.", 0},
        {"Target grid position (X)", "-1",
         "Target X position on the grid. Leave -1 if block does not have target position.", 0},
        {"Target grid position (Y)", "-1",
         "Target Y position on the grid. Leave -1 if block does not have target position.", 0},
        {"Block Type", "3", "Type of the block.", 0x40},
    };
    StartMinigameClasses();
    const std::shared_ptr<CClassTypeInfo> type = CSliderBlock::GetStaticTypeInfo();
    ASSERT_NE(type, nullptr);
    const std::vector<std::shared_ptr<CClassField>> own = type->GetOwnFields();
    ASSERT_GE(own.size(), std::size(rows));
    auto block = std::make_shared<CSliderBlock>();
    for (size_t i = 0; i < std::size(rows); ++i)
    {
        const SFieldRow& row = rows[i];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(own[i]->GetName(), row.name) << "in the order of registration";
        const std::shared_ptr<CClassField> field = type->FindField(row.name, "");
        ASSERT_NE(field, nullptr);
        std::string value;
        ASSERT_TRUE(field->ToString(block.get(), value));
        EXPECT_EQ(value, row.value);
        EXPECT_EQ(field->GetDescription(), row.description);
        EXPECT_EQ(field->GetFlags(), row.flags);
        EXPECT_EQ(field->GetGroup(), "");
    }
    for (const char* event : {"OnSlideBegin", "OnSlideEnd"})
    {
        const std::shared_ptr<CClassField> list = type->FindField(event, "Events");
        ASSERT_NE(list, nullptr) << event;
        EXPECT_EQ(list->GetGroup(), "Events");
    }

    std::vector<SliderGridPoint> pieces;
    LogCapture log;
    ASSERT_TRUE(block->ParseShape(exampleL, pieces)) << testing::PrintToString(log.Lines());
    EXPECT_EQ(pieces, (std::vector<SliderGridPoint>{{0, 0}, {0, 1}, {0, 2}, {1, 2}}));
}

// ---- Play

class SliderTest : public MinigameRig
{
protected:
    void SetUp() override
    {
        Boot("slider.kelmmap", 1);
        if (HasFatalFailure())
            return;
        Click("Screen.Plaque");
        ASSERT_EQ(Count("trigger", "Minigame started Slider"), 1) << testing::PrintToString(Journal());
    }
    std::shared_ptr<CSliderBlock> Block(const std::string& name) const
    {
        return Find<CSliderBlock>(kSliderBoard + "." + name);
    }
    std::shared_ptr<CSliderBoard> Board() const { return Find<CSliderBoard>(kSliderBoard); }
    // A drag record with the pointer on the board point given in cells ((0.5,
    // 0.5) is the centre of cell (0, 0)), as the input manager offers it.
    SDragGestureEventInfo SliderPointerAt(float cellX, float cellY) const
    {
        SDragGestureEventInfo info;
        const vec2 size = Board()->GetCellSize();
        Board()->LocalToGlobal(info.position, vec2(cellX * size.x, cellY * size.y), true);
        info.drawPriority = 13;
        return info;
    }
    std::vector<std::string> TagsSince(size_t first) const
    {
        const std::vector<std::string> tags = Tags();
        return std::vector<std::string>(tags.begin() + std::ptrdiff_t(std::min(first, tags.size())), tags.end());
    }
    SliderGridPoint At(const std::string& name) const { return Board()->PointToGrid(Block(name)->GetBoardPosition()); }
    std::vector<std::string> Tags() const
    {
        std::vector<std::string> tags;
        for (const SRigEntry& entry : Journal())
            if (entry.kind == "tag" || (entry.kind == "trigger" && entry.text.rfind("Minigame finished", 0) == 0))
                tags.push_back(entry.text);
        return tags;
    }
};

struct SDragCase
{
    const char* name;
    vec2 by;
    SliderGridPoint stone;
};

class SliderStoneDragTest : public SliderTest, public testing::WithParamInterface<SDragCase>
{
};

// With the bar moved out of the top row (to (1, 1)), the stone runs the row
// and the column to their ends and no further; a diagonal drag picks no axis.
TEST_P(SliderStoneDragTest, StopsAtTheLastFreeCellAlongOneAxis)
{
    const std::shared_ptr<CSliderBlock> bar = Block("Bar");
    ASSERT_TRUE(SetPropertyValue(*bar, "Initial grid position (X)", 1));
    ASSERT_TRUE(SetPropertyValue(*bar, "Initial grid position (Y)", 1));
    ASSERT_EQ(At("Bar"), SliderGridPoint(1, 1));
    Drag(kSliderBoard + ".Stone", GetParam().by, 10);
    EXPECT_EQ(At("Stone"), GetParam().stone);
    const SliderGridPoint cell = GetParam().stone;
    EXPECT_EQ(Board()->FindBlock(cell.first, cell.second), Block("Stone"));
    const vec2 centre = Board()->GetCellCenter(cell.first, cell.second);
    EXPECT_FLOAT_EQ(Block("Stone")->GetBoardPosition().x, centre.x);
    EXPECT_FLOAT_EQ(Block("Stone")->GetBoardPosition().y, centre.y);
}

INSTANTIATE_TEST_SUITE_P(Drags, SliderStoneDragTest,
                         testing::Values(SDragCase{"FarRight", vec2(700.0f, 0.0f), {4, 0}},
                                         SDragCase{"FarDown", vec2(0.0f, 500.0f), {0, 2}},
                                         SDragCase{"Diagonal", vec2(180.0f, 180.0f), {0, 0}}),
                         [](const testing::TestParamInfo<SDragCase>& info) { return std::string(info.param.name); });

struct SRangeCase
{
    const char* name;
    std::string board;
    std::string stone; // the stone's "Block Layout"
    int type;          // its "Block Type"
    SliderGridPoint at;
    int bits;
    SliderGridPoint lowest, highest;
};

class SliderRangeTest : public SliderTest, public testing::WithParamInterface<SRangeCase>
{
};

// The stone's range on boards of 5 x 3 cells, the bar standing on (4, 0) and
// (4, 1): a step needs the axis in the cell it leaves, in the cell it enters
// and in the block's type; a piece may step into a cell of its own block,
// so a direction can be reported with a range of 0 (the walled-in bar of two
// pieces reports left and right and moves neither way).
TEST_P(SliderRangeTest, CountsTheStepsEveryPieceCanTake)
{
    const SRangeCase& row = GetParam();
    const std::shared_ptr<CSliderBlock> stone = Block("Stone");
    ASSERT_TRUE(SetPropertyValue(*Board(), "Board Layout", row.board));
    ASSERT_TRUE(SetPropertyValue(*stone, "Block Layout", row.stone));
    ASSERT_TRUE(SetPropertyValue(*stone, "Block Type", row.type));
    ASSERT_TRUE(SetPropertyValue(*stone, "Initial grid position (X)", row.at.first));
    ASSERT_TRUE(SetPropertyValue(*stone, "Initial grid position (Y)", row.at.second));
    ASSERT_EQ(At("Stone"), row.at);
    ASSERT_EQ(At("Bar"), SliderGridPoint(4, 0));
    vec2 lowest, highest;
    EXPECT_EQ(Board()->GetMoveRange(stone, lowest, highest), row.bits);
    const vec2 low = Board()->GetCellCenter(row.lowest.first, row.lowest.second);
    const vec2 high = Board()->GetCellCenter(row.highest.first, row.highest.second);
    EXPECT_TRUE(lowest.Equals(low, 1e-3f)) << lowest.x << "," << lowest.y;
    EXPECT_TRUE(highest.Equals(high, 1e-3f)) << highest.x << "," << highest.y;
}

// (1, 1) allows the horizontal axis only and (3, 1) the vertical one.
const std::string kAxesBoard = "XXXXXXX\\nX     X\\nX - | X\\nX     X\\nXXXXXXX";
// (1, 0) is fixed.
const std::string kWalledBoard = "XXXXXXX\\nX X   X\\nX     X\\nX     X\\nXXXXXXX";

INSTANTIATE_TEST_SUITE_P(
    Ranges, SliderRangeTest,
    testing::Values(SRangeCase{"OnAHorizontalCell", kAxesBoard, "O", 3, {1, 1}, 3, {0, 1}, {2, 1}},
                    SRangeCase{"BesideAVerticalCell", kAxesBoard, "O", 3, {2, 1}, 13, {0, 0}, {2, 2}},
                    SRangeCase{"Fixed", kAxesBoard, "O", 0, {0, 0}, 0, {0, 0}, {0, 0}},
                    SRangeCase{"HorizontalOnly", kAxesBoard, "O", 1, {0, 0}, 2, {0, 0}, {3, 0}},
                    SRangeCase{"TwoPiecesWalledInBothWays", kWalledBoard, "OX", 3, {2, 0}, 11, {2, 0}, {2, 2}}),
    [](const testing::TestParamInfo<SRangeCase>& info) { return std::string(info.param.name); });

TEST_F(SliderTest, TheLastDragSolvesFiringTheEventsInOrderAndTheBoardRefusesLaterDrags)
{
    Drag(kSliderBoard + ".Stone", vec2(200.0f, 0.0f), 8);
    Drag(kSliderBoard + ".Stone", vec2(0.0f, 200.0f), 8);
    ASSERT_EQ(At("Stone"), SliderGridPoint(2, 2));
    EXPECT_FALSE(Board()->IsSolved());
    const size_t before = Tags().size();
    Drag(kSliderBoard + ".Bar", vec2(0.0f, 100.0f), 8);
    EXPECT_EQ(At("Bar"), SliderGridPoint(4, 1));
    const std::vector<std::string> expected{"board slide begin", "bar slide begin", "bar slide end",
                                            "board slide end",   "board solved",    "Minigame finished Slider"};
    std::vector<std::string> tags = Tags();
    EXPECT_EQ(std::vector<std::string>(tags.begin() + std::ptrdiff_t(before), tags.end()), expected);
    EXPECT_TRUE(Board()->IsSolved());
    Drag(kSliderBoard + ".Stone", vec2(0.0f, -200.0f), 8);
    EXPECT_EQ(At("Stone"), SliderGridPoint(2, 2));
    EXPECT_EQ(Tags().size(), tags.size());
}

struct SReleaseCase
{
    const char* name;
    vec2 by;
    SliderGridPoint bar;
};

class SliderReleaseTest : public SliderTest, public testing::WithParamInterface<SReleaseCase>
{
};

// A release snaps to the cell that holds the pivot point; a sideways drag of
// a vertical block moves it not at all. None of these solve.
TEST_P(SliderReleaseTest, SnapsToTheNearerCell)
{
    // The stone is off its target, so none of these solves.
    Drag(kSliderBoard + ".Bar", GetParam().by, 6);
    EXPECT_EQ(At("Bar"), GetParam().bar);
    EXPECT_EQ(Block("Bar")->GetGridPosition(), GetParam().bar);
    EXPECT_EQ(Board()->FindBlock(4, 0) == Block("Bar"), GetParam().bar.second == 0);
}

INSTANTIATE_TEST_SUITE_P(Releases, SliderReleaseTest,
                         testing::Values(SReleaseCase{"FourTenthsBack", vec2(0.0f, 40.0f), {4, 0}},
                                         SReleaseCase{"SixTenthsOn", vec2(0.0f, 60.0f), {4, 1}},
                                         SReleaseCase{"Sideways", vec2(-150.0f, 0.0f), {4, 0}}),
                         [](const testing::TestParamInfo<SReleaseCase>& info) { return std::string(info.param.name); });

TEST_F(SliderTest, ASaveMidPlayKeepsEveryBlockOnItsCellAndTheRestOfTheScriptFinishes)
{
    Drag(kSliderBoard + ".Stone", vec2(200.0f, 0.0f), 8);
    ASSERT_EQ(At("Stone"), SliderGridPoint(2, 0));
    SaveAndReload();
    EXPECT_EQ(At("Stone"), SliderGridPoint(2, 0));
    EXPECT_EQ(Block("Stone")->GetGridPosition(), SliderGridPoint(2, 0));
    EXPECT_EQ(At("Bar"), SliderGridPoint(4, 0));
    EXPECT_EQ(Board()->FindBlock(2, 0), Block("Stone"));
    EXPECT_EQ(Board()->FindBlock(0, 0), nullptr);
    Drag(kSliderBoard + ".Stone", vec2(0.0f, 200.0f), 8);
    Drag(kSliderBoard + ".Bar", vec2(0.0f, 100.0f), 8);
    EXPECT_EQ(Count("trigger", "Minigame finished Slider"), 1) << testing::PrintToString(Journal());
}

struct SBlockEditCase
{
    const char* name;
    const char* field;
    int value;
    SliderGridPoint stone; // where the stone stands after the edit
};

class SliderBlockEditTest : public SliderTest, public testing::WithParamInterface<SBlockEditCase>
{
};

// The stone dragged to (2, 0); an edit of one of its grid fields or of its
// type puts every block back on its initial cell, an edit of another field
// leaves the board as it stands.
TEST_P(SliderBlockEditTest, AnEditOfAGridFieldOrTheTypeResetsTheBoard)
{
    const SBlockEditCase& row = GetParam();
    Drag(kSliderBoard + ".Bar", vec2(0.0f, 100.0f), 8);
    Drag(kSliderBoard + ".Stone", vec2(200.0f, 0.0f), 8);
    ASSERT_EQ(At("Stone"), SliderGridPoint(2, 0));
    ASSERT_EQ(At("Bar"), SliderGridPoint(4, 1));
    ASSERT_TRUE(SetPropertyValue(*Block("Stone"), row.field, row.value));
    EXPECT_EQ(At("Stone"), row.stone);
    EXPECT_EQ(Board()->FindBlock(row.stone.first, row.stone.second), Block("Stone"));
    const bool reset = row.stone != SliderGridPoint(2, 0);
    EXPECT_EQ(At("Bar"), reset ? SliderGridPoint(4, 0) : SliderGridPoint(4, 1)) << "the other block too";
}

INSTANTIATE_TEST_SUITE_P(Edits, SliderBlockEditTest,
                         testing::Values(SBlockEditCase{"TargetX", "Target grid position (X)", 3, {0, 0}},
                                         SBlockEditCase{"TargetY", "Target grid position (Y)", 1, {0, 0}},
                                         SBlockEditCase{"InitialX", "Initial grid position (X)", 1, {1, 0}},
                                         SBlockEditCase{"InitialY", "Initial grid position (Y)", 1, {0, 1}},
                                         SBlockEditCase{"BlockType", "Block Type", 1, {0, 0}},
                                         SBlockEditCase{"AnotherField", "Alpha Blend Mode", 1, {2, 0}}),
                         [](const testing::TestParamInfo<SBlockEditCase>& info)
                         { return std::string(info.param.name); });

// An edited layout that fails leaves the block without pieces, whatever the
// parse read before the fault: it stands on no cell and cannot be picked up.
TEST_F(SliderTest, AnEditedLayoutThatFailsLeavesTheBlockWithoutPieces)
{
    for (const char* layout : {"O X", "O\\nO", "XX"})
    {
        SCOPED_TRACE(layout);
        ASSERT_TRUE(SetPropertyValue(*Block("Stone"), "Block Layout", std::string("O")));
        ASSERT_EQ(Block("Stone")->GetPieces().size(), 1u);
        ASSERT_TRUE(SetPropertyValue(*Block("Stone"), "Block Layout", std::string(layout)));
        EXPECT_TRUE(Block("Stone")->GetPieces().empty());
        EXPECT_EQ(Board()->FindBlock(0, 0), nullptr);
        const size_t before = Journal().size();
        Drag(kSliderBoard + ".Stone", vec2(100.0f, 0.0f), 8);
        EXPECT_EQ(Journal().size(), before) << testing::PrintToString(Journal());
        EXPECT_EQ(Board()->FindBlock(1, 0), nullptr);
    }
}

TEST_F(SliderTest, ABlockWithAPieceOffTheGridIsLoggedAndCannotBePicked)
{
    // The bar out of the top row; the stone three pieces wide from (3, 0),
    // its last piece beyond the right edge.
    ASSERT_TRUE(SetPropertyValue(*Block("Bar"), "Initial grid position (X)", 1));
    ASSERT_TRUE(SetPropertyValue(*Block("Bar"), "Initial grid position (Y)", 1));
    ASSERT_TRUE(SetPropertyValue(*Block("Stone"), "Initial grid position (X)", 3));
    LogCapture log;
    ASSERT_TRUE(SetPropertyValue(*Block("Stone"), "Block Layout", std::string("OXX")));
    EXPECT_EQ(log.Count("Cell 5, 0 is does not exists."), 1u) << testing::PrintToString(log.Lines());
    ASSERT_EQ(Board()->FindBlock(4, 0), Block("Stone"));
    const size_t before = Journal().size();
    Drag(kSliderBoard + ".Stone", vec2(-300.0f, 0.0f), 8);
    Drag(kSliderBoard + ".Stone", vec2(0.0f, 200.0f), 8);
    EXPECT_EQ(At("Stone"), SliderGridPoint(3, 0));
    EXPECT_EQ(Journal().size(), before) << testing::PrintToString(Journal());
}

TEST_F(SliderTest, SkipLocksAnUnsolvedBoardWithoutSolvingAndResetOpensItAgain)
{
    Drag(kSliderBoard + ".Stone", vec2(200.0f, 0.0f), 8);
    ASSERT_TRUE(Call(kSliderBoard, "Skip"));
    EXPECT_TRUE(Board()->IsLocked());
    EXPECT_FALSE(Board()->IsSolved());
    Drag(kSliderBoard + ".Stone", vec2(0.0f, 200.0f), 8);
    EXPECT_EQ(At("Stone"), SliderGridPoint(2, 0));
    EXPECT_EQ(Count("tag", "board solved"), 0);
    ASSERT_TRUE(Call(kSliderBoard, "Reset"));
    EXPECT_EQ(Count("tag", "board reset"), 2) << testing::PrintToString(Journal()); // the start's and this one
    EXPECT_EQ(At("Stone"), SliderGridPoint(0, 0));
    EXPECT_FALSE(Board()->IsLocked());
    Drag(kSliderBoard + ".Stone", vec2(200.0f, 0.0f), 8);
    Drag(kSliderBoard + ".Stone", vec2(0.0f, 200.0f), 8);
    Drag(kSliderBoard + ".Bar", vec2(0.0f, 100.0f), 8);
    EXPECT_EQ(Count("trigger", "Minigame finished Slider"), 1) << testing::PrintToString(Journal());
}

// Driven through the board's own drag entries, one update at a time.
TEST_F(SliderTest, ABlockCrossingTwoBordersInOneUpdateClaimsTheFarCellsAtOnce)
{
    const std::shared_ptr<CSliderBoard> board = Board();
    const std::shared_ptr<CSliderBlock> stone = Block("Stone");
    const size_t before = Tags().size();
    SDragGestureEventInfo info = SliderPointerAt(0.5f, 0.5f);
    board->DragStart(&info);
    info = SliderPointerAt(2.7f, 0.5f);
    board->DragUpdate(&info);
    EXPECT_EQ(board->FindBlock(2, 0), stone);
    EXPECT_EQ(board->FindBlock(1, 0), nullptr);
    EXPECT_EQ(board->FindBlock(0, 0), nullptr);
    EXPECT_FLOAT_EQ(stone->GetBoardPosition().x, 2.7f * board->GetCellSize().x) << "the block is under the pointer";
    EXPECT_FLOAT_EQ(stone->GetBoardPosition().y, board->GetCellCenter(0, 0).y);
    board->DragEnd(&info);
    EXPECT_EQ(At("Stone"), SliderGridPoint(2, 0));
    EXPECT_FLOAT_EQ(stone->GetBoardPosition().x, board->GetCellCenter(2, 0).x) << "it snaps to the cell's centre";
    Frames(1);
    EXPECT_EQ(TagsSince(before),
              (std::vector<std::string>{"board slide begin", "stone slide begin", "board slide end"}));
}

struct SSliderAxisCase
{
    const char* name;
    std::string board; // "" keeps the default board
    std::string stone; // the stone's "Block Layout"
    SliderGridPoint at;
    vec2 along;           // the first update, in cells from the pivot's centre
    SliderGridPoint down; // where a later drag straight down takes it
};

class SliderAxisTest : public SliderTest, public testing::WithParamInterface<SSliderAxisCase>
{
};

// The axis chosen first holds until the drag ends, also when the block cannot
// move along it: taken sideways, the stone does not go down its free column in
// the same drag; the next drag may.
TEST_P(SliderAxisTest, TheFirstAxisHoldsForTheRestOfTheDrag)
{
    const SSliderAxisCase& row = GetParam();
    const std::shared_ptr<CSliderBoard> board = Board();
    const std::shared_ptr<CSliderBlock> stone = Block("Stone");
    if (!row.board.empty())
    {
        ASSERT_TRUE(SetPropertyValue(*board, "Board Layout", row.board));
    }
    ASSERT_TRUE(SetPropertyValue(*stone, "Block Layout", row.stone));
    ASSERT_TRUE(SetPropertyValue(*stone, "Initial grid position (X)", row.at.first));
    ASSERT_TRUE(SetPropertyValue(*stone, "Initial grid position (Y)", row.at.second));
    ASSERT_EQ(At("Stone"), row.at);
    const float x = float(row.at.first) + 0.5f;
    const float y = float(row.at.second) + 0.5f;
    SDragGestureEventInfo info = SliderPointerAt(x, y);
    board->DragStart(&info);
    info = SliderPointerAt(x + row.along.x, y + row.along.y);
    board->DragUpdate(&info);
    info = SliderPointerAt(x, y + 2.0f);
    board->DragUpdate(&info);
    EXPECT_FLOAT_EQ(stone->GetBoardPosition().y, board->GetCellCenter(row.at.first, row.at.second).y);
    board->DragEnd(&info);
    EXPECT_EQ(At("Stone"), row.at);

    info = SliderPointerAt(x, y);
    board->DragStart(&info);
    info = SliderPointerAt(x, y + 2.0f);
    board->DragUpdate(&info);
    board->DragEnd(&info);
    EXPECT_EQ(At("Stone"), row.down);
}

INSTANTIATE_TEST_SUITE_P(
    Axes, SliderAxisTest,
    testing::Values(SSliderAxisCase{"AlongItsRow", "", "O", {0, 0}, vec2(0.3f, 0.0f), {0, 2}},
                    // (1, 0) is fixed and the bar stands on (4, 0): the pair
                    // reports both ways along the row with a range of 0.
                    SSliderAxisCase{"WalledInPair", kWalledBoard, "OX", {2, 0}, vec2(0.3f, 0.0f), {2, 2}}),
    [](const testing::TestParamInfo<SSliderAxisCase>& info) { return std::string(info.param.name); });

// A cancelled drag ends as a release does: the block snaps, both slide ends
// fire (block, then board), the solve test runs and the block is let go.
TEST_F(SliderTest, ACancelledDragSnapsTheBlockAndEndsTheSlide)
{
    const std::shared_ptr<CSliderBoard> board = Board();
    const size_t before = Tags().size();
    SDragGestureEventInfo info = SliderPointerAt(4.5f, 0.5f);
    board->DragStart(&info);
    info = SliderPointerAt(4.5f, 1.7f);
    board->DragUpdate(&info);
    board->DragCancel(&info);
    EXPECT_EQ(At("Bar"), SliderGridPoint(4, 1));
    EXPECT_FLOAT_EQ(Block("Bar")->GetBoardPosition().y, board->GetCellCenter(4, 1).y);
    EXPECT_EQ(board->FindBlock(4, 2), Block("Bar"));
    EXPECT_EQ(board->FindBlock(4, 0), nullptr);
    info = SliderPointerAt(4.5f, 0.5f);
    board->DragUpdate(&info);
    EXPECT_EQ(At("Bar"), SliderGridPoint(4, 1)) << "the cancel let the block go";
    Frames(1);
    EXPECT_EQ(TagsSince(before),
              (std::vector<std::string>{"board slide begin", "bar slide begin", "bar slide end", "board slide end"}));
    EXPECT_FALSE(board->IsSolved()) << "the stone is off its target";
}

// The board asks for the drag alone, and every drag start puts the normal
// draw priority back, also on a locked board, which then picks no block.
TEST_F(SliderTest, ADragStartKeepsTheNormalDrawPriorityAndALockedBoardPicksNothing)
{
    const std::shared_ptr<CSliderBoard> board = Board();
    std::set<int> kinds;
    board->GetExpectedGestures(kinds);
    EXPECT_EQ(kinds, std::set<int>{1});

    SDragGestureEventInfo info = SliderPointerAt(0.5f, 0.5f);
    board->DragStart(&info);
    EXPECT_EQ(info.drawPriority, 7);
    board->DragEnd(&info);

    ASSERT_TRUE(Call(kSliderBoard, "Skip"));
    Frames(1);
    const size_t before = Journal().size();
    info = SliderPointerAt(0.5f, 0.5f);
    board->DragStart(&info);
    EXPECT_EQ(info.drawPriority, 7);
    info = SliderPointerAt(2.5f, 0.5f);
    board->DragUpdate(&info);
    board->DragEnd(&info);
    Frames(1);
    EXPECT_EQ(At("Stone"), SliderGridPoint(0, 0));
    EXPECT_EQ(Journal().size(), before) << testing::PrintToString(Journal());
}

// A press and release with no update between them still ends a slide that
// never began, and the solve test runs: "Skip" fires "OnSolved" on blocks that
// already stand solved, "Reset" does not, and the next drag's end does.
TEST_F(SliderTest, ASolvedArrangementIsFoundBySkipAndByTheNextDragAfterReset)
{
    ASSERT_TRUE(SetPropertyValue(*Block("Stone"), "Initial grid position (X)", 2));
    ASSERT_TRUE(SetPropertyValue(*Block("Stone"), "Initial grid position (Y)", 2));
    ASSERT_TRUE(SetPropertyValue(*Block("Bar"), "Initial grid position (Y)", 1));
    ASSERT_EQ(At("Bar"), SliderGridPoint(4, 1));
    const std::shared_ptr<CSliderBoard> board = Board();
    EXPECT_FALSE(board->IsSolved());
    ASSERT_TRUE(Call(kSliderBoard, "Skip"));
    Frames(1);
    EXPECT_TRUE(board->IsSolved());
    EXPECT_EQ(Count("tag", "board solved"), 1);

    ASSERT_TRUE(Call(kSliderBoard, "Reset"));
    Frames(1);
    EXPECT_FALSE(board->IsSolved());
    EXPECT_FALSE(board->IsInputLocked());
    EXPECT_EQ(Count("tag", "board solved"), 1) << "a reset runs no solve test";
    const size_t before = Tags().size();
    SDragGestureEventInfo info = SliderPointerAt(2.5f, 2.5f);
    board->DragStart(&info);
    board->DragEnd(&info);
    Frames(1);
    EXPECT_EQ(At("Stone"), SliderGridPoint(2, 2));
    EXPECT_TRUE(board->IsSolved());
    const std::vector<std::string> tags = TagsSince(before);
    ASSERT_FALSE(tags.empty());
    EXPECT_EQ(tags.front(), "board slide end") << "no slide began";
    EXPECT_EQ(std::count(tags.begin(), tags.end(), "board solved"), 1);
    EXPECT_EQ(std::count(tags.begin(), tags.end(), "board slide begin"), 0);
}

// The minigame over two boards in a group (tests/fixtures/minigames/
// slider_boards.kelmmap): only the first board in the subtree takes part.
class SliderBoardsTest : public MinigameRig
{
protected:
    SliderGridPoint At(const std::string& board) const
    {
        const auto found = Find<CSliderBoard>(kSliderGame + ".Group." + board);
        return found->PointToGrid(Find<CSliderBlock>(kSliderGame + ".Group." + board + ".Stone")->GetBoardPosition());
    }
};

TEST_F(SliderBoardsTest, TheFirstBoardOfTheSubtreeIsResetAndLockedAndTheOtherIsLeftAlone)
{
    LogCapture log;
    Boot("slider_boards.kelmmap", 1);
    ASSERT_FALSE(HasFatalFailure());
    Click("Screen.Plaque");
    const auto minigame = Find<CSliderMinigame>(kSliderGame);
    ASSERT_NE(minigame, nullptr);
    EXPECT_EQ(log.Count("More than one board found under"), 1u) << testing::PrintToString(log.Lines());
    EXPECT_EQ(minigame->GetBoard(), Find<CSliderBoard>(kSliderGame + ".Group.First"));
    EXPECT_EQ(Count("tag", "first reset"), 1);

    Drag(kSliderGame + ".Group.First.Stone", vec2(100.0f, 0.0f), 6);
    Drag(kSliderGame + ".Group.Second.Stone", vec2(100.0f, 0.0f), 6);
    ASSERT_EQ(At("First"), SliderGridPoint(1, 0));
    ASSERT_EQ(At("Second"), SliderGridPoint(2, 0));
    minigame->ResetGame();
    EXPECT_EQ(At("First"), SliderGridPoint(0, 0));
    EXPECT_EQ(At("Second"), SliderGridPoint(2, 0));
    EXPECT_EQ(Count("tag", "first reset"), 2);
    EXPECT_EQ(Count("tag", "second reset"), 0);

    Skip();
    Frames(4);
    EXPECT_EQ(Count("trigger", "Minigame finished Slider"), 1) << testing::PrintToString(Journal());
    EXPECT_TRUE(minigame->GetBoard()->IsLocked());
    EXPECT_FALSE(Find<CSliderBoard>(kSliderGame + ".Group.Second")->IsLocked());
    EXPECT_FALSE(minigame->IsVisible()) << "\"Hide while finishing\" hides it";
}

// The board-piece life cycle (minigames/core/BoardLifecycle.h) on a block:
// moved under another board it leaves the first and joins the other, and
// destroyed it leaves the board for good.
TEST_F(SliderBoardsTest, ABlockMovedToTheOtherBoardLeavesTheFirstJoinsTheOtherAndLeavesItWhenDestroyed)
{
    Boot("slider_boards.kelmmap", 1);
    ASSERT_FALSE(HasFatalFailure());
    const auto first = Find<CSliderBoard>(kSliderGame + ".Group.First");
    const auto second = Find<CSliderBoard>(kSliderGame + ".Group.Second");
    const auto guest = Find<CSliderBlock>(kSliderGame + ".Group.First.Stone");
    ASSERT_TRUE(first && second && guest);
    ASSERT_EQ(first->FindBlock(0, 0), guest);
    ASSERT_EQ(second->GetBlocks().size(), 1u);

    ASSERT_TRUE(guest->Rename("Guest"));
    ASSERT_TRUE(guest->MoveTo(second, false));
    EXPECT_EQ(guest->GetBoard(), second);
    EXPECT_TRUE(first->GetBlocks().empty());
    EXPECT_EQ(first->FindBlock(0, 0), nullptr);
    EXPECT_EQ(second->GetBlocks().size(), 2u);
    EXPECT_EQ(second->FindBlock(0, 0), guest) << "the reset puts the newcomer on its initial cell";

    guest->GetHierarchy()->DestroyObject(guest);
    ASSERT_EQ(second->GetBlocks().size(), 1u);
    EXPECT_NE(second->GetBlocks().front(), guest);
    EXPECT_EQ(second->FindBlock(0, 0), nullptr);
    EXPECT_EQ(second->FindBlock(1, 0), second->GetBlocks().front());
}
} // namespace SliderTests

// The standard row (tests/minigames/StandardTableTest.cpp): the stone two
// cells right and two down onto its target, then the bar one cell down; the
// wrong last move drags the bar sideways. A reload keeps every block on its
// cell. A skip locks the board without solving it.
Tarvo::Test::SMinigameRow SliderRow()
{
    using namespace SliderTests;
    SMinigameRow row;
    row.name = "Slider";
    row.scene = "slider.kelmmap";
    row.seed = 3;
    row.solve = {[](MinigameRig& rig) { rig.Click("Screen.Plaque"); },
                 [](MinigameRig& rig) { rig.Drag(kSliderBoard + ".Stone", vec2(200.0f, 0.0f), 8); },
                 [](MinigameRig& rig) { rig.Drag(kSliderBoard + ".Stone", vec2(0.0f, 200.0f), 8); },
                 [](MinigameRig& rig) { rig.Drag(kSliderBoard + ".Bar", vec2(0.0f, 100.0f), 8); }};
    row.wrongMove = [](MinigameRig& rig) { rig.Drag(kSliderBoard + ".Bar", vec2(100.0f, 0.0f), 8); };
    row.saveIndex = 1;
    row.finish = ERigFinish::ContentWired;
    row.minigame = kSliderGame;
    // A skip locks the board as the blocks stand: nothing solved, nothing moved.
    row.afterSkip = [](MinigameRig& rig)
    {
        const auto board = rig.Find<Tarvo::CSliderBoard>(kSliderBoard);
        ASSERT_NE(board, nullptr);
        EXPECT_TRUE(board->IsLocked());
        EXPECT_FALSE(board->IsSolved());
        EXPECT_EQ(rig.Count("tag", "board solved"), 0);
        EXPECT_EQ(board->PointToGrid(rig.Find<Tarvo::CSliderBlock>(kSliderBoard + ".Stone")->GetBoardPosition()),
                  Tarvo::SliderGridPoint(0, 0));
    };
    return row;
}

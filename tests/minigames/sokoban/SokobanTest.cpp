// The sokoban puzzle: its layout texts read in-process, and play through the
// rig (tests/fixtures/minigames/sokoban.kelmmap): a 5 x 5 board of 100 x 100
// cells with its corner at (200, 50), walls at (1..3, 1) and a block target at
// (2, 3); "Player" starts at (0, 0) facing up, "Block" at (1, 3).
#include "minigames/support/MinigameRig.h"

#include "input/GestureEvents.h"
#include "io/IHierarchy.h"
#include "minigames/core/DescriptionLimits.h"
#include "minigames/sokoban/Sokoban.h"
#include "reflection/Property.h"
#include "scene2d/BaseScene2D.h"
#include "support/LogCapture.h"
#include "widgets/WidgetSupport.h"

#include <map>
#include <numbers>

namespace SokobanTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

const std::string kSokobanGame = "Screen.Sokoban";
const std::string kSokobanBoard = kSokobanGame + ".Board";

// ---- Layout texts

TEST(SokobanBoardLayoutTest, TheDefaultLayoutIsSevenColumnsByEightRowsAndFillsTheBoard)
{
    auto board = std::make_shared<CSokobanBoard>();
    int rows = -1, columns = -1;
    std::vector<CSokobanBoard::CellPtr> cells;
    LogCapture log;
    board->ParseBoard(board->GetLayout(), rows, columns, cells);
    ASSERT_EQ(rows, 8);
    ASSERT_EQ(columns, 7);
    ASSERT_EQ(cells.size(), 56u);
    EXPECT_EQ(log.Count("is not valid cell type"), 0u) << testing::PrintToString(log.Lines());
    const auto at = [&](int x, int y) { return cells[size_t(x + y * 7)]; };
    EXPECT_TRUE(at(3, 0)->IsFinal() && at(3, 0)->IsFloor());
    EXPECT_TRUE(at(2, 3)->IsPlayerTarget() && at(2, 3)->IsFloor());
    EXPECT_TRUE(at(0, 6)->IsFloor()) << "a space outside the walls is floor";
    EXPECT_FALSE(at(0, 0)->IsFloor());
    EXPECT_FALSE(at(2, 0)->IsFloor());
    int targets = 0;
    for (const auto& cell : cells)
        targets += cell->IsFinal() + cell->IsPlayerTarget() + cell->IsBlockTarget();
    EXPECT_EQ(targets, 2);
}

struct SSokobanBoardCase
{
    const char* name;
    std::string layout;
    int columns;
    int rows;
    // Walls by grid position, row-major; '.' a block target, '@' a player target.
    std::string cells;
    std::string message;
};

class SokobanBoardParseTest : public testing::TestWithParam<SSokobanBoardCase>
{
};

TEST_P(SokobanBoardParseTest, ReadsTheInnerCellsAndNamesEveryInvalidCharacter)
{
    const SSokobanBoardCase& row = GetParam();
    auto board = std::make_shared<CSokobanBoard>();
    int rows = -1, columns = -1;
    std::vector<CSokobanBoard::CellPtr> cells;
    LogCapture log;
    board->ParseBoard(row.layout, rows, columns, cells);
    EXPECT_EQ(columns, row.columns);
    EXPECT_EQ(rows, row.rows);
    std::string seen;
    for (const auto& cell : cells)
        seen += cell->IsBlockTarget() ? '.' : cell->IsPlayerTarget() ? '@' : cell->IsFloor() ? ' ' : '#';
    EXPECT_EQ(seen, row.cells);
    const size_t expected = row.message.empty() ? 0u : 1u;
    EXPECT_EQ(log.Count(row.message.empty() ? std::string("is not valid cell type") : row.message), expected)
        << testing::PrintToString(log.Lines());
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, SokobanBoardParseTest,
    testing::Values(
        SSokobanBoardCase{"Indented", "  ####\\n; c\\n\\n  #.@#\\n  # ##\\n  ####", 2, 2, ".@ #", ""},
        // A short row reads as floor beyond its end.
        SSokobanBoardCase{"ShortRow", "#####\\n#\\n#####", 3, 1, "   ", ""},
        SSokobanBoardCase{"IndentedSemicolonIsARow", "####\\n #;#\\n####", 2, 1, "##",
                          "';' is not valid cell type."},
        // The carriage return ends the logged line: the line after it names the fault.
        SSokobanBoardCase{"CarriageReturn", "###\\n#\r#\\n###", 1, 1, "#", "' is not valid cell type."},
        SSokobanBoardCase{"TwoLines", "###\\n###", 1, 0, "", ""},
        SSokobanBoardCase{"OnlyComments", "; a\\n\\n; b", 0, 0, "", ""}),
    [](const testing::TestParamInfo<SSokobanBoardCase>& info) { return std::string(info.param.name); });

struct SSokobanShapeCase
{
    const char* name;
    std::string layout;
    bool parses;
    std::vector<SokobanGridPoint> shape;
    std::string message;
};

class SokobanObjectShapeTest : public testing::TestWithParam<SSokobanShapeCase>
{
};

TEST_P(SokobanObjectShapeTest, ReadsTheCoveredCellsAroundThePivot)
{
    const SSokobanShapeCase& row = GetParam();
    auto block = std::make_shared<CSokobanBlock>();
    std::vector<SokobanGridPoint> shape{{9, 9}};
    LogCapture log;
    EXPECT_EQ(block->ParseShape(row.layout, shape), row.parses);
    const std::vector<SokobanGridPoint> untouched{{9, 9}};
    EXPECT_EQ(shape, row.parses ? row.shape : untouched);
    if (!row.parses)
    {
        EXPECT_EQ(log.Count(row.message), 1u) << testing::PrintToString(log.Lines());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, SokobanObjectShapeTest,
    testing::Values(
        SSokobanShapeCase{"ReadingOrder", "X\\nXO", true, {{-1, -1}, {-1, 0}, {0, 0}}, ""},
        SSokobanShapeCase{"CommentCountsAsRow", "O\\n; note\\nX", true, {{0, 0}, {0, 2}}, ""},
        SSokobanShapeCase{"LeadingSpaces", "  O", true, {{0, 0}}, ""},
        SSokobanShapeCase{"GapIsEmpty", "X O", true, {{-2, 0}, {0, 0}}, ""},
        SSokobanShapeCase{"PivotInCommentIgnored", "; O\\nO", true, {{0, 0}}, ""},
        SSokobanShapeCase{"TwoPivots", "O\\nO", false, {}, "Two or more pivots are defined."},
        SSokobanShapeCase{"NoPivot", "XX", false, {}, "Pivot is not defined."},
        SSokobanShapeCase{"LowerCase", "Ox", false, {}, "'x' is not valid cell type."},
        SSokobanShapeCase{"Hash", "O #", false, {}, "'#' is not valid cell type."},
        SSokobanShapeCase{"Digit", "1\\nO", false, {}, "'1' is not valid cell type."}),
    [](const testing::TestParamInfo<SSokobanShapeCase>& info) { return std::string(info.param.name); });

TEST(SokobanObjectShapeDefaultTest, TheDefaultLayoutIsOnePivotCell)
{
    auto block = std::make_shared<CSokobanBlock>();
    std::string layout;
    const std::shared_ptr<IProperty> property = block->FindProperty("Object Layout", "");
    ASSERT_NE(property, nullptr);
    ASSERT_TRUE(property->GetValue(layout));
    std::vector<SokobanGridPoint> shape;
    ASSERT_TRUE(block->ParseShape(layout, shape));
    EXPECT_EQ(shape, (std::vector<SokobanGridPoint>{{0, 0}}));
}

// ---- Play

class SokobanTest : public MinigameRig
{
protected:
    void SetUp() override
    {
        Boot("sokoban.kelmmap", 1);
        if (HasFatalFailure())
            return;
        Click("Screen.Plaque");
        ASSERT_EQ(Count("trigger", "Minigame started Sokoban"), 1) << testing::PrintToString(Journal());
    }
    std::shared_ptr<CSokobanBoard> Board() const { return Find<CSokobanBoard>(kSokobanBoard); }
    std::shared_ptr<CSokobanObject> Piece(const std::string& name) const
    {
        return Find<CSokobanObject>(kSokobanBoard + "." + name);
    }
    SokobanGridPoint At(const std::string& name) const { return Piece(name)->GetGridPosition(); }
    std::vector<std::string> Tags() const
    {
        std::vector<std::string> tags;
        for (const SRigEntry& entry : Journal())
            if (entry.kind == "tag" || (entry.kind == "trigger" && entry.text.rfind("Minigame finished", 0) == 0))
                tags.push_back(entry.text);
        return tags;
    }
};

// The scene point of a cell's centre (cell points are measured from the
// board's pivot).
vec2 SokobanCellGlobal(const CSokobanBoard& board, SokobanGridPoint cell)
{
    vec2 global;
    board.LocalToGlobal(global, board.CellToPoint(cell), false);
    return global;
}

void TapSokobanCell(MinigameRig& rig, SokobanGridPoint cell)
{
    const auto board = rig.Find<CSokobanBoard>(kSokobanBoard);
    ASSERT_NE(board, nullptr);
    vec2 at = SokobanCellGlobal(*board, cell);
    if (const std::shared_ptr<CBaseScene2D> scene = board->GetParentScene())
        at = scene->SceneToScreen(at);
    rig.ClickAt(at.x, at.y);
}

TEST_F(SokobanTest, TheWalkTurnsHalfWayRoundThenCoversACellInATenthOfASecond)
{
    ASSERT_EQ(At("Player"), SokobanGridPoint(0, 0));
    const vec2 centre = Board()->CellToPoint({0, 3});
    EXPECT_FLOAT_EQ(centre.x, 50.0f);
    EXPECT_FLOAT_EQ(centre.y, 350.0f);
    TapSokobanCell(*this, {0, 3});
    ASSERT_TRUE(Board()->IsWalking());
    ASSERT_TRUE(Board()->IsTurning());
    // The turn goes the negative way and takes 0.1 s (6.4 frames of 1/64 s).
    int turnFrames = 1; // the frame that took the tap
    bool negative = true;
    for (; Board()->IsTurning() && turnFrames < 64; ++turnFrames)
    {
        const float angle = Board()->GetFigureAngle();
        negative = negative && angle <= 0.0f && angle >= -std::numbers::pi_v<float>;
        EXPECT_EQ(At("Player"), SokobanGridPoint(0, 0));
        Frames(1);
    }
    EXPECT_TRUE(negative);
    EXPECT_GE(turnFrames, 6);
    EXPECT_LE(turnFrames, 8);
    // Three cells at ten per second: 0.3 s (19.2 frames).
    int walkFrames = 0;
    for (; Board()->IsWalking() && walkFrames < 128; ++walkFrames)
        Frames(1);
    EXPECT_GE(walkFrames, 18);
    EXPECT_LE(walkFrames, 21);
    EXPECT_EQ(At("Player"), SokobanGridPoint(0, 3));
    EXPECT_EQ(Board()->GetFacing(), SokobanGridPoint(0, 1));
    EXPECT_EQ(Board()->FindCell({0, 3})->Occupant(), Piece("Player"));
    EXPECT_EQ(Board()->FindCell({0, 0})->Occupant(), nullptr);
    EXPECT_EQ(Count("tag", "move begin"), 1);
    EXPECT_EQ(Count("tag", "move end"), 1);
}

// A step that ends exactly on a cell faces the figure along the curve there:
// straight on along a run, half-way round the bend where the way turns.
TEST_F(SokobanTest, AStepEndingOnACornerCellFacesTheFigureAlongTheRoundedBend)
{
    const auto board = Board();
    ASSERT_TRUE(SetPropertyValue(*board, "Walk Speed", 4.0f));
    ASSERT_TRUE(SetPropertyValue(*board, "Rotation Speed", 4.0f));
    ASSERT_TRUE(board->PlanMove(board->FindCell({0, 0}), board->FindCell({1, 2})));
    ASSERT_EQ(board->GetPath().size(), 4u) << "down, down, then right";
    board->StartWalk();
    board->UpdateWalk(0.25f); // the turn from up to down, nothing left over
    ASSERT_FALSE(board->IsTurning());
    board->UpdateWalk(0.25f); // onto (0, 1): the way runs straight on
    ASSERT_EQ(At("Player"), SokobanGridPoint(0, 1));
    EXPECT_NEAR(board->GetFigureAngle(), std::numbers::pi_v<float>, 1e-5f);
    board->UpdateWalk(0.25f); // onto (0, 2), where the way bends to the right
    ASSERT_EQ(At("Player"), SokobanGridPoint(0, 2));
    EXPECT_NEAR(board->GetFigureAngle(), 0.75f * std::numbers::pi_v<float>, 1e-5f);
    EXPECT_NEAR(Piece("Player")->GetFigureRotation(), 0.75f * std::numbers::pi_v<float>, 1e-5f);
    const vec2 centre = board->FindCell({0, 2})->GetBoardPosition();
    EXPECT_NEAR(Piece("Player")->GetBoardPosition().x, centre.x + 12.5f, 1e-3f) << "the bend is cut";
    EXPECT_NEAR(Piece("Player")->GetBoardPosition().y, centre.y - 12.5f, 1e-3f);
}

TEST_F(SokobanTest, PushingTheBlockOntoItsTargetFiresTheEventsInOrderAndLocksTheBoard)
{
    TapSokobanCell(*this, {0, 3});
    Seconds(1.0f);
    ASSERT_EQ(At("Player"), SokobanGridPoint(0, 3));
    const size_t before = Tags().size();
    TapSokobanCell(*this, {1, 3});
    Seconds(1.0f);
    EXPECT_EQ(At("Block"), SokobanGridPoint(2, 3));
    EXPECT_EQ(At("Player"), SokobanGridPoint(1, 3));
    const std::vector<std::string> tags = Tags();
    const std::vector<std::string> expected{"move begin",       "block push begin", "player push begin",
                                            "block push end",   "player push end",  "move end",
                                            "board solved",     "Minigame finished Sokoban"};
    EXPECT_EQ(std::vector<std::string>(tags.begin() + std::ptrdiff_t(before), tags.end()), expected);
    EXPECT_TRUE(Board()->IsInputLocked());
    TapSokobanCell(*this, {0, 4});
    Seconds(0.5f);
    EXPECT_EQ(At("Player"), SokobanGridPoint(1, 3)) << "a solved board takes no taps";
}

struct SSokobanRefusedCase
{
    const char* name;
    SokobanGridPoint player;
    SokobanGridPoint block;
    bool movable;
};

class SokobanRefusedPushTest : public SokobanTest, public testing::WithParamInterface<SSokobanRefusedCase>
{
};

// A tap on the block with a wall or the edge beyond, on a block that is not
// next to the figure, or on one that is not movable moves nothing.
TEST_P(SokobanRefusedPushTest, MovesNothing)
{
    const SSokobanRefusedCase& row = GetParam();
    ASSERT_TRUE(SetPropertyValue(*Piece("Block"), "Is Movable", row.movable));
    ASSERT_TRUE(SetPropertyValue(*Piece("Block"), "Initial coordinate (X)", row.block.first));
    ASSERT_TRUE(SetPropertyValue(*Piece("Block"), "Initial coordinate (Y)", row.block.second));
    ASSERT_TRUE(SetPropertyValue(*Piece("Player"), "Initial coordinate (X)", row.player.first));
    ASSERT_TRUE(SetPropertyValue(*Piece("Player"), "Initial coordinate (Y)", row.player.second));
    ASSERT_EQ(At("Block"), row.block);
    ASSERT_EQ(At("Player"), row.player);
    const size_t before = Journal().size();
    TapSokobanCell(*this, row.block);
    Seconds(0.5f);
    EXPECT_EQ(At("Block"), row.block);
    EXPECT_EQ(At("Player"), row.player);
    EXPECT_FALSE(Board()->IsWalking());
    EXPECT_EQ(Journal().size(), before) << testing::PrintToString(Journal());
}

INSTANTIATE_TEST_SUITE_P(Pushes, SokobanRefusedPushTest,
                         testing::Values(SSokobanRefusedCase{"IntoAWall", {2, 3}, {2, 2}, true},
                                         SSokobanRefusedCase{"OffTheEdge", {0, 3}, {0, 4}, true},
                                         SSokobanRefusedCase{"NotAdjacent", {0, 2}, {2, 2}, true},
                                         SSokobanRefusedCase{"NotMovable", {0, 3}, {1, 3}, false}),
                         [](const testing::TestParamInfo<SSokobanRefusedCase>& info)
                         { return std::string(info.param.name); });

TEST_F(SokobanTest, ADragFromTheBlockPushesItAlongItsRowAndADragBetweenWallsResets)
{
    // Figure behind the block: the drag from (1, 3) to (3, 3) walks the figure
    // round to (0, 3) and pushes the block two cells (over its target).
    std::vector<CSokobanBoard::CellPtr> path;
    const auto board = Board();
    ASSERT_TRUE(board->PlanMove(board->FindCell({1, 3}), board->FindCell({3, 3})));
    std::vector<SokobanGridPoint> cells;
    for (const auto& cell : board->GetPath())
        cells.emplace_back(cell->X(), cell->Y());
    const std::vector<SokobanGridPoint> expected{{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 3}, {2, 3}};
    EXPECT_EQ(cells, expected);
    board->StartWalk();
    Seconds(2.0f);
    EXPECT_EQ(At("Block"), SokobanGridPoint(3, 3));
    EXPECT_EQ(At("Player"), SokobanGridPoint(2, 3));
    EXPECT_EQ(Count("tag", "board solved"), 0) << "the block passed its target";

    // A drag from wall (1, 1) to wall (3, 1) puts everything back, firing no "OnReset".
    const int resets = Count("tag", "board reset");
    SDragGestureEventInfo info;
    info.position = SokobanCellGlobal(*board, {1, 1});
    board->DragStart(&info);
    info.position = SokobanCellGlobal(*board, {3, 1});
    board->DragEnd(&info);
    EXPECT_EQ(At("Block"), SokobanGridPoint(1, 3));
    EXPECT_EQ(At("Player"), SokobanGridPoint(0, 0));
    EXPECT_EQ(Count("tag", "board reset"), resets);
    // The same wall at both ends does not.
    ASSERT_TRUE(board->PlanMove(board->FindCell({0, 1}), board->FindCell({0, 1})));
    board->StartWalk();
    Seconds(0.5f);
    ASSERT_EQ(At("Player"), SokobanGridPoint(0, 1));
    info.position = SokobanCellGlobal(*board, {2, 1});
    board->DragStart(&info);
    board->DragEnd(&info);
    EXPECT_EQ(At("Player"), SokobanGridPoint(0, 1));
}

// The cells stand at their points measured from the board's pivot: on a
// pivoted board a tap or a drag takes the cell drawn under the pointer, not
// one a pivot away.
TEST_F(SokobanTest, OnAPivotedBoardTheTapAndTheDragTakeTheCellUnderThePointer)
{
    const auto board = Board();
    board->SetPivot(vec2(0.0f, 100.0f)); // one cell down
    const auto cellPlace = [&](SokobanGridPoint cell)
    {
        vec2 at = board->FindCell(cell)->GetGlobalPosition();
        if (const std::shared_ptr<CBaseScene2D> scene = board->GetParentScene())
            at = scene->SceneToScreen(at);
        return at;
    };
    const vec2 tap = cellPlace({0, 3});
    ClickAt(tap.x, tap.y);
    Seconds(1.0f);
    EXPECT_EQ(At("Player"), SokobanGridPoint(0, 3));

    // A drag from the block's cell to the next one pushes it one cell.
    SDragGestureEventInfo info;
    info.position = board->FindCell({1, 3})->GetGlobalPosition();
    board->DragStart(&info);
    info.position = board->FindCell({2, 3})->GetGlobalPosition();
    board->DragEnd(&info);
    Seconds(1.0f);
    EXPECT_EQ(At("Block"), SokobanGridPoint(2, 3));
    EXPECT_EQ(At("Player"), SokobanGridPoint(1, 3));
}

TEST_F(SokobanTest, SpeedsOfZeroOrLessBecomeOneSoAWalkAlwaysEnds)
{
    const auto board = Board();
    ASSERT_TRUE(SetPropertyValue(*board, "Walk Speed", -3.0f));
    ASSERT_TRUE(SetPropertyValue(*board, "Rotation Speed", 0.0f));
    EXPECT_FLOAT_EQ(board->GetWalkSpeed(), 1.0f);
    EXPECT_FLOAT_EQ(board->GetRotationSpeed(), 1.0f);
    ASSERT_TRUE(SetPropertyValue(*board, "Walk Speed", 0.5f));
    EXPECT_FLOAT_EQ(board->GetWalkSpeed(), 0.5f);
    TapSokobanCell(*this, {0, 2});
    Seconds(4.0f); // a whole turn of 1 s, then 2 cells at 0.5 per second
    ASSERT_TRUE(board->IsWalking());
    Seconds(1.5f);
    EXPECT_FALSE(board->IsWalking());
    EXPECT_EQ(At("Player"), SokobanGridPoint(0, 2));
}

TEST_F(SokobanTest, OnceSolvedTheFigureWalksOnToTheFinalCellBeforeTheBoardReports)
{
    ASSERT_TRUE(SetPropertyValue(*Board(), "Board Layout",
                                 std::string("#######\\n#    $#\\n# ### #\\n#     #\\n#  .  #\\n#     #\\n#######")));
    ASSERT_TRUE(Board()->FindCell({4, 0})->IsFinal());
    ASSERT_EQ(At("Block"), SokobanGridPoint(1, 3));
    TapSokobanCell(*this, {0, 3});
    Seconds(1.0f);
    const size_t before = Tags().size();
    TapSokobanCell(*this, {1, 3});
    Seconds(0.3f);
    EXPECT_EQ(At("Block"), SokobanGridPoint(2, 3));
    EXPECT_TRUE(Board()->IsWalking()) << "on the way to the final cell";
    EXPECT_EQ(Count("tag", "board solved"), 0);
    Seconds(1.5f);
    EXPECT_EQ(At("Player"), SokobanGridPoint(4, 0));
    const std::vector<std::string> tags = Tags();
    const std::vector<std::string> expected{"move begin",     "block push begin", "player push begin",
                                            "block push end", "player push end",  "move end",
                                            "board solved",   "Minigame finished Sokoban"};
    EXPECT_EQ(std::vector<std::string>(tags.begin() + std::ptrdiff_t(before), tags.end()), expected);
}

TEST_F(SokobanTest, WithAPlayerTargetTheBlockOnItsTargetIsNotEnoughUntilTheFigureStandsThere)
{
    ASSERT_TRUE(SetPropertyValue(*Board(), "Board Layout",
                                 std::string("#######\\n#     #\\n# ### #\\n#     #\\n#  .  #\\n#    @#\\n#######")));
    TapSokobanCell(*this, {0, 3});
    Seconds(1.0f);
    TapSokobanCell(*this, {1, 3});
    Seconds(1.0f);
    ASSERT_EQ(At("Block"), SokobanGridPoint(2, 3));
    EXPECT_FALSE(Board()->IsSolvedFlag());
    EXPECT_EQ(Count("tag", "board solved"), 0);
    TapSokobanCell(*this, {4, 4});
    Seconds(1.5f);
    EXPECT_EQ(At("Player"), SokobanGridPoint(4, 4));
    EXPECT_EQ(Count("tag", "board solved"), 1);
    EXPECT_EQ(Count("trigger", "Minigame finished Sokoban"), 1) << testing::PrintToString(Journal());
}

TEST_F(SokobanTest, SkipOnAnUnsolvedBoardLocksItWithoutSolvingAndResetOpensIt)
{
    ASSERT_TRUE(Call(kSokobanBoard, "Skip"));
    EXPECT_TRUE(Board()->IsInputLocked());
    TapSokobanCell(*this, {0, 3});
    Seconds(0.5f);
    EXPECT_EQ(At("Player"), SokobanGridPoint(0, 0));
    EXPECT_EQ(Count("tag", "board solved"), 0);
    ASSERT_TRUE(Call(kSokobanBoard, "Reset"));
    EXPECT_FALSE(Board()->IsInputLocked());
    TapSokobanCell(*this, {0, 3});
    Seconds(0.5f);
    TapSokobanCell(*this, {1, 3});
    Seconds(0.5f);
    EXPECT_EQ(Count("tag", "board solved"), 1);
    EXPECT_EQ(Count("trigger", "Minigame finished Sokoban"), 1) << testing::PrintToString(Journal());
}

// Content switches a piece on and off through its "Activate" and "Deactivate"
// functions: an inactive piece leaves its cell, a call that changes nothing
// fires nothing.
TEST_F(SokobanTest, TheActivateAndDeactivateFunctionsSwitchAPieceOffItsCellAndBack)
{
    const std::shared_ptr<CSokobanCell> cell = Board()->FindCell({1, 3});
    ASSERT_NE(cell, nullptr);
    ASSERT_EQ(cell->Occupant(), Piece("Block"));
    const LogCapture log;
    ASSERT_TRUE(Call(kSokobanBoard + ".Block", "Deactivate"));
    EXPECT_FALSE(Piece("Block")->IsSokobanActive());
    EXPECT_FALSE(cell->HasOccupant());
    EXPECT_TRUE(Piece("Block")->GetVisibleFlag()) << "without \"Hide While Deactivating\" it stays shown";
    EXPECT_EQ(log.Count("Sokoban event: OnDeactivate"), 1u);
    ASSERT_TRUE(Call(kSokobanBoard + ".Block", "Deactivate"));
    EXPECT_EQ(log.Count("Sokoban event: OnDeactivate"), 1u) << "already inactive";
    ASSERT_TRUE(Call(kSokobanBoard + ".Block", "Activate"));
    EXPECT_TRUE(Piece("Block")->IsSokobanActive());
    EXPECT_EQ(cell->Occupant(), Piece("Block"));
    EXPECT_EQ(log.Count("Sokoban event: OnActivate"), 1u);
    ASSERT_TRUE(Call(kSokobanBoard + ".Block", "Activate"));
    EXPECT_EQ(log.Count("Sokoban event: OnActivate"), 1u) << "already active";
    EXPECT_EQ(Piece("Block")->GetNoInput(), true) << "the functions leave the input flag alone";
}

// A piece placed on a cell first looks up the cell it stood on: one that
// stood off the grid is logged (with the position it stood at) and still
// takes its new cell; one that stood on a cell is placed without a word.
TEST_F(SokobanTest, APiecePlacedFromOffTheGridLogsTheCellItCouldNotLeave)
{
    const std::shared_ptr<CSokobanObject> block = Piece("Block");
    ASSERT_NE(block, nullptr);
    const LogCapture log{LogCapture::WithPrefix{}};
    Board()->PlaceObjectAtPosition(block, {1, 2});
    EXPECT_EQ(log.Count("Failed to locate Cell at"), 0u) << testing::PrintToString(log.Lines());
    block->SetGridPosition({9, 7});
    Board()->PlaceObjectAtPosition(block, {1, 3});
    EXPECT_EQ(log.Count(":E:0: Failed to locate Cell at 9, 7."), 1u) << testing::PrintToString(log.Lines());
    EXPECT_EQ(log.Count("Failed to locate Cell at"), 1u) << "the new cell is found";
    EXPECT_EQ(At("Block"), (SokobanGridPoint{1, 3}));
    EXPECT_EQ(Board()->FindCell({1, 3})->Occupant(), block);
}

// A piece moved under another board leaves the first board's cell and stands
// on the second board.
TEST_F(SokobanTest, APieceMovedUnderAnotherBoardLeavesTheFirstForTheSecond)
{
    const auto other = std::dynamic_pointer_cast<CSokobanBoard>(
        Find<CHierarchyObject>(kSokobanGame)->CreateChild("Other", "CSokobanBoard"));
    ASSERT_NE(other, nullptr);
    other->SetWidth(700.0f);
    other->SetHeight(800.0f);
    Frames(1); // its first frame lays out its default layout
    ASSERT_NE(other->FindCell({1, 3}), nullptr);
    ASSERT_EQ(Board()->FindCell({1, 3})->Occupant(), Piece("Block"));
    const std::shared_ptr<CSokobanObject> block = Piece("Block");
    ASSERT_TRUE(block->MoveTo(other, false));
    EXPECT_FALSE(Board()->FindCell({1, 3})->HasOccupant());
    EXPECT_EQ(other->FindCell({1, 3})->Occupant(), block);
}

// A block made fresh (as the editor makes one) starts not movable; the block
// read from the scene keeps its stored (default) value.
TEST_F(SokobanTest, AFreshBlockStartsNotMovableAndALoadedOneKeepsItsValue)
{
    EXPECT_TRUE(Piece("Block")->IsMovable());
    const auto fresh = std::dynamic_pointer_cast<CSokobanBlock>(Board()->CreateChild("Fresh", "CSokobanBlock"));
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(fresh->IsMovable());
    const auto figure = std::dynamic_pointer_cast<CSokobanPlayer>(Board()->CreateChild("Figure", "CSokobanPlayer"));
    ASSERT_NE(figure, nullptr);
    EXPECT_TRUE(figure->IsMovable()) << "only blocks and cells start not movable";
}

// The board asks the block at every push whether it is movable: the setter
// takes effect at the next tap.
TEST_F(SokobanTest, ABlockMadeNotMovableTakesNoPushUntilItIsMadeMovableAgain)
{
    TapSokobanCell(*this, {0, 3});
    Seconds(1.0f);
    ASSERT_EQ(At("Player"), SokobanGridPoint(0, 3));
    Piece("Block")->SetMovable(false);
    TapSokobanCell(*this, {1, 3});
    Seconds(1.0f);
    EXPECT_EQ(At("Block"), SokobanGridPoint(1, 3));
    EXPECT_EQ(At("Player"), SokobanGridPoint(0, 3));
    Piece("Block")->SetMovable(true);
    TapSokobanCell(*this, {1, 3});
    Seconds(1.0f);
    EXPECT_EQ(At("Block"), SokobanGridPoint(2, 3));
    EXPECT_EQ(At("Player"), SokobanGridPoint(1, 3));
}

// A piece read from the scene that starts inactive stands on no cell from the
// board's first frame on, before the minigame starts as after; a save made
// once content has switched it on brings it back on its cell.
class SokobanInactivePieceTest : public MinigameRig
{
protected:
    void SetUp() override
    {
        EditFixture(
            [](std::string& text)
            {
                const std::string block = "<OBJECT NAME=\"Block\" CLASSNAME=\"CSokobanBlock\"";
                const size_t at = text.find(block);
                ASSERT_NE(at, std::string::npos);
                text.insert(at, "<OBJECT NAME=\"Ghost\" CLASSNAME=\"CSokobanBlock\" "
                                "GUID=\"4900:199:0:0:0:0:0:0:0:90:0\"><SCHEMA>"
                                "<PROPERTY NAME=\"No Input\">1</PROPERTY>"
                                "<PROPERTY NAME=\"Object Layout\">O</PROPERTY>"
                                "<PROPERTY NAME=\"Initial coordinate (X)\">3</PROPERTY>"
                                "<PROPERTY NAME=\"Initial coordinate (Y)\">3</PROPERTY>"
                                "<PROPERTY NAME=\"Is Initially Active\">0</PROPERTY>"
                                "</SCHEMA></OBJECT>");
            });
        Boot("sokoban.kelmmap", 1);
    }
    std::shared_ptr<CSokobanBoard> Board() const { return Find<CSokobanBoard>(kSokobanBoard); }
    std::shared_ptr<CSokobanObject> Ghost() const { return Find<CSokobanObject>(kSokobanBoard + ".Ghost"); }
};

TEST_F(SokobanInactivePieceTest, StandsOnNoCellFromTheFirstFrameAndASaveKeepsItSwitchedOn)
{
    ASSERT_FALSE(HasFatalFailure());
    Frames(1);
    ASSERT_NE(Ghost(), nullptr);
    ASSERT_NE(Board()->FindCell({3, 3}), nullptr);
    ASSERT_FALSE(Ghost()->IsInitiallyActive());
    EXPECT_FALSE(Ghost()->IsSokobanActive()) << "before the start";
    EXPECT_FALSE(Board()->FindCell({3, 3})->HasOccupant());
    Click("Screen.Plaque");
    Frames(1);
    EXPECT_FALSE(Ghost()->IsSokobanActive()) << "after the start";
    EXPECT_FALSE(Board()->FindCell({3, 3})->HasOccupant());

    ASSERT_TRUE(Call(kSokobanBoard + ".Ghost", "Activate"));
    ASSERT_EQ(Board()->FindCell({3, 3})->Occupant(), Ghost());
    SaveAndReload();
    Frames(1);
    ASSERT_NE(Ghost(), nullptr);
    EXPECT_TRUE(Ghost()->IsSokobanActive()) << "the save kept it switched on";
    EXPECT_EQ(Board()->FindCell({3, 3})->Occupant(), Ghost());
}

// A reset takes a piece that starts inactive off the board again; one that
// hides when deactivated is gone by the next frame (a fade in under way ends),
// one that does not keeps its look and its fade.
TEST_F(SokobanInactivePieceTest, AResetHidesAPieceThatHidesWhenDeactivated)
{
    ASSERT_FALSE(HasFatalFailure());
    Click("Screen.Plaque");
    Frames(1);
    const std::shared_ptr<CSokobanObject> ghost = Ghost();
    ASSERT_NE(ghost, nullptr);
    ASSERT_TRUE(SetPropertyValue(*ghost, "Show While Activating", true));
    ASSERT_TRUE(SetPropertyValue(*ghost, "Show Duration", 0.5f));
    ASSERT_TRUE(SetPropertyValue(*ghost, "Hide Duration", 0.5f));
    for (const bool hides : {false, true})
    {
        ASSERT_TRUE(SetPropertyValue(*ghost, "Hide While Deactivating", hides));
        ghost->Hide();
        color faded = ghost->GetColor();
        faded.a = 0.0f;
        ghost->SetColor(faded);
        ASSERT_TRUE(Call(kSokobanBoard + ".Ghost", "Activate"));
        Frames(8); // part of the way in
        ASSERT_TRUE(ghost->GetVisibleFlag()) << hides;
        ASSERT_TRUE(ghost->IsFading()) << hides;
        Board()->Reset();
        EXPECT_FALSE(ghost->IsSokobanActive()) << hides;
        EXPECT_FALSE(Board()->FindCell({3, 3})->HasOccupant()) << hides;
        Frames(1);
        EXPECT_EQ(ghost->GetVisibleFlag(), !hides) << hides;
        EXPECT_EQ(ghost->IsFading(), !hides) << "a fade in under way goes on";
        Seconds(1.0f);
        EXPECT_EQ(ghost->GetVisibleFlag(), !hides) << hides;
    }
}

} // namespace SokobanTests

// The standard row (tests/minigames/StandardTableTest.cpp): the figure walks
// to (0, 3), then pushes the block onto its target; the wrong last move taps
// (0, 4) instead. The save comes before any move.
Tarvo::Test::SMinigameRow SokobanRow()
{
    using namespace SokobanTests;
    SMinigameRow row;
    row.name = "Sokoban";
    row.scene = "sokoban.kelmmap";
    row.seed = 5;
    row.solve = {[](MinigameRig& rig) { rig.Click("Screen.Plaque"); },
                 [](MinigameRig& rig)
                 {
                     TapSokobanCell(rig, {0, 3});
                     rig.Seconds(1.0f);
                 },
                 [](MinigameRig& rig)
                 {
                     TapSokobanCell(rig, {1, 3});
                     rig.Seconds(1.0f);
                 }};
    row.wrongMove = [](MinigameRig& rig)
    {
        TapSokobanCell(rig, {0, 4});
        rig.Seconds(1.0f);
    };
    row.saveIndex = 1;
    row.finish = ERigFinish::ContentWired;
    row.minigame = kSokobanGame;
    // A skip locks the board as the pieces stand: nothing solved, nothing moved.
    row.afterSkip = [](MinigameRig& rig)
    {
        const auto board = rig.Find<Tarvo::CSokobanBoard>(kSokobanBoard);
        ASSERT_NE(board, nullptr);
        EXPECT_TRUE(board->IsInputLocked());
        EXPECT_FALSE(board->IsSolved());
        EXPECT_EQ(rig.Count("tag", "board solved"), 0);
        EXPECT_EQ(rig.Find<Tarvo::CSokobanObject>(kSokobanBoard + ".Block")->GetGridPosition(),
                  Tarvo::SokobanGridPoint(1, 3));
    };
    return row;
}

namespace SokobanTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

// ---- The cells as scene objects

// The board's cells under its "Cells" group, by grid position; a second
// object of a position fails the test.
std::map<SokobanGridPoint, std::shared_ptr<CSokobanCell>> SokobanCellObjects(const CSokobanBoard& board)
{
    std::map<SokobanGridPoint, std::shared_ptr<CSokobanCell>> found;
    const std::shared_ptr<IHierarchyObject> group = board.FindChildByName("Cells");
    if (!group)
        return found;
    for (int i = 0; i < group->GetChildCount(); ++i)
    {
        if (const auto cell = std::dynamic_pointer_cast<CSokobanCell>(group->GetChild(i)))
        {
            EXPECT_TRUE(found.emplace(cell->GetGridPosition(), cell).second)
                << "two cells at " << cell->X() << ", " << cell->Y();
        }
    }
    return found;
}

// The fixture's layout, row-major: '#' a wall, '.' the block target.
const std::string kSokobanRigCells = "     "
                                     " ### "
                                     "     "
                                     "  .  "
                                     "     ";

void ExpectSokobanRigCells(const CSokobanBoard& board, const std::string& layout = kSokobanRigCells)
{
    const auto cells = SokobanCellObjects(board);
    ASSERT_EQ(cells.size(), 25u);
    ASSERT_EQ(board.GetCells().size(), 25u) << "every cell object is registered, once";
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
        {
            const auto it = cells.find({x, y});
            ASSERT_NE(it, cells.end()) << x << ", " << y;
            const CSokobanCell& cell = *it->second;
            const char expected = layout[size_t(x + 5 * y)];
            EXPECT_EQ(cell.IsFloor(), expected != '#') << x << ", " << y;
            EXPECT_EQ(cell.IsBlockTarget(), expected == '.') << x << ", " << y;
            EXPECT_FALSE(cell.IsPlayerTarget() || cell.IsFinal()) << x << ", " << y;
            EXPECT_EQ(cell.GetInitialCoordinates(), SokobanGridPoint(x, y));
            EXPECT_EQ(board.FindCell({x, y}), it->second) << "the board finds the object itself";
            const vec2 centre = board.CellToPoint({x, y});
            EXPECT_FLOAT_EQ(cell.GetPosition().x, centre.x) << x << ", " << y;
            EXPECT_FLOAT_EQ(cell.GetPosition().y, centre.y) << x << ", " << y;
            EXPECT_FLOAT_EQ(cell.GetWidth(), 100.0f);
            EXPECT_TRUE(cell.GetNoInput()) << "a cell never takes the board's taps";
            EXPECT_FALSE(cell.IsMovable());
            EXPECT_EQ(cell.GetObjectType(), int(SokobanCell));
        }
}

TEST_F(SokobanTest, TheBoardMakesOneCellObjectPerGridPositionUnderItsCellsGroup)
{
    ExpectSokobanRigCells(*Board());
    EXPECT_EQ(Board()->FindCell({5, 0}), nullptr);
    EXPECT_EQ(Board()->FindCell({0, -1}), nullptr);
}

TEST_F(SokobanTest, ANewLayoutKeepsTheCellsStillOnTheGridMakesTheMissingOnesAndDestroysTheRest)
{
    const std::shared_ptr<CSokobanCell> kept = Board()->FindCell({0, 4});
    ASSERT_NE(kept, nullptr);
    ASSERT_TRUE(SetPropertyValue(*kept, "Is Protected", true));
    const std::weak_ptr<CSokobanCell> dropped = Board()->FindCell({4, 0});
    ASSERT_FALSE(dropped.expired());
    // Four columns and six rows: column 4 goes, row 5 comes.
    ASSERT_TRUE(SetPropertyValue(*Board(), "Board Layout",
                                 std::string("######\\n#    #\\n# ## #\\n#    #\\n#  . #\\n#    #\\n#  # #\\n######")));
    ASSERT_EQ(Board()->GetColumns(), 4);
    ASSERT_EQ(Board()->GetRows(), 6);
    const auto cells = SokobanCellObjects(*Board());
    EXPECT_EQ(cells.size(), 24u);
    EXPECT_EQ(Board()->GetCells().size(), 24u);
    EXPECT_EQ(Board()->FindCell({0, 4}), kept) << "the same object stays";
    EXPECT_TRUE(kept->IsProtected()) << "with the flag set on it";
    EXPECT_TRUE(dropped.expired() || !dropped.lock()->GetHierarchy()) << "a cell off the new grid is destroyed";
    EXPECT_EQ(Board()->FindCell({4, 0}), nullptr);
    const std::shared_ptr<CSokobanCell> made = Board()->FindCell({2, 5});
    ASSERT_NE(made, nullptr);
    EXPECT_FALSE(made->IsFloor());
    EXPECT_TRUE(Board()->FindCell({1, 5})->IsFloor());
    EXPECT_FLOAT_EQ(made->GetPosition().x, Board()->CellToPoint({2, 5}).x);
    EXPECT_FLOAT_EQ(made->GetPosition().y, Board()->CellToPoint({2, 5}).y);
}

// An invalid character is logged and leaves its cell's floor as it was: a
// floor cell stays floor, a wall stays a wall.
TEST_F(SokobanTest, AnInvalidCharacterLeavesTheCellsFloorAsItWas)
{
    ASSERT_TRUE(Board()->FindCell({4, 0})->IsFloor());
    ASSERT_FALSE(Board()->FindCell({2, 1})->IsFloor());
    LogCapture log;
    ASSERT_TRUE(SetPropertyValue(*Board(), "Board Layout",
                                 std::string("#######\\n#    z#\\n# #z# #\\n#     #\\n#  .  #\\n#     #\\n#######")));
    EXPECT_EQ(log.Count("'z' is not valid cell type."), 2u) << testing::PrintToString(log.Lines());
    EXPECT_TRUE(Board()->FindCell({4, 0})->IsFloor());
    EXPECT_FALSE(Board()->FindCell({2, 1})->IsFloor());
    EXPECT_FALSE(Board()->FindCell({3, 1})->IsFloor()) << "a '#' still makes a wall";
}

// None of these layouts has rows: comments only keep the cells as they are,
// a layout of one or two lines destroys every cell.
TEST_F(SokobanTest, OnlyCommentsKeepTheCellsAndTwoLinesLeaveNone)
{
    struct SCase
    {
        const char* layout;
        size_t cells;
    };
    for (const SCase& test : {SCase{"; a comment\\n\\n   \\n", 25u}, SCase{"##\\n##", 0u}, SCase{"#", 0u}})
    {
        ASSERT_TRUE(SetPropertyValue(*Board(), "Board Layout", std::string(test.layout)));
        EXPECT_EQ(Board()->GetRows(), 0) << test.layout;
        EXPECT_EQ(Board()->GetCells().size(), test.cells) << test.layout;
        EXPECT_EQ(SokobanCellObjects(*Board()).size(), test.cells) << test.layout;
    }
}

// A board at the size limit, 64 x 32 cells with a pillar on every ninth
// cell: each position holds one cell object that the board finds, the walls
// where the layout has them, and so after a save and load; a smaller layout
// then keeps the cells still on the grid. Each cell made or loaded is filed
// at once (the set-up filed every cell again after each one: 3 s for
// 16,384 cells on the optimised build; the bench's sokoban set-up row times it).
TEST_F(SokobanTest, ABoardAtTheSizeLimitHasEveryCellOnceThroughASaveAndASmallerLayout)
{
    constexpr int kColumns = 64;
    constexpr int kRows = 32;
    static_assert(size_t(kColumns * kRows) == kMaxBoardCells);
    const std::string wall(size_t(kColumns + 2), '#');
    std::string layout = wall;
    for (int y = 0; y < kRows; ++y)
    {
        std::string row(size_t(kColumns), ' ');
        for (int x = 0; x < kColumns; ++x)
            row[size_t(x)] = (x + y * kColumns) % 9 == 4 ? '#' : ' ';
        layout += "\\n#" + row + "#";
    }
    layout += "\\n" + wall;
    const auto expectBoard = [&](const char* when)
    {
        SCOPED_TRACE(when);
        ASSERT_EQ(Board()->GetColumns(), kColumns);
        ASSERT_EQ(Board()->GetRows(), kRows);
        const auto cells = SokobanCellObjects(*Board());
        ASSERT_EQ(cells.size(), kMaxBoardCells);
        ASSERT_EQ(Board()->GetCells().size(), kMaxBoardCells);
        size_t walls = 0, wrong = 0;
        for (const auto& [at, cell] : cells)
        {
            const bool pillar = (at.first + at.second * kColumns) % 9 == 4;
            walls += cell->IsFloor() ? 0 : 1;
            wrong += Board()->FindCell(at) != cell || cell->IsFloor() == pillar ? 1 : 0;
        }
        EXPECT_EQ(walls, 228u);
        EXPECT_EQ(wrong, 0u) << "cells the board does not find, or with the other floor";
    };
    ASSERT_TRUE(SetPropertyValue(*Board(), "Board Layout", layout));
    expectBoard("set");
    const std::shared_ptr<CSokobanCell> corner = Board()->FindCell({kColumns - 1, kRows - 1});
    ASSERT_NE(corner, nullptr);
    EXPECT_FLOAT_EQ(corner->GetPosition().x, Board()->CellToPoint({kColumns - 1, kRows - 1}).x);
    SaveAndReload();
    expectBoard("loaded");
    const std::shared_ptr<CSokobanCell> kept = Board()->FindCell({1, 2});
    ASSERT_TRUE(SetPropertyValue(*Board(), "Board Layout",
                                 std::string("#######\\n#     #\\n# ### #\\n#     #\\n#  .  #\\n#     #\\n#######")));
    ExpectSokobanRigCells(*Board());
    EXPECT_EQ(Board()->FindCell({1, 2}), kept) << "a cell still on the grid stays";
}

TEST_F(SokobanTest, ASavedBoardKeepsItsCellsAndTheFlagsSetOnThem)
{
    ASSERT_TRUE(SetPropertyValue(*Board()->FindCell({4, 4}), "Is Protected", true));
    ASSERT_TRUE(SetPropertyValue(*Board()->FindCell({4, 0}), "Is Block Target", true));
    SaveAndReload();
    std::string flagged = kSokobanRigCells;
    flagged[4] = '.';
    ExpectSokobanRigCells(*Board(), flagged);
    EXPECT_TRUE(Board()->FindCell({4, 4})->IsProtected());
    EXPECT_FALSE(Board()->FindCell({4, 3})->IsProtected());
    // The block target saved on (4, 0) holds the board unsolved after the push.
    ASSERT_TRUE(Board()->FindCell({4, 0})->IsBlockTarget());
    TapSokobanCell(*this, {4, 4});
    Seconds(1.0f);
    EXPECT_EQ(At("Player"), SokobanGridPoint(0, 0)) << "a protected cell takes no tap";
    TapSokobanCell(*this, {0, 3});
    Seconds(1.0f);
    TapSokobanCell(*this, {1, 3});
    Seconds(1.0f);
    EXPECT_EQ(At("Block"), SokobanGridPoint(2, 3));
    EXPECT_EQ(Count("tag", "board solved"), 0);
}

TEST_F(SokobanTest, ABoardSavedWithoutCellObjectsMakesThemOnLoadAndPlays)
{
    // A board from before its cells were scene objects has no "Cells" group.
    const std::shared_ptr<IHierarchyObject> group = Board()->FindChildByName("Cells");
    ASSERT_NE(group, nullptr);
    Board()->GetHierarchy()->DestroyObject(group);
    ASSERT_EQ(Board()->FindChildByName("Cells"), nullptr);
    ASSERT_TRUE(Board()->GetCells().empty());
    SaveAndReload();
    ExpectSokobanRigCells(*Board());
    TapSokobanCell(*this, {0, 3});
    Seconds(1.0f);
    TapSokobanCell(*this, {1, 3});
    Seconds(1.0f);
    EXPECT_EQ(At("Block"), SokobanGridPoint(2, 3));
    EXPECT_EQ(Count("tag", "board solved"), 1);
    EXPECT_EQ(Count("trigger", "Minigame finished Sokoban"), 1);
}
} // namespace SokobanTests

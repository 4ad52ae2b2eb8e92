// The ball-drop puzzle through the rig (tests/fixtures/minigames/
// ball_drop.kelmmap): the minigame "Board" at (400, 200), "Block Size" 40,
// "Max Row Shift" 2; each test types its board into "Board description".
#include "minigames/support/MinigameRig.h"

#include "gfx/GfxImage2D.h"
#include "input/GestureEvents.h"
#include "minigames/ball_drop/BallDrop.h"
#include "reflection/Property.h"
#include "support/LogCapture.h"
#include "widgets/WidgetSupport.h"

#include <limits>

namespace BallDropTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

const std::string kBoard = "Screen.Board";
// Typed on one line, as an author types it.
const std::string kSmallBoard = "@#@\\n#_#\\n___";

// Types the board, makes Ball1 not proper where asked, launches the game.
void TypeBoard(MinigameRig& rig, const std::string& text, bool decoyBall1)
{
    const auto board = rig.Find<CBallDropMinigame>(kBoard);
    ASSERT_NE(board, nullptr);
    const std::shared_ptr<IProperty> property = board->FindProperty("Board description", "");
    ASSERT_NE(property, nullptr);
    ASSERT_TRUE(property->SetValue(text));
    if (decoyBall1)
        rig.Find<CBDBall>(kBoard + ".Balls.Ball1")->SetProper(false);
    rig.Click("Screen.Plaque");
}

void ClickButton(MinigameRig& rig, const std::string& button)
{
    rig.Click(kBoard + ".Buttons." + button);
}

class BallDropTest : public MinigameRig
{
protected:
    void SetUp() override
    {
        Boot("ball_drop.kelmmap", 1);
    }
    std::shared_ptr<CBDBlocksRow> Row(int r) const { return Find<CBDBlocksRow>(kBoard + ".Rows.Row" + std::to_string(r)); }
    std::shared_ptr<CBDBall> Ball(int k) const { return Find<CBDBall>(kBoard + ".Balls.Ball" + std::to_string(k)); }
    int Finishes() const { return Count("trigger", "Minigame finished Board"); }
    // A drag of the row by dx through its own drag hooks, as the input
    // manager reports it.
    void DragRow(int r, float dx)
    {
        const std::shared_ptr<CBDBlocksRow> row = Row(r);
        SDragGestureEventInfo info;
        info.position = row->GetGlobalPosition();
        row->DragStart(&info);
        info.position.x += dx;
        row->DragUpdate(&info);
        row->DragEnd(&info);
        Frames(1);
    }
};

TEST_F(BallDropTest, TheTypedBoardGivesRowsBallsAndButtons)
{
    TypeBoard(*this, kSmallBoard, false);
    const std::vector<std::vector<int>> cells = {{0, 1, 0}, {1, 0, 1}, {0, 0, 0}};
    for (int r = 0; r < 3; ++r)
    {
        ASSERT_NE(Row(r), nullptr) << r;
        EXPECT_EQ(Row(r)->GetCells(), cells[size_t(r)]) << r;
        EXPECT_EQ(Row(r)->GetRowNumber(), r);
        EXPECT_EQ(Row(r)->GetPosition(), vec2(0.0f, 40.0f * float(r)));
        EXPECT_FLOAT_EQ(Row(r)->GetWidth(), 120.0f);
        const auto left = Find<CHierarchyObject2D>(kBoard + ".Buttons.ControllButtonL" + std::to_string(r));
        const auto right = Find<CHierarchyObject2D>(kBoard + ".Buttons.ControllButtonR" + std::to_string(r));
        ASSERT_TRUE(left && right);
        EXPECT_EQ(left->GetPosition(), vec2(-40.0f, 40.0f * float(r)));
        EXPECT_EQ(right->GetPosition(), vec2(120.0f, 40.0f * float(r)));
    }
    EXPECT_EQ(Row(1)->GetBlockImageCount(), 2u) << "one image per block, none for the hole";
    EXPECT_EQ(Ball(0)->GetPosition(), vec2(0.0f, 0.0f));
    EXPECT_EQ(Ball(1)->GetPosition(), vec2(80.0f, 0.0f));
    EXPECT_EQ(Ball(2), nullptr);
    const auto board = Find<CBallDropMinigame>(kBoard);
    EXPECT_EQ(board->GetRowCount(), 3u);
    EXPECT_EQ(board->GetBallCount(), 2u);
    EXPECT_EQ(Ball(0)->GetRow(), 0) << "both balls rest on blocks";
    EXPECT_EQ(Ball(1)->GetRow(), 0);
}

// A second typing replaces the board; the minigame lists each piece once.
TEST_F(BallDropTest, ARegeneratedBoardListsEachPieceOnce)
{
    const auto board = Find<CBallDropMinigame>(kBoard);
    ASSERT_TRUE(board->FindProperty("Board description", "")->SetValue(std::string("@_\\n##")));
    ASSERT_TRUE(board->FindProperty("Board description", "")->SetValue(kSmallBoard));
    EXPECT_EQ(board->GetRowCount(), 3u);
    EXPECT_EQ(board->GetBallCount(), 2u);
    Click("Screen.Plaque");
    EXPECT_EQ(board->GetRowCount(), 3u) << "the gathering at the start lists each piece once";
    EXPECT_EQ(board->GetBallCount(), 2u);
    EXPECT_EQ(Find<CHierarchyObject>(kBoard)->GetChildCount(), 5) << "two event groups and three board groups";
}

TEST_F(BallDropTest, ALeftShiftLetsTheProperBallFallAndFinishes)
{
    TypeBoard(*this, kSmallBoard, true);
    ClickButton(*this, "ControllButtonL1");
    const int start = Frame();
    while (Frame() - start < 57) // 0.9 s
        Frames(1);
    EXPECT_EQ(Finishes(), 0) << "the row's step, then the fall, each 0.5 s";
    Frames(11); // 1.05 s
    EXPECT_EQ(Finishes(), 1);
    EXPECT_EQ(Row(1)->GetCurrentShift(), -1);
    EXPECT_EQ(Ball(0)->GetRow(), 2);
    EXPECT_EQ(Ball(0)->GetPosition(), vec2(0.0f, 80.0f));
    EXPECT_EQ(Count("tag", "decoy down"), 0);
}

TEST_F(BallDropTest, TheDecoyOnTheBottomRowFiresItsEventAndResetRestoresTheStart)
{
    TypeBoard(*this, kSmallBoard, true);
    ClickButton(*this, "ControllButtonR1");
    Seconds(1.5f);
    EXPECT_EQ(Ball(1)->GetRow(), 2);
    EXPECT_EQ(Count("tag", "decoy down"), 1);
    EXPECT_EQ(Finishes(), 0);
    EXPECT_TRUE(Call(kBoard, "Reset"));
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(Row(r)->GetCurrentShift(), 0) << r;
    EXPECT_EQ(Row(1)->GetPosition(), vec2(0.0f, 40.0f));
    EXPECT_EQ(Ball(0)->GetPosition(), vec2(0.0f, 0.0f));
    EXPECT_EQ(Ball(1)->GetPosition(), vec2(80.0f, 0.0f));
    EXPECT_EQ(Ball(1)->GetRow(), 0);
}

// A reset that cuts the decoy's fall short lands it nowhere: no event, and
// the board stands at its start with nothing moving.
TEST_F(BallDropTest, AResetDuringAFallFiresNothingAndStopsEveryMovement)
{
    TypeBoard(*this, kSmallBoard, true);
    ClickButton(*this, "ControllButtonR1");
    Seconds(0.75f);
    ASSERT_TRUE(Ball(1)->IsFlying()) << "the decoy falls";
    EXPECT_TRUE(Call(kBoard, "Reset"));
    Seconds(1.0f);
    EXPECT_EQ(Count("tag", "decoy down"), 0);
    EXPECT_EQ(Ball(1)->GetRow(), 0);
    EXPECT_EQ(Ball(1)->GetPosition(), vec2(80.0f, 0.0f));
    EXPECT_FALSE(Ball(1)->IsFlying());
    EXPECT_EQ(Row(1)->GetCurrentShift(), 0);
    EXPECT_FALSE(Find<CBallDropMinigame>(kBoard)->IsBoardBusy());
}

// The top row of a board whose balls rest: its balls move with it.
TEST_F(BallDropTest, ClicksShiftARowAtMostMaxRowShiftAndNotWhileABallFlies)
{
    TypeBoard(*this, "@#@##\\n#####", false);
    std::vector<int> shifts;
    for (int click = 0; click < 3; ++click)
    {
        ClickButton(*this, "ControllButtonL0");
        Seconds(0.6f);
        shifts.push_back(Row(0)->GetCurrentShift());
    }
    EXPECT_EQ(shifts, (std::vector<int>{-1, -2, -2}));
    EXPECT_EQ(Ball(0)->GetPosition(), vec2(-80.0f, 0.0f));
    ClickButton(*this, "ControllButtonR0");
    ASSERT_TRUE(Ball(0)->IsFlying());
    ClickButton(*this, "ControllButtonR0");
    Seconds(1.0f);
    EXPECT_EQ(Row(0)->GetCurrentShift(), -1) << "the click during the flight did nothing";
    EXPECT_EQ(Ball(1)->GetPosition(), vec2(40.0f, 0.0f));
}

// "Max Row Shift" is a size either way, of at most a board's side: the
// smallest int is logged, naming the board and the property, and lets a row
// shift that far, by clicks and by a drag.
TEST_F(BallDropTest, AMaxRowShiftOfTheSmallestIntIsLoggedAndBoundedToABoardsSide)
{
    const auto board = Find<CBallDropMinigame>(kBoard);
    ASSERT_NE(board, nullptr);
    const LogCapture log;
    ASSERT_TRUE(SetPropertyValue(*board, "Max Row Shift", std::numeric_limits<int>::min()));
    TypeBoard(*this, "@#@##\\n#####", false);
    EXPECT_EQ(log.Count("\"Max Row Shift\" -2147483648 is more than the 128 cells a row may shift"), 1u)
        << testing::PrintToString(log.Lines());
    EXPECT_EQ(board->GetMaxRowShift(), 128);
    std::vector<int> shifts;
    for (int click = 0; click < 3; ++click)
    {
        ClickButton(*this, "ControllButtonL0");
        Seconds(0.6f);
        shifts.push_back(Row(0)->GetCurrentShift());
    }
    EXPECT_EQ(shifts, (std::vector<int>{-1, -2, -3}));
    DragRow(0, 200.0f - Row(0)->GetPosition().x);
    EXPECT_EQ(Row(0)->GetCurrentShift(), 5);
    EXPECT_FLOAT_EQ(Row(0)->GetPosition().x, 200.0f);
    EXPECT_FLOAT_EQ(Ball(0)->GetPosition().x, 200.0f);
}

// A stored row shift, ball row or ball position at the ends of the int range
// is taken at most a board's side either way and kept as written: a click
// beside it shifts a row or not as that bound says, and nothing falls.
struct SFarIndexCase
{
    const char* object;
    const char* property;
    int value;
    const char* button;
    float rowX; // Row0's x after the click
};

class BallDropFarIndexTest : public BallDropTest, public testing::WithParamInterface<SFarIndexCase>
{
};

TEST_P(BallDropFarIndexTest, IndicesAtTheEndsOfTheIntRangeShiftAndFallWithinTheBoard)
{
    const SFarIndexCase& c = GetParam();
    TypeBoard(*this, kSmallBoard, false);
    const auto object = Find<CHierarchyObject>(kBoard + "." + c.object);
    ASSERT_NE(object, nullptr);
    ASSERT_TRUE(SetPropertyValue(*object, c.property, c.value));
    ClickButton(*this, c.button);
    Seconds(1.0f);
    EXPECT_FLOAT_EQ(Row(0)->GetPosition().x, c.rowX);
    EXPECT_EQ(object->FindProperty(c.property, "")->GetValueAsString(), std::to_string(c.value));
    EXPECT_EQ(Ball(0)->GetPosition().y, 0.0f) << "nothing falls";
    EXPECT_EQ(Finishes(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, BallDropFarIndexTest,
    testing::Values(
        SFarIndexCase{"Rows.Row0", "Current Shift", std::numeric_limits<int>::max(), "ControllButtonR0", 0.0f},
        SFarIndexCase{"Rows.Row0", "Current Shift", std::numeric_limits<int>::min(), "ControllButtonL0", 0.0f},
        SFarIndexCase{"Balls.Ball0", "Position In Row", std::numeric_limits<int>::max(), "ControllButtonR0", 40.0f},
        SFarIndexCase{"Balls.Ball0", "Current Row", std::numeric_limits<int>::max(), "ControllButtonR1", 0.0f}));

struct SDragCase
{
    float x;
    int shift;
    float snapped;
};

// A row held at x and let go snaps to the nearest cell; its balls move by
// the same distance, the other row's ball not at all.
TEST_F(BallDropTest, ADraggedRowSnapsToTheNearestCellWithItsBalls)
{
    TypeBoard(*this, "@####\\n#@###\\n#####", false);
    for (const SDragCase& test : {SDragCase{59.0f, 1, 40.0f}, SDragCase{60.0f, 2, 80.0f}, SDragCase{-20.0f, 0, 0.0f},
                                  SDragCase{-21.0f, -1, -40.0f}})
    {
        DragRow(0, test.x - Row(0)->GetPosition().x);
        EXPECT_EQ(Row(0)->GetCurrentShift(), test.shift) << test.x;
        EXPECT_FLOAT_EQ(Row(0)->GetPosition().x, test.snapped) << test.x;
        EXPECT_FLOAT_EQ(Ball(0)->GetPosition().x, test.snapped) << test.x;
        EXPECT_EQ(Ball(1)->GetPosition(), vec2(40.0f, 40.0f)) << test.x;
    }
    DragRow(0, 500.0f);
    EXPECT_FLOAT_EQ(Row(0)->GetPosition().x, 80.0f) << "never beyond two cells";
    DragRow(0, -900.0f);
    EXPECT_FLOAT_EQ(Row(0)->GetPosition().x, -80.0f);
    EXPECT_FALSE(Find<CBallDropMinigame>(kBoard)->IsDragActive());
}

// SetBlockTextures puts the two names on the row and remakes its images:
// the first and last cells take the edge image, the blocks between the other.
TEST_F(BallDropTest, ARowsTexturesGiveItsEndsTheEdgeImage)
{
    TypeBoard(*this, "#_##\\n####", false);
    Row(0)->SetBlockTextures("block.png", "edge.png");
    std::vector<std::string> textures;
    for (const std::shared_ptr<IGfxImage2D>& image : Row(0)->GetBlockImages())
        textures.push_back(image->GetTextureName());
    EXPECT_EQ(textures, (std::vector<std::string>{"edge.png", "block.png", "edge.png"})) << "no image for the hole";
    EXPECT_EQ(Row(0)->FindProperty("Block Texture", "")->GetValueAsString(), "block.png");
    EXPECT_EQ(Row(0)->FindProperty("Edge Block Texture", "")->GetValueAsString(), "edge.png");
}

// The result test of a settled board: a decoy lying on the bottom row fires
// the event and the game goes on.
TEST_F(BallDropTest, TheResultTestOfASettledBoardFiresTheDecoysEvent)
{
    TypeBoard(*this, "@#_\\n#_@", true);
    const auto board = Find<CBallDropMinigame>(kBoard);
    ASSERT_FALSE(board->IsBoardBusy());
    const int before = Count("tag", "decoy down");
    board->CheckBottomRow();
    EXPECT_EQ(Count("tag", "decoy down"), before + 1);
    EXPECT_EQ(Finishes(), 0);
}

// Two balls over one hole column fall in one pass and land stacked on the
// first block below.
TEST_F(BallDropTest, BallsOneAboveTheOtherFallTogetherAndLandStacked)
{
    TypeBoard(*this, "#@#\\n#@#\\n#_#\\n#_#\\n###", false);
    // The board was typed after the first entry: let it drop as an entry does.
    Find<CBallDropMinigame>(kBoard)->DropBalls();
    Frames(2);
    EXPECT_TRUE(Ball(0)->IsFlying());
    EXPECT_TRUE(Ball(1)->IsFlying()) << "both start in the same pass";
    Seconds(0.6f);
    EXPECT_EQ(Ball(1)->GetRow(), 3);
    EXPECT_EQ(Ball(0)->GetRow(), 2);
    EXPECT_EQ(Ball(1)->GetPosition(), vec2(40.0f, 120.0f));
    EXPECT_EQ(Ball(0)->GetPosition(), vec2(40.0f, 80.0f));
    EXPECT_FALSE(Find<CBallDropMinigame>(kBoard)->IsBoardBusy()) << "one pass: nothing falls after it";
    EXPECT_EQ(Finishes(), 0) << "the bottom row is the blocks";
}

// A text ending with a newline has an empty last row: the bottom row, which
// no ball can enter, so play never finishes the game.
TEST_F(BallDropTest, ATrailingNewlineMakesAnEmptyBottomRowNoBallReaches)
{
    TypeBoard(*this, "#@#\\n#_#\\n", false);
    const auto board = Find<CBallDropMinigame>(kBoard);
    ASSERT_EQ(board->GetRowCount(), 3u);
    ASSERT_NE(Row(2), nullptr);
    EXPECT_TRUE(Row(2)->GetCells().empty());
    board->DropBalls();
    Seconds(1.0f);
    EXPECT_EQ(Ball(0)->GetRow(), 1) << "the empty row stops the fall";
    ClickButton(*this, "ControllButtonL2");
    Frames(2);
    EXPECT_FALSE(Row(2)->IsFlying()) << "a row without cells never moves";
    EXPECT_EQ(Finishes(), 0);
}

// While one row is held by a drag, another row's drag is refused: its moves
// carry nothing and its end leaves the held drag in force, so the board
// stays busy and refuses clicks until the held row is let go.
TEST_F(BallDropTest, ARefusedDragOfAnotherRowLeavesTheHeldDragInForce)
{
    TypeBoard(*this, "@####\\n#@###\\n#####", false);
    const auto board = Find<CBallDropMinigame>(kBoard);
    SDragGestureEventInfo held;
    held.position = Row(0)->GetGlobalPosition();
    Row(0)->DragStart(&held);
    ASSERT_TRUE(board->IsDragActive());
    SDragGestureEventInfo other;
    other.position = Row(1)->GetGlobalPosition();
    Row(1)->DragStart(&other);
    other.position.x += 40.0f;
    Row(1)->DragUpdate(&other);
    EXPECT_EQ(Row(1)->GetPosition(), vec2(0.0f, 40.0f)) << "the refused row does not follow the pointer";
    EXPECT_EQ(Ball(1)->GetPosition(), vec2(40.0f, 40.0f));
    Row(1)->DragEnd(&other);
    EXPECT_TRUE(board->IsDragActive()) << "the held row is still held";
    ClickButton(*this, "ControllButtonL1");
    Frames(1);
    EXPECT_FALSE(Row(1)->IsFlying()) << "no click while a row is held";
    held.position.x += 40.0f;
    Row(0)->DragUpdate(&held);
    Row(0)->DragEnd(&held);
    EXPECT_FALSE(board->IsDragActive());
    EXPECT_EQ(Row(0)->GetCurrentShift(), 1);
}

// A row stored far off its shifts, or at no number, snaps at the end of a
// drag to the nearest shift it may take, or to no shift.
TEST_F(BallDropTest, ARowStoredFarOffOrAtNoNumberSnapsToAShiftItMayTake)
{
    TypeBoard(*this, "#####\\n#@###\\n#####", false);
    const struct
    {
        float x;
        int shift;
        float snapped;
    } cases[] = {{1e30f, 2, 80.0f}, {-1e30f, -2, -80.0f}, {std::numeric_limits<float>::quiet_NaN(), 0, 0.0f}};
    for (const auto& c : cases)
    {
        const std::shared_ptr<CBDBlocksRow> row = Row(0);
        row->SetPosition(vec2(c.x, row->GetPosition().y));
        SDragGestureEventInfo info;
        info.position = vec2(400.0f, 200.0f);
        row->DragStart(&info);
        row->DragEnd(&info);
        Frames(1);
        EXPECT_EQ(row->GetCurrentShift(), c.shift) << c.x;
        EXPECT_FLOAT_EQ(row->GetPosition().x, c.snapped) << c.x;
    }
}

// Each unknown character is one warning naming the board, the line and the
// character's code (a carriage return before a line break too, and never
// raw in the line), and takes no cell.
TEST_F(BallDropTest, AnUnknownCharacterIsLoggedOnceAndLeftOut)
{
    const struct
    {
        const char* text;
        const char* code;
        std::vector<int> firstRow;
        vec2 ball;
    } cases[] = {
        {"#x_@\\n###", "line 1: 0x78)", {1, 0, 0}, {80.0f, 0.0f}},
        {"#_@\r\\n###", "line 1: 0x0D)", {1, 0, 0}, {80.0f, 0.0f}},
    };
    const auto board = Find<CBallDropMinigame>(kBoard);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.code);
        const LogCapture log;
        ASSERT_TRUE(board->FindProperty("Board description", "")->SetValue(std::string(c.text)));
        const std::vector<std::string> lines = log.Lines();
        EXPECT_EQ(log.Count("Unknown character found while parsing ball drop board."), 1u)
            << testing::PrintToString(lines);
        EXPECT_EQ(log.Count(board->GetFullName() + ", " + c.code), 1u) << testing::PrintToString(lines);
        for (const std::string& line : lines)
            EXPECT_EQ(line.find('\r'), std::string::npos) << testing::PrintToString(line);
        EXPECT_EQ(Row(0)->GetCells(), c.firstRow);
        EXPECT_EQ(Ball(0)->GetPosition(), c.ball) << "the rest of the line moved one cell left";
    }
}

// A board whose balls rest as it starts (a game saved so) is tested at its
// start, since no ball falls to test it: every proper ball on the bottom row
// finishes it, a decoy there or a proper ball above does not.
TEST_F(BallDropTest, ABoardStartedWithItsBallsAtRestIsTestedAtOnce)
{
    const struct
    {
        const char* text;
        bool decoyBall1;
        int finishes;
    } cases[] = {
        {"###\\n@#@", false, 1},
        {"###\\n@#@", true, 0},
        {"@##\\n#_@", false, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.text) + (c.decoyBall1 ? ", Ball1 a decoy" : ""));
        Shutdown();
        Boot("ball_drop.kelmmap", 1);
        ASSERT_FALSE(HasFatalFailure());
        TypeBoard(*this, c.text, c.decoyBall1);
        Frames(4);
        EXPECT_FALSE(Find<CBallDropMinigame>(kBoard)->IsBoardBusy()) << "no ball falls";
        EXPECT_EQ(Finishes(), c.finishes);
        EXPECT_EQ(Count("tag", "decoy down"), 0) << "only a ball that reaches the bottom row fires the event";
    }
}

// The skip lays the three proper balls on the free cells of "_#__" from the
// left; a later entry drops nothing.
TEST_F(BallDropTest, TheSkipFillsTheBottomRowAndLeavingAndReenteringMovesNoBall)
{
    TypeBoard(*this, "@@@\\n###\\n_#__", false);
    Skip();
    Frames(4);
    ASSERT_EQ(Count("trigger", "Minigame skipped Board"), 1);
    const std::vector<float> xs = {0.0f, 80.0f, 120.0f};
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_EQ(Ball(k)->GetPosition(), vec2(xs[size_t(k)], 80.0f)) << k;
        EXPECT_EQ(Ball(k)->GetRow(), 2) << k;
    }
    Find<CBallDropMinigame>(kBoard)->EnterLocation();
    Seconds(1.0f);
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_EQ(Ball(k)->GetPosition(), vec2(xs[size_t(k)], 80.0f)) << k;
        EXPECT_FALSE(Ball(k)->IsFlying()) << k;
    }
}
} // namespace BallDropTests

Tarvo::Test::SMinigameRow BallDropRow()
{
    using namespace BallDropTests;
    SMinigameRow row;
    row.name = "BallDrop";
    row.scene = "ball_drop.kelmmap";
    // The ball of column 0 falls through once row 2 is dragged one cell left
    // and row 1 clicked two cells left.
    row.solve = {[](MinigameRig& rig) { TypeBoard(rig, "@##\\n##_\\n#__", false); },
                 [](MinigameRig& rig)
                 {
                     rig.Drag(kBoard + ".Rows.Row2", vec2(-40.0f, 0.0f), 8);
                     rig.Seconds(0.2f);
                 },
                 [](MinigameRig& rig)
                 {
                     ClickButton(rig, "ControllButtonL1");
                     rig.Seconds(0.6f);
                 },
                 [](MinigameRig& rig)
                 {
                     ClickButton(rig, "ControllButtonL1");
                     rig.Seconds(1.2f);
                 }};
    row.wrongMove = [](MinigameRig& rig)
    {
        ClickButton(rig, "ControllButtonR1");
        rig.Seconds(1.2f);
    };
    row.saveIndex = 2;
    row.minigame = kBoard;
    row.afterSkip = [](MinigameRig& rig)
    {
        const auto ball = rig.Find<CBDBall>(kBoard + ".Balls.Ball0");
        ASSERT_NE(ball, nullptr);
        EXPECT_EQ(ball->GetRow(), 2);
        EXPECT_EQ(ball->GetPosition(), vec2(40.0f, 80.0f));
    };
    return row;
}

// The rolling-balls puzzle through the rig (tests/fixtures/minigames/
// rolling_balls.kelmmap): the minigame "Table" at (300, 150), "Object size"
// 40, "Ball speed" 400; each test types its board into "Board description".
#include "minigames/support/MinigameRig.h"

#include "minigames/rolling_balls/RollingBalls.h"
#include "reflection/Property.h"
#include "support/LogCapture.h"

#include <map>
#include <set>

namespace RollingBallsTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

const std::string kTable = "Screen.Table";
const char* const kArrowNames[4] = {"MoveButton_Up", "MoveButton_Down", "MoveButton_Left", "MoveButton_Right"};

std::shared_ptr<CRollingBallsMinigame> Table(const MinigameRig& rig)
{
    return rig.Find<CRollingBallsMinigame>(kTable);
}

void SetField(const MinigameRig& rig, const std::string& field, const std::string& value)
{
    const auto table = Table(rig);
    ASSERT_NE(table, nullptr);
    const std::shared_ptr<IProperty> property = table->FindProperty(field, "");
    ASSERT_NE(property, nullptr) << field;
    ASSERT_TRUE(property->SetValue(value)) << field;
}

std::shared_ptr<CRBBall> BallOf(const MinigameRig& rig, int number)
{
    return rig.Find<CRBBall>(kTable + ".Balls.Ball" + std::to_string(number));
}

std::string ArrowPath(int direction)
{
    return kTable + ".MoveButtons." + kArrowNames[direction];
}

// Types the board, gives the balls their patterns, launches the game.
void TypeBoard(MinigameRig& rig, const std::string& text, const std::map<int, std::string>& patterns = {})
{
    SetField(rig, "Board description", text);
    for (const auto& [number, pattern] : patterns)
    {
        const auto ball = BallOf(rig, number);
        ASSERT_NE(ball, nullptr) << number;
        ball->SetPattern(pattern);
    }
    rig.Click("Screen.Plaque");
}

// Clicks the ball unless it is selected already (its arrows show), as a
// player does.
void SelectBall(MinigameRig& rig, int number)
{
    if (Table(rig)->GetSelectedBall() != BallOf(rig, number))
        rig.Click(kTable + ".Balls.Ball" + std::to_string(number));
}

// Clicks an arrow of the selected ball and lets the roll end.
void Roll(MinigameRig& rig, int direction)
{
    rig.Click(ArrowPath(direction));
    rig.Seconds(0.6f);
}

std::pair<int, int> Cell(int column, int row)
{
    return {column, row};
}

class RollingBallsTest : public MinigameRig
{
protected:
    void SetUp() override
    {
        Boot("rolling_balls.kelmmap", 1);
    }
    std::shared_ptr<CRBMoveButton> Arrow(int direction) const
    {
        return Find<CRBMoveButton>(ArrowPath(direction));
    }
    std::set<int> VisibleArrows() const
    {
        std::set<int> shown;
        for (int d = 0; d < 4; ++d)
            if (Arrow(d) && Arrow(d)->IsVisible())
                shown.insert(d);
        return shown;
    }
    int Finishes() const { return Count("trigger", "Minigame finished Table"); }
};

struct SPieceCase
{
    std::string path; // under the table
    std::pair<int, int> cell;
};

struct SBoardCase
{
    std::string text;
    std::vector<SPieceCase> pieces;
    std::vector<std::string> absent;
    int width;
    int height;
    size_t warnings;
};

// Each character takes a column and a running number over all rows; a line
// break (typed or real) is no character; a text ending in one has a last,
// empty row and an empty text none. A blank, a carriage return or a lone
// backslash is an unknown character: warned, yet it takes its column.
TEST_F(RollingBallsTest, TheTypedTextGivesNamedPiecesOnTheirCells)
{
    const std::vector<SBoardCase> cases = {
        {"#@_#",
         {{"Obstacles.Obstacle1", Cell(0, 0)},
          {"Balls.Ball2", Cell(1, 0)},
          {"FinishPoints.FinishPoint3", Cell(2, 0)},
          {"Obstacles.Obstacle4", Cell(3, 0)}},
         {},
         4,
         1,
         0},
        {"##\\n#@", {{"Balls.Ball4", Cell(1, 1)}, {"Obstacles.Obstacle3", Cell(0, 1)}}, {"Balls.Ball5"}, 4, 2, 0},
        {"@\\n", {{"Balls.Ball1", Cell(0, 0)}}, {}, 4, 2, 0},
        {"#x@\\n_", {{"Balls.Ball3", Cell(2, 0)}, {"FinishPoints.FinishPoint4", Cell(0, 1)}}, {}, 4, 2, 1},
        {"......@\\n._", {{"Balls.Ball7", Cell(6, 0)}, {"FinishPoints.FinishPoint9", Cell(1, 1)}}, {}, 7, 2, 0},
        {"", {}, {"Balls.Ball1", "Obstacles.Obstacle1"}, 7, 0, 0},
        {"@\n_", {{"Balls.Ball1", Cell(0, 0)}, {"FinishPoints.FinishPoint2", Cell(0, 1)}}, {}, 7, 2, 0},
        {"#\\\\n@", {{"Obstacles.Obstacle1", Cell(0, 0)}, {"Balls.Ball4", Cell(3, 0)}}, {}, 7, 1, 2},
        {"@\r\\n_", {{"Balls.Ball1", Cell(0, 0)}, {"FinishPoints.FinishPoint3", Cell(0, 1)}}, {}, 7, 2, 1},
        {" @", {{"Balls.Ball2", Cell(1, 0)}}, {"Balls.Ball1"}, 7, 1, 1},
    };
    for (const SBoardCase& test : cases)
    {
        const LogCapture log;
        SetField(*this, "Board description", test.text);
        const auto table = Table(*this);
        EXPECT_EQ(log.Count("Unknown character found while parsing rolling balls board."), test.warnings)
            << test.text;
        EXPECT_EQ(table->GetBoardWidth(), test.width) << test.text << ": the width never falls";
        EXPECT_EQ(table->GetBoardHeight(), test.height) << test.text;
        for (const SPieceCase& piece : test.pieces)
        {
            const auto object = Find<CRBObject>(kTable + "." + piece.path);
            ASSERT_NE(object, nullptr) << test.text << " " << piece.path;
            EXPECT_EQ(object->GetBoardPosition(), piece.cell) << test.text << " " << piece.path;
            EXPECT_EQ(object->GetPosition(), vec2(40.0f * float(piece.cell.first), 40.0f * float(piece.cell.second)))
                << test.text << " " << piece.path;
            EXPECT_FLOAT_EQ(object->GetWidth(), 40.0f);
            if (const auto ball = std::dynamic_pointer_cast<CRBBall>(object))
            {
                EXPECT_EQ(ball->GetStartCell(), piece.cell) << test.text << " " << piece.path;
            }
        }
        for (const std::string& path : test.absent)
            EXPECT_EQ(Object(kTable + "." + path), nullptr) << test.text << " " << path;
    }
}

// The warning names the table and the cell; a control character is written
// by its code, never raw into the log line.
TEST_F(RollingBallsTest, TheUnknownCharacterWarningNamesTheCellAndWritesNoControlCharacter)
{
    const LogCapture log;
    SetField(*this, "Board description", "@\r\\n\t_x");
    std::vector<std::string> warnings;
    for (const std::string& line : log.Lines())
        if (line.find("Unknown character found while parsing rolling balls board.") != std::string::npos)
            warnings.push_back(line);
    ASSERT_EQ(warnings.size(), 3u) << testing::PrintToString(log.Lines());
    const char* const cells[3] = {"row 0, column 1: character 13", "row 1, column 0: character 9",
                                  "row 1, column 2: 'x'"};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_NE(warnings[i].find(kTable), std::string::npos) << warnings[i];
        EXPECT_NE(warnings[i].find(cells[i]), std::string::npos) << warnings[i];
        EXPECT_EQ(warnings[i].find_first_of("\r\t"), std::string::npos) << testing::PrintToString(warnings[i]);
    }
}

// A second typing replaces the board; the lists hold each piece once, also
// after the gathering at the start.
TEST_F(RollingBallsTest, ARegeneratedBoardListsEachPieceOnce)
{
    SetField(*this, "Board description", "@@_#\\n####");
    SetField(*this, "Board description", "#@_");
    const auto table = Table(*this);
    const auto counts = [&table]()
    {
        return std::vector<size_t>{table->GetObstacleCount(), table->GetBallCount(), table->GetFinishPointCount(),
                                   table->GetMoveButtonCount()};
    };
    EXPECT_EQ(counts(), (std::vector<size_t>{1, 1, 1, 4}));
    Click("Screen.Plaque");
    EXPECT_EQ(counts(), (std::vector<size_t>{1, 1, 1, 4}));
    EXPECT_EQ(table->GetChildCount(), 5) << "the event group and the four board groups";
    EXPECT_EQ(Object(kTable + ".Balls.Ball1"), nullptr) << "the first board's ball is gone";
    for (int d = 0; d < 4; ++d)
    {
        ASSERT_NE(Arrow(d), nullptr) << d;
        EXPECT_EQ(Arrow(d)->GetButtonType(), d);
        EXPECT_FALSE(Arrow(d)->IsVisible()) << d;
    }
}

struct SRollCase
{
    std::string text;
    int ball;
    int direction;
    std::pair<int, int> stop;
};

// The ball stops before the nearest wall or ball or at the edge; finish
// points never stop it. The boards share the width of the widest so far (6);
// each has a finish point it leaves empty, so that no roll solves it.
TEST_F(RollingBallsTest, ABallRollsUntilTheNextCellIsBlocked)
{
    const std::vector<SRollCase> cases = {
        {"@..@.#\\n_", 1, 3, Cell(2, 0)},   {"@_._#", 1, 3, Cell(3, 0)},       {"#..@\\n_", 4, 2, Cell(1, 0)},
        {"@\\n.\\n_\\n", 1, 1, Cell(0, 3)}, {".\\n_\\n@", 3, 0, Cell(0, 0)}, {"..@..\\n_", 3, 3, Cell(5, 0)},
    };
    for (const SRollCase& test : cases)
    {
        TypeBoard(*this, test.text);
        SelectBall(*this, test.ball);
        Roll(*this, test.direction);
        const auto ball = BallOf(*this, test.ball);
        ASSERT_NE(ball, nullptr) << test.text;
        EXPECT_EQ(ball->GetBoardPosition(), test.stop) << test.text;
        EXPECT_EQ(ball->GetPosition(), vec2(40.0f * float(test.stop.first), 40.0f * float(test.stop.second)))
            << test.text;
        EXPECT_FALSE(Table(*this)->IsRolling()) << test.text;
        Table(*this)->StopGame();
    }
}

TEST_F(RollingBallsTest, TheOtherBallStaysAndTheRollTakesItsDistanceOverTheSpeed)
{
    TypeBoard(*this, "@..@.#\\n###_##");
    SelectBall(*this, 1);
    Click(ArrowPath(CRBMoveButton::kRight));
    // 80 px at 400 px/s: 0.2 s, 12.8 frames, from the press on (the click
    // takes two frames more).
    Frames(8);
    EXPECT_TRUE(Table(*this)->IsRolling());
    EXPECT_TRUE(VisibleArrows().empty()) << "no arrows while rolling";
    EXPECT_GT(BallOf(*this, 1)->GetPosition().x, 40.0f);
    EXPECT_LT(BallOf(*this, 1)->GetPosition().x, 80.0f);
    Frames(4);
    EXPECT_FALSE(Table(*this)->IsRolling());
    EXPECT_EQ(BallOf(*this, 1)->GetBoardPosition(), Cell(2, 0));
    EXPECT_EQ(BallOf(*this, 4)->GetBoardPosition(), Cell(3, 0));
    EXPECT_EQ(BallOf(*this, 4)->GetPosition(), vec2(120.0f, 0.0f));
    EXPECT_EQ(Table(*this)->GetSelectedBall(), BallOf(*this, 1)) << "the ball stays selected";
    EXPECT_EQ(VisibleArrows(), (std::set<int>{CRBMoveButton::kLeft})) << "right is the other ball";
}

struct SArrowCase
{
    std::string text;
    int ball;
    std::set<int> shown;
};

// Arrows stand on the free neighbours only: the edge, a wall and a ball hide
// one; a finish point does not.
TEST_F(RollingBallsTest, ArrowsAppearOnlyTowardFreeNeighbours)
{
    const std::vector<SArrowCase> cases = {
        {"#@_\\n...", 2, {CRBMoveButton::kDown, CRBMoveButton::kRight}},
        {"...\\n.@.\\n...", 5, {0, 1, 2, 3}},
        {"@@", 1, {}},
        {".#.\\n#@#\\n.@.", 5, {}},
        {"_._\\n_@_", 5, {CRBMoveButton::kUp, CRBMoveButton::kLeft, CRBMoveButton::kRight}},
    };
    for (const SArrowCase& test : cases)
    {
        TypeBoard(*this, test.text);
        SelectBall(*this, test.ball);
        EXPECT_EQ(VisibleArrows(), test.shown) << test.text;
        const auto [column, row] = BallOf(*this, test.ball)->GetBoardPosition();
        const vec2 offsets[4] = {vec2(0.0f, -1.0f), vec2(0.0f, 1.0f), vec2(-1.0f, 0.0f), vec2(1.0f, 0.0f)};
        for (const int d : test.shown)
            EXPECT_EQ(Arrow(d)->GetPosition(), 40.0f * (vec2(float(column), float(row)) + offsets[d]))
                << test.text << " arrow " << d;
        Table(*this)->StopGame();
    }
}

TEST_F(RollingBallsTest, ClicksSelectDeselectAndSwitchBallsButNotWhileRollingOrStopped)
{
    SetField(*this, "Board description", "@...\\n....\\n.._@");
    Click(kTable + ".Balls.Ball1");
    EXPECT_EQ(Table(*this)->GetSelectedBall(), nullptr) << "not before the launch";
    Click("Screen.Plaque");
    Click(kTable + ".Balls.Ball1");
    EXPECT_EQ(Table(*this)->GetSelectedBall(), BallOf(*this, 1));
    EXPECT_EQ(VisibleArrows(), (std::set<int>{CRBMoveButton::kDown, CRBMoveButton::kRight}));
    Click(kTable + ".Balls.Ball12");
    EXPECT_EQ(Table(*this)->GetSelectedBall(), BallOf(*this, 12)) << "another ball takes the selection";
    EXPECT_EQ(VisibleArrows(), (std::set<int>{CRBMoveButton::kUp, CRBMoveButton::kLeft}));
    EXPECT_EQ(Arrow(CRBMoveButton::kUp)->GetPosition(), vec2(120.0f, 40.0f));
    Click(kTable + ".Balls.Ball12");
    EXPECT_EQ(Table(*this)->GetSelectedBall(), nullptr) << "the selected ball clicked again";
    EXPECT_TRUE(VisibleArrows().empty());

    Click(kTable + ".Balls.Ball1");
    Click(ArrowPath(CRBMoveButton::kDown));
    ASSERT_TRUE(Table(*this)->IsRolling());
    Click(kTable + ".Balls.Ball12");
    EXPECT_EQ(Table(*this)->GetSelectedBall(), BallOf(*this, 1)) << "a click during the roll is ignored";
    Seconds(0.6f);
    EXPECT_EQ(BallOf(*this, 1)->GetBoardPosition(), Cell(0, 2));
    RightClick(kTable + ".Balls.Ball12");
    EXPECT_EQ(Table(*this)->GetSelectedBall(), BallOf(*this, 1)) << "only the left button selects";
}

struct SSolvedCase
{
    std::string text;
    std::map<int, std::string> balls;
    std::map<int, std::string> points;
    bool solved;
};

TEST_F(RollingBallsTest, TheBoardIsSolvedWhenEveryFinishPointHoldsABallOfItsPattern)
{
    // The balls stand where the table puts them on each finish point.
    const std::vector<SSolvedCase> cases = {
        {"@.", {}, {}, true},
        {"_.", {}, {}, false},
        {"@_", {{1, "red"}}, {{2, "red"}}, true},
        {"@_", {{1, "Red"}}, {{2, "red"}}, false},
        {"@_", {{1, ""}}, {{2, ""}}, true},
        {"@@__", {{1, "red"}, {2, "blue"}}, {{3, "red"}, {4, "blue"}}, true},
        {"@@__", {{1, "red"}, {2, "blue"}}, {{3, "blue"}, {4, "red"}}, false},
        {"@@__", {{1, "red"}, {2, "red"}}, {{3, "red"}, {4, "blue"}}, false},
    };
    for (const SSolvedCase& test : cases)
    {
        SetField(*this, "Board description", test.text);
        std::vector<std::shared_ptr<CRBFinishPoint>> points;
        for (const auto& [number, pattern] : test.points)
        {
            const auto point = Find<CRBFinishPoint>(kTable + ".FinishPoints.FinishPoint" + std::to_string(number));
            ASSERT_NE(point, nullptr);
            point->SetCorrectPattern(pattern);
            points.push_back(point);
        }
        size_t index = 0;
        for (const auto& [number, pattern] : test.balls)
        {
            const auto ball = BallOf(*this, number);
            ball->SetPattern(pattern);
            if (index < points.size())
            {
                const auto [column, row] = points[index++]->GetBoardPosition();
                ball->SetBoardPosition(column, row);
            }
        }
        EXPECT_EQ(Table(*this)->IsSolved(), test.solved) << test.text << " case " << (&test - cases.data());
    }
}

// A board without finish points is solved by any roll: the first one ends
// the game, with the arrows hidden.
TEST_F(RollingBallsTest, ABoardWithoutFinishPointsFinishesAtTheEndOfTheFirstRoll)
{
    TypeBoard(*this, "@..#");
    ASSERT_EQ(Finishes(), 0) << "launching alone finishes nothing";
    SelectBall(*this, 1);
    Roll(*this, CRBMoveButton::kRight);
    EXPECT_EQ(BallOf(*this, 1)->GetBoardPosition(), Cell(2, 0));
    EXPECT_EQ(Finishes(), 1);
    EXPECT_TRUE(VisibleArrows().empty());
}

// Content's "ResetBoard" during a roll ends the roll at once, then every
// ball goes back to its start cell with nothing selected.
TEST_F(RollingBallsTest, ResetBoardEndsTheRollAndReturnsTheBalls)
{
    TypeBoard(*this, "@...\\n.@..\\n..._");
    SelectBall(*this, 6);
    Roll(*this, CRBMoveButton::kRight);
    SelectBall(*this, 1);
    Click(ArrowPath(CRBMoveButton::kDown));
    Frames(2);
    ASSERT_TRUE(BallOf(*this, 1)->IsFlying());
    EXPECT_TRUE(Call(kTable, "ResetBoard"));
    EXPECT_FALSE(BallOf(*this, 1)->IsFlying());
    EXPECT_FALSE(Table(*this)->IsRolling());
    EXPECT_EQ(Table(*this)->GetSelectedBall(), nullptr);
    EXPECT_TRUE(VisibleArrows().empty());
    EXPECT_EQ(BallOf(*this, 1)->GetBoardPosition(), Cell(0, 0));
    EXPECT_EQ(BallOf(*this, 1)->GetPosition(), vec2(0.0f, 0.0f));
    EXPECT_EQ(BallOf(*this, 6)->GetBoardPosition(), Cell(1, 1));
    EXPECT_EQ(BallOf(*this, 6)->GetPosition(), vec2(40.0f, 40.0f));
    Seconds(0.5f);
    EXPECT_EQ(BallOf(*this, 1)->GetPosition(), vec2(0.0f, 0.0f)) << "nothing moves on";
    EXPECT_EQ(Finishes(), 0);
}

// A "ResetBoard" during the roll that solves the board lets that roll end
// first: the player's winning move finishes the game, then the balls go back
// to their start cells with nothing selected.
TEST_F(RollingBallsTest, ResetBoardDuringTheWinningRollFinishesItFirst)
{
    TypeBoard(*this, "@._");
    SelectBall(*this, 1);
    Click(ArrowPath(CRBMoveButton::kRight));
    Frames(2);
    ASSERT_TRUE(BallOf(*this, 1)->IsFlying());
    EXPECT_TRUE(Call(kTable, "ResetBoard"));
    EXPECT_EQ(BallOf(*this, 1)->GetBoardPosition(), Cell(0, 0));
    EXPECT_EQ(Table(*this)->GetSelectedBall(), nullptr);
    EXPECT_TRUE(VisibleArrows().empty());
    Seconds(0.5f);
    EXPECT_EQ(Finishes(), 1);
}

// Two balls of one pattern and two finish points of it: the first ball of
// the list goes to the first point; the board positions stay.
TEST_F(RollingBallsTest, TheSkipSendsTheBallsOfEachPatternToItsPointsInListOrder)
{
    TypeBoard(*this, "@@@\\n.__", {{1, "moon"}, {2, "sun"}, {3, "moon"}});
    for (const char* point : {".FinishPoints.FinishPoint5", ".FinishPoints.FinishPoint6"})
        Find<CRBFinishPoint>(kTable + point)->SetCorrectPattern("moon");
    Skip();
    Frames(4);
    ASSERT_EQ(Count("trigger", "Minigame skipped Table"), 1);
    EXPECT_EQ(BallOf(*this, 1)->GetPosition(), vec2(40.0f, 40.0f));
    EXPECT_EQ(BallOf(*this, 3)->GetPosition(), vec2(80.0f, 40.0f));
    EXPECT_EQ(BallOf(*this, 2)->GetPosition(), vec2(40.0f, 0.0f)) << "no point of its pattern";
    EXPECT_EQ(BallOf(*this, 1)->GetBoardPosition(), Cell(0, 0));
    EXPECT_TRUE(VisibleArrows().empty());
}

struct SClampCase
{
    std::string field;
    std::string value;
    float speed;
    int width;
    bool warned;
};

// A speed at or below zero (or not a number) would start no roll; a negative
// board size would make no sense: both are mended when edited.
TEST_F(RollingBallsTest, EditedSpeedAndSizeAreKeptInRange)
{
    const std::vector<SClampCase> cases = {
        {"Ball speed", "0", CRollingBallsMinigame::kMinBallSpeed, 0, true},
        {"Ball speed", "-40", CRollingBallsMinigame::kMinBallSpeed, 0, true},
        {"Ball speed", "250", 250.0f, 0, false},
        {"Board Width", "-3", 250.0f, 0, false},
        {"Board Width", "6", 250.0f, 6, false},
    };
    for (const SClampCase& test : cases)
    {
        const LogCapture log;
        SetField(*this, test.field, test.value);
        EXPECT_FLOAT_EQ(Table(*this)->GetBallSpeed(), test.speed) << test.field << " " << test.value;
        EXPECT_EQ(Table(*this)->GetBoardWidth(), test.width) << test.field << " " << test.value;
        EXPECT_EQ(log.Contains("\"Ball speed\""), test.warned) << test.field << " " << test.value;
    }
}

// The same mending at load: the fixture's second table is saved with a
// speed of -5 and a width of -2.
TEST_F(RollingBallsTest, LoadedSpeedAndSizeAreKeptInRange)
{
    const auto crooked = Find<CRollingBallsMinigame>("Screen.Crooked");
    ASSERT_NE(crooked, nullptr);
    EXPECT_FLOAT_EQ(crooked->GetBallSpeed(), CRollingBallsMinigame::kMinBallSpeed);
    EXPECT_EQ(crooked->GetBoardWidth(), 0);
    EXPECT_EQ(crooked->GetBoardHeight(), 1);
}

// A roll that cannot fly (every cell at one place with "Object size" 0)
// ends at once with an error; an arrow of no direction does nothing.
TEST_F(RollingBallsTest, ARollWithoutFlightEndsAtOnceAndAnArrowOfNoDirectionDoesNothing)
{
    TypeBoard(*this, "@...\\n..._");
    SelectBall(*this, 1);
    const auto arrow = Arrow(CRBMoveButton::kRight);
    arrow->SetButtonType(7);
    const LogCapture quiet;
    Table(*this)->MoveSelectedBall(arrow);
    EXPECT_FALSE(Table(*this)->IsRolling());
    EXPECT_EQ(BallOf(*this, 1)->GetBoardPosition(), Cell(0, 0));
    EXPECT_EQ(quiet.Count("Rolling balls"), 0u) << testing::PrintToString(quiet.Lines());
    EXPECT_EQ(Table(*this)->FindRollTarget(0, 0, 7), Cell(0, 0));
    arrow->SetButtonType(CRBMoveButton::kRight);

    SetField(*this, "Object size", "0");
    const LogCapture log;
    Table(*this)->MoveSelectedBall(Arrow(CRBMoveButton::kDown));
    EXPECT_EQ(log.Count("could not roll"), 1u) << testing::PrintToString(log.Lines());
    EXPECT_FALSE(Table(*this)->IsRolling()) << "no rolling flag left set";
    EXPECT_FALSE(Table(*this)->IsMinigameBusy());
    EXPECT_EQ(BallOf(*this, 1)->GetBoardPosition(), Cell(0, 0)) << "the ball did not move";
    EXPECT_EQ(VisibleArrows(), (std::set<int>{CRBMoveButton::kDown, CRBMoveButton::kRight}));
    Table(*this)->OnBallClicked(BallOf(*this, 1));
    EXPECT_EQ(Table(*this)->GetSelectedBall(), nullptr) << "the ball takes clicks again";
}

// A piece deleted by hand leaves the lists' views: it neither blocks nor
// counts.
TEST_F(RollingBallsTest, ADeletedPieceNeitherBlocksNorCounts)
{
    TypeBoard(*this, "@.#.\\n_...", {{1, "x"}});
    const auto wall = Find<CRBObstacle>(kTable + ".Obstacles.Obstacle3");
    const auto point = Find<CRBFinishPoint>(kTable + ".FinishPoints.FinishPoint5");
    ASSERT_TRUE(wall && point);
    Table(*this)->GetHierarchy()->DestroyObject(std::static_pointer_cast<IHierarchyObject>(wall));
    EXPECT_TRUE(Table(*this)->IsCellFree(2, 0)) << "the wall is held here, but off the board";
    SelectBall(*this, 1);
    Roll(*this, CRBMoveButton::kRight);
    EXPECT_EQ(BallOf(*this, 1)->GetBoardPosition(), Cell(3, 0));
    EXPECT_EQ(Finishes(), 0) << "the finish point wants another pattern";
    EXPECT_FALSE(Table(*this)->IsSolved());
    Table(*this)->GetHierarchy()->DestroyObject(std::static_pointer_cast<IHierarchyObject>(point));
    EXPECT_TRUE(Table(*this)->IsSolved()) << "no finish point is left";
}
} // namespace RollingBallsTests

Tarvo::Test::SMinigameRow RollingBallsRow()
{
    using namespace RollingBallsTests;
    SMinigameRow row;
    row.name = "RollingBalls";
    row.scene = "rolling_balls.kelmmap";
    // The red ball goes down, then right onto the red point; the wrong move
    // rolls the blue ball down onto it instead.
    row.solve = {[](MinigameRig& rig)
                 {
                     TypeBoard(rig, "#@.@#\\n#...#\\n#.._#", {{2, "red"}, {4, "blue"}});
                     rig.Find<CRBFinishPoint>(kTable + ".FinishPoints.FinishPoint14")->SetCorrectPattern("red");
                 },
                 [](MinigameRig& rig)
                 {
                     SelectBall(rig, 2);
                     Roll(rig, CRBMoveButton::kDown);
                 },
                 [](MinigameRig& rig)
                 {
                     SelectBall(rig, 2);
                     Roll(rig, CRBMoveButton::kRight);
                 }};
    row.wrongMove = [](MinigameRig& rig)
    {
        SelectBall(rig, 4);
        Roll(rig, CRBMoveButton::kDown);
        ASSERT_EQ(BallOf(rig, 4)->GetBoardPosition(), Cell(3, 2)) << "the blue ball stands on the red point";
    };
    row.saveIndex = 2;
    // The ball selected at a save is not selected after the load: the
    // arrows that a selection shows are hidden.
    row.resetAtLoad = {"MoveButtons#0"};
    row.minigame = kTable;
    row.afterSkip = [](MinigameRig& rig)
    {
        const auto ball = BallOf(rig, 2);
        ASSERT_NE(ball, nullptr);
        EXPECT_EQ(ball->GetPosition(), vec2(120.0f, 80.0f)) << "the red ball on the red point";
        EXPECT_EQ(BallOf(rig, 4)->GetPosition(), vec2(120.0f, 0.0f));
    };
    return row;
}

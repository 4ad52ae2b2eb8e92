// The demo's path wing (demo/Game/path_wing.kelmmap) loaded as the game
// loads it: the knot board and the arrow maze are solved the way a player
// solves them, or skipped.
#include "minigames/MinigameTestScene.h"

#include "input/Cursor.h"
#include "input/GestureEvents.h"
#include "input/RecordingCursorDevice.h"
#include "minigames/core/MinigameObject.h"
#include "minigames/find_path/FindPath.h"
#include "minigames/grog/Grog.h"
#include "minigames/map_walk/MapWalk.h"
#include "minigames/maze/Maze.h"
#include "minigames/pathpoints/Pathpoint.h"
#include "minigames/untangle/Untangle.h"

#ifdef TARVO_DEMO_DIR
namespace PathWingDemoTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

constexpr const char* kKnots = "Screen.Knot Board";
constexpr const char* kMaze = "Screen.Arrow Maze";

class PathWingDemoTest : public MinigameSceneTest
{
protected:
    void SetUp() override
    {
        MinigameSceneTest::SetUp();
        LoadDemoLocation("path_wing.kelmmap");
    }
    // Pressed on the knot, dragged in four steps to its solution (the board
    // stands unturned and unscaled), released.
    void DragHome(const CUntangleMinigame& board, const std::shared_ptr<CUntangledKnot>& knot)
    {
        const vec2 target = board.GetGlobalPosition() + knot->GetSolution();
        const vec2 from = knot->GetGlobalPosition();
        SDragGestureEventInfo drag;
        drag.position = from;
        knot->HandleDragStart(&drag);
        for (int i = 1; i <= 4; ++i)
        {
            drag.position = from + (float(i) / 4.0f) * (target - from);
            knot->HandleDragUpdate(&drag);
            Step(1);
        }
        knot->HandleDragEnd(&drag);
        Step(1);
    }
};

TEST_F(PathWingDemoTest, TheKnotBoardStartsAsAStarAndDraggingEachKnotHomeUntanglesIt)
{
    const auto board = Find<CUntangleMinigame>(kKnots);
    ASSERT_NE(board, nullptr);
    board->LaunchGame();
    Step(1);
    ASSERT_EQ(board->GetKnots().size(), 5u);
    ASSERT_EQ(board->GetThreads().size(), 5u);
    for (const auto& thread : board->GetThreads())
        EXPECT_TRUE(thread->IsCrossed()) << thread->GetName();
    // The knots that already stand on their place are dragged too: a drag
    // end is what checks the board.
    const std::vector<std::shared_ptr<CUntangledKnot>> knots = board->GetKnots();
    for (const auto& knot : knots)
        DragHome(*board, knot);
    EXPECT_TRUE(board->IsFinished());
}

TEST_F(PathWingDemoTest, ASkipUntanglesTheKnotBoard)
{
    const auto board = Find<CUntangleMinigame>(kKnots);
    ASSERT_NE(board, nullptr);
    board->LaunchGame();
    board->InvokeSkip();
    Step(70);
    EXPECT_TRUE(board->IsFinished());
    EXPECT_TRUE(board->IsSolved());
}

// Arrows: down at (3, 2), left at (3, 4), right on the key at (1, 4).
TEST_F(PathWingDemoTest, ThreeArrowsLeadTheWalkerOverTheKeyToTheFlag)
{
    const auto maze = Find<CMazeMinigame>(kMaze);
    ASSERT_NE(maze, nullptr);
    maze->LaunchGame();
    Step(1);
    ASSERT_EQ(maze->CountKeys(), 1);
    const auto press = [&](int column, int row)
    {
        maze->Click(ClickLeft,
                    maze->GetGlobalPosition() + vec2(50.0f * float(column) + 25.0f, 50.0f * float(row) + 25.0f));
    };
    press(3, 2);
    press(3, 4);
    press(1, 4);
    EXPECT_EQ(maze->GetBlock(3, 2)->GetDirection(), 1);
    EXPECT_EQ(maze->GetBlock(3, 4)->GetDirection(), 2);
    EXPECT_EQ(maze->GetBlock(1, 4)->GetDirection(), 0);
    const auto go = Find<CWidget>(std::string(kMaze) + ".GO");
    ASSERT_NE(go, nullptr);
    go->Click(ClickLeft, go->GetGlobalPosition());
    for (int frame = 0; frame < 64 * 10 && !maze->IsFinished(); ++frame)
        Step(1);
    EXPECT_TRUE(maze->IsFinished());
    EXPECT_EQ(maze->GetCollectedKeys(), 1);
}
// From (0, 2) up to the first mark at (2, 0), then over to the second at (4, 2).
TEST_F(PathWingDemoTest, TheShortestWaysTakeThePinOverBothMarks)
{
    const auto map = Find<CMapMinigame>("Screen.Stepping Map");
    ASSERT_NE(map, nullptr);
    map->LaunchGame();
    Step(1);
    ASSERT_EQ(map->GetDestinationCount(), 2u);
    EXPECT_EQ(map->GetStepsLeft(), 4);
    const int way[][2] = {{0, 1}, {0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {4, 1}, {4, 2}};
    for (const auto& field : way)
    {
        vec2 at;
        map->LocalToGlobal(at, map->GetCellCenter(vec2(float(field[0]), float(field[1]))), true);
        map->Click(ClickLeft, at);
        for (int frame = 0; frame < 64 && map->IsMoving(); ++frame)
            Step(1);
        ASSERT_EQ(map->GetCurrentField(), vec2(float(field[0]), float(field[1])));
    }
    EXPECT_TRUE(map->IsFinished());
}

// The treasure map: dragged on its chart from the start mark over the
// crossing (its pin) and the bend to the treasure, the pointer on the paths.
TEST_F(PathWingDemoTest, TracingTheTreasureMapOverItsPathsFinishesIt)
{
    const auto game = Find<CFindPathMinigame>("Screen.Treasure Map");
    const auto chart = Find<CMinigameObject>("Screen.Treasure Map.Chart");
    ASSERT_NE(game, nullptr);
    ASSERT_NE(chart, nullptr);
    game->LaunchGame();
    Step(1);
    const vec2 origin = game->GetGlobalPosition();
    const vec2 way[] = {{14, 78}, {86, 46}, {120, 16}, {160, 70}};
    SDragGestureEventInfo drag;
    drag.position = origin + way[0];
    chart->HandleDragStart(&drag);
    ASSERT_TRUE(game->IsTracing());
    for (size_t leg = 1; leg < std::size(way); ++leg)
        for (int i = 1; i <= 6; ++i)
        {
            drag.position = origin + way[leg - 1] + (float(i) / 6.0f) * (way[leg] - way[leg - 1]);
            chart->HandleDragUpdate(&drag);
            Step(1);
            ASSERT_TRUE(game->IsTracing() || game->IsFinished()) << "leg " << leg << " step " << i;
        }
    EXPECT_TRUE(game->IsFinished());
    ASSERT_EQ(game->GetReachedCheckpoints().size(), 1u);
    EXPECT_EQ(game->GetReachedCheckpoints().front().lock()->GetName(), "Crossing");
}

TEST_F(PathWingDemoTest, ASkipDrawsOnlyTheTreasureMapsRoute)
{
    const auto game = Find<CFindPathMinigame>("Screen.Treasure Map");
    ASSERT_NE(game, nullptr);
    game->LaunchGame();
    Step(1);
    game->AutoSolve();
    Step(1);
    EXPECT_TRUE(game->IsFinished());
    std::vector<std::string> drawn;
    for (const std::shared_ptr<SPathSegment>& segment : game->GetDragSegments())
        drawn.push_back(segment->from.lock()->GetName() + "-" + segment->to.lock()->GetName());
    EXPECT_EQ(drawn, (std::vector<std::string>{"Start-Crossing", "Crossing-Bend", "Bend-Treasure"}));
}
// The cauldron: the ladle taken by a click and carried over the pieces of
// the symbol in play, each reported as the object under it (as the input
// system reports it); released, it flies home. Both symbols traced finish it.
TEST_F(PathWingDemoTest, TheLadleTracesBothSymbolsOfTheCauldron)
{
    const auto grog = Find<CGrogMinigame>("Screen.Grog Cauldron");
    const auto ladle = Find<CGrogLadleObject>("Screen.Grog Cauldron.Ladle");
    ASSERT_NE(grog, nullptr);
    ASSERT_NE(ladle, nullptr);
    grog->LaunchGame();
    Step(1);
    ASSERT_EQ(grog->GetSymbols().size(), 2u);
    EXPECT_FALSE(grog->HasCustomCursor());
    ladle->Click(ClickLeft, ladle->GetGlobalPosition());
    ASSERT_TRUE(ladle->IsTaken());
    EXPECT_TRUE(grog->HasCustomCursor()) << "the taken ladle is the pointer";
    std::vector<int> traced;
    for (int round = 0; round < 2; ++round)
    {
        const int active = grog->GetActiveSymbol();
        ASSERT_GE(active, 0);
        traced.push_back(active);
        SDragGestureEventInfo drag;
        drag.position = ladle->GetGlobalPosition();
        ladle->HandleDragStart(&drag);
        for (const std::weak_ptr<CGrogFocusObject>& entry : grog->GetSymbols()[size_t(active)])
        {
            const auto piece = entry.lock();
            if (piece->GetFocusType() != GrogFocusSymbolPiece)
                continue;
            drag.position = piece->GetGlobalPosition() + 0.5f * vec2(piece->GetWidth(), piece->GetHeight());
            drag.overTarget = piece;
            ladle->HandleDragUpdate(&drag);
            Step(1);
            EXPECT_TRUE(piece->IsPieceActive()) << piece->GetName();
        }
        drag.overTarget.reset();
        ladle->HandleDragEnd(&drag);
        for (int frame = 0; frame < 64 * 3 && grog->GetState() != EGrogState::Tracing; ++frame)
            Step(1);
    }
    EXPECT_TRUE(grog->IsFinished());
    EXPECT_NE(traced[0], traced[1]) << "the second symbol is the other one";
    EXPECT_FALSE(ladle->IsTaken()) << "the finish puts the ladle down";
}

// What the player sees of the ladle: taken, it is the pointer; while it is
// dragged the ladle itself follows the pointer (the pointer's picture of it
// hides) and each piece it traces shows lit where it lies; let go, the
// pointer is the ladle again, and put down, the pointer is the game's own
// again.
TEST_F(PathWingDemoTest, TheTakenLadleIsThePointerAndEachPieceItTracesShows)
{
    const auto cursor = std::make_shared<CCursor>(std::make_shared<RecordingCursorDevice>());
    CKelm::GetServiceSlots().cursor = cursor;
    const auto grog = Find<CGrogMinigame>("Screen.Grog Cauldron");
    const auto ladle = Find<CGrogLadleObject>("Screen.Grog Cauldron.Ladle");
    ASSERT_NE(grog, nullptr);
    ASSERT_NE(ladle, nullptr);
    grog->LaunchGame();
    Step(1);
    const std::string before = cursor->GetCurrentCursor().name;
    ladle->Click(ClickLeft, ladle->GetGlobalPosition());
    ASSERT_TRUE(ladle->IsTaken());
    EXPECT_EQ(cursor->GetCurrentCursor().name, "pw_ladle.png");
    EXPECT_TRUE(cursor->GetCurrentCursor().visible) << "the taken ladle shows as the pointer";

    const int active = grog->GetActiveSymbol();
    ASSERT_GE(active, 0);
    SDragGestureEventInfo drag;
    drag.position = ladle->GetGlobalPosition();
    ladle->HandleDragStart(&drag);
    EXPECT_FALSE(cursor->GetCurrentCursor().visible) << "the carried ladle itself is the pointer";
    std::vector<std::shared_ptr<CGrogFocusObject>> pieces;
    for (const std::weak_ptr<CGrogFocusObject>& entry : grog->GetSymbols()[size_t(active)])
        if (const auto piece = entry.lock(); piece->GetFocusType() == GrogFocusSymbolPiece)
            pieces.push_back(piece);
    ASSERT_GE(pieces.size(), 2u);
    // All but the last, so that the symbol stays in play.
    for (size_t i = 0; i + 1 < pieces.size(); ++i)
    {
        drag.position = pieces[i]->GetGlobalPosition();
        drag.overTarget = pieces[i];
        ladle->HandleDragUpdate(&drag);
        Step(1);
        for (size_t j = 0; j < pieces.size(); ++j)
        {
            bool shown = pieces[j]->GetGlobalColor().a > 0.0f && !pieces[j]->GetTextureName().empty();
            for (std::shared_ptr<CHierarchyObject> node = pieces[j]; node; node = node->GetParentObject())
                if (const auto drawn = std::dynamic_pointer_cast<CHierarchyObject2D>(node))
                    shown = shown && drawn->IsVisible();
            EXPECT_EQ(shown, j <= i) << pieces[j]->GetName() << " after " << pieces[i]->GetName();
        }
    }
    drag.overTarget.reset();
    ladle->HandleDragEnd(&drag);
    Step(1);
    EXPECT_EQ(cursor->GetCurrentCursor().name, "pw_ladle.png");
    EXPECT_TRUE(cursor->GetCurrentCursor().visible) << "let go, the ladle is the pointer again";
    ladle->Click(ClickLeft, ladle->GetGlobalPosition());
    ASSERT_FALSE(ladle->IsTaken());
    EXPECT_EQ(cursor->GetCurrentCursor().name, before);
    EXPECT_TRUE(cursor->GetCurrentCursor().visible);
}

TEST_F(PathWingDemoTest, ASkipFinishesTheCauldron)
{
    const auto grog = Find<CGrogMinigame>("Screen.Grog Cauldron");
    ASSERT_NE(grog, nullptr);
    grog->LaunchGame();
    Step(1);
    grog->InvokeSkip();
    Step(1);
    EXPECT_TRUE(grog->IsFinished());
    EXPECT_EQ(grog->GetActiveSymbol(), -1);
}
} // namespace PathWingDemoTests
#endif

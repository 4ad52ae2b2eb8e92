// The demo's mosaic wing (demo/Game/mosaic_wing.kelmmap) loaded as the game
// loads it: the portal wall is solved through its levers and the frog pond
// through its frogs, as a player solves them.
#include "minigames/MinigameTestScene.h"

#include "input/GestureEvents.h"
#include "minigames/jumping_blocks/JumpingBlocks.h"
#include "minigames/line_shift/Mosaic.h"
#include "minigames/line_shift/Portal.h"

#ifdef TARVO_DEMO_DIR
namespace MosaicWingDemoTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

constexpr const char* kWall = "Screen.Portal Wall";
constexpr const char* kPond = "Screen.Frog Pond";
constexpr const char* kMosaic = "Screen.Mosaic";

class MosaicWingDemoTest : public MinigameSceneTest
{
protected:
    void SetUp() override
    {
        MinigameSceneTest::SetUp();
        LoadDemoLocation("mosaic_wing.kelmmap");
    }
    void Pull(const std::string& lever)
    {
        Find<CWidget>("Screen." + lever)->Click(0, vec2());
        Step(40); // a glide of one stone takes about 0.55 s
    }
    std::vector<int> TopRow() const
    {
        std::vector<int> types;
        for (int column = 0; column < 3; ++column)
            types.push_back(Find<CPortalMinigame>(kWall)->GetPieceAt(column, 0)->GetType());
        return types;
    }
};

// The goal card reads sun, moon, star: types 0, 1, 2 along the top row.
TEST_F(MosaicWingDemoTest, TheLeversBringTheTopRowToTheGoalCard)
{
    const auto wall = Find<CPortalMinigame>(kWall);
    ASSERT_NE(wall, nullptr);
    ASSERT_EQ(wall->GetPieces().size(), 9u) << "the file's stones, not a new board";
    EXPECT_EQ(TopRow(), (std::vector<int>{2, 3, 1}));
    wall->LaunchGame();
    Step(2);
    Pull("Column 1 Lever");
    Pull("Column 1 Lever");
    Pull("Row 0 Lever");
    EXPECT_FALSE(wall->IsFinished());
    Pull("Row 0 Lever");
    EXPECT_EQ(TopRow(), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(wall->IsFinished());
}

// The classic eight hops: green frogs start on the left, red on the right.
TEST_F(MosaicWingDemoTest, EightHopsSwapTheFrogs)
{
    const auto pond = Find<CJumpingBlocksMinigame>(kPond);
    ASSERT_NE(pond, nullptr);
    pond->LaunchGame();
    Step(2);
    const auto board = Find<CJumpingBlocksBoard>(std::string(kPond) + ".Board");
    for (const int column : {1, 3, 4, 2, 0, 1, 3, 2})
    {
        EXPECT_FALSE(pond->IsFinished());
        board->GetBlockAt(column, 0)->Click(0, vec2());
        Step(1);
    }
    EXPECT_TRUE(pond->IsFinished());
}
// The middle nine must all show the gold tile (type 0): column 3 goes up
// one cell, then row 2 left one cell, each dragged by a big tile.
TEST_F(MosaicWingDemoTest, TwoDragsMakeTheMiddleOfTheMosaicGold)
{
    const auto mosaic = Find<CSwitchableMosaicMinigame>(kMosaic);
    ASSERT_NE(mosaic, nullptr);
    ASSERT_EQ(mosaic->GetPieces().size(), 33u) << "the file's tiles, not a new board";
    mosaic->LaunchGame();
    Step(2);
    const auto drag = [&](int x, int y, vec2 by)
    {
        const auto piece = mosaic->FindPieceByCell(x, y);
        ASSERT_NE(piece, nullptr);
        vec2 at = piece->GetPosition() + vec2(piece->GetWidth() * 0.5f, piece->GetHeight() * 0.5f);
        SDragGestureEventInfo info;
        mosaic->LocalToGlobal(info.position, at, true);
        mosaic->DragStart(&info);
        for (int i = 0; i < 10; ++i)
        {
            at = at + 0.1f * by;
            mosaic->LocalToGlobal(info.position, at, true);
            mosaic->DragUpdate(&info);
            Step(1);
        }
        mosaic->DragEnd(&info);
        Step(90);
    };
    drag(3, 3, {0.0f, -40.0f});
    EXPECT_FALSE(mosaic->IsFinished());
    drag(3, 2, {-40.0f, 0.0f});
    EXPECT_TRUE(mosaic->IsFinished());
}
} // namespace MosaicWingDemoTests
#endif

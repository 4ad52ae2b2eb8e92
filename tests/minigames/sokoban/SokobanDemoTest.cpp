// The grid wing's stone yard (demo/Game/grid_wing.kelmmap) loaded as the game
// loads it: the yard is solved by the taps a player makes, and skipped.
#include "minigames/MinigameTestScene.h"

#include "minigames/sokoban/Sokoban.h"

#ifdef TARVO_DEMO_DIR
namespace SokobanDemoTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

class SokobanDemoTest : public MinigameSceneTest
{
protected:
    void SetUp() override
    {
        MinigameSceneTest::SetUp();
        LoadDemoLocation("grid_wing.kelmmap");
    }
    std::shared_ptr<CBaseMinigame> Game() const { return Find<CBaseMinigame>("Screen.Stone Yard"); }
    std::shared_ptr<CSokobanBoard> Yard() const { return Find<CSokobanBoard>("Screen.Stone Yard.Yard"); }
    void Tap(SokobanGridPoint cell)
    {
        vec2 global;
        Yard()->LocalToGlobal(global, Yard()->CellToPoint(cell), true);
        Yard()->Click(0, global);
    }
};

TEST_F(SokobanDemoTest, TwoTapsWalkTheFigureBehindTheCrateAndPushItOntoTheGoldSquare)
{
    ASSERT_NE(Game(), nullptr);
    ASSERT_NE(Yard(), nullptr);
    Game()->LaunchGame();
    Step(10);
    ASSERT_EQ(Yard()->GetRows(), 5);
    ASSERT_NE(Yard()->GetPlayer(), nullptr);
    Tap({1, 3});
    Step(60);
    EXPECT_FALSE(Game()->IsFinished()) << "the crate is not next to the figure yet";
    Tap({0, 3});
    Step(60);
    EXPECT_FALSE(Game()->IsFinished());
    Tap({1, 3});
    Step(60);
    EXPECT_TRUE(Game()->IsFinished());
    EXPECT_TRUE(Yard()->IsSolved());
}

TEST_F(SokobanDemoTest, ASkipFinishesTheYardWithoutMovingTheCrate)
{
    ASSERT_NE(Game(), nullptr);
    Game()->LaunchGame();
    Step(10);
    Game()->AutoSolve();
    Step(10);
    EXPECT_TRUE(Game()->IsFinished());
    EXPECT_TRUE(Yard()->IsInputLocked());
    EXPECT_EQ(Find<CSokobanObject>("Screen.Stone Yard.Yard.Crate")->GetGridPosition(), SokobanGridPoint(1, 3));
}

// The yard's corner stone is a cell written in the content, protected: the
// board keeps it and makes the other 24 from its layout.
TEST_F(SokobanDemoTest, TheProtectedCornerCellFromTheContentTakesNoTap)
{
    Game()->LaunchGame();
    Step(10);
    const auto corner = Find<CSokobanCell>("Screen.Stone Yard.Yard.Cells.Cell");
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(Yard()->FindCell({4, 4}), corner);
    EXPECT_TRUE(corner->IsProtected());
    EXPECT_TRUE(corner->IsFloor());
    EXPECT_EQ(Yard()->GetCells().size(), 25u);
    EXPECT_EQ(Yard()->FindChildByName("Cells")->GetChildCount(), 25);
    Tap({4, 4});
    Step(90);
    EXPECT_EQ(Yard()->GetPlayer()->GetGridPosition(), SokobanGridPoint(0, 0));
    Tap({4, 3});
    Step(120);
    EXPECT_EQ(Yard()->GetPlayer()->GetGridPosition(), SokobanGridPoint(4, 3)) << "the cell next to it does";
}

// The trap in the far corner watches the stones beside it: the figure sent
// onto one steps in and back, and a way past them goes round.
TEST_F(SokobanDemoTest, TheCornerTrapTurnsTheFigureBackAndTheWayRoundAvoidsIt)
{
    Game()->LaunchGame();
    Step(10);
    const auto trap = Find<CSokobanTrap>("Screen.Stone Yard.Yard.Trap");
    ASSERT_NE(trap, nullptr);
    ASSERT_EQ(Yard()->GetTraps().size(), 1u);
    EXPECT_TRUE(Yard()->IsCellThreatened(Yard()->FindCell({3, 0})));
    EXPECT_TRUE(Yard()->IsCellThreatened(Yard()->FindCell({4, 1})));
    Tap({3, 0});
    Step(90);
    EXPECT_EQ(Yard()->GetPlayer()->GetGridPosition(), SokobanGridPoint(2, 0)) << "back where it came from";
    EXPECT_FALSE(trap->IsTriggered());
    Tap({4, 2});
    Step(120);
    EXPECT_EQ(Yard()->GetPlayer()->GetGridPosition(), SokobanGridPoint(4, 2)) << "round by the middle row";
    EXPECT_FALSE(Game()->IsFinished());
}
} // namespace SokobanDemoTests
#endif

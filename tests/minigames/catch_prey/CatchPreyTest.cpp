// Catch the prey through the rig (tests/fixtures/minigames/catch_prey.kelmmap:
// a saved 5 x 5 board with the prey at (2, 2) and a stray block saved at
// (12, 3); catch_prey_fenced.kelmmap: the prey's neighbours locked but (3, 2)).
#include "minigames/support/MinigameRig.h"

#include "minigames/catch_prey/CatchPrey.h"
#include "io/IHierarchy.h"
#include "support/LogCapture.h"

#include <set>
#include <utility>

namespace CatchPreyTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

const std::string kPrey = "Screen.Prey";

std::string BlockPath(int x, int y)
{
    return kPrey + ".CatchElements.Element_" + std::to_string(x) + "_" + std::to_string(y);
}

void LaunchPrey(MinigameRig& rig)
{
    rig.Click("Screen.Plaque");
}

void Lock(MinigameRig& rig, int x, int y)
{
    rig.Click(BlockPath(x, y));
    rig.Frames(2);
}

using Cell = std::pair<uint32_t, uint32_t>;

class CatchPreyTest : public MinigameRig
{
protected:
    std::shared_ptr<CCatchPreyMinigame> Game() const { return Find<CCatchPreyMinigame>(kPrey); }
    std::shared_ptr<CCatchPreyBlock> Block(int x, int y) const { return Find<CCatchPreyBlock>(BlockPath(x, y)); }
    Cell PreyAt() const
    {
        const auto prey = Game()->GetRunaway();
        return prey ? Cell{prey->GetBoardX(), prey->GetBoardY()} : Cell{99, 99};
    }
    std::set<Cell> Locked() const
    {
        std::set<Cell> locked;
        for (int x = 0; x < 5; ++x)
            for (int y = 0; y < 5; ++y)
                if (Block(x, y)->GetBlockType() == CatchPreyLocked)
                    locked.insert({uint32_t(x), uint32_t(y)});
        return locked;
    }
    int Finishes() const { return Count("trigger", "Minigame finished Prey"); }
};

// The prey's last free neighbour locked: caught at once, without a move.
TEST_F(CatchPreyTest, LockingTheLastFreeNeighbourCatchesThePrey)
{
    Boot("catch_prey_fenced.kelmmap", 1);
    LaunchPrey(*this);
    Lock(*this, 3, 2);
    EXPECT_EQ(Finishes(), 1);
    EXPECT_EQ(Count("tag", "prey caught"), 1);
    EXPECT_EQ(PreyAt(), (Cell{2, 2}));
    EXPECT_EQ(Block(3, 2)->GetBlockType(), CatchPreyLocked);
}

// A lock elsewhere: the prey steps to (3, 2), on its way to the edge block (4, 2).
TEST_F(CatchPreyTest, ALockElsewhereMovesThePreyAlongTheShortestWay)
{
    Boot("catch_prey_fenced.kelmmap", 1);
    LaunchPrey(*this);
    Lock(*this, 0, 0);
    EXPECT_EQ(Finishes(), 0);
    EXPECT_EQ(PreyAt(), (Cell{3, 2}));
    EXPECT_EQ(Block(2, 2)->GetBlockType(), CatchPreyFree);
    EXPECT_EQ(Block(3, 2)->GetBlockType(), CatchPreyRunaway);
}

// On the open board the prey runs to (1, 1), then out to (1, 0): the game-over
// scenario plays for 1 s, presses are ignored meanwhile, then the board is
// generated anew with the prey back in the middle.
TEST_F(CatchPreyTest, AnEscapePlaysTheGameOverAndStartsTheBoardAnew)
{
    Boot("catch_prey.kelmmap", 7);
    LaunchPrey(*this);
    Lock(*this, 4, 4);
    EXPECT_EQ(PreyAt(), (Cell{1, 1}));
    Lock(*this, 3, 3);
    EXPECT_EQ(PreyAt(), (Cell{1, 0}));
    Lock(*this, 4, 1);
    EXPECT_EQ(Block(4, 1)->GetBlockType(), CatchPreyFree) << "a press during the game-over scenario";
    Seconds(1.5f);
    EXPECT_EQ(PreyAt(), (Cell{2, 2}));
    EXPECT_EQ(Block(1, 0)->GetBlockType() == CatchPreyRunaway, false);
    const std::set<Cell> locks = Locked();
    EXPECT_GE(locks.size(), 1u);
    EXPECT_LE(locks.size(), 3u) << "3 drawn locks, repeats allowed";
    EXPECT_EQ(Finishes(), 0);
    // The same seed draws the same locks.
    Shutdown();
    Boot("catch_prey.kelmmap", 7);
    LaunchPrey(*this);
    Lock(*this, 4, 4);
    Lock(*this, 3, 3);
    Seconds(1.5f);
    EXPECT_EQ(Locked(), locks);
}

// A skip while the game-over scenario plays hurries it to its end (the board
// is generated anew), then shows the prey in the middle caught.
TEST_F(CatchPreyTest, ASkipDuringTheGameOverBuildsTheBoardAndCatchesThePrey)
{
    Boot("catch_prey.kelmmap", 7);
    LaunchPrey(*this);
    Lock(*this, 4, 4);
    Lock(*this, 3, 3);
    ASSERT_EQ(PreyAt(), (Cell{1, 0}));
    Skip();
    Frames(4);
    EXPECT_EQ(Finishes(), 1);
    EXPECT_EQ(PreyAt(), (Cell{2, 2}));
    for (int d = 0; d < 6; ++d)
        EXPECT_EQ(Game()->GetNeighbour(Block(2, 2), d)->GetBlockType(), CatchPreyLocked) << "direction " << d;
}

// A block saved outside the board is destroyed when the minigame first sets
// itself up (at the entry), logged naming it.
TEST_F(CatchPreyTest, ABlockSavedOutsideTheBoardIsDestroyed)
{
    LogCapture log;
    Boot("catch_prey.kelmmap", 1);
    EXPECT_EQ(log.Count("Loading board error! Unknown elements found!"), 1u) << testing::PrintToString(log.Lines());
    EXPECT_EQ(log.Count("Stray"), 1u);
    EXPECT_EQ(Object(kPrey + ".CatchElements.Stray"), nullptr);
    EXPECT_EQ(log.Count("Not all elements found"), 0u);
    EXPECT_EQ(PreyAt(), (Cell{2, 2}));
}

// A cell left empty is logged and is neither neighbour nor way: without
// (1, 1) the prey leaves through (2, 1) instead.
TEST_F(CatchPreyTest, AnEmptyCellIsNoNeighbourAndNoWay)
{
    Boot("catch_prey.kelmmap", 1);
    LaunchPrey(*this);
    {
        const auto gone = Block(1, 1);
        gone->GetHierarchy()->DestroyObject(std::static_pointer_cast<IHierarchyObject>(gone));
    }
    LogCapture log;
    Game()->LoadBoard();
    EXPECT_EQ(log.Count("Loading board error! Not all elements found!"), 1u) << testing::PrintToString(log.Lines());
    EXPECT_EQ(Game()->GetNeighbour(Game()->GetRunaway(), 0), nullptr);
    Lock(*this, 4, 4);
    EXPECT_EQ(PreyAt(), (Cell{2, 1}));
}

struct SNeighbourCase
{
    Cell from;
    std::vector<Cell> neighbours; // directions 0 to 5; {99, 99}: none
};

// Upper left first, clockwise; an odd row's neighbours lie half a block right.
TEST_F(CatchPreyTest, NeighboursFollowTheShiftedRows)
{
    Boot("catch_prey.kelmmap", 1);
    LaunchPrey(*this);
    const Cell none{99, 99};
    for (const SNeighbourCase& test :
         {SNeighbourCase{{2, 2}, {{1, 1}, {2, 1}, {3, 2}, {2, 3}, {1, 3}, {1, 2}}},
          SNeighbourCase{{2, 3}, {{2, 2}, {3, 2}, {3, 3}, {3, 4}, {2, 4}, {1, 3}}},
          SNeighbourCase{{4, 2}, {{3, 1}, {4, 1}, none, {4, 3}, {3, 3}, {3, 2}}},
          SNeighbourCase{{0, 0}, {none, none, {1, 0}, {0, 1}, none, none}}})
        for (int d = 0; d < 6; ++d)
        {
            const auto n = Game()->GetNeighbour(Block(int(test.from.first), int(test.from.second)), d);
            const Cell got = n ? Cell{n->GetBoardX(), n->GetBoardY()} : none;
            EXPECT_EQ(got, test.neighbours[size_t(d)]) << test.from.first << "," << test.from.second << " dir " << d;
        }
    EXPECT_TRUE(Game()->IsBorderBlock(Block(4, 2)));
    EXPECT_FALSE(Game()->IsBorderBlock(Block(3, 3)));
}

// A right click locks nothing.
TEST_F(CatchPreyTest, ARightClickLocksNothing)
{
    Boot("catch_prey_fenced.kelmmap", 1);
    LaunchPrey(*this);
    RightClick(BlockPath(3, 2));
    Frames(2);
    EXPECT_EQ(Block(3, 2)->GetBlockType(), CatchPreyFree);
    EXPECT_EQ(Finishes(), 0);
}
} // namespace CatchPreyTests

Tarvo::Test::SMinigameRow CatchPreyRow()
{
    using namespace CatchPreyTests;
    SMinigameRow row;
    row.name = "CatchPrey";
    row.scene = "catch_prey_fenced.kelmmap";
    row.solve = {LaunchPrey, [](MinigameRig& rig) { Lock(rig, 3, 2); }};
    row.wrongMove = [](MinigameRig& rig) { Lock(rig, 0, 0); };
    row.saveIndex = 1;
    row.minigame = kPrey;
    row.afterSkip = [](MinigameRig& rig)
    {
        const auto game = rig.Find<CCatchPreyMinigame>(kPrey);
        const auto prey = game->GetRunaway();
        ASSERT_NE(prey, nullptr);
        for (int d = 0; d < 6; ++d)
        {
            if (const auto n = game->GetNeighbour(prey, d))
            {
                EXPECT_EQ(n->GetBlockType(), CatchPreyLocked) << "direction " << d;
            }
        }
    };
    return row;
}

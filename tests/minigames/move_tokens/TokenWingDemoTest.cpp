// The demo's token wing (demo/Game/token_wing.kelmmap) loaded as the game
// loads it: its puzzles are solved by clicks on their pieces as a player
// solves them.
//
// The hex field's hare stands at (3, 3) inside a ring of locked stones with
// gaps at (1, 3) and (5, 3).
#include "minigames/MinigameTestScene.h"

#include "minigames/catch_prey/CatchPrey.h"
#include "minigames/harbour/Harbour.h"
#include "minigames/move_tokens/MoveTokens.h"
#include "minigames/visit_once/VisitOnce.h"

#ifdef TARVO_DEMO_DIR
namespace TokenWingDemoTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

class TokenWingDemoTest : public MinigameSceneTest
{
protected:
    void SetUp() override
    {
        MinigameSceneTest::SetUp();
        LoadDemoLocation("token_wing.kelmmap");
        m_scene->EnterLocation();
    }
    // A left click on the piece, then time for its move (under a second).
    void Send(const std::string& piece)
    {
        Find<CWidget>(piece)->Click(ClickLeft, vec2());
        Step(64);
    }
};

// Red to the free socket, then blue, green, and red home again: every gem
// on the socket of its colour.
TEST_F(TokenWingDemoTest, FourClicksBringEveryGemHome)
{
    const auto board = Find<CMoveTokensMinigame>("Screen.Token Board");
    ASSERT_NE(board, nullptr);
    ASSERT_EQ(board->GetSlots().size(), 4u);
    for (const char* name : {"A", "B", "C", "D"})
    {
        const auto socket = Find<CMoveTokensMGSlot>(std::string("Screen.Token Board.Socket ") + name);
        ASSERT_NE(socket, nullptr) << name;
        if (const auto gem = socket->GetToken())
        {
            EXPECT_TRUE(gem->GetGlobalPosition().Equals(socket->GetGlobalPosition(), 0.01f))
                << "entering puts the gem on socket " << name;
        }
    }
    board->LaunchGame();
    Step(2);
    for (const char* gem : {"Red", "Blue", "Green"})
    {
        Send(std::string("Screen.Token Board.") + gem + " Gem");
        EXPECT_FALSE(board->IsFinished()) << gem;
    }
    Send("Screen.Token Board.Red Gem");
    EXPECT_TRUE(board->IsFinished());
}

// Each ship two piers on round the ring, by six clicks on the ship beside
// the free pier.
TEST_F(TokenWingDemoTest, SixClicksDockEveryShipAtItsFlag)
{
    const auto harbour = Find<CHarborMinigame>("Screen.Harbour");
    ASSERT_NE(harbour, nullptr);
    harbour->LaunchGame();
    Step(2);
    ASSERT_EQ(harbour->GetHarbors().size(), 4u);
    for (const char* ship : {"Blue", "Green", "Red", "Blue", "Green"})
    {
        Send(std::string("Screen.Harbour.") + ship + " Ship");
        EXPECT_FALSE(harbour->IsFinished()) << ship;
    }
    Send("Screen.Harbour.Red Ship");
    EXPECT_TRUE(harbour->IsFinished());
    EXPECT_EQ(Find<CHarbor>("Screen.Harbour.Pier 2")->GetCurShip(), nullptr) << "the white pier stays empty";
}
// One gap locked, the hare runs for the other; that one locked too, it is
// fenced in, and locking a free neighbour a turn catches it.
TEST_F(TokenWingDemoTest, ClosingBothGapsAndFollowingTheHareCatchesIt)
{
    const auto field = Find<CCatchPreyMinigame>("Screen.Hex Field");
    ASSERT_NE(field, nullptr);
    field->LaunchGame();
    Step(2);
    const auto stone = [&](int x, int y)
    {
        return Find<CCatchPreyBlock>("Screen.Hex Field.CatchElements.Element_" + std::to_string(x) + "_" +
                                     std::to_string(y));
    };
    const auto lock = [&](const std::shared_ptr<CCatchPreyBlock>& block)
    {
        block->Click(ClickLeft, vec2());
        Step(40); // the select scenario's 0.3 s
    };
    lock(stone(1, 3));
    EXPECT_EQ(field->GetRunaway(), stone(4, 3)) << "toward the other gap";
    lock(stone(5, 3));
    for (int turn = 0; turn < 8 && !field->IsFinished(); ++turn)
    {
        const auto hare = field->GetRunaway();
        ASSERT_NE(hare, nullptr);
        std::shared_ptr<CCatchPreyBlock> free;
        for (int d = 0; d < 6 && !free; ++d)
            if (const auto next = field->GetNeighbour(hare, d); next && next->GetBlockType() == CatchPreyFree)
                free = next;
        ASSERT_NE(free, nullptr);
        lock(free);
        EXPECT_FALSE(field->IsBorderBlock(field->GetRunaway())) << "fenced in";
    }
    EXPECT_TRUE(field->IsFinished());
}
// The star map: a greedy way (1, then 5 by the middle star) strands the
// comet and starts over; round the rim, the middle star last, opens the gate
// and wins.
TEST_F(TokenWingDemoTest, TheRimThenTheMiddleStarOpensTheGateAndWins)
{
    const auto map = Find<CVisitOnceMinigame>("Screen.Star Map");
    ASSERT_NE(map, nullptr);
    map->LaunchGame();
    Step(2);
    ASSERT_EQ(map->GetSlots().size(), 6u);
    const auto star = [&](const char* name) { return Find<CVisitOnceMGSlot>(std::string("Screen.Star Map.") + name); };
    const auto comet = Find<CVisitOnceMGToken>("Screen.Star Map.Comet");
    EXPECT_TRUE(star("Gate Star")->IsInactive());
    for (const char* name : {"Star 2", "Star 5", "Star 4", "Star 3"})
        Send(std::string("Screen.Star Map.") + name);
    EXPECT_EQ(comet->GetCurrentSlot(), star("Star 1")) << "Star 3 was a dead end: the comet starts over";
    EXPECT_FALSE(star("Star 2")->IsVisited());
    for (const char* name : {"Star 2", "Star 3", "Star 4", "Star 5"})
    {
        Send(std::string("Screen.Star Map.") + name);
        EXPECT_FALSE(map->IsFinished()) << name;
    }
    EXPECT_FALSE(star("Gate Star")->IsInactive());
    Send("Screen.Star Map.Gate Star");
    EXPECT_TRUE(map->IsFinished());
    // Two, two, one, two (the gate still closed) and one strip for the five steps.
    EXPECT_EQ(map->GetPaths().size(), 8u) << "a walked trail per step and the links each step closed";
}
} // namespace TokenWingDemoTests
#endif

// The demo's token wing (demo/Game/token_wing.kelmmap) loaded as the game
// loads it: its puzzles are solved by clicks on their pieces as a player
// solves them.
#include "minigames/MinigameTestScene.h"

#include "minigames/harbour/Harbour.h"
#include "minigames/move_tokens/MoveTokens.h"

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
} // namespace TokenWingDemoTests
#endif

// The demo's swap wing (demo/Game/swap_wing.kelmmap) loaded as the game loads
// it: the snow dome's authored start is solved by the exchanges a player's
// clicks make, and the two tile boards are shuffled and skipped. (The carved
// door needs a renderer for its pieces; the rig's relief tests play it.)
#include "minigames/MinigameTestScene.h"

#include "minigames/snow_dome/Snowdome.h"
#include "minigames/swap_tiles/SwapNeighbours.h"
#include "minigames/swap_tiles/SwapSimilar.h"

#ifdef TARVO_DEMO_DIR
namespace SwapWingDemoTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

class SwapWingDemoTest : public MinigameSceneTest
{
protected:
    void SetUp() override
    {
        MinigameSceneTest::SetUp();
        LoadDemoLocation("swap_wing.kelmmap");
    }
};

// Five exchanges of neighbouring faces restore the authored start.
TEST_F(SwapWingDemoTest, TheSnowDomeIsRestoredByFiveExchanges)
{
    const auto dome = Find<CSnowdomeMinigame>("Screen.Snow Dome");
    ASSERT_NE(dome, nullptr);
    dome->LaunchGame();
    Step(2);
    EXPECT_EQ(dome->GetElementCount(), 12u);
    const std::vector<std::pair<const char*, const char*>> moves = {{"left 1", "left 2"},
                                                                     {"right 0", "top 0"},
                                                                     {"left 2", "left 3"},
                                                                     {"left 2", "top 2"},
                                                                     {"left 3", "right 3"}};
    for (const auto& [first, second] : moves)
    {
        EXPECT_FALSE(dome->IsFinished());
        const auto a = Find<CSnowdomeElement>(std::string("Screen.Snow Dome.Face ") + first);
        const auto b = Find<CSnowdomeElement>(std::string("Screen.Snow Dome.Face ") + second);
        ASSERT_NE(a, nullptr) << first;
        ASSERT_NE(b, nullptr) << second;
        dome->SelectElement(a);
        ASSERT_TRUE(b->IsNeighbourFace()) << second << " is a neighbour of " << first;
        dome->SwapWithSelected(b);
        Step(1);
    }
    EXPECT_TRUE(dome->IsFinished());
}

TEST_F(SwapWingDemoTest, TheTileBoardsAreShuffledAndASkipRestoresThem)
{
    const auto mosaic = Find<CSwapSimilarMinigame>("Screen.Mosaic");
    const auto picture = Find<CSwapNeighboursMinigame>("Screen.Picture");
    ASSERT_NE(mosaic, nullptr);
    ASSERT_NE(picture, nullptr);
    // One after the other: the room's puzzle in front is the one played.
    const auto check = [&](auto& board)
    {
        SCOPED_TRACE(board->GetName());
        board->LaunchGame();
        Step(2);
        ASSERT_EQ(board->GetElements().size(), 9u);
        EXPECT_FALSE(board->IsSolved());
        board->InvokeSkip();
        Step(2);
        EXPECT_TRUE(board->IsFinished());
        EXPECT_TRUE(board->IsSolved());
    };
    check(mosaic);
    check(picture);
}
} // namespace SwapWingDemoTests
#endif

// The demo's ball table (demo/Game/ball_table.kelmmap) in the rig: the red
// and the blue ball rolled into their pockets by mouse as a new player rolls
// them, and the table skipped.
#include "minigames/support/MinigameRig.h"

#include "minigames/rolling_balls/RollingBalls.h"

#ifdef TARVO_DEMO_DIR
namespace BallTableDemoTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

const std::string kTable = "Screen.Rolling Balls";

class BallTableDemoTest : public MinigameRig
{
protected:
    void SetUp() override { Boot("../../../demo/Game/ball_table.kelmmap", 1); }
    int Finishes() const { return Count("trigger", "Minigame finished Rolling Balls"); }
    std::shared_ptr<CRBBall> Ball(const char* name) const { return Find<CRBBall>(kTable + ".Balls." + name); }
    // A click on the ball (when its arrows do not show yet), then on an arrow;
    // the roll is waited for.
    void Roll(const char* ball, const char* arrow)
    {
        if (Find<CRollingBallsMinigame>(kTable)->GetSelectedBall() != Ball(ball))
            Click(kTable + ".Balls." + ball);
        const auto button = Find<CRBMoveButton>(kTable + ".MoveButtons." + arrow);
        ASSERT_TRUE(button && button->IsVisible()) << ball << " " << arrow;
        Click(kTable + ".MoveButtons." + arrow);
        Seconds(0.8f);
    }
};

// Red: down, right, down, left, up into its pocket; blue: down, right.
TEST_F(BallTableDemoTest, BothBallsRollIntoTheirPockets)
{
    Click("Screen.Table Plaque");
    ASSERT_EQ(Count("trigger", "Minigame started Rolling Balls"), 1) << testing::PrintToString(Journal());
    for (const char* arrow : {"MoveButton_Down", "MoveButton_Right", "MoveButton_Down", "MoveButton_Left"})
        Roll("Ball1", arrow);
    Roll("Ball17", "MoveButton_Down");
    Roll("Ball17", "MoveButton_Right");
    EXPECT_EQ(Finishes(), 0) << "the red ball is one roll short";
    EXPECT_EQ(Ball("Ball17")->GetBoardPosition(), std::make_pair(3, 4));
    Roll("Ball1", "MoveButton_Up");
    EXPECT_EQ(Ball("Ball1")->GetBoardPosition(), std::make_pair(3, 2));
    EXPECT_EQ(Finishes(), 1);
}

TEST_F(BallTableDemoTest, TheSkipPutsEachBallInItsPocket)
{
    Click("Screen.Table Plaque");
    Skip();
    Frames(4);
    EXPECT_EQ(Count("trigger", "Minigame skipped Rolling Balls"), 1);
    EXPECT_EQ(Ball("Ball1")->GetPosition(), vec2(216.0f, 144.0f));
    EXPECT_EQ(Ball("Ball17")->GetPosition(), vec2(216.0f, 288.0f));
}
} // namespace BallTableDemoTests
#endif

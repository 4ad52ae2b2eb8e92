// The demo's slide wing (demo/Game/slide_wing.kelmmap) loaded as the game
// loads it: its puzzles are solved through their buttons as a player solves
// them, or skipped.
#include "minigames/MinigameTestScene.h"

#include "minigames/ball_drop/BallDrop.h"
#include "minigames/vending_machine/VendingMachine.h"
#include "widgets/Button.h"

#ifdef TARVO_DEMO_DIR
namespace SlideWingDemoTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

constexpr const char* kMachine = "Screen.Vending Machine";
constexpr const char* kDrop = "Screen.Ball Drop";

class SlideWingDemoTest : public MinigameSceneTest
{
protected:
    void SetUp() override
    {
        MinigameSceneTest::SetUp();
        LoadDemoLocation("slide_wing.kelmmap");
    }
    void Click(const std::string& button) { Find<CWidget>(std::string(kMachine) + "." + button)->Click(0, vec2()); }
    std::vector<int> Slots() const
    {
        std::vector<int> slots;
        for (int k = 0; k < 3; ++k)
            slots.push_back(Find<CVendingMachineShelf>(std::string(kMachine) + ".Shelf " + std::to_string(k))->GetSlot());
        return slots;
    }
};

// The code card reads triangle, circle, bar: goods 2, 0 and 4.
TEST_F(SlideWingDemoTest, TheArrowsBringTheMachineToTheCodeCard)
{
    const auto machine = Find<CVendingMachineMinigame>(kMachine);
    ASSERT_NE(machine, nullptr);
    EXPECT_EQ(machine->GetShelfCount(), 3u);
    EXPECT_EQ(machine->GetSequence(), "204");
    machine->LaunchGame();
    Step(2);
    EXPECT_TRUE(Find<CWidget>(std::string(kMachine) + ".Shelf 1.Slot2.Selected")->GetVisibleFlag())
        << "the start lights the middle goods";
    Click("Right 0");
    Step(2);
    EXPECT_FALSE(machine->IsFinished());
    Click("Right 1");
    Step(2);
    EXPECT_EQ(Slots(), (std::vector<int>{2, 0, 4}));
    EXPECT_TRUE(machine->IsFinished());
}
class SlideWingBallDropTest : public SlideWingDemoTest
{
protected:
    void Shift(const std::string& button)
    {
        Find<CWidget>(std::string(kDrop) + ".Buttons." + button)->Click(0, vec2());
        Step(70); // the row's step and any fall, 0.5 s each
    }
    std::shared_ptr<CBDBall> Ball(int k) const
    {
        return Find<CBDBall>(std::string(kDrop) + ".Balls.Ball" + std::to_string(k));
    }
};

// The gold ball goes down through rows 1, 2 and 3 as each is shifted left.
TEST_F(SlideWingBallDropTest, TheGoldBallReachesTheBottomThroughThreeRows)
{
    const auto drop = Find<CBallDropMinigame>(kDrop);
    ASSERT_NE(drop, nullptr);
    EXPECT_EQ(drop->GetRowCount(), 0u) << "gathered at the first launch";
    drop->LaunchGame();
    Step(2);
    EXPECT_EQ(drop->GetRowCount(), 5u);
    ASSERT_EQ(drop->GetBallCount(), 2u) << "the file's board as it is, not generated again";
    EXPECT_FALSE(Ball(1)->IsProper());
    for (const char* button : {"ControllButtonL1", "ControllButtonL1", "ControllButtonL2"})
        Shift(button);
    EXPECT_EQ(Ball(0)->GetRow(), 2);
    Shift("ControllButtonL3");
    EXPECT_FALSE(drop->IsFinished());
    Shift("ControllButtonL3");
    EXPECT_EQ(Ball(0)->GetRow(), 4);
    EXPECT_TRUE(drop->IsFinished());
}

// The dark ball dropped through to the bottom row starts the board over.
TEST_F(SlideWingBallDropTest, TheDecoyOnTheBottomStartsTheBoardOver)
{
    const auto drop = Find<CBallDropMinigame>(kDrop);
    drop->LaunchGame();
    Step(2);
    for (const char* button : {"ControllButtonR1", "ControllButtonR1", "ControllButtonL1", "ControllButtonL1"})
        Shift(button);
    EXPECT_EQ(Ball(1)->GetRow(), 1);
    Shift("ControllButtonR2");
    Step(70);
    EXPECT_FALSE(drop->IsFinished());
    EXPECT_EQ(Ball(1)->GetRow(), 0) << "back at its start";
    EXPECT_EQ(Ball(1)->GetPosition(), vec2(192.0f, 0.0f));
    EXPECT_EQ(Find<CBDBlocksRow>(std::string(kDrop) + ".Rows.Row2")->GetCurrentShift(), 0);
}
} // namespace SlideWingDemoTests
#endif

// The demo's place wing (demo/Game/place_wing.kelmmap) in the rig: the dial's
// three tokens slid notch by notch to their drawn solutions by mouse, checked
// with the lever; the meter's scale brought to the red mark (6), then the blue
// one (4) with the arrow buttons; both skipped.
#include "minigames/support/MinigameRig.h"

#include "minigames/meter/Meter.h"
#include "minigames/positions/Positions.h"

#ifdef TARVO_DEMO_DIR
namespace PlaceWingDemoTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

const std::string kDial = "Screen.Dial";

class PlaceWingDemoTest : public MinigameRig
{
protected:
    void SetUp() override { Boot("../../../demo/Game/place_wing.kelmmap", 1); }
    std::shared_ptr<CPositionsMinigameElement> Token(int index)
    {
        return Find<CPositionsMinigameElement>(kDial + ".Token " + std::to_string(index));
    }
    // One notch (240 units) at a time, each move given time to end.
    void SlideToSolution(int index)
    {
        const std::shared_ptr<CPositionsMinigameElement> token = Token(index);
        for (int guard = 0; guard < 4 && token->GetCurrentSlot() != token->GetFinalPosition(); ++guard)
        {
            const float dx = token->GetFinalPosition() > token->GetCurrentSlot() ? 240.0f : -240.0f;
            Drag(kDial + ".Token " + std::to_string(index), vec2(dx, 0.0f), 12);
            Seconds(1.0f);
        }
    }
    int Finishes() const { return Count("trigger", "Minigame finished Dial"); }
};

TEST_F(PlaceWingDemoTest, TheDialOpensWhenEveryTokenSitsOnItsNotch)
{
    Click("Screen.Dial Plaque");
    ASSERT_EQ(Count("trigger", "Minigame started Dial"), 1) << testing::PrintToString(Journal());
    for (int index = 1; index <= 3; ++index)
        ASSERT_NE(Token(index)->GetCurrentSlot(), Token(index)->GetFinalPosition()) << "no token starts solved";
    SlideToSolution(1);
    SlideToSolution(2);
    Click(kDial + ".Lever");
    Frames(2);
    EXPECT_EQ(Finishes(), 0);
    EXPECT_EQ(Token(1)->GetTextureName(), "pl_token_correct.png");
    EXPECT_NE(Token(3)->GetTextureName(), "pl_token_correct.png");
    SlideToSolution(3);
    for (int index = 1; index <= 3; ++index)
        EXPECT_EQ(Token(index)->GetCurrentSlot(), Token(index)->GetFinalPosition()) << index;
    Click(kDial + ".Lever");
    Frames(2);
    EXPECT_EQ(Finishes(), 1);
}

TEST_F(PlaceWingDemoTest, TheDialIsSkippable)
{
    Click("Screen.Dial Plaque");
    Skip();
    Frames(4);
    EXPECT_EQ(Count("trigger", "Minigame skipped Dial"), 1);
    EXPECT_EQ(Finishes(), 1);
    for (int index = 1; index <= 3; ++index)
        EXPECT_EQ(Token(index)->GetTextureName(), "pl_token_correct.png") << index;
}
// Upper moves the scale three marks, Lower two: Upper right twice shows the
// red mark, Lower left then the blue one.
TEST_F(PlaceWingDemoTest, TheMeterTakesRedThenBlue)
{
    const std::string gauge = "Screen.Gauge";
    Click("Screen.Meter Plaque");
    ASSERT_EQ(Count("trigger", "Minigame started Gauge"), 1) << testing::PrintToString(Journal());
    const auto scale = Find<CMeter>(gauge + ".Scale");
    ASSERT_TRUE(scale);
    for (const char* button : {"Upper Right", "Lower Right", "Lower Left", "Lower Left"})
    {
        Click(gauge + "." + button);
        Seconds(1.1f);
    }
    EXPECT_EQ(scale->GetCurrentStep(), 1u) << "3, 5, 3, 1";
    EXPECT_EQ(Count("trigger", "Minigame finished Gauge"), 0);
    Click(gauge + ".Upper Left");
    Seconds(1.1f);
    EXPECT_EQ(scale->GetCurrentStep(), 1u) << "refused: fewer steps than Upper's three";
    for (const char* button : {"Lower Right", "Upper Right", "Lower Left"})
    {
        Click(gauge + "." + button);
        Seconds(1.1f);
    }
    EXPECT_EQ(scale->GetCurrentStep(), 4u);
    EXPECT_EQ(Count("trigger", "Minigame finished Gauge"), 1);
}

TEST_F(PlaceWingDemoTest, TheMeterIsSkippable)
{
    Click("Screen.Meter Plaque");
    Skip();
    Frames(4);
    EXPECT_EQ(Count("trigger", "Minigame skipped Gauge"), 1);
    EXPECT_EQ(Count("trigger", "Minigame finished Gauge"), 1);
}
} // namespace PlaceWingDemoTests
#endif

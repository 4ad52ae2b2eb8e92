// The demo's cipher wing (demo/Game/cipher_wing.kelmmap) in the rig: the
// cipher cabinet and the basement safe played by mouse as a new player plays
// them (the clues on the wall give 7, E and up, and DHFA), and skipped.
#include "minigames/support/MinigameRig.h"

#include "minigames/basement_safe/BasementSafe.h"
#include "minigames/cipher/CipherRotateField.h"
#include "minigames/cipher/CipherSlideField.h"
#include "minigames/cipher/CipherSlideRoot.h"
#include "minigames/cipher/CipherSymbolWheel.h"
#include "scene2d/BaseScene2D.h"

#ifdef TARVO_DEMO_DIR
namespace CipherWingDemoTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

const std::string kCabinet = "Screen.Cipher Cabinet";
const std::string kSafe = "Screen.Basement Safe";

class CipherWingDemoTest : public MinigameRig
{
protected:
    void SetUp() override { Boot("../../../demo/Game/cipher_wing.kelmmap", 1); }
    void ClickScene(float x, float y)
    {
        const vec2 at = Find<CHierarchyObject2D>(kCabinet)->GetParentScene()->SceneToScreen(vec2(x, y));
        ClickAt(at.x, at.y);
    }
    bool Shown(const std::string& path) const { return Find<CHierarchyObject2D>(path)->IsVisible(); }
};

TEST_F(CipherWingDemoTest, TheCabinetOpensItsDrawerWhenTheStripTheWheelAndTheTileReadTheClue)
{
    Click("Screen.Cipher Plaque");
    ASSERT_EQ(Count("trigger", "Minigame started Cipher Cabinet"), 1) << testing::PrintToString(Journal());
    EXPECT_FALSE(Shown(kCabinet + ".Drawer Open"));
    for (int click = 0; click < 5; ++click) // the strip's lower half: 2 on to 7
    {
        Click(kCabinet + ".Cipher.Digit Strip");
        Seconds(0.5f);
    }
    for (int click = 0; click < 4; ++click) // the wheel's lower third: A on to E
    {
        ClickScene(290.0f, 410.0f);
        Seconds(1.0f);
    }
    Click(kCabinet + ".Cipher.Arrow Tile"); // down, left, up
    Seconds(0.7f);
    EXPECT_EQ(Count("trigger", "Minigame finished Cipher Cabinet"), 0) << "one turn short";
    Click(kCabinet + ".Cipher.Arrow Tile");
    Seconds(0.7f);
    EXPECT_EQ(Find<CCipherSlideField>(kCabinet + ".Cipher.Digit Strip")->GetCurrent(), 7);
    EXPECT_EQ(Find<CCipherSlideField2>(kCabinet + ".Cipher.Letter Wheel")->GetCurrentPosition(), 4);
    EXPECT_EQ(Find<CCipherRotateField>(kCabinet + ".Cipher.Arrow Tile")->GetCurrent(), 0);
    EXPECT_TRUE(Find<CCipherSlideRoot>(kCabinet + ".Cipher")->IsSolved());
    EXPECT_TRUE(Shown(kCabinet + ".Drawer Open"));
    EXPECT_FALSE(Shown(kCabinet + ".Drawer Shut"));
    EXPECT_EQ(Count("trigger", "Minigame finished Cipher Cabinet"), 1);
}

TEST_F(CipherWingDemoTest, ASkipPutsTheCipherRightAndOpensTheDrawer)
{
    Click("Screen.Cipher Plaque");
    Skip();
    Seconds(3.0f);
    EXPECT_TRUE(Find<CCipherSlideRoot>(kCabinet + ".Cipher")->IsSolved());
    EXPECT_TRUE(Shown(kCabinet + ".Drawer Open"));
    EXPECT_EQ(Count("trigger", "Minigame finished Cipher Cabinet"), 1);
    EXPECT_EQ(Count("trigger", "Minigame skipped Cipher Cabinet"), 1);
}

// The cabinet put aside for the safe, its cipher then put right (as a game
// saved by a build that let the put-aside cabinet take clicks comes back):
// its drawer waits, and its plaque bringing it in front finishes it at once.
TEST_F(CipherWingDemoTest, ACabinetSolvedWhileItWaitsFinishesWhenItsPlaqueBringsItInFront)
{
    Click("Screen.Cipher Plaque");
    Click("Screen.Safe Plaque");
    ASSERT_EQ(Count("trigger", "Minigame stopped Cipher Cabinet"), 1) << testing::PrintToString(Journal());
    ASSERT_TRUE(Call(kCabinet + ".Cipher", "Solve"));
    Seconds(2.0f);
    EXPECT_TRUE(Find<CCipherSlideRoot>(kCabinet + ".Cipher")->IsSolved());
    EXPECT_FALSE(Shown(kCabinet + ".Drawer Open")) << "the drawer opens with the cabinet's finish";
    EXPECT_EQ(Count("trigger", "Minigame finished Cipher Cabinet"), 0);
    Click("Screen.Cipher Plaque");
    Frames(4);
    EXPECT_EQ(Count("trigger", "Minigame started Cipher Cabinet"), 2);
    EXPECT_EQ(Count("trigger", "Minigame finished Cipher Cabinet"), 1) << testing::PrintToString(Journal());
    EXPECT_TRUE(Shown(kCabinet + ".Drawer Open"));
    EXPECT_EQ(Count("trigger", "Minigame skipped Cipher Cabinet"), 0);
}

TEST_F(CipherWingDemoTest, TheSafeOpensToTheChalkedCodeAndResetsOnAWrongOne)
{
    Click("Screen.Safe Plaque");
    ASSERT_EQ(Count("trigger", "Minigame started Basement Safe"), 1);
    const auto turn = [&](const char* button)
    {
        Click(kSafe + "." + button);
        Seconds(2.0f);
    };
    // A wrong code first: the safe resets and stays shut.
    for (const char* button : {"Rotate2Right", "Rotate2Right", "Rotate2Right", "Rotate2Right"})
        turn(button);
    EXPECT_EQ(Count("trigger", "Minigame finished Basement Safe"), 0);
    EXPECT_FALSE(Shown(kSafe + ".Opened"));
    for (const char* button : {"Rotate3Right", "Rotate4Right", "Rotate2Left", "Rotate7Right"})
        turn(button);
    EXPECT_TRUE(Shown(kSafe + ".Opened"));
    EXPECT_EQ(Count("trigger", "Minigame finished Basement Safe"), 1);
}

TEST_F(CipherWingDemoTest, ASkipOpensTheSafe)
{
    Click("Screen.Safe Plaque");
    Skip();
    Seconds(2.0f);
    EXPECT_TRUE(Shown(kSafe + ".Opened"));
    EXPECT_EQ(Count("trigger", "Minigame finished Basement Safe"), 1);
}
} // namespace CipherWingDemoTests
#endif

// The demo's toggle wing (demo/Game/toggle_wing.kelmmap) loaded as the game
// loads it: every puzzle of the wing is solved through its pieces as a
// player solves it, or skipped, and the pieces the content wires react.
#include "MinigameTestScene.h"

#include "input/GestureEvents.h"
#include "minigames/buttons/ButtonsMinigame.h"
#include "minigames/check_conditions/SwitchableField.h"
#include "minigames/crossed_wires/CrossedWiresMinigame.h"
#include "minigames/dice/DiceMinigame.h"
#include "minigames/lamps/LampsMinigame.h"
#include "objects/Scenario.h"
#include "support/Files.h"
#include "support/LogCapture.h"
#include "widgets/Button.h"

#ifdef TARVO_DEMO_DIR
namespace ToggleWingDemoTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

constexpr const char* kCloseUps = "Screen.Close-ups.Board View.Content Node.";

class ToggleWingDemoTest : public MinigameSceneTest
{
protected:
    void SetUp() override
    {
        MinigameSceneTest::SetUp();
        LoadDemoLocation("toggle_wing.kelmmap");
    }
    template <class T> std::shared_ptr<T> Piece(const std::string& path) const { return Find<T>(kCloseUps + path); }
    std::shared_ptr<CBaseMinigame> Game(const std::string& path) const { return Piece<CBaseMinigame>(path); }
    void Press(const std::string& path) { Piece<CWidget>(path)->MouseButtonDown(1, vec2()); }
    void Click(const std::string& path) { Piece<CWidget>(path)->Click(0, vec2()); }
    void DragLantern(const std::shared_ptr<CLampsLantern>& lantern, const vec2& to)
    {
        SDragGestureEventInfo info;
        info.position = lantern->GetGlobalPosition();
        lantern->DragStart(&info);
        info.position = to;
        lantern->DragEnd(&info);
    }
};

TEST_F(ToggleWingDemoTest, TheWheelsOpenTheChest)
{
    const std::shared_ptr<CBaseMinigame> game = Game("Wheels.Wheel Lock");
    ASSERT_NE(game, nullptr);
    game->LaunchGame();
    Step(30);
    Click("Wheels.Wheel Lock.Wheel 1");
    Step(30);
    Click("Wheels.Wheel Lock.Wheel 2");
    Step(30);
    EXPECT_FALSE(game->IsFinished()) << "the left wheel shows the moon";
    Click("Wheels.Wheel Lock.Wheel 1");
    Step(30);
    EXPECT_TRUE(game->IsFinished());
    EXPECT_TRUE(Piece<CWidget>("Wheels.Wheel Lock.Open Chest")->GetVisibleFlag());
}

TEST_F(ToggleWingDemoTest, TheCornersAndTheCentreLightTheLightsOutPanel)
{
    const std::shared_ptr<CBaseMinigame> game = Game("Lights.Light Panel");
    game->LaunchGame();
    for (const char* light : {"11", "13", "31", "33", "22"})
        Press(std::string("Lights.Light Panel.Light ") + light);
    EXPECT_TRUE(game->IsFinished());
}

TEST_F(ToggleWingDemoTest, NinePipsOnTheDiceTurnThePlateGreen)
{
    const std::shared_ptr<CBaseMinigame> game = Game("Dice.Dice Table");
    game->LaunchGame();
    for (int i = 0; i < 3; ++i)
        Click("Dice.Dice Table.Left Die");
    for (int i = 0; i < 4; ++i)
        Click("Dice.Dice Table.Right Die");
    Step(1);
    EXPECT_EQ(Piece<CPanel>("Dice.Dice Table.Sum Plate")->GetTextureName(), "tw_plate_good.png");
    EXPECT_TRUE(game->IsFinished());
}

TEST_F(ToggleWingDemoTest, TheMiddleSwitchFeedsBothGauges)
{
    const std::shared_ptr<CBaseMinigame> game = Game("Wires.Switchboard");
    game->LaunchGame();
    Click("Wires.Switchboard.Switch 1");
    Step(30);
    Click("Wires.Switchboard.Switch 2");
    Step(30);
    EXPECT_TRUE(Find<CScenario>("Spark 1")->IsPlaying()) << "the left gauge, fed twice, sparks";
    EXPECT_TRUE(Piece<CCheckbox>("Wires.Switchboard.Switch 2")->IsChecked());
    Step(60);
    EXPECT_FALSE(Piece<CCheckbox>("Wires.Switchboard.Switch 2")->IsChecked()) << "the overload switched the board off";
    Click("Wires.Switchboard.Switch 2");
    Step(30);
    EXPECT_TRUE(game->IsFinished());
}

TEST_F(ToggleWingDemoTest, TwoLanternsOnOppositeCornersLightTheLampBoard)
{
    const std::shared_ptr<CLampsMinigame> game = Piece<CLampsMinigame>("Lamps.Lamp Board");
    game->LaunchGame();
    ASSERT_EQ(game->GetLanterns().size(), 2u);
    const auto tile = [&](const char* name)
    { return Piece<CLampsTile>(std::string("Lamps.Lamp Board.Tiles.Tile ") + name); };
    // Dropped a little off the tiles' centres, as a hand does.
    DragLantern(game->GetLanterns()[0], tile("11")->GetGlobalPosition() + vec2(20.0f, -15.0f));
    EXPECT_FALSE(game->IsFinished());
    DragLantern(game->GetLanterns()[1], tile("33")->GetGlobalPosition() + vec2(-25.0f, 10.0f));
    EXPECT_TRUE(game->IsFinished());
    EXPECT_EQ(game->GetLanterns()[1]->GetGlobalPosition(), tile("33")->GetGlobalPosition()) << "set on the tile";
}

TEST_F(ToggleWingDemoTest, EveryPuzzleOfTheWingIsSkipped)
{
    for (const char* path : {"Wheels.Wheel Lock", "Lights.Light Panel", "Dice.Dice Table", "Wires.Switchboard",
                             "Lamps.Lamp Board", "Ladder Close-up.Ladder"})
    {
        const std::shared_ptr<CBaseMinigame> game = Game(path);
        ASSERT_NE(game, nullptr) << path;
        game->LaunchGame();
        ASSERT_TRUE(game->IsActive()) << path;
        game->InvokeSkip();
        Step(200);
        EXPECT_TRUE(game->IsFinished()) << path;
    }
    EXPECT_TRUE(Piece<CWidget>("Wheels.Wheel Lock.Open Chest")->GetVisibleFlag());
}
} // namespace ToggleWingDemoTests
#endif

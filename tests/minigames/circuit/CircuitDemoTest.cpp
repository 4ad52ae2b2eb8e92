// The demo's circuit panel (demo/Game/flow_wing.kelmmap) loaded as the game
// loads it and solved click by click as a player solves it: the bulbs light
// as power reaches them and the panel finishes.
#include "minigames/MinigameTestScene.h"

#include "minigames/circuit/Circuit.h"

#ifdef TARVO_DEMO_DIR
namespace CircuitDemoTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

constexpr const char* kPanel = "Screen.Circuit Panel.";

class CircuitDemoTest : public MinigameSceneTest
{
protected:
    void SetUp() override
    {
        MinigameSceneTest::SetUp();
        LoadDemoLocation("flow_wing.kelmmap");
    }
    // A left click on the connector, then frames until its turn has ended.
    void Turn(const char* name)
    {
        const auto connector = Find<CCircuitConnector>(std::string(kPanel) + name);
        ASSERT_NE(connector, nullptr) << name;
        connector->Click(0, vec2());
        ASSERT_TRUE(connector->IsRotating()) << name;
        Step(40);
        ASSERT_FALSE(connector->IsRotating()) << name;
    }
    bool Lit(const char* bulb) const
    {
        return Find<CWidget>(std::string(kPanel) + bulb + ".Lit")->GetVisibleFlag();
    }
};

TEST_F(CircuitDemoTest, FiveTurnsLightTheThreeBulbsAndFinishThePanel)
{
    const auto game = Find<CCircuitMinigame>("Screen.Circuit Panel");
    ASSERT_NE(game, nullptr);
    game->LaunchGame();
    Step(2);
    for (const char* bulb : {"Left Bulb", "Middle Bulb", "Low Bulb"})
        EXPECT_FALSE(Lit(bulb)) << bulb << " is dark at the start";
    Turn("Feed");
    Turn("Drop");
    EXPECT_TRUE(Lit("Left Bulb")) << "the tee faces away from the middle bulb but feeds the left one";
    EXPECT_FALSE(Lit("Middle Bulb"));
    Turn("Tee");
    EXPECT_FALSE(Lit("Left Bulb")) << "a quarter turn of the tee cuts the left bulb off";
    EXPECT_TRUE(Lit("Middle Bulb"));
    Turn("Tee");
    Turn("Tail");
    for (const char* bulb : {"Left Bulb", "Middle Bulb", "Low Bulb"})
        EXPECT_TRUE(Lit(bulb)) << bulb;
    EXPECT_TRUE(game->IsFinishPending());
    Step(80);
    EXPECT_TRUE(game->IsFinished());
}

TEST_F(CircuitDemoTest, ASkipTurnsTheWiresHomeAndFinishes)
{
    const auto game = Find<CCircuitMinigame>("Screen.Circuit Panel");
    game->LaunchGame();
    game->InvokeSkip();
    Step(120);
    EXPECT_TRUE(game->IsFinished());
    for (const char* bulb : {"Left Bulb", "Middle Bulb", "Low Bulb"})
        EXPECT_TRUE(Lit(bulb)) << bulb;
}
} // namespace CircuitDemoTests
#endif

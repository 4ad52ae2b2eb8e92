// The demo's gear wing (demo/Game/gear_wing.kelmmap) in the rig: the gears
// labyrinth played by mouse as a new player plays it, and skipped.
#include "minigames/support/MinigameRig.h"

#include "minigames/gears_labyrinth/GearsLabyrinth.h"
#include "minigames/gears_labyrinth/GearsLabyrinthPieces.h"
#include "widgets/Panel.h"

#include <numbers>

#ifdef TARVO_DEMO_DIR
namespace GearWingDemoTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

const std::string kLab = "Screen.Labyrinth";

class GearWingDemoTest : public MinigameRig
{
protected:
    void SetUp() override
    {
        Boot("../../../demo/Game/gear_wing.kelmmap", 1);
        Click("Screen.Labyrinth Plaque");
    }
    // The handle dragged toward the point (screen), then left to come to rest.
    void DragHandle(const std::string& handle, vec2 to, int steps)
    {
        Drag(kLab + "." + handle, to - ScreenCentre(kLab + "." + handle), steps);
        Frames(64);
    }
    int Finishes() const { return Count("trigger", "Minigame finished Labyrinth"); }
    bool LampLit() const { return Find<CPanel>("Screen.Lamp Lit")->IsVisible(); }
};

TEST_F(GearWingDemoTest, TheCatchLiftsTheBarAndTheGearCarriesTheBronzeHandleToTheLamp)
{
    ASSERT_EQ(Count("trigger", "Minigame started Labyrinth"), 1) << testing::PrintToString(Journal());
    // The bronze handle alone runs through the gear but stops at the barred lamp.
    DragHandle("Bronze Handle", {880.0f, 420.0f}, 150);
    DragHandle("Bronze Handle", {880.0f, 420.0f}, 150);
    EXPECT_EQ(Find<CHierarchyObject2D>(kLab + ".Bronze Handle")->GetGlobalPosition(), vec2(830.0f, 420.0f));
    EXPECT_EQ(Finishes(), 0);
    EXPECT_NEAR(Find<CGearsLabyrinthGear>(kLab + ".Gear")->GetRotation(), std::numbers::pi_v<float> / 2.0f, 1e-5f);
    // The silver handle at the fork: toward the dead end first, then on to the catch.
    DragHandle("Silver Handle", {520.0f, 110.0f}, 120);
    EXPECT_EQ(Find<CGearsLabyrinthMinigame>(kLab)->GetCurrentPathpoint(1)->GetName(), "D2");
    // Back past the fork (the pointer beyond it on the dead end's line), then on.
    DragHandle("Silver Handle", {300.0f, 284.0f}, 80);
    DragHandle("Silver Handle", {880.0f, 220.0f}, 200);
    EXPECT_FALSE(Find<CPanel>("Screen.Gate Bar")->IsVisible());
    EXPECT_FALSE(LampLit());
    DragHandle("Bronze Handle", {900.0f, 420.0f}, 20);
    EXPECT_EQ(Finishes(), 1);
    EXPECT_TRUE(LampLit());
}

TEST_F(GearWingDemoTest, TheSkipPutsBothHandlesAtTheirEndsAndLightsTheLamp)
{
    Skip();
    Frames(4);
    EXPECT_EQ(Count("trigger", "Minigame skipped Labyrinth"), 1);
    EXPECT_EQ(Find<CHierarchyObject2D>(kLab + ".Bronze Handle")->GetGlobalPosition(), vec2(830.0f, 420.0f));
    EXPECT_EQ(Find<CHierarchyObject2D>(kLab + ".Silver Handle")->GetGlobalPosition(), vec2(830.0f, 220.0f));
    EXPECT_NEAR(Find<CGearsLabyrinthGear>(kLab + ".Gear")->GetRotation(), std::numbers::pi_v<float> / 2.0f, 1e-5f);
    EXPECT_TRUE(LampLit());
}
} // namespace GearWingDemoTests
#endif

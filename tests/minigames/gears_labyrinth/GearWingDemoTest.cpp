// The demo's gear wing (demo/Game/gear_wing.kelmmap) in the rig: the gears
// labyrinth and the gear path played by mouse as a new player plays them,
// and skipped; the gears and story along the floor; and the invitation card.
#include "minigames/support/MinigameRig.h"

#include "gfx/GfxImage2D.h"
#include "minigames/gear_path/GearPath.h"
#include "minigames/gears_and_story/GearsAndStory.h"
#include "minigames/gears_labyrinth/GearsLabyrinth.h"
#include "minigames/gears_labyrinth/GearsLabyrinthObjects.h"
#include "minigames/invitation/Invitation.h"
#include "widgets/Panel.h"
#include "widgets/WidgetSupport.h"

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
    Click("Screen.Labyrinth Plaque");
    ASSERT_EQ(Count("trigger", "Minigame started Labyrinth"), 1) << testing::PrintToString(Journal());
    // The bronze handle alone runs through the gear but stops at the barred lamp.
    DragHandle("Bronze Handle", {540.0f, 420.0f}, 150);
    DragHandle("Bronze Handle", {540.0f, 420.0f}, 100);
    EXPECT_EQ(Find<CHierarchyObject2D>(kLab + ".Bronze Handle")->GetGlobalPosition(), vec2(500.0f, 420.0f));
    EXPECT_EQ(Finishes(), 0);
    EXPECT_NEAR(Find<CGearsLabyrinthGear>(kLab + ".Gear")->GetRotation(), std::numbers::pi_v<float> / 2.0f, 1e-5f);
    // The silver handle at the fork: toward the dead end first, then on to the catch.
    DragHandle("Silver Handle", {320.0f, 110.0f}, 120);
    EXPECT_EQ(Find<CGearsLabyrinthMinigame>(kLab)->GetCurrentPathpoint(1)->GetName(), "D2");
    // Back past the fork (the pointer beyond it on the dead end's line), then on.
    DragHandle("Silver Handle", {136.0f, 284.0f}, 80);
    DragHandle("Silver Handle", {540.0f, 220.0f}, 200);
    EXPECT_FALSE(Find<CPanel>("Screen.Gate Bar")->IsVisible());
    EXPECT_FALSE(LampLit());
    DragHandle("Bronze Handle", {560.0f, 420.0f}, 20);
    EXPECT_EQ(Finishes(), 1);
    EXPECT_TRUE(LampLit());
}

struct SHandDrag
{
    const char* handle;
    vec2 from; // the handle's place, where the press lands
    vec2 to;   // on the drawn track's far end
    int frames;
    int held; // frames the button stays down at the end
    vec2 rests;
    bool barUp;
    int finishes;
};

// Drags at a hand's pace (440 pixels in 40 or 30 frames) along the drawn
// tracks, the button held at the end until the handle, which follows at its
// own pace (at most about 181 pixels a second), has come: each handle comes
// to rest at the far end of its track. The bronze one first runs through the
// gear and up to the bar; the silver one lifts the bar at its catch; the
// bronze one, dragged on, lights the lamp.
TEST_F(GearWingDemoTest, HandPacedDragsHeldAtTheEndCarryTheHandlesToTheirEnds)
{
    Click("Screen.Labyrinth Plaque");
    ASSERT_EQ(Count("trigger", "Minigame started Labyrinth"), 1) << testing::PrintToString(Journal());
    const SHandDrag drags[] = {
        {"Bronze Handle", {60.0f, 420.0f}, {500.0f, 420.0f}, 40, 200, {500.0f, 420.0f}, false, 0},
        {"Silver Handle", {60.0f, 220.0f}, {500.0f, 220.0f}, 30, 150, {500.0f, 220.0f}, true, 0},
        {"Bronze Handle", {500.0f, 420.0f}, {540.0f, 420.0f}, 10, 10, {500.0f, 420.0f}, true, 1},
    };
    for (const SHandDrag& drag : drags)
    {
        SCOPED_TRACE(drag.handle);
        const auto handle = Find<CHierarchyObject2D>(kLab + "." + drag.handle);
        ASSERT_EQ(handle->GetGlobalPosition(), drag.from);
        HoldAt(drag.from, drag.to - drag.from, drag.frames);
        Frames(drag.held);
        LetGo();
        Frames(128);
        EXPECT_NEAR(handle->GetGlobalPosition().x, drag.rests.x, 0.5f);
        EXPECT_NEAR(handle->GetGlobalPosition().y, drag.rests.y, 0.5f);
        EXPECT_EQ(Find<CPanel>("Screen.Gate Bar")->IsVisible(), !drag.barUp);
        EXPECT_EQ(Finishes(), drag.finishes);
    }
    EXPECT_TRUE(LampLit());
}

// The bronze handle dragged from its start to the lamp at a quick hand's
// pace (the silver one at its catch first) and let go at once follows at its
// own pace, rolls on a little way after the drag and rests short of the
// gear's middle: nothing is finished. The same quick drag from where it rests, the
// button held at the lamp until the handle has come, carries it through the
// gear's turn to the lamp and finishes the labyrinth once.
TEST_F(GearWingDemoTest, AQuickDragLetGoAtOnceLeavesTheBronzeHandleShortAndHeldAtTheLampFinishes)
{
    for (const int frames : {6, 10, 20, 40})
    {
        SCOPED_TRACE(std::to_string(frames) + " frames");
        if (frames != 6)
        {
            Shutdown();
            Boot("../../../demo/Game/gear_wing.kelmmap", 1);
        }
        Click("Screen.Labyrinth Plaque");
        HoldAt({60.0f, 220.0f}, {440.0f, 0.0f}, 30);
        Frames(150);
        LetGo();
        Frames(10);
        ASSERT_FALSE(Find<CPanel>("Screen.Gate Bar")->IsVisible());
        const auto bronze = Find<CHierarchyObject2D>(kLab + ".Bronze Handle");
        DragAt({60.0f, 420.0f}, {440.0f, 0.0f}, frames);
        Seconds(3.0f);
        const vec2 rests = bronze->GetGlobalPosition();
        EXPECT_GT(rests.x, 70.0f) << "it moved";
        EXPECT_LT(rests.x, 280.0f) << "short of the gear's middle";
        EXPECT_EQ(Finishes(), 0);
        EXPECT_FALSE(LampLit());
        HoldAt(rests, vec2(500.0f, 420.0f) - rests, frames);
        Seconds(3.5f);
        LetGo();
        Seconds(1.0f);
        EXPECT_EQ(Finishes(), 1);
        EXPECT_TRUE(LampLit());
        EXPECT_EQ(bronze->GetGlobalPosition(), vec2(500.0f, 420.0f));
    }
}

TEST_F(GearWingDemoTest, TheSkipPutsBothHandlesAtTheirEndsAndLightsTheLamp)
{
    Click("Screen.Labyrinth Plaque");
    Skip();
    Frames(4);
    EXPECT_EQ(Count("trigger", "Minigame skipped Labyrinth"), 1);
    EXPECT_EQ(Find<CHierarchyObject2D>(kLab + ".Bronze Handle")->GetGlobalPosition(), vec2(500.0f, 420.0f));
    EXPECT_EQ(Find<CHierarchyObject2D>(kLab + ".Silver Handle")->GetGlobalPosition(), vec2(500.0f, 220.0f));
    EXPECT_NEAR(Find<CGearsLabyrinthGear>(kLab + ".Gear")->GetRotation(), std::numbers::pi_v<float> / 2.0f, 1e-5f);
    EXPECT_TRUE(LampLit());
}
// The left button turns the gear's groove down; the right one, twice, up.
TEST_F(GearWingDemoTest, TheGearPathBallRunsHomeOnceTheGrooveIsUp)
{
    Click("Screen.Gear Path Plaque");
    ASSERT_EQ(Count("trigger", "Minigame started Gear Path"), 1) << testing::PrintToString(Journal());
    Click("Screen.Turn Left");
    Frames(40);
    ClickAt(800.0f, 60.0f);
    Frames(240);
    const auto ball = Find<CHierarchyObject2D>("Screen.Gear Path.Ball");
    EXPECT_EQ(ball->GetGlobalPosition(), vec2(800.0f, 480.0f)) << "waits at the closed gear";
    EXPECT_EQ(Count("trigger", "Minigame finished Gear Path"), 0);
    for (int press = 0; press < 2; ++press)
    {
        Click("Screen.Turn Right");
        Frames(40);
    }
    EXPECT_EQ(Find<CGear>("Screen.Gear Path.Gate Gear")->GetSetting(), 0);
    ClickAt(800.0f, 60.0f);
    Frames(240);
    EXPECT_EQ(Count("trigger", "Minigame finished Gear Path"), 1);
    EXPECT_TRUE(Find<CPanel>("Screen.Home Lamp Lit")->IsVisible());
}

TEST_F(GearWingDemoTest, TheGearPathSkipTurnsTheGrooveUpAndPutsTheBallHome)
{
    Click("Screen.Gear Path Plaque");
    Skip();
    Frames(4);
    EXPECT_EQ(Count("trigger", "Minigame skipped Gear Path"), 1);
    EXPECT_NEAR(Find<CGear>("Screen.Gear Path.Gate Gear")->GetRotation(), 0.0f, 1e-5f);
    EXPECT_EQ(Find<CHierarchyObject2D>("Screen.Gear Path.Ball")->GetGlobalPosition(), vec2(800.0f, 160.0f));
    EXPECT_TRUE(Find<CPanel>("Screen.Home Lamp Lit")->IsVisible());
}
// Gears and story: the reels start at night, sunset and sunrise and must
// show sunrise, noon and sunset. Locking the third gear, the first turns the
// first two reels on; released, the second gear twice turns the last two.
TEST_F(GearWingDemoTest, TheStoryGearsRollTheReelsToSunriseNoonAndSunset)
{
    Click("Screen.Story Plaque");
    ASSERT_EQ(Count("trigger", "Minigame started Gears And Story"), 1) << testing::PrintToString(Journal());
    const auto reel = [this](int n) { return Find<CStoryPartGAS>("Screen.Story Reel " + std::to_string(n)); };
    Click("Screen.Story Lock 3");
    EXPECT_FALSE(Find<CGearGAS>("Screen.Story Gear 3")->GetActiveState());
    Click("Screen.Story Gear 1");
    // A quarter of the way: the night slides up, the sunrise comes in below.
    Frames(15);
    const auto out = std::dynamic_pointer_cast<CGfxImage2D>(reel(1)->GetLayer(0));
    const auto in = std::dynamic_pointer_cast<CGfxImage2D>(reel(1)->GetLayer(1));
    ASSERT_TRUE(out && in);
    const float p = reel(1)->GetChangeLeft();
    EXPECT_GT(p, 0.7f);
    EXPECT_LT(p, 0.8f);
    EXPECT_EQ(out->GetTextureName(), "gw_story_0.png");
    EXPECT_EQ(in->GetTextureName(), "gw_story_1.png");
    EXPECT_FLOAT_EQ(out->GetHeight(), p * 64.0f);
    EXPECT_FLOAT_EQ(in->GetHeight(), (1.0f - p) * 64.0f);
    EXPECT_FLOAT_EQ(out->GetWidth(), 84.0f);
    EXPECT_FLOAT_EQ(out->GetTextureCoords()[0].y, 1.0f - p);
    EXPECT_FLOAT_EQ(out->GetTextureCoords()[3].y, 1.0f);
    EXPECT_FLOAT_EQ(in->GetTextureCoords()[0].y, 0.0f);
    EXPECT_FLOAT_EQ(in->GetTextureCoords()[3].y, 1.0f - p);
    EXPECT_FLOAT_EQ(in->GetTransform().m[3][1], p * 64.0f);
    Frames(60);
    EXPECT_EQ(reel(1)->GetCurrentPicture(), 1);
    EXPECT_EQ(reel(2)->GetCurrentPicture(), 0);
    EXPECT_EQ(reel(3)->GetCurrentPicture(), 1) << "behind the locked gear";
    Click("Screen.Story Lock 3");
    for (int turn = 0; turn < 2; ++turn)
    {
        EXPECT_EQ(Count("trigger", "Minigame finished Gears And Story"), 0);
        Click("Screen.Story Gear 2");
        Frames(72);
    }
    EXPECT_EQ(Count("trigger", "Minigame finished Gears And Story"), 1);
    EXPECT_TRUE(Find<CPanel>("Screen.Story Lamp Lit")->IsVisible());
    // At the end of a roll the incoming picture fills the reel.
    const auto shown = std::dynamic_pointer_cast<CGfxImage2D>(reel(1)->GetLayer(1));
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->GetTextureName(), "gw_story_1.png");
    EXPECT_FLOAT_EQ(shown->GetHeight(), 64.0f);
    EXPECT_FLOAT_EQ(shown->GetTransform().m[3][1], 0.0f);
}

TEST_F(GearWingDemoTest, TheStorySkipShowsTheDayAtOnce)
{
    Click("Screen.Story Plaque");
    Click("Screen.Story Gear 1");
    Skip();
    Frames(4);
    EXPECT_EQ(Count("trigger", "Minigame skipped Gears And Story"), 1);
    for (int n = 1; n <= 3; ++n)
    {
        const auto reel = Find<CStoryPartGAS>("Screen.Story Reel " + std::to_string(n));
        EXPECT_EQ(reel->GetCurrentPicture(), n);
        EXPECT_EQ(reel->GetLayer(0)->GetTextureName(), "gw_story_" + std::to_string(n) + ".png");
    }
    EXPECT_TRUE(Find<CPanel>("Screen.Story Lamp Lit")->IsVisible());
}
// An edit out of range is clamped and shows the clamped picture.
TEST_F(GearWingDemoTest, AReelEditedToSevenShowsItsLastPicture)
{
    const auto reel = Find<CStoryPartGAS>("Screen.Story Reel 1");
    ASSERT_TRUE(SetPropertyValue(*reel, "Start texture number", 7));
    EXPECT_EQ(reel->GetCurrentPicture(), 3);
    ASSERT_TRUE(reel->GetLayer(0) && reel->GetLayer(1));
    EXPECT_EQ(reel->GetLayer(0)->GetTextureName(), "gw_story_3.png");
    EXPECT_EQ(reel->GetLayer(1)->GetTextureName(), "gw_story_3.png");
}

const std::string kCard = "Screen.Invitation.Invitation Gears";

// The invitation card opens from its picture and starts; each gear carried
// onto the pin ringed in its colour (moved box to box as a carry by mouse
// ends: the rig has no HUD inventory) makes the four turn together, then the
// card is put away and its lamp lights. A large gear beside a placed one on
// the small gear's pin is refused.
TEST_F(GearWingDemoTest, TheInvitationCardTurnsOnceEachGearIsOnItsPin)
{
    Click("Screen.Invitation Card Icon");
    ASSERT_EQ(Count("trigger", "Minigame started Invitation Gears"), 1) << testing::PrintToString(Journal());
    EXPECT_TRUE(Find<CWidget>("Screen.Invitation")->IsVisible());
    const auto carry = [this](const std::string& slot, const std::string& pin) -> bool
    {
        const auto from = Find<CInvitationPin>(kCard + "." + slot);
        const auto to = Find<CInvitationPin>(kCard + "." + pin);
        if (!from || !to || !from->GetItem())
            return false;
        const std::shared_ptr<CItem> gear = from->GetItem();
        from->ForgetItem();
        if (to->InsertItemToBox(gear))
            return true;
        EXPECT_TRUE(from->InsertItemToBox(gear)) << slot;
        return false;
    };
    ASSERT_TRUE(carry("Right Tray.Right Slot 1", "Left Pins.Gold Pin"));
    EXPECT_FALSE(carry("Left Tray.Left Slot 1", "Left Pins.Copper Pin"));
    for (const auto& [slot, pin] : {std::pair{"Right Tray.Right Slot 2", "Left Pins.Copper Pin"},
                                    std::pair{"Left Tray.Left Slot 2", "Right Pins.Steel Pin"}})
        ASSERT_TRUE(carry(slot, pin)) << pin;
    Frames(4);
    EXPECT_EQ(Count("trigger", "Minigame finished Invitation Gears"), 0);
    ASSERT_TRUE(carry("Left Tray.Left Slot 1", "Right Pins.Silver Pin"));
    Seconds(1.0f);
    EXPECT_TRUE(Find<CInvitationPin>(kCard + ".Left Pins.Gold Pin")->IsRotating());
    EXPECT_EQ(Count("trigger", "Minigame finished Invitation Gears"), 0);
    Seconds(1.2f);
    EXPECT_EQ(Count("trigger", "Minigame finished Invitation Gears"), 1);
    EXPECT_FALSE(Find<CWidget>("Screen.Invitation")->IsVisible());
    EXPECT_TRUE(Find<CPanel>("Screen.Invitation Lamp Lit")->IsVisible());
}

// The skip flies every gear onto its pin, turns them and finishes.
TEST_F(GearWingDemoTest, TheInvitationSkipPutsEveryGearOnItsPin)
{
    Click("Screen.Invitation Card Icon");
    Skip();
    Seconds(3.5f);
    EXPECT_EQ(Count("trigger", "Minigame skipped Invitation Gears"), 1);
    EXPECT_EQ(Count("trigger", "Minigame finished Invitation Gears"), 1);
    for (const char* pin : {"Left Pins.Gold Pin", "Left Pins.Copper Pin", "Right Pins.Steel Pin", "Right Pins.Silver Pin"})
    {
        const auto box = Find<CInvitationPin>(kCard + "." + pin);
        ASSERT_NE(box, nullptr) << pin;
        EXPECT_TRUE(box->HasValidGear() && box->GetItem()) << pin;
    }
    EXPECT_TRUE(Find<CPanel>("Screen.Invitation Lamp Lit")->IsVisible());
}
} // namespace GearWingDemoTests
#endif

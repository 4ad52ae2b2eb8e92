// The demo's balcony (demo/Game/balcony.kelmmap) in the rig: the telescope and
// the claw machine played by mouse as a new player plays them, and skipped;
// the ship's bell, whose answer waits for its cutscene to have played.
#include "minigames/support/MinigameRig.h"

#include "game/cutscene/CutsceneInvoker.h"
#include "minigames/claw_machine/ClawMachine.h"
#include "minigames/telescope/Telescope.h"
#include "widgets/Widget.h"

#ifdef TARVO_DEMO_DIR
namespace BalconyDemoTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

const std::string kScope = "Screen.Telescope";
const std::string kBox = kScope + ".Scope Box";
const std::string kMachine = "Screen.Claw Machine";

class BalconyDemoTest : public MinigameRig
{
protected:
    void SetUp() override { Boot("../../../demo/Game/balcony.kelmmap", 1); }
    bool Shown(const std::string& path) const { return Find<CWidget>(path)->IsVisible(); }
    int Finishes(const std::string& name) const { return Count("trigger", "Minigame finished " + name); }
    // A push of the joystick's knob in the direction, held until the claw's
    // step has ended.
    void Push(vec2 direction)
    {
        Drag("Screen.Joystick", 45.0f * direction, 6);
        Seconds(1.6f);
    }
};

TEST_F(BalconyDemoTest, TheTelescopeFindsTheShipWhenTurnedRight)
{
    EXPECT_FALSE(Shown(kBox)) << "the view waits for the plaque";
    Click("Screen.Telescope Plaque");
    ASSERT_EQ(Count("trigger", "Minigame started Telescope"), 1) << testing::PrintToString(Journal());
    EXPECT_TRUE(Shown(kBox));
    Click(kBox + ".Lens.Lens Panel");
    ASSERT_TRUE(Find<CTelescopeMinigame>(kScope)->IsMoving());
    Hover(vec2(812.0f, 384.0f), 150);
    EXPECT_EQ(Finishes("Telescope"), 1);
    EXPECT_FALSE(Shown(kBox)) << "the finish puts the view away";
    EXPECT_FALSE(Find<CTelescopeMinigame>(kScope)->IsMoving());
}

TEST_F(BalconyDemoTest, TheClawMachineDeliversTheTeddyByJoystickAndButton)
{
    Click("Screen.Claw Plaque");
    ASSERT_EQ(Count("trigger", "Minigame started Claw Machine"), 1) << testing::PrintToString(Journal());
    const auto machine = Find<CAutomatMinigame>(kMachine);
    Push(vec2(1.0f, 0.0f));
    Push(vec2(1.0f, 0.0f));
    Push(vec2(0.0f, 1.0f));
    ASSERT_EQ(machine->GetClawColumn(), 2);
    ASSERT_EQ(machine->GetClawRow(), 1);
    Click("Screen.Drop Button");
    Seconds(1.0f);
    EXPECT_TRUE(machine->IsPicked());
    EXPECT_TRUE(Shown(kMachine + ".Claw.Held Prize"));
    EXPECT_FALSE(Shown(kMachine + ".Prize"));
    Push(vec2(-1.0f, 0.0f));
    Push(vec2(-1.0f, 0.0f));
    Push(vec2(0.0f, -1.0f));
    EXPECT_EQ(Finishes("Claw Machine"), 0);
    Click("Screen.Drop Button");
    EXPECT_EQ(Finishes("Claw Machine"), 1);
    EXPECT_TRUE(Shown(kMachine + ".Won Prize"));
    EXPECT_FALSE(Shown(kMachine + ".Claw.Held Prize"));
}

struct SSkipCase
{
    const char* plaque;
    const char* minigame;
};

TEST_F(BalconyDemoTest, EachPuzzleSkipsToItsFinish)
{
    for (const SSkipCase& row : {SSkipCase{"Screen.Telescope Plaque", "Telescope"},
                                 SSkipCase{"Screen.Claw Plaque", "Claw Machine"}})
    {
        Click(row.plaque);
        ASSERT_EQ(Count("trigger", std::string("Minigame started ") + row.minigame), 1) << row.minigame;
        Skip();
        Frames(4);
        EXPECT_EQ(Finishes(row.minigame), 1) << row.minigame;
    }
    EXPECT_FALSE(Shown(kBox));
    EXPECT_TRUE(Find<CAutomatMinigame>(kMachine)->IsPicked());
}

// The first ring plays the "Night Watch" cutscene and nothing answers; a
// click steps it to its end. Rung again once it has played (also after a
// save and a load) the horn answers, and the cutscene does not play again.
TEST_F(BalconyDemoTest, TheBellIsAnsweredOnlyOnceItsCutsceneHasPlayed)
{
    const std::string watch = "Screen.Night Watch";
    const std::string answer = "Screen.Horn Answer";
    ASSERT_NE(Find<CCutsceneInvoker>(watch), nullptr);
    EXPECT_FALSE(Find<CCutsceneInvoker>(watch)->IsAlreadyPlayed());
    Click("Screen.Ship Bell");
    Frames(2);
    EXPECT_TRUE(Find<CCutsceneInvoker>(watch)->IsRunning());
    EXPECT_TRUE(Find<CCutsceneInvoker>(watch)->IsAlreadyPlayed());
    EXPECT_FALSE(Shown(answer)) << "the first ring plays the cutscene";
    Click("Screen.Ship Bell"); // the running cutscene takes the click and steps to its end
    Seconds(0.5f);
    EXPECT_FALSE(Find<CCutsceneInvoker>(watch)->IsRunning());
    EXPECT_FALSE(Shown(answer));

    SaveAndReload();
    ASSERT_TRUE(Find<CCutsceneInvoker>(watch)->IsAlreadyPlayed());
    Click("Screen.Ship Bell");
    Frames(2);
    EXPECT_TRUE(Shown(answer));
    EXPECT_FALSE(Find<CCutsceneInvoker>(watch)->IsRunning()) << "played once only";
}
} // namespace BalconyDemoTests
#endif

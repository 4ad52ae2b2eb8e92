// The demo's balcony (demo/Game/balcony.kelmmap) in the rig: the telescope and
// the claw machine played by mouse as a new player plays them, and skipped;
// the ship's bell, whose answer waits for its cutscene to have played.
#include "minigames/support/MinigameRig.h"

#include "game/cutscene/CutsceneInvoker.h"
#include "minigames/claw_machine/ClawMachine.h"
#include "minigames/telescope/Telescope.h"
#include "widgets/Widget.h"

#include <cmath>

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

// The middle of the floor's drawn cell (column 0 to 3 from the left, row 0
// to 2 from the back), in screen pixels: the floor picture (400 x 300) is
// cut into 4 x 3 cells, its left and right edges leaning inward by 0.25
// radians toward the back.
vec2 FloorCellMiddle(const CWidget& floor, int column, int row)
{
    const float lean = std::tan(0.25f);
    const float y = (float(row) + 0.5f) * 100.0f;
    const float left = (300.0f - y) * lean;
    const float right = 400.0f - (300.0f - y) * lean;
    return floor.GetGlobalPosition() + vec2(left + (float(column) + 0.5f) / 4.0f * (right - left), y);
}

// The claw, pushed by the joystick over the whole floor, stops in the middle
// of a drawn cell at every step, from the chute's cell at the back left on.
TEST_F(BalconyDemoTest, TheClawStopsInTheMiddleOfTheDrawnCells)
{
    Click("Screen.Claw Plaque");
    ASSERT_EQ(Count("trigger", "Minigame started Claw Machine"), 1) << testing::PrintToString(Journal());
    const auto machine = Find<CAutomatMinigame>(kMachine);
    const auto floor = Find<CWidget>(kMachine + ".Floor");
    const auto claw = Find<CWidget>(kMachine + ".Claw");
    ASSERT_TRUE(machine && floor && claw);
    struct SStep
    {
        vec2 push;
        int column;
        int row;
    };
    const SStep steps[] = {
        {{0.0f, 0.0f}, 0, 0},  {{1.0f, 0.0f}, 1, 0},  {{1.0f, 0.0f}, 2, 0},  {{1.0f, 0.0f}, 3, 0},
        {{1.0f, 0.0f}, 3, 0},  {{0.0f, 1.0f}, 3, 1},  {{0.0f, 1.0f}, 3, 2},  {{0.0f, 1.0f}, 3, 2},
        {{-1.0f, 0.0f}, 2, 2}, {{-1.0f, 0.0f}, 1, 2}, {{-1.0f, 0.0f}, 0, 2},
    };
    for (const SStep& step : steps)
    {
        if (step.push.x != 0.0f || step.push.y != 0.0f)
            Push(step.push);
        EXPECT_EQ(machine->GetClawColumn(), step.column);
        EXPECT_EQ(machine->GetClawRow(), step.row);
        const vec2 middle = FloorCellMiddle(*floor, step.column, step.row);
        EXPECT_NEAR(claw->GetGlobalPosition().x, middle.x, 0.5f) << step.column << ", " << step.row;
        EXPECT_NEAR(claw->GetGlobalPosition().y, middle.y, 0.5f) << step.column << ", " << step.row;
    }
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
    // Skipped before the grab: the teddy shows won in the chute, and nowhere else.
    EXPECT_FALSE(Find<CAutomatMinigame>(kMachine)->IsPicked());
    EXPECT_TRUE(Shown(kMachine + ".Won Prize"));
    EXPECT_FALSE(Shown(kMachine + ".Prize"));
    EXPECT_FALSE(Shown(kMachine + ".Claw.Held Prize"));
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

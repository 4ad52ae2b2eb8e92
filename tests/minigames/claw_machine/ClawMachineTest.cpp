// The claw machine through the rig (tests/fixtures/minigames/claw_machine.kelmmap):
// a 4 x 3 lattice at (200, 100) with steps of 100 units, the prize at (2, 1),
// the drop place at (0, 0), 0.5 s scenarios, the joystick centred at
// (800, 500) with knob radius 20.
#include "minigames/support/MinigameRig.h"

#include "core/Kelm.h"
#include "gfx/GfxImage2D.h"
#include "gfx/GfxRenderer.h"
#include "io/MemoryStream.h"
#include "minigames/claw_machine/ClawMachine.h"
#include "reflection/ClassField.h"
#include "reflection/Property.h"
#include "scene/Hierarchy.h"
#include "support/LogCapture.h"
#include "widgets/WidgetSupport.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>

namespace ClawMachineTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

// Widget paths start at the screen, so the claw's own widget is reached as this path plus ".Claw".
const std::string kMachine = "Screen.Machine";
// The joystick's drag calls take scene positions, while its knob position is local with the centre
// at (50, 50). Adding an offset to this point therefore matches adding the same offset to (50,
// 50).
const vec2 kStick(800.0f, 500.0f);

// A command, then time for its step (1 s at 100 units a second) or its
// scenarios.
void Command(MinigameRig& rig, const std::string& text)
{
    rig.Send(kMachine, text);
    // One step takes 1 s and a grab plays two 0.5 s scenarios one after the other, also 1 s. The
    // extra 0.2 s makes sure the claw is idle again, since a command sent while the claw works
    // moves nothing.
    rig.Seconds(1.2f);
}

// Starts each test with the game running, the claw at rest on crossing (0, 0) and nothing held.
// Tests that need a fresh machine for each row of a table shut down and boot again themselves.
class ClawMachineTest : public MinigameRig
{
protected:
    void SetUp() override
    {
        Boot("claw_machine.kelmmap", 1);
        // A failed ASSERT inside Boot leaves just Boot, so the click below would go on without a
        // loaded scene if this did not return.
        if (HasFatalFailure())
            return;
        // The plaque's click is what launches the machine; the assertion after it stops a test
        // whose game never began.
        Click("Screen.Plaque");
        ASSERT_EQ(Count("trigger", "Minigame started Machine"), 1) << testing::PrintToString(Journal());
    }
    // The accessors look the object up on each call and keep no pointer, so a test can go on using
    // them after a new boot or a reload.
    std::shared_ptr<CAutomatMinigame> Machine() const { return Find<CAutomatMinigame>(kMachine); }
    std::shared_ptr<CAutomatJoystick> Stick() const { return Find<CAutomatJoystick>("Screen.Stick"); }
    vec2 ClawAt() const { return Find<CWidget>(kMachine + ".Claw")->GetGlobalPosition(); }
    int Finishes() const { return Count("trigger", "Minigame finished Machine"); }
};

struct SKnobStartCase
{
    float distance;
    bool drags;
};

// The radius of 20 is an open bound: a press 19 units from the knob's centre takes hold of it, one
// at exactly 20 does not.
TEST_F(ClawMachineTest, AKnobDragStartsOnlyWithinTheKnobsRadius)
{
    for (const SKnobStartCase& row : {SKnobStartCase{0.0f, true}, SKnobStartCase{19.0f, true},
                                      SKnobStartCase{20.0f, false}, SKnobStartCase{35.0f, false}})
    {
        EXPECT_EQ(Stick()->StartKnobDrag(kStick + vec2(row.distance, 0.0f)), row.drags) << row.distance;
        // Moves the pointer 25 below the centre, inside the reach of 30. A held knob follows to y
        // 50 + 25 = 75, and a knob that was not grabbed ignores the move and stays at 50.
        Stick()->MoveKnobTo(kStick + vec2(0.0f, 25.0f));
        const vec2 knob = Stick()->GetKnobPosition();
        EXPECT_FLOAT_EQ(knob.y, row.drags ? 75.0f : 50.0f) << row.distance;
        Stick()->DragEnd(nullptr);
        // The knob returns at 200 units a second, so one second covers far more than the 30 units
        // it can be away, and the next row starts from the centre again.
        Stick()->Update(1.0f); // springs home
    }
}

struct SKnobCase
{
    const char* what;
    // Where the pointer goes, which may lie outside the circle; the two fields after it are the
    // expected results, with the knob in local coordinates.
    vec2 to; // from the joystick's centre
    vec2 knob;
    vec2 direction;
};

// A direction is reported when the knob is near one of the circle's axis points, and the limit
// lies between 12.8 and 13 units from it. The diagonal row puts the knob on the circle itself, yet
// about 23 units from the up point, so it reports nothing.
TEST_F(ClawMachineTest, TheKnobStaysInItsCircleAndReportsOneAxisDirection)
{
    // The stick is 100 x 100 with a knob radius of 20, so the reach is 50 - 20 = 30. The expected
    // knob positions in the table depend on it.
    ASSERT_FLOAT_EQ(Stick()->GetReach(), 30.0f);
    for (const SKnobCase& row : {
             SKnobCase{"far right: held on the circle", {80.0f, 0.0f}, {80.0f, 50.0f}, {1.0f, 0.0f}},
             SKnobCase{"straight up", {0.0f, -30.0f}, {50.0f, 20.0f}, {0.0f, -1.0f}},
             SKnobCase{"12.8 below the up point", {0.0f, -17.2f}, {50.0f, 32.8f}, {0.0f, -1.0f}},
             SKnobCase{"13 below it", {0.0f, -17.0f}, {50.0f, 33.0f}, {0.0f, 0.0f}},
             SKnobCase{"diagonal: no direction", {-21.2132f, -21.2132f}, {28.7868f, 28.7868f}, {0.0f, 0.0f}},
             SKnobCase{"down", {0.0f, 29.0f}, {50.0f, 79.0f}, {0.0f, 1.0f}},
         })
    {
        // The rows run on without letting go, so the knob still stands where the last row left it.
        // The grab point is that local position turned back into a scene position; a press at the
        // centre would miss a knob 30 units away.
        ASSERT_TRUE(Stick()->StartKnobDrag(kStick + Stick()->GetKnobPosition() - vec2(50.0f, 50.0f))) << row.what;
        Stick()->MoveKnobTo(kStick + row.to);
        // An update of no length runs the frame's work without giving the knob any time to travel.
        Stick()->Update(0.0f);
        EXPECT_NEAR(Stick()->GetKnobPosition().x, row.knob.x, 1e-3f) << row.what;
        EXPECT_NEAR(Stick()->GetKnobPosition().y, row.knob.y, 1e-3f) << row.what;
        EXPECT_EQ(Stick()->GetDirection(), row.direction) << row.what;
    }
}

// A stick made in code and never loaded, pushed straight up; positions are local and the reach may
// be negative.
struct SStickSizeCase
{
    float width;
    float height;
    float reach;
    vec2 pushedUp; // the knob after a push far above the centre
    vec2 direction;
};

// The knob's circle is the smaller half-size less the knob's radius; a knob
// as large as that half-size never leaves the centre and reports nothing.
TEST(ClawJoystickSizeTest, TheReachFollowsTheSmallerHalfSize)
{
    // Reach is half the smaller side less 20. For 100 x 60 that is 30 - 20 = 10, so the knob stops
    // at y 30 - 10 = 20. For 30 x 100 it is 15 - 20 = -5, and the knob sits at the centre (15, 50)
    // instead of moving the opposite way.
    for (const SStickSizeCase& row : {
             SStickSizeCase{100.0f, 100.0f, 30.0f, {50.0f, 20.0f}, {0.0f, -1.0f}},
             SStickSizeCase{100.0f, 60.0f, 10.0f, {50.0f, 20.0f}, {0.0f, -1.0f}},
             SStickSizeCase{60.0f, 100.0f, 10.0f, {30.0f, 40.0f}, {0.0f, -1.0f}},
             SStickSizeCase{30.0f, 100.0f, -5.0f, {15.0f, 50.0f}, {0.0f, 0.0f}},
         })
    {
        auto stick = std::make_shared<CAutomatJoystick>();
        stick->SetWidth(row.width);
        stick->SetHeight(row.height);
        EXPECT_FLOAT_EQ(stick->GetReach(), row.reach) << row.width << " x " << row.height;
        // The knob is still at (0, 0) here, not at the centre, so that is where the press has to
        // land. The widget stands at the origin, which makes scene and local positions the same.
        ASSERT_TRUE(stick->StartKnobDrag(vec2(0.0f, 0.0f))) << "the knob starts at the corner before a load";
        // 200 units above the centre is far beyond the largest reach in the table, so the result
        // shows the limit and not the pointer.
        stick->MoveKnobTo(vec2(row.width / 2.0f, row.height / 2.0f - 200.0f));
        stick->Update(0.0f);
        EXPECT_TRUE(stick->GetKnobPosition().Equals(row.pushedUp, 1e-3f))
            << row.width << " x " << row.height << ": " << stick->GetKnobPosition().x << ","
            << stick->GetKnobPosition().y;
        EXPECT_EQ(stick->GetDirection(), row.direction) << row.width << " x " << row.height;
    }
}

// The stick's picture (16 x 64) runs from the centre to the knob, the knob's
// picture (40 x 40) is centred on the knob, wherever the knob is pushed.
TEST_F(ClawMachineTest, TheStickPictureReachesFromTheCentreToTheKnob)
{
    // The checks below rely on the order of the pictures: index 0 is the stick, index 1 the knob
    // drawn after it.
    ASSERT_EQ(Stick()->GetGfxCount(), 2u);
    const auto stickImage = std::dynamic_pointer_cast<IGfxImage2D>(Stick()->GetGfx(0));
    const auto knobImage = std::dynamic_pointer_cast<IGfxImage2D>(Stick()->GetGfx(1));
    ASSERT_TRUE(stickImage && knobImage);
    const vec2 centre(50.0f, 50.0f);
    // Each offset is within the reach of 30 (the longest are 30 units), so the knob lands exactly
    // on the pointer and no clamping enters the comparison.
    for (const vec2 to : {vec2(0.0f, -30.0f), vec2(30.0f, 0.0f), vec2(-12.0f, 20.0f), vec2(21.0f, 21.0f)})
    {
        // Letting go at the end of a pass gives the knob no time to return, so the next grab has
        // to be made at its current place.
        ASSERT_TRUE(Stick()->StartKnobDrag(kStick + Stick()->GetKnobPosition() - centre));
        Stick()->MoveKnobTo(kStick + to);
        Stick()->Update(0.0f);
        const vec2 knob = Stick()->GetKnobPosition();
        const matrix4& stick = stickImage->GetTransform();
        // (8, 0) is the middle of the top edge of the 16 wide picture, the end fixed to the
        // joystick's centre.
        EXPECT_TRUE(TransformPoint2D(vec2(8.0f, 0.0f), stick).Equals(centre, 1e-3f)) << to.x << "," << to.y;
        // (8, 64) is the middle of the opposite edge. For the push of 30 units up, the 64 long
        // picture has to be shortened to 30 for this point to meet the knob.
        const vec2 end = TransformPoint2D(vec2(8.0f, 64.0f), stick);
        EXPECT_TRUE(end.Equals(knob, 1e-3f)) << to.x << "," << to.y << ": " << end.x << "," << end.y;
        // (20, 20) is the middle of the 40 x 40 knob picture.
        EXPECT_TRUE(TransformPoint2D(vec2(20.0f, 20.0f), knobImage->GetTransform()).Equals(knob, 1e-3f))
            << to.x << "," << to.y;
        Stick()->DragEnd(nullptr);
    }
}

// A drag called off lets the knob go as an ended one does.
TEST_F(ClawMachineTest, AReleasedKnobReturnsTwoPixelsAFrameAtDtOneHundredth)
{
    for (const bool cancelled : {false, true})
    {
        SCOPED_TRACE(cancelled ? "cancelled" : "ended");
        // The first pass leaves the knob at 74; a full second brings it home so that the second
        // pass begins in the same state and its press at the centre finds the knob.
        Stick()->Update(1.0f);
        ASSERT_EQ(Stick()->GetKnobPosition(), vec2(50.0f, 50.0f));
        ASSERT_TRUE(Stick()->StartKnobDrag(kStick));
        Stick()->MoveKnobTo(kStick + vec2(30.0f, 0.0f));
        if (cancelled)
            Stick()->DragCancel(nullptr);
        else
            Stick()->DragEnd(nullptr);
        // Let go at 80, the knob covers 200 x 0.01 = 2 units in each update: 78, 76, 74. The
        // expected values would change with the frame length.
        for (float expected : {78.0f, 76.0f, 74.0f})
        {
            Stick()->Update(0.01f);
            EXPECT_FLOAT_EQ(Stick()->GetKnobPosition().x, expected);
        }
    }
    // The second pass ended with the knob at x 74, which is 24 right of the centre, so the press
    // has to be made there.
    ASSERT_TRUE(Stick()->StartKnobDrag(kStick + vec2(24.0f, 0.0f)));
    // 1.5 units from home is less than the 2 units of one update. Without the snap the knob would
    // overshoot to 49.5 and swing about the centre.
    Stick()->MoveKnobTo(kStick + vec2(1.5f, 0.0f));
    Stick()->DragEnd(nullptr);
    Stick()->Update(0.01f);
    EXPECT_EQ(Stick()->GetKnobPosition(), vec2(50.0f, 50.0f)) << "snaps home when less than a step remains";
}

// Covers the whole path from the pointer through the joystick to the machine, with no command
// sent. The 40 unit drag goes past the reach, so the knob is held at the right point of its
// circle, and one drag makes one step, from (200, 100) to (300, 100).
TEST_F(ClawMachineTest, AMouseDragOnTheJoystickStepsTheClaw)
{
    Drag("Screen.Stick", vec2(40.0f, 0.0f), 8);
    Seconds(1.5f);
    EXPECT_EQ(Machine()->GetClawColumn(), 1);
    EXPECT_EQ(Machine()->GetClawRow(), 0);
    EXPECT_FALSE(Machine()->IsClawMoving());
    EXPECT_NEAR(ClawAt().x, 300.0f, 1e-3f);
    EXPECT_NEAR(ClawAt().y, 100.0f, 1e-3f);
    EXPECT_EQ(Stick()->GetKnobPosition(), vec2(50.0f, 50.0f)) << "sprung home";
}

TEST_F(ClawMachineTest, AMoveOffTheLatticeStartsNothing)
{
    // The first two would leave column 0 and row 0; the third names no known move.
    for (const char* command : {"moveleft", "moveup", "sideways"})
    {
        // Send succeeds for all three, so its result does not tell whether a step began; the
        // checks on the claw do.
        ASSERT_TRUE(Send(kMachine, command));
        EXPECT_FALSE(Machine()->IsClawMoving()) << command;
        EXPECT_EQ(Machine()->GetClawColumn(), 0) << command;
        EXPECT_EQ(Machine()->GetClawRow(), 0) << command;
    }
    // A valid step afterwards shows that the refused ones did not leave the machine stuck.
    Command(*this, "movedown");
    EXPECT_EQ(Machine()->GetClawRow(), 1);
    EXPECT_NEAR(ClawAt().y, 200.0f, 1e-3f);
    // Two thirds of the way to the near row: scale 1 + (0.6 - 1) * 2 / 3.
    EXPECT_NEAR(Find<CWidget>(kMachine + ".Claw")->GetScale().x, 0.7333333f, 1e-4f);
}

// A claw stored at a crossing at the ends of the int range steps onto the
// nearest edge of the lattice.
struct SFarClawCase
{
    // Name of the stored property to overwrite; the other coordinate keeps its 0, as the expected
    // column and row show.
    const char* field;
    int value;
    const char* command;
    int column, row;
};

class ClawMachineFarClawTest : public ClawMachineTest, public testing::WithParamInterface<SFarClawCase>
{
};

// The crossing is read straight after the command with no time passed: column and row change when
// a step starts, not when the claw arrives.
TEST_P(ClawMachineFarClawTest, AClawAtTheEndsOfTheIntRangeStepsOntoTheLattice)
{
    const SFarClawCase& c = GetParam();
    // Sets the stored number directly, as a loaded value would be, without a step that would keep
    // it on the lattice.
    ASSERT_TRUE(SetPropertyValue(*Machine(), c.field, c.value));
    ASSERT_TRUE(Send(kMachine, c.command));
    EXPECT_EQ(Machine()->GetClawColumn(), c.column);
    EXPECT_EQ(Machine()->GetClawRow(), c.row);
}

// The largest int plus one overflows, which is undefined in C++, so the machine cannot just add
// the step and clamp afterwards. Four by three cells have columns 0 to 4 and rows 0 to 3, hence
// the expected 4 and 3 at the far ends.
INSTANTIATE_TEST_SUITE_P(Ends, ClawMachineFarClawTest,
                         testing::Values(SFarClawCase{"Claw Pos X", std::numeric_limits<int>::max(), "moveright", 4, 0},
                                         SFarClawCase{"Claw Pos X", std::numeric_limits<int>::min(), "moveleft", 0, 0},
                                         SFarClawCase{"Claw Pos Y", std::numeric_limits<int>::max(), "movedown", 0, 3},
                                         SFarClawCase{"Claw Pos Y", std::numeric_limits<int>::min(), "moveup", 0, 0}));

TEST_F(ClawMachineTest, TheGrabAndTheDropFireTheirEventsWhenTheirScenariosSaySo)
{
    // Two steps right and one down bring the claw from (0, 0) to the prize at (2, 1).
    Command(*this, "moveright");
    Command(*this, "moveright");
    Command(*this, "movedown");
    ASSERT_EQ(Machine()->GetClawColumn(), 2);
    // Over the prize a release runs in stages: the target tag at once, the release scenario for
    // 0.5 s, then the pick and its tag, then the grab scenario for another 0.5 s.
    ASSERT_TRUE(Send(kMachine, "release"));
    EXPECT_EQ(Count("tag", "over target"), 1) << "at once";
    EXPECT_EQ(Count("tag", "grabbed"), 0);
    EXPECT_TRUE(Machine()->IsClawAnimating());
    // The command is accepted by Send and yet has no effect, because the claw is still in its
    // release scenario.
    ASSERT_TRUE(Send(kMachine, "moveleft"));
    EXPECT_EQ(Machine()->GetClawColumn(), 2) << "no move while the claw works";
    // 0.6 s in all is past the release scenario but inside the grab scenario; 1.2 s, after the
    // second wait, is past both.
    Seconds(0.6f);
    EXPECT_EQ(Count("tag", "grabbed"), 1) << "when the release scenario has ended";
    EXPECT_TRUE(Machine()->IsPicked());
    Seconds(0.6f);
    EXPECT_FALSE(Machine()->IsClawAnimating()) << "the grab scenario has ended";

    // Moves the held prize to (1, 1), which is not the drop place (0, 0), so the release below
    // loses it without finishing the game.
    Command(*this, "moveleft");
    ASSERT_TRUE(Send(kMachine, "release"));
    // Unlike the pick, the drop takes effect at once: the tag fires and the prize is gone before
    // the drop scenario has played.
    EXPECT_EQ(Count("tag", "prize dropped"), 1);
    EXPECT_FALSE(Machine()->IsPicked());
    Seconds(0.6f);
    EXPECT_FALSE(Machine()->IsClawAnimating());
    EXPECT_EQ(Finishes(), 0);
    // Still the one from the grab: a release with the prize in the claw does not count as reaching
    // the target.
    EXPECT_EQ(Count("tag", "over target"), 1);
}

// A prize stored far off the lattice, or at no number, lies under no
// crossing: a release at the first crossing grabs nothing.
TEST_F(ClawMachineTest, APrizeStoredFarOffOrAtNoNumberIsUnderNoCrossing)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Turning such a float into an int is undefined in C++, so the comparison with the claw's
    // crossing must not rest on a bare cast. The other coordinate is 0, the claw's own, so a bad
    // value that came out as 0 would look like a hit.
    for (const vec2& target : {vec2(1e30f, 0.0f), vec2(0.0f, -1e30f), vec2(nan, 0.0f), vec2(0.0f, nan)})
    {
        SCOPED_TRACE(testing::Message() << target.x << ", " << target.y);
        // A fresh boot for each target keeps the claw at (0, 0) and the event counts at zero.
        Shutdown();
        Boot("claw_machine.kelmmap", 1);
        ASSERT_FALSE(HasFatalFailure());
        Click("Screen.Plaque");
        const std::shared_ptr<IProperty> field = Machine()->FindProperty("Target Pos", "");
        ASSERT_TRUE(field && field->SetValue(target));
        ASSERT_EQ(Machine()->GetClawColumn(), 0);
        ASSERT_TRUE(Send(kMachine, "release"));
        // Long enough for a release and a grab scenario together, so a wrong pick would have shown
        // by now.
        Seconds(1.2f);
        EXPECT_EQ(Count("tag", "over target"), 0);
        EXPECT_FALSE(Machine()->IsPicked());
    }
}

// With no scenario to wait for, each stage passes straight to the next: one release command logs
// both missing names, picks the prize and leaves the claw idle before Send returns.
TEST_F(ClawMachineTest, AMissingScenarioEndsItsStepAtOnceNamingIt)
{
    // Has to exist before the release, as it is the release that writes the messages looked for.
    LogCapture log;
    const auto bare = Find<CAutomatMinigame>("Screen.Broken");
    Machine()->StopGame();
    bare->LaunchGame();
    ASSERT_TRUE(Send("Screen.Broken", "release"));
    EXPECT_TRUE(log.Contains("\"Claw Release Scenario\" is not set"));
    EXPECT_TRUE(log.Contains("\"Claw Grab Scenario\" is not set"));
    EXPECT_FALSE(bare->IsClawAnimating());
    EXPECT_TRUE(bare->IsPicked());
    EXPECT_EQ(Count("tag", "bare grabbed"), 1);
    ASSERT_TRUE(Send("Screen.Broken", "release")); // the drop place (1, 1) lies elsewhere
    EXPECT_TRUE(log.Contains("\"Claw Drop Scenario\" is not set"));
    EXPECT_FALSE(bare->IsClawAnimating());
    EXPECT_EQ(Count("tag", "bare dropped"), 1);
}

TEST_F(ClawMachineTest, LineCountsStayWithinOneAndAThousand)
{
    const auto bare = Find<CAutomatMinigame>("Screen.Broken");
    // Both values come from the fixture, so these two lines test the limits on loading; the loop
    // below tests them when the property is set later from text.
    EXPECT_EQ(bare->GetHorizontalLines(), 1) << "stored 0";
    EXPECT_EQ(bare->GetVerticalLines(), 1000) << "stored 5000";
    for (const char* value : {"0", "-3", "5000"})
    {
        ASSERT_TRUE(Machine()->FindProperty("Vertical Lines", "")->SetFromString(value));
        EXPECT_EQ(Machine()->GetVerticalLines(), std::string(value) == "5000" ? 1000 : 1) << value;
    }
}

// A stored line count out of range is an error that names the machine and
// the field, each field on its own.
class ClawMachineLoadTest : public ClawMachineTest
{
protected:
    // The out of range counts are reported while the scene loads, which happens inside SetUp. A
    // capture made in the test body would begin too late.
    void BeforeProjectLoads(IKelm* core) override
    {
        ClawMachineTest::BeforeProjectLoads(core);
        m_log = std::make_unique<LogCapture>();
    }
    // Held by pointer so that capturing begins in the hook above and not when the fixture is
    // constructed.
    std::unique_ptr<LogCapture> m_log;
};

TEST_F(ClawMachineLoadTest, AStoredLineCountOutOfRangeIsAnErrorNamingItsField)
{
    // Null when the hook was not called, for example if its signature no longer overrides the base
    // one's behaviour at load.
    ASSERT_NE(m_log, nullptr);
    const std::string seen = testing::PrintToString(m_log->With("Claw machine"));
    EXPECT_EQ(m_log->Count("Broken': \"Horizontal Lines\" 0 is kept within 1 ... 1000"), 1u) << seen;
    EXPECT_EQ(m_log->Count("Broken': \"Vertical Lines\" 5000 is kept within 1 ... 1000"), 1u) << seen;
    EXPECT_EQ(m_log->Count("Machine': \""), 0u) << "its counts are in range: " << seen;
    // Two errors in total, one for each bad field: neither reported twice nor joined into one
    // message.
    EXPECT_EQ(m_log->Count(":E:1: Claw machine"), 2u) << "each an error: " << seen;
}

struct SGuideLine
{
    vec2 from;
    vec2 to;
    color tint;
};

// The ends are compared in order, so the same segment drawn the other way round does not match.
// Alpha is left out of the comparison.
bool SameLine(const CGfxRenderer::SDebugLine& line, const SGuideLine& expected)
{
    return line.from.Equals(expected.from, 1e-2f) && line.to.Equals(expected.to, 1e-2f) &&
           line.tint.r == expected.tint.r && line.tint.g == expected.tint.g && line.tint.b == expected.tint.b;
}

// The fixture loaded into an editor hierarchy (empty when it does not load).
std::shared_ptr<CHierarchy> LoadIntoEditor()
{
    // A file that cannot be opened yields an empty string here, and the load below then decides
    // the result.
    std::ifstream in(std::string(TARVO_TEST_FIXTURES) + "/minigames/claw_machine.kelmmap", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const std::string xml = text.str();
    std::vector<uint8_t> bytes(xml.begin(), xml.end());
    const std::shared_ptr<CHierarchy> editor = CHierarchy::Create(true);
    // The reader gets the address of the local bytes, so they have to stay alive until the load
    // has returned.
    if (!editor->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, "edited"), true))
        return nullptr;
    return editor;
}

// The fixture loaded into an editor hierarchy: the machine draws its 4 row
// and 5 column lines and three crosses, the joystick its axes and edge
// marks; in play neither draws anything.
TEST_F(ClawMachineTest, AnEditorHierarchyDrawsTheLatticeAndTheJoysticksMarks)
{
    const auto renderer = std::dynamic_pointer_cast<CGfxRenderer>(CKelm::GetCurrent()->GetRenderer());
    ASSERT_NE(renderer, nullptr);
    // Play and editor hierarchies draw through the same renderer, so its line list is emptied
    // before each part that counts lines.
    renderer->ClearDebugLines();
    Machine()->UpdateDrawOrder();
    Stick()->UpdateDrawOrder();
    EXPECT_TRUE(renderer->GetDebugLines().empty()) << "nothing in play";

    const std::shared_ptr<CHierarchy> editor = LoadIntoEditor();
    ASSERT_NE(editor, nullptr);
    const auto machine = std::dynamic_pointer_cast<CAutomatMinigame>(editor->FindObjectByPath("Screen.Machine"));
    const auto stick = std::dynamic_pointer_cast<CAutomatJoystick>(editor->FindObjectByPath("Screen.Stick"));
    ASSERT_NE(machine, nullptr);
    ASSERT_NE(stick, nullptr);
    renderer->ClearDebugLines();
    machine->UpdateDrawOrder();
    const color red(1.0f, 0.0f, 0.0f, 1.0f);
    const color green(0.0f, 1.0f, 0.0f, 1.0f);
    const color white(1.0f, 1.0f, 1.0f, 1.0f);
    const color cyan(0.0f, 1.0f, 1.0f, 1.0f);
    // The order matters, as lines are matched by index: rows from the top, then columns from the
    // left, each drawn bottom to top, then the crosses. A cross reaches 20 units each way, so the
    // prize at (2, 1), scene point (400, 200), spans 380 to 420 and 180 to 220.
    const std::vector<SGuideLine> lattice = {
        {{200, 100}, {600, 100}, red}, {{200, 200}, {600, 200}, red}, {{200, 300}, {600, 300}, red},
        {{200, 400}, {600, 400}, red}, {{200, 400}, {200, 100}, red}, {{300, 400}, {300, 100}, red},
        {{400, 400}, {400, 100}, red}, {{500, 400}, {500, 100}, red}, {{600, 400}, {600, 100}, red},
        {{380, 180}, {420, 220}, green}, {{380, 220}, {420, 180}, green}, // the prize at (2, 1)
        {{180, 80}, {220, 120}, white},  {{180, 120}, {220, 80}, white},  // the drop place (0, 0)
    };
    const std::vector<CGfxRenderer::SDebugLine> lines = renderer->GetDebugLines();
    // Nine lattice lines and two crosses of two lines make 13, and the claw's cross brings it to
    // 15.
    ASSERT_EQ(lines.size(), lattice.size() + 2) << "and the claw's cross";
    for (size_t i = 0; i < lattice.size(); ++i)
        EXPECT_TRUE(SameLine(lines[i], lattice[i]))
            << "line " << i << ": " << lines[i].from.x << "," << lines[i].from.y << " - " << lines[i].to.x << ","
            << lines[i].to.y;
    // Blue sets the claw's cross apart from the red and green lines, and the lack of red sets it
    // apart from the white ones.
    EXPECT_EQ(lines.back().tint.b, cyan.b);
    EXPECT_EQ(lines.back().tint.r, cyan.r);

    renderer->ClearDebugLines();
    stick->UpdateDrawOrder();
    // Two axes through the centre (800, 500), then a 20 unit mark across the middle of each edge
    // of the 100 x 100 stick.
    const std::vector<SGuideLine> marks = {
        {{800, 450}, {800, 550}, green}, {{750, 500}, {850, 500}, green}, {{790, 450}, {810, 450}, red},
        {{790, 550}, {810, 550}, red},   {{750, 490}, {750, 510}, red},   {{850, 490}, {850, 510}, red},
    };
    const std::vector<CGfxRenderer::SDebugLine> drawn = renderer->GetDebugLines();
    ASSERT_EQ(drawn.size(), marks.size());
    for (size_t i = 0; i < marks.size(); ++i)
        EXPECT_TRUE(SameLine(drawn[i], marks[i])) << "mark " << i;
    renderer->ClearDebugLines();
}

// The guides of a prize stored far off the lattice are drawn at a bound past
// any lattice; of one at no number at the first crossing.
TEST_F(ClawMachineTest, AnEditorHierarchyDrawsAPrizeStoredFarOffOrAtNoNumber)
{
    const auto renderer = std::dynamic_pointer_cast<CGfxRenderer>(CKelm::GetCurrent()->GetRenderer());
    ASSERT_NE(renderer, nullptr);
    const std::shared_ptr<CHierarchy> editor = LoadIntoEditor();
    ASSERT_NE(editor, nullptr);
    const auto machine = std::dynamic_pointer_cast<CAutomatMinigame>(editor->FindObjectByPath("Screen.Machine"));
    ASSERT_NE(machine, nullptr);
    const color green(0.0f, 1.0f, 0.0f, 1.0f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const vec2& target : {vec2(1e30f, -1e30f), vec2(nan, nan)})
    {
        SCOPED_TRACE(testing::Message() << target.x << ", " << target.y);
        const std::shared_ptr<IProperty> field = machine->FindProperty("Target Pos", "");
        ASSERT_TRUE(field && field->SetValue(target));
        renderer->ClearDebugLines();
        machine->UpdateDrawOrder();
        const std::vector<CGfxRenderer::SDebugLine> lines = renderer->GetDebugLines();
        // A bad target must not drop its cross or add lines: the count is the same as for a prize
        // on the lattice.
        ASSERT_EQ(lines.size(), 15u);
        for (const CGfxRenderer::SDebugLine& line : lines)
            EXPECT_TRUE(std::isfinite(line.from.x) && std::isfinite(line.from.y) && std::isfinite(line.to.x) &&
                        std::isfinite(line.to.y));
        if (std::isnan(target.x))
        {
            // Index 9 is the first line after the nine of the lattice. The drop place has a cross
            // at the same point, so the green tint is what shows that this one is the prize's.
            EXPECT_TRUE(SameLine(lines[9], SGuideLine{{180, 80}, {220, 120}, green})) << "at the first crossing";
        }
    }
    renderer->ClearDebugLines();
}

// Row 0 is the top and leans the most, the bottom row not at all. For (1, 1), half the width is
// 150 and half the height leans 100 x tan 30 = 57.735, giving 207.735; for (2, 0) the full height
// adds 115.470 to 300.
TEST(ClawMachineGridTest, ACrossingLeansWithTheSkewAngles)
{
    auto machine = std::make_shared<CAutomatMinigame>();
    machine->SetWidth(300.0f);
    machine->SetHeight(200.0f);
    // Two lines each way and 30 degree edges (the defaults).
    EXPECT_NEAR(machine->GetGridPoint(1, 1).x, 207.735f, 1e-3f);
    EXPECT_NEAR(machine->GetGridPoint(1, 1).y, 100.0f, 1e-3f);
    EXPECT_NEAR(machine->GetGridPoint(0, 2).x, 0.0f, 1e-3f);
    EXPECT_NEAR(machine->GetGridPoint(2, 0).x, 300.0f + 115.470f, 1e-3f);
}
// Edges leaning by different angles: the crossings of a column lie on the
// column's drawn guide line at every row, and the right column on the right
// edge.
TEST_F(ClawMachineTest, CrossingsLieOnTheDrawnColumnLinesWhenTheEdgesLeanDifferently)
{
    const std::shared_ptr<CHierarchy> editor = LoadIntoEditor();
    ASSERT_NE(editor, nullptr);
    const auto machine = std::dynamic_pointer_cast<CAutomatMinigame>(editor->FindObjectByPath("Screen.Machine"));
    ASSERT_NE(machine, nullptr);
    machine->SetWidth(300.0f);
    machine->SetHeight(200.0f);
    // 0.5235988 is 30 degrees in radians: the left edge leans and the right one stands upright.
    for (const auto& [field, value] : {std::pair<const char*, const char*>{"Horizontal Lines", "2"},
                                       {"Vertical Lines", "2"},
                                       {"Skew Angle 1", "0.5235988"},
                                       {"Skew Angle 2", "0"}})
        ASSERT_TRUE(machine->FindProperty(field, "")->SetFromString(value)) << field;
    const float lean = 200.0f * std::tan(0.5235988f); // the left edge's lean at the top row
    for (int row = 0; row <= 2; ++row)
    {
        EXPECT_NEAR(machine->GetGridPoint(2, row).x, 300.0f, 1e-3f) << "right edge, row " << row;
        // The left edge's lean shrinks evenly downwards: 115.47 at row 0, 57.735 at row 1 and 0 at
        // row 2.
        EXPECT_NEAR(machine->GetGridPoint(0, row).x, lean * float(2 - row) / 2.0f, 1e-3f) << "row " << row;
    }
    // The middle column halfway between the two edges.
    EXPECT_NEAR(machine->GetGridPoint(1, 0).x, 150.0f + lean / 2.0f, 1e-3f);

    const auto renderer = std::dynamic_pointer_cast<CGfxRenderer>(CKelm::GetCurrent()->GetRenderer());
    ASSERT_NE(renderer, nullptr);
    renderer->ClearDebugLines();
    machine->UpdateDrawOrder();
    // This is a copy, so the lines remain usable after the renderer's list is cleared below.
    const std::vector<CGfxRenderer::SDebugLine> lines = renderer->GetDebugLines();
    renderer->ClearDebugLines();
    ASSERT_GE(lines.size(), 6u) << "three row lines, then three column lines";
    const vec2 origin = machine->GetGlobalPosition();
    for (int column = 0; column <= 2; ++column)
    {
        // Indices 0 to 2 are the row lines, so the guide of a column is found at 3 plus its
        // number.
        const CGfxRenderer::SDebugLine& guide = lines[size_t(3 + column)];
        const vec2 along = guide.to - guide.from;
        for (int row = 0; row <= 2; ++row)
        {
            // Grid points are relative to the machine and guides are in scene positions, hence the
            // origin; the result is measured from the guide's start.
            const vec2 at = origin + machine->GetGridPoint(column, row) - guide.from;
            // The cross product divided by the guide's length is the distance of the crossing from
            // the line, whatever its slant. Comparing x alone would need the guide's x at that
            // height.
            const float off = (along.x * at.y - along.y * at.x) / std::sqrt(along.x * along.x + along.y * along.y);
            EXPECT_NEAR(off, 0.0f, 1e-2f) << "column " << column << ", row " << row;
        }
    }
}

// A step under way keeps the machine busy (10000 s) until the claw arrives;
// a fast forward puts the claw on its crossing at once, but a machine
// without a claw stays moving.
TEST_F(ClawMachineTest, AStepKeepsTheMachineBusyUntilItArrivesOrIsFastForwarded)
{
    ASSERT_TRUE(Send(kMachine, "moveright"));
    float time = 0.0f;
    EXPECT_TRUE(Machine()->IsBusy(&time));
    EXPECT_EQ(time, 10000.0f);
    // No time has passed since the command, so the arrival checked below can come from the fast
    // forward alone.
    Machine()->FastForward();
    EXPECT_FALSE(Machine()->IsClawMoving());
    EXPECT_NEAR(ClawAt().x, 300.0f, 1e-3f);
    EXPECT_NEAR(ClawAt().y, 100.0f, 1e-3f);
    time = -1.0f;
    EXPECT_FALSE(Machine()->IsBusy(&time));

    Command(*this, "movedown");
    EXPECT_FALSE(Machine()->IsBusy()) << "arrived by itself";

    const auto bare = Find<CAutomatMinigame>("Screen.Broken");
    Machine()->StopGame();
    bare->LaunchGame();
    ASSERT_TRUE(Send("Screen.Broken", "moveright"));
    // The step counts as under way even though this machine has no claw widget to carry.
    ASSERT_TRUE(bare->IsClawMoving());
    bare->FastForward();
    EXPECT_TRUE(bare->IsClawMoving()) << "no claw to put down";
}

// A reset of the playing machine puts the claw back on crossing (0, 0) and
// clears its flags; a machine that is not playing ignores it.
TEST_F(ClawMachineTest, AResetOfThePlayingMachinePutsTheClawBackOnTheFirstCrossing)
{
    Command(*this, "moveright");
    Command(*this, "moveright");
    Command(*this, "movedown");
    ASSERT_TRUE(Send(kMachine, "release"));
    // Stops between the two stages: after 0.6 s the prize is picked and the grab scenario is still
    // playing, so the reset has both flags to clear.
    Seconds(0.6f);
    ASSERT_TRUE(Machine()->IsPicked());
    ASSERT_TRUE(Machine()->IsClawAnimating());
    Machine()->ResetGame();
    EXPECT_EQ(Machine()->GetClawColumn(), 0);
    EXPECT_EQ(Machine()->GetClawRow(), 0);
    EXPECT_FALSE(Machine()->IsPicked());
    EXPECT_FALSE(Machine()->IsClawAnimating());
    EXPECT_FALSE(Machine()->IsClawMoving());
    EXPECT_NEAR(ClawAt().x, 200.0f, 1e-3f);
    EXPECT_NEAR(ClawAt().y, 100.0f, 1e-3f);

    // Moves off crossing (0, 0) first, or an ignored reset could not be told from one that worked.
    // The step also shows that the machine plays on after the earlier reset.
    Command(*this, "movedown");
    Machine()->StopGame();
    Machine()->ResetGame();
    EXPECT_EQ(Machine()->GetClawRow(), 1) << "stopped: the reset is ignored";
    EXPECT_NEAR(ClawAt().y, 200.0f, 1e-3f);
}

struct SSkipCase
{
    const char* what;
    // Each is followed by 1.2 s, so the claw is at rest when the skip comes, also after the
    // release.
    std::vector<const char*> commands; // played before the skip
    int column;
    int row;
    bool picked;
};

// A skip finishes the machine where it stands: the claw is not carried to
// "Drop Pos" and holds what it held.
TEST_F(ClawMachineTest, ASkipFinishesWithTheClawWhereItStands)
{
    for (const SSkipCase& row : {
             SSkipCase{"empty claw off the drop place", {"moveright", "movedown"}, 1, 1, false},
             SSkipCase{"prize held over the target", {"moveright", "moveright", "movedown", "release"}, 2, 1, true},
         })
    {
        // A skipped machine has finished, so each row needs a newly started one.
        Shutdown();
        Boot("claw_machine.kelmmap", 1);
        ASSERT_FALSE(HasFatalFailure()) << row.what;
        Click("Screen.Plaque");
        for (const char* command : row.commands)
            Command(*this, command);
        ASSERT_EQ(Machine()->IsPicked(), row.picked) << row.what;
        // Position and scale are taken before the skip because the scale changes with the row: a
        // claw carried elsewhere would show in either.
        const vec2 before = ClawAt();
        const vec2 scale = Find<CWidget>(kMachine + ".Claw")->GetScale();
        Skip();
        Seconds(1.0f);
        EXPECT_EQ(Finishes(), 1) << row.what;
        EXPECT_EQ(Machine()->GetClawColumn(), row.column) << row.what;
        EXPECT_EQ(Machine()->GetClawRow(), row.row) << row.what;
        EXPECT_EQ(Machine()->IsPicked(), row.picked) << row.what;
        EXPECT_TRUE(ClawAt().Equals(before, 1e-3f)) << row.what << ": " << ClawAt().x << "," << ClawAt().y;
        EXPECT_TRUE(Find<CWidget>(kMachine + ".Claw")->GetScale().Equals(scale, 1e-5f)) << row.what;
    }
}

// A save taken while the claw is between two crossings: after the load the
// claw goes on to the crossing it was heading for.
TEST_F(ClawMachineTest, AClawSavedMidStepWalksOnToItsCrossingAfterTheLoad)
{
    ASSERT_TRUE(Send(kMachine, "moveright"));
    // About 30 of the 100 units are done, near x 230. The bounds that follow are wide, as they
    // just have to show that the claw has left one crossing and not reached the next.
    Seconds(0.3f);
    ASSERT_TRUE(Machine()->IsClawMoving());
    ASSERT_GT(ClawAt().x, 201.0f);
    ASSERT_LT(ClawAt().x, 299.0f);
    SaveAndReload();
    // The target crossing was stored when the step began, which is how the loaded claw knows where
    // to go.
    ASSERT_EQ(Machine()->GetClawColumn(), 1);
    // The 70 units left need about 0.7 s, so this wait leaves room to spare.
    Seconds(1.5f);
    EXPECT_FALSE(Machine()->IsClawMoving());
    EXPECT_NEAR(ClawAt().x, 300.0f, 1e-3f);
    EXPECT_NEAR(ClawAt().y, 100.0f, 1e-3f);
}
} // namespace ClawMachineTests

// Describes the machine to the rig as a table row: how to solve it, a wrong move with the tag it
// fires, and what must hold after a skip.
Tarvo::Test::SMinigameRow ClawMachineRow()
{
    using namespace ClawMachineTests;
    SMinigameRow row;
    row.name = "ClawMachine";
    row.scene = "claw_machine.kelmmap";
    // The returned step keeps just the pointer to the text, so it has to be given string literals,
    // which live as long as the program.
    const auto command = [](const char* text) { return [text](MinigameRig& rig) { Command(rig, text); }; };
    // Start, go to the prize at (2, 1), grab it, carry it by (1, 1) and (0, 1) to the drop place
    // (0, 0) and release.
    row.solve = {[](MinigameRig& rig) { rig.Click("Screen.Plaque"); },
                 command("moveright"),
                 command("moveright"),
                 command("movedown"),
                 command("release"),
                 command("moveleft"),
                 command("moveleft"),
                 command("moveup"),
                 [](MinigameRig& rig) { rig.Send(kMachine, "release"); }};
    // Dropped one row short of the drop place.
    row.wrongMove = [](MinigameRig& rig)
    {
        // With the prize held at (0, 0), this takes it to (0, 1), where the release loses it. The
        // tag fires at once, so no wait follows.
        Command(rig, "movedown");
        rig.Send(kMachine, "release");
    };
    row.failureTag = "prize dropped";
    // Counted from zero, steps 0 to 4 start the game, reach the prize and grab it, so a save
    // around step 5 has to keep a held prize.
    row.saveIndex = 5;
    row.minigame = kMachine;
    row.afterSkip = [](MinigameRig& rig)
    {
        // Skipped at once: the empty claw stays on its start crossing.
        const auto machine = rig.Find<CAutomatMinigame>(kMachine);
        EXPECT_FALSE(machine->IsPicked());
        EXPECT_EQ(machine->GetClawColumn(), 0);
        EXPECT_EQ(machine->GetClawRow(), 0);
        const vec2 claw = rig.Find<CWidget>(kMachine + ".Claw")->GetGlobalPosition();
        EXPECT_NEAR(claw.x, 200.0f, 1e-3f);
        EXPECT_NEAR(claw.y, 100.0f, 1e-3f);
    };
    return row;
}

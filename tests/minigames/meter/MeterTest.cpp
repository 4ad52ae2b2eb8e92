// The meter puzzle through the rig (tests/fixtures/minigames/meter.kelmmap):
// "Scale" has 20 steps from 0 to 100 (5 units a step) and "Coords" (0, 0,
// 0.2, 1), proper values 6 then 4 with the scenarios S0 and S1; slider A
// scrolls 3 meter steps over 5 steps, slider B 2 meter steps over 3 steps
// from step 1; the buttons ALeft, ARight, BLeft, BRight call them.
#include "minigames/support/MinigameRig.h"

#include "minigames/meter/Meter.h"
#include "support/LogCapture.h"
#include "widgets/WidgetSupport.h"

#include <limits>

namespace MeterTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

const std::string kGauge = "Screen.Gauge";

void LaunchGauge(MinigameRig& rig)
{
    rig.Click("Screen.Plaque");
}

// A press, then the second its scroll takes and a little more.
RigStep PressAndWait(const char* button)
{
    return [button](MinigameRig& rig)
    {
        rig.Click(kGauge + "." + button);
        rig.Seconds(1.1f);
    };
}

class MeterTest : public MinigameRig
{
protected:
    void SetUp() override
    {
        Boot("meter.kelmmap", 1);
        LaunchGauge(*this);
    }
    std::shared_ptr<CMeter> Scale() { return Find<CMeter>(kGauge + ".Scale"); }
    std::shared_ptr<CMeterSlider> Slider(const char* name) { return Find<CMeterSlider>(kGauge + "." + name); }
    int Finishes() const { return Count("trigger", "Minigame finished Gauge"); }
};

// A right twice reaches 6 (S0), B left then 4 (S1): the game finishes in the
// update after; the first scroll shifts the window by 15 hundredths.
TEST_F(MeterTest, ProperValuesInOrderFinish)
{
    const std::shared_ptr<CMeter> scale = Scale();
    ASSERT_TRUE(scale);
    EXPECT_FLOAT_EQ(scale->GetStepSize(), 5.0f);
    const float x = Slider("A")->GetPosition().x;
    Click(kGauge + ".ARight");
    Frames(8);
    Click(kGauge + ".ARight");
    EXPECT_EQ(Slider("A")->GetCurrentStep(), 1u) << "a press within the second is ignored";
    Seconds(1.1f);
    EXPECT_FLOAT_EQ(Slider("A")->GetPosition().x, x + 20.0f) << "one slide of 20 pixels";
    EXPECT_EQ(scale->GetCurrentStep(), 3u);
    const std::array<float, 4> coords = scale->GetTextureCoords();
    EXPECT_NEAR(coords[0], 0.15f, 1e-5f);
    EXPECT_NEAR(coords[1], 0.0f, 1e-5f);
    EXPECT_NEAR(coords[2], 0.35f, 1e-5f);
    EXPECT_NEAR(coords[3], 1.0f, 1e-5f);
    EXPECT_TRUE(TagsFrom(0).empty());
    PressAndWait("ARight")(*this);
    EXPECT_EQ(scale->GetCurrentStep(), 6u);
    EXPECT_EQ(TagsFrom(0), std::vector<std::string>{"S0 played"});
    EXPECT_EQ(Finishes(), 0);
    PressAndWait("BLeft")(*this);
    EXPECT_EQ(scale->GetCurrentStep(), 4u);
    EXPECT_EQ(TagsFrom(0), (std::vector<std::string>{"S0 played", "S1 played"}));
    EXPECT_EQ(Finishes(), 1);
}

// 4 before 6 counts nothing, and 6 after it still counts only the first value.
TEST_F(MeterTest, ValuesOutOfOrderCountNothing)
{
    PressAndWait("BRight")(*this);
    PressAndWait("BRight")(*this);
    EXPECT_EQ(Scale()->GetCurrentStep(), 4u);
    EXPECT_EQ(Scale()->GetLastProperStep(), -1);
    EXPECT_TRUE(TagsFrom(0).empty());
    PressAndWait("ALeft")(*this);
    EXPECT_EQ(Scale()->GetCurrentStep(), 4u) << "A at its step 0 does not slide left";
    PressAndWait("ARight")(*this);
    EXPECT_EQ(Scale()->GetCurrentStep(), 7u);
    EXPECT_EQ(Finishes(), 0);
}

// A left scroll of more steps than the meter's step is refused; the slider stays.
TEST_F(MeterTest, LeftScrollPastStepZeroIsRefused)
{
    PressAndWait("ARight")(*this);
    PressAndWait("BLeft")(*this);
    ASSERT_EQ(Scale()->GetCurrentStep(), 1u);
    const vec2 before = Slider("A")->GetPosition();
    PressAndWait("ALeft")(*this);
    EXPECT_EQ(Scale()->GetCurrentStep(), 1u);
    EXPECT_EQ(Slider("A")->GetCurrentStep(), 1u);
    EXPECT_FLOAT_EQ(Slider("A")->GetPosition().x, before.x);
    EXPECT_FALSE(Scale()->Scroll(2, true));
    EXPECT_TRUE(Scale()->Scroll(1, true));
}

// A right scroll that would pass "Number of Steps" is refused, also when the
// step count is so large that adding it to the current step wraps around.
TEST_F(MeterTest, RightScrollPastTheLastStepIsRefused)
{
    const std::shared_ptr<CMeter> scale = Scale();
    ASSERT_TRUE(scale);
    ASSERT_TRUE(scale->Scroll(1, false));
    Seconds(1.1f);
    ASSERT_EQ(scale->GetCurrentStep(), 1u);
    for (const unsigned steps : {20u, 4294967295u, 4294967294u})
    {
        EXPECT_FALSE(scale->Scroll(steps, false)) << steps;
        EXPECT_FALSE(scale->IsScrolling()) << steps;
    }
    EXPECT_TRUE(scale->Scroll(19, false));
    Seconds(1.1f);
    EXPECT_EQ(scale->GetCurrentStep(), 20u);
    EXPECT_FLOAT_EQ(scale->GetScrollPosition(), 100.0f);
}

// A skip after the first proper value plays only the scenarios still due, in
// list order, and finishes without moving the meter.
TEST_F(MeterTest, ASkipPlaysOnlyTheScenariosStillDue)
{
    PressAndWait("ARight")(*this);
    PressAndWait("ARight")(*this);
    ASSERT_EQ(TagsFrom(0), std::vector<std::string>{"S0 played"});
    Skip();
    Frames(2);
    EXPECT_EQ(TagsFrom(0), (std::vector<std::string>{"S0 played", "S1 played"}));
    EXPECT_EQ(Finishes(), 1);
    EXPECT_EQ(Scale()->GetCurrentStep(), 6u);
}

// A stored "To Last Proper Step" of the largest int counts as past every
// proper value: reaching the next one counts nothing, and a skip plays no
// scenario and finishes (the step after it is not an int).
TEST_F(MeterTest, ALastProperStepOfTheLargestIntCountsAsPastTheLastValue)
{
    ASSERT_TRUE(SetPropertyValue(*Scale(), "To Last Proper Step", std::numeric_limits<int>::max()));
    ASSERT_EQ(Scale()->GetLastProperStep(), std::numeric_limits<int>::max());
    PressAndWait("ARight")(*this);
    PressAndWait("ARight")(*this);
    ASSERT_EQ(Scale()->GetCurrentStep(), 6u);
    EXPECT_TRUE(TagsFrom(0).empty());
    EXPECT_EQ(Scale()->GetLastProperStep(), std::numeric_limits<int>::max());
    Skip();
    Frames(2);
    EXPECT_TRUE(TagsFrom(0).empty());
    EXPECT_EQ(Finishes(), 1);
}

// Edited, "No Texture Clamp" leaves the scale's picture clamped, whichever
// value the field takes.
TEST_F(MeterTest, EditingTheClampKeepsTheScalesPictureClamped)
{
    const std::shared_ptr<CMeter> scale = Scale();
    ASSERT_TRUE(scale && scale->GetImage());
    for (const bool value : {true, false, true})
    {
        ASSERT_TRUE(SetPropertyValue(*scale, "No Texture Clamp", value));
        EXPECT_TRUE(scale->GetNoTextureClamp() == value) << "the field keeps its value";
        EXPECT_FALSE(scale->GetImage()->GetNoTextureClamp()) << "set to " << value;
    }
}

// Saved half way through a one-second scroll of 15 units, the meter goes on
// from 7.5 after loading and ends on its step.
TEST_F(MeterTest, ScrollSavedHalfWayGoesOnAfterLoading)
{
    Click(kGauge + ".ARight");
    for (int guard = 0; guard < 64 && Scale()->GetScrollPosition() < 7.5f - 1e-4f; ++guard)
        Frames(1);
    ASSERT_NEAR(Scale()->GetScrollPosition(), 7.5f, 1e-4f);
    SaveAndReload();
    // The reload enters the scene with one frame, which scrolls 15/64 on.
    const float position = Scale()->GetScrollPosition();
    EXPECT_GE(position, 7.5f - 1e-4f);
    EXPECT_LE(position, 7.5f + 15.0f / 64.0f + 1e-4f);
    EXPECT_NEAR(position + Scale()->FindProperty("To Scroll", "")->GetValueAsFloat(), 15.0f, 1e-3f);
    EXPECT_TRUE(Scale()->IsScrolling());
    Seconds(1.0f);
    EXPECT_EQ(Scale()->GetCurrentStep(), 3u);
    EXPECT_NEAR(Scale()->GetScrollPosition(), 15.0f, 1e-3f);
}

// A meter minigame without a meter logs an error at its set-up and its skip
// finishes at once.
TEST(MeterFaultTest, MinigameWithoutMeterLogsAndSkipsAtOnce)
{
    struct Rig : MinigameRig
    {
        void TestBody() override {}
    } rig;
    const LogCapture log;
    rig.Boot("meter_faults.kelmmap", 1);
    LaunchGauge(rig);
    EXPECT_EQ(log.Count("finds no meter"), 1u) << testing::PrintToString(log.Lines());
    rig.Skip();
    rig.Frames(2);
    EXPECT_EQ(rig.Count("trigger", "Minigame finished Lone"), 1);
    rig.Shutdown();
}

// "Number of Steps" 0 is logged at load and gives step size 0: a scroll is
// accepted but never runs, and nothing divides by zero.
TEST(MeterFaultTest, ZeroStepsLogsAndNeverScrolls)
{
    struct Rig : MinigameRig
    {
        void TestBody() override {}
    } rig;
    const LogCapture log;
    rig.Boot("meter_flat.kelmmap", 1);
    EXPECT_EQ(log.Count("\"Number of Steps\" 0"), 1u) << testing::PrintToString(log.Lines());
    const auto flat = rig.Find<CMeter>("Screen.Flat");
    ASSERT_TRUE(flat);
    EXPECT_EQ(flat->GetStepSize(), 0.0f);
    EXPECT_FALSE(flat->Scroll(1, false)) << "past its 0 steps";
    EXPECT_TRUE(flat->Scroll(0, false));
    rig.Seconds(1.1f);
    EXPECT_EQ(flat->GetCurrentStep(), 0u);
    EXPECT_EQ(flat->GetScrollPosition(), 0.0f);
    rig.Shutdown();
}

// An "End Scroll Position" not above "Start Scroll Position" is logged at
// load, naming the meter and both fields; the meter then refuses every scroll
// of a step or more, so its slider stays where it is too.
TEST(MeterFaultTest, AnEndNotAboveTheStartLogsAndRefusesScrolls)
{
    struct Rig : MinigameRig
    {
        void TestBody() override {}
    } rig;
    const LogCapture log;
    rig.Boot("meter_flat.kelmmap", 1);
    EXPECT_EQ(log.Count("Screen.Reversed' has \"End Scroll Position\" 10 not above its \"Start Scroll "
                        "Position\" 50; its scrolls do not move"),
              1u)
        << testing::PrintToString(log.With("Meter '"));
    const auto reversed = rig.Find<CMeter>("Screen.Reversed");
    const auto turn = rig.Find<CMeterSlider>("Screen.Turn");
    ASSERT_TRUE(reversed && turn);
    const vec2 before = turn->GetPosition();
    turn->SlideRight();
    rig.Seconds(1.1f);
    EXPECT_EQ(turn->GetCurrentStep(), 0u);
    EXPECT_EQ(turn->GetPosition(), before);
    EXPECT_FALSE(reversed->Scroll(1, false));
    EXPECT_FALSE(reversed->IsScrolling());
    EXPECT_EQ(reversed->GetCurrentStep(), 0u);
    EXPECT_EQ(reversed->GetScrollPosition(), 0.0f);
    rig.Shutdown();
}
} // namespace MeterTests

Tarvo::Test::SMinigameRow MeterRow()
{
    using namespace MeterTests;
    SMinigameRow row;
    row.name = "Meter";
    row.scene = "meter.kelmmap";
    row.solve = {LaunchGauge, PressAndWait("ARight"), PressAndWait("ARight"), PressAndWait("BLeft")};
    row.wrongMove = PressAndWait("BRight");
    row.saveIndex = 2;
    row.minigame = kGauge;
    row.afterSkip = [](MinigameRig& rig)
    {
        EXPECT_EQ(rig.TagsFrom(0), (std::vector<std::string>{"S0 played", "S1 played"}));
        EXPECT_EQ(rig.Find<CMeter>(kGauge + ".Scale")->GetCurrentStep(), 0u) << "a skip moves nothing";
    };
    return row;
}

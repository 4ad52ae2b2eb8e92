// The lantern puzzle through the rig (tests/fixtures/minigames/lantern.kelmmap):
// dealt already; two parts of 6 states at 180 degrees per second, "Top" at
// position 4 and "Bottom" at position 1: 2 and 5 clicks bring them to 0.
#include "minigames/support/MinigameRig.h"

#include "minigames/lantern/Lantern.h"
#include "widgets/WidgetSupport.h"

#include <cmath>
#include <limits>

namespace LanternTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

const std::string kMinigame = "Screen.Lantern";
constexpr float kTwoPi = 6.2831855f;

// A click on the part, then 0.4 s: a step (1/3 s) has ended.
void Turn(MinigameRig& rig, const std::string& part)
{
    rig.Click(kMinigame + "." + part);
    rig.Seconds(0.4f);
}

// The angle's distance from the nearest whole turn.
float OffFullTurn(float angle)
{
    return std::fabs(angle - kTwoPi * std::round(angle / kTwoPi));
}

class LanternTest : public MinigameRig
{
protected:
    void SetUp() override
    {
        Boot("lantern.kelmmap", 5);
        if (HasFatalFailure())
            return;
    }
    void Launch()
    {
        Click("Screen.Plaque");
        ASSERT_EQ(Count("trigger", "Minigame started Lantern"), 1) << testing::PrintToString(Journal());
    }
    std::shared_ptr<CLanternPart> Part(const std::string& name) const
    {
        return Find<CLanternPart>(kMinigame + "." + name);
    }
    int Finishes() const { return Count("trigger", "Minigame finished Lantern"); }
};

TEST_F(LanternTest, TwoAndFiveClicksBringThePartsToZeroAndFinishOnce)
{
    Launch();
    for (int click = 0; click < 2; ++click)
        Turn(*this, "Top");
    EXPECT_EQ(Part("Top")->GetCurrentPosition(), 0);
    EXPECT_EQ(Finishes(), 0);
    for (int click = 0; click < 4; ++click)
        Turn(*this, "Bottom");
    EXPECT_EQ(Part("Bottom")->GetCurrentPosition(), 5);
    EXPECT_EQ(Finishes(), 0);
    Turn(*this, "Bottom");
    EXPECT_EQ(Part("Bottom")->GetCurrentPosition(), 0);
    Frames(10);
    EXPECT_EQ(Finishes(), 1);
    EXPECT_EQ(Count("tag", "lantern finished"), 1);
    EXPECT_LT(OffFullTurn(Part("Top")->GetRotation()), 1e-4f);
    EXPECT_LT(OffFullTurn(Part("Bottom")->GetRotation()), 1e-4f);
}

// One step of 6 is 60 degrees in 1/3 s (21.3 frames); a click during it is
// ignored.
TEST_F(LanternTest, AStepTurnsSixtyDegreesInAThirdOfASecondAndIgnoresClicks)
{
    Launch();
    const std::shared_ptr<CLanternPart> top = Part("Top");
    const float before = top->GetRotation();
    Click(kMinigame + ".Top");
    ASSERT_TRUE(top->IsTurning());
    Frames(5);
    Click(kMinigame + ".Top");
    int frames = 0;
    while (top->IsTurning() && frames < 200)
    {
        Frames(1);
        ++frames;
    }
    EXPECT_EQ(top->GetCurrentPosition(), 5) << "one step for two clicks";
    EXPECT_NEAR(top->GetRotation() - before, kTwoPi / 6.0f, 1e-5f);
    Frames(30);
    EXPECT_EQ(top->GetCurrentPosition(), 5);
}

// 60 degrees at 180 per second: 21.3 frames of 1/64 s, so the 22nd ends it.
TEST_F(LanternTest, AStepLastsAThirdOfASecond)
{
    Launch();
    const std::shared_ptr<CLanternPart> top = Part("Top");
    top->Click(ClickLeft, vec2());
    int frames = 0;
    while (top->IsTurning() && frames < 200)
    {
        Frames(1);
        ++frames;
    }
    EXPECT_EQ(frames, 22);
}

struct SFaultCase
{
    const char* name;
    const char* field;
    const char* value;
    int framesToEnd; // frames until the step has ended
    int position;    // where Top (at 4) rests then
};

class LanternFaultTest : public LanternTest, public testing::WithParamInterface<SFaultCase>
{
};

// "Rotate speed" not above 0 ends a step at once; "States count" 0 counts as
// 1 state, whose step is a full turn that lands on position 0.
TEST_P(LanternFaultTest, ABadSettingStillEndsTheStep)
{
    Launch();
    ASSERT_TRUE(SetPropertyValue(*Part("Top"), GetParam().field, std::string(GetParam().value)));
    const float before = Part("Top")->GetRotation();
    Click(kMinigame + ".Top");
    Frames(GetParam().framesToEnd);
    EXPECT_FALSE(Part("Top")->IsTurning());
    EXPECT_EQ(Part("Top")->GetCurrentPosition(), GetParam().position);
    EXPECT_TRUE(std::isfinite(Part("Top")->GetRotation()));
    EXPECT_GT(Part("Top")->GetRotation(), before);
}

INSTANTIATE_TEST_SUITE_P(Settings, LanternFaultTest,
                         testing::Values(SFaultCase{"ZeroSpeed", "Rotate speed", "0", 1, 5},
                                         SFaultCase{"NegativeSpeed", "Rotate speed", "-90", 1, 5},
                                         SFaultCase{"NoStates", "States count", "0", 200, 0}),
                         [](const testing::TestParamInfo<SFaultCase>& info) { return std::string(info.param.name); });

// A part stored at a position at the ends of the int range steps on from it,
// the largest back to 0; a skip turns it on towards 0 from the last state.
struct SFarPositionCase
{
    const char* name;
    int stored;
    bool skip;
    int position;
};

class LanternFarPositionTest : public LanternTest, public testing::WithParamInterface<SFarPositionCase>
{
};

TEST_P(LanternFarPositionTest, APositionAtTheEndsOfTheIntRangeStepsOn)
{
    const SFarPositionCase& c = GetParam();
    Launch();
    ASSERT_TRUE(SetPropertyValue(*Part("Top"), "Current position", std::to_string(c.stored)));
    if (c.skip)
    {
        Skip();
        EXPECT_TRUE(Part("Top")->IsTurning());
    }
    else
        Turn(*this, "Top");
    EXPECT_EQ(Part("Top")->GetCurrentPosition(), c.position);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, LanternFarPositionTest,
    testing::Values(SFarPositionCase{"StepOn", 4, false, 5}, SFarPositionCase{"LastBackToZero", 5, false, 0},
                    SFarPositionCase{"LargestBackToZero", std::numeric_limits<int>::max(), false, 0},
                    SFarPositionCase{"SmallestStepsOn", std::numeric_limits<int>::min(), false,
                                     std::numeric_limits<int>::min() + 1},
                    SFarPositionCase{"SmallestSkipsFromTheLastState", std::numeric_limits<int>::min(), true, 5}),
    [](const testing::TestParamInfo<SFarPositionCase>& info) { return std::string(info.param.name); });

// A skip turns every part on to 0, one turning away from 0 too, and the game
// finishes once all have arrived, at whole turns.
TEST_F(LanternTest, ASkipBringsEveryPartToZeroEvenOneTurningAwayFromIt)
{
    Launch();
    Turn(*this, "Top");
    Turn(*this, "Top");
    ASSERT_EQ(Part("Top")->GetCurrentPosition(), 0);
    Click(kMinigame + ".Top");
    Frames(4);
    ASSERT_TRUE(Part("Top")->IsTurning());
    Skip();
    EXPECT_EQ(Finishes(), 0) << "the parts turn first";
    Seconds(4.0f);
    EXPECT_EQ(Part("Top")->GetCurrentPosition(), 0);
    EXPECT_EQ(Part("Bottom")->GetCurrentPosition(), 0);
    EXPECT_LT(OffFullTurn(Part("Top")->GetRotation()), 1e-4f);
    EXPECT_LT(OffFullTurn(Part("Bottom")->GetRotation()), 1e-4f);
    EXPECT_EQ(Finishes(), 1);
    EXPECT_EQ(Count("trigger", "Minigame skipped Lantern"), 1);
}

// Not dealt yet (the fixture's deal undone, both parts at 0): every part
// starts at a position other than 0, at its angle.
TEST_F(LanternTest, TheFirstSetUpDealsEveryPartAwayFromZero)
{
    const std::shared_ptr<CLanternMinigame> lantern = Find<CLanternMinigame>(kMinigame);
    ASSERT_TRUE(SetPropertyValue(*lantern, "Is loaded", std::string("0")));
    for (const char* name : {"Top", "Bottom"})
        ASSERT_TRUE(SetPropertyValue(*Part(name), "Current position", std::string("0")));
    // As the first entry of a location does.
    lantern->InitializeGame();
    for (const char* name : {"Top", "Bottom"})
    {
        const std::shared_ptr<CLanternPart> part = Part(name);
        EXPECT_GE(part->GetCurrentPosition(), 1) << name;
        EXPECT_LE(part->GetCurrentPosition(), 5) << name;
        EXPECT_NEAR(part->GetRotation(), kTwoPi * float(part->GetCurrentPosition()) / 6.0f, 1e-5f) << name;
    }
}

TEST_F(LanternTest, APartDoesNotTurnBeforeTheLaunchNorAfterTheFinish)
{
    Click(kMinigame + ".Top");
    EXPECT_FALSE(Part("Top")->IsTurning());
    Launch();
    Turn(*this, "Top");
    Turn(*this, "Top");
    for (int click = 0; click < 5; ++click)
        Turn(*this, "Bottom");
    Frames(2);
    ASSERT_EQ(Finishes(), 1);
    Click(kMinigame + ".Top");
    Frames(2);
    EXPECT_FALSE(Part("Top")->IsTurning());
    EXPECT_EQ(Part("Top")->GetCurrentPosition(), 0);
}

} // namespace LanternTests

// The standard row (tests/minigames/StandardTableTest.cpp): saved and reloaded
// in the middle of Bottom's clicks; the wrong last move turns Top away from 0
// instead.
Tarvo::Test::SMinigameRow LanternRow()
{
    using namespace LanternTests;
    SMinigameRow row;
    row.name = "Lantern";
    row.scene = "lantern.kelmmap";
    row.seed = 5;
    row.solve = {[](MinigameRig& rig) { rig.Click("Screen.Plaque"); }};
    for (int click = 0; click < 2; ++click)
        row.solve.push_back([](MinigameRig& rig) { Turn(rig, "Top"); });
    for (int click = 0; click < 5; ++click)
        row.solve.push_back([](MinigameRig& rig) { Turn(rig, "Bottom"); });
    row.wrongMove = [](MinigameRig& rig) { Turn(rig, "Top"); };
    row.saveIndex = 4;
    row.minigame = kMinigame;
    return row;
}

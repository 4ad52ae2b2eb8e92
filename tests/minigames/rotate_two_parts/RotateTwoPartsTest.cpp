// The rotate-two-parts puzzle through the rig (tests/fixtures/minigames/
// rotate_two_parts.kelmmap): dealt already, every correct rotation 0, both
// sides clockwise; left yellow 270, left blue 180, right yellow 315, right
// blue 315. Right, left, left solve yellow; two more lefts solve blue.
#include "minigames/support/MinigameRig.h"

#include "minigames/rotate_two_parts/RotateTwoParts.h"
#include "widgets/WidgetSupport.h"

#include <cmath>
#include <cstring>

namespace RotateTwoPartsTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

const std::string kMinigame = "Screen.Dial";

// A click on the side's button, then 0.8 s: a step (pi/4 s) has ended.
void Turn(MinigameRig& rig, const std::string& side)
{
    rig.Click(kMinigame + "." + side);
    rig.Seconds(0.8f);
}

class RotateTwoPartsTest : public MinigameRig
{
protected:
    void SetUp() override
    {
        Boot("rotate_two_parts.kelmmap", 3);
        if (HasFatalFailure())
            return;
    }
    void Launch()
    {
        Click("Screen.Plaque");
        ASSERT_EQ(Count("trigger", "Minigame started Dial"), 1) << testing::PrintToString(Journal());
    }
    std::shared_ptr<CRotatingPart> Part(const std::string& name) const
    {
        return Find<CRotatingPart>(kMinigame + "." + name);
    }
    std::shared_ptr<CRotateTwoPartsMinigame> Dial() const { return Find<CRotateTwoPartsMinigame>(kMinigame); }
    // Left yellow, left blue, right yellow, right blue.
    std::vector<int> Angles() const
    {
        return {Part("Left Yellow")->GetCurrentAngle(), Part("Left Blue")->GetCurrentAngle(),
                Part("Right Yellow")->GetCurrentAngle(), Part("Right Blue")->GetCurrentAngle()};
    }
    int Finishes() const { return Count("trigger", "Minigame finished Dial"); }
};

TEST_F(RotateTwoPartsTest, FiveCommandsSolveYellowThenBlueThenFinish)
{
    Launch();
    const std::vector<std::vector<int>> after = {
        {270, 180, 0, 0}, {315, 225, 0, 0}, {0, 270, 0, 0}, {0, 315, 0, 0}, {0, 0, 0, 0}};
    const char* sides[] = {"Right", "Left", "Left", "Left", "Left"};
    for (size_t step = 0; step < after.size(); ++step)
    {
        Turn(*this, sides[step]);
        EXPECT_EQ(Angles(), after[step]) << "after command " << step + 1;
        EXPECT_EQ(Count("tag", "yellow"), step >= 2 ? 1 : 0) << "after command " << step + 1;
        EXPECT_EQ(Count("tag", "blue"), step >= 4 ? 1 : 0) << "after command " << step + 1;
        EXPECT_EQ(Finishes(), step >= 4 ? 1 : 0) << "after command " << step + 1;
    }
    // 315 + 45 is 0, while the rotation has gone on to a full turn.
    EXPECT_NEAR(Part("Right Yellow")->GetRotation(), 2.0f * 3.1415927f, 1e-4f);
}

TEST_F(RotateTwoPartsTest, ACommandDuringAStepIsLost)
{
    Launch();
    Click(kMinigame + ".Right");
    Seconds(0.5f);
    ASSERT_TRUE(Part("Right Yellow")->IsRotating());
    Click(kMinigame + ".Right");
    Seconds(1.5f);
    EXPECT_EQ(Part("Right Yellow")->GetCurrentAngle(), 0);
    EXPECT_EQ(Part("Right Blue")->GetCurrentAngle(), 0);
    EXPECT_FALSE(Part("Right Yellow")->IsRotating());
}

// A step is pi/4 s of frame time (50.3 frames of 1/64 s) and totals pi/4.
TEST_F(RotateTwoPartsTest, AStepTakesAQuarterPiSecondsAndIsBusyMeanwhile)
{
    Launch();
    const float before = Part("Left Blue")->GetRotation();
    ASSERT_TRUE(Call(kMinigame, "RotateLeftPart"));
    int frames = 1; // the call is followed by a frame
    while (Part("Left Blue")->IsRotating() && frames < 200)
    {
        EXPECT_TRUE(Part("Left Blue")->IsBusy());
        Frames(1);
        ++frames;
    }
    EXPECT_EQ(frames, 51);
    EXPECT_FALSE(Part("Left Blue")->IsBusy());
    EXPECT_NEAR(Part("Left Blue")->GetRotation() - before, CRotatingPart::kStep, 1e-5f);
    EXPECT_EQ(Part("Left Blue")->GetCurrentAngle(), 225);
}

// A part turned from a stored rotation of countless whole turns, or from one
// that is not a number, ends its step at an angle of the dial.
TEST_F(RotateTwoPartsTest, AStepFromARotationOfCountlessTurnsOrNotANumberEndsOnTheDial)
{
    Launch();
    // The part turns with the rotation it was given.
    CollectFrameFaults(true);
    for (const float rotation : {8.0f * CRotatingPart::kStep * 33554432.0f, std::nanf("")})
    {
        Part("Left Blue")->SetRotation(rotation);
        ASSERT_TRUE(Call(kMinigame, "RotateLeftPart"));
        Seconds(1.0f);
        ASSERT_FALSE(Part("Left Blue")->IsRotating());
        const int angle = Part("Left Blue")->GetCurrentAngle();
        EXPECT_TRUE(angle >= 0 && angle < 360 && angle % 45 == 0) << rotation << ": " << angle;
    }
}

TEST_F(RotateTwoPartsTest, AFastForwardEndsTheStepAndChecks)
{
    Launch();
    Turn(*this, "Right");
    Turn(*this, "Left");
    ASSERT_TRUE(Call(kMinigame, "RotateLeftPart"));
    Frames(3);
    Part("Left Yellow")->FastForward();
    EXPECT_FALSE(Part("Left Yellow")->IsRotating());
    EXPECT_EQ(Part("Left Yellow")->GetCurrentAngle(), 0);
    EXPECT_TRUE(Dial()->IsYellowCorrect());
    EXPECT_EQ(Count("tag", "yellow"), 1);
}

// With yellow alone taking part, the right side turns only yellow and the
// blue parts hide; a solved group turns no more.
TEST_F(RotateTwoPartsTest, TheStatePicksTheGroupsThatTurnAndShow)
{
    Launch();
    Click(kMinigame + ".Yellow");
    Frames(1);
    EXPECT_EQ(Dial()->GetCurrentState(), 0);
    EXPECT_FALSE(Part("Left Blue")->IsVisible());
    EXPECT_TRUE(Part("Left Yellow")->IsVisible());
    Turn(*this, "Right");
    EXPECT_EQ(Angles(), (std::vector<int>{270, 180, 0, 315}));
    Turn(*this, "Left");
    Turn(*this, "Left");
    EXPECT_TRUE(Dial()->IsYellowCorrect());
    Turn(*this, "Left");
    EXPECT_EQ(Angles(), (std::vector<int>{0, 180, 0, 315})) << "yellow is solved; blue does not take part";
    Click(kMinigame + ".Both");
    Frames(1);
    EXPECT_TRUE(Part("Left Blue")->IsVisible());
    Turn(*this, "Left");
    EXPECT_EQ(Angles(), (std::vector<int>{0, 225, 0, 315}));
}

// Not dealt yet (the fixture's own deal is undone): each list starts at a multiple of 45 that is never its
// correct rotation, the same for every part of the list, with the correct
// rotation given to its parts.
TEST_F(RotateTwoPartsTest, TheFirstSetUpDealsAWrongMultipleOf45PerList)
{
    const std::shared_ptr<CRotateTwoPartsMinigame> dial = Dial();
    ASSERT_TRUE(SetPropertyValue(*dial, "Loaded", std::string("0")));
    ASSERT_TRUE(SetPropertyValue(*dial, "Right Blue Correct Rotation", std::string("90")));
    // As the first entry of a location does.
    dial->InitializeGame();
    for (const char* name : {"Left Yellow", "Left Blue", "Right Yellow", "Right Blue"})
    {
        const std::shared_ptr<CRotatingPart> part = Part(name);
        EXPECT_EQ(part->GetCurrentAngle() % 45, 0) << name;
        EXPECT_GE(part->GetCurrentAngle(), 0) << name;
        EXPECT_LT(part->GetCurrentAngle(), 360) << name;
        EXPECT_NE(part->GetCurrentAngle(), part->GetCorrectAngle()) << name;
        EXPECT_NEAR(part->GetRotation(), float(part->GetCurrentAngle()) * 3.1415927f / 180.0f, 1e-5f) << name;
    }
    EXPECT_EQ(Part("Right Blue")->GetCorrectAngle(), 90);
    EXPECT_EQ(Part("Left Blue")->GetCorrectAngle(), 0);
}

TEST_F(RotateTwoPartsTest, ASkipDuringAStepPutsEveryPartRightWithoutTheSolvedEvents)
{
    Launch();
    Click(kMinigame + ".Yellow");
    ASSERT_TRUE(Call(kMinigame, "RotateRightPart"));
    Frames(10);
    Skip();
    Frames(60);
    EXPECT_EQ(Angles(), (std::vector<int>{0, 0, 0, 0}));
    for (const char* name : {"Left Yellow", "Left Blue", "Right Yellow", "Right Blue"})
    {
        EXPECT_FALSE(Part(name)->IsRotating()) << name;
        EXPECT_TRUE(Part(name)->IsVisible()) << name;
    }
    EXPECT_EQ(Count("tag", "yellow"), 0);
    EXPECT_EQ(Count("tag", "blue"), 0);
    EXPECT_EQ(Finishes(), 1);
}

// A group whose two lists are empty is solved at the first solution check,
// and that check comes only when a step ends, not at the launch; the other
// group then solves the dial as usual.
class RotateTwoPartsEmptyGroupTest : public RotateTwoPartsTest
{
protected:
    void SetUp() override {}
};

TEST_F(RotateTwoPartsEmptyGroupTest, AnEmptyGroupIsSolvedAtTheFirstStepsEndNotAtTheLaunch)
{
    const struct
    {
        const char* empty;
        const char* other;
        // The commands after the first that solve the other group.
        int lefts;
    } cases[] = {{"Yellow", "blue", 4}, {"Blue", "yellow", 2}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.empty) + " lists empty");
        EditFixture(
            [&](std::string& text)
            {
                for (const char* side : {"Left ", "Right "})
                {
                    const std::string open = std::string("<PROPERTY NAME=\"") + side + c.empty + " Parts\">";
                    const size_t at = text.find(open);
                    ASSERT_NE(at, std::string::npos) << open;
                    text.erase(at, text.find("</PROPERTY>", at) + std::strlen("</PROPERTY>") - at);
                }
            });
        Boot("rotate_two_parts.kelmmap", 3);
        ASSERT_FALSE(HasFatalFailure());
        const std::string emptyTag = c.other == std::string("blue") ? "yellow" : "blue";
        Launch();
        Frames(4);
        EXPECT_EQ(Count("tag", emptyTag), 0) << "the launch runs no solution check";
        Turn(*this, "Right");
        EXPECT_EQ(Count("tag", emptyTag), 1) << "the first step's end finds the empty group solved";
        EXPECT_EQ(Count("tag", c.other), 0);
        for (int i = 0; i < c.lefts; ++i)
            Turn(*this, "Left");
        EXPECT_EQ(Count("tag", c.other), 1);
        EXPECT_EQ(Count("tag", emptyTag), 1) << "once";
        EXPECT_EQ(Finishes(), 1);
        Shutdown();
    }
}

} // namespace RotateTwoPartsTests

// The standard row (tests/minigames/StandardTableTest.cpp): saved and reloaded
// before the third command; the wrong last move turns the right side instead
// of the left.
Tarvo::Test::SMinigameRow RotateTwoPartsRow()
{
    using namespace RotateTwoPartsTests;
    SMinigameRow row;
    row.name = "RotateTwoParts";
    row.scene = "rotate_two_parts.kelmmap";
    row.seed = 3;
    row.solve = {[](MinigameRig& rig) { rig.Click("Screen.Plaque"); },
                 [](MinigameRig& rig) { Turn(rig, "Right"); },
                 [](MinigameRig& rig) { Turn(rig, "Left"); },
                 [](MinigameRig& rig) { Turn(rig, "Left"); },
                 [](MinigameRig& rig) { Turn(rig, "Left"); },
                 [](MinigameRig& rig) { Turn(rig, "Left"); }};
    row.wrongMove = [](MinigameRig& rig) { Turn(rig, "Right"); };
    row.saveIndex = 3;
    row.minigame = kMinigame;
    return row;
}

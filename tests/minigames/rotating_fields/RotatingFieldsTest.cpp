// The rotating-fields puzzle through the rig (tests/fixtures/minigames/
// rotating_fields.kelmmap): fields A (at 2, wants 0), B (at 0, wants 2) and C
// (at 1, wants 1) of three pictures each; each lock button rolls its field,
// the check button checks; "Broken" names no pictures.
#include "minigames/support/MinigameRig.h"

#include "gfx/GfxImage2D.h"
#include "minigames/rotating_fields/RotatingFields.h"
#include "reflection/Property.h"
#include "support/LogCapture.h"
#include "widgets/WidgetSupport.h"

namespace RotatingFieldsTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

const std::string kMinigame = "Screen.Fields";

// A click on the lock button, then the whole roll (1 s) and a little more.
void Roll(MinigameRig& rig, const std::string& field)
{
    rig.Click(kMinigame + ".Lock " + field);
    rig.Seconds(1.1f);
}

void Check(MinigameRig& rig)
{
    rig.Click(kMinigame + ".Check");
}

class RotatingFieldsTest : public MinigameRig
{
protected:
    void SetUp() override
    {
        Boot("rotating_fields.kelmmap", 1);
        if (HasFatalFailure())
            return;
        Click("Screen.Plaque");
        ASSERT_EQ(Count("trigger", "Minigame started Fields"), 1) << testing::PrintToString(Journal());
    }
    std::shared_ptr<CRotatingField> Field(const std::string& name) const
    {
        return Find<CRotatingField>(kMinigame + "." + name);
    }
    std::shared_ptr<CLockButton> Lock(const std::string& name) const
    {
        return Find<CLockButton>(kMinigame + ".Lock " + name);
    }
    std::vector<uint32_t> Indices() const
    {
        return {Field("A")->GetCurrentIndex(), Field("B")->GetCurrentIndex(), Field("C")->GetCurrentIndex()};
    }
    // Frames from a "StartRotation" of the field until its roll has ended
    // (the call is followed by one frame).
    int RollFrames(const std::string& name)
    {
        EXPECT_TRUE(Call(kMinigame + "." + name, "StartRotation"));
        int frames = 1;
        while (Field(name)->IsRolling() && frames < 1000)
        {
            Frames(1);
            ++frames;
        }
        return frames;
    }
    int Finishes() const { return Count("trigger", "Minigame finished Fields"); }
};

TEST_F(RotatingFieldsTest, LockingAOnceAndBTwiceThenCheckingFinishes)
{
    Roll(*this, "A");
    Roll(*this, "B");
    Roll(*this, "B");
    EXPECT_EQ(Indices(), (std::vector<uint32_t>{0, 2, 1}));
    Check(*this);
    Frames(2);
    EXPECT_EQ(Finishes(), 1);
    EXPECT_EQ(Count("tag", "wrong"), 0);
}

TEST_F(RotatingFieldsTest, AWrongCheckFiresOnWrongSolutionOnceAndChangesNothing)
{
    Roll(*this, "B");
    Check(*this);
    Frames(2);
    EXPECT_EQ(Count("tag", "wrong"), 1);
    EXPECT_EQ(Finishes(), 0);
    EXPECT_EQ(Indices(), (std::vector<uint32_t>{2, 1, 1}));
}

// C already rests on its picture; rolling it makes the check wrong even while
// its index still equals the correct one.
TEST_F(RotatingFieldsTest, ACheckDuringARollIsWrong)
{
    Roll(*this, "A");
    Roll(*this, "B");
    Roll(*this, "B");
    Click(kMinigame + ".Lock C");
    Seconds(0.25f);
    ASSERT_TRUE(Field("C")->IsRolling());
    ASSERT_EQ(Field("C")->GetCurrentIndex(), 1u);
    Check(*this);
    Frames(1);
    EXPECT_EQ(Count("tag", "wrong"), 1);
    EXPECT_EQ(Finishes(), 0);
}

TEST_F(RotatingFieldsTest, AStartDuringARollIsIgnoredAndTheButtonStaysLockedUntilItEnds)
{
    EXPECT_TRUE(Call(kMinigame + ".A", "StartRotation"));
    EXPECT_TRUE(Lock("A")->GetNoInput());
    Seconds(0.5f);
    const float progress = Field("A")->GetRollProgress();
    EXPECT_NEAR(progress, 0.5f, 0.02f);
    EXPECT_TRUE(Call(kMinigame + ".A", "StartRotation"));
    EXPECT_FLOAT_EQ(Field("A")->GetRollProgress(), progress - 1.0f / 64.0f)
        << "the second start restarts nothing (its call is followed by a frame)";
    EXPECT_TRUE(Lock("A")->GetNoInput());
    // The locked button looks pressed, over or not.
    EXPECT_EQ(Lock("A")->GetStateImage(CButton::kUpImage)->GetTextureName(), "lock_down.png");
    EXPECT_EQ(Lock("A")->GetStateImage(CButton::kOverImage)->GetTextureName(), "lock_down.png");
    Seconds(0.6f);
    EXPECT_FALSE(Field("A")->IsRolling());
    EXPECT_EQ(Field("A")->GetCurrentIndex(), 0u) << "one roll, from the last picture to the first";
    EXPECT_FALSE(Lock("A")->GetNoInput());
    EXPECT_EQ(Lock("A")->GetStateImage(CButton::kUpImage)->GetTextureName(), "lock_up.png");
    EXPECT_EQ(Lock("A")->GetStateImage(CButton::kOverImage)->GetTextureName(), "lock_over.png");
}

// Halfway through a roll the current picture's lower half sits at the top and
// the next picture's upper half below it.
TEST_F(RotatingFieldsTest, HalfwayTheTwoPicturesShareTheField)
{
    EXPECT_TRUE(Call(kMinigame + ".B", "StartRotation"));
    Frames(31);
    const std::shared_ptr<CRotatingField> field = Field("B");
    ASSERT_FLOAT_EQ(field->GetRollProgress(), 0.5f);
    ASSERT_TRUE(field->GetUpperImage() && field->GetLowerImage());
    EXPECT_EQ(field->GetUpperImage()->GetTextureName(), "roll_0.png");
    EXPECT_EQ(field->GetLowerImage()->GetTextureName(), "roll_1.png");
    EXPECT_FLOAT_EQ(field->GetUpperImage()->GetHeight(), 50.0f);
    EXPECT_FLOAT_EQ(field->GetLowerImage()->GetHeight(), 50.0f);
    EXPECT_FLOAT_EQ(field->GetLowerImage()->GetTransform().m[3][1], 50.0f);
}

struct SSpeedCase
{
    float multiplier;
    int frames;
};

class RotatingFieldsSpeedTest : public RotatingFieldsTest, public testing::WithParamInterface<SSpeedCase>
{
};

// A roll lasts 1 / "Speed multiplier" seconds (64 frames make a second).
TEST_P(RotatingFieldsSpeedTest, ARollLastsTheInverseOfTheMultiplier)
{
    ASSERT_TRUE(SetPropertyValue(*Find<CRotatingFieldsMinigame>(kMinigame), "Speed multiplier", GetParam().multiplier));
    EXPECT_EQ(RollFrames("C"), GetParam().frames);
    EXPECT_EQ(Field("C")->GetCurrentIndex(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Speeds, RotatingFieldsSpeedTest,
                         testing::Values(SSpeedCase{1.0f, 64}, SSpeedCase{2.0f, 32}, SSpeedCase{0.5f, 128}),
                         [](const testing::TestParamInfo<SSpeedCase>& info)
                         { return "Frames" + std::to_string(info.param.frames); });

class RotatingFieldsSlowestTest : public RotatingFieldsTest, public testing::WithParamInterface<float>
{
};

// A multiplier that is not above 0 rolls at a hundredth of a roll per second.
TEST_P(RotatingFieldsSlowestTest, ANonPositiveMultiplierRollsAHundredthPerSecond)
{
    ASSERT_TRUE(SetPropertyValue(*Find<CRotatingFieldsMinigame>(kMinigame), "Speed multiplier", GetParam()));
    EXPECT_TRUE(Call(kMinigame + ".C", "StartRotation"));
    Frames(63);
    EXPECT_NEAR(Field("C")->GetRollProgress(), 0.99f, 1e-4f) << "after one second";
    EXPECT_TRUE(Lock("C")->GetNoInput());
}

INSTANTIATE_TEST_SUITE_P(Speeds, RotatingFieldsSlowestTest, testing::Values(0.0f, -2.0f),
                         [](const testing::TestParamInfo<float>& info)
                         { return info.param < 0.0f ? std::string("Negative") : std::string("Zero"); });

// Only a change of "Start texture number" redraws a resting field at once.
TEST_F(RotatingFieldsTest, EditingTheStartPictureRedrawsAtOnceAndEditingThePicturesDoesNot)
{
    const std::shared_ptr<CRotatingField> field = Field("C");
    ASSERT_TRUE(field->GetUpperImage() && field->GetLowerImage());
    ASSERT_EQ(field->GetUpperImage()->GetTextureName(), "roll_1.png");
    const std::shared_ptr<IProperty> start = field->FindProperty("Start texture number", "");
    ASSERT_NE(start, nullptr);
    ASSERT_TRUE(start->SetValue(2));
    EXPECT_EQ(field->GetUpperImage()->GetTextureName(), "roll_2.png");
    EXPECT_EQ(field->GetLowerImage()->GetTextureName(), "roll_2.png");
    const std::shared_ptr<IProperty> textures = field->FindProperty("Textures", "");
    ASSERT_NE(textures, nullptr);
    for (unsigned i = 0; i < 3; ++i)
        ASSERT_TRUE(textures->SetElementValue(i, "new_" + std::to_string(i) + ".png")) << i;
    EXPECT_EQ(field->GetUpperImage()->GetTextureName(), "roll_2.png") << "not until the field loads or rolls";
    EXPECT_TRUE(Call(kMinigame + ".C", "StartRotation"));
    EXPECT_EQ(field->GetUpperImage()->GetTextureName(), "new_2.png");
    EXPECT_EQ(field->GetLowerImage()->GetTextureName(), "new_0.png");
}

// The walks append the subtree's fields and lock buttons in tree order.
TEST_F(RotatingFieldsTest, TheSetUpWalksFindTheFieldsAndLockButtonsInTreeOrder)
{
    const std::shared_ptr<CRotatingFieldsMinigame> minigame = Find<CRotatingFieldsMinigame>(kMinigame);
    std::vector<std::weak_ptr<CRotatingField>> fields{std::weak_ptr<CRotatingField>()};
    minigame->CollectFields(fields);
    ASSERT_EQ(fields.size(), 5u) << "appended after what the list held";
    std::vector<std::weak_ptr<CLockButton>> buttons;
    minigame->CollectLockButtons(buttons);
    ASSERT_EQ(buttons.size(), 4u);
    const char* names[] = {"A", "B", "C", "Broken"};
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(fields[i + 1].lock(), Field(names[i])) << names[i];
        EXPECT_EQ(buttons[i].lock(), Lock(names[i])) << names[i];
    }
}

TEST_F(RotatingFieldsTest, AFieldWithoutPicturesRefusesToRollNamingItselfAndLocksNothing)
{
    LogCapture log;
    Click(kMinigame + ".Lock Broken");
    Frames(2);
    EXPECT_FALSE(Field("Broken")->IsRolling());
    EXPECT_FALSE(Lock("Broken")->GetNoInput());
    EXPECT_EQ(log.Count("Screen.Fields.Broken' cannot roll"), 1u) << testing::PrintToString(log.Lines());
}

// The skip stops the roll where it is: the rolling field's button stays
// locked (the puzzle is over), the others were never locked.
TEST_F(RotatingFieldsTest, ASkipDuringARollPutsEveryFieldOnItsPictureAndLeavesTheRollingButtonLocked)
{
    EXPECT_TRUE(Call(kMinigame + ".A", "StartRotation"));
    Frames(8);
    Skip();
    Frames(2);
    EXPECT_EQ(Indices(), (std::vector<uint32_t>{0, 2, 1}));
    for (const char* name : {"A", "B", "C"})
        EXPECT_TRUE(Field(name)->IsCorrect()) << name;
    EXPECT_TRUE(Lock("A")->GetNoInput());
    EXPECT_FALSE(Lock("B")->GetNoInput());
    EXPECT_EQ(Finishes(), 1);
}

// Saved mid-roll: the field shows the picture from before the roll, and every
// button takes input again.
TEST_F(RotatingFieldsTest, AGameSavedMidRollReloadsOnTheEarlierPictureWithTheButtonsFree)
{
    EXPECT_TRUE(Call(kMinigame, "DisableAllButtons"));
    EXPECT_TRUE(Find<CWidget>(kMinigame + ".Check")->GetNoInput());
    EXPECT_TRUE(Call(kMinigame + ".A", "StartRotation"));
    Frames(16);
    SaveAndReload();
    Frames(2);
    EXPECT_FALSE(Field("A")->IsRolling());
    EXPECT_EQ(Field("A")->GetCurrentIndex(), 2u);
    for (const char* name : {"A", "B", "C"})
        EXPECT_FALSE(Lock(name)->GetNoInput()) << name;
    EXPECT_FALSE(Find<CWidget>(kMinigame + ".Check")->GetNoInput());
    Roll(*this, "A");
    Roll(*this, "B");
    Roll(*this, "B");
    Check(*this);
    Frames(2);
    EXPECT_EQ(Finishes(), 1);
}

} // namespace RotatingFieldsTests

// The standard row (tests/minigames/StandardTableTest.cpp): launched at the
// plaque; the wrong last move rolls A once more before the check; saved and
// reloaded before the second roll of B.
Tarvo::Test::SMinigameRow RotatingFieldsRow()
{
    using namespace RotatingFieldsTests;
    SMinigameRow row;
    row.name = "RotatingFields";
    row.scene = "rotating_fields.kelmmap";
    row.solve = {[](MinigameRig& rig) { rig.Click("Screen.Plaque"); }, [](MinigameRig& rig) { Roll(rig, "A"); },
                 [](MinigameRig& rig) { Roll(rig, "B"); }, [](MinigameRig& rig) { Roll(rig, "B"); },
                 [](MinigameRig& rig) { Check(rig); }};
    row.wrongMove = [](MinigameRig& rig)
    {
        Roll(rig, "A");
        Check(rig);
    };
    row.failureTag = "wrong";
    row.saveIndex = 3;
    row.minigame = kMinigame;
    return row;
}

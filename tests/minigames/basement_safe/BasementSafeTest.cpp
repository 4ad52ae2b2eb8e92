// The basement safe through the rig (tests/fixtures/minigames/
// basement_safe.kelmmap): four letter fields of twelve letters (all at 0,
// wanting 3, 6, 9, 0), a wheel turning at 90 degrees a second and the eight
// turn buttons wired with CCallFunctionAction; "OnGoodCode" finishes.
#include "minigames/support/MinigameRig.h"

#include "minigames/basement_safe/BasementSafe.h"
#include "minigames/cipher/CipherSlideField.h"
#include "support/LogCapture.h"
#include "widgets/WidgetSupport.h"

#include <cmath>

namespace BasementSafeTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

const std::string kSafe = "Screen.Safe";

// A button's turn (three letters: one second) and the slides after it.
void Turn(MinigameRig& rig, const std::string& button)
{
    rig.Click(kSafe + "." + button);
    // A letter is 30 degrees of the wheel, so three take 1 s at 90 degrees a second and leave 0.5
    // s for the slides. A turn of seven would need about 2.33 s and still be running when this
    // returns, so longer turns need their own wait.
    rig.Seconds(1.5f);
}

class BasementSafeTest : public MinigameRig
{
protected:
    void SetUp() override
    {
        Boot("basement_safe.kelmmap", 1);
        // A fatal assertion leaves only the function it fails in, so SetUp has to stop by itself
        // when Boot fails.
        if (HasFatalFailure())
            return;
        Click("Screen.Plaque");
        ASSERT_EQ(Count("trigger", "Minigame started Safe"), 1) << testing::PrintToString(Journal());
    }
    std::shared_ptr<CBasementSafeMinigame> Safe() const { return Find<CBasementSafeMinigame>(kSafe); }
    std::shared_ptr<CWidget> Wheel() const { return Find<CWidget>(kSafe + ".Wheel"); }
    std::vector<int> Letters() const
    {
        std::vector<int> out;
        for (const std::shared_ptr<CCipherSlideField>& field : Safe()->GetFields())
            out.push_back(field->GetCurrent());
        return out;
    }
    std::vector<bool> Shown() const
    {
        std::vector<bool> out;
        for (const std::shared_ptr<CCipherSlideField>& field : Safe()->GetFields())
            out.push_back(field->IsVisible());
        return out;
    }
    int Finishes() const { return Count("trigger", "Minigame finished Safe"); }
};

TEST_F(BasementSafeTest, FourTurnsOfThreeSlideTheFieldsThreeSixNineAndTwelveLetters)
{
    ASSERT_EQ(Safe()->GetFieldCount(), 4u);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false, false})) << "the row starts hidden";
    // Each turn moves the field at the current digit and every field after it, so the letters add
    // up from left to right: 3, then 3+3=6, then 6+3=9, then 9+3=12, which wraps to 0 on twelve
    // letters. The fields before the current digit keep their letter.
    const std::vector<std::vector<int>> letters = {{3, 3, 3, 3}, {3, 6, 6, 6}, {3, 6, 9, 9}, {3, 6, 9, 0}};
    const std::vector<std::vector<bool>> shown = {
        {true, false, false, false}, {true, true, false, false}, {true, true, true, false}, {true, true, true, true}};
    for (size_t turn = 0; turn < 4; ++turn)
    {
        // Checked before each turn, so the event cannot come early, even though the last field
        // already stands at its wanted 0 before the first turn.
        EXPECT_EQ(Count("tag", "good"), 0) << turn;
        Turn(*this, "Rotate3Right");
        EXPECT_EQ(Letters(), letters[turn]) << "after turn " << turn + 1;
        EXPECT_EQ(Shown(), shown[turn]) << "after turn " << turn + 1;
    }
    Frames(2);
    EXPECT_EQ(Count("tag", "good"), 1);
    EXPECT_EQ(Count("tag", "bad"), 0);
    EXPECT_EQ(Safe()->GetCurrentDigitIndex(), 0u);
    EXPECT_EQ(Finishes(), 1);
    // The wheel's angle is not wrapped: four quarter turns read 2 pi, not 0.
    EXPECT_NEAR(Wheel()->GetRotation(), 4.0f * 3.1415927f / 2.0f, 1e-3f);
}

TEST_F(BasementSafeTest, APressWhileTheWheelTurnsIsIgnored)
{
    Click(kSafe + ".Rotate3Right");
    Seconds(0.5f);
    Click(kSafe + ".Rotate7Left"); // ignored, also with another number of letters
    // With the first 0.5 s this makes the 1.5 s of one whole turn. Had the second press counted,
    // the letters would not all be 3 and the index would not be 1.
    Seconds(1.0f);
    EXPECT_EQ(Letters(), (std::vector<int>{3, 3, 3, 3}));
    EXPECT_EQ(Safe()->GetCurrentDigitIndex(), 1u);
    // While the fields slide, too.
    Click(kSafe + ".Rotate2Left");
    Seconds(0.8f); // a turn of two letters takes 2/3 s; the slides run now
    // IsTurning has to hold through the slides as well as the wheel's own movement, since the next
    // press is made in that gap. The first turn's 3 less two letters gives the 1 expected below
    // for the three later fields.
    ASSERT_TRUE(Safe()->IsTurning());
    Click(kSafe + ".Rotate4Right");
    Seconds(1.0f);
    EXPECT_EQ(Letters(), (std::vector<int>{3, 1, 1, 1}));
    EXPECT_EQ(Safe()->GetCurrentDigitIndex(), 2u);
}

TEST_F(BasementSafeTest, AWrongCodeFiresOnBadCodeOnceAndDoesNotFinish)
{
    Turn(*this, "Rotate3Right");
    Turn(*this, "Rotate3Right");
    Turn(*this, "Rotate3Right");
    // The last field goes from 9 to 11 where 0 is wanted; the other three are right, so this one
    // letter decides the code.
    Turn(*this, "Rotate2Right");
    Frames(2);
    EXPECT_EQ(Count("tag", "bad"), 1);
    EXPECT_EQ(Count("tag", "good"), 0);
    EXPECT_EQ(Finishes(), 0);
    EXPECT_EQ(Safe()->GetCurrentDigitIndex(), 0u);
    Seconds(1.0f);
    EXPECT_EQ(Count("tag", "bad"), 1) << "one event, not one each frame";
}

TEST_F(BasementSafeTest, ResetTurnsTheWheelBackTheShortWayAndSlidesNothingAtTheEnd)
{
    Turn(*this, "Rotate3Right");
    Wheel()->SetRotation(3.5f);
    Safe()->ResetGame();
    EXPECT_EQ(Safe()->GetCurrentDigitIndex(), 0u);
    Seconds(3.0f);
    // From 3.5 the way on to a full turn is 2 pi - 3.5 = 2.783 radians, shorter than the 3.5 back
    // to 0. At 90 degrees a second it takes about 1.8 s, within the 3 s waited.
    EXPECT_NEAR(Wheel()->GetRotation(), 3.5f + 2.7831855f, 1e-3f);
    EXPECT_EQ(Letters(), (std::vector<int>{0, 0, 0, 0})) << "back to the start letters, no slide after the turn";
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false, false}));
    EXPECT_EQ(Count("tag", "good") + Count("tag", "bad"), 0);
}

// A wheel left at an angle of countless turns resets by its part of a turn:
// the wrap into half a turn either way took a turn a step, and past 2^27
// radians a step changed nothing, so the reset never ended.
TEST_F(BasementSafeTest, AResetFromAnAngleOfCountlessTurnsEndsAndClearsTheLetters)
{
    for (const float angle : {1e30f, -1e30f, 3e8f})
    {
        SCOPED_TRACE(angle);
        Turn(*this, "Rotate3Right");
        Wheel()->SetRotation(angle);
        Safe()->ResetGame();
        EXPECT_EQ(Safe()->GetCurrentDigitIndex(), 0u);
        // Half a turn is the longest way back and takes 2 s, so 3 s is enough whatever the angle
        // was.
        Seconds(3.0f);
        EXPECT_EQ(Letters(), (std::vector<int>{0, 0, 0, 0}));
        EXPECT_TRUE(std::isfinite(Wheel()->GetRotation()));
    }
}

TEST_F(BasementSafeTest, AWheelSpeedNotAboveZeroTurnsAtOnce)
{
    for (float speed : {0.0f, -10.0f})
    {
        ASSERT_TRUE(SetPropertyValue(*Safe(), "Wheel Speed", speed));
        // Read anew for each speed, because the wheel stays where the previous pass left it.
        const float before = Wheel()->GetRotation();
        Click(kSafe + ".Rotate3Right");
        EXPECT_NEAR(Wheel()->GetRotation(), before + 3.1415927f / 2.0f, 1e-4f) << speed;
        // Only the slides still need time here; the second pass adds its three letters from the
        // second field on.
        Seconds(0.5f);
        EXPECT_TRUE(std::isfinite(Wheel()->GetRotation()));
    }
    EXPECT_EQ(Letters(), (std::vector<int>{3, 6, 6, 6}));
}

TEST_F(BasementSafeTest, ASkipSlidesEveryFieldToItsSolutionAndFinishesThroughOnGoodCode)
{
    // Leaves the first field on a wrong letter with one digit entered, so the skip starts from a
    // half-made code.
    Turn(*this, "Rotate2Left");
    Skip();
    Seconds(1.0f);
    EXPECT_EQ(Letters(), (std::vector<int>{3, 6, 9, 0}));
    EXPECT_EQ(Count("tag", "good"), 1);
    EXPECT_EQ(Finishes(), 1);
}

class BasementSafeSetUpTest : public MinigameRig
{
};

// Without letter fields the code check's conditions would hold on every
// frame: the safe says so once and fires nothing.
TEST_F(BasementSafeSetUpTest, ASafeWithoutLetterFieldsLogsAnErrorAndChecksNoCode)
{
    // Captures from before the boot, so an error logged while the scene loads is counted too.
    const LogCapture log;
    Boot("basement_safe.kelmmap", 1);
    ASSERT_FALSE(HasFatalFailure());
    const auto empty = Find<CBasementSafeMinigame>("Screen.Empty Safe");
    ASSERT_NE(empty, nullptr);
    empty->LaunchGame();
    ASSERT_TRUE(empty->IsActive());
    ASSERT_TRUE(Call("Screen.Empty Safe", "Rotate3Right"));
    Seconds(1.0f);
    EXPECT_EQ(log.Count("Empty Safe' finds no letter fields"), 1u) << testing::PrintToString(log.Lines());
    // The leading dot keeps this from matching "Empty Safe'", so it counts the safe that has its
    // fields.
    EXPECT_EQ(log.Count(".Safe' finds no letter fields"), 0u);
    EXPECT_EQ(Count("tag", "empty good") + Count("tag", "empty bad"), 0);
    EXPECT_TRUE(std::isfinite(Find<CWidget>("Screen.Empty Safe.Wheel")->GetRotation()));
}
} // namespace BasementSafeTests

Tarvo::Test::SMinigameRow BasementSafeRow()
{
    using namespace BasementSafeTests;
    SMinigameRow row;
    row.name = "BasementSafe";
    row.scene = "basement_safe.kelmmap";
    row.solve = {[](MinigameRig& rig) { rig.Click("Screen.Plaque"); },
                 [](MinigameRig& rig) { Turn(rig, "Rotate3Right"); },
                 [](MinigameRig& rig) { Turn(rig, "Rotate3Right"); },
                 [](MinigameRig& rig) { Turn(rig, "Rotate3Right"); },
                 [](MinigameRig& rig) { Turn(rig, "Rotate3Right"); }};
    // Each right turn is three letters, so a turn of two leaves its field and those after it one
    // letter short.
    row.wrongMove = [](MinigameRig& rig) { Turn(rig, "Rotate2Right"); };
    row.failureTag = "bad";
    row.saveIndex = 2;
    row.finish = ERigFinish::ContentWired;
    row.minigame = kSafe;
    // The skip slides the fields to their solution before the finish, so it needs time.
    row.skipSeconds = 1.0f;
    return row;
}

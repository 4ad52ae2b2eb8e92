// The padlock through the rig (tests/fixtures/minigames/padlock.kelmmap): a
// dial of 8 positions with lamps 0 to 7, all on but 3 and 5; buttons Left3,
// Left2 and Right3; and "Bare", a dial of 4 positions without lamps.
#include "minigames/support/MinigameRig.h"

#include "minigames/padlock/Padlock.h"
#include "reflection/Trigger.h"
#include "support/LogCapture.h"
#include "widgets/WidgetSupport.h"

#include <cmath>
#include <limits>
#include <string>

namespace PadlockTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

const std::string kLock = "Screen.Lock";
const std::string kBare = "Screen.Bare";
constexpr float kPi = 3.1415927f;

// A press of the button, then the seconds.
void PressButton(MinigameRig& rig, const std::string& button, float wait)
{
    rig.Click(kLock + "." + button);
    rig.Seconds(wait);
}

class PadlockTest : public MinigameRig
{
protected:
    void SetUp() override { Boot("padlock.kelmmap", 4); }
    void Launch()
    {
        Click("Screen.Plaque");
        ASSERT_EQ(Count("trigger", "Minigame started Lock"), 1) << testing::PrintToString(Journal());
    }
    std::shared_ptr<CPadlockObject> Dial(const std::string& lock = kLock) const
    {
        return Find<CPadlockObject>(lock + ".Dial");
    }
    std::shared_ptr<CPadlockPiece> Lamp(int position) const
    {
        return Find<CPadlockPiece>(kLock + ".Lamp" + std::to_string(position));
    }
    // The lamps' states, position 0 first ("1" on).
    std::string Lamps() const
    {
        std::string states;
        for (int position = 0; position < 8; ++position)
            states += Lamp(position)->IsOn() ? '1' : '0';
        return states;
    }
    // Frames until the dial rests; how many it took.
    int UntilRested(const std::shared_ptr<CPadlockObject>& dial)
    {
        int frames = 0;
        while (dial->IsTurning() && frames < 256)
        {
            Frames(1);
            ++frames;
        }
        return frames;
    }
    int Finishes(const std::string& name = "Lock") const { return Count("trigger", "Minigame finished " + name); }
};

TEST_F(PadlockTest, LeftThreeThenLeftTwoLightTheLastLampsAndOpenTheLock)
{
    Launch();
    ASSERT_EQ(Lamps(), "11101011");
    EXPECT_EQ(Lamp(0)->GetTextureName(), "lamp_on.png");
    EXPECT_EQ(Lamp(3)->GetTextureName(), "lamp_off.png");
    Click(kLock + ".Left3");
    ASSERT_TRUE(Dial()->IsTurning());
    Frames(16);
    EXPECT_LT(Dial()->GetRotation(), 0.0f) << "a left turn lowers the angle";
    Click(kLock + ".Left2");
    UntilRested(Dial());
    EXPECT_EQ(Dial()->GetCurrentPiece(), 3) << "the press during the turn changed nothing";
    EXPECT_NEAR(Dial()->GetRotation(), 5.0f * kPi / 4.0f, 1e-5f);
    EXPECT_EQ(Lamps(), "11111011");
    EXPECT_EQ(Lamp(3)->GetTextureName(), "lamp_on.png");
    EXPECT_EQ(Finishes(), 0);
    Click(kLock + ".Left2");
    UntilRested(Dial());
    EXPECT_EQ(Dial()->GetCurrentPiece(), 5);
    Frames(2);
    EXPECT_EQ(Lamps(), "11111111");
    EXPECT_EQ(Finishes(), 1);
    Click(kLock + ".Right3");
    Frames(2);
    EXPECT_FALSE(Dial()->IsTurning()) << "an open lock turns no more";
}

// A turn lasts 0.2 s per position and ends on the first frame at which that
// much time has passed: 0.6 s is 38.4 frames of 1/64 s, 0.4 s 25.6.
TEST_F(PadlockTest, ATurnTakesItsTimePerPositionPassed)
{
    Launch();
    Dial()->Rotate(true, 3);
    EXPECT_EQ(UntilRested(Dial()), 39);
    EXPECT_EQ(Dial()->GetCurrentPiece(), 3);
    Dial()->Rotate(true, 2);
    Frames(12);
    EXPECT_NEAR(Dial()->GetRotation(), 5.0f * kPi / 4.0f - 12.0f / 64.0f / 0.4f * (kPi / 2.0f), 1e-4f)
        << "at a constant speed";
    EXPECT_EQ(UntilRested(Dial()) + 12, 26);
}

// A right turn of 3 from 0 targets -3, ends on 3 pi / 4 and wraps to 5,
// whose lamp comes on; the turn after it from 5 back by 3 switches lamp 2
// off again, passing lamps 4 and 3 without touching them.
TEST_F(PadlockTest, ARightTurnWrapsBelowZeroAndOnlyTheArrivalLampFlips)
{
    Launch();
    PressButton(*this, "Right3", 0.8f);
    EXPECT_EQ(Dial()->GetCurrentPiece(), 5);
    EXPECT_NEAR(Dial()->GetRotation(), 3.0f * kPi / 4.0f, 1e-5f);
    EXPECT_EQ(Lamps(), "11101111");
    PressButton(*this, "Right3", 0.8f);
    EXPECT_EQ(Dial()->GetCurrentPiece(), 2);
    EXPECT_EQ(Lamps(), "11001111");
    EXPECT_NEAR(Dial()->GetRotation(), 3.0f * kPi / 2.0f, 1e-5f);
}

// A dial set to an angle of many turns (or none) turns and rests as one set
// to that angle within a turn: the wrapping into one turn used to take a turn
// a step, and past 2^27 radians a step changed nothing, so the frame never
// ended.
TEST_F(PadlockTest, ADialAtAnAngleOfCountlessTurnsTurnsAndRestsWithinOneTurn)
{
    Launch();
    for (const float angle : {1e30f, -1e30f, 3e8f, std::nanf("")})
    {
        SCOPED_TRACE(angle);
        Dial()->SetRotation(angle);
        const int from = Dial()->GetCurrentPiece();
        Dial()->Rotate(true, 1);
        ASSERT_TRUE(Dial()->IsTurning());
        EXPECT_EQ(UntilRested(Dial()), 13);
        EXPECT_EQ(Dial()->GetCurrentPiece(), (from + 1) % 8);
        EXPECT_GE(Dial()->GetRotation(), 0.0f);
        EXPECT_LE(Dial()->GetRotation(), 2.0f * kPi);
    }
}

// Stored positions at the ends of the int range: a dial at 2147483647 turns
// from its position on the dial (7 of 8) and arrives at 0; one turning from
// -2147483648 to 2147483647 turns without the difference overflowing. A
// button's "Element count" of -2147483648 turns it too.
TEST_F(PadlockTest, PositionsAndStepsAtTheEndsOfTheIntRangeTurnTheDial)
{
    Launch();
    const int most = std::numeric_limits<int>::max();
    const int least = std::numeric_limits<int>::min();
    ASSERT_TRUE(SetPropertyValue(*Dial(), "Current piece", most));
    ASSERT_TRUE(SetPropertyValue(*Dial(), "Target piece", most));
    Dial()->Rotate(true, 1);
    ASSERT_TRUE(Dial()->IsTurning());
    EXPECT_EQ(UntilRested(Dial()), 13);
    EXPECT_EQ(Dial()->GetCurrentPiece(), 0);
    EXPECT_EQ(Lamps(), "01101011") << "the arrival lamp flipped";
    Dial()->Rotate(false, least);
    ASSERT_TRUE(Dial()->IsTurning());
    Frames(1);
    EXPECT_TRUE(Dial()->IsTurning());
    EXPECT_TRUE(std::isfinite(Dial()->GetRotation()));
    ASSERT_TRUE(SetPropertyValue(*Dial(), "Current piece", least));
    ASSERT_TRUE(SetPropertyValue(*Dial(), "Target piece", most));
    Frames(1);
    EXPECT_TRUE(Dial()->IsTurning());
    EXPECT_TRUE(std::isfinite(Dial()->GetRotation()));
}

TEST_F(PadlockTest, ALampAppliesItsInitialStateOnceAndASaveKeepsTheDial)
{
    EXPECT_EQ(Lamp(0)->GetInitialState(), -1);
    EXPECT_TRUE(Lamp(0)->IsOn());
    EXPECT_EQ(Lamp(3)->GetInitialState(), -1);
    Launch();
    PressButton(*this, "Right3", 0.8f);
    ASSERT_EQ(Lamps(), "11101111");
    SaveAndReload();
    EXPECT_EQ(Lamps(), "11101111");
    EXPECT_EQ(Dial()->GetCurrentPiece(), 5);
    EXPECT_NEAR(Dial()->GetRotation(), 3.0f * kPi / 4.0f, 1e-5f);
    Lamp(0)->OnLoad();
    EXPECT_TRUE(Lamp(0)->IsOn()) << "a loaded lamp keeps its own state";
}

// A press from something that is not a padlock button turns nothing.
TEST_F(PadlockTest, APressFromAnotherSenderIsIgnored)
{
    Launch();
    SEventCallInfo info;
    info.sender = Object("Screen.Plaque") ? std::dynamic_pointer_cast<CRttiClass>(Object("Screen.Plaque")) : nullptr;
    ASSERT_NE(info.sender, nullptr);
    Find<CPadlockMinigame>(kLock)->PadlockButtonPressed(info);
    Find<CPadlockMinigame>(kLock)->PadlockButtonPressed(SEventCallInfo{});
    Frames(2);
    EXPECT_FALSE(Dial()->IsTurning());
    EXPECT_EQ(Lamps(), "11101011");
}

// Lamp 3 renumbered 9: the arrival on position 3 finds no lamp there and
// flips nothing.
TEST_F(PadlockTest, AnArrivalWithoutALampFlipsNothing)
{
    ASSERT_TRUE(SetPropertyValue(*Lamp(3), "Piece number", 9));
    Launch();
    PressButton(*this, "Left3", 0.8f);
    EXPECT_EQ(Dial()->GetCurrentPiece(), 3);
    EXPECT_EQ(Lamps(), "11101011");
}

TEST_F(PadlockTest, ABadPiecesCountIsLoggedAndTheDialRefusesTurns)
{
    ASSERT_TRUE(SetPropertyValue(*Dial(), "Pieces count", 0));
    const LogCapture log;
    Launch();
    EXPECT_EQ(log.Count("Padlock 'puzzle.Screen.Lock.Dial' has \"Pieces count\" 0: the dial cannot turn"), 1u)
        << testing::PrintToString(log.Lines());
    PressButton(*this, "Left3", 0.8f);
    EXPECT_FALSE(Dial()->IsTurning());
    EXPECT_EQ(Dial()->GetCurrentPiece(), 0);
    EXPECT_TRUE(std::isfinite(Dial()->GetRotation()));
    Skip();
    Frames(4);
    EXPECT_EQ(Finishes(), 1);
    EXPECT_EQ(Lamps(), "11111111");
}

// A skip during a turn switches every lamp on; the turn then stops where it
// is, and its arrival switches no lamp off again.
TEST_F(PadlockTest, ASkipDuringATurnKeepsEveryLampOn)
{
    Launch();
    Click(kLock + ".Left3");
    Frames(8);
    ASSERT_TRUE(Dial()->IsTurning());
    const float rotation = Dial()->GetRotation();
    Find<CPadlockMinigame>(kLock)->InvokeSkip();
    Seconds(1.0f);
    EXPECT_EQ(Lamps(), "11111111");
    EXPECT_FLOAT_EQ(Dial()->GetRotation(), rotation) << "the dial stands still once every lamp is on";
    EXPECT_EQ(Finishes(), 1);
}

// The press asks nothing of the minigame: a press that reaches a stopped
// padlock still turns the dial (the dial refuses only while it turns or once
// it is open).
TEST_F(PadlockTest, APressTurnsTheDialAlsoWhileTheMinigameIsStopped)
{
    Launch();
    const std::shared_ptr<CPadlockMinigame> padlock = Find<CPadlockMinigame>(kLock);
    padlock->StopGame();
    ASSERT_FALSE(padlock->IsMinigameActive());
    SEventCallInfo press;
    press.sender = Find<CPadlockButton>(kLock + ".Left3");
    ASSERT_NE(press.sender, nullptr);
    padlock->PadlockButtonPressed(press);
    Seconds(0.8f);
    EXPECT_EQ(Dial()->GetCurrentPiece(), 3);
    EXPECT_EQ(Lamps(), "11111011");
}

// Every lamp switched on during a turn (by content writing "Current state")
// opens the lock: the minigame finishes on its next update, although the
// dial stops where it stands.
TEST_F(PadlockTest, EveryLampOnDuringATurnFinishesTheMinigame)
{
    Launch();
    Click(kLock + ".Left3");
    Frames(8);
    ASSERT_TRUE(Dial()->IsTurning());
    for (int position = 0; position < 8; ++position)
        ASSERT_TRUE(SetPropertyValue(*Lamp(position), "Current state", 1));
    Frames(2);
    EXPECT_EQ(Finishes(), 1);
    EXPECT_EQ(Lamps(), "11111111");
}

// A lock without lamps is logged at the start, turns, never opens by itself,
// and a skip finishes it.
TEST_F(PadlockTest, ALockWithoutLampsIsLoggedAndOnlyASkipFinishesIt)
{
    const LogCapture log;
    Find<CPadlockMinigame>(kBare)->LaunchGame();
    EXPECT_EQ(log.Count("Padlock 'puzzle.Screen.Bare.Dial' has no lamps"), 1u) << testing::PrintToString(log.Lines());
    Click(kBare + ".Turn");
    Seconds(0.5f);
    EXPECT_EQ(Dial(kBare)->GetCurrentPiece(), 1);
    Frames(4);
    EXPECT_EQ(Finishes("Bare"), 0);
    Find<CPadlockMinigame>(kBare)->InvokeSkip();
    Frames(2);
    EXPECT_EQ(Finishes("Bare"), 1);
}
} // namespace PadlockTests

// The standard row (tests/minigames/StandardTableTest.cpp): Left3, then
// Left2, saved and reloaded after Left3. The wrong last move is Right3, back
// to position 0, which switches lamp 0 off.
Tarvo::Test::SMinigameRow PadlockRow()
{
    using namespace PadlockTests;
    SMinigameRow row;
    row.name = "Padlock";
    row.scene = "padlock.kelmmap";
    row.seed = 4;
    row.solve = {[](MinigameRig& rig) { rig.Click("Screen.Plaque"); },
                 [](MinigameRig& rig) { PressButton(rig, "Left3", 0.8f); }, [](MinigameRig& rig) { PressButton(rig, "Left2", 0.6f); }};
    row.wrongMove = [](MinigameRig& rig) { PressButton(rig, "Right3", 0.8f); };
    row.saveIndex = 2;
    row.minigame = kLock;
    row.afterSkip = [](MinigameRig& rig)
    {
        for (int position = 0; position < 8; ++position)
        {
            const auto lamp = rig.Find<CPadlockPiece>(kLock + ".Lamp" + std::to_string(position));
            ASSERT_NE(lamp, nullptr) << position;
            EXPECT_TRUE(lamp->IsOn()) << "lamp " << position;
        }
    };
    return row;
}

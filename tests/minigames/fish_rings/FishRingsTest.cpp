// The fish-rings puzzle through the rig (tests/fixtures/minigames/
// fish_rings.kelmmap): four rings of 8, 6, 6 and 4 steps, clockwise,
// counterclockwise, clockwise, counterclockwise, at 0.2 turns per second;
// the launch deals them from the seed, so the scripts read where each ring
// stands after the launch: a ring at k needs steps - k presses.
#include "minigames/support/MinigameRig.h"

#include "minigames/fish_rings/FishRings.h"
#include "support/LogCapture.h"
#include "widgets/WidgetSupport.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace FishRingsTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

const std::string kMinigame = "Screen.Fish";
constexpr float kTwoPi = 6.2831855f;
const char* const kRings[] = {"Outmost", "Outer", "Inner", "Inmost"};

std::shared_ptr<CFishMinigame> Fish(MinigameRig& rig)
{
    return rig.Find<CFishMinigame>(kMinigame);
}

// Presses still needed by the ring: steps minus where it stands.
int PressesLeft(MinigameRig& rig, int ring)
{
    const std::shared_ptr<CFishMinigame> fish = Fish(rig);
    const int steps = fish->GetSteps(ring);
    const int at = std::abs(fish->GetRingPosition(ring)) % steps;
    return at == 0 ? 0 : steps - at;
}

// One press on the ring's button, then frames until the turn has ended and
// been judged.
void PressRing(MinigameRig& rig, int ring)
{
    rig.Click(kMinigame + ".Turn " + kRings[ring]);
    for (int frame = 0; frame < 64 * 10 && Fish(rig)->IsRotating(); ++frame)
        rig.Frames(1);
    rig.Frames(2);
}

// The ring's presses as read now, less the given number.
void PressAll(MinigameRig& rig, int ring, int fewer = 0)
{
    for (int press = PressesLeft(rig, ring) - fewer; press > 0; --press)
        PressRing(rig, ring);
}

class FishRingsTest : public MinigameRig
{
protected:
    void SetUp() override
    {
        Boot("fish_rings.kelmmap", 11);
        if (HasFatalFailure())
            return;
    }
    void Launch()
    {
        Click("Screen.Plaque");
        ASSERT_EQ(Count("trigger", "Minigame started Fish"), 1) << testing::PrintToString(Journal());
    }
    std::shared_ptr<CWidget> Ring(int ring) const { return Find<CWidget>(kMinigame + "." + kRings[ring]); }
    // Puts the ring at the position (negative for a counterclockwise one).
    void Place(int ring, int position)
    {
        Ring(ring)->SetRotation(kTwoPi / float(Fish(*this)->GetSteps(ring)) * float(position));
    }
    int Finishes() const { return Count("trigger", "Minigame finished Fish"); }
};

// The launch deals every ring away from its solved position, in its own
// direction: a clockwise ring at +k steps, a counterclockwise one at -k.
TEST_F(FishRingsTest, TheLaunchDealsEveryRingAwayFromSolved)
{
    Launch();
    const std::shared_ptr<CFishMinigame> fish = Fish(*this);
    for (int ring = 0; ring < CFishMinigame::kRingCount; ++ring)
    {
        const int position = fish->GetRingPosition(ring);
        EXPECT_NE(position, 0) << kRings[ring];
        EXPECT_LT(std::abs(position), fish->GetSteps(ring)) << kRings[ring];
        EXPECT_EQ(position > 0, ring % 2 == 0) << kRings[ring] << " turns its own way";
        EXPECT_FALSE(fish->IsRingSolved(ring)) << kRings[ring];
    }
}

TEST_F(FishRingsTest, ARingAtKNeedsStepsMinusKPresses)
{
    Launch();
    for (int ring = 0; ring < CFishMinigame::kRingCount; ++ring)
    {
        const int presses = PressesLeft(*this, ring);
        for (int press = 0; press + 1 < presses; ++press)
            PressRing(*this, ring);
        EXPECT_FALSE(Fish(*this)->IsRingSolved(ring)) << kRings[ring] << " one press short";
        PressRing(*this, ring);
        EXPECT_TRUE(Fish(*this)->IsRingSolved(ring)) << kRings[ring];
        EXPECT_EQ(Finishes(), ring == 3 ? 1 : 0) << "after " << kRings[ring];
    }
}

// A step of the outmost ring (8 positions) is 45 degrees in 0.625 s: 40 frames.
TEST_F(FishRingsTest, AnOutmostStepTurnsFortyFiveDegreesInFortyFrames)
{
    Launch();
    Place(0, 2);
    const float before = Ring(0)->GetRotation();
    ASSERT_TRUE(Call(kMinigame, "RotateOutmost"));
    Frames(38);
    EXPECT_LT(Ring(0)->GetRotation() - before, kTwoPi / 8.0f - 1e-3f) << "still turning after 39 frames";
    Frames(1);
    EXPECT_NEAR(Ring(0)->GetRotation() - before, kTwoPi / 8.0f, 1e-4f);
    EXPECT_EQ(Fish(*this)->GetRingPosition(0), 3);
}

// Two turns at once: the win test waits for the longer (the inmost's 1.25 s),
// and runs once.
TEST_F(FishRingsTest, TheWinTestRunsOnceAfterTheLongestTurn)
{
    Launch();
    Place(0, 7);
    Place(1, 0);
    Place(2, 0);
    Place(3, -3);
    ASSERT_TRUE(Call(kMinigame, "RotateInmost"));
    ASSERT_TRUE(Call(kMinigame, "RotateOutmost"));
    Seconds(1.0f);
    EXPECT_TRUE(Fish(*this)->IsRingSolved(0)) << "the outmost turn has ended";
    EXPECT_EQ(Finishes(), 0) << "the inmost ring still turns";
    EXPECT_TRUE(Fish(*this)->IsRotating());
    Seconds(0.5f);
    EXPECT_EQ(Finishes(), 1);
    EXPECT_EQ(Count("tag", "fish finished"), 1);
}

// A press while the ring still turns is not refused: the new turn runs from
// the ring's angle then, its position read toward zero, to the next position
// (the one the first turn is bound for), beside the first turn; the ring
// comes to rest there, and the next press turns it on from there.
TEST_F(FishRingsTest, APressWhileTheRingTurnsAimsFromItsAngleThen)
{
    Launch();
    Place(0, 2);
    const float step = kTwoPi / 8.0f;
    ASSERT_TRUE(Call(kMinigame, "RotateOutmost"));
    Frames(20);
    const float between = Ring(0)->GetRotation() / step;
    ASSERT_GT(between, 2.0f);
    ASSERT_LT(between, 3.0f);
    EXPECT_EQ(Fish(*this)->GetRingPosition(0), 2);
    ASSERT_TRUE(Call(kMinigame, "RotateOutmost"));
    EXPECT_TRUE(Fish(*this)->IsRotating());
    Seconds(1.0f);
    EXPECT_FALSE(Fish(*this)->IsRotating());
    EXPECT_NEAR(Ring(0)->GetRotation() / step, 3.0f, 1e-4f);
    ASSERT_TRUE(Call(kMinigame, "RotateOutmost"));
    Seconds(1.0f);
    EXPECT_NEAR(Ring(0)->GetRotation() / step, 4.0f, 1e-4f);
}

// A ring's position is its rotation in positions, read toward zero; an angle
// a hair short of a whole position (as a turn's float sums can leave it)
// reads as that position, so a ring turned home is solved.
TEST_F(FishRingsTest, ARingsPositionIsReadFromItsRotation)
{
    Launch();
    struct SCase
    {
        int ring;
        float positions;
        int reads;
        bool solved;
    };
    for (const SCase& c : {SCase{0, 3.0f, 3, false}, SCase{0, 3.6f, 3, false}, SCase{0, 8.0f - 1e-5f, 8, true},
                           SCase{0, 7.99f, 7, false}, SCase{1, -2.5f, -2, false}, SCase{1, -6.0f + 1e-5f, -6, true},
                           SCase{3, 4.0f, 4, true}, SCase{3, -8.0f, -8, true}})
    {
        SCOPED_TRACE(testing::Message() << kRings[c.ring] << " at " << c.positions);
        Ring(c.ring)->SetRotation(kTwoPi / float(Fish(*this)->GetSteps(c.ring)) * c.positions);
        EXPECT_EQ(Fish(*this)->GetRingPosition(c.ring), c.reads);
        EXPECT_EQ(Fish(*this)->IsRingSolved(c.ring), c.solved);
    }
}

// A ring stored at countless turns reads a position within one turn, one at
// no number or at an endless angle reads 0; a ring of the most steps turned
// a few times reads the largest position a press can still count on from.
TEST_F(FishRingsTest, ARingTurnedCountlessTimesOrAtNoNumberReadsAPositionWithinReach)
{
    Launch();
    const struct
    {
        int ring;
        float rotation;
        int low, high;
    } cases[] = {
        {0, std::numeric_limits<float>::quiet_NaN(), 0, 0},
        {0, HUGE_VALF, 0, 0},
        {1, -HUGE_VALF, 0, 0},
        {0, 1e30f, 0, 7},
        {1, -1e30f, -5, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << kRings[c.ring] << " at " << c.rotation);
        Ring(c.ring)->SetRotation(c.rotation);
        const int reads = Fish(*this)->GetRingPosition(c.ring);
        EXPECT_GE(reads, c.low);
        EXPECT_LE(reads, c.high);
    }
    ASSERT_TRUE(SetPropertyValue(*Fish(*this), "Outmost Ring.Possible steps", std::numeric_limits<int>::max()));
    Ring(0)->SetRotation(3.0f * kTwoPi);
    EXPECT_EQ(Fish(*this)->GetRingPosition(0), std::numeric_limits<int>::max() - 1);
}

// A ring that stands at a whole turn already is turned by one more full turn
// in its own direction when the board is solved for the player.
TEST_F(FishRingsTest, SolvingARingAtAWholeTurnTurnsItOnceMore)
{
    Launch();
    for (const int ring : {0, 1})
    {
        SCOPED_TRACE(kRings[ring]);
        Place(ring, 0);
        Fish(*this)->SolveRing(ring);
        EXPECT_TRUE(Fish(*this)->IsRotating());
        Seconds(6.0f);
        EXPECT_NEAR(Ring(ring)->GetRotation(), ring == 0 ? kTwoPi : -kTwoPi, 1e-4f);
    }
}

// With no ring named, nothing can turn: no win test runs, and the board,
// though every ring counts as solved, does not finish by itself.
TEST_F(FishRingsTest, ABoardWithoutRingsDoesNotFinishByItself)
{
    for (const char* field :
         {"Outmost Ring.Outmost Ring", "Outer Ring.Outer Ring", "Inner Ring.Inner Ring", "Inmost Ring.Inmost Ring"})
        ASSERT_TRUE(SetPropertyValue(*Fish(*this), field, std::string("")));
    Launch();
    for (const char* function : {"RotateOutmost", "RotateOuter", "RotateInner", "RotateInmost"})
        ASSERT_TRUE(Call(kMinigame, function));
    EXPECT_FALSE(Fish(*this)->IsRotating());
    Seconds(2.0f);
    EXPECT_TRUE(Fish(*this)->IsSolved());
    EXPECT_EQ(Finishes(), 0);
    EXPECT_TRUE(Fish(*this)->IsMinigameActive());
}

TEST_F(FishRingsTest, AFastForwardEndsTheTurnsAndJudgesThem)
{
    Launch();
    Place(0, 5);
    ASSERT_TRUE(Call(kMinigame, "RotateOutmost"));
    Fish(*this)->FastForward();
    EXPECT_FALSE(Fish(*this)->IsRotating());
    EXPECT_EQ(Fish(*this)->GetRingPosition(0), 6);
    Frames(2);
    EXPECT_EQ(Finishes(), 0) << "an unsolved board plays on";
    EXPECT_TRUE(Fish(*this)->IsMinigameActive());
}

struct SSettingCase
{
    const char* name;
    const char* field;
    const char* value;
};

class FishRingsSettingTest : public FishRingsTest, public testing::WithParamInterface<SSettingCase>
{
};

// "Possible steps" below 2 counts as 2 (the deal's and the test's remainders
// need it), and a speed not above 0 turns at once: the board still solves.
TEST_P(FishRingsSettingTest, ABadSettingStillPlays)
{
    ASSERT_TRUE(SetPropertyValue(*Fish(*this), GetParam().field, std::string(GetParam().value)));
    Launch();
    for (int ring = 0; ring < CFishMinigame::kRingCount; ++ring)
    {
        EXPECT_TRUE(std::isfinite(Ring(ring)->GetRotation())) << kRings[ring];
        PressAll(*this, ring);
        EXPECT_TRUE(Fish(*this)->IsRingSolved(ring)) << kRings[ring];
    }
    EXPECT_EQ(Finishes(), 1);
}

INSTANTIATE_TEST_SUITE_P(Settings, FishRingsSettingTest,
                         testing::Values(SSettingCase{"OneStep", "Outmost Ring.Possible steps", "1"},
                                         SSettingCase{"NoSteps", "Inner Ring.Possible steps", "0"},
                                         SSettingCase{"ZeroSpeed", "Rotation speed", "0"},
                                         SSettingCase{"NegativeSpeed", "Rotation speed", "-1"}),
                         [](const testing::TestParamInfo<SSettingCase>& info) { return std::string(info.param.name); });

TEST_F(FishRingsTest, ARingThatDoesNotResolveIsNamedAtTheStart)
{
    ASSERT_TRUE(SetPropertyValue(*Fish(*this), "Outer Ring.Outer Ring", std::string("")));
    LogCapture log;
    Launch();
    EXPECT_EQ(log.Count("\"Outer Ring\" names no ring"), 1u) << testing::PrintToString(log.Lines());
    EXPECT_TRUE(Fish(*this)->IsRingSolved(1));
}

// A skip turns every ring on to its next whole turn; the game finishes when
// they arrive.
TEST_F(FishRingsTest, ASkipTurnsEveryRingToAWholeTurnAndFinishesAfter)
{
    Launch();
    Skip();
    EXPECT_EQ(Finishes(), 0);
    Seconds(6.0f);
    for (int ring = 0; ring < CFishMinigame::kRingCount; ++ring)
    {
        const float angle = Ring(ring)->GetRotation();
        EXPECT_NEAR(angle, kTwoPi * std::round(angle / kTwoPi), 1e-4f) << kRings[ring];
        EXPECT_TRUE(Fish(*this)->IsRingSolved(ring)) << kRings[ring];
    }
    EXPECT_EQ(Finishes(), 1);
}

TEST_F(FishRingsTest, ARingDoesNotTurnBeforeTheLaunchNorAfterTheFinish)
{
    const float before = Ring(0)->GetRotation();
    PressRing(*this, 0);
    EXPECT_EQ(Ring(0)->GetRotation(), before);
    Launch();
    for (int ring = 0; ring < CFishMinigame::kRingCount; ++ring)
        PressAll(*this, ring);
    ASSERT_EQ(Finishes(), 1);
    const float solved = Ring(0)->GetRotation();
    PressRing(*this, 0);
    EXPECT_EQ(Ring(0)->GetRotation(), solved);
}

} // namespace FishRingsTests

// The standard row (tests/minigames/StandardTableTest.cpp): the launch deals
// from the seed; each ring's presses are read when its step comes; saved and
// reloaded before the inner ring; the wrong last move is the inmost ring one
// press short.
Tarvo::Test::SMinigameRow FishRingsRow()
{
    using namespace FishRingsTests;
    SMinigameRow row;
    row.name = "FishRings";
    row.scene = "fish_rings.kelmmap";
    row.seed = 11;
    row.solve = {[](MinigameRig& rig) { rig.Click("Screen.Plaque"); }};
    for (int ring = 0; ring < CFishMinigame::kRingCount; ++ring)
        row.solve.push_back([ring](MinigameRig& rig) { PressAll(rig, ring); });
    row.wrongMove = [](MinigameRig& rig) { PressAll(rig, 3, 1); };
    row.saveIndex = 3;
    row.minigame = kMinigame;
    return row;
}

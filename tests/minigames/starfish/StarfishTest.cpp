// The starfish puzzle through the rig (tests/fixtures/minigames/starfish.kelmmap):
// starfish A, B and C dealt at steps 3, 1 and 2, one turn a step down per
// click, "Rotation time" 1 s; only step 0 everywhere matches the three pairs.
#include "minigames/support/MinigameRig.h"

#include "minigames/starfish/Starfish.h"
#include "reflection/Property.h"
#include "widgets/WidgetSupport.h"

#include <cmath>
#include <limits>

namespace StarfishTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

const std::string kMinigame = "Screen.Starfish";
constexpr float kStep = 6.2831855f / 5.0f;

// A click on the starfish, then its turn (1 s) and a little more.
void Turn(MinigameRig& rig, const std::string& starfish)
{
    rig.Click(kMinigame + "." + starfish);
    rig.Seconds(1.1f);
}

class StarfishTest : public MinigameRig
{
protected:
    void SetUp() override
    {
        Boot("starfish.kelmmap", 17);
        if (HasFatalFailure())
            return;
    }
    void Launch()
    {
        Click("Screen.Plaque");
        ASSERT_EQ(Count("trigger", "Minigame started Starfish"), 1) << testing::PrintToString(Journal());
    }
    std::shared_ptr<CStarfishObject> Star(const std::string& name) const
    {
        return Find<CStarfishObject>(kMinigame + "." + name);
    }
    std::shared_ptr<CStarfishNotifier> Notifier(const std::string& name) const
    {
        return Find<CStarfishNotifier>(kMinigame + "." + name);
    }
    int Finishes() const { return Count("trigger", "Minigame finished Starfish"); }
};

TEST_F(StarfishTest, TurningEveryStarfishToStepZeroMatchesEachPairOnceAndFinishesAfterTheLast)
{
    Launch();
    Turn(*this, "B");
    Turn(*this, "C");
    EXPECT_EQ(Count("tag", "gained 2a"), 0);
    Turn(*this, "C");
    EXPECT_EQ(Count("tag", "gained 2a"), 1) << "B and C meet with q.png";
    EXPECT_EQ(Count("tag", "gained 2b"), 1);
    Turn(*this, "A");
    Turn(*this, "A");
    EXPECT_EQ(Finishes(), 0);
    Turn(*this, "A");
    for (const char* name : {"1a", "1b", "2a", "2b", "3a", "3b"})
    {
        EXPECT_EQ(Count("tag", std::string("gained ") + name), 1) << name;
        EXPECT_EQ(Count("tag", std::string("lost ") + name), 0) << name;
    }
    EXPECT_EQ(Finishes(), 1);
    EXPECT_EQ(Count("tag", "starfish finished"), 1);
    for (const char* name : {"A", "B", "C"})
        EXPECT_TRUE(Star(name)->IsSolved()) << name;
}

// From step 3 at 1 s a turn: the angle of step 2.75 after 16 frames, 2.5
// after 32; frame 64 reaches 1 s exactly and the turn ends in frame 65, at
// step 2. A's notifiers fade out, take the arriving gem at half time, and
// fade back in.
TEST_F(StarfishTest, ATurnRunsItsTimeAndItsNotifiersFadeThroughTheSwap)
{
    Launch();
    const std::shared_ptr<CStarfishObject> a = Star("A");
    const std::shared_ptr<CStarfishNotifier> first = Notifier("3b");
    ASSERT_EQ(first->GetTextureName(), "a2.png") << "arm 0 at step 3";
    a->Click(ClickLeft, vec2());
    ASSERT_TRUE(a->IsRotating());
    ASSERT_TRUE(first->IsFading());
    Frames(16);
    EXPECT_NEAR(a->GetGlobalRotation(), 2.75f * kStep, 1e-5f);
    EXPECT_FLOAT_EQ(first->GetColor().a, 0.5f);
    EXPECT_EQ(first->GetTextureName(), "a2.png");
    Frames(16);
    EXPECT_NEAR(a->GetGlobalRotation(), 2.5f * kStep, 1e-5f);
    EXPECT_FLOAT_EQ(first->GetColor().a, 0.0f);
    EXPECT_EQ(first->GetTextureName(), "a3.png") << "the gem arriving at step 2";
    Frames(16);
    EXPECT_FLOAT_EQ(first->GetColor().a, 0.5f);
    Frames(16);
    EXPECT_FLOAT_EQ(first->GetColor().a, 1.0f);
    EXPECT_TRUE(a->IsRotating()) << "1 s exactly is not past the turn's time";
    Frames(1);
    EXPECT_FALSE(a->IsRotating());
    EXPECT_EQ(a->GetCurrentStep(), 2);
    EXPECT_NEAR(a->GetGlobalRotation(), 2.0f * kStep, 1e-5f);
    EXPECT_FALSE(first->IsFading());
    EXPECT_EQ(Count("tag", "turn A"), 1);
}

TEST_F(StarfishTest, AtStepOneTheFirstConnectionShowsTheFifthGem)
{
    ASSERT_EQ(Star("B")->GetCurrentStep(), 1);
    EXPECT_EQ(Star("B")->GetFirstConnectionGem(), "b4.png");
    EXPECT_EQ(Notifier("1b")->GetTextureName(), "b4.png");
}

// B at step 1 turning to step 0, its connections on arms 2 and 3: at step s
// arm k holds gem (k - s) mod 5, so the gems now are the second and the third
// (q, b2) and those arriving the third and the fourth (b2, b3); a
// connection's own field decides its arm.
TEST_F(StarfishTest, EachConnectionGemReadsItsOwnArmAtTheCurrentAndTheTargetStep)
{
    Launch();
    const std::shared_ptr<CStarfishObject> b = Star("B");
    ASSERT_TRUE(b->FindProperty("First connection", "")->SetValue(2));
    ASSERT_TRUE(b->FindProperty("Second connection", "")->SetValue(3));
    b->Click(ClickLeft, vec2());
    ASSERT_TRUE(b->IsRotating());
    ASSERT_EQ(b->GetTargetStep(), 0);
    struct SCase
    {
        const char* what;
        const std::string& (CStarfishObject::*gem)() const;
        const char* expected;
    };
    const SCase cases[] = {
        {"first now", &CStarfishObject::GetFirstConnectionGem, "q.png"},
        {"second now", &CStarfishObject::GetSecondConnectionGem, "b2.png"},
        {"first at the end", &CStarfishObject::GetFirstConnectionTargetGem, "b2.png"},
        {"second at the end", &CStarfishObject::GetSecondConnectionTargetGem, "b3.png"},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(((*b).*c.gem)(), c.expected) << c.what;
    // Notifier 2a watches B's second connection: it takes the gem arriving there.
    Seconds(1.1f);
    EXPECT_EQ(Notifier("2a")->GetTextureName(), "b3.png");
    EXPECT_EQ(Notifier("1b")->GetTextureName(), "b2.png") << "1b watches the first";
}

// A stored step at the ends of the int range turns a step down like any
// other, below step 0 round the arms; a large one shows the gems of the step
// of the same angle.
struct SFarStepCase
{
    int step, next;
    int sameAngle; // the step in 0 to 4 whose gems it shows; -1: not asked
};

class StarfishFarStepTest : public StarfishTest, public testing::WithParamInterface<SFarStepCase>
{
};

TEST_P(StarfishFarStepTest, AStepAtTheEndsOfTheIntRangeTurnsOneDown)
{
    const SFarStepCase& c = GetParam();
    Launch();
    const std::shared_ptr<CStarfishObject> a = Star("A");
    ASSERT_TRUE(SetPropertyValue(*a, "current_gem", c.step));
    ASSERT_TRUE(SetPropertyValue(*a, "target_gem", c.step));
    Turn(*this, "A");
    EXPECT_EQ(a->GetTargetStep(), c.next);
    EXPECT_EQ(a->GetCurrentStep(), c.next);
    if (c.sameAngle < 0)
        return;
    ASSERT_TRUE(SetPropertyValue(*a, "target_gem", c.sameAngle));
    EXPECT_EQ(a->GetFirstConnectionGem(), a->GetFirstConnectionTargetGem());
    EXPECT_EQ(a->GetSecondConnectionGem(), a->GetSecondConnectionTargetGem());
}

INSTANTIATE_TEST_SUITE_P(
    Ends, StarfishFarStepTest,
    testing::Values(SFarStepCase{2, 1, 1}, SFarStepCase{0, 4, 4}, SFarStepCase{8, 7, 2},
                    SFarStepCase{std::numeric_limits<int>::min(), std::numeric_limits<int>::min() + 4, -1},
                    SFarStepCase{std::numeric_limits<int>::max(), std::numeric_limits<int>::max() - 1, 1}));

TEST_F(StarfishTest, AClickDuringATurnOrBeforeTheLaunchTurnsNothing)
{
    Click(kMinigame + ".A");
    Frames(2);
    EXPECT_FALSE(Star("A")->IsRotating());
    Launch();
    Star("A")->Click(ClickLeft, vec2());
    Frames(10);
    Star("A")->Click(ClickLeft, vec2());
    Seconds(1.2f);
    EXPECT_EQ(Star("A")->GetCurrentStep(), 2);
    EXPECT_EQ(Count("tag", "turn A"), 1);
}

class StarfishTimeTest : public StarfishTest, public testing::WithParamInterface<const char*>
{
};

// A rotation time not above 0 ends the turn in its first frame, and the
// notifiers' fade with the arriving gem fully shown.
TEST_P(StarfishTimeTest, ATurnWithoutTimeEndsAtOnce)
{
    Launch();
    ASSERT_TRUE(SetPropertyValue(*Star("A"), "Rotation time", std::string(GetParam())));
    Star("A")->Click(ClickLeft, vec2());
    Frames(1);
    EXPECT_FALSE(Star("A")->IsRotating());
    EXPECT_EQ(Star("A")->GetCurrentStep(), 2);
    EXPECT_NEAR(Star("A")->GetGlobalRotation(), 2.0f * kStep, 1e-5f);
    for (const char* name : {"3b", "1a"})
    {
        EXPECT_FALSE(Notifier(name)->IsFading()) << name;
        EXPECT_EQ(Notifier(name)->GetColor().a, 1.0f) << name;
    }
    EXPECT_EQ(Notifier("3b")->GetTextureName(), "a3.png");
}

INSTANTIATE_TEST_SUITE_P(Times, StarfishTimeTest, testing::Values("0", "-1"),
                         [](const testing::TestParamInfo<const char*>& info)
                         { return std::string(info.param[0] == '-' ? "Negative" : "Zero"); });

// B and C meet at pair 2. C's last turn ends while A still turns: the pairs
// stay as they were until A's turn ends too.
TEST_F(StarfishTest, ATurnEndingWhileAnotherTurnsLeavesThePairsToTheLastTurn)
{
    Launch();
    Turn(*this, "B");
    Turn(*this, "C");
    Click(kMinigame + ".C");
    Seconds(0.5f);
    Click(kMinigame + ".A");
    Seconds(0.6f);
    ASSERT_FALSE(Star("C")->IsRotating());
    ASSERT_TRUE(Star("A")->IsRotating());
    EXPECT_EQ(Count("tag", "gained 2a"), 0);
    EXPECT_FALSE(Notifier("2a")->IsMatched());
    Seconds(0.5f);
    ASSERT_FALSE(Star("A")->IsRotating());
    EXPECT_EQ(Count("tag", "gained 2a"), 1);
    EXPECT_TRUE(Notifier("2a")->IsMatched());
    EXPECT_TRUE(Notifier("2b")->IsMatched());
}

// Not dealt yet: the first load starts at "Initial state", or at a random
// step 1..3, and takes the placement as step 0.
TEST_F(StarfishTest, TheFirstLoadStartsAtTheInitialStateOrARandomMiddleStep)
{
    const std::shared_ptr<CStarfishObject> a = Star("A");
    ASSERT_TRUE(SetPropertyValue(*a, "initialized_starfish", std::string("0")));
    a->SetGlobalRotation(0.5f);
    a->OnLoad();
    EXPECT_GE(a->GetCurrentStep(), 1);
    EXPECT_LE(a->GetCurrentStep(), 3);
    EXPECT_NEAR(a->GetGlobalRotation(), 0.5f + float(a->GetCurrentStep()) * kStep, 1e-5f);
    const std::shared_ptr<CStarfishObject> b = Star("B");
    ASSERT_TRUE(SetPropertyValue(*b, "initialized_starfish", std::string("0")));
    ASSERT_TRUE(SetPropertyValue(*b, "Initial state", 4));
    b->OnLoad();
    EXPECT_EQ(b->GetCurrentStep(), 4);
}

// The pairs compare their notifiers' picture names as they are: letter case
// counts, and two notifiers without a picture show the same (no) gem.
TEST_F(StarfishTest, APairMatchesOnEqualPictureNamesCaseSensitiveAndAllThreeFinish)
{
    Launch();
    const auto minigame = Find<CStarfishMinigame>(kMinigame);
    ASSERT_NE(minigame, nullptr);
    struct Case
    {
        const char* pictures[6]; // 1a, 1b, 2a, 2b, 3a, 3b
        bool matched[3];
        int finishes;
    };
    const char* const names[6] = {"1a", "1b", "2a", "2b", "3a", "3b"};
    for (const Case& c : {Case{{"g.png", "g.png", "h.png", "h.png", "k.png", "K.png"}, {true, true, false}, 0},
                          Case{{"", "", "", "", "", ""}, {true, true, true}, 1}})
    {
        std::string shown;
        for (const char* picture : c.pictures)
            shown += std::string(" '") + picture + "'";
        SCOPED_TRACE(shown);
        for (int i = 0; i < 6; ++i)
            Notifier(names[i])->SetTextureName(c.pictures[i]);
        minigame->CheckMatches();
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(Notifier(names[i])->IsMatched(), c.matched[i / 2]) << names[i];
        EXPECT_EQ(Finishes(), c.finishes);
    }
    for (const char* name : names)
        EXPECT_EQ(Count("tag", std::string("gained ") + name), 1) << name;
}

// A notifier reports only a change of its pair's match: a loss on one that
// never matched fires nothing, a second gain fires nothing, a loss after a
// gain fires once.
TEST_F(StarfishTest, ANotifierFiresOnlyWhenItsMatchStateChanges)
{
    const std::shared_ptr<CStarfishNotifier> notifier = Notifier("1a");
    struct SCase
    {
        bool matched;
        int gained;
        int lost;
    };
    const SCase cases[] = {{false, 0, 0}, {true, 1, 0}, {true, 1, 0}, {false, 1, 1}, {false, 1, 1}};
    int call = 0;
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "call " << ++call << " with " << c.matched);
        notifier->SetMatched(c.matched);
        EXPECT_EQ(notifier->IsMatched(), c.matched);
        EXPECT_EQ(Count("tag", "gained 1a"), c.gained);
        EXPECT_EQ(Count("tag", "lost 1a"), c.lost);
    }
}

// "Starfish connection" 0 shows the starfish's first connection; any other
// value, also 5 or a negative one, its second.
TEST_F(StarfishTest, AnyConnectionOtherThanZeroShowsTheSecondConnectionsGem)
{
    const std::shared_ptr<CStarfishObject> b = Star("B");
    const std::shared_ptr<CStarfishNotifier> notifier = Notifier("1b");
    ASSERT_NE(b->GetFirstConnectionGem(), b->GetSecondConnectionGem());
    struct SCase
    {
        int connection;
        bool second;
    };
    for (const SCase& c : {SCase{0, false}, SCase{1, true}, SCase{5, true}, SCase{-1, true}})
    {
        SCOPED_TRACE(c.connection);
        ASSERT_TRUE(SetPropertyValue(*notifier, "Starfish connection", c.connection));
        notifier->ShowCurrentGem();
        EXPECT_EQ(notifier->GetTextureName(), c.second ? b->GetSecondConnectionGem() : b->GetFirstConnectionGem());
    }
}

// A skip puts every starfish at step 0, shows each notifier's gem there and
// finishes, also with a notifier reference missing (which stops the checks).
TEST_F(StarfishTest, ASkipSolvesEveryStarfishAndFinishesWithoutANotifier)
{
    Launch();
    const auto minigame = Find<CStarfishMinigame>(kMinigame);
    ASSERT_NE(minigame, nullptr);
    const std::shared_ptr<IProperty> third = minigame->FindProperty("StarfishNotifier3b", "");
    ASSERT_NE(third, nullptr);
    ASSERT_TRUE(third->SetValue(KELM_GUID()));
    minigame->AutoSolve();
    EXPECT_EQ(Finishes(), 1);
    for (const char* name : {"A", "B", "C"})
        EXPECT_EQ(Star(name)->GetCurrentStep(), 0) << name;
    EXPECT_EQ(Notifier("1b")->GetTextureName(), Star("B")->GetFirstConnectionGem());
    EXPECT_EQ(Count("tag", "gained 1a"), 0) << "no check runs without all six notifiers";
}

// A starfish beside the minigame, not below it, is on its list: the skip
// puts it at step 0 too.
TEST_F(StarfishTest, TheSkipAlsoSolvesAStarfishElsewhereInTheScene)
{
    Launch();
    const auto minigame = Find<CStarfishMinigame>(kMinigame);
    const auto stray = Find<CStarfishObject>("Screen.Stray");
    ASSERT_NE(minigame, nullptr);
    ASSERT_NE(stray, nullptr);
    EXPECT_EQ(minigame->GetStarfishCount(), 4u);
    ASSERT_EQ(stray->GetCurrentStep(), 2);
    minigame->AutoSolve();
    EXPECT_EQ(stray->GetCurrentStep(), 0);
    EXPECT_EQ(Finishes(), 1);
}

} // namespace StarfishTests

// The standard row (tests/minigames/StandardTableTest.cpp): saved and reloaded
// before A's turns; the wrong last move turns B on instead of A.
Tarvo::Test::SMinigameRow StarfishRow()
{
    using namespace StarfishTests;
    SMinigameRow row;
    row.name = "Starfish";
    row.scene = "starfish.kelmmap";
    row.seed = 17;
    row.solve = {[](MinigameRig& rig) { rig.Click("Screen.Plaque"); }};
    for (const char* name : {"B", "C", "C", "A", "A", "A"})
        row.solve.push_back([name](MinigameRig& rig) { Turn(rig, name); });
    row.wrongMove = [](MinigameRig& rig) { Turn(rig, "B"); };
    row.solvedPieces = {kMinigame + ".A", kMinigame + ".B", kMinigame + ".C"};
    row.saveIndex = 4;
    row.minigame = kMinigame;
    return row;
}

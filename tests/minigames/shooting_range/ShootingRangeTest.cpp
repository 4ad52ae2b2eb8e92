// The shooting range through the rig (tests/fixtures/minigames/
// shooting_range.kelmmap): three rows of seven cowboys at x 10 + 100 i
// (rows at y 120, 260, 400), the shooting area over x 300 .. 600, so C3, C4
// and C5 of each row overlap it at shift 0; scroll distance 100.
#include "minigames/support/MinigameRig.h"

#include "core/Kelm.h"
#include "input/Cursor.h"
#include "input/CursorPreset.h"
#include "minigames/shooting_range/ShootingRange.h"
#include "reflection/Property.h"
#include "widgets/WidgetSupport.h"

#include <limits>
#include <string>
#include <vector>

namespace ShootingRangeTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

const std::string kRange = "Screen.Range";

std::string CowboyPath(int row, int index)
{
    return kRange + ".Row" + std::to_string(row) + ".C" + std::to_string(index);
}

void Launch(MinigameRig& rig)
{
    rig.Click("Screen.Plaque");
}

// A click on the area below the third row: no cowboy there.
void Miss(MinigameRig& rig)
{
    rig.ClickAt(450.0f, 560.0f);
}

void Shoot(MinigameRig& rig, int row, int index)
{
    rig.Click(CowboyPath(row, index));
}

class ShootingRangeTest : public MinigameRig
{
protected:
    void SetUp() override
    {
        Boot("shooting_range.kelmmap", 1);
        if (HasFatalFailure())
            return;
        Launch(*this);
        ASSERT_EQ(Count("trigger", "Minigame started Range"), 1) << testing::PrintToString(Journal());
    }
    std::shared_ptr<CShootingRangeMinigame> Range() const { return Find<CShootingRangeMinigame>(kRange); }
    std::shared_ptr<CCowboyRow> Row(int row) const
    {
        return Find<CCowboyRow>(kRange + ".Row" + std::to_string(row));
    }
    std::shared_ptr<CCowboy> Cowboy(int row, int index) const { return Find<CCowboy>(CowboyPath(row, index)); }
    int Finishes() const { return Count("trigger", "Minigame finished Range"); }
    // Frames until the row's move ends (at most 200).
    int FramesOfMove(int row)
    {
        int frames = 0;
        while (Row(row)->IsFlying() && frames < 200)
        {
            Frames(1);
            ++frames;
        }
        return frames;
    }
    // The index of the first journal entry with the text (-1: none).
    int IndexOf(const std::string& text) const
    {
        for (size_t i = 0; i < Journal().size(); ++i)
            if (Journal()[i].text == text)
                return int(i);
        return -1;
    }
};

TEST_F(ShootingRangeTest, OnlyTheCowboysOverTheAreaTakeInput)
{
    EXPECT_EQ(Range()->GetCowboyCount(), 21u);
    for (int row = 1; row <= 3; ++row)
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(Cowboy(row, i)->GetNoInput(), i < 3 || i > 5) << "row " << row << " cowboy " << i;
    EXPECT_EQ(Range()->GetBulletsLeft(), 4);
    EXPECT_EQ(Range()->GetCowboysLeft(), 9);
}

// One shot kills the clicked cowboy and those neighbours that take input:
// the clicked one first, then the left, then the right; one bullet.
TEST_F(ShootingRangeTest, AShotKillsTheCowboyAndItsNeighboursOverTheArea)
{
    struct Case
    {
        int row;
        int index;
        std::vector<std::string> killed;
    };
    const std::vector<Case> cases = {
        {1, 4, {"R1 C4 killed", "R1 C3 killed", "R1 C5 killed"}},
        {2, 3, {"R2 C3 killed", "R2 C4 killed"}}, // C2 lies outside the area
        {3, 5, {"R3 C5 killed", "R3 C4 killed"}}, // C6 too
    };
    int bullets = 4;
    int cowboys = 9;
    for (const Case& c : cases)
    {
        const size_t before = Journal().size();
        Shoot(*this, c.row, c.index);
        EXPECT_EQ(TagsFrom(before), c.killed) << "shot on row " << c.row << " cowboy " << c.index;
        bullets -= 1;
        cowboys -= int(c.killed.size());
        EXPECT_EQ(Range()->GetBulletsLeft(), bullets);
        EXPECT_EQ(Range()->GetCowboysLeft(), cowboys);
        EXPECT_TRUE(Row(c.row)->IsScrollLocked());
    }
    EXPECT_FALSE(Cowboy(2, 2)->IsKilled()) << "a neighbour outside the area survives";
    EXPECT_TRUE(Cowboy(2, 2)->GetNoInput());
    EXPECT_TRUE(Cowboy(1, 3)->IsKilled());
    EXPECT_EQ(Finishes(), 0);
}

// A killed cowboy that takes input again (the range gives it back to every
// cowboy over the area after a move) can be shot: the bullet is spent, its
// living neighbours over the area die and its row locks, but it is not
// counted a second time.
TEST_F(ShootingRangeTest, AShotOnAKilledCowboyTakingInputKillsOnlyItsLivingNeighbours)
{
    Cowboy(2, 3)->Kill();
    ASSERT_TRUE(Cowboy(2, 3)->IsKilled());
    ASSERT_EQ(Range()->GetCowboysLeft(), 8);
    Range()->UpdateCowboysInput();
    ASSERT_FALSE(Cowboy(2, 3)->GetNoInput()) << "over the area, it takes input again";
    const size_t before = Journal().size();
    Shoot(*this, 2, 3);
    EXPECT_EQ(TagsFrom(before), std::vector<std::string>{"R2 C4 killed"});
    EXPECT_EQ(Range()->GetBulletsLeft(), 3);
    EXPECT_EQ(Range()->GetCowboysLeft(), 7);
    EXPECT_TRUE(Row(2)->IsScrollLocked());
}

// A neighbour in another row dies with the shot when it takes input, but
// only the clicked cowboy's row locks.
TEST_F(ShootingRangeTest, ANeighbourInAnotherRowDiesButOnlyTheShotRowLocks)
{
    const std::shared_ptr<IProperty> left = Cowboy(1, 4)->FindProperty("Left cowboy", "");
    ASSERT_NE(left, nullptr);
    ASSERT_TRUE(left->SetValue(Cowboy(3, 4)->GetGUID()));
    const size_t before = Journal().size();
    Shoot(*this, 1, 4);
    EXPECT_EQ(TagsFrom(before), (std::vector<std::string>{"R1 C4 killed", "R3 C4 killed", "R1 C5 killed"}));
    EXPECT_TRUE(Cowboy(3, 4)->IsKilled());
    EXPECT_FALSE(Cowboy(1, 3)->IsKilled()) << "no longer a neighbour";
    EXPECT_TRUE(Row(1)->IsScrollLocked());
    EXPECT_FALSE(Row(3)->IsScrollLocked());
    EXPECT_EQ(Range()->GetBulletsLeft(), 3);
    EXPECT_EQ(Range()->GetCowboysLeft(), 6);
}

TEST_F(ShootingRangeTest, AClickOnTheAreaIsAMissThatSpendsABullet)
{
    const size_t before = Journal().size();
    Miss(*this);
    EXPECT_EQ(TagsFrom(before), std::vector<std::string>{"miss"});
    EXPECT_EQ(Range()->GetBulletsLeft(), 3);
    EXPECT_EQ(Range()->GetCowboysLeft(), 9);
    EXPECT_FALSE(Row(3)->IsScrollLocked());
}

// Six bullet panels for four bullets: the first four show, and each shot
// hides the highest one still shown.
TEST_F(ShootingRangeTest, TheBulletPanelsShowTheBulletsLeft)
{
    const auto shown = [&]
    {
        std::vector<bool> visible;
        for (int i = 0; i < 6; ++i)
            visible.push_back(Find<CHierarchyObject2D>(kRange + ".B" + std::to_string(i))->IsVisible());
        return visible;
    };
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, true, true, false, false}));
    Miss(*this);
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, true, false, false, false}));
}

// The fourth bullet kills the last three: "OnNoBulletsLeft" first, then the
// kills, the ninth finishing; once.
TEST_F(ShootingRangeTest, TheLastBulletAnnouncesItselfBeforeTheNinthKillFinishes)
{
    Miss(*this);
    Shoot(*this, 1, 4);
    Shoot(*this, 2, 4);
    EXPECT_EQ(Count("tag", "no bullets"), 0);
    EXPECT_EQ(Finishes(), 0);
    Shoot(*this, 3, 4);
    Frames(2);
    ASSERT_EQ(Count("tag", "no bullets"), 1);
    ASSERT_EQ(Finishes(), 1);
    EXPECT_LT(IndexOf("no bullets"), IndexOf("R3 C4 killed"));
    // The ninth kill is counted (and finishes) before its cowboy's event fires.
    EXPECT_LT(IndexOf("R3 C3 killed"), IndexOf("Minigame finished Range"));
    EXPECT_LT(IndexOf("Minigame finished Range"), IndexOf("R3 C5 killed"));
    EXPECT_EQ(Range()->GetCowboysLeft(), 0);
    EXPECT_EQ(Range()->GetBulletsLeft(), 0);
}

// Out of bullets with cowboys left: the event fires once, a cowboy no longer
// dies, a miss still counts down without a second event.
TEST_F(ShootingRangeTest, WithoutBulletsNoCowboyDiesAndTheEventFiresOnce)
{
    for (int i = 0; i < 4; ++i)
        Miss(*this);
    EXPECT_EQ(Count("tag", "no bullets"), 1);
    const size_t before = Journal().size();
    Shoot(*this, 1, 4);
    EXPECT_TRUE(TagsFrom(before).empty()) << testing::PrintToString(TagsFrom(before));
    EXPECT_FALSE(Cowboy(1, 4)->IsKilled());
    EXPECT_FALSE(Row(1)->IsScrollLocked());
    Miss(*this);
    EXPECT_EQ(Range()->GetBulletsLeft(), -1);
    EXPECT_EQ(Count("tag", "no bullets"), 1);
    EXPECT_EQ(Finishes(), 0);
}

// Stored counts of the smallest int: a miss and a kill count no further
// down, and neither finishes the range.
struct SStoredCountCase
{
    const char* field;
    bool shoot;
    int bulletsAfter, cowboysAfter;
};

class ShootingRangeStoredCountTest : public ShootingRangeTest, public testing::WithParamInterface<SStoredCountCase>
{
};

TEST_P(ShootingRangeStoredCountTest, AShotFromAStoredCountOfTheSmallestIntCountsNoFurther)
{
    const SStoredCountCase& c = GetParam();
    ASSERT_TRUE(SetPropertyValue(*Range(), c.field, std::numeric_limits<int>::min()));
    if (c.shoot)
        Shoot(*this, 1, 4);
    else
        Miss(*this);
    EXPECT_EQ(Range()->GetBulletsLeft(), c.bulletsAfter);
    EXPECT_EQ(Range()->GetCowboysLeft(), c.cowboysAfter);
    EXPECT_EQ(Finishes(), 0);
}

INSTANTIATE_TEST_SUITE_P(Ends, ShootingRangeStoredCountTest,
                         testing::Values(SStoredCountCase{"Bullets left", false, std::numeric_limits<int>::min(), 9},
                                         SStoredCountCase{"Cowboys left", true, 3, std::numeric_limits<int>::min()}));

// Seven scrolls, each after the last move ended: shifts 1 .. 6 and 0, the
// row 100 units further left each time and back at the start after the
// seventh, which takes 0.7 s against 0.3 s.
TEST_F(ShootingRangeTest, SevenScrollsCycleTheRowThroughItsShifts)
{
    const float startX = Row(2)->GetPosition().x;
    struct Step
    {
        int shift;
        float seconds;
    };
    const std::vector<Step> steps = {{1, 0.3f}, {2, 0.3f}, {3, 0.3f}, {4, 0.3f}, {5, 0.3f}, {6, 0.3f}, {0, 0.7f}};
    for (const Step& step : steps)
    {
        ASSERT_TRUE(Call(kRange, "ScrollSecondRow"));
        // Call plays one frame after the call.
        const int frames = FramesOfMove(2) + 1;
        EXPECT_NEAR(float(frames), step.seconds * 64.0f, 1.5f) << "to shift " << step.shift;
        EXPECT_EQ(Row(2)->GetShift(), step.shift);
        EXPECT_NEAR(Row(2)->GetPosition().x, startX - 100.0f * float(step.shift), 0.01f);
    }
    EXPECT_EQ(Row(1)->GetShift(), 0) << "the other rows stay";
}

// A flight that content starts on a row advances its shift when it ends, as
// the row's own step does.
TEST_F(ShootingRangeTest, AFlightStartedByContentAdvancesTheShift)
{
    const std::shared_ptr<CCowboyRow> row = Row(2);
    const vec2 from = row->GetPosition();
    row->StartFlight(from, vec2(from.x - 100.0f, from.y), 0.2f, false, 0);
    ASSERT_TRUE(row->IsFlying());
    EXPECT_EQ(row->GetShift(), 0) << "not when it starts";
    FramesOfMove(2);
    EXPECT_EQ(row->GetShift(), 1);
    EXPECT_FALSE(Cowboy(2, 6)->GetNoInput()) << "the range gave input to the cowboys now over the area";
}

// While a row moves no cowboy takes input anywhere; afterwards the ones over
// the area do: C4, C5 and C6 after one step.
TEST_F(ShootingRangeTest, AMovingRowTakesInputFromEveryCowboyUntilItStops)
{
    ASSERT_TRUE(Call(kRange, "ScrollFirstRow"));
    ASSERT_TRUE(Row(1)->IsFlying());
    for (int row = 1; row <= 3; ++row)
        for (int i = 0; i < 7; ++i)
            EXPECT_TRUE(Cowboy(row, i)->GetNoInput()) << "row " << row << " cowboy " << i;
    const size_t before = Journal().size();
    Miss(*this);
    EXPECT_TRUE(TagsFrom(before).empty()) << "a click on the area while a row moves is ignored";
    EXPECT_EQ(Range()->GetBulletsLeft(), 4);
    FramesOfMove(1);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(Cowboy(1, i)->GetNoInput(), i < 4) << "cowboy " << i;
    EXPECT_FALSE(Cowboy(2, 3)->GetNoInput());
}

TEST_F(ShootingRangeTest, AScrollDuringAMoveIsDropped)
{
    ASSERT_TRUE(Call(kRange, "ScrollThirdRow"));
    ASSERT_TRUE(Call(kRange, "ScrollThirdRow"));
    FramesOfMove(3);
    Seconds(0.5f);
    EXPECT_EQ(Row(3)->GetShift(), 1);
    EXPECT_NEAR(Row(3)->GetPosition().x, -100.0f, 0.01f);
}

// A shot locks its row until the reset; the other rows still move.
TEST_F(ShootingRangeTest, AShotLocksItsRowUntilTheReset)
{
    Shoot(*this, 1, 4);
    ASSERT_TRUE(Call(kRange, "ScrollFirstRow"));
    EXPECT_FALSE(Row(1)->IsFlying());
    ASSERT_TRUE(Call(kRange, "ScrollSecondRow"));
    EXPECT_TRUE(Row(2)->IsFlying());
    FramesOfMove(2);
    ASSERT_TRUE(Call(kRange, "ResetShootingArea"));
    EXPECT_FALSE(Row(1)->IsScrollLocked());
    EXPECT_EQ(Row(2)->GetShift(), 0);
    EXPECT_NEAR(Row(2)->GetPosition().x, 0.0f, 0.01f);
    ASSERT_TRUE(Call(kRange, "ScrollFirstRow"));
    EXPECT_TRUE(Row(1)->IsFlying());
}

// The reset brings a new attempt: bullets and cowboys counted afresh, the
// killed cowboys back, and a move under way completed and undone.
TEST_F(ShootingRangeTest, TheResetStartsANewAttempt)
{
    Shoot(*this, 1, 4);
    Miss(*this);
    ASSERT_TRUE(Call(kRange, "ScrollThirdRow"));
    ASSERT_TRUE(Row(3)->IsFlying());
    ASSERT_TRUE(Call(kRange, "ResetShootingArea"));
    EXPECT_FALSE(Row(3)->IsFlying());
    EXPECT_EQ(Row(3)->GetShift(), 0);
    EXPECT_NEAR(Row(3)->GetPosition().x, 0.0f, 0.01f);
    EXPECT_EQ(Range()->GetBulletsLeft(), 4);
    EXPECT_EQ(Range()->GetCowboysLeft(), 9);
    for (int i = 3; i <= 5; ++i)
    {
        EXPECT_FALSE(Cowboy(1, i)->IsKilled()) << i;
        EXPECT_FALSE(Cowboy(1, i)->GetNoInput()) << i;
    }
    EXPECT_TRUE(Cowboy(1, 2)->GetNoInput());
    // The new attempt can be won: three full shots.
    Shoot(*this, 1, 4);
    Shoot(*this, 2, 4);
    Shoot(*this, 3, 4);
    Frames(2);
    EXPECT_EQ(Finishes(), 1);
    EXPECT_EQ(Count("tag", "no bullets"), 0) << "one bullet is left";
}

// After the finish the range ignores shots, scrolls and resets.
TEST_F(ShootingRangeTest, AFinishedRangeIgnoresEverything)
{
    Shoot(*this, 1, 4);
    Shoot(*this, 2, 4);
    Shoot(*this, 3, 4);
    Frames(2);
    ASSERT_EQ(Finishes(), 1);
    const size_t before = Journal().size();
    Miss(*this);
    ASSERT_TRUE(Call(kRange, "ScrollSecondRow"));
    EXPECT_FALSE(Row(2)->IsFlying());
    ASSERT_TRUE(Call(kRange, "ResetShootingArea"));
    EXPECT_EQ(Range()->GetBulletsLeft(), 1);
    EXPECT_TRUE(TagsFrom(before).empty()) << testing::PrintToString(TagsFrom(before));
}
// The pointer over a piece shows its cursor on layer 8 when it has a cursor
// kind and takes input ("Custom Cursor" before the kind's name); leaving it
// clears the layer whenever it has a kind.
TEST_F(ShootingRangeTest, APieceWithACursorKindShowsItsCursorOnLayerEight)
{
    struct Case
    {
        std::string piece;
        int kind;
        std::string custom;
        std::string shown; // empty: the layer stays missing
    };
    const std::vector<Case> cases = {
        {CowboyPath(1, 4), 0, "aim.png", ""},
        {CowboyPath(1, 4), 2, "", CursorTypeToString(2)},
        {CowboyPath(1, 4), 2, "aim.png", "aim.png"},
        {CowboyPath(1, 0), 2, "aim.png", ""}, // takes no input: outside the area
        {kRange + ".Area", 3, "", CursorTypeToString(3)},
    };
    const std::shared_ptr<ICursor> cursor = CKelm::Kelm()->GetCursor();
    ASSERT_NE(cursor, nullptr);
    for (const Case& c : cases)
    {
        const auto piece = Find<CWidget>(c.piece);
        ASSERT_TRUE(SetPropertyValue(*piece, "Cursor", c.kind));
        ASSERT_TRUE(SetPropertyValue(*piece, "Custom Cursor", c.custom));
        cursor->SetLayerCursor(8, "before.png");
        piece->MouseEnter(nullptr, vec2());
        const SCursorDescriptor entered = cursor->GetLayerCursor(8);
        EXPECT_EQ(entered.name, c.shown.empty() ? "before.png" : c.shown) << c.piece << " kind " << c.kind;
        piece->MouseLeave(nullptr, vec2());
        EXPECT_EQ(cursor->GetLayerCursor(8).layer, c.kind != 0 ? -1 : 8) << c.piece << " kind " << c.kind;
    }
    cursor->SetLayerCursor(8, std::string());
}
} // namespace ShootingRangeTests

Tarvo::Test::SMinigameRow ShootingRangeRow()
{
    using namespace ShootingRangeTests;
    SMinigameRow row;
    row.name = "ShootingRange";
    row.scene = "shooting_range.kelmmap";
    row.solve = {Launch, Miss, [](MinigameRig& rig) { Shoot(rig, 1, 4); },
                 [](MinigameRig& rig) { Shoot(rig, 2, 4); }, [](MinigameRig& rig) { Shoot(rig, 3, 4); }};
    // The last bullet on the edge of the area kills two: eight down.
    row.wrongMove = [](MinigameRig& rig) { Shoot(rig, 3, 3); };
    row.failureTag = "no bullets";
    row.saveIndex = 3;
    row.minigame = kRange;
    // The skip finishes the range as it stands: no cowboy falls, no event of
    // a kill fires, the counts and the rows stay.
    row.afterSkip = [](MinigameRig& rig)
    {
        for (int r = 1; r <= 3; ++r)
            for (int i = 0; i < 7; ++i)
                EXPECT_FALSE(rig.Find<CCowboy>(CowboyPath(r, i))->IsKilled()) << "row " << r << " cowboy " << i;
        EXPECT_EQ(rig.Count("tag", "R2 C0 killed"), 0) << "the skip fires no kill's event";
        const auto range = rig.Find<CShootingRangeMinigame>(kRange);
        EXPECT_EQ(range->GetBulletsLeft(), 4) << "no bullet spent";
        EXPECT_EQ(range->GetCowboysLeft(), 9) << "no kill counted";
        for (int r = 1; r <= 3; ++r)
            EXPECT_EQ(rig.Find<CCowboyRow>(kRange + ".Row" + std::to_string(r))->GetShift(), 0) << "row " << r;
    };
    return row;
}

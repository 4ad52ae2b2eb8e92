// The rotating-icons panel through the rig
// (tests/fixtures/minigames/rotating_icons.kelmmap): icons A, B, C, D on
// P0 .. P3, correct B, C, D, A; "Turn" passes each icon on by one, "Back"
// the other way, "Broken" lacks a stop point.
#include "minigames/support/MinigameRig.h"

#include "minigames/rotating_icons/RotatingIcons.h"
#include "widgets/WidgetSupport.h"

#include <string>

namespace RotatingIconsTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

const std::string kPanel = "Screen.Icons";

// A click on the button, then 1.1 s: the flights (1 s) have landed.
void Turn(MinigameRig& rig, const std::string& button)
{
    rig.Click(kPanel + "." + button);
    rig.Seconds(1.1f);
}

class RotatingIconsTest : public MinigameRig
{
protected:
    void SetUp() override { Boot("rotating_icons.kelmmap", 6); }
    void Launch()
    {
        Click("Screen.Plaque");
        ASSERT_EQ(Count("trigger", "Minigame started Icons"), 1) << testing::PrintToString(Journal());
    }
    std::shared_ptr<CRotatingIcon> Icon(const std::string& name) const
    {
        return Find<CRotatingIcon>(kPanel + "." + name);
    }
    std::shared_ptr<CRotationStopPoint> Point(int index) const
    {
        return Find<CRotationStopPoint>(kPanel + ".P" + std::to_string(index));
    }
    // The icons held by P0 .. P3 ("-" for none).
    std::string Held() const
    {
        std::string names;
        for (int index = 0; index < 4; ++index)
        {
            const std::shared_ptr<CRotatingIcon> icon = Point(index)->GetIcon();
            names += icon ? icon->GetName() : "-";
        }
        return names;
    }
    // Every icon rests on the position of the stop point holding it.
    void ExpectIconsOnTheirPoints() const
    {
        for (int index = 0; index < 4; ++index)
        {
            const std::shared_ptr<CRotatingIcon> icon = Point(index)->GetIcon();
            ASSERT_NE(icon, nullptr) << index;
            EXPECT_FALSE(icon->IsFlying()) << icon->GetName();
            EXPECT_NEAR(icon->GetPosition().x, Point(index)->GetPosition().x, 1e-3f) << icon->GetName();
            EXPECT_NEAR(icon->GetPosition().y, Point(index)->GetPosition().y, 1e-3f) << icon->GetName();
        }
    }
    int Finishes() const { return Count("trigger", "Minigame finished Icons"); }
};

TEST_F(RotatingIconsTest, OneClickPassesEveryIconOnAndClicksDuringTheFlightsDoNothing)
{
    Launch();
    ASSERT_EQ(Held(), "ABCD");
    ExpectIconsOnTheirPoints();
    Click(kPanel + ".Turn");
    EXPECT_EQ(Held(), "DABC");
    EXPECT_TRUE(Icon("A")->IsFlying());
    Seconds(0.5f);
    Click(kPanel + ".Back");
    Click(kPanel + ".Turn");
    EXPECT_EQ(Held(), "DABC") << "no click counts while icons fly";
    Seconds(0.3f);
    EXPECT_TRUE(Icon("D")->IsFlying()) << "a flight lasts 1 s";
    Seconds(0.3f);
    EXPECT_FALSE(Icon("D")->IsFlying());
    ExpectIconsOnTheirPoints();
    EXPECT_EQ(Finishes(), 0);
}

// The third click puts every icon on its correct stop point: the bad
// picture all through the flight, the good one from the landing on.
TEST_F(RotatingIconsTest, IconsShowTheBadPictureInFlightAndTheGoodOneAfterLandingRight)
{
    Launch();
    Turn(*this, "Turn");
    for (const char* name : {"A", "B", "C", "D"})
        EXPECT_EQ(Icon(name)->GetTextureName(), std::string(1, char(name[0] + 32)) + "_bad.png") << name;
    Turn(*this, "Turn");
    Click(kPanel + ".Turn");
    EXPECT_EQ(Held(), "BCDA");
    Frames(4);
    EXPECT_EQ(Icon("B")->GetTextureName(), "b_bad.png") << "in flight to its place";
    EXPECT_EQ(Finishes(), 0) << "not while the icons fly";
    Seconds(1.0f);
    for (const char* name : {"A", "B", "C", "D"})
        EXPECT_EQ(Icon(name)->GetTextureName(), std::string(1, char(name[0] + 32)) + "_good.png") << name;
    EXPECT_EQ(Finishes(), 1);
    Click(kPanel + ".Back");
    Frames(2);
    EXPECT_EQ(Held(), "BCDA") << "a finished panel turns nothing";
}

// P0 without a correct icon never lets the panel finish: four clicks bring
// every icon back; "Broken" moves nothing.
TEST_F(RotatingIconsTest, FourClicksRestoreTheStartAndAButtonMissingAStopPointMovesNothing)
{
    ASSERT_TRUE(SetPropertyValue(*Point(0), "Correct Icon", std::string("")));
    Launch();
    const char* const after[] = {"DABC", "CDAB", "BCDA", "ABCD"};
    for (const char* expected : after)
    {
        Turn(*this, "Turn");
        EXPECT_EQ(Held(), expected);
    }
    ExpectIconsOnTheirPoints();
    Turn(*this, "Broken");
    EXPECT_EQ(Held(), "ABCD");
    EXPECT_FALSE(Icon("A")->IsFlying());
    EXPECT_EQ(Finishes(), 0);
}

// Icon D taken out of the scene: its entry is skipped, never counts as
// flying, and P0, which would receive it, keeps its icon.
TEST_F(RotatingIconsTest, AnIconThatIsGoneIsSkippedAndNeverCountsAsFlying)
{
    Launch();
    const std::shared_ptr<CRotatingIconsMinigame> panel = Find<CRotatingIconsMinigame>(kPanel);
    {
        const std::shared_ptr<CRotatingIcon> gone = Icon("D");
        ASSERT_TRUE(panel->RemoveChild(gone));
        gone->Destroy();
    }
    ASSERT_EQ(Icon("D"), nullptr);
    EXPECT_FALSE(panel->IsAnyIconFlying());
    Click(kPanel + ".Turn");
    EXPECT_TRUE(panel->IsAnyIconFlying());
    Seconds(1.1f);
    EXPECT_FALSE(panel->IsAnyIconFlying());
    EXPECT_EQ(Held(), "AABC");
    EXPECT_EQ(Finishes(), 0);
}

TEST_F(RotatingIconsTest, ASkipDuringTheFlightsPlacesEveryCorrectIconAndFinishes)
{
    Launch();
    Click(kPanel + ".Turn");
    Frames(8);
    ASSERT_TRUE(Icon("A")->IsFlying());
    Skip();
    Frames(4);
    EXPECT_EQ(Finishes(), 1);
    EXPECT_EQ(Held(), "BCDA");
    ExpectIconsOnTheirPoints();
    for (const char* name : {"A", "B", "C", "D"})
        EXPECT_EQ(Icon(name)->GetTextureName(), std::string(1, char(name[0] + 32)) + "_good.png") << name;
}

// A board not yet launched is not in play: a click on its button turns nothing.
TEST_F(RotatingIconsTest, AClickBeforeTheLaunchTurnsNothing)
{
    Frames(2);
    ASSERT_FALSE(Find<CRotatingIconsMinigame>(kPanel)->IsMinigameActive());
    const std::string before = Held();
    Find<CRotateButton>(kPanel + ".Turn")->Click(0, vec2());
    EXPECT_EQ(Held(), before);
    EXPECT_FALSE(Icon("A")->IsFlying());
}

// A button turns for the board that owns it: without an owner a click on
// the launched board turns nothing; given its board again, it turns.
TEST_F(RotatingIconsTest, AButtonWithoutItsBoardTurnsNothing)
{
    Launch();
    Frames(2);
    const std::shared_ptr<CRotateButton> button = Find<CRotateButton>(kPanel + ".Turn");
    const std::string before = Held();
    button->SetMinigame(nullptr);
    Turn(*this, "Turn");
    EXPECT_EQ(Held(), before);
    button->SetMinigame(Find<CRotatingIconsMinigame>(kPanel));
    Turn(*this, "Turn");
    EXPECT_EQ(Held(), "DABC");
}

// Every stop point emptied of both icons: the board stands solved before its
// launch; its update takes the buttons' input at once, and the launch
// finishes it.
TEST_F(RotatingIconsTest, ABoardSolvedBeforeTheLaunchTakesTheButtonsInputAndFinishesAtTheLaunch)
{
    for (int index = 0; index < 4; ++index)
        for (const char* field : {"Rotating Icon", "Correct Icon"})
            ASSERT_TRUE(SetPropertyValue(*Point(index), field, std::string("")));
    Frames(2);
    const std::shared_ptr<CRotatingIconsMinigame> panel = Find<CRotatingIconsMinigame>(kPanel);
    ASSERT_FALSE(panel->IsMinigameActive());
    panel->Update(1.0f / 64.0f);
    for (const char* button : {"Turn", "Back", "Broken"})
        EXPECT_TRUE(Find<CRotateButton>(kPanel + "." + button)->GetNoInput()) << button;
    EXPECT_EQ(Finishes(), 0);
    Launch();
    Seconds(0.5f);
    EXPECT_EQ(Finishes(), 1) << testing::PrintToString(Journal());
}

// A stop point is correct when its icon and its correct icon are one object;
// two empty references count as one.
TEST_F(RotatingIconsTest, AStopPointIsCorrectWhenItsIconAndItsCorrectIconAreTheSame)
{
    struct SCase
    {
        const char* icon;
        const char* correct;
        bool expected;
    };
    const std::string a = "4931:33:0:0:0:0:0:0:0:20:0";
    const std::string b = "4931:33:0:0:0:0:0:0:0:21:0";
    const SCase cases[] = {{"", "", true}, {"a", "", false}, {"", "a", false}, {"a", "a", true}, {"a", "b", false}};
    const std::shared_ptr<CRotationStopPoint> point = Point(0);
    for (const SCase& entry : cases)
    {
        const auto guid = [&](const char* name) { return std::string(name) == "a" ? a : std::string(name) == "b" ? b : ""; };
        ASSERT_TRUE(SetPropertyValue(*point, "Rotating Icon", guid(entry.icon)));
        ASSERT_TRUE(SetPropertyValue(*point, "Correct Icon", guid(entry.correct)));
        EXPECT_EQ(point->IsCorrect(), entry.expected) << "icon " << entry.icon << ", correct " << entry.correct;
    }
}

// An edit of either texture field shows at once; an edit of another field
// leaves the picture alone.
TEST_F(RotatingIconsTest, EditingAnIconsTextureFieldShowsAtOnceAndOtherFieldsDoNot)
{
    Launch();
    Frames(2);
    const std::shared_ptr<CRotatingIcon> icon = Icon("A");
    ASSERT_EQ(icon->GetTextureName(), "a_bad.png");
    ASSERT_TRUE(SetPropertyValue(*icon, "Bad Texture", std::string("a_worse.png")));
    EXPECT_EQ(icon->GetTextureName(), "a_worse.png");
    icon->SetTextureName("other.png");
    ASSERT_TRUE(SetPropertyValue(*icon, "Width", 70.0f));
    EXPECT_EQ(icon->GetTextureName(), "other.png");
    icon->RefreshTexture();
    EXPECT_EQ(icon->GetTextureName(), "a_worse.png") << "the picture of the icon's standing, at once";
    ASSERT_TRUE(SetPropertyValue(*icon, "Good Texture", std::string("a_better.png")));
    EXPECT_EQ(icon->GetTextureName(), "a_worse.png") << "the icon stands wrong";
    icon->SetCorrect(true);
    Frames(1);
    EXPECT_EQ(icon->GetTextureName(), "a_better.png");
}
} // namespace RotatingIconsTests

// The standard row (tests/minigames/StandardTableTest.cpp): three turns,
// saved and reloaded after the first. The wrong last move turns back.
Tarvo::Test::SMinigameRow RotatingIconsRow()
{
    using namespace RotatingIconsTests;
    SMinigameRow row;
    row.name = "RotatingIcons";
    row.scene = "rotating_icons.kelmmap";
    row.seed = 6;
    row.solve = {[](MinigameRig& rig) { rig.Click("Screen.Plaque"); }, [](MinigameRig& rig) { Turn(rig, "Turn"); },
                 [](MinigameRig& rig) { Turn(rig, "Turn"); }, [](MinigameRig& rig) { Turn(rig, "Turn"); }};
    row.wrongMove = [](MinigameRig& rig) { Turn(rig, "Back"); };
    row.saveIndex = 2;
    row.minigame = kPanel;
    row.afterSkip = [](MinigameRig& rig)
    {
        const char* const correct = "BCDA";
        for (int index = 0; index < 4; ++index)
        {
            const auto point = rig.Find<CRotationStopPoint>(kPanel + ".P" + std::to_string(index));
            ASSERT_NE(point, nullptr) << index;
            const std::shared_ptr<CRotatingIcon> icon = point->GetIcon();
            ASSERT_NE(icon, nullptr) << index;
            EXPECT_EQ(icon->GetName(), std::string(1, correct[index])) << "P" << index;
        }
    };
    return row;
}

// The dice puzzle: dice A and B of six sides below "Puzzle.Lock" and the
// link L (sum 3) beside the puzzle panel, in the same scene.
#include "../PuzzleSceneXml.h"

#include "minigames/dice/DiceMinigame.h"
#include "reflection/Property.h"
#include "widgets/WidgetSupport.h"

namespace DiceMinigameTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

constexpr const char* kSides = "d0.png|d1.png|d2.png|d3.png|d4.png|d5.png";

std::string DiceScene(const std::string& lockedA = "0", const std::string& extraLink = "")
{
    const std::string dice =
        PuzzleObject("A", "CDiceObject", 300,
                     {{"Width", "40"},
                      {"Height", "40"},
                      {"Dice Textures", kSides},
                      {"Dice value to show on skip", "1"},
                      {"Locked dice", lockedA}}) +
        PuzzleObject(
            "B", "CDiceObject", 301,
            {{"Width", "40"}, {"Height", "40"}, {"Dice Textures", kSides}, {"Dice value to show on skip", "2"}});
    const std::string link = PuzzleObject("L", "CDiceLink", 310,
                                          {{"Good Texture", "good.png"},
                                           {"Bad Texture", "bad.png"},
                                           {"First dice", MinigameGuid(300)},
                                           {"Second dice", MinigameGuid(301)},
                                           {"Dice sum", "3"}});
    return PuzzleScene("CDiceMinigame", {}, dice, link + extraLink);
}

class DiceMinigameTest : public PuzzleSceneTest
{
protected:
    std::shared_ptr<CDiceObject> Die(const char* name) const
    {
        return Find<CDiceObject>(std::string("Puzzle.Lock.") + name);
    }
    std::shared_ptr<CDiceLink> Link() const { return Find<CDiceLink>("L"); }
    void Turn(const char* name, int times, int kind = 0)
    {
        for (int i = 0; i < times; ++i)
            Die(name)->Click(kind, vec2(5.0f, 5.0f));
    }
};

TEST_F(DiceMinigameTest, DiceShowingTheSumFinishInTheNextFrame)
{
    Load(DiceScene());
    m_base->LaunchGame();
    Turn("A", 1);
    Turn("B", 2);
    EXPECT_EQ(Die("A")->GetTextureName(), "d1.png");
    EXPECT_EQ(Die("B")->GetTextureName(), "d2.png");
    EXPECT_FALSE(m_base->IsFinished()) << "a click does not test the links";
    Step(1);
    EXPECT_EQ(Link()->GetTextureName(), "good.png");
    EXPECT_TRUE(m_base->IsFinished());
    EXPECT_FALSE(m_base->IsSkipped());
    EXPECT_TRUE(Die("A")->GetNoInput()) << "the dice close at the finish";
}

TEST_F(DiceMinigameTest, AWrongSumShowsTheBadPictureAndPlayGoesOn)
{
    Load(DiceScene());
    m_base->LaunchGame();
    Turn("A", 1);
    Turn("B", 1);
    Step(3);
    EXPECT_EQ(Link()->GetTextureName(), "bad.png");
    EXPECT_FALSE(m_base->IsFinished());
    Turn("B", 1);
    Step(1);
    EXPECT_TRUE(m_base->IsFinished()) << "one more turn completes the sum";
}

TEST_F(DiceMinigameTest, OnlyLeftClicksAndTouchesTurnAnUnlockedDie)
{
    Load(DiceScene("1"));
    m_base->LaunchGame();
    Turn("B", 1, 1);
    Turn("B", 1, 2);
    EXPECT_EQ(Die("B")->GetValue(), 0u) << "right and middle clicks";
    Turn("B", 1, 3);
    EXPECT_EQ(Die("B")->GetValue(), 1u) << "a touch";
    Turn("A", 3);
    EXPECT_EQ(Die("A")->GetValue(), 0u) << "locked";
    Turn("B", 5);
    EXPECT_EQ(Die("B")->GetValue(), 0u) << "six sides wrap round";
    EXPECT_EQ(Die("B")->GetTextureName(), "d0.png");
}

// A click that does not turn the die is still the widget's click: its
// events fire.
TEST_F(DiceMinigameTest, ARightOrMiddleClickFiresTheClickEventsButDoesNotTurn)
{
    Load(DiceScene("0", PuzzleObject("Right", "CHierarchyObject2D", 320, {{"Visible", "0"}}) +
                            PuzzleObject("Middle", "CHierarchyObject2D", 321, {{"Visible", "0"}})));
    m_base->LaunchGame();
    const auto right = Find<CHierarchyObject2D>("Right");
    const auto middle = Find<CHierarchyObject2D>("Middle");
    ASSERT_TRUE(right && middle);
    ASSERT_TRUE(Die("B")->ConnectTriggerTo("OnMouseRightClick", right, "Show"));
    ASSERT_TRUE(Die("B")->ConnectTriggerTo("OnMouseMiddleClick", middle, "Show"));
    Turn("B", 1, 1);
    EXPECT_TRUE(right->GetVisibleFlag());
    EXPECT_FALSE(middle->GetVisibleFlag());
    Turn("B", 1, 2);
    EXPECT_TRUE(middle->GetVisibleFlag());
    EXPECT_EQ(Die("B")->GetValue(), 0u);
    EXPECT_EQ(Die("B")->GetTextureName(), "d0.png");
}

TEST_F(DiceMinigameTest, ASkipShowsTheSkipFacesAndFinishes)
{
    Load(DiceScene());
    m_base->LaunchGame();
    m_base->InvokeSkip();
    EXPECT_EQ(Die("A")->GetValue(), 1u);
    EXPECT_EQ(Die("B")->GetValue(), 2u);
    EXPECT_EQ(Die("B")->GetTextureName(), "d2.png");
    EXPECT_EQ(Link()->GetTextureName(), "good.png");
    EXPECT_TRUE(m_base->IsFinished());
}

// Every link is tested in every frame, whichever fails first; the puzzle
// needs all of them, and a skip finishes it even when its faces leave a link
// unsatisfied.
TEST_F(DiceMinigameTest, EveryLinkFollowsItsDiceAndAllMustHold)
{
    // M: the same dice, sum 5.
    Load(DiceScene("0", PuzzleObject("M", "CDiceLink", 311,
                                     {{"Good Texture", "m-good.png"},
                                      {"Bad Texture", "m-bad.png"},
                                      {"First dice", MinigameGuid(300)},
                                      {"Second dice", MinigameGuid(301)},
                                      {"Dice sum", "5"}})));
    m_base->LaunchGame();
    ASSERT_EQ(Find<CDiceMinigame>("Puzzle.Lock")->GetLinkCount(), 2u);
    struct Turns
    {
        int a, b;
        const char* l;
        const char* m;
    };
    // Turns of A and B, then the pictures of L and M: each link fails in a
    // row where the other holds, so a test that stopped at the first failing
    // link would leave the other's picture behind.
    const Turns rows[] = {
        {1, 2, "good.png", "m-bad.png"}, {0, 2, "bad.png", "m-good.png"}, {1, 0, "bad.png", "m-bad.png"}};
    for (const Turns& row : rows)
    {
        Turn("A", row.a);
        Turn("B", row.b);
        SCOPED_TRACE(std::to_string(Die("A")->GetValue()) + "+" + std::to_string(Die("B")->GetValue()));
        Step(1);
        EXPECT_EQ(Link()->GetTextureName(), row.l);
        EXPECT_EQ(Find<CDiceLink>("M")->GetTextureName(), row.m);
        EXPECT_FALSE(m_base->IsFinished()) << "one link of two holds at most";
    }
    m_base->InvokeSkip();
    EXPECT_EQ(Link()->GetTextureName(), "good.png") << "skip faces 1 and 2";
    EXPECT_EQ(Find<CDiceLink>("M")->GetTextureName(), "m-bad.png");
    EXPECT_TRUE(m_base->IsFinished()) << "a skip finishes whatever the links say";
    EXPECT_TRUE(Die("A")->GetNoInput() && Die("B")->GetNoInput()) << "the finish closes the dice";
}

// Dice alone never finish the puzzle; a die without textures turns to 0 and
// keeps its picture.
TEST_F(DiceMinigameTest, DiceWithoutLinksNeverFinish)
{
    Load(
        PuzzleScene("CDiceMinigame", {},
                    PuzzleObject("A", "CDiceObject", 300, {{"Dice Textures", kSides}}) +
                        PuzzleObject("Bare", "CDiceObject", 302, {{"Texture Name", "bare.png"}, {"Dice value", "2"}})));
    m_base->LaunchGame();
    ASSERT_EQ(Find<CDiceMinigame>("Puzzle.Lock")->GetDiceCount(), 2u);
    ASSERT_EQ(Find<CDiceMinigame>("Puzzle.Lock")->GetLinkCount(), 0u);
    Step(3);
    EXPECT_FALSE(m_base->IsFinished());
    const std::string picture = Die("Bare")->GetTextureName();
    Turn("Bare", 1);
    EXPECT_EQ(Die("Bare")->GetValue(), 0u);
    EXPECT_EQ(Die("Bare")->GetTextureName(), picture);
    Step(1);
    EXPECT_FALSE(m_base->IsFinished());
}

TEST_F(DiceMinigameTest, ALinkDestroyedAfterSetUpNeverHolds)
{
    // A second link, M, between the same dice with the same sum.
    Load(DiceScene(
        "0", PuzzleObject("M", "CDiceLink", 311,
                          {{"First dice", MinigameGuid(300)}, {"Second dice", MinigameGuid(301)}, {"Dice sum", "3"}})));
    m_base->LaunchGame();
    ASSERT_EQ(Find<CDiceMinigame>("Puzzle.Lock")->GetLinkCount(), 2u);
    m_scene->DestroyObject(Find<CDiceLink>("M")->GetGUID());
    ASSERT_EQ(Find<CDiceLink>("M"), nullptr);
    Turn("A", 1);
    Turn("B", 2);
    Step(2);
    EXPECT_EQ(Link()->GetTextureName(), "good.png") << "the live link is still tested";
    EXPECT_FALSE(m_base->IsFinished());
    m_base->InvokeSkip();
    EXPECT_TRUE(m_base->IsFinished());
}

TEST_F(DiceMinigameTest, ALoadShowsTheStoredFacesAndTheLinksState)
{
    Load(DiceScene());
    m_base->LaunchGame();
    Turn("A", 1);
    Turn("B", 2);
    ASSERT_NO_FATAL_FAILURE(SaveAndReload());
    EXPECT_EQ(Die("B")->GetTextureName(), "d2.png");
    EXPECT_EQ(Link()->GetTextureName(), "good.png");
    m_base->EnterLocation();
    Step(1);
    EXPECT_TRUE(m_base->IsFinished()) << "the lists are gathered again after the load";
}
// Only an author's edit puts the values back within the sides: a skip value
// past them, written into the file, outlives the load and the turns the die
// shows, and the skip takes it as the die's value (with no face for it).
TEST_F(DiceMinigameTest, ASkipValuePastTheSidesOutlivesTheLoadAndTheTurns)
{
    // C: three sides, value 1, skip value 7; L2 wants C's 7 and B's 2.
    Load(DiceScene("0", PuzzleObject("C", "CDiceObject", 312,
                                     {{"Dice Textures", "d0.png|d1.png|d2.png"},
                                      {"Dice value", "1"},
                                      {"Dice value to show on skip", "7"}}) +
                            PuzzleObject("L2", "CDiceLink", 313,
                                         {{"Good Texture", "good.png"},
                                          {"Bad Texture", "bad.png"},
                                          {"First dice", MinigameGuid(312)},
                                          {"Second dice", MinigameGuid(301)},
                                          {"Dice sum", "9"}})));
    const std::shared_ptr<CDiceObject> die = Find<CDiceObject>("C");
    const auto skipValue = [&]
    {
        int skip = -1;
        EXPECT_TRUE(die->FindProperty("Dice value to show on skip", "")->GetValue(skip));
        return skip;
    };
    ASSERT_EQ(die->GetTextureName(), "d1.png") << "the load shows the stored face";
    EXPECT_EQ(skipValue(), 7) << "after the load";
    m_base->LaunchGame();
    die->Click(0, vec2(5.0f, 5.0f));
    ASSERT_EQ(die->GetTextureName(), "d2.png");
    EXPECT_EQ(skipValue(), 7) << "after a turn";
    m_base->InvokeSkip();
    EXPECT_EQ(die->GetValue(), 7u);
    EXPECT_EQ(die->GetTextureName(), "d2.png") << "no face for the value";
    EXPECT_EQ(Find<CDiceLink>("L2")->GetTextureName(), "good.png") << "7 + 2";
}

TEST_F(DiceMinigameTest, AnEditKeepsTheValuesWithinTheSides)
{
    // C was stored with values past its three sides.
    Load(DiceScene("0", PuzzleObject("C", "CDiceObject", 312,
                                     {{"Dice Textures", "d0.png|d1.png|d2.png"},
                                      {"Dice value", "4"},
                                      {"Dice value to show on skip", "5"}})));
    const std::shared_ptr<CDiceObject> die = Find<CDiceObject>("C");
    ASSERT_EQ(die->GetValue(), 4u) << "a load keeps the stored value";
    ASSERT_TRUE(SetPropertyValue(*die, "Locked dice", true));
    EXPECT_EQ(die->GetValue(), 0u) << "value 4 of three sides";
    int skip = -1;
    ASSERT_TRUE(die->FindProperty("Dice value to show on skip", "")->GetValue(skip));
    EXPECT_EQ(skip, 0);
    EXPECT_EQ(die->GetTextureName(), "d0.png") << "the edit shows the current face";
}
} // namespace DiceMinigameTests

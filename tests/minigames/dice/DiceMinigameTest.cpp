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

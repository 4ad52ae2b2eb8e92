// The snow dome through the rig (tests/fixtures/minigames/snowdome.kelmmap):
// "Dome", set up already, faces E0 (top, showing S1's top), E1 (right,
// showing S0's right) and E2 (left, solved), path points linked E0-E1-E2;
// "Fresh", the same surface solved and never set up.
#include "minigames/support/MinigameRig.h"

#include "kernel/Random.h"
#include "minigames/snow_dome/Snowdome.h"

namespace SnowdomeTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

const std::string kDome = "Screen.Dome";

// A free function taking the rig, so the fixture's tests and the captureless lambdas of
// SnowdomeRow can share it.
void Face(MinigameRig& rig, int index)
{
    rig.Click(kDome + ".E" + std::to_string(index));
}

// Each test starts from a "Dome" that is already running but untouched: E0 shows set 1, E1 set 0
// and E2 set 2, so a single exchange of E0 and E1 solves it.
class SnowdomeTest : public MinigameRig
{
protected:
    void SetUp() override
    {
        Boot("snowdome.kelmmap", 1);
        // A fatal assertion inside Boot returns only from Boot, so without this check the click
        // would go to a scene that failed to load.
        if (HasFatalFailure())
            return;
        Click("Screen.Plaque");
        ASSERT_EQ(Count("trigger", "Minigame started Dome"), 1) << testing::PrintToString(Journal());
    }
    // Callers dereference the result directly, so the index has to name a face that the scene
    // holds, 0 to 2.
    std::shared_ptr<CSnowdomeElement> E(int index, const std::string& dome = kDome) const
    {
        return Find<CSnowdomeElement>(dome + ".E" + std::to_string(index));
    }
    // Lists the faces in the order E0, E1, E2. A name carries both the set and the side, so
    // "dome_s1_top.png" on E0 means that the top face shows set 1.
    std::vector<std::string> Textures(const std::string& dome = kDome) const
    {
        return {E(0, dome)->GetTextureName(), E(1, dome)->GetTextureName(), E(2, dome)->GetTextureName()};
    }
    int Finishes() const { return Count("trigger", "Minigame finished Dome"); }
};

// Compares red, green and blue only; the alpha of the expected colour plays no part.
void ExpectColor(const color& actual, const color& expected, const char* what)
{
    EXPECT_FLOAT_EQ(actual.r, expected.r) << what;
    EXPECT_FLOAT_EQ(actual.g, expected.g) << what;
    EXPECT_FLOAT_EQ(actual.b, expected.b) << what;
}

TEST_F(SnowdomeTest, AClickTintsTheFaceAndItsNeighbourAndTheirExchangeFinishes)
{
    Face(*this, 0);
    ExpectColor(E(0)->GetColor(), color(1.0f, 0.5f, 0.5f, 1.0f), "E0 selected");
    ExpectColor(E(1)->GetColor(), color(0.5f, 1.0f, 0.5f, 1.0f), "E1 its neighbour");
    EXPECT_FALSE(E(2)->IsHighlighted()) << "E2 is no neighbour of E0";
    EXPECT_EQ(Finishes(), 0);
    // With E0 selected, a click on its neighbour exchanges the two instead of moving the
    // selection. Set 0 comes to E0 and set 1 to E1, which solves the surface and clears both
    // tints.
    Face(*this, 1);
    EXPECT_EQ(Textures(), (std::vector<std::string>{"dome_s0_top.png", "dome_s1_right.png", "dome_s2_left.png"}));
    EXPECT_EQ(Finishes(), 1);
    EXPECT_EQ(Count("tag", "dome finished"), 1);
    EXPECT_FALSE(E(0)->IsHighlighted());
    EXPECT_FALSE(E(1)->IsHighlighted());
}

TEST_F(SnowdomeTest, AnExchangeOfTheWrongPairTradesSetsButDoesNotFinish)
{
    Face(*this, 1);
    EXPECT_TRUE(E(0)->IsNeighbourFace());
    EXPECT_TRUE(E(2)->IsNeighbourFace());
    Face(*this, 2);
    // E1 and E2 traded sets 0 and 2, but each side stays with its face: set 2 now shows its right
    // picture and set 0 its left one.
    EXPECT_EQ(Textures(), (std::vector<std::string>{"dome_s1_top.png", "dome_s2_right.png", "dome_s0_left.png"}));
    EXPECT_EQ(Finishes(), 0);
}

TEST_F(SnowdomeTest, AClickOnAFaceThatIsNoNeighbourSelectsItAndTheSelectedFaceDeselects)
{
    Face(*this, 0);
    Face(*this, 2);
    EXPECT_EQ(Find<CSnowdomeMinigame>(kDome)->GetSelectedElement(), E(2));
    EXPECT_TRUE(E(2)->IsSelectedFace());
    EXPECT_FALSE(E(0)->IsHighlighted()) << "the old selection's marks are reset";
    EXPECT_TRUE(E(1)->IsNeighbourFace()) << "E1 is E2's neighbour too";
    Face(*this, 2);
    EXPECT_EQ(Find<CSnowdomeMinigame>(kDome)->GetSelectedElement(), nullptr);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(E(i)->IsHighlighted()) << i;
    // The starting pictures are still there, so neither changing the selection nor dropping it
    // exchanged anything.
    EXPECT_EQ(Textures(), (std::vector<std::string>{"dome_s1_top.png", "dome_s0_right.png", "dome_s2_left.png"}));
}

TEST_F(SnowdomeTest, ARightClickSelectsNothing)
{
    RightClick(kDome + ".E0");
    EXPECT_FALSE(E(0)->IsHighlighted());
    EXPECT_EQ(Find<CSnowdomeMinigame>(kDome)->GetSelectedElement(), nullptr);
}

// Entering the location set "Fresh" up for the first time: it scrambled its
// solved surface without finishing. A scramble is 250 exchanges, two draws
// each when every face has a neighbour.
TEST_F(SnowdomeTest, TheFirstSetUpScramblesBy250ExchangesWithoutFinishing)
{
    const auto fresh = Find<CSnowdomeMinigame>("Screen.Fresh");
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(fresh->IsFirstTimeInitialized());
    EXPECT_NE(Textures("Screen.Fresh"),
              (std::vector<std::string>{"dome_s0_top.png", "dome_s1_right.png", "dome_s2_left.png"}));
    EXPECT_EQ(fresh->GetElementCount(), 3u) << "its own faces only";
    EXPECT_FALSE(fresh->IsFinished());
    EXPECT_EQ(Count("trigger", "Minigame finished Fresh"), 0);
    // Counts the draws indirectly: the value drawn after a shuffle from seed 3 must equal the one
    // drawn after 2 * 250 = 500 plain draws from the same seed. One draw more or less in Shuffle
    // would shift the sequence.
    SeedRandom(3);
    fresh->Shuffle();
    const uint32_t next = NextRandom();
    SeedRandom(3);
    for (int draw = 0; draw < 2 * CSnowdomeMinigame::kShuffleSteps; ++draw)
        NextRandom();
    EXPECT_EQ(NextRandom(), next) << "250 steps of two draws";
    EXPECT_FALSE(fresh->IsFinished());
}
} // namespace SnowdomeTests

Tarvo::Test::SMinigameRow SnowdomeRow()
{
    using namespace SnowdomeTests;
    SMinigameRow row;
    row.name = "Snowdome";
    row.scene = "snowdome.kelmmap";
    row.solve = {[](MinigameRig& rig) { rig.Click("Screen.Plaque"); },
                 [](MinigameRig& rig) { Face(rig, 0); },
                 [](MinigameRig& rig) { Face(rig, 1); }};
    // Takes the place of the last solving step. E0 is selected by then and E2 is not its
    // neighbour, so the click only moves the selection and nothing is exchanged.
    row.wrongMove = [](MinigameRig& rig) { Face(rig, 2); };
    // The save falls after the plaque click and before any face is selected.
    row.saveIndex = 1;
    row.minigame = kDome;
    // A skip has to leave every face showing its own set, not just mark the game as finished.
    row.afterSkip = [](MinigameRig& rig)
    {
        for (int i = 0; i < 3; ++i)
        {
            const auto face = rig.Find<CSnowdomeElement>(kDome + ".E" + std::to_string(i));
            ASSERT_NE(face, nullptr);
            EXPECT_TRUE(face->IsSolved()) << "E" << i << " shows its solution set";
        }
    };
    return row;
}

// The swap-similar board through the rig (tests/fixtures/minigames/
// swap_similar.kelmmap): 3 x 3 tiles T0..T8 of 50 x 50, one feature (1, but 2
// for the centre T4), starting solved ("Shuffle steps" 0).
#include "minigames/swap_tiles/SwapBoardRig.h"

#include "effects/ParticleEffect2D.h"
#include "kernel/Random.h"
#include "minigames/swap_tiles/SwapSimilar.h"
#include "support/LogCapture.h"
#include "reflection/Property.h"
#include "scene/GuidText.h"
#include "widgets/WidgetSupport.h"

#include <limits>
#include <set>

namespace SwapSimilarTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

const std::string kBoard = "Screen.Similar";

std::string TilePath(int index)
{
    return kBoard + ".T" + std::to_string(index);
}

// Drags the tile onto the other one's centre and waits out the glide.
void DragOnto(MinigameRig& rig, int from, int onto)
{
    const vec2 a = rig.ScreenCentre(TilePath(from));
    const vec2 b = rig.ScreenCentre(TilePath(onto));
    rig.Drag(TilePath(from), b - a, 5);
    rig.Seconds(0.5f);
}

class SwapSimilarTest : public SwapBoardRig<CSwapSimilarMinigame, CSwapSimilarMGElement>
{
protected:
    SwapSimilarTest() : SwapBoardRig("swap_similar.kelmmap", "Similar") {}
};

struct SDistanceCase
{
    const char* name;
    vec2 second;
    bool similar;
};

class SwapSimilarDistanceTest : public SwapSimilarTest, public testing::WithParamInterface<SDistanceCase>
{
};

TEST_P(SwapSimilarDistanceTest, TilesSwapOnlyWithinTheDistance)
{
    Launch();
    T(1)->Motion().Place(*T(1), GetParam().second);
    EXPECT_EQ(Board()->AreSimilar(T(0), T(1)), GetParam().similar);
    EXPECT_EQ(Board()->TrySwap(T(0), T(1)), GetParam().similar);
}

INSTANTIATE_TEST_SUITE_P(Distances, SwapSimilarDistanceTest,
                         testing::Values(SDistanceCase{"OneTileApart", vec2(75.0f, 25.0f), true},
                                         SDistanceCase{"AHairFarther", vec2(76.0f, 25.0f), false},
                                         SDistanceCase{"Diagonal", vec2(75.0f, 75.0f), false}),
                         [](const testing::TestParamInfo<SDistanceCase>& info) { return info.param.name; });

struct SFeatureCase
{
    const char* name;
    std::vector<int> first;
    std::vector<int> second;
    bool similar;
};

class SwapSimilarFeatureTest : public SwapSimilarTest, public testing::WithParamInterface<SFeatureCase>
{
};

TEST_P(SwapSimilarFeatureTest, TilesAreSimilarWhenOneIndexHoldsTheSameValue)
{
    ASSERT_TRUE(SetPropertyValue(*Board(), "Element features", 2));
    Launch();
    T(0)->SetFeatures(GetParam().first);
    T(1)->SetFeatures(GetParam().second);
    ASSERT_EQ(T(0)->GetFeatures().size(), 2u);
    EXPECT_EQ(Board()->AreSimilar(T(0), T(1)), GetParam().similar);
}

INSTANTIATE_TEST_SUITE_P(Features, SwapSimilarFeatureTest,
                         testing::Values(SFeatureCase{"SecondShared", {1, 2}, {3, 2}, true},
                                         SFeatureCase{"Crossed", {1, 2}, {2, 1}, false},
                                         SFeatureCase{"ThirdIsCut", {1, 5, 7}, {4, 2, 7}, false}),
                         [](const testing::TestParamInfo<SFeatureCase>& info) { return info.param.name; });

// A count of features past the limit (2048) gives the tiles none, with an
// error naming the board and the property: no tile is similar to another.
TEST_F(SwapSimilarTest, AFeatureCountPastTheLimitGivesTheTilesNone)
{
    const LogCapture log;
    ASSERT_TRUE(SetPropertyValue(*Board(), "Element features", std::string("4294967295")));
    Launch();
    // The text's number is read as the largest count a field holds.
    EXPECT_EQ(log.Count("puzzle.Screen.Similar: its \"Element features\" is 2147483647, more than the 2048 it may make"),
              1u)
        << testing::PrintToString(log.With("Similar"));
    EXPECT_EQ(Board()->GetElementFeatureCount(), 0u);
    EXPECT_TRUE(T(0)->GetFeatures().empty());
    EXPECT_FALSE(Board()->AreSimilar(T(0), T(1)));
    ASSERT_TRUE(SetPropertyValue(*Board(), "Element features", 2));
    EXPECT_EQ(T(0)->GetFeatures().size(), 2u) << "a count within the limit is taken again";
}

TEST_F(SwapSimilarTest, OneShuffleStepIsUndoneByOneDragWhenItsGlideEnds)
{
    ASSERT_TRUE(SetPropertyValue(*Board(), "Shuffle steps", 1));
    ASSERT_TRUE(SetPropertyValue(*Board(), "Max Dist to Neighbour", 3.0f));
    SeedRandom(5);
    Launch();
    const std::vector<int> moved = Misplaced();
    ASSERT_EQ(moved.size(), 2u) << "one exchange of two tiles";
    const vec2 a = ScreenCentre(TilePath(moved[0]));
    const vec2 b = ScreenCentre(TilePath(moved[1]));
    Drag(TilePath(moved[0]), b - a, 5);
    EXPECT_TRUE(T(moved[1])->IsMoving());
    EXPECT_EQ(Finishes(), 0);
    // One glide of 200 pixels per second over at most the board's diagonal.
    Seconds(0.8f);
    EXPECT_EQ(Finishes(), 1);
    EXPECT_TRUE(Misplaced().empty());
}

// One shuffle step is one draw of a pair, and about one draw in nine picks
// one tile twice. Whatever the draws, a shuffled board does not start
// solved: the first start leaves one exchange to undo.
class SwapSimilarShuffleTest : public SwapSimilarTest, public testing::WithParamInterface<uint32_t>
{
};

TEST_P(SwapSimilarShuffleTest, AShuffledBoardNeverStartsSolved)
{
    ASSERT_TRUE(SetPropertyValue(*Board(), "Shuffle steps", 1));
    SeedRandom(GetParam());
    Launch();
    EXPECT_EQ(Misplaced().size(), 2u) << "seed " << GetParam();
    Seconds(0.5f);
    EXPECT_EQ(Finishes(), 0) << "seed " << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Seeds, SwapSimilarShuffleTest, testing::Range(1u, 25u));

TEST_F(SwapSimilarTest, ADropOnADissimilarTilePutsTheDraggedOneBack)
{
    Launch();
    ASSERT_EQ(T(4)->GetFeatures(), std::vector<int>{2}) << "loaded from the location";
    ASSERT_EQ(T(1)->GetFeatures(), std::vector<int>{1});
    DragOnto(*this, 1, 4);
    EXPECT_FLOAT_EQ(T(1)->GetPosition().x, 75.0f);
    EXPECT_FLOAT_EQ(T(1)->GetPosition().y, 25.0f);
    EXPECT_FLOAT_EQ(T(4)->GetPosition().x, 75.0f);
    EXPECT_FLOAT_EQ(T(4)->GetPosition().y, 75.0f);
    EXPECT_FALSE(T(1)->IsMoving());
}

// The drop point is looked up in the frame the tiles' places are given in,
// whatever the board's pivot.
TEST_F(SwapSimilarTest, ADropOnASimilarTileOfAPivotedBoardSwapsThem)
{
    Board()->SetPivot(vec2(30.0f, 20.0f));
    Launch();
    DragOnto(*this, 0, 1);
    EXPECT_FLOAT_EQ(T(0)->GetPosition().x, 75.0f);
    EXPECT_FLOAT_EQ(T(0)->GetPosition().y, 25.0f);
    EXPECT_FLOAT_EQ(T(1)->GetPosition().x, 25.0f);
    EXPECT_FLOAT_EQ(T(1)->GetPosition().y, 25.0f);
}

TEST_F(SwapSimilarTest, ClicksPickSwapAndDropTheSelection)
{
    Launch();
    Click(TilePath(0));
    EXPECT_EQ(Board()->GetSelectedElement(), T(0));
    Click(TilePath(0));
    EXPECT_EQ(Board()->GetSelectedElement(), nullptr);
    Click(TilePath(0));
    Click(TilePath(4));
    EXPECT_EQ(Board()->GetSelectedElement(), T(4)) << "a dissimilar tile is picked instead";
    Click(TilePath(1));
    Click(TilePath(2));
    EXPECT_EQ(Board()->GetSelectedElement(), nullptr);
    EXPECT_TRUE(T(1)->IsMoving());
    RightClick(TilePath(3));
    EXPECT_EQ(Board()->GetSelectedElement(), nullptr);
}

// The pick is kept by a save: after the load the same tile is picked, and a
// click on a similar tile swaps the two.
TEST_F(SwapSimilarTest, APickSurvivesASaveAndASimilarTileSwapsWithIt)
{
    Launch();
    Click(TilePath(0));
    ASSERT_EQ(Board()->GetSelectedElement(), T(0));
    SaveAndReload();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(Board(), nullptr);
    EXPECT_EQ(Board()->GetSelectedElement(), T(0)) << "picked again after the load";
    Click(TilePath(1));
    Seconds(0.6f);
    EXPECT_FLOAT_EQ(T(0)->GetPosition().x, 75.0f);
    EXPECT_FLOAT_EQ(T(1)->GetPosition().x, 25.0f);
    EXPECT_EQ(Board()->GetSelectedElement(), nullptr);
}

TEST_F(SwapSimilarTest, ARelaunchKeepsTheSolutionAndTheEffectCopies)
{
    ASSERT_TRUE(SetPropertyValue(*Board(), "Shuffle steps", 20));
    Launch();
    std::vector<vec2> correct;
    for (int i = 0; i < 9; ++i)
        correct.push_back(T(i)->GetCorrectLocation());
    EXPECT_FALSE(Misplaced().empty());
    Board()->StopGame();
    Click("Screen.Plaque");
    ASSERT_EQ(Count("trigger", "Minigame started Similar"), 2);
    for (int i = 0; i < 9; ++i)
    {
        EXPECT_FLOAT_EQ(T(i)->GetCorrectLocation().x, correct[i].x) << i;
        EXPECT_FLOAT_EQ(T(i)->GetCorrectLocation().y, correct[i].y) << i;
        std::vector<std::shared_ptr<CHierarchyObject>> subtree;
        T(i)->CollectSubtree(subtree);
        const auto copies = std::count_if(subtree.begin(), subtree.end(), [](const auto& object)
                                          { return object->GetName() == CSwapSimilarMinigame::kEffectName; });
        EXPECT_EQ(copies, 1) << i;
    }
}

// The start writes the effect's record once for the whole board, not once a
// tile; every copy still carries the effect's fields as the effect had them,
// at the tile's centre, with an identity of its own.
TEST_F(SwapSimilarTest, TheStartWritesTheEffectOnceAndEveryCopyCarriesItsFields)
{
    const auto glow = Find<CParticleEffect2D>("Screen.Glow");
    ASSERT_NE(glow, nullptr);
    ASSERT_TRUE(SetPropertyValue(*glow, "Looped", true));
    ASSERT_TRUE(SetPropertyValue(*glow, "Time Multiplier", 2.5f));
    const int written = RecordsWrittenByLaunch();
    EXPECT_EQ(written, 1) << "one record a tile would be 9";
    std::set<std::string> identities{FormatGuidText(glow->GetGUID())};
    for (int i = 0; i < 9; ++i)
    {
        ASSERT_EQ(T(i)->GetChildCount(), 1) << i;
        const auto copy = std::dynamic_pointer_cast<CParticleEffect2D>(T(i)->GetChildObject(0));
        ASSERT_NE(copy, nullptr) << i;
        EXPECT_EQ(copy->GetName(), CSwapSimilarMinigame::kEffectName) << i;
        EXPECT_TRUE(copy->IsLooped()) << i;
        EXPECT_FLOAT_EQ(copy->GetTimeMultiplier(), 2.5f) << i;
        EXPECT_FLOAT_EQ(copy->GetPosition().x, 0.0f) << i;
        EXPECT_FLOAT_EQ(copy->GetPosition().y, 0.0f) << i;
        EXPECT_TRUE(identities.insert(FormatGuidText(copy->GetGUID())).second) << i;
    }
    EXPECT_TRUE(glow->IsLooped()) << "the effect itself is left as it was";
    EXPECT_EQ(glow->GetParentObject()->GetName(), "Screen");
}

TEST_F(SwapSimilarTest, ASkipPutsEveryTileOnItsCorrectLocation)
{
    ASSERT_TRUE(SetPropertyValue(*Board(), "Shuffle steps", 20));
    Launch();
    ASSERT_FALSE(Misplaced().empty());
    Click(TilePath(0));
    ASSERT_EQ(Board()->GetSelectedElement(), T(0));
    Skip();
    Frames(2);
    EXPECT_TRUE(Misplaced().empty());
    EXPECT_EQ(Board()->GetSelectedElement(), nullptr) << "the skip drops the pick";
    EXPECT_FALSE(T(0)->IsPicked());
    EXPECT_FLOAT_EQ(T(4)->GetPosition().x, 75.0f);
    EXPECT_FLOAT_EQ(T(4)->GetPosition().y, 75.0f);
    EXPECT_EQ(Finishes(), 1);
}

// Without "Animate Move" a swap puts both tiles on each other's place at
// once, and the swap that restores the picture finishes the board before
// any frame runs. A board given no shuffle steps starts as authored and
// unfinished.
TEST_F(SwapSimilarTest, AnInstantSwapLandsAtOnceAndTheRestoringOneFinishesTheBoard)
{
    ASSERT_TRUE(SetPropertyValue(*Board(), "Animate Move", false));
    Launch();
    EXPECT_TRUE(Misplaced().empty());
    EXPECT_EQ(Finishes(), 0);
    const vec2 first = T(0)->GetPosition();
    const vec2 second = T(1)->GetPosition();
    ASSERT_TRUE(Board()->TrySwap(T(0), T(1)));
    EXPECT_FALSE(T(0)->IsMoving());
    EXPECT_FALSE(T(1)->IsMoving());
    EXPECT_EQ(T(0)->GetPosition(), second);
    EXPECT_EQ(T(1)->GetPosition(), first);
    EXPECT_EQ(T(0)->GetRestPosition(), second);
    EXPECT_EQ(T(0)->GetMoveTarget(), second);
    EXPECT_EQ(Finishes(), 0);
    ASSERT_TRUE(Board()->TrySwap(T(1), T(0)));
    EXPECT_EQ(T(0)->GetPosition(), first);
    EXPECT_TRUE(Board()->IsFinished()) << "no frame is needed";
}

TEST_F(SwapSimilarTest, ASwapWithoutSpeedLandsAtOnceWithOneError)
{
    ASSERT_TRUE(SetPropertyValue(*Board(), "Move Speed", 0.0f));
    Launch();
    LogCapture log;
    ASSERT_TRUE(Board()->TrySwap(T(0), T(1)));
    Frames(1);
    EXPECT_FALSE(T(0)->IsMoving());
    EXPECT_FLOAT_EQ(T(0)->GetPosition().x, 75.0f);
    EXPECT_EQ(log.Count(".Screen.Similar' has \"Move Speed\" 0"), 1u) << testing::PrintToString(log.Lines());
    EXPECT_TRUE(Board()->TrySwap(T(0), T(1))) << "later swaps are taken";
    Frames(1);
    EXPECT_FLOAT_EQ(T(0)->GetPosition().x, 25.0f);
    EXPECT_EQ(Finishes(), 1) << "the second swap restored the board";
}
// Editing the board's counts keeps the tiles of the cells that remain (in
// their rows and columns), destroys the others and fills new cells.
TEST_F(SwapSimilarTest, FewerColumnsAndMoreRowsRebuildTheBoardAroundTheKeptTiles)
{
    ASSERT_TRUE(SetPropertyValue(*Board(), "Board Columns", 2));
    std::vector<std::shared_ptr<CSwapSimilarMGElement>> expected = {T(0), T(1), T(3), T(4), T(6), T(7)};
    EXPECT_EQ(Board()->GetElements(), expected);
    for (int gone : {2, 5, 8})
        EXPECT_EQ(T(gone), nullptr) << "T" << gone << " is destroyed";
    ASSERT_TRUE(SetPropertyValue(*Board(), "Board Rows", 4));
    ASSERT_EQ(Board()->GetElements().size(), 8u);
    for (int column = 0; column < 2; ++column)
    {
        const auto made = Board()->GetElements()[6 + column];
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetName(), "SwapSimilarElement_" + std::to_string(column) + " 3");
        EXPECT_EQ(made->GetParent().get(), static_cast<IHierarchyObject*>(Board().get()));
        EXPECT_FLOAT_EQ(made->GetWidth(), 50.0f);
        EXPECT_FLOAT_EQ(made->GetPosition().x, float(column) * 50.0f + 25.0f) << "placed, then its pivot centred";
        EXPECT_FLOAT_EQ(made->GetPosition().y, 175.0f);
        EXPECT_EQ(made->GetFeatures().size(), 1u);
    }
}

TEST_F(SwapSimilarTest, ANewTileSizeLaysEveryTileOutInItsCell)
{
    const std::shared_ptr<IProperty> size = Board()->FindProperty("Element Tile Size", "");
    ASSERT_TRUE(size && size->SetValue(vec2(40.0f, 30.0f)));
    EXPECT_FLOAT_EQ(T(5)->GetWidth(), 40.0f);
    EXPECT_FLOAT_EQ(T(5)->GetHeight(), 30.0f);
    EXPECT_FLOAT_EQ(T(5)->GetPosition().x, 2.0f * 40.0f + T(5)->GetPivot().x);
    EXPECT_FLOAT_EQ(T(5)->GetPosition().y, 1.0f * 30.0f + T(5)->GetPivot().y);
}

// A tile stored far off the board keeps a cell at a bound past any board; one
// at no number is laid out in the first cell.
TEST_F(SwapSimilarTest, ANewTileSizeLaysATileFarOffOrAtNoNumberOutInACellWithinReach)
{
    T(5)->SetPosition(vec2(1e30f, std::numeric_limits<float>::quiet_NaN()));
    T(4)->SetPosition(vec2(std::numeric_limits<float>::quiet_NaN(), -1e30f));
    const std::shared_ptr<IProperty> size = Board()->FindProperty("Element Tile Size", "");
    ASSERT_TRUE(size && size->SetValue(vec2(40.0f, 30.0f)));
    const float far = float(1 << 20);
    EXPECT_FLOAT_EQ(T(5)->GetPosition().x, far * 40.0f + T(5)->GetPivot().x);
    EXPECT_FLOAT_EQ(T(5)->GetPosition().y, T(5)->GetPivot().y);
    EXPECT_FLOAT_EQ(T(4)->GetPosition().x, T(4)->GetPivot().x);
    EXPECT_FLOAT_EQ(T(4)->GetPosition().y, -far * 30.0f + T(4)->GetPivot().y);
}
} // namespace SwapSimilarTests

Tarvo::Test::SMinigameRow SwapSimilarRow()
{
    using namespace SwapSimilarTests;
    SMinigameRow row;
    row.name = "SwapSimilar";
    row.scene = "swap_similar.kelmmap";
    row.solve = {[](MinigameRig& rig) { rig.Click("Screen.Plaque"); },
                 [](MinigameRig& rig) { DragOnto(rig, 0, 1); },
                 [](MinigameRig& rig) { DragOnto(rig, 0, 1); }};
    row.wrongMove = [](MinigameRig& rig) { DragOnto(rig, 0, 4); };
    row.saveIndex = 2;
    row.minigame = kBoard;
    row.afterSkip = [](MinigameRig& rig)
    {
        for (int i = 0; i < 9; ++i)
        {
            const auto tile = rig.Find<CSwapSimilarMGElement>(TilePath(i));
            ASSERT_NE(tile, nullptr);
            EXPECT_FLOAT_EQ(tile->GetPosition().x, tile->GetCorrectLocation().x) << i;
            EXPECT_FLOAT_EQ(tile->GetPosition().y, tile->GetCorrectLocation().y) << i;
        }
    };
    return row;
}

// The swap-neighbours board through the rig (tests/fixtures/minigames/
// swap_neighbours.kelmmap): 3 x 3 tiles T0..T8 of 50 x 50, "Element Size"
// 50 x 50, "Move Speed" 100, starting solved ("Number of shuffle steps" 1).
#include "minigames/swap_tiles/SwapBoardRig.h"

#include "core/Kelm.h"
#include "core/PlatformServices.h"
#include "effects/ParticleEffect2D.h"
#include "kernel/Random.h"
#include "minigames/swap_tiles/SwapNeighbours.h"
#include "support/LogCapture.h"
#include "widgets/WidgetSupport.h"

#include <functional>
#include <set>

namespace SwapNeighboursTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

const std::string kBoard = "Screen.Neighbours";

std::string TilePath(int index)
{
    return kBoard + ".T" + std::to_string(index);
}

// Clicks the two tiles and waits out the glide (0.5 s for one cell).
void ClickPair(MinigameRig& rig, int first, int second)
{
    rig.Click(TilePath(first));
    rig.Click(TilePath(second));
    rig.Seconds(0.6f);
}

class SwapNeighboursTest : public SwapBoardRig<CSwapNeighboursMinigame, CSwapNeighboursMGElement>
{
protected:
    SwapNeighboursTest() : SwapBoardRig("swap_neighbours.kelmmap", "Neighbours") {}
};

struct SNeighbourCase
{
    const char* name;
    vec2 offset;
    bool neighbours;
};

class SwapNeighboursDistanceTest : public SwapNeighboursTest, public testing::WithParamInterface<SNeighbourCase>
{
};

TEST_P(SwapNeighboursDistanceTest, OnlyTilesOneSizeApartOnOneAxisAreNeighbours)
{
    Launch();
    T(4)->Motion().Place(*T(4), T(0)->GetRestPosition() + GetParam().offset);
    EXPECT_EQ(Board()->AreNeighbours(T(0), T(4)), GetParam().neighbours);
    EXPECT_EQ(Board()->AreNeighbours(T(4), T(0)), GetParam().neighbours);
}

INSTANTIATE_TEST_SUITE_P(Offsets, SwapNeighboursDistanceTest,
                         testing::Values(SNeighbourCase{"Right", vec2(50.0f, 0.0f), true},
                                         SNeighbourCase{"Above", vec2(0.0f, -50.0f), true},
                                         SNeighbourCase{"Diagonal", vec2(50.0f, 50.0f), false},
                                         SNeighbourCase{"SixtyAway", vec2(60.0f, 0.0f), false}),
                         [](const testing::TestParamInfo<SNeighbourCase>& info) { return info.param.name; });

TEST_F(SwapNeighboursTest, ASwapOfTwoCellsTakesHalfASecond)
{
    Launch();
    Click(TilePath(0));
    Click(TilePath(1));
    ASSERT_TRUE(T(0)->IsMoving());
    int frames = 0;
    while (T(0)->IsMoving() && frames < 200)
    {
        Frames(1);
        ++frames;
    }
    // The click's own frame and the one after it count too (Click ends with one).
    EXPECT_NEAR(float(frames + 2) / 64.0f, 0.5f, 1.5f / 64.0f);
    EXPECT_FLOAT_EQ(T(0)->GetPosition().x, 75.0f);
    EXPECT_FLOAT_EQ(T(1)->GetPosition().x, 25.0f);
    EXPECT_EQ(Finishes(), 0);
}

TEST_F(SwapNeighboursTest, AClickOnANonNeighbourMakesItTheSelection)
{
    Launch();
    Click(TilePath(0));
    Click(TilePath(8));
    EXPECT_EQ(Board()->GetSelectedElement(), T(8));
    EXPECT_FALSE(T(0)->IsMoving());
    EXPECT_FALSE(T(8)->IsMoving());
    Click(TilePath(8));
    EXPECT_EQ(Board()->GetSelectedElement(), nullptr);
}

// The pick is kept by a save: after the load the same tile is picked, and a
// click on its neighbour swaps the two.
TEST_F(SwapNeighboursTest, APickSurvivesASaveAndItsNeighbourSwapsWithIt)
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

TEST_F(SwapNeighboursTest, TwoShuffleStepsAreUndoneByOneClickPair)
{
    ASSERT_TRUE(SetPropertyValue(*Board(), "Number of shuffle steps", 2));
    SeedRandom(4);
    Launch();
    const std::vector<int> moved = Misplaced();
    ASSERT_EQ(moved.size(), 2u) << "one exchange";
    ASSERT_TRUE(Board()->AreNeighbours(T(moved[0]), T(moved[1])));
    ClickPair(*this, moved[0], moved[1]);
    EXPECT_EQ(Finishes(), 1);
    EXPECT_TRUE(Misplaced().empty());
}

// Two shuffle steps make one draw of a pair, and about one draw in nine
// picks one tile twice. Whatever the draws, a shuffled board does not start
// solved: the first start leaves one exchange to undo.
class SwapNeighboursShuffleTest : public SwapNeighboursTest, public testing::WithParamInterface<uint32_t>
{
};

TEST_P(SwapNeighboursShuffleTest, AShuffledBoardNeverStartsSolved)
{
    ASSERT_TRUE(SetPropertyValue(*Board(), "Number of shuffle steps", 2));
    SeedRandom(GetParam());
    Launch();
    EXPECT_EQ(Misplaced().size(), 2u) << "seed " << GetParam();
    Seconds(0.5f);
    EXPECT_EQ(Finishes(), 0) << "seed " << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Seeds, SwapNeighboursShuffleTest, testing::Range(1u, 25u));

// Notes, when the finish of a skip is reported, whether the board stood solved.
class SolvedAtReportPlatform final : public IPlatformServices, public IProgressReporter
{
public:
    std::shared_ptr<IPlayerAuthenticator> GetAuthenticator(int32_t /*credentialsKind*/) override { return nullptr; }
    std::shared_ptr<IProgressReporter> GetProgressReporter() override
    {
        return std::shared_ptr<IProgressReporter>(std::shared_ptr<void>(), this);
    }
    void ReportMinigameSkipped(const std::string& /*text*/) override { seen.push_back(solved()); }
    std::function<bool()> solved;
    std::vector<bool> seen;
};

// A skip puts every tile home before the board's finish is announced: what
// the finish runs (its "OnFinished" actions, its reports) sees the solved board.
TEST_F(SwapNeighboursTest, ASkipFinishesTheBoardWithEveryTileHome)
{
    ASSERT_TRUE(SetPropertyValue(*Board(), "Number of shuffle steps", 2));
    SeedRandom(4);
    Launch();
    ASSERT_FALSE(Misplaced().empty());
    const auto platform = std::make_shared<SolvedAtReportPlatform>();
    platform->solved = [this] { return Misplaced().empty(); };
    CKelm::Kelm()->SetPlatformServices(platform);
    Board()->InvokeSkip();
    CKelm::Kelm()->SetPlatformServices(nullptr);
    EXPECT_EQ(platform->seen, std::vector<bool>{true});
    EXPECT_TRUE(Misplaced().empty());
    EXPECT_EQ(Finishes(), 1);
}

TEST_F(SwapNeighboursTest, ADropOnANonNeighbourPutsTheTileBack)
{
    Launch();
    const vec2 from = ScreenCentre(TilePath(0));
    Drag(TilePath(0), ScreenCentre(TilePath(8)) - from, 5);
    Frames(2);
    EXPECT_FLOAT_EQ(T(0)->GetPosition().x, 25.0f);
    EXPECT_FLOAT_EQ(T(0)->GetPosition().y, 25.0f);
    Drag(TilePath(0), ScreenCentre(TilePath(3)) - from, 5);
    Seconds(0.6f);
    EXPECT_FLOAT_EQ(T(0)->GetPosition().y, 75.0f) << "dropped on its neighbour below";
    EXPECT_FLOAT_EQ(T(3)->GetPosition().y, 25.0f);
}

TEST_F(SwapNeighboursTest, ARelaunchKeepsTheSolutionAndTheEffectCopies)
{
    ASSERT_TRUE(SetPropertyValue(*Board(), "Number of shuffle steps", 20));
    Launch();
    std::vector<vec2> correct;
    for (int i = 0; i < 9; ++i)
        correct.push_back(T(i)->GetCorrectLocation());
    Board()->StopGame();
    Click("Screen.Plaque");
    ASSERT_EQ(Count("trigger", "Minigame started Neighbours"), 2);
    for (int i = 0; i < 9; ++i)
    {
        EXPECT_FLOAT_EQ(T(i)->GetCorrectLocation().x, correct[i].x) << i;
        EXPECT_FLOAT_EQ(T(i)->GetCorrectLocation().y, correct[i].y) << i;
        std::vector<std::shared_ptr<CHierarchyObject>> subtree;
        T(i)->CollectSubtree(subtree);
        for (const char* name : {CSwapNeighboursMinigame::kSelectedEffectName,
                                 CSwapNeighboursMinigame::kNeighbourEffectName})
            EXPECT_EQ(std::count_if(subtree.begin(), subtree.end(),
                                    [name](const auto& object) { return object->GetName() == name; }),
                      1)
                << i << " " << name;
    }
}

// The start copies the two effects onto every tile but writes each effect's
// record once for the whole board, not once a tile (the copies are those of
// the relaunch test above).
TEST_F(SwapNeighboursTest, TheStartWritesEachEffectOnceForTheWholeBoard)
{
    const int written = RecordsWrittenByLaunch();
    EXPECT_GE(written, 1) << "the copies are written records";
    EXPECT_LE(written, 2) << "one record a tile would be 18";
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(T(i)->GetChildCount(), 2) << i;
}

TEST_F(SwapNeighboursTest, ASwapWithoutSpeedLandsAtOnceWithOneError)
{
    ASSERT_TRUE(SetPropertyValue(*Board(), "Move Speed", -5.0f));
    Launch();
    LogCapture log;
    ClickPair(*this, 0, 1);
    EXPECT_FALSE(T(0)->IsMoving());
    EXPECT_FLOAT_EQ(T(0)->GetPosition().x, 75.0f);
    EXPECT_EQ(log.Count(".Screen.Neighbours' has \"Move Speed\" -5"), 1u) << testing::PrintToString(log.Lines());
    ClickPair(*this, 0, 1);
    EXPECT_FLOAT_EQ(T(0)->GetPosition().x, 25.0f) << "later swaps are taken";
    EXPECT_EQ(Finishes(), 1);
}
// A tile stands where its rest position says, whatever its drawn position:
// the neighbours, the drop lookup and the solution go by it. Setting a glide's
// target starts no glide.
TEST_F(SwapNeighboursTest, ATileStandsWhereItsRestPositionSays)
{
    Launch();
    ASSERT_TRUE(Board()->AreNeighbours(T(1), T(4)));
    T(4)->SetRestPosition(vec2(500.0f, 500.0f));
    EXPECT_EQ(Board()->FindElementAt(vec2(500.0f, 500.0f)), T(4));
    EXPECT_EQ(Board()->FindElementAt(vec2(75.0f, 75.0f)), nullptr) << "drawn there, standing elsewhere";
    EXPECT_FALSE(Board()->AreNeighbours(T(1), T(4)));
    EXPECT_FALSE(Board()->IsSolved());
    T(4)->SetTarget(vec2(75.0f, 75.0f));
    EXPECT_FALSE(T(4)->IsMoving());
    EXPECT_EQ(T(4)->GetMoveTarget(), vec2(75.0f, 75.0f));
    T(4)->SetRestPosition(vec2(75.0f, 75.0f));
    EXPECT_TRUE(Board()->AreNeighbours(T(1), T(4)));
    EXPECT_TRUE(Board()->IsSolved());
}

// Only a left click or a tap plays: another button neither picks a tile nor
// swaps one with the pick.
TEST_F(SwapNeighboursTest, OnlyALeftClickOrATapPlays)
{
    Launch();
    RightClick(TilePath(0));
    EXPECT_EQ(Board()->GetSelectedElement(), nullptr);
    Click(TilePath(0));
    ASSERT_EQ(Board()->GetSelectedElement(), T(0));
    RightClick(TilePath(1));
    EXPECT_EQ(Board()->GetSelectedElement(), T(0));
    EXPECT_FALSE(T(0)->IsMoving());
    EXPECT_FALSE(T(1)->IsMoving());
}

// A gliding tile takes no drag and is no place to drop on: a tile dropped on
// it goes back to its own place, and the glide ends where it was going.
TEST_F(SwapNeighboursTest, AGlidingTileTakesNoDragAndNoDrop)
{
    Launch();
    Click(TilePath(0));
    Click(TilePath(1));
    ASSERT_TRUE(T(1)->IsMoving());
    Drag(TilePath(1), vec2(0.0f, 50.0f), 3);
    EXPECT_TRUE(T(1)->IsMoving());
    EXPECT_FLOAT_EQ(T(1)->GetMoveTarget().x, 25.0f) << "still gliding to the first cell";
    EXPECT_FLOAT_EQ(T(1)->GetMoveTarget().y, 25.0f);
    Drag(TilePath(4), ScreenCentre(TilePath(1)) - ScreenCentre(TilePath(4)), 3);
    EXPECT_FALSE(T(4)->IsMoving());
    EXPECT_FLOAT_EQ(T(4)->GetPosition().x, 75.0f) << "back on its place";
    EXPECT_FLOAT_EQ(T(4)->GetPosition().y, 75.0f);
    Seconds(0.6f);
    EXPECT_FLOAT_EQ(T(0)->GetPosition().x, 75.0f);
    EXPECT_FLOAT_EQ(T(1)->GetPosition().x, 25.0f);
    EXPECT_FLOAT_EQ(T(1)->GetPosition().y, 25.0f);
    EXPECT_FLOAT_EQ(T(4)->GetRestPosition().y, 75.0f);
}

// A tile asks for taps and drags only while its board plays; a tile without a
// board asks for nothing.
TEST_F(SwapNeighboursTest, TilesAskForTapAndDragOnlyWhileTheirBoardPlays)
{
    const auto gestures = [](CSwapNeighboursMGElement& tile)
    {
        std::set<int> kinds;
        tile.GetExpectedGestures(kinds);
        return kinds;
    };
    EXPECT_TRUE(gestures(*T(0)).empty()) << "before the start";
    Launch();
    EXPECT_EQ(gestures(*T(0)), (std::set<int>{EGestureType::Tap, EGestureType::Drag}));
    const auto stray = std::make_shared<CSwapNeighboursMGElement>();
    EXPECT_TRUE(gestures(*stray).empty());
    Board()->StopGame();
    EXPECT_TRUE(gestures(*T(0)).empty()) << "put aside";
}

// A pick restarts the neighbour effects of the tiles it may swap with above
// the resting tiles (draw priority 13), and the picked tile's own effect.
TEST_F(SwapNeighboursTest, APickShowsTheEffectsOfItsNeighbours)
{
    Launch();
    Click(TilePath(4));
    const auto effect = [this](int tile, const char* name) -> std::shared_ptr<CParticleEffect2D>
    {
        for (const std::shared_ptr<CHierarchyObject>& child : T(tile)->GetChildren())
            if (child->GetName() == name)
                return std::dynamic_pointer_cast<CParticleEffect2D>(child);
        return nullptr;
    };
    for (int tile = 0; tile < 9; ++tile)
    {
        SCOPED_TRACE(tile);
        const auto neighbour = effect(tile, CSwapNeighboursMinigame::kNeighbourEffectName);
        ASSERT_NE(neighbour, nullptr);
        const bool beside = tile == 1 || tile == 3 || tile == 5 || tile == 7;
        EXPECT_EQ(neighbour->IsEmitting(), beside);
        if (beside)
        {
            EXPECT_EQ(neighbour->GetDrawPriority(), 13);
        }
        const auto selected = effect(tile, CSwapNeighboursMinigame::kSelectedEffectName);
        ASSERT_NE(selected, nullptr);
        EXPECT_EQ(selected->IsEmitting(), tile == 4);
    }
    Click(TilePath(4));
    for (int tile = 0; tile < 9; ++tile)
    {
        EXPECT_FALSE(effect(tile, CSwapNeighboursMinigame::kNeighbourEffectName)->IsEmitting()) << tile;
        EXPECT_FALSE(effect(tile, CSwapNeighboursMinigame::kSelectedEffectName)->IsEmitting()) << tile;
    }
}

// A fourth column inserts one new tile at the end of every row; the nine old
// tiles keep their rows and columns.
TEST_F(SwapNeighboursTest, AFourthColumnAddsATileAtTheEndOfEveryRow)
{
    ASSERT_TRUE(SetPropertyValue(*Board(), "Board Columns", 4));
    const auto& tiles = Board()->GetElements();
    ASSERT_EQ(tiles.size(), 12u);
    for (int row = 0; row < 3; ++row)
    {
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(tiles[size_t(row * 4 + column)], T(row * 3 + column)) << row << " " << column;
        const auto made = tiles[size_t(row * 4 + 3)];
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetName(), "SwapNeighboursElement_3 " + std::to_string(row));
        EXPECT_FLOAT_EQ(made->GetPosition().x, 175.0f);
        EXPECT_FLOAT_EQ(made->GetPosition().y, float(row) * 50.0f + 25.0f);
        EXPECT_TRUE(Board()->AreNeighbours(made, T(row * 3 + 2))) << "beside the old last tile";
    }
}
} // namespace SwapNeighboursTests

Tarvo::Test::SMinigameRow SwapNeighboursRow()
{
    using namespace SwapNeighboursTests;
    SMinigameRow row;
    row.name = "SwapNeighbours";
    row.scene = "swap_neighbours.kelmmap";
    row.solve = {[](MinigameRig& rig) { rig.Click("Screen.Plaque"); },
                 [](MinigameRig& rig) { ClickPair(rig, 0, 1); },
                 [](MinigameRig& rig) { ClickPair(rig, 0, 1); }};
    row.wrongMove = [](MinigameRig& rig) { ClickPair(rig, 0, 8); };
    row.saveIndex = 2;
    row.minigame = kBoard;
    row.afterSkip = [](MinigameRig& rig)
    {
        for (int i = 0; i < 9; ++i)
        {
            const auto tile = rig.Find<CSwapNeighboursMGElement>(TilePath(i));
            ASSERT_NE(tile, nullptr);
            EXPECT_FLOAT_EQ(tile->GetPosition().x, tile->GetCorrectLocation().x) << i;
            EXPECT_FLOAT_EQ(tile->GetPosition().y, tile->GetCorrectLocation().y) << i;
        }
    };
    return row;
}

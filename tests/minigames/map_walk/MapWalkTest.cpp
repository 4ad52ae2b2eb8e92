// The stepping map in process: an 800 x 600 minigame "Puzzle.Lock" of
// 10 x 10 fields (80 x 60), the token "Token" starting on (1, 1), the
// destinations (3, 1) and (3, 3), "Move Speed" 400. Every event notes itself
// in the log; clicks go through the minigame's own click entry at the centre
// of a field.
#include "../PuzzleSceneXml.h"

#include "core/Kelm.h"
#include "gfx/GfxImage2D.h"
#include "gfx/GfxRenderer.h"
#include "io/MemoryStream.h"
#include "minigames/map_walk/MapWalk.h"
#include "minigames/support/MinigameRig.h"
#include "support/LogCapture.h"
#include "reflection/Property.h"
#include "scene/Hierarchy.h"
#include "widgets/Widget.h"
#include "widgets/WidgetSupport.h"

#include <cmath>
#include <limits>

namespace MapWalkTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

constexpr float kPi = 3.14159265f;

struct SMapSetup
{
    std::string speed = "400";
    std::string pivot = "0:0";
    std::string position = "0:0";
    bool strayDestination = false;
    std::string firstX = "3";
    std::string firstY = "1";
    bool token = true; // "Player Panel" names the token
};

std::string MapScene(const SMapSetup& setup = SMapSetup())
{
    const std::string destinations =
        PuzzleObject("First", "CMapMGDestination", 211, {{"X", setup.firstX}, {"Y", setup.firstY}},
                     NoteEvent("OnReachedPoint", 212, "first reached")) +
        (setup.strayDestination ? PuzzleObject("Stray", "CWidget", 215) : "") +
        PuzzleObject("Second", "CMapMGDestination", 216, {{"X", "3"}, {"Y", "3"}},
                     NoteEvent("OnReachedPoint", 222, "second reached"));
    const std::string pieces = NoteEvent("OnReachedPoint", 230, "map reached") + NoteEvent("OnMove", 232, "move") +
                               NoteEvent("OnReturn", 234, "return") + NoteEvent("OnFinished", 236, "map finished") +
                               PuzzleObject("Destinations", "CHierarchyObject", 210, {}, destinations) +
                               PuzzleObject("Token", "CWidget", 201, {{"Width", "20"}, {"Height", "20"}});
    return PuzzleScene("CMapMinigame",
                       {{"Transformation.Position", setup.position},
                        {"Transformation.Pivot", setup.pivot},
                        {"Width", "800"},
                        {"Height", "600"},
                        {"Fields Count X", "10"},
                        {"Fields Count Y", "10"},
                        {"Start Position", "1:1"},
                        {"Player Panel", setup.token ? MinigameGuid(201) : std::string()},
                        {"Move Speed", setup.speed}},
                       pieces);
}

class MapWalkTest : public PuzzleSceneTest
{
protected:
    void Start(const SMapSetup& setup = SMapSetup())
    {
        Load(MapScene(setup));
        m_base->LaunchGame();
        Step(1);
    }
    std::shared_ptr<CMapMinigame> Map() const { return Find<CMapMinigame>("Puzzle.Lock"); }
    std::shared_ptr<CWidget> Token() const { return Find<CWidget>("Puzzle.Lock.Token"); }
    vec2 GlobalCentre(int x, int y) const
    {
        vec2 global;
        Map()->LocalToGlobal(global, Map()->GetCellCenter(vec2(float(x), float(y))), true);
        return global;
    }
    void ClickField(int x, int y) { Map()->Click(ClickLeft, GlobalCentre(x, y)); }
    // Frames until the token stands still (a walk back included).
    int FramesToStand(int limit = 640)
    {
        int frames = 0;
        while (Map()->IsMoving() && frames < limit)
        {
            Step(1);
            ++frames;
        }
        return frames;
    }
    int Step(int x, int y)
    {
        ClickField(x, y);
        return FramesToStand();
    }
    using PuzzleSceneTest::Step;
};

TEST_F(MapWalkTest, TheTokenStartsOnTheCentreOfItsField)
{
    Start();
    EXPECT_EQ(Map()->GetFieldSize(), vec2(80.0f, 60.0f));
    EXPECT_EQ(Map()->GetPlayerPos(), vec2(120.0f, 90.0f));
    EXPECT_EQ(Map()->GetLastPos(), vec2(120.0f, 90.0f));
    EXPECT_EQ(Token()->GetGlobalPosition(), vec2(120.0f, 90.0f));
    EXPECT_EQ(Map()->GetStepsLeft(), 2);
    for (int tile = 0; tile < 4; ++tile)
        EXPECT_TRUE(Map()->IsMoveTileShown(tile)) << tile;
    EXPECT_EQ(Map()->GetMoveTileField(CMapMinigame::kTileDown), vec2(1.0f, 2.0f));
}

TEST_F(MapWalkTest, TheShortestWayReachesBothDestinationsAndFinishes)
{
    Start();
    const LogCapture log;
    const int across = Step(2, 1);
    EXPECT_NEAR(float(across) / 64.0f, 0.2f, 1.0f / 64.0f) << "80 at 400 a second";
    EXPECT_EQ(Map()->GetStepsLeft(), 1);
    Step(3, 1);
    EXPECT_EQ(log.Count("note: map reached"), 1u);
    EXPECT_EQ(log.Count("note: first reached"), 1u);
    EXPECT_EQ(Map()->GetStepsLeft(), 2);
    EXPECT_EQ(Map()->GetGoodSteps().size(), 2u);
    EXPECT_TRUE(Map()->GetLastSteps().empty());
    const int down = Step(3, 2);
    EXPECT_NEAR(float(down) / 64.0f, 0.15f, 1.0f / 64.0f) << "60 at 400 a second";
    EXPECT_FALSE(m_base->IsFinished());
    Step(3, 3);
    EXPECT_TRUE(m_base->IsFinished());
    EXPECT_EQ(log.Count("note: second reached"), 1u);
    EXPECT_EQ(log.Count("note: map finished"), 1u);
    EXPECT_EQ(log.Count("note: move"), 4u);
    EXPECT_EQ(log.Count("note: return"), 0u);
    EXPECT_EQ(FinishReports(*m_project, false), 1);
    const std::vector<float>& angles = Map()->GetFootRotations();
    ASSERT_GE(angles.size(), 4u);
    EXPECT_FLOAT_EQ(angles[0], kPi / 2);
    EXPECT_FLOAT_EQ(angles[1], kPi / 2);
    EXPECT_FLOAT_EQ(angles[2], kPi);
    EXPECT_EQ(Map()->GetShownFootprints(), 4);
    for (int tile = 0; tile < 4; ++tile)
        EXPECT_FALSE(Map()->IsMoveTileShown(tile)) << "no tile after the last arrival";
    // The finish runs after the arrival has booked the leg (its exit save holds
    // it all) and leaves the skip's values.
    EXPECT_EQ(Map()->GetLastPos(), vec2(3.0f, 3.0f)) << "the last destination's field, as after a skip";
    EXPECT_EQ(Map()->GetGoodSteps().size(), 4u);
    EXPECT_TRUE(Map()->GetLastSteps().empty());
}

TEST_F(MapWalkTest, ALongerWayUsesTheStepsUpAndWalksBackToTheLegsStart)
{
    Start();
    const LogCapture log;
    Step(1, 2);
    EXPECT_EQ(Map()->GetShownFootprints(), 1);
    ClickField(2, 2);
    FramesToStand(14);
    EXPECT_EQ(log.Count("note: return"), 1u) << "the steps are used up off the destination";
    EXPECT_TRUE(Map()->IsReturning());
    EXPECT_EQ(Map()->GetShownFootprints(), 1) << "the first step back takes one footprint";
    EXPECT_EQ(Map()->GetCurrentField(), vec2(1.0f, 2.0f));
    FramesToStand();
    EXPECT_EQ(log.Count("note: return"), 1u) << "once per walk back";
    EXPECT_EQ(Map()->GetCurrentField(), vec2(1.0f, 1.0f));
    EXPECT_EQ(Token()->GetGlobalPosition(), vec2(120.0f, 90.0f));
    EXPECT_EQ(Map()->GetStepsLeft(), 2);
    EXPECT_EQ(Map()->GetShownFootprints(), 0);
    EXPECT_FALSE(Map()->IsReturning());
    EXPECT_TRUE(Map()->IsMoveTileShown(CMapMinigame::kTileRight));
    EXPECT_FALSE(m_base->IsFinished());
}

struct SClickCase
{
    const char* name;
    int x, y;
};

class MapIgnoredClickTest : public MapWalkTest, public testing::WithParamInterface<SClickCase>
{
};

TEST_P(MapIgnoredClickTest, AClickNotBesideTheTokenDoesNothing)
{
    Start();
    const LogCapture log;
    ClickField(GetParam().x, GetParam().y);
    Step(20);
    EXPECT_FALSE(Map()->IsMoving());
    EXPECT_EQ(Map()->GetStepsLeft(), 2);
    EXPECT_EQ(log.Count("note: move"), 0u);
    EXPECT_EQ(Token()->GetGlobalPosition(), vec2(120.0f, 90.0f));
}

INSTANTIATE_TEST_SUITE_P(Fields, MapIgnoredClickTest,
                         testing::Values(SClickCase{"Diagonal", 2, 2}, SClickCase{"Own", 1, 1},
                                         SClickCase{"TwoAway", 3, 1}),
                         [](const testing::TestParamInfo<SClickCase>& info) { return info.param.name; });

// A point on or beyond the grid's right or bottom edge gives the last column
// or row; one left of or above the grid the first.
TEST_F(MapWalkTest, APointOnTheEdgeGivesAFieldInsideTheGrid)
{
    Start();
    const struct
    {
        vec2 local;
        vec2 field;
    } cases[] = {
        {vec2(800.0f, 600.0f), vec2(9.0f, 9.0f)}, {vec2(799.0f, 0.0f), vec2(9.0f, 0.0f)},
        {vec2(0.0f, 599.0f), vec2(0.0f, 9.0f)},   {vec2(-5.0f, -5.0f), vec2(0.0f, 0.0f)},
        {vec2(2000.0f, 61.0f), vec2(9.0f, 1.0f)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Map()->GetFieldAt(c.local), c.field) << c.local.x << ", " << c.local.y;
}

// A move tile on a field beside the grid stays hidden, also when asked to show.
TEST_F(MapWalkTest, AMoveTileBesideTheGridStaysHidden)
{
    Start();
    const struct
    {
        int x, y, tile;
        bool shown;
    } cases[] = {
        {-1, 0, CMapMinigame::kTileLeft, false}, {0, -1, CMapMinigame::kTileUp, false},
        {10, 9, CMapMinigame::kTileRight, false}, {9, 10, CMapMinigame::kTileDown, false},
        {9, 9, CMapMinigame::kTileRight, true},   {0, 0, CMapMinigame::kTileLeft, true},
    };
    for (const auto& c : cases)
    {
        Map()->ShowMoveTile(true, c.x, c.y, c.tile);
        EXPECT_EQ(Map()->IsMoveTileShown(c.tile), c.shown) << c.x << ", " << c.y;
    }
}

// A leg that begins on its own destination allows no step: the first step
// out walks back, and the arrival on the start field reaches the destination.
TEST_F(MapWalkTest, AFirstDestinationOnTheStartFieldIsReachedByTheWalkBack)
{
    SMapSetup setup;
    setup.firstX = "1";
    setup.firstY = "1";
    Start(setup);
    EXPECT_EQ(Map()->GetStepsLeft(), 0);
    const LogCapture log;
    Step(2, 1);
    EXPECT_EQ(log.Count("note: return"), 1u);
    EXPECT_EQ(log.Count("note: first reached"), 1u);
    EXPECT_EQ(log.Count("note: map reached"), 1u);
    EXPECT_EQ(Map()->GetDestinationNumber(), 1);
    EXPECT_EQ(Map()->GetCurrentField(), vec2(1.0f, 1.0f));
    EXPECT_EQ(Map()->GetStepsLeft(), 4) << "the way to (3, 3)";
    EXPECT_TRUE(Map()->GetLastSteps().empty());
    EXPECT_TRUE(Map()->GetGoodSteps().empty()) << "the undone step is no footprint";
    EXPECT_FALSE(Map()->IsReturning());
    EXPECT_FALSE(m_base->IsFinished());
}

TEST_F(MapWalkTest, AClickDuringAStepIsIgnored)
{
    Start();
    ClickField(2, 1);
    Step(3);
    ClickField(1, 2);
    FramesToStand();
    EXPECT_EQ(Map()->GetCurrentField(), vec2(2.0f, 1.0f));
    EXPECT_EQ(Map()->GetLastSteps().size(), 1u);
}

TEST_F(MapWalkTest, APivotedMinigamePutsTheTokenOnTheClickedField)
{
    Start(SMapSetup{"400", "400:300", "500:400"});
    const vec2 target = GlobalCentre(2, 1);
    const vec2 start = Map()->GetCurrentField();
    // A right click (the player's putting back of what is carried) takes no step.
    Map()->Click(ClickRight, target);
    FramesToStand();
    EXPECT_EQ(Map()->GetCurrentField(), start) << "a right click";
    Map()->Click(ClickLeft, target);
    FramesToStand();
    EXPECT_EQ(Map()->GetCurrentField(), vec2(2.0f, 1.0f));
    EXPECT_NEAR(Token()->GetGlobalPosition().x, target.x, 1e-3f);
    EXPECT_NEAR(Token()->GetGlobalPosition().y, target.y, 1e-3f);
}

TEST_F(MapWalkTest, ASpeedNotAboveZeroArrivesInTheFirstUpdateWithOneError)
{
    const LogCapture log;
    Start(SMapSetup{"0"});
    ClickField(2, 1);
    Step(1);
    EXPECT_FALSE(Map()->IsMoving());
    EXPECT_EQ(Map()->GetCurrentField(), vec2(2.0f, 1.0f));
    ClickField(3, 1);
    Step(1);
    EXPECT_EQ(Map()->GetDestinationNumber(), 1);
    EXPECT_EQ(log.Count("\"Move Speed\""), 1u) << testing::PrintToString(log.Lines());
}

TEST_F(MapWalkTest, AnObjectOfAnotherClassAmongTheDestinationsIsLeftOutWithAnError)
{
    const LogCapture log;
    Start(SMapSetup{"400", "0:0", "0:0", true});
    EXPECT_EQ(Map()->GetDestinationCount(), 2u);
    EXPECT_EQ(log.Count("Stray"), 1u) << testing::PrintToString(log.Lines());
    Step(2, 1);
    Step(3, 1);
    EXPECT_EQ(Map()->GetDestinationNumber(), 1);
}

TEST_F(MapWalkTest, ASkipPutsTheTokenOnTheLastDestination)
{
    Start();
    Step(2, 1);
    const LogCapture log{LogCapture::WithPrefix{}};
    m_base->InvokeSkip();
    Step(2);
    EXPECT_TRUE(m_base->IsFinished());
    EXPECT_EQ(log.Count("]:W:0: FinishGame"), 1u) << testing::PrintToString(log.Lines());
    EXPECT_EQ(FinishReports(*m_project, true), 1);
    EXPECT_EQ(Token()->GetGlobalPosition(), vec2(280.0f, 210.0f));
    EXPECT_EQ(Map()->GetDestinationNumber(), 2);
    EXPECT_EQ(Map()->GetStepsLeft(), 0);
}

// A map whose "Player Panel" names nothing takes no step (one could never
// arrive, and the map would stay busy), and a skip still finishes it, so
// that a lost token never holds up the game.
TEST_F(MapWalkTest, AMapWithoutItsTokenTakesNoStepAndASkipStillFinishesIt)
{
    SMapSetup setup;
    setup.token = false;
    Start(setup);
    EXPECT_TRUE(m_base->IsActive());
    ClickField(1, 0);
    Step(4);
    EXPECT_FALSE(Map()->IsMoving());
    EXPECT_TRUE(Map()->GetLastSteps().empty());
    EXPECT_FALSE(Map()->IsBusy(nullptr));
    EXPECT_FALSE(m_base->IsFinished());
    const LogCapture log{LogCapture::WithPrefix{}};
    m_base->InvokeSkip();
    Step(2);
    EXPECT_TRUE(m_base->IsFinished());
    EXPECT_EQ(log.Count("]:W:0: FinishGame"), 1u) << testing::PrintToString(log.Lines());
    EXPECT_EQ(FinishReports(*m_project, true), 1);
    EXPECT_FALSE(Map()->IsMoving());
    EXPECT_FALSE(Map()->IsBusy(nullptr)) << "a finished map waits for no step";
}

TEST_F(MapWalkTest, AResetStopsAWalkAndShowsTheTilesAroundTheStart)
{
    Start();
    Step(2, 1);
    ClickField(2, 2);
    Step(4);
    ASSERT_TRUE(Map()->IsMoving());
    m_base->ResetGame();
    EXPECT_FALSE(Map()->IsMoving());
    EXPECT_EQ(Map()->GetCurrentField(), vec2(1.0f, 1.0f));
    EXPECT_EQ(Token()->GetGlobalPosition(), vec2(120.0f, 90.0f));
    EXPECT_EQ(Map()->GetMoveTileField(CMapMinigame::kTileLeft), vec2(0.0f, 1.0f));
    EXPECT_TRUE(Map()->IsMoveTileShown(CMapMinigame::kTileLeft));
    EXPECT_EQ(Map()->GetShownFootprints(), 0);
    EXPECT_EQ(Map()->GetLastPos(), vec2(1.0f, 1.0f)) << "a reset stores the start field";
    Step(30);
    EXPECT_EQ(Token()->GetGlobalPosition(), vec2(120.0f, 90.0f)) << "the stopped step goes on no more";
}

TEST_F(MapWalkTest, AFastForwardEndsAStepAndAWholeWalkBack)
{
    Start();
    Step(1, 2);
    ClickField(2, 2);
    Step(2);
    EXPECT_TRUE(m_base->IsBusy(nullptr));
    m_base->FastForward();
    EXPECT_FALSE(Map()->IsMoving());
    EXPECT_FALSE(Map()->IsReturning());
    EXPECT_EQ(Map()->GetCurrentField(), vec2(1.0f, 1.0f));
    EXPECT_TRUE(Map()->IsMoveTileShown(CMapMinigame::kTileRight));
}

TEST_F(MapWalkTest, AStepSavedHalfwayGoesOnAfterTheLoad)
{
    Start();
    ClickField(2, 1);
    Step(5);
    SaveAndReload();
    ASSERT_TRUE(Map());
    EXPECT_TRUE(Map()->IsMoving());
    FramesToStand();
    EXPECT_EQ(Map()->GetCurrentField(), vec2(2.0f, 1.0f));
    EXPECT_EQ(Map()->GetStepsLeft(), 1);
    EXPECT_EQ(Map()->GetLastSteps().size(), 1u);
}

// A doctored save's play state at the ends of the range: "Steps Left" of
// the smallest int takes a step and walks back, a "Dest Num" outside the
// destinations comes back within them with an error naming the map, and one
// within is kept.
struct SMapStateCase
{
    const char* field;
    int value;
    int stepsLeft, destNum;
    size_t errors;
    bool walksBack;
};

class MapStoredStateTest : public MapWalkTest, public testing::WithParamInterface<SMapStateCase>
{
};

TEST_P(MapStoredStateTest, AStoredStateAtTheEndsOfTheIntRangeGivesASoundStep)
{
    const SMapStateCase& c = GetParam();
    Start();
    ASSERT_TRUE(SetPropertyValue(*Map(), c.field, c.value));
    const LogCapture log;
    SaveAndReload();
    ASSERT_TRUE(Map());
    EXPECT_EQ(log.Count("\"Dest Num\""), c.errors) << testing::PrintToString(log.Lines());
    EXPECT_EQ(Map()->GetDestinationNumber(), c.destNum);
    ClickField(2, 1);
    EXPECT_EQ(Map()->GetStepsLeft(), c.stepsLeft);
    FramesToStand();
    EXPECT_EQ(Map()->GetCurrentField(), c.walksBack ? vec2(1.0f, 1.0f) : vec2(2.0f, 1.0f));
}

INSTANTIATE_TEST_SUITE_P(Ends, MapStoredStateTest,
                         testing::Values(SMapStateCase{"Steps Left", std::numeric_limits<int>::min(),
                                                       std::numeric_limits<int>::min(), 0, 0, true},
                                         SMapStateCase{"Steps Left", std::numeric_limits<int>::max(),
                                                       std::numeric_limits<int>::max() - 1, 0, 0, false},
                                         SMapStateCase{"Dest Num", 1, 1, 1, 0, false},
                                         SMapStateCase{"Dest Num", 2, 1, 2, 0, false},
                                         SMapStateCase{"Dest Num", std::numeric_limits<int>::max(), 1, 2, 1, false},
                                         SMapStateCase{"Dest Num", std::numeric_limits<int>::min(), 1, 0, 1, false}));

// A stored field far off the grid or not a number shows no move tile and
// measures a sound number of steps.
TEST_F(MapWalkTest, AStoredFieldFarOffTheGridOrNotANumberShowsNoMoveTile)
{
    Start();
    for (const vec2& field : {vec2(1e30f, 1.0f), vec2(1.0f, -std::numeric_limits<float>::infinity()),
                              vec2(std::nanf(""), 1.0f), vec2(4096.0f, 1.0f)})
    {
        const std::shared_ptr<IProperty> property = Map()->FindProperty("Cur Pos", "");
        ASSERT_TRUE(property && property->SetValue(field));
        SaveAndReload();
        ASSERT_TRUE(Map());
        for (int tile = 0; tile < 4; ++tile)
            EXPECT_FALSE(Map()->IsMoveTileShown(tile)) << field.x << ":" << field.y << " tile " << tile;
    }
}

TEST(MapWalkRules, StepAnglesAndDistances)
{
    // (dx, dy) is the old cell minus the new one.
    EXPECT_FLOAT_EQ(CMapMinigame::GetStepAngle(0, 1), 0.0f) << "up";
    EXPECT_FLOAT_EQ(CMapMinigame::GetStepAngle(-1, 0), kPi / 2) << "right";
    EXPECT_FLOAT_EQ(CMapMinigame::GetStepAngle(0, -1), kPi) << "down";
    EXPECT_FLOAT_EQ(CMapMinigame::GetStepAngle(1, 0), 3 * kPi / 2) << "left";
    EXPECT_EQ(CMapMinigame::GetFieldDistance(vec2(1, 1), vec2(4, -1)), 5);
    // Far apart, infinitely or not a number: within the int range.
    EXPECT_EQ(CMapMinigame::GetFieldDistance(vec2(-3e9f, 0), vec2(3e9f, 0)), std::numeric_limits<int>::max());
    EXPECT_EQ(CMapMinigame::GetFieldDistance(vec2(0, 0), vec2(0, std::numeric_limits<float>::infinity())),
              std::numeric_limits<int>::max());
    EXPECT_EQ(CMapMinigame::GetFieldDistance(vec2(std::nanf(""), 0), vec2(2, 0)), 0);
}
// With the rig's renderer (map_walk.kelmmap: a 400 x 300 map at (100, 100)
// of 80 x 60 fields, start (1, 1), destinations (3, 1) and (3, 3)).
class MapWalkDrawTest : public MinigameRig
{
protected:
    void SetUp() override
    {
        Boot("map_walk.kelmmap", 1);
        if (HasFatalFailure())
            return;
        m_renderer = std::dynamic_pointer_cast<CGfxRenderer>(CKelm::GetCurrent()->GetRenderer());
        ASSERT_NE(m_renderer, nullptr);
        m_map = Find<CMapMinigame>("Screen.Map");
        ASSERT_NE(m_map, nullptr);
        Click("Screen.Plaque");
    }
    void StepTo(int x, int y)
    {
        ClickAt(100.0f + 80.0f * (float(x) + 0.5f), 100.0f + 60.0f * (float(y) + 0.5f));
        Seconds(0.3f);
    }
    std::shared_ptr<CGfxRenderer> m_renderer;
    std::shared_ptr<CMapMinigame> m_map;
};

// After three steps: the move tiles take the number after the minigame's
// subtree, footprint i the number after that plus i, and one number is kept
// for each recorded step, so nothing drawn later lands between them.
TEST_F(MapWalkDrawTest, TheTilesAndFootprintsAreNumberedAboveTheMinigamesSubtree)
{
    StepTo(2, 1);
    StepTo(3, 1);
    StepTo(3, 2);
    const size_t steps = m_map->GetGoodSteps().size() + m_map->GetLastSteps().size();
    ASSERT_EQ(steps, 3u);
    m_map->UpdateDrawOrder();
    const uint32_t base = m_map->GetTileDrawOrder();
    EXPECT_EQ(uint32_t(m_renderer->NextId()), base + 1 + uint32_t(steps)) << "one number kept per step";
    EXPECT_GT(int(base), Find<CWidget>("Screen.Map.Token")->GetDrawOrder()) << "above the token";
    const auto& footprints = m_map->GetFootprints();
    ASSERT_EQ(footprints.size(), size_t(CMapMinigame::kFootprintCount));
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(footprints[i]->GetDrawOrder(), base + 1 + uint32_t(i)) << "footprint " << i;
    EXPECT_TRUE(footprints[2]->IsVisible());
    EXPECT_FALSE(footprints[3]->IsVisible());
}

// A walk that would leave more than 99 footprints keeps 99: the oldest stay
// where they are and the newest steps leave none, though they still count
// (the walk reaches both destinations). The map holds 97 steps of earlier
// legs, the first of them from (4, 4), and walks the shortest way.
TEST_F(MapWalkDrawTest, AWalkPastNinetyNineStepsKeepsTheOldestNinetyNineFootprints)
{
    const std::shared_ptr<IProperty> earlier = m_map->FindProperty("Good Steps", "");
    ASSERT_NE(earlier, nullptr);
    ASSERT_TRUE(earlier->ResizeElements(97));
    ASSERT_TRUE(earlier->SetElementValue(0, "4:4"));
    const auto& footprints = m_map->GetFootprints();
    ASSERT_EQ(footprints.size(), size_t(CMapMinigame::kFootprintCount));
    struct SStep
    {
        int x, y;
        int shown;
    };
    for (const SStep& step : {SStep{2, 1, 98}, SStep{3, 1, 99}, SStep{3, 2, 99}, SStep{3, 3, 99}})
    {
        SCOPED_TRACE(std::to_string(step.x) + ":" + std::to_string(step.y));
        StepTo(step.x, step.y);
        EXPECT_EQ(m_map->GetShownFootprints(), step.shown);
        for (size_t i = 0; i < footprints.size(); ++i)
            EXPECT_EQ(footprints[i]->IsVisible(), int(i) < step.shown) << "footprint " << i;
    }
    EXPECT_TRUE(m_map->IsFinished());
    EXPECT_EQ(m_map->GetGoodSteps().size(), 101u);
    // The oldest footprint stays on (4, 4): the field's centre (360, 270)
    // less half a field, unturned.
    const matrix4& oldest = footprints[0]->GetTransform();
    EXPECT_FLOAT_EQ(oldest.m[3][0], 320.0f);
    EXPECT_FLOAT_EQ(oldest.m[3][1], 240.0f);
    const std::vector<float>& angles = m_map->GetFootRotations();
    ASSERT_EQ(angles.size(), size_t(CMapMinigame::kFootprintCount)) << "no angle past the last footprint";
    EXPECT_FLOAT_EQ(angles[97], kPi / 2);
    EXPECT_FLOAT_EQ(angles[98], kPi / 2);
    EXPECT_FLOAT_EQ(angles[99], kPi);
}

// An edited "Trail Alpha Mode" reaches the footprints already made.
TEST_F(MapWalkDrawTest, AnEditedTrailBlendModeReachesTheFootprints)
{
    const auto& footprints = m_map->GetFootprints();
    ASSERT_FALSE(footprints.empty());
    ASSERT_EQ(footprints[0]->GetBlendMode(), AlphaBlendMode(1));
    ASSERT_TRUE(SetPropertyValue(*m_map, "Trail Alpha Mode", 2));
    for (const std::shared_ptr<IGfxImage2D>& footprint : footprints)
        EXPECT_EQ(footprint->GetBlendMode(), AlphaBlendMode(2));
}

struct SGuideLine
{
    vec2 from;
    vec2 to;
    color tint;
};

// In an editor hierarchy the map of MapScene draws its guides from its
// global position (100, 50): the 80 x 60 grid in green, blue crosses on (3, 1) and (3, 3), a
// red one on the start (1, 1); in play it draws none.
TEST_F(MapWalkDrawTest, AnEditorHierarchyDrawsTheGridTheDestinationsAndTheStart)
{
    const std::shared_ptr<CGfxRenderer>& renderer = m_renderer;
    renderer->ClearDebugLines();
    m_map->UpdateDrawOrder();
    EXPECT_TRUE(renderer->GetDebugLines().empty()) << "a map in play draws no guides";

    SMapSetup setup;
    setup.position = "100:50";
    const std::string xml = MapScene(setup);
    const std::shared_ptr<CHierarchy> editor = CHierarchy::Create(true);
    std::vector<uint8_t> bytes(xml.begin(), xml.end());
    ASSERT_TRUE(editor->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, "edited"), true));
    const auto map = std::dynamic_pointer_cast<CMapMinigame>(editor->FindObjectByPath("Puzzle.Lock"));
    ASSERT_NE(map, nullptr);
    renderer->ClearDebugLines();
    map->UpdateDrawOrder();
    const std::vector<CGfxRenderer::SDebugLine>& lines = renderer->GetDebugLines();
    ASSERT_EQ(lines.size(), 11u + 11u + 2u * 2u + 2u);
    const color green(0.0f, 1.0f, 0.0f, 1.0f);
    const color blue(0.0f, 0.0f, 1.0f, 1.0f);
    const color red(1.0f, 0.0f, 0.0f, 1.0f);
    const SGuideLine expected[] = {
        {{100.0f, 50.0f}, {100.0f, 650.0f}, green},  // the first column line
        {{900.0f, 50.0f}, {900.0f, 650.0f}, green},  // the last
        {{100.0f, 50.0f}, {900.0f, 50.0f}, green},   // the first row line
        {{100.0f, 650.0f}, {900.0f, 650.0f}, green}, // the last
        {{360.0f, 125.0f}, {400.0f, 155.0f}, blue},  // the cross on (3, 1)
        {{400.0f, 125.0f}, {360.0f, 155.0f}, blue},  {{360.0f, 245.0f}, {400.0f, 275.0f}, blue}, // the cross on (3, 3)
        {{400.0f, 245.0f}, {360.0f, 275.0f}, blue},  {{200.0f, 125.0f}, {240.0f, 155.0f}, red},  // the start (1, 1)
        {{240.0f, 125.0f}, {200.0f, 155.0f}, red},
    };
    const size_t at[] = {0, 10, 11, 21, 22, 23, 24, 25, 26, 27};
    for (size_t k = 0; k < std::size(expected); ++k)
    {
        const CGfxRenderer::SDebugLine& line = lines[at[k]];
        EXPECT_TRUE(line.from.Equals(expected[k].from, 1e-3f) && line.to.Equals(expected[k].to, 1e-3f))
            << "line " << at[k] << ": " << line.from.x << "," << line.from.y << " - " << line.to.x << "," << line.to.y;
        EXPECT_TRUE(line.tint.r == expected[k].tint.r && line.tint.g == expected[k].tint.g &&
                    line.tint.b == expected[k].tint.b)
            << "line " << at[k];
    }
    editor->Finalize();
}

// A side of more fields than a map may have (4096) takes that many, with an
// error naming the map and the property, as loaded and as edited: the editor
// draws one guide line a field and the last, no more.
TEST_F(MapWalkDrawTest, ASideOfTooManyFieldsTakesTheMostAMapMayHave)
{
    const struct
    {
        const char* property;
        const char* value;
        int x, y;
    } cases[] = {{"Fields Count X", "5000", 4096, 10}, {"Fields Count Y", "2147483647", 10, 4096}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.property);
        std::string xml = MapScene();
        const std::string from = "<PROPERTY NAME=\"" + std::string(c.property) + "\">10</PROPERTY>";
        const size_t at = xml.find(from);
        ASSERT_NE(at, std::string::npos);
        xml.replace(at, from.size(), "<PROPERTY NAME=\"" + std::string(c.property) + "\">" + c.value + "</PROPERTY>");
        const LogCapture log;
        const std::shared_ptr<CHierarchy> editor = CHierarchy::Create(true);
        std::vector<uint8_t> bytes(xml.begin(), xml.end());
        ASSERT_TRUE(editor->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, "edited"), true));
        const auto map = std::dynamic_pointer_cast<CMapMinigame>(editor->FindObjectByPath("Puzzle.Lock"));
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(log.Count("Map minigame 'Root.Puzzle.Lock': \"" + std::string(c.property) + "\" " + c.value +
                            " is more than the 4096 fields a side may have; it has 4096"),
                  1u)
            << testing::PrintToString(log.With("Puzzle.Lock"));
        m_renderer->ClearDebugLines();
        map->UpdateDrawOrder();
        EXPECT_EQ(m_renderer->GetDebugLines().size(), size_t(c.x + 1 + c.y + 1 + 2 * 2 + 2));
        ASSERT_TRUE(SetPropertyValue(*map, c.property, 100000));
        EXPECT_EQ(log.Count("Map minigame 'Root.Puzzle.Lock': \"" + std::string(c.property) +
                            "\" 100000 is more than the 4096 fields a side may have; it has 4096"),
                  1u);
        m_renderer->ClearDebugLines();
        map->UpdateDrawOrder();
        EXPECT_EQ(m_renderer->GetDebugLines().size(), size_t(c.x + 1 + c.y + 1 + 2 * 2 + 2)) << "as edited";
        editor->Finalize();
    }
}
} // namespace MapWalkTests

// The standard row (tests/minigames/StandardTableTest.cpp) on
// tests/fixtures/minigames/map_walk.kelmmap: launched at the plaque, the
// token steps (2, 1), (3, 1) to the first destination and (3, 2), (3, 3) to
// the second. The wrong last move steps to (2, 2) instead, which uses up the
// leg's steps. Saved and reloaded after the first step.
Tarvo::Test::SMinigameRow MapWalkRow()
{
    using namespace Tarvo;
    using namespace Tarvo::Test;
    // A click on the field's centre of the map at (100, 100) (fields 80 x 60),
    // then the step's time.
    static const auto step = [](int x, int y)
    {
        return [x, y](MinigameRig& rig)
        {
            rig.ClickAt(100.0f + 80.0f * (float(x) + 0.5f), 100.0f + 60.0f * (float(y) + 0.5f));
            rig.Seconds(0.3f);
        };
    };
    SMinigameRow row;
    row.name = "MapWalk";
    row.scene = "map_walk.kelmmap";
    row.solve = {[](MinigameRig& rig) { rig.Click("Screen.Plaque"); }, step(2, 1), step(3, 1), step(3, 2),
                 step(3, 3)};
    row.wrongMove = step(2, 2);
    row.saveIndex = 2;
    row.minigame = "Screen.Map";
    row.afterSkip = [](MinigameRig& rig)
    {
        const auto map = rig.Find<CMapMinigame>("Screen.Map");
        ASSERT_TRUE(map);
        EXPECT_EQ(map->GetCurrentField(), vec2(3.0f, 3.0f));
        EXPECT_EQ(map->GetPlayerPos(), vec2(280.0f, 210.0f));
    };
    return row;
}

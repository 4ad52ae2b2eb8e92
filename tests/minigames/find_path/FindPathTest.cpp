// The find-path puzzle in process: path points S (start, special) (100, 100),
// C (checkpoint, special) (300, 100), E (end, special) (300, 300) and D
// (100, 300), linked S-C, C-E, S-D; a corridor of 40; a 20 x 20 path image at
// density 1. Drags go through the map panel's own gesture entries, so the
// events reach the minigame as the input system's would. A null renderer
// makes the meshes; a host notes the sounds.
#include "../PuzzleSceneXml.h"

#include "gfx/GfxCustomMesh2D.h"
#include "gfx/GfxRenderer.h"
#include "input/GestureEvents.h"
#include "minigames/core/MinigameObject.h"
#include "minigames/find_path/FindPath.h"
#include "minigames/pathpoints/Pathpoint.h"
#include "minigames/support/MinigameRig.h"
#include "objects/Scenario.h"
#include "scene/HierarchyHost.h"
#include "support/ScenarioXml.h"
#include "support/SoundRecordingHost.h"
#include "widgets/WidgetSupport.h"

#include <set>

#include <cmath>
#include <limits>

namespace FindPathTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

std::string Point(const char* name, int guid, vec2 at, std::initializer_list<int> next,
                  std::initializer_list<const char*> flags)
{
    std::string links;
    for (int link : next)
        links += (links.empty() ? "" : "|") + MinigameGuid(link);
    std::string xml = "<OBJECT NAME=\"" + std::string(name) + "\" CLASSNAME=\"CPathpoint\" GUID=\"" +
                      MinigameGuid(guid) + "\">\n  <SCHEMA><PROPERTY NAME=\"Transformation.Position\">" +
                      At(at.x, at.y) + "</PROPERTY><PROPERTY NAME=\"Next pathpoints\">" + links + "</PROPERTY>";
    for (const char* flag : flags)
        xml += "<PROPERTY NAME=\"" + std::string(flag) + "\">1</PROPERTY>";
    return xml + "</SCHEMA>\n</OBJECT>\n";
}

// "from-to" of every drawn segment, committed ones first.
std::vector<std::string> DrawnSegments(const CFindPathMinigame& game)
{
    std::vector<std::string> names;
    for (const auto* list : {&game.GetCommittedSegments(), &game.GetDragSegments()})
        for (const std::shared_ptr<SPathSegment>& segment : *list)
            names.push_back(segment->from.lock()->GetName() + "-" + segment->to.lock()->GetName());
    return names;
}

std::string RouteBoard()
{
    const std::string pieces =
        PuzzleObject("Map", "CMinigameObject", 230, {{"Width", "400"}, {"Height", "400"}}) +
        Point("S", 201, {100, 100}, {202, 204}, {"Start pathpoint", "Special pathpoint"}) +
        Point("C", 202, {300, 100}, {203}, {"Checkpoint pathpoint", "Special pathpoint"}) +
        Point("E", 203, {300, 300}, {}, {"End pathpoint", "Special pathpoint"}) + Point("D", 204, {100, 300}, {}, {}) +
        PuzzleObject("PathImage", "CPanel", 231,
                     {{"Width", "20"}, {"Height", "20"}, {"Texture Name", "path.png"}, {"Visible", "0"}}) +
        PuzzleObject("CheckImage", "CPanel", 232,
                     {{"Width", "30"}, {"Height", "30"}, {"Texture Name", "check.png"}, {"Visible", "0"}}) +
        SlidingScenarioXml("Out", MinigameGuid, 250, 231, 2.0f) + NoteEvent("OnFinished", 240, "route traced");
    return PuzzleScene("CFindPathMinigame",
                       {{"Map panel", MinigameGuid(230)},
                        {"Path texture", MinigameGuid(231)},
                        {"Checkpoint texture", MinigameGuid(232)},
                        {"Out of map borders scenario", MinigameGuid(250)},
                        {"Move Sound", "step.wav"}},
                       pieces);
}

class FindPathTest : public PuzzleSceneTest
{
protected:
    void SetUp() override
    {
        PuzzleSceneTest::SetUp();
        m_renderer = CreateGfxRenderer(nullptr, CKelm::GetCurrent(), RendererType::Null);
        ASSERT_NE(m_renderer, nullptr);
        CKelm::GetServiceSlots().renderer = m_renderer;
        m_previousHost = HierarchyHost::Get();
        HierarchyHost::Set(&m_host);
    }
    void TearDown() override
    {
        HierarchyHost::Set(m_previousHost);
        PuzzleSceneTest::TearDown();
        m_renderer.reset();
    }
    void Start()
    {
        Load(RouteBoard());
        m_base->LaunchGame();
        Step(1);
    }
    std::shared_ptr<CFindPathMinigame> Game() const { return Find<CFindPathMinigame>("Puzzle.Lock"); }
    std::shared_ptr<CPathpoint> PointNamed(const char* name) const
    {
        return Find<CPathpoint>(std::string("Puzzle.Lock.") + name);
    }
    std::shared_ptr<CMinigameObject> Map() const { return Find<CMinigameObject>("Puzzle.Lock.Map"); }
    void Begin(vec2 at)
    {
        m_drag = SDragGestureEventInfo();
        m_drag.position = at;
        m_drag.state = 3;
        Map()->HandleDragStart(&m_drag);
    }
    // The pointer moved to the point in steps, a frame between the reports.
    void MoveTo(vec2 to, int steps)
    {
        const vec2 from = m_drag.position;
        for (int i = 1; i <= steps; ++i)
        {
            m_drag.state = 4;
            m_drag.position = from + (float(i) / float(steps)) * (to - from);
            Map()->HandleDragUpdate(&m_drag);
            Step(1);
        }
    }
    void Release()
    {
        m_drag.state = 5;
        Map()->HandleDragEnd(&m_drag);
        Step(1);
    }
    std::vector<std::string> Drawn() const { return DrawnSegments(*Game()); }
    static const SGfxMeshArrays& MeshOf(const std::shared_ptr<IGfxCustom2D>& mesh)
    {
        return std::dynamic_pointer_cast<CGfxCustom2D>(mesh)->GetMesh();
    }
    bool Finished() const { return m_base->IsFinished(); }

    std::shared_ptr<IGfxRenderer> m_renderer;
    SoundRecordingHost m_host;
    IHierarchyHost* m_previousHost = nullptr;
    SDragGestureEventInfo m_drag;
};

TEST_F(FindPathTest, ADragFromStartOverTheCheckpointToTheEndFinishesOnReachingIt)
{
    Start();
    Begin({100, 100});
    ASSERT_TRUE(Game()->IsTracing());
    MoveTo({300, 100}, 8);
    EXPECT_EQ(Game()->GetCurrentPathpoint(), PointNamed("C"));
    MoveTo({300, 190}, 3);
    EXPECT_FALSE(Finished()) << "the end is reached only when the pointer is nearer to it than to C";
    MoveTo({300, 300}, 3);
    EXPECT_TRUE(Finished());
    EXPECT_EQ(FinishReports(*m_project, false), 1);
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"S-C", "C-E"}));
    Release();
    EXPECT_EQ(FinishReports(*m_project, false), 1) << "a finished game takes no more drags";
}

TEST_F(FindPathTest, ReachingTheCheckpointCommitsPlaysTheSoundAndFillsBothMeshes)
{
    Start();
    Begin({100, 100});
    MoveTo({300, 100}, 8);
    EXPECT_EQ(m_host.sounds, (std::vector<std::string>{"step.wav"}));
    EXPECT_EQ(Game()->GetAnchorPathpoint(), PointNamed("C"));
    // 200 px at one 20 px image per image width: ten quads.
    EXPECT_EQ(MeshOf(Game()->GetPathMesh()).positions.size(), 40u);
    EXPECT_EQ(MeshOf(Game()->GetPathMesh()).indices.size(), 60u);
    EXPECT_EQ(MeshOf(Game()->GetCheckpointMesh()).positions.size(), 4u);
    // The first image centred on S, the checkpoint's at C from its (zero) pivot.
    EXPECT_EQ(MeshOf(Game()->GetPathMesh()).positions.front(), vec2(90.0f, 90.0f));
    EXPECT_EQ(MeshOf(Game()->GetCheckpointMesh()).positions.back(), vec2(330.0f, 130.0f));

    // Out of the corridor: the drag's part is dropped, the scenario plays,
    // the committed S-C stays.
    MoveTo({300, 140}, 2);
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"S-C"}));
    MoveTo({200, 200}, 1);
    EXPECT_FALSE(Game()->IsTracing());
    EXPECT_TRUE(Find<CScenario>("Puzzle.Lock.Out")->IsPlaying());
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"S-C"}));
    Release();

    Begin({100, 100});
    EXPECT_FALSE(Game()->IsTracing()) << "a drag must begin at the last checkpoint";
    Release();
    Begin({300, 100});
    ASSERT_TRUE(Game()->IsTracing());
    MoveTo({300, 300}, 6);
    EXPECT_TRUE(Finished());
    EXPECT_EQ(m_host.sounds.size(), 1u) << "a checkpoint sounds once";
}

// A path image far too narrow for its segment draws as many images as the
// mesh's indices reach; one of no number as a width draws none.
TEST_F(FindPathTest, APathImageWithoutAUsableWidthDrawsNoMoreThanTheMeshHolds)
{
    const struct
    {
        float width;
        size_t positions;
    } cases[] = {{1e-30f, 0x10000u}, {std::numeric_limits<float>::quiet_NaN(), 0u}};
    for (const auto& c : cases)
    {
        Start();
        const auto image = Find<CHierarchyObject2D>("Puzzle.Lock.PathImage");
        ASSERT_NE(image, nullptr);
        ASSERT_TRUE(SetPropertyValue(*image, "Width", c.width));
        Begin({100, 100});
        MoveTo({300, 100}, 8);
        EXPECT_EQ(Game()->GetAnchorPathpoint(), PointNamed("C")) << c.width;
        EXPECT_EQ(MeshOf(Game()->GetPathMesh()).positions.size(), c.positions) << c.width;
        Release();
    }
}

// The route is traced where it is drawn: the pointer is taken into the frame
// the meshes lie in (from the minigame's corner), also with a pivot.
TEST_F(FindPathTest, OnAPivotedMinigameTheDragFollowsTheDrawnRoute)
{
    Start();
    Game()->SetPivot(vec2(0.0f, 60.0f)); // more than the corridor
    const auto drawnAt = [&](const char* name)
    {
        vec2 global;
        return Game()->LocalToGlobal(global, PointNamed(name)->GetPosition(), true);
    };
    Begin(drawnAt("S"));
    ASSERT_TRUE(Game()->IsTracing());
    MoveTo(drawnAt("C"), 8);
    EXPECT_EQ(Game()->GetCurrentPathpoint(), PointNamed("C"));
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"S-C"}));
    MoveTo(drawnAt("E"), 8);
    EXPECT_TRUE(Finished());
}

struct SStartCase
{
    const char* name;
    float distance; // from S, straight down
    bool traces;
};

class FindPathStartTest : public FindPathTest, public testing::WithParamInterface<SStartCase>
{
};

TEST_P(FindPathStartTest, ADragBeginsOnlyNearerThanTheCorridorToTheAnchor)
{
    Start();
    Begin({100.0f, 100.0f + GetParam().distance});
    EXPECT_EQ(Game()->IsTracing(), GetParam().traces);
}

INSTANTIATE_TEST_SUITE_P(Distances, FindPathStartTest,
                         testing::Values(SStartCase{"Inside", 39.9f, true}, SStartCase{"OnTheEdge", 40.0f, false}),
                         [](const testing::TestParamInfo<SStartCase>& info) { return info.param.name; });

struct SCorridorCase
{
    const char* name;
    float offset; // below the S-C connection, at x 180
    bool inside;
};

class FindPathCorridorTest : public FindPathTest, public testing::WithParamInterface<SCorridorCase>
{
};

// The distance to the connection is rounded to the nearest whole pixel.
TEST_P(FindPathCorridorTest, ThePointerStaysInsideOnlyNearerThanTheCorridorRounded)
{
    Start();
    Begin({100, 100});
    MoveTo({180.0f, 100.0f - GetParam().offset}, 1);
    EXPECT_EQ(Game()->IsTracing(), GetParam().inside);
    EXPECT_EQ(Find<CScenario>("Puzzle.Lock.Out")->IsPlaying(), !GetParam().inside);
}

INSTANTIATE_TEST_SUITE_P(Offsets, FindPathCorridorTest,
                         testing::Values(SCorridorCase{"RoundsDown", 39.4f, true},
                                         SCorridorCase{"RoundsUp", 39.6f, false}),
                         [](const testing::TestParamInfo<SCorridorCase>& info) { return info.param.name; });

TEST_F(FindPathTest, DistanceToASegmentMeasuresToTheNearestPointOfIt)
{
    struct SCase
    {
        vec2 point, a, b;
        unsigned expected;
    };
    const SCase cases[] = {
        {{50, 39.4f}, {0, 0}, {100, 0}, 39u},  // beside the middle
        {{50, 39.6f}, {0, 0}, {100, 0}, 40u},  // rounded to the nearest
        {{-30, 40}, {0, 0}, {100, 0}, 50u},    // before the start: to the start
        {{130, -40}, {0, 0}, {100, 0}, 50u},   // past the end: to the end
        {{3, 4}, {0, 0}, {0, 0}, 5u},          // a point segment
    };
    for (const SCase& c : cases)
        EXPECT_EQ(CFindPathMinigame::GetDistanceToSegment(c.point, c.a, c.b), c.expected)
            << c.point.x << ":" << c.point.y;
}

TEST_F(FindPathTest, ReleasingBetweenCheckpointsDropsOnlyTheDragsPart)
{
    Start();
    Begin({100, 100});
    MoveTo({100, 300}, 6);
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"S-D"}));
    MoveTo({100, 100}, 6);
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"S-D"})) << "walking back adds no second segment";
    Release();
    EXPECT_TRUE(Drawn().empty());
    EXPECT_TRUE(MeshOf(Game()->GetPathMesh()).positions.empty());
    Begin({100, 100});
    EXPECT_TRUE(Game()->IsTracing()) << "without a checkpoint reached the start is still the anchor";
}

TEST_F(FindPathTest, ASkipDrawsTheSpecialRouteAndEveryCheckpointThenFinishes)
{
    Start();
    m_base->AutoSolve();
    Step(1);
    EXPECT_TRUE(Finished());
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"S-C", "C-E"}));
    EXPECT_EQ(Game()->GetReachedCheckpoints().size(), 1u);
    EXPECT_EQ(MeshOf(Game()->GetCheckpointMesh()).positions.size(), 4u);
    // A second entry of the solved location draws the route once more, not twice.
    m_scene->EnterLocation();
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"S-C", "C-E"}));
    EXPECT_EQ(Game()->GetReachedCheckpoints().size(), 1u);
}

// The route up to the checkpoint and the checkpoint itself survive a save:
// the restored game is traced on from the checkpoint, not from the start.
TEST_F(FindPathTest, AGameRestoredUnfinishedGoesOnFromItsLastCheckpoint)
{
    Start();
    Begin({100, 100});
    MoveTo({300, 100}, 8);
    Release();
    SaveAndReload();
    m_scene->EnterLocation();
    Step(1);
    ASSERT_TRUE(Game());
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"S-C"}));
    EXPECT_EQ(Game()->GetReachedCheckpoints().size(), 1u);
    EXPECT_EQ(MeshOf(Game()->GetCheckpointMesh()).positions.size(), 4u);
    Begin({100, 100});
    EXPECT_FALSE(Game()->IsTracing()) << "the start is no longer the anchor";
    Release();
    Begin({300, 100});
    ASSERT_TRUE(Game()->IsTracing());
    MoveTo({300, 300}, 6);
    EXPECT_TRUE(Finished());
}

TEST_F(FindPathTest, TheMapPanelAsksForDragsButStaysInPlace)
{
    Start();
    std::set<int> kinds;
    Map()->GetExpectedGestures(kinds);
    EXPECT_EQ(kinds.count(1), 1u) << "the drag gesture";
    Begin({100, 100});
    EXPECT_EQ(m_drag.drawPriority, 7);
    MoveTo({200, 100}, 4);
    EXPECT_EQ(Map()->GetPosition(), vec2(0.0f, 0.0f));
}
} // namespace FindPathTests

Tarvo::Test::SMinigameRow FindPathRow()
{
    using namespace Tarvo;
    using namespace Tarvo::Test;
    // The map lies at (100, 100): S at (200, 200), C at (400, 200), E at (400, 400).
    SMinigameRow row;
    row.name = "FindPath";
    row.scene = "find_path.kelmmap";
    row.solve = {[](MinigameRig& rig) { rig.Click("Screen.Plaque"); },
                 [](MinigameRig& rig) { rig.DragAt(vec2(200.0f, 200.0f), vec2(200.0f, 0.0f), 8); },
                 [](MinigameRig& rig) { rig.DragAt(vec2(400.0f, 200.0f), vec2(0.0f, 200.0f), 8); }};
    // From C across the open map towards D: the pointer leaves the corridor.
    row.wrongMove = [](MinigameRig& rig) { rig.DragAt(vec2(400.0f, 200.0f), vec2(-200.0f, 200.0f), 8); };
    row.saveIndex = 1;
    row.minigame = "Screen.Route";
    row.afterSkip = [](MinigameRig& rig)
    {
        const auto game = rig.Find<CFindPathMinigame>("Screen.Route");
        ASSERT_TRUE(game);
        EXPECT_EQ(FindPathTests::DrawnSegments(*game), (std::vector<std::string>{"S-C", "C-E"}));
    };
    return row;
}

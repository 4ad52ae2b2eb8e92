// The gears labyrinth in process. Track: S (200, 300) start, P1 (300, 300),
// P2 (400, 300) special, P3 (500, 300), E (600, 300); links S-P1, P1-P2,
// P3-P2, P3-E; gear G carries P1, P2, P3 (skip rotation 90) and notes its
// "On Angle 90"; E's "OnPathpointPassed" finishes the minigame. The minigame
// stands in a 2D scene "Puzzle" whose view maps one to one. Drags go through
// the handle's own gesture entries, as the input system's would.
#include "../PuzzleSceneXml.h"

#include "input/GestureEvents.h"
#include "minigames/gears_labyrinth/GearsLabyrinth.h"
#include "minigames/gears_labyrinth/GearsLabyrinthObjects.h"
#include "minigames/support/MinigameRig.h"
#include "reflection/ClassField.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/FunctionImpl.h"
#include "reflection/TriggerImpl.h"
#include "support/LogCapture.h"
#include "widgets/WidgetSupport.h"

#include <cmath>
#include <limits>
#include <numbers>
#include <set>

namespace GearsLabyrinthTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

struct SLabPoint
{
    SLabPoint(const char* n, int g, vec2 a, std::vector<int> links, bool s = false, std::string inner = "")
        : name(n), guid(g), at(a), next(std::move(links)), special(s), children(std::move(inner))
    {
    }
    const char* name;
    int guid;
    vec2 at;
    std::vector<int> next;
    bool special;
    std::string children;
};

std::string LabPoint(const SLabPoint& p)
{
    std::string links;
    for (int link : p.next)
        links += (links.empty() ? "" : "|") + MinigameGuid(link);
    return PuzzleObject(p.name, "CGLPathpoint", p.guid,
                        {{"Transformation.Position", At(p.at.x, p.at.y)},
                         {"Next pathpoints", links},
                         {"Special pathpoint", p.special ? "1" : "0"}},
                        p.children);
}

std::string FinishOnPass(int guid)
{
    return PuzzleObject("OnPathpointPassed", "CHierarchyObject", guid, {},
                        PuzzleObject("Finish", "CFinishMinigameAction", guid + 1, {{"Target", MinigameGuid(70)}}));
}

// The gear's middle point may be left out (the faulty content case).
std::string Gear(bool withMiddle)
{
    return PuzzleObject("G", "CGearsLabyrinthGear", 120,
                        {{"Transformation.Position", At(400, 300)},
                         {"Pathpoint 1", MinigameGuid(102)},
                         {"Pathpoint 2", withMiddle ? MinigameGuid(103) : MinigameGuid(199)},
                         {"Pathpoint 3", MinigameGuid(104)},
                         {"Set skip rotation", "1"},
                         {"Skip rotation", "90"}},
                        NoteEvent("On Angle 90", 121, "angle 90"));
}

std::string Track(const std::vector<SLabPoint>& points, bool withMiddle = true, const std::string& extra = "")
{
    std::string pieces = PuzzleObject("H", "CGearsLabyrinthHandle", 110,
                                      {{"Width", "40"}, {"Height", "40"}, {"Skip pathpoint", MinigameGuid(105)}});
    for (const SLabPoint& p : points)
        pieces += LabPoint(p);
    pieces += Gear(withMiddle) + extra;
    const std::string lock = PuzzleObject("Lock", "CGearsLabyrinthMinigame", 70,
                                          {{"Handle 1", MinigameGuid(110)}, {"Start Pathpoint 1", MinigameGuid(101)}},
                                          pieces);
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<HIERARCHY>\n" +
           PuzzleObject("Root", "CHierarchyRoot", 51, {}, PuzzleObject("Puzzle", "CBaseScene2D", 60, {}, lock)) +
           "</HIERARCHY>\n";
}

std::vector<SLabPoint> StraightTrack()
{
    return {{"S", 101, {200, 300}, {102}},
            {"P1", 102, {300, 300}, {103}},
            {"P2", 103, {400, 300}, {}, true},
            {"P3", 104, {500, 300}, {103, 105}},
            {"E", 105, {600, 300}, {}, false, FinishOnPass(130)}};
}

class GearsLabyrinthTest : public PuzzleSceneTest
{
protected:
    void Start(const std::string& xml)
    {
        Load(xml);
        m_base->LaunchGame();
        std::set<int> kinds;
        Handle()->GetExpectedGestures(kinds);
    }
    std::shared_ptr<CGearsLabyrinthMinigame> Game() const { return Find<CGearsLabyrinthMinigame>("Puzzle.Lock"); }
    std::shared_ptr<CGearsLabyrinthHandle> Handle() const { return Find<CGearsLabyrinthHandle>("Puzzle.Lock.H"); }
    std::shared_ptr<CGearsLabyrinthGear> GearG() const { return Find<CGearsLabyrinthGear>("Puzzle.Lock.G"); }
    std::shared_ptr<CGLPathpoint> Point(const std::string& name) const
    {
        return Find<CGLPathpoint>("Puzzle.Lock." + name);
    }
    vec2 HandleAt() const { return Handle()->GetGlobalPosition(); }
    void Press(vec2 at)
    {
        m_drag = SDragGestureEventInfo();
        m_drag.position = at;
        m_drag.state = 3;
        Handle()->HandleDragStart(&m_drag);
    }
    void PointTo(vec2 at)
    {
        m_drag.state = 4;
        m_drag.position = at;
        Handle()->HandleDragUpdate(&m_drag);
    }
    void Release()
    {
        m_drag.state = 5;
        Handle()->HandleDragEnd(&m_drag);
    }
    // Frames until the handle's current point is the named one (at most the limit).
    int FramesUntilCurrent(const std::string& name, int limit)
    {
        for (int frame = 1; frame <= limit; ++frame)
        {
            Step(1);
            const std::shared_ptr<CGLPathpoint> current = Game()->GetCurrentPathpoint(0);
            if (current && current->GetName() == name)
                return frame;
        }
        return -1;
    }
    // The index of the first captured line holding the text, from the index on; -1 when none.
    int LineOf(const std::string& text, int from = 0) const
    {
        const std::vector<std::string> lines = m_log.Lines();
        for (size_t i = size_t(from); i < lines.size(); ++i)
            if (lines[i].find(text) != std::string::npos)
                return int(i);
        return -1;
    }

    LogCapture m_log;
    SDragGestureEventInfo m_drag;
};

TEST_F(GearsLabyrinthTest, PathPointLinksWorkBothWays)
{
    // A names B one way; C and D name each other, C loaded first.
    Start(Track({{"S", 101, {200, 300}, {}},
                 {"A", 140, {0, 0}, {141}},
                 {"B", 141, {10, 0}, {}},
                 {"C", 142, {0, 10}, {143}},
                 {"D", 143, {10, 10}, {142}}}));
    struct SCase
    {
        const char* point;
        std::vector<std::string> connections;
    };
    for (const SCase& c : std::vector<SCase>{{"A", {"B"}}, {"B", {"A"}}, {"C", {"D"}}, {"D", {"C", "C"}}})
    {
        const std::shared_ptr<CGLPathpoint> point = Point(c.point);
        ASSERT_TRUE(point) << c.point;
        std::vector<std::string> names;
        for (int k = 0; k < point->GetConnectedPathpointsCount(); ++k)
            names.push_back(point->GetConnectedPathpoint(k)->GetName());
        EXPECT_EQ(names, c.connections) << c.point;
        EXPECT_EQ(point->GetConnectedPathpoint(point->GetConnectedPathpointsCount()), nullptr);
        EXPECT_FALSE(point->IsVisible()) << "hidden in play";
    }
    // One segment per linked pair, its First the point whose list made it.
    std::vector<std::string> segments;
    for (const std::shared_ptr<SSegment>& s : Game()->GetSegments())
        segments.push_back(s->First.lock()->GetName() + "-" + s->Second.lock()->GetName());
    EXPECT_EQ(segments, (std::vector<std::string>{"A-B", "C-D"}));
}

// Every call of "Block" and "Unblock" is logged, also one that leaves the
// flag as it was.
TEST_F(GearsLabyrinthTest, BlockAndUnblockLogEveryCall)
{
    Start(Track(StraightTrack()));
    const std::shared_ptr<CGLPathpoint> p1 = Point("P1");
    const struct
    {
        bool block;
        bool blocked;
        size_t blockLines, unblockLines;
    } calls[] = {{true, true, 1, 0}, {true, true, 2, 0}, {false, false, 2, 1}, {false, false, 2, 2}, {true, true, 3, 2}};
    int n = 0;
    for (const auto& call : calls)
    {
        SCOPED_TRACE(n++);
        if (call.block)
            p1->Block();
        else
            p1->Unblock();
        EXPECT_EQ(p1->IsBlocked(), call.blocked);
        EXPECT_EQ(m_log.Count("LAB: Block P1"), call.blockLines);
        EXPECT_EQ(m_log.Count("LAB: Unblock P1"), call.unblockLines);
    }
}

// The handle's target: the set-up's position until its first drag, then the
// last pointer position, also after the drag was cancelled; a cancel ends the
// drag without forgetting that one happened.
TEST_F(GearsLabyrinthTest, TheHandleTargetsThePointerOnceDragged)
{
    Start(Track(StraightTrack()));
    const std::shared_ptr<CGearsLabyrinthHandle> handle = Handle();
    handle->SetTargetPosition(7.0f, 8.0f);
    EXPECT_EQ(handle->GetTargetPosition(), vec2(7.0f, 8.0f));
    EXPECT_FALSE(handle->WasDragged());
    Press({210.0f, 300.0f});
    EXPECT_TRUE(handle->IsDragging());
    EXPECT_EQ(handle->GetTargetPosition(), vec2(210.0f, 300.0f));
    PointTo({260.0f, 300.0f});
    m_drag.state = 5;
    handle->HandleDragCancel(&m_drag);
    EXPECT_FALSE(handle->IsDragging());
    EXPECT_TRUE(handle->WasDragged());
    handle->SetTargetPosition(7.0f, 8.0f);
    EXPECT_EQ(handle->GetTargetPosition(), vec2(260.0f, 300.0f));
}

// The handle's own skip move: onto its "Skip pathpoint", or nowhere when the
// field names no point.
TEST_F(GearsLabyrinthTest, TheHandleJumpsToItsSkipPathpointWhenItNamesOne)
{
    Start(Track(StraightTrack()));
    const vec2 start = HandleAt();
    ASSERT_NE(start, vec2(600.0f, 300.0f));
    struct SCase
    {
        std::string skipPathpoint;
        vec2 after;
    };
    for (const SCase& c : std::vector<SCase>{{"", start}, {MinigameGuid(105), vec2(600.0f, 300.0f)}})
    {
        SCOPED_TRACE(c.skipPathpoint);
        ASSERT_TRUE(SetPropertyValue(*Handle(), "Skip pathpoint", c.skipPathpoint));
        Handle()->MoveToSkipPathpoint();
        EXPECT_EQ(HandleAt(), c.after);
    }
}

// The pointer held exactly on a track's end point, or past it: the handle
// reaches the point (it becomes the handle's current point) instead of
// stalling just short of it.
TEST_F(GearsLabyrinthTest, AHandleReachesTheEndPointThePointerRestsOn)
{
    for (const vec2 pointer : {vec2(400.0f, 300.0f), vec2(400.0f, 340.0f), vec2(900.0f, 300.0f)})
    {
        SCOPED_TRACE(testing::PrintToString(pointer.x) + "," + testing::PrintToString(pointer.y));
        Start(Track({{"S", 101, {200, 300}, {102}}, {"P1", 102, {400, 300}, {}}}));
        Press(HandleAt());
        PointTo(pointer);
        EXPECT_GT(FramesUntilCurrent("P1", 64 * 5), 0) << "the handle stands at " << HandleAt().x;
        EXPECT_EQ(HandleAt(), vec2(400.0f, 300.0f));
        Release();
    }
}

TEST_F(GearsLabyrinthTest, TurnsChangeTheSettingAndWrapOnce)
{
    Start(Track(StraightTrack()));
    struct SCase
    {
        int from;
        void (CGearsLabyrinthGear::*turn)();
        int to;
        float radians;
    };
    const float q = std::numbers::pi_v<float> / 2.0f;
    const float e = std::numbers::pi_v<float> / 4.0f;
    const SCase cases[] = {{0, &CGearsLabyrinthGear::RotateLeft90, 270, -q},
                           {315, &CGearsLabyrinthGear::RotateRight45, 0, e},
                           {270, &CGearsLabyrinthGear::RotateRight90, 0, q},
                           {400, &CGearsLabyrinthGear::RotateRight90, 130, q},
                           {-100, &CGearsLabyrinthGear::RotateLeft90, 170, -q},
                           {90, &CGearsLabyrinthGear::RotateLeft45, 45, -e},
                           // Stored at the ends of the int range: wrapped once, within it.
                           {std::numeric_limits<int>::max(), &CGearsLabyrinthGear::RotateRight90,
                            std::numeric_limits<int>::max() - 270, q},
                           {std::numeric_limits<int>::min(), &CGearsLabyrinthGear::RotateLeft90,
                            std::numeric_limits<int>::min() + 270, -q}};
    const std::shared_ptr<CGearsLabyrinthGear> gear = GearG();
    for (const SCase& c : cases)
    {
        const std::shared_ptr<CClassField> field =
            CGearsLabyrinthGear::GetStaticTypeInfo()->FindField("gear_current_setting", "");
        ASSERT_TRUE(field && field->SetFromString(gear.get(), std::to_string(c.from), 0));
        gear->SetRotation(0.0f);
        ((*gear).*c.turn)();
        EXPECT_EQ(gear->GetSetting(), c.to) << c.from;
        EXPECT_TRUE(gear->IsRotating());
        Step(33);
        EXPECT_FALSE(gear->IsRotating());
        EXPECT_NEAR(gear->GetRotation(), c.radians, 1e-5f) << c.from;
    }
}

TEST_F(GearsLabyrinthTest, EntryTurnHoldsTheMiddleAndOpensTheFarSideAfterHalfASecond)
{
    Start(Track(StraightTrack()));
    const std::shared_ptr<CGearsLabyrinthGear> gear = GearG();
    const auto p1 = Point("P1"), p2 = Point("P2"), p3 = Point("P3");
    // P3 closed too, so that its opening is a change (and a line).
    p3->Block();
    gear->CheckPath(p1, p2);
    EXPECT_TRUE(p1->IsBlocked());
    EXPECT_TRUE(p2->IsBlocked());
    EXPECT_EQ(gear->GetSetting(), 90);
    // A turn asked for during the turn is logged and dropped.
    gear->RotateLeft90();
    EXPECT_EQ(m_log.Count("LAB: RotateLeft90 G"), 1u);
    EXPECT_EQ(gear->GetSetting(), 90);
    for (int frame = 1; frame <= 32; ++frame)
    {
        Step(1);
        ASSERT_TRUE(gear->IsRotating()) << frame;
        ASSERT_TRUE(p2->IsBlocked()) << frame;
    }
    EXPECT_NEAR(gear->GetRotation(), std::numbers::pi_v<float> / 2.0f, 1e-5f) << "frame 32 shows the end";
    const int before = int(m_log.Lines().size());
    Step(1);
    EXPECT_FALSE(gear->IsRotating());
    const int angle = LineOf("note: angle 90", before);
    const int open3 = LineOf("LAB: Unblock P3", before);
    const int open2 = LineOf("LAB: Unblock P2", before);
    ASSERT_GE(angle, 0);
    EXPECT_LT(angle, open3) << "the angle event fires while the way is still closed";
    EXPECT_LT(open3, open2);
    EXPECT_FALSE(p2->IsBlocked());
    EXPECT_FALSE(p3->IsBlocked());
    EXPECT_TRUE(p1->IsBlocked()) << "the way back stays closed";
    // Leaving toward P3 opens the side the handle came from at once.
    gear->CheckPath(p2, p3);
    EXPECT_FALSE(p1->IsBlocked());
    EXPECT_FALSE(p2->IsBlocked());
}

TEST_F(GearsLabyrinthTest, ChangedDirectionTurnsTheEntryTurnLeft)
{
    Start(Track(StraightTrack()));
    const std::shared_ptr<CGearsLabyrinthGear> gear = GearG();
    Tarvo::Function<void()> change;
    ASSERT_TRUE(gear->BindFunction("ChangeDirectionOfNextRotation", &change));
    const CallerPtr<void> bound = change.GetSharedCaller();
    ASSERT_TRUE(bound && bound->HasFunction());
    SEventCallInfo info{gear};
    const void* arguments[1] = {&info};
    ASSERT_TRUE(bound->CallIfFound(1, arguments));
    gear->CheckPath(Point("P1"), Point("P2"));
    EXPECT_EQ(m_log.Count("LAB: RotateRight90 G"), 1u);
    EXPECT_EQ(m_log.Count("LAB: RotateLeft90 G"), 1u);
    EXPECT_EQ(gear->GetSetting(), 270);
    Step(33);
    EXPECT_NEAR(gear->GetRotation(), -std::numbers::pi_v<float> / 2.0f, 1e-5f);
    // "unblock 3 after rotation" is still the side that opens.
    EXPECT_FALSE(Point("P3")->IsBlocked());
    EXPECT_TRUE(Point("P1")->IsBlocked());
}

TEST_F(GearsLabyrinthTest, AGearWithoutItsMiddlePointTouchesOnlyThePointsThatResolve)
{
    Start(Track(StraightTrack(), false));
    const std::shared_ptr<CGearsLabyrinthGear> gear = GearG();
    const auto p1 = Point("P1"), p2 = Point("P2"), p3 = Point("P3");
    p1->Block();
    p3->Block();
    p2->Block();
    // Arms the P3 side through a handle's step that concerns other points.
    gear->CheckPath(p3, Point("E"));
    gear->RotateRight90();
    Step(33);
    EXPECT_FALSE(gear->IsRotating());
    EXPECT_TRUE(p2->IsBlocked()) << "not the gear's point";
    EXPECT_TRUE(p1->IsBlocked());
    gear->CheckPath(p1, p2);
    EXPECT_FALSE(gear->IsRotating()) << "no entry without a middle point";
}

TEST_F(GearsLabyrinthTest, OneDragFrameMovesTheHandleAndTheSpeedStaysCapped)
{
    // H on a 200-unit segment from (200, 300) to (400, 300).
    Start(Track({{"S", 101, {200, 300}, {102}}, {"P1", 102, {400, 300}, {}}}));
    EXPECT_EQ(HandleAt(), vec2(200.0f, 300.0f));
    Press(HandleAt());
    PointTo({300.0f, 300.0f});
    Step(1);
    // 800 / 64 units/s, capped and kept as (20/21) of it: the frame's
    // travel is the kept speed's, 1/64 of (20/21) 12.5 units/s.
    EXPECT_NEAR(HandleAt().x - 200.0f, 0.18601f, 0.0001f);
    EXPECT_NEAR(HandleAt().x - 200.0f, Game()->GetVelocity(0) / 64.0f, 1e-4f);
    EXPECT_FLOAT_EQ(HandleAt().y, 300.0f);
    // Pulled far past the end: the speed never goes over 200 (20/21)^2, and the
    // handle stops exactly on the end point with its speed at 0.
    PointTo({900.0f, 300.0f});
    float fastest = 0.0f;
    for (int frame = 0; frame < 200; ++frame)
    {
        Step(1);
        fastest = std::max(fastest, std::fabs(Game()->GetVelocity(0)));
    }
    EXPECT_LE(fastest, 181.406f);
    EXPECT_GT(fastest, 181.0f);
    EXPECT_EQ(HandleAt(), vec2(400.0f, 300.0f));
    EXPECT_EQ(Game()->GetVelocity(0), 0.0f);
}

TEST_F(GearsLabyrinthTest, TheHandleStopsTwoSecondsAfterTheDragEnds)
{
    Start(Track({{"S", 101, {200, 300}, {102}}, {"P1", 102, {4200, 300}, {}}}));
    Press(HandleAt());
    PointTo({4100.0f, 300.0f});
    Step(64);
    Release();
    const vec2 released = HandleAt();
    Step(4);
    EXPECT_GT(HandleAt().x, released.x + 1.0f) << "the speed fades out after the drag";
    Step(124);
    const vec2 atTwoSeconds = HandleAt();
    Step(64);
    EXPECT_EQ(HandleAt(), atTwoSeconds);
    EXPECT_LT(atTwoSeconds.x, 4100.0f);
    // A new drag moves it again.
    Press(HandleAt());
    PointTo({4100.0f, 300.0f});
    Step(4);
    EXPECT_GT(HandleAt().x, atTwoSeconds.x);
}

TEST_F(GearsLabyrinthTest, AtAForkTheHandleTakesTheSegmentNearestTheTarget)
{
    // From S to F; F forks up to U (300, 200) and down to D (300, 400).
    struct SCase
    {
        vec2 target;
        const char* reached;
    };
    for (const SCase& c : {SCase{{330.0f, 120.0f}, "U"}, SCase{{330.0f, 480.0f}, "D"}})
    {
        Start(Track({{"S", 101, {200, 300}, {102}},
                     {"F", 102, {300, 300}, {106, 107}},
                     {"U", 106, {300, 200}, {}},
                     {"D", 107, {300, 400}, {}}}));
        Press(HandleAt());
        PointTo(c.target);
        EXPECT_GT(FramesUntilCurrent("F", 200), 0);
        EXPECT_GT(FramesUntilCurrent(c.reached, 200), 0) << c.reached;
        EXPECT_EQ(Game()->GetPreviousPathpoint(0)->GetName(), "F");
        Release();
        m_scene->Finalize();
    }
}

TEST_F(GearsLabyrinthTest, ABlockedPointIsEnteredButNotPassed)
{
    Start(Track(StraightTrack()));
    Point("P1")->Block();
    Press(HandleAt());
    PointTo({700.0f, 300.0f});
    Step(120);
    EXPECT_EQ(HandleAt(), vec2(300.0f, 300.0f));
    EXPECT_EQ(Game()->GetCurrentPathpoint(0)->GetName(), "S");
    EXPECT_EQ(m_log.Count("LAB: current"), 0u);
}

TEST_F(GearsLabyrinthTest, ATwoPointSegmentOfZeroLengthIsPassedAtOnce)
{
    // P1 and Q stand at one place. P1 comes first, so that its own link to Q
    // leads its connections and wins the tie with S-P1; the handle then passes
    // P1-Q within one frame and goes on to R.
    Start(Track({{"P1", 102, {300, 300}, {106}},
                 {"S", 101, {200, 300}, {102}},
                 {"Q", 106, {300, 300}, {107}},
                 {"R", 107, {400, 300}, {}}}));
    Press(HandleAt());
    PointTo({600.0f, 300.0f});
    ASSERT_GT(FramesUntilCurrent("P1", 200), 0);
    EXPECT_EQ(FramesUntilCurrent("Q", 3), 1) << "passed in the frame after it was entered";
    EXPECT_GT(FramesUntilCurrent("R", 200), 0);
    EXPECT_EQ(HandleAt(), vec2(400.0f, 300.0f));
}

TEST_F(GearsLabyrinthTest, DraggingAcrossTheGearRunsItsCycleAndTheEndPointFinishes)
{
    Start(Track(StraightTrack()));
    const std::shared_ptr<CGearsLabyrinthGear> gear = GearG();
    const auto p1 = Point("P1"), p2 = Point("P2"), p3 = Point("P3");
    Press(HandleAt());
    PointTo({700.0f, 300.0f});
    ASSERT_GT(FramesUntilCurrent("P2", 300), 0);
    EXPECT_EQ(m_log.Count("LAB: current P2 0 prev P1 0"), 1u);
    EXPECT_TRUE(p1->IsBlocked());
    EXPECT_TRUE(p2->IsBlocked());
    EXPECT_EQ(gear->GetSetting(), 90);
    // Frames 1-32 of the turn hold the handle on P2 although it is pulled on.
    for (int frame = 1; frame <= 32; ++frame)
    {
        Step(1);
        ASSERT_EQ(HandleAt(), vec2(400.0f, 300.0f)) << frame;
    }
    const int before = int(m_log.Lines().size());
    Step(1);
    EXPECT_GE(LineOf("note: angle 90", before), 0);
    EXPECT_FALSE(p3->IsBlocked());
    EXPECT_TRUE(p1->IsBlocked());
    ASSERT_GT(FramesUntilCurrent("P3", 200), 0);
    EXPECT_FALSE(p1->IsBlocked());
    EXPECT_FALSE(p2->IsBlocked());
    EXPECT_FALSE(m_base->IsFinished());
    ASSERT_GT(FramesUntilCurrent("E", 200), 0);
    EXPECT_TRUE(m_base->IsFinished());
    EXPECT_EQ(FinishReports(*m_project, false), 1);
}

TEST_F(GearsLabyrinthTest, ARestoredGameResumesOnTheSavedCurrentPoint)
{
    Start(Track(StraightTrack()));
    Press(HandleAt());
    PointTo({700.0f, 300.0f});
    ASSERT_GT(FramesUntilCurrent("P2", 300), 0);
    // Dragged on until the handle has left P2 toward P3.
    for (int frame = 0; frame < 64 && HandleAt().x <= 410.0f; ++frame)
        Step(1);
    Release();
    Step(2);
    const float between = HandleAt().x;
    ASSERT_GT(between, 400.0f);
    ASSERT_LT(between, 500.0f);
    SaveAndReload();
    m_scene->EnterLocation();
    EXPECT_EQ(HandleAt(), vec2(400.0f, 300.0f));
    EXPECT_EQ(Game()->GetCurrentPathpoint(0)->GetName(), "P2");
    EXPECT_EQ(Game()->GetPreviousPathpoint(0)->GetName(), "P1");
    EXPECT_TRUE(Point("P1")->IsBlocked()) << "the saved flags travel";
    std::set<int> kinds;
    Handle()->GetExpectedGestures(kinds);
    Press(HandleAt());
    PointTo({700.0f, 300.0f});
    ASSERT_GT(FramesUntilCurrent("E", 400), 0);
    EXPECT_TRUE(m_base->IsFinished());
}

TEST_F(GearsLabyrinthTest, AGameSavedDuringATurnEndsTheTurnWhenRestored)
{
    Start(Track(StraightTrack()));
    GearG()->CheckPath(Point("P1"), Point("P2"));
    Step(10);
    SaveAndReload();
    m_scene->EnterLocation();
    const std::shared_ptr<CGearsLabyrinthGear> gear = GearG();
    ASSERT_TRUE(gear->IsRotating());
    EXPECT_NEAR(gear->GetRotation(), std::numbers::pi_v<float> / 2.0f * 10.0f / 32.0f, 1e-5f);
    Step(22);
    EXPECT_TRUE(gear->IsRotating()) << "32 frames in all";
    EXPECT_TRUE(Point("P2")->IsBlocked());
    Step(1);
    EXPECT_FALSE(gear->IsRotating());
    EXPECT_NEAR(gear->GetRotation(), std::numbers::pi_v<float> / 2.0f, 1e-5f);
    EXPECT_FALSE(Point("P2")->IsBlocked());
    EXPECT_FALSE(Point("P3")->IsBlocked());
    EXPECT_TRUE(Point("P1")->IsBlocked());
}

// The turn ends in the first frame whose summed time passes half a second:
// with quarter-second frames the third; the second already shows the end.
TEST_F(GearsLabyrinthTest, QuarterSecondFramesEndTheTurnOnTheThird)
{
    Start(Track(StraightTrack()));
    const std::shared_ptr<CGearsLabyrinthGear> gear = GearG();
    gear->SetRotation(0.0f);
    gear->RotateRight90();
    const float q = std::numbers::pi_v<float> / 2.0f;
    gear->Update(0.25f);
    EXPECT_TRUE(gear->IsRotating());
    EXPECT_NEAR(gear->GetRotation(), q / 2.0f, 1e-5f);
    gear->Update(0.25f);
    EXPECT_TRUE(gear->IsRotating()) << "half a second is not past the turn";
    EXPECT_NEAR(gear->GetRotation(), q, 1e-5f);
    EXPECT_EQ(m_log.Count("note: angle 90"), 0u);
    gear->Update(0.25f);
    EXPECT_FALSE(gear->IsRotating());
    EXPECT_NEAR(gear->GetRotation(), q, 1e-5f);
    EXPECT_EQ(m_log.Count("note: angle 90"), 1u);
}

// A fast forward in a turn shows its end at once, fires the angle event and
// opens the armed side in the same call.
TEST_F(GearsLabyrinthTest, AFastForwardEndsTheTurnAndOpensTheArmedSide)
{
    Start(Track(StraightTrack()));
    const std::shared_ptr<CGearsLabyrinthGear> gear = GearG();
    const auto p1 = Point("P1"), p2 = Point("P2"), p3 = Point("P3");
    p3->Block();
    gear->SetRotation(0.0f);
    gear->CheckPath(p1, p2);
    gear->Update(0.1f);
    ASSERT_TRUE(gear->IsRotating());
    gear->FastForward();
    EXPECT_FALSE(gear->IsRotating());
    EXPECT_FALSE(gear->IsBusy());
    EXPECT_NEAR(gear->GetRotation(), std::numbers::pi_v<float> / 2.0f, 1e-5f);
    EXPECT_EQ(m_log.Count("note: angle 90"), 1u);
    EXPECT_FALSE(p3->IsBlocked());
    EXPECT_FALSE(p2->IsBlocked());
    EXPECT_TRUE(p1->IsBlocked());
}

// A redirected turn asked for during a turn uses up the redirect and is
// dropped; the next turn goes the way it is asked.
TEST_F(GearsLabyrinthTest, ARedirectAskedDuringATurnIsUsedUpAndDropped)
{
    Start(Track(StraightTrack()));
    const std::shared_ptr<CGearsLabyrinthGear> gear = GearG();
    gear->RotateRight90();
    ASSERT_EQ(gear->GetSetting(), 90);
    gear->ChangeDirectionOfNextRotation();
    gear->RotateLeft90();
    EXPECT_EQ(m_log.Count("LAB: RotateLeft90 G"), 1u);
    EXPECT_EQ(m_log.Count("LAB: RotateRight90 G"), 2u) << "the redirect logs its own line";
    EXPECT_EQ(gear->GetSetting(), 90);
    Step(33);
    ASSERT_FALSE(gear->IsRotating());
    gear->RotateLeft90();
    EXPECT_EQ(gear->GetSetting(), 0) << "the redirect was used up";
}

// Without "Unblock Automatically" the gear closes its points on entry and
// never opens them; a handle passing the middle twice opens nothing either.
TEST_F(GearsLabyrinthTest, WithoutUnblockAutomaticallyTheGearOpensNothing)
{
    Start(Track(StraightTrack()));
    const std::shared_ptr<CGearsLabyrinthGear> gear = GearG();
    ASSERT_TRUE(SetPropertyValue(*gear, "Unblock Automatically", false));
    const auto p1 = Point("P1"), p2 = Point("P2"), p3 = Point("P3");
    p3->Block();
    gear->CheckPath(p1, p2);
    Step(33);
    ASSERT_FALSE(gear->IsRotating());
    EXPECT_EQ(m_log.Count("note: angle 90"), 1u);
    gear->CheckPath(p2, p3);
    gear->CheckPath(p2, p2);
    EXPECT_TRUE(p1->IsBlocked());
    EXPECT_TRUE(p2->IsBlocked());
    EXPECT_TRUE(p3->IsBlocked());
    EXPECT_EQ(gear->GetSetting(), 90) << "the middle to itself starts no turn";
}

TEST_F(GearsLabyrinthTest, TheSkipPlacesTheHandleAndTheGear)
{
    Start(Track(StraightTrack()));
    m_base->AutoSolve();
    EXPECT_TRUE(m_base->IsFinished());
    EXPECT_EQ(HandleAt(), vec2(600.0f, 300.0f));
    EXPECT_NEAR(GearG()->GetRotation(), std::numbers::pi_v<float> / 2.0f, 1e-5f);
    EXPECT_EQ(GearG()->GetSetting(), 0) << "the skip shows the angle only";
    Press(HandleAt());
    PointTo({200.0f, 300.0f});
    Step(30);
    EXPECT_EQ(HandleAt(), vec2(600.0f, 300.0f)) << "a finished labyrinth moves nothing";
}
} // namespace GearsLabyrinthTests

Tarvo::Test::SMinigameRow GearsLabyrinthRow()
{
    using namespace Tarvo;
    using namespace Tarvo::Test;
    SMinigameRow row;
    row.name = "GearsLabyrinth";
    row.scene = "gears_labyrinth.kelmmap";
    // Onto the gear's middle point, then the quarter turn; then on to the end point.
    row.solve = {[](MinigameRig& rig) { rig.Click("Screen.Plaque"); },
                 [](MinigameRig& rig)
                 {
                     rig.Drag("Screen.Lab.H", vec2(250.0f, 0.0f), 80);
                     rig.Frames(40);
                 },
                 [](MinigameRig& rig)
                 {
                     rig.Drag("Screen.Lab.H", vec2(300.0f, 0.0f), 120);
                     rig.Frames(64);
                 }};
    // Back toward the start: the gear keeps the way back closed.
    row.wrongMove = [](MinigameRig& rig)
    {
        rig.Drag("Screen.Lab.H", vec2(-250.0f, 0.0f), 120);
        rig.Frames(64);
    };
    row.saveIndex = 2;
    row.finish = ERigFinish::ContentWired;
    // A load sets each handle on its current point (one left between two
    // points by a drag moves there).
    row.resetAtLoad = {"H#0"};
    row.minigame = "Screen.Lab";
    row.afterSkip = [](MinigameRig& rig)
    {
        const auto handle = rig.Find<CGearsLabyrinthHandle>("Screen.Lab.H");
        const auto gear = rig.Find<CGearsLabyrinthGear>("Screen.Lab.G");
        ASSERT_TRUE(handle && gear);
        EXPECT_EQ(handle->GetGlobalPosition(), vec2(600.0f, 300.0f));
        EXPECT_NEAR(gear->GetRotation(), std::numbers::pi_v<float> / 2.0f, 1e-5f);
    };
    return row;
}

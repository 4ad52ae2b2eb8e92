// The gear path in process: path points S (100, 300) start, A (300, 300), E
// (300, 100) end, linked S-A and A-E; gear K ("Solution 1" 0, setting 270)
// blocks A while it turns and notes its events; A notes its path-point
// events. The pointer is a stand-in input service's; the scene's own fast
// forward and a binary save and load stand for the game's.
#include "../PuzzleSceneXml.h"

#include "input/Input.h"
#include "input/InputPositionsTransformer.h"
#include "minigames/gear_path/GearPath.h"
#include "minigames/pathpoints/Pathpoint.h"
#include "minigames/support/MinigameRig.h"
#include "support/LogCapture.h"
#include "support/NullInput.h"
#include "widgets/Widget.h"
#include "widgets/WidgetSupport.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace GearPathTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

class CPointerInput : public Tarvo::Test::NullInput
{
public:
    IInputPositionsTransformer* GetPositionsTransformer() override { return &transformer; }
    vec2 GetPointerPosition() override { return pointer; }

    CInputPositionsTransformer transformer;
    vec2 pointer;
};

std::string GearPoint(const char* name, int guid, vec2 at, std::initializer_list<int> next, PuzzleProperties flags,
                      const std::string& children = "")
{
    std::string links;
    for (int link : next)
        links += (links.empty() ? "" : "|") + MinigameGuid(link);
    std::string xml = "<OBJECT NAME=\"" + std::string(name) + "\" CLASSNAME=\"CPathpoint\" GUID=\"" +
                      MinigameGuid(guid) + "\">\n  <SCHEMA><PROPERTY NAME=\"Transformation.Position\">" +
                      At(at.x, at.y) + "</PROPERTY><PROPERTY NAME=\"Next pathpoints\">" + links + "</PROPERTY>";
    for (const auto& [property, value] : flags)
        xml += "<PROPERTY NAME=\"" + property + "\">" + value + "</PROPERTY>";
    return xml + "</SCHEMA>\n" + children + "</OBJECT>\n";
}

std::string Board(vec2 a = {300, 300})
{
    const std::string aEvents =
        NoteEvent("OnPathpointPassedForward", 140, "A forward") + NoteEvent("OnPathpointPassed", 142, "A passed");
    const std::string pieces =
        PuzzleObject("Ball", "CWidget", 110, {{"Width", "20"}, {"Height", "20"}}) +
        GearPoint("S", 101, {100, 300}, {102}, {{"Start pathpoint", "1"}}) +
        GearPoint("A", 102, a, {103}, {}, aEvents) + GearPoint("E", 103, {300, 100}, {}, {{"End pathpoint", "1"}}) +
        PuzzleObject("K", "CGear", 120,
                     {{"Solution 1", "0"},
                      {"Solution 2", "0"},
                      {"gear_current_setting", "270"},
                      {"Pathpoint to block", MinigameGuid(102)}},
                     NoteEvent("On solved", 121, "K solved") + NoteEvent("On not solved", 123, "K not solved"));
    return PuzzleScene("CGearsMinigame", {{"Ball", MinigameGuid(110)}}, pieces);
}

class GearPathTest : public PuzzleSceneTest
{
protected:
    void SetUp() override
    {
        PuzzleSceneTest::SetUp();
        m_input = std::make_shared<CPointerInput>();
        CKelm::GetServiceSlots().input = m_input;
    }
    void Start(const std::string& xml = Board())
    {
        Load(xml);
        m_base->LaunchGame();
    }
    std::shared_ptr<CGearsMinigame> Game() const { return Find<CGearsMinigame>("Puzzle.Lock"); }
    std::shared_ptr<CGear> Gear() const { return Find<CGear>("Puzzle.Lock.K"); }
    vec2 BallAt() const { return Find<CWidget>("Puzzle.Lock.Ball")->GetGlobalPosition(); }
    size_t Notes(const std::string& text) const { return m_log.Count("note: " + text); }

    LogCapture m_log;
    std::shared_ptr<CPointerInput> m_input;
};

TEST_F(GearPathTest, OneFrameAcceleratesTheBallTowardThePointer)
{
    Start();
    EXPECT_EQ(BallAt(), vec2(100.0f, 300.0f));
    m_input->pointer = {300.0f, 50.0f};
    Step(1);
    EXPECT_NEAR(BallAt().x, 100.098f, 0.001f);
    EXPECT_FLOAT_EQ(BallAt().y, 300.0f);
    EXPECT_FLOAT_EQ(Game()->GetBallSpeed(), 6.25f);
    // The pointer exactly on the ball: the speed limit is 0 and the ball stops.
    m_input->pointer = BallAt();
    const vec2 held = BallAt();
    Step(3);
    EXPECT_EQ(BallAt(), held);
    EXPECT_EQ(Game()->GetBallSpeed(), 0.0f);
}

TEST_F(GearPathTest, TurnsChangeTheSettingTheOppositeWayToTheLabyrinthGear)
{
    Start();
    struct SCase
    {
        void (CGear::*turn)();
        int to;
        float radians;
    };
    const float q = std::numbers::pi_v<float> / 2.0f;
    const float e = std::numbers::pi_v<float> / 4.0f;
    // Each from the end of the one before: 270 +90, 0 -45, 315 +45, 0 -90.
    const SCase cases[] = {{&CGear::RotateLeft90, 0, -q},
                           {&CGear::RotateRight45, 315, -q + e},
                           {&CGear::RotateLeft45, 0, -q},
                           {&CGear::RotateRight90, 270, 0.0f}};
    const std::shared_ptr<CGear> gear = Gear();
    for (const SCase& c : cases)
    {
        ((*gear).*c.turn)();
        EXPECT_EQ(gear->GetSetting(), c.to);
        // A second request during the turn changes nothing.
        gear->RotateLeft90();
        EXPECT_EQ(gear->GetSetting(), c.to);
        Step(33);
        EXPECT_FALSE(gear->IsRotating());
        EXPECT_NEAR(gear->GetRotation(), c.radians, 1e-5f) << c.to;
    }
    // Each turn: "On not solved" at its start, then the check at its end.
    EXPECT_EQ(Notes("K solved"), 2u);
    EXPECT_EQ(Notes("K not solved"), 4u + 2u);
}

// Stored settings at the ends of the int range turn wrapped once, within
// the range, and the skip snaps from one end to a "Solution 1" at the other.
TEST_F(GearPathTest, StoredSettingsAtTheEndsOfTheIntRangeTurnAndSnapWithinIt)
{
    Start();
    const std::shared_ptr<CGear> gear = Gear();
    const struct
    {
        int from;
        void (CGear::*turn)();
        int to;
    } cases[] = {{std::numeric_limits<int>::max(), &CGear::RotateLeft90, std::numeric_limits<int>::max() - 270},
                 {std::numeric_limits<int>::min(), &CGear::RotateRight90, std::numeric_limits<int>::min() + 270}};
    for (const auto& c : cases)
    {
        ASSERT_TRUE(SetPropertyValue(*gear, "gear_current_setting", c.from));
        ((*gear).*c.turn)();
        EXPECT_EQ(gear->GetSetting(), c.to) << c.from;
        Step(33);
        EXPECT_FALSE(gear->IsRotating());
    }
    ASSERT_TRUE(SetPropertyValue(*gear, "gear_current_setting", std::numeric_limits<int>::min()));
    ASSERT_TRUE(SetPropertyValue(*gear, "Solution 1", std::numeric_limits<int>::max()));
    gear->SetRotation(0.0f);
    m_base->AutoSolve();
    EXPECT_EQ(gear->GetSetting(), std::numeric_limits<int>::max());
    EXPECT_TRUE(std::isfinite(gear->GetRotation()));
}

TEST_F(GearPathTest, TheBallWaitsAtTheTurningGearsPointThenTurnsToTheEndAndFinishes)
{
    Start();
    m_input->pointer = {300.0f, 50.0f};
    int frames = 0;
    while (BallAt().x < 295.0f && frames++ < 400)
        Step(1);
    ASSERT_LT(BallAt().x, 300.0f);
    Gear()->RotateLeft90();
    EXPECT_EQ(Gear()->GetSetting(), 0);
    EXPECT_EQ(Notes("K not solved"), 1u);
    for (int frame = 1; frame <= 32; ++frame)
    {
        Step(1);
        ASSERT_TRUE(Find<CPathpoint>("Puzzle.Lock.A")->IsBlocked()) << frame;
    }
    EXPECT_EQ(BallAt(), vec2(300.0f, 300.0f)) << "the ball waits at A";
    EXPECT_EQ(Notes("A passed"), 0u);
    EXPECT_EQ(Notes("K solved"), 0u);
    Step(1);
    EXPECT_FALSE(Find<CPathpoint>("Puzzle.Lock.A")->IsBlocked());
    EXPECT_EQ(Notes("K solved"), 1u);
    Step(1);
    EXPECT_EQ(Notes("A forward"), 1u);
    EXPECT_EQ(Notes("A passed"), 1u);
    const std::vector<std::string> lines = m_log.Lines();
    const auto forward =
        std::find_if(lines.begin(), lines.end(),
                     [](const std::string& l) { return l.find("note: A forward") != std::string::npos; });
    const auto passed = std::find_if(
        lines.begin(), lines.end(), [](const std::string& l) { return l.find("note: A passed") != std::string::npos; });
    EXPECT_LT(forward, passed);
    EXPECT_FALSE(m_base->IsFinished());
    frames = 0;
    while (!m_base->IsFinished() && frames++ < 400)
        Step(1);
    EXPECT_TRUE(m_base->IsFinished());
    EXPECT_FLOAT_EQ(BallAt().x, 300.0f);
    EXPECT_LE(BallAt().y, 110.0f + 1e-3f) << "finished within 10 units of E";
    EXPECT_GT(BallAt().y, 100.0f);
}

TEST_F(GearPathTest, TwoLinkedPointsAtOnePlaceArePassedAtOnce)
{
    // A on top of S: the first segment has no length.
    Start(Board({100, 300}));
    m_input->pointer = {300.0f, 50.0f};
    Step(1);
    EXPECT_TRUE(std::isfinite(BallAt().x) && std::isfinite(BallAt().y));
    Step(1);
    const std::shared_ptr<SGearPathSegment> segment = Game()->GetCurrentSegment();
    ASSERT_TRUE(segment);
    EXPECT_EQ(segment->Second.lock()->GetName(), "E") << "on A-E within a frame";
    int frames = 0;
    while (!m_base->IsFinished() && frames++ < 400)
        Step(1);
    EXPECT_TRUE(m_base->IsFinished());
}

TEST_F(GearPathTest, ThePointerBesideTheTrackBringsTheBallToRestAtTheNearestPointInsteadOfSwingingRoundIt)
{
    Start();
    // Above the middle of S-A and 40 or 100 units off it: the slow-down near
    // the pointer never comes into play.
    for (const float off : {40.0f, 100.0f})
    {
        SCOPED_TRACE(off);
        const float x = off == 40.0f ? 200.0f : 150.0f;
        m_input->pointer = {x, 300.0f - off};
        Step(120);
        for (int frame = 0; frame < 60; ++frame)
        {
            Step(1);
            ASSERT_EQ(BallAt(), vec2(x, 300.0f)) << frame;
            ASSERT_EQ(Game()->GetBallSpeed(), 0.0f) << frame;
        }
        EXPECT_FALSE(Game()->IsBusy(nullptr));
    }
}

TEST_F(GearPathTest, ThePointerLeadsNothingWhileADialogIsOpenNorAfterItUntilItMoves)
{
    Start();
    // Each pointer on S-A: the ball slows toward it and stands within 0.01.
    m_input->pointer = {200.0f, 300.0f};
    Step(180);
    const vec2 rest = BallAt();
    ASSERT_NEAR(rest.x, 200.0f, 0.01f);
    // Any object on the dialog stack stands for the in-game menu.
    const auto menu = Find<CHierarchyObject>("Puzzle");
    ASSERT_TRUE(menu && m_scene->PushDialog(menu));
    m_input->pointer = {280.0f, 300.0f};
    Step(60);
    EXPECT_EQ(BallAt(), rest) << "the pointer over the menu";
    m_scene->RemoveDialog(menu);
    Step(60);
    EXPECT_EQ(BallAt(), rest) << "the pointer where the menu's button was";
    m_input->pointer = {260.0f, 300.0f};
    Step(180);
    EXPECT_NEAR(BallAt().x, 260.0f, 0.01f) << "the pointer moved: it leads again";
    EXPECT_FLOAT_EQ(BallAt().y, 300.0f);
}

TEST_F(GearPathTest, AFastForwardPlaysTheBallsMoveOutAndTheLoadGoesOnWhereItRests)
{
    Start();
    // The lead above A-E's middle: S to A, through A, up to the rest point.
    m_input->pointer = {300.0f, 200.0f};
    Step(10);
    ASSERT_NE(Game()->GetBallSpeed(), 0.0f);
    ASSERT_TRUE(Game()->IsBusy(nullptr)) << "a moving ball is busy";
    m_scene->FastForward(1);
    // The lead on the track: the ball slows toward it and stands within
    // 0.01 of it.
    const vec2 rest = BallAt();
    EXPECT_FLOAT_EQ(rest.x, 300.0f);
    EXPECT_NEAR(rest.y, 200.0f, 0.01f);
    EXPECT_EQ(Game()->GetBallSpeed(), 0.0f);
    EXPECT_FALSE(Game()->IsBusy(nullptr));
    EXPECT_EQ(Notes("A passed"), 1u);
    EXPECT_EQ(Game()->GetCurrentSegment()->Second.lock()->GetName(), "E");

    SaveAndReload();
    Step(60);
    EXPECT_EQ(BallAt(), rest) << "on A-E where the save left it, the pointer resting";
    const std::shared_ptr<SGearPathSegment> segment = Game()->GetCurrentSegment();
    ASSERT_TRUE(segment);
    EXPECT_EQ(segment->First.lock()->GetName(), "A");
    EXPECT_EQ(segment->Second.lock()->GetName(), "E");
    m_input->pointer = {300.0f, 50.0f};
    int frames = 0;
    while (!m_base->IsFinished() && frames++ < 400)
        Step(1);
    EXPECT_TRUE(m_base->IsFinished());
    EXPECT_EQ(Notes("A passed"), 1u) << "no point passed again";
}

TEST_F(GearPathTest, TheSkipSnapsTheGearsAndPutsTheBallOnTheEnd)
{
    Start();
    Gear()->SetRotation(0.0f);
    m_base->AutoSolve();
    EXPECT_TRUE(m_base->IsFinished());
    EXPECT_EQ(Gear()->GetSetting(), 0);
    // From 270 to 0: three quarters the way a right turn goes.
    EXPECT_NEAR(Gear()->GetRotation(), std::numbers::pi_v<float> * 1.5f, 1e-5f);
    EXPECT_EQ(Notes("K solved"), 1u);
    EXPECT_EQ(BallAt(), vec2(300.0f, 100.0f));
}
} // namespace GearPathTests

Tarvo::Test::SMinigameRow GearPathRow()
{
    using namespace Tarvo;
    using namespace Tarvo::Test;
    SMinigameRow row;
    row.name = "GearPath";
    row.scene = "gear_path.kelmmap";
    // The gear's quarter turn opens A; the pointer above E leads the ball home.
    row.solve = {[](MinigameRig& rig) { rig.Click("Screen.Plaque"); },
                 [](MinigameRig& rig)
                 {
                     rig.Click("Screen.Turn K");
                     rig.Frames(40);
                 },
                 [](MinigameRig& rig)
                 {
                     rig.ClickAt(300.0f, 60.0f);
                     rig.Frames(240);
                 }};
    // The pointer left of the start: the ball stays.
    row.wrongMove = [](MinigameRig& rig)
    {
        rig.ClickAt(40.0f, 300.0f);
        rig.Frames(240);
    };
    row.saveIndex = 2;
    row.minigame = "Screen.Board";
    row.afterSkip = [](MinigameRig& rig)
    {
        const auto gear = rig.Find<CGear>("Screen.Board.K");
        const auto ball = rig.Find<CWidget>("Screen.Board.Ball");
        ASSERT_TRUE(gear && ball);
        EXPECT_EQ(gear->GetSetting(), 0);
        EXPECT_EQ(ball->GetGlobalPosition(), vec2(300.0f, 100.0f));
    };
    return row;
}

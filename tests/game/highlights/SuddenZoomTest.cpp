// The sudden zoom on a scene of one document: the view it shows each frame,
// the shift of a wide scene in a project that is not widescreen, its end
// with its scenario's end ("OnEnd": the trigger, then the actions), and its
// end when the scenario goes away mid-run or ends as it starts, and its
// running on when its scene goes away.
#include "game/actions/ActionTestSupport.h"

#include "game/highlights/SuddenZoom.h"
#include "input/ActiveWidgetsFilter.h"
#include "input/Input.h"
#include "objects/Scenario.h"
#include "scene2d/BaseScene2D.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
constexpr float kFrame = 1.0f / 64.0f;

class SuddenZoomTest : public ActionFixture
{
protected:
    void Build()
    {
        m_view = Make<CBaseScene2D>("Screen", "CBaseScene2D");
        m_view->SetViewPosition(vec2(0.0f, 0.0f));
        m_view->SetViewSize(vec2(800.0f, 600.0f));
        m_scenario = Make<CScenario>("Shake", "CScenario", m_view);
        SetText(*m_scenario, "Forced scenario time", "1");
        SetText(*m_scenario, "Force scenario time", "1");
        m_zoom = Make<CSuddenZoom>("Zoom", "CSuddenZoom", m_view);
        Refer(*m_zoom, "Sudden Zoom Scenario", m_scenario);
        SetText(*m_zoom, "Magnification", "2");
        SetText(*m_zoom, "Zooming Point", "400:300");
        Recorder("OnEnd_1", m_zoom);
        TakeFlowJournal();
    }
    void Frame()
    {
        m_scenario->Update(kFrame);
        m_zoom->Update(kFrame);
    }
    std::shared_ptr<CBaseScene2D> m_view;
    std::shared_ptr<CScenario> m_scenario;
    std::shared_ptr<CSuddenZoom> m_zoom;
};

TEST_F(SuddenZoomTest, ShowsTheMagnifiedAreaUntilItsScenarioEndsThenGivesEverythingBack)
{
    Build();
    m_view->GetDefaultZoomArea(); // the scene's own 800 x 600 area is its zoom area
    ASSERT_TRUE(m_zoom->StartSuddenZoom());
    {
        LogCapture log;
        EXPECT_FALSE(m_zoom->StartSuddenZoom());
        EXPECT_TRUE(log.Contains("already started!"));
    }
    const vec2 size = m_view->GetViewSize();
    // The zoom ends with its scenario's "OnEnd", and a scenario ends when its
    // clock passes its length: after frame 64 the clock stands at exactly
    // 1 s (64 steps of 1/64 s add up without rounding) and the scenario still
    // plays; frame 65 passes the second and ends both.
    for (int frame = 1; frame <= 64; ++frame)
    {
        Frame();
        ASSERT_TRUE(m_zoom->IsRunning()) << frame;
        const SZoomArea area = m_view->GetZoomArea();
        const float w = area.Area.GetWidth() / 2.0f, h = area.Area.GetHeight() / 2.0f;
        ASSERT_FLOAT_EQ(m_view->GetViewPosition().x, 400.0f - w / 2.0f) << frame;
        ASSERT_FLOAT_EQ(m_view->GetViewPosition().y, 300.0f - h / 2.0f) << frame;
        ASSERT_FLOAT_EQ(m_view->GetViewSize().x, w) << frame;
    }
    EXPECT_TRUE(TakeFlowJournal().empty());
    EXPECT_EQ(m_scenario->GetTime(), 1.0f);
    EXPECT_TRUE(m_scenario->IsPlaying());
    Frame();
    EXPECT_FALSE(m_scenario->IsPlaying());
    EXPECT_FALSE(m_zoom->IsRunning());
    EXPECT_EQ(m_view->GetViewPosition().x, 0.0f);
    EXPECT_EQ(m_view->GetViewSize().x, size.x);
    EXPECT_EQ(TakeFlowJournal(), (std::vector<std::string>{"fire OnEnd_1"}));
    // Idle, the scenario's end does nothing.
    m_zoom->OnScenarioEnd();
    EXPECT_TRUE(TakeFlowJournal().empty());
}

TEST_F(SuddenZoomTest, AScenarioThatGoesAwayEndsTheZoomWithAWarning)
{
    Build();
    ASSERT_TRUE(m_zoom->StartSuddenZoom());
    Frame();
    m_scenario->GetHierarchy()->DestroyObject(m_scenario);
    m_scenario.reset();
    LogCapture log;
    m_zoom->Update(kFrame);
    EXPECT_FALSE(m_zoom->IsRunning());
    EXPECT_TRUE(log.Contains("lost its scenario"));
    EXPECT_EQ(m_view->GetViewPosition().x, 0.0f);
    EXPECT_EQ(TakeFlowJournal(), (std::vector<std::string>{"fire OnEnd_1"}));
}

// A scenario whose "OnPlay" jumps it to its end ends while it is started:
// the zoom has ended by the time the start returns, "OnEnd" once, the view
// as it was, and it starts again.
TEST_F(SuddenZoomTest, AScenarioThatEndsAsItPlaysEndsTheZoomAtOnce)
{
    Build();
    const auto jump = Make<CActionLogic>("OnPlay_1", "CStopAnimAction", m_scenario);
    ASSERT_NE(jump, nullptr);
    Refer(*jump, "Scenario", m_scenario);
    SetText(*jump, "Jump To End", "1");
    ASSERT_TRUE(m_zoom->StartSuddenZoom());
    EXPECT_FALSE(m_scenario->IsPlaying());
    EXPECT_FALSE(m_zoom->IsRunning());
    EXPECT_EQ(TakeFlowJournal(), (std::vector<std::string>{"fire OnEnd_1"}));
    Frame();
    EXPECT_EQ(m_view->GetViewPosition().x, 0.0f);
    EXPECT_EQ(m_view->GetViewSize().x, 800.0f);
    EXPECT_TRUE(m_zoom->StartSuddenZoom());
    EXPECT_EQ(TakeFlowJournal(), (std::vector<std::string>{"fire OnEnd_1"}));
}

// The scene the zoom drives goes away while it runs (the zoom was moved out
// of it first): the zoom shows nothing more but runs on, input held, until
// its scenario ends; then "OnEnd" fires once.
TEST_F(SuddenZoomTest, AZoomWhoseSceneGoesAwayRunsOnUntilItsScenarioEnds)
{
    m_view = Make<CBaseScene2D>("Screen", "CBaseScene2D");
    m_view->SetViewSize(vec2(800.0f, 600.0f));
    m_scenario = Make<CScenario>("Shake", "CScenario");
    SetText(*m_scenario, "Forced scenario time", "1");
    SetText(*m_scenario, "Force scenario time", "1");
    const std::shared_ptr<CHierarchyObject> shelf = Make("Shelf", "CHierarchyObject");
    m_zoom = Make<CSuddenZoom>("Zoom", "CSuddenZoom", m_view);
    Refer(*m_zoom, "Sudden Zoom Scenario", m_scenario);
    Recorder("OnEnd_1", m_zoom);
    TakeFlowJournal();
    ASSERT_TRUE(m_zoom->StartSuddenZoom());
    Frame();
    ASSERT_TRUE(m_zoom->MoveTo(shelf, false));
    m_view->GetHierarchy()->DestroyObject(m_view);
    m_view.reset();
    LogCapture log;
    for (int frame = 2; frame <= 64; ++frame)
    {
        Frame();
        ASSERT_TRUE(m_zoom->IsRunning()) << frame;
    }
    EXPECT_TRUE(TakeFlowJournal().empty()) << "no end before the scenario's";
    EXPECT_FALSE(log.Contains("SuddenZoom")) << testing::PrintToString(log.Lines());
    Frame();
    EXPECT_FALSE(m_zoom->IsRunning());
    EXPECT_EQ(TakeFlowJournal(), (std::vector<std::string>{"fire OnEnd_1"}));
}
} // namespace

// ---- In a running game: clicks go to no widget while the zoom runs, and a
// wide scene of a 4:3 project is shown 128 further left.
#include "core/Kelm.h"
#include "input/Cursor.h"
#include "support/SceneXml.h"
#include "support/WindowedProject.h"

namespace
{
std::string ZoomRoom(const std::string& sceneClass)
{
    const auto guid = [](int n) { return "4900:1:0:0:0:0:0:0:0:" + std::to_string(n) + ":0"; };
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<HIERARCHY>\n<OBJECT NAME=\"Room\" CLASSNAME=\"CHierarchyRoot\" "
           "GUID=\"" + guid(1) + "\">\n<OBJECT NAME=\"Screen\" CLASSNAME=\"" + sceneClass + "\" GUID=\"" + guid(2) +
           "\">\n<OBJECT NAME=\"X\" CLASSNAME=\"CPanel\" GUID=\"" + guid(3) +
           "\"><SCHEMA><PROPERTY NAME=\"Transformation.Position\">200:250</PROPERTY><PROPERTY NAME=\"Width\">"
           "260</PROPERTY><PROPERTY NAME=\"Height\">80</PROPERTY><PROPERTY NAME=\"No Input\">0</PROPERTY></SCHEMA>"
           "<OBJECT NAME=\"OnClick\" CLASSNAME=\"CHierarchyObject\" GUID=\"" + guid(4) +
           "\"><OBJECT NAME=\"Log\" CLASSNAME=\"CLogDebugInfoAction\" GUID=\"" + guid(5) +
           "\"><SCHEMA><PROPERTY NAME=\"Log text\">event X OnClick</PROPERTY></SCHEMA></OBJECT></OBJECT></OBJECT>\n"
           "<OBJECT NAME=\"Shake\" CLASSNAME=\"CScenario\" GUID=\"" + guid(6) +
           "\"><SCHEMA><PROPERTY NAME=\"Forced scenario time\">1</PROPERTY><PROPERTY NAME=\"Force scenario time\">1"
           "</PROPERTY></SCHEMA></OBJECT>\n<OBJECT NAME=\"Zoom\" CLASSNAME=\"CSuddenZoom\" GUID=\"" + guid(7) +
           "\"><SCHEMA><PROPERTY NAME=\"Zooming Point\">400:300</PROPERTY><PROPERTY NAME=\"Magnification\">2"
           "</PROPERTY><PROPERTY NAME=\"Sudden Zoom Scenario\">" + guid(6) +
           "</PROPERTY></SCHEMA></OBJECT>\n</OBJECT>\n</OBJECT>\n</HIERARCHY>\n";
}

class SuddenZoomFrameLoop : public Tarvo::Test::WindowedProjectTest, public testing::WithParamInterface<const char*>
{
};

TEST_P(SuddenZoomFrameLoop, HoldsInputAndPointerThenGivesThemBack)
{
    const bool wide = std::string(GetParam()) == "CWideScene2D";
    Write("Game/zooming.kelmproject", Tarvo::Test::OneRoomProject("zooming", 4901));
    Write("Game/room.kelmmap", ZoomRoom(GetParam()));
    StartWindowedProject("zooming.kelmproject", "", 2);
    ASSERT_FALSE(HasFatalFailure());
    const auto root = std::dynamic_pointer_cast<CHierarchyObject>(m_scene->GetRoot());
    const auto zoom = Tarvo::Test::FindNamedBelow<CSuddenZoom>(root, "Zoom");
    const auto view = Tarvo::Test::FindNamedBelow<CBaseScene2D>(root, "Screen");
    ASSERT_TRUE(zoom && view);
    ASSERT_FALSE(m_project->IsWidescreen());
    const std::shared_ptr<ICursor> cursor = CKelm::Kelm()->GetCursor();
    ASSERT_NE(cursor, nullptr);
    const vec2 position = view->GetViewPosition(), size = view->GetViewSize();

    ASSERT_TRUE(zoom->StartSuddenZoom());
    Frames(1);
    const SZoomArea area = view->GetZoomArea();
    const vec2 shown(area.Area.GetWidth() / 2.0f, area.Area.GetHeight() / 2.0f);
    const vec2 centre(wide ? 272.0f : 400.0f, 300.0f);
    EXPECT_FLOAT_EQ(view->GetViewPosition().x + view->GetViewSize().x / 2.0f, centre.x);
    EXPECT_FLOAT_EQ(view->GetViewPosition().y + view->GetViewSize().y / 2.0f, centre.y);
    EXPECT_FLOAT_EQ(view->GetViewSize().x, shown.x);
    EXPECT_FALSE(cursor->IsLayerVisible(CSuddenZoom::kCursorLayer));
    // X lies under the middle of the screen, where the zoom's centre is shown.
    m_log->Clear();
    Click(512, 384);
    EXPECT_FALSE(m_log->Contains("event X OnClick"));

    Frames(70);
    EXPECT_FALSE(zoom->IsRunning());
    EXPECT_EQ(view->GetViewPosition().x, position.x);
    EXPECT_EQ(view->GetViewSize().x, size.x);
    EXPECT_TRUE(cursor->IsLayerVisible(CSuddenZoom::kCursorLayer));
    Click(300, 290);
    EXPECT_TRUE(m_log->Contains("event X OnClick"));
}

INSTANTIATE_TEST_SUITE_P(Scenes, SuddenZoomFrameLoop, testing::Values("CBaseScene2D", "CWideScene2D"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });
} // namespace

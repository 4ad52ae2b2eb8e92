// The sudden zoom on a scene of one document: the view it shows each frame,
// the shift of a wide scene in a project that is not widescreen, its end
// with its scenario's end ("OnEnd": the trigger, then the actions), and its
// end when the scenario goes away mid-run.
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
    // The scenario ends in the first frame past its second.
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
    Frame();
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
} // namespace

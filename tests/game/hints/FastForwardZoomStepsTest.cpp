// The automatic play-through over a close-up, in the game's own frame loop
// (one UpdateProject of 1/64 s per frame) on a hand-written location: a
// cupboard (zoom switcher) opens the close-up "Shelf" that holds a lever;
// the lever puts the bell outside into play. The real hint system names
// each step and the project performs it. Worked out by hand, the run is:
//   1. nothing to do outside, the walk finds the lever behind the cupboard:
//      the zoom switcher (kind 6) opens the shelf;
//   2. the shelf is the search root: the lever (kind 1);
//   3. nothing is left in the shelf and no switcher leads on from it:
//      close the close-up (kind 8);
//   4. outside again, the bell (kind 1);
// then nothing is left anywhere and the run stops for want of an action.
#include "game/zoom/ZoomContent.h"
#include "game/zoom/ZoomScene.h"
#include "objects/HintSearch.h"
#include "support/FastForwardSteps.h"
#include "support/WindowedProject.h"
#include "values/ValueText.h"
#include "widgets/HUDLink.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
namespace
{
const char* const kShelfGameProject = R"(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY>
  <OBJECT NAME="shelfgame" CLASSNAME="CProject" GUID="4530:0:0:0:0:0:0:0:0:1:0">
    <SCHEMA>
      <PROPERTY NAME="StartUp Hierarchy">4530:0:0:0:0:0:0:0:0:11:0</PROPERTY>
    </SCHEMA>
    <OBJECT NAME="Standard" CLASSNAME="CProject_GameContent" GUID="4530:0:0:0:0:0:0:0:0:10:0">
      <OBJECT NAME="room" CLASSNAME="CProject_Location" GUID="4530:0:0:0:0:0:0:0:0:11:0">
        <SCHEMA>
          <PROPERTY NAME="Filename">room.kelmmap</PROPERTY>
          <PROPERTY NAME="Custom ZoomScene">4530:1:0:0:0:0:0:0:0:10:0</PROPERTY>
        </SCHEMA>
      </OBJECT>
    </OBJECT>
  </OBJECT>
</HIERARCHY>
)";

std::string Guid(int n)
{
    return "4530:1:0:0:0:0:0:0:0:" + std::to_string(n) + ":0";
}

std::string Rect(int x, int y, int w, int h)
{
    return "<PROPERTY NAME=\"Transformation.Position\">" + std::to_string(x) + ":" + std::to_string(y) +
           "</PROPERTY><PROPERTY NAME=\"Width\">" + std::to_string(w) + "</PROPERTY><PROPERTY NAME=\"Height\">" +
           std::to_string(h) + "</PROPERTY>";
}

// A 0.25 s scenario whose end calls the zoom scene's function.
std::string Transition(const std::string& name, int id, const std::string& end)
{
    return "<OBJECT NAME=\"" + name + "\" CLASSNAME=\"CScenario\" GUID=\"" + Guid(id) +
           "\"><SCHEMA><PROPERTY NAME=\"Forced scenario time\">0.25</PROPERTY>"
           "<PROPERTY NAME=\"Force scenario time\">1</PROPERTY><TRIGGERS><TRIGGER name=\"OnEnd\" connections=\"1\">"
           "<FUNCTION empty=\"0\" FunID=\"void CZoomScene::" + end + "()\" GUID=\"" + Guid(10) +
           "\"/></TRIGGER></TRIGGERS></SCHEMA></OBJECT>";
}

std::string Room()
{
    const std::string play = [] {
        std::string text = "<TRIGGERS>";
        for (const auto& [trigger, scenario] : {std::pair<const char*, int>{"OnShow", 70}, {"OnHide", 75}})
            text += std::string("<TRIGGER name=\"") + trigger +
                    "\" connections=\"1\"><FUNCTION empty=\"0\" FunID=\"void CScenario::Play()\" GUID=\"" +
                    Guid(scenario) + "\"/></TRIGGER>";
        return text + "</TRIGGERS>";
    }();
    return R"(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY>
  <OBJECT NAME="Room" CLASSNAME="CHierarchyRoot" GUID=")" + Guid(1) + R"(">
    <OBJECT NAME="Hints" CLASSNAME="CHintSystem" GUID=")" + Guid(3) + R"("/>
    <OBJECT NAME="Screen" CLASSNAME="CBaseScene2D" GUID=")" + Guid(2) + R"(">
      <OBJECT NAME="Cupboard" CLASSNAME="CZoomSwitcher" GUID=")" + Guid(4) + R"("><SCHEMA>)" + Rect(100, 500, 200, 150) +
           "<PROPERTY NAME=\"Target\">" + Guid(30) + R"(</PROPERTY></SCHEMA></OBJECT>
      <OBJECT NAME="Bell" CLASSNAME="CActiveElement" GUID=")" + Guid(5) + R"("><SCHEMA>)" + Rect(600, 100, 80, 80) +
           R"(<PROPERTY NAME="No Input">1</PROPERTY></SCHEMA>
        <OBJECT NAME="OnUse" CLASSNAME="CHierarchyObject" GUID=")" + Guid(6) + R"(">
          <OBJECT NAME="Rung" CLASSNAME="CDeactivateAction" GUID=")" + Guid(7) + R"("/>
        </OBJECT>
      </OBJECT>
      <OBJECT NAME="Zooms" CLASSNAME="CZoomScene" GUID=")" + Guid(10) + R"("><SCHEMA>)" + Rect(300, 200, 400, 300) +
           "<PROPERTY NAME=\"Visible\">0</PROPERTY><PROPERTY NAME=\"Content Node\">" + Guid(12) +
           "</PROPERTY><PROPERTY NAME=\"PopUp Node\">" + Guid(14) + "</PROPERTY>" + play + R"(</SCHEMA>
        <OBJECT NAME="ContentHolder" CLASSNAME="CWidget" GUID=")" + Guid(11) + R"(">
          <OBJECT NAME="ContentNode" CLASSNAME="CWidget" GUID=")" + Guid(12) + R"(">
            <OBJECT NAME="Shelf" CLASSNAME="CZoomContent" GUID=")" + Guid(30) + R"("><SCHEMA>)" +
           Rect(0, 0, 400, 300) + R"(<PROPERTY NAME="Visible">0</PROPERTY></SCHEMA>
              <OBJECT NAME="Lever" CLASSNAME="CActiveElement" GUID=")" + Guid(31) + R"("><SCHEMA>)" +
           Rect(20, 20, 100, 50) + R"(</SCHEMA>
                <OBJECT NAME="OnUse" CLASSNAME="CHierarchyObject" GUID=")" + Guid(32) + R"(">
                  <OBJECT NAME="Free The Bell" CLASSNAME="CActivateAction" GUID=")" + Guid(33) +
           R"("><SCHEMA><PROPERTY NAME="Target">)" + Guid(5) + R"(</PROPERTY></SCHEMA></OBJECT>
                  <OBJECT NAME="Pulled" CLASSNAME="CDeactivateAction" GUID=")" + Guid(34) + R"("/>
                </OBJECT>
              </OBJECT>
            </OBJECT>
          </OBJECT>
        </OBJECT>
        <OBJECT NAME="PopUpHolder" CLASSNAME="CWidget" GUID=")" + Guid(13) + R"(">
          <OBJECT NAME="PopUps" CLASSNAME="CWidget" GUID=")" + Guid(14) + R"("/>
        </OBJECT>
        )" + Transition("ShowAnim", 70, "AfterShow") + Transition("HideAnim", 75, "AfterHide") + R"(
      </OBJECT>
    </OBJECT>
  </OBJECT>
</HIERARCHY>
)";
}

// The HUD as the fast forward sees it: present and taking input.
class InteractiveHUD final : public IHUDLink
{
public:
    void ShowCursorContextText(const std::string&, const color&, const std::string&) override {}
    void HideCursorContextText() override {}
    bool GetCursorContextFontName(std::string&) override { return false; }
    std::shared_ptr<CHierarchyObject> GetTouchDeviceSwitcherScenario() override { return nullptr; }
    bool IsInteractive() override { return true; }
    std::shared_ptr<CHierarchyObject> GetHUDObject() override { return nullptr; }
};

// The hint each step performed (the last one its search found), steps that
// found none left out.
std::vector<std::string> PerformedSteps(const std::string& log)
{
    return Tarvo::Test::PerformedFastForwardSteps(log, false);
}

class FastForwardZoomStepsTest : public Tarvo::Test::WindowedProjectTest
{
protected:
    void SetUp() override
    {
        m_savedSeed = GetHintSeed();
        Write("Game/shelfgame.kelmproject", kShelfGameProject);
        Write("Game/room.kelmmap", Room());
        StartWindowedProject("shelfgame.kelmproject", "room", 1);
        SetHUDLink(m_hud);
    }
    void TearDown() override
    {
        ClearHUDLink(m_hud.get());
        WindowedProjectTest::TearDown();
        SetHintCustomSeedMode(false);
        SetHintSeed(m_savedSeed);
    }
    std::shared_ptr<InteractiveHUD> m_hud = std::make_shared<InteractiveHUD>();
    int32_t m_savedSeed = 0;
};

TEST_F(FastForwardZoomStepsTest, TheRunOpensTheCloseUpUsesWhatIsInsideClosesItAndGoesOnOutside)
{
    ASSERT_FALSE(HasFatalFailure());
    const auto shelf = std::dynamic_pointer_cast<CZoomContent>(
        m_scene->FindObjectById(ParseGuid(Guid(30).c_str())));
    ASSERT_NE(shelf, nullptr);
    ASSERT_TRUE(m_project->SetFastForwardSeed(7));
    ASSERT_TRUE(m_project->StartAutomaticFastForward(-1));
    // A step a frame; the run then has eleven frames without an action
    // before it stops. (The scene's root takes the name of its node.)
    Frames(60);
    std::string log;
    for (const std::string& line : m_log->Lines())
        log += line + "\n";
    EXPECT_EQ(PerformedSteps(log), (std::vector<std::string>{
                                       "on Zoom switcher: Cupboard, target: room.Screen.Zooms.ContentHolder."
                                       "ContentNode.Shelf",
                                       "Use Object: Lever",
                                       "On Close zoom: Shelf",
                                       "Use Object: Bell",
                                   }))
        << log;
    EXPECT_TRUE(m_log->Contains("HintSystem found no action to take! Stop FastForward!")) << log;
    EXPECT_FALSE(m_log->Contains("Fast forward: the hint")) << log;
    EXPECT_FALSE(m_project->IsFastForwarding());
    // The shelf was closed again and nothing is shown.
    EXPECT_EQ(CZoomScene::GetShownZoomContent(), nullptr);
    EXPECT_FALSE(shelf->IsVisible());
}
} // namespace
} // namespace Tarvo

// Close-ups in the game's own frame loop: a hand-written location whose zoom
// scene plays 0.5 s content scenarios at each opening and closing (their
// ends call "AfterShow", "AfterShowNext" and "AfterHide" back), pointer and
// button events pushed as SDL events into a window whose records reach the
// widgets through the real input path, one UpdateProject of 1/64 s per frame.
// Nothing sleeps.
#include "core/Kelm.h"
#include "game/zoom/ZoomActions.h"
#include "game/zoom/ZoomContent.h"
#include "game/zoom/ZoomScene.h"
#include "game/zoom/ZoomSwitcher.h"
#include "gfx/GfxImage2D.h"
#include "input/Cursor.h"
#include "objects/Key.h"
#include "project/Project.h"
#include "project/ProjectNodes.h"
#include "reflection/Property.h"
#include "scene/ActionLogic.h"
#include "scene/GameSoundTable.h"
#include "../actions/ActionTestSupport.h"
#include "support/WindowedProject.h"
#include "values/ValueText.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
namespace
{
const char* const kZoomFrameLoopProject = R"(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY>
  <OBJECT NAME="closeups" CLASSNAME="CProject" GUID="4520:0:0:0:0:0:0:0:0:1:0">
    <SCHEMA>
      <PROPERTY NAME="StartUp Hierarchy">4520:0:0:0:0:0:0:0:0:11:0</PROPERTY>
    </SCHEMA>
    <OBJECT NAME="Standard" CLASSNAME="CProject_GameContent" GUID="4520:0:0:0:0:0:0:0:0:10:0">
      <OBJECT NAME="room" CLASSNAME="CProject_Location" GUID="4520:0:0:0:0:0:0:0:0:11:0">
        <SCHEMA>
          <PROPERTY NAME="Filename">room.kelmmap</PROPERTY>
          <PROPERTY NAME="Custom ZoomScene">4520:1:0:0:0:0:0:0:0:10:0</PROPERTY>
        </SCHEMA>
      </OBJECT>
      <OBJECT NAME="hall" CLASSNAME="CProject_Location" GUID="4520:0:0:0:0:0:0:0:0:12:0">
        <SCHEMA><PROPERTY NAME="Filename">hall.kelmmap</PROPERTY></SCHEMA>
      </OBJECT>
    </OBJECT>
    <OBJECT NAME="Other" CLASSNAME="CProject_GameContent" GUID="4520:0:0:0:0:0:0:0:0:20:0">
      <OBJECT NAME="far" CLASSNAME="CProject_Location" GUID="4520:0:0:0:0:0:0:0:0:21:0">
        <SCHEMA><PROPERTY NAME="Filename">far.kelmmap</PROPERTY></SCHEMA>
      </OBJECT>
    </OBJECT>
  </OBJECT>
</HIERARCHY>
)";

const char* const kHall = R"(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY>
  <OBJECT NAME="Hall" CLASSNAME="CHierarchyRoot" GUID="4520:2:0:0:0:0:0:0:0:1:0">
    <OBJECT NAME="Screen" CLASSNAME="CBaseScene2D" GUID="4520:2:0:0:0:0:0:0:0:2:0"/>
  </OBJECT>
</HIERARCHY>
)";

// A 0.5 s scenario on the marker's position whose end calls a function of
// the zoom scene; its two keys are the named key fields of the scene.
std::string Scenario(const std::string& name, int id, const std::string& property, const std::string& keyClass,
                     const std::vector<std::string>& ends)
{
    const auto guid = [](int n) { return "4520:1:0:0:0:0:0:0:0:" + std::to_string(n) + ":0"; };
    std::string text = "<OBJECT NAME=\"" + name + "\" CLASSNAME=\"CScenarioEx\" GUID=\"" + guid(id) + "\"><SCHEMA><TRIGGERS>";
    text += "<TRIGGER name=\"OnEnd\" connections=\"" + std::to_string(ends.size()) + "\">";
    for (const std::string& end : ends)
        text += "<FUNCTION empty=\"0\" FunID=\"void CZoomScene::" + end + "()\" GUID=\"" + guid(10) + "\"/>";
    text += "</TRIGGER></TRIGGERS></SCHEMA>";
    text += "<OBJECT NAME=\"Track\" CLASSNAME=\"CTrack\" GUID=\"" + guid(id + 1) + "\"><SCHEMA>";
    text += "<PROPERTY NAME=\"Object\">" + guid(9) + "</PROPERTY><PROPERTY NAME=\"Property\">" + property +
            "</PROPERTY></SCHEMA>";
    for (int k = 0; k < 2; ++k)
        text += "<OBJECT NAME=\"Key" + std::to_string(k) + "\" CLASSNAME=\"" + keyClass + "\" GUID=\"" +
                guid(id + 2 + k) + "\"><SCHEMA><PROPERTY NAME=\"Time Offset\">" + (k ? "0.5" : "0") +
                "</PROPERTY></SCHEMA></OBJECT>";
    text += "</OBJECT></OBJECT>";
    return text;
}

// The room: a zoom switcher to Desk at (100, 500) and one to Shelf at (750,
// 50); the zoom scene at (300, 200), 400 x 300. Desk holds a button, a pop-up
// switcher to Letter (flying back to the tray at (900, 700)), a second one to
// Note and a zoom switcher to Drawer. Each opening and closing plays a 0.5 s
// scenario; the opening's keys are the scene's key fields.
std::string ZoomFrameLoopRoom()
{
    const auto guid = [](int n) { return "4520:1:0:0:0:0:0:0:0:" + std::to_string(n) + ":0"; };
    const auto prop = [](const std::string& name, const std::string& value)
    { return "<PROPERTY NAME=\"" + name + "\">" + value + "</PROPERTY>"; };
    const auto rect = [&](const std::string& x, const std::string& y, const std::string& w, const std::string& h)
    { return prop("Transformation.Position", x + ":" + y) + prop("Width", w) + prop("Height", h); };
    const auto object = [&](const std::string& name, const std::string& cls, int id, const std::string& schema,
                            const std::string& children = "")
    {
        return "<OBJECT NAME=\"" + name + "\" CLASSNAME=\"" + cls + "\" GUID=\"" + guid(id) + "\"><SCHEMA>" + schema +
               "</SCHEMA>" + children + "</OBJECT>";
    };
    const auto note = [&](const std::string& event, int id, const std::string& text, const std::string& children = "")
    { return object(event + "_Note" + std::to_string(id), "CLogDebugInfoAction", id, prop("Log text", text), children); };
    const auto connect = [&](const std::string& trigger, int scenario)
    {
        return "<TRIGGER name=\"" + trigger + "\" connections=\"1\"><FUNCTION empty=\"0\" FunID=\"void CScenario::Play()\" GUID=\"" +
               guid(scenario) + "\"/></TRIGGER>";
    };
    // An event of the scene shows a hidden marker widget.
    const auto mark = [&](const std::string& trigger, int marker)
    {
        return "<TRIGGER name=\"" + trigger + "\" connections=\"1\"><FUNCTION empty=\"0\" FunID=\"void CVisibleObject::Show()\" GUID=\"" +
               guid(marker) + "\"/></TRIGGER>";
    };
    const std::string zoomSwitcher = "CZoomSwitcher";
    std::string desk = object(
        "Desk", "CZoomContent", 20,
        prop("Visible", "0") + rect("0", "0", "400", "300") + prop("Position Offset", "10:-20") +
            prop("Expired Counter", "2"),
        object("Button", "CWidget", 21, rect("20", "20", "100", "50"), note("OnClick", 60, "desk button")) +
            object("LetterSwitcher", "CPopupSwitcher", 22,
                   rect("200", "20", "80", "60") + prop("Target", guid(50)) + prop("Hide Target", guid(8)) +
                       prop("Start Rotation", "0.25") + prop("Use Custom Size", "0") + prop("Fade On Pick", "0")) +
            object("NoteSwitcher", "CPopupSwitcher", 23,
                   rect("300", "20", "80", "60") + prop("Target", guid(51)) + prop("Fade On Pick", "0")) +
            object("DrawerSwitcher", zoomSwitcher, 24, rect("20", "150", "100", "80") + prop("Target", guid(35))) +
            note("OnShow", 61, "on show: shown holds",
                 object("Conditions_Shown", "CZoomShownCondition", 62, prop("Zoom", guid(20)))) +
            note("OnFirstShow", 63, "on first show: shown holds",
                 object("Conditions_Shown", "CZoomShownCondition", 64, prop("Zoom", guid(20)))) +
            note("OnExpired", 65, "desk expired"));
    const std::string scene =
        object("Zooms", "CZoomScene", 10,
               rect("300", "200", "400", "300") + prop("Visible", "0") + prop("Content Node", guid(12)) +
                   prop("Prev Content Node", guid(18)) + prop("Show Next Node", guid(16)) +
                   prop("PopUp Node", guid(14)) + prop("Zoom.Position First Key", guid(72)) +
                   prop("Zoom.Position Last Key", guid(73)) + prop("PopUp.Scale First Key", guid(82)) +
                   prop("PopUp.Scale Last Key", guid(83)) + prop("PopUp.Position First Key", guid(92)) +
                   prop("PopUp.Position Last Key", guid(93)) + prop("PopUp.Rotation First Key", guid(102)) +
                   prop("PopUp.Rotation Last Key", guid(103)) + "<TRIGGERS>" + connect("OnShow", 70) +
                   connect("OnShowNext", 110) + connect("OnHide", 75) + connect("OnShowPopUp", 80) +
                   connect("OnHidePopUp", 85) + mark("OnShowFirst", 120) + mark("OnShowPrev", 121) +
                   mark("OnHideLast", 122) + "</TRIGGERS>",
               object("ContentHolder", "CWidget", 11, rect("0", "0", "400", "300"),
                      object("ContentNode", "CWidget", 12, rect("0", "0", "400", "300"),
                             desk +
                                 object("Shelf", "CZoomContent", 30, prop("Visible", "0") + rect("0", "0", "400", "300")) +
                                 object("Drawer", "CZoomContent", 35, prop("Visible", "0") + rect("0", "0", "400", "300")))) +
                   object("NextHolder", "CWidget", 15, prop("Visible", "0"), object("Next", "CWidget", 16, "")) +
                   object("PrevHolder", "CWidget", 17, prop("Visible", "0"), object("Prev", "CWidget", 18, "")) +
                   object("PopUpHolder", "CWidget", 13, prop("Visible", "0") + rect("0", "0", "400", "300"),
                          object("PopUps", "CWidget", 14, rect("0", "0", "400", "300"),
                                 object("Letter", "CPopUpContent", 50, prop("Visible", "0") + rect("0", "0", "200", "100")) +
                                     object("Note", "CPopUpContent", 51, prop("Visible", "0") + rect("0", "0", "200", "100")))) +
                   Scenario("ShowAnim", 70, "Transformation.Position", "CKeyVec2", {"AfterShow"}) +
                   Scenario("HideAnim", 75, "Transformation.Position", "CKeyVec2", {"AfterHide"}) +
                   Scenario("PopScale", 80, "Transformation.Scale", "CKeyVec2", {"AfterShow"}) +
                   Scenario("PopHide", 85, "Transformation.Scale", "CKeyVec2", {"AfterHide"}) +
                   Scenario("PopMove", 90, "Transformation.Position", "CKeyVec2", {}) +
                   Scenario("PopTurn", 100, "Transformation.Rotation", "CKeyFloat", {}) +
                   Scenario("NextAnim", 110, "Color", "CKeyVec2", {"AfterShowNext", "AfterShow"}));
    return R"(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY>
  <OBJECT NAME="Room" CLASSNAME="CHierarchyRoot" GUID="4520:1:0:0:0:0:0:0:0:1:0">
    <OBJECT NAME="Highlights" CLASSNAME="CObjectHighlightSettings" GUID="4520:1:0:0:0:0:0:0:0:6:0">
      <SCHEMA>
        <PROPERTY NAME="ZoomSwitcher.Enabled">1</PROPERTY>
        <PROPERTY NAME="ZoomSwitcher.Intensity">0.5</PROPERTY>
        <PROPERTY NAME="ZoomSwitcher.FadeIn Time">0.25</PROPERTY>
        <PROPERTY NAME="ZoomSwitcher.FadeOut Time">0.5</PROPERTY>
      </SCHEMA>
    </OBJECT>
    <OBJECT NAME="Screen" CLASSNAME="CBaseScene2D" GUID="4520:1:0:0:0:0:0:0:0:2:0">)" +
           object("DeskSwitcher", zoomSwitcher, 3,
                  rect("100", "500", "200", "150") + prop("Target", guid(20)) + prop("Texture Name", "desk.png") +
                      prop("Turn off glimmering after visit", "1")) +
           object("ShelfSwitcher", zoomSwitcher, 4, rect("750", "50", "200", "150") + prop("Target", guid(30))) +
           object("HallDoor", "CLocationSwitcher", 5, rect("980", "0", "40", "40") +
                                                          prop("Target", "4520:0:0:0:0:0:0:0:0:12:0")) +
           object("Tray", "CWidget", 8, rect("900", "700", "50", "50") + prop("No Input", "1")) +
           object("Marker", "CWidget", 9, rect("0", "0", "1", "1") + prop("No Input", "1")) +
           object("ShowFirstMark", "CWidget", 120, prop("Visible", "0") + prop("No Input", "1")) +
           object("ShowPrevMark", "CWidget", 121, prop("Visible", "0") + prop("No Input", "1")) +
           object("HideLastMark", "CWidget", 122, prop("Visible", "0") + prop("No Input", "1")) + scene +
           R"(
    </OBJECT>
  </OBJECT>
</HIERARCHY>
)";
}

class RecordingSounds final : public IGameSoundTable
{
public:
    void RegisterSoundName(const std::string& /*name*/) override {}
    bool PlaySoundName(const std::string& name) override
    {
        played.push_back(name);
        return true;
    }
    std::vector<std::string> played;
};

class ZoomFrameLoopTest : public Tarvo::Test::WindowedProjectTest
{
protected:
    void SetUp() override
    {
        Write("Game/closeups.kelmproject", kZoomFrameLoopProject);
        Write("Game/room.kelmmap", ZoomFrameLoopRoom());
        Write("Game/hall.kelmmap", kHall);
        StartWindowedProject("closeups.kelmproject", "room", 1);
        m_sounds = std::make_shared<RecordingSounds>();
        GameSoundTable::Install(m_sounds);
    }
    void TearDown() override
    {
        GameSoundTable::Install({});
        WindowedProjectTest::TearDown();
    }

    template <class T = CHierarchyObject> std::shared_ptr<T> Find(const std::string& path) const
    {
        auto object = std::dynamic_pointer_cast<T>(m_scene->FindObjectByPath(path));
        EXPECT_NE(object, nullptr) << path;
        return object;
    }
    std::shared_ptr<CZoomScene> Scene() const { return Find<CZoomScene>("Screen.Zooms"); }
    // The room's object of the id (the second-last part of its GUID).
    std::shared_ptr<IHierarchyObject> ById(int id) const
    {
        const std::string text = "4520:1:0:0:0:0:0:0:0:" + std::to_string(id) + ":0";
        return m_scene->FindObjectById(ParseGuid(text.c_str()));
    }
    // Desk 20, Shelf 30, Drawer 35, Letter 50, Note 51.
    std::shared_ptr<CZoomContent> Content(int id) const { return std::dynamic_pointer_cast<CZoomContent>(ById(id)); }
    // The key's value, by the scene's key field.
    vec2 KeyVec(const std::string& field, const std::string& prefix)
    {
        KELM_GUID guid;
        Scene()->FindProperty(field, prefix)->GetValue(guid);
        const auto key = std::dynamic_pointer_cast<CKeyVec2>(m_scene->FindObjectById(guid));
        return key ? key->GetPosition() : vec2(-1e9f, -1e9f);
    }
    float KeyFloat(const std::string& field)
    {
        KELM_GUID guid;
        Scene()->FindProperty(field, "PopUp")->GetValue(guid);
        const auto key = std::dynamic_pointer_cast<CRttiClass>(m_scene->FindObjectById(guid));
        float value = -1e9f;
        if (key)
            key->FindProperty("Position", "")->GetValue(value);
        return value;
    }
    std::string CursorLayer3() const
    {
        const std::shared_ptr<ICursor> cursor = CKelm::Kelm()->GetCursor();
        return cursor ? cursor->GetLayerCursor(CZoomSwitcher::kCursorLayer).name : "<no cursor>";
    }
    // Frames until the scene's transition ends (at most limit); the count.
    int FramesUntilRest(int limit = 100)
    {
        int frames = 0;
        while (Scene()->IsInTransition() && frames < limit)
        {
            Frames(1);
            ++frames;
        }
        return frames;
    }
    // Opens Desk with a click on its switcher and lets the opening end.
    void OpenDesk()
    {
        Click(150, 550);
        FramesUntilRest();
        ASSERT_EQ(Scene()->GetCurrentContent(), Content(20));
    }

    std::shared_ptr<RecordingSounds> m_sounds;
};

// A click on the zoom switcher opens Desk: the opening's messages and events,
// the first key at the switcher plus the offset in the scene's frame, no
// input until the 0.5 s scenario calls "AfterShow", the shown condition false
// in "OnShow" and true in "OnFirstShow", the show sound; a switcher behind
// the open Desk opens nothing, a button inside it then fires.
TEST_F(ZoomFrameLoopTest, AClickOnTheSwitcherOpensDeskAndItsInputWaitsForTheOpeningScenario)
{
    // Hover: the close-up cursor and the highlight, at half intensity over
    // 0.25 s: alpha 0.25 after 8 frames (the frame of the move is the first).
    const auto deskSwitcher = Find<CZoomSwitcher>("Screen.DeskSwitcher");
    PushMove(150, 550);
    Frames(1);
    EXPECT_EQ(CursorLayer3(), "Close Up");
    const std::shared_ptr<IGfxImage2D> highlight = deskSwitcher->GetHighlightImage();
    ASSERT_NE(highlight, nullptr);
    Frames(7);
    EXPECT_FLOAT_EQ(highlight->GetColor().a, 0.25f);
    PushMove(10, 10);
    Frames(1);
    EXPECT_EQ(CursorLayer3(), "");
    Frames(7);
    EXPECT_FLOAT_EQ(highlight->GetColor().a, 0.125f);
    EXPECT_FALSE(deskSwitcher->IsNoGlimmering());

    Click(150, 550);
    const std::shared_ptr<CZoomContent> desk = Content(20);
    ASSERT_EQ(Scene()->GetCurrentContent(), desk);
    for (const char* line : {"Attempt to show zoom", "Zoom shown", "ShowFirstZoom!"})
        EXPECT_TRUE(m_log->Contains(line)) << line;
    EXPECT_TRUE(desk->IsVisible());
    EXPECT_TRUE(Scene()->IsInTransition());
    EXPECT_FALSE(m_log->Contains("on show: shown holds"));
    EXPECT_TRUE(m_log->Contains("on first show: shown holds"));
    EXPECT_EQ(m_sounds->played, std::vector<std::string>{"Zoom_in"});
    EXPECT_TRUE(deskSwitcher->IsNoGlimmering()) << "turned off after the visit";
    // (100, 500) + (10, -20) globally, in the frame of the scene at (300, 200).
    EXPECT_EQ(KeyVec("Position First Key", "Zoom"), vec2(-190.0f, 280.0f));

    // Clicks on the button land once the opening has ended, 32 frames after
    // the frame of the click (one more frame of the click helper, the four
    // frames of the next click and those until rest).
    Click(350, 240);
    EXPECT_FALSE(m_log->Contains("desk button"));
    const int rest = 1 + 4 + FramesUntilRest();
    EXPECT_EQ(rest, 32);
    EXPECT_TRUE(m_log->Contains("AfterShoow " + desk->GetFullName()));
    Click(350, 240);
    EXPECT_TRUE(m_log->Contains("desk button"));

    // Behind the open Desk, the shelf's switcher opens nothing.
    Click(800, 100);
    EXPECT_FALSE(Content(30)->IsVisible());
    EXPECT_EQ(Scene()->GetCurrentContent(), desk);
}

// A pop-up switcher in Desk: the pop-up's events over Desk, its keys from the
// switcher (position, own size relative to the scene, start rotation and the
// default last one) and, when it closes, towards the tray; a second pop-up
// closes the first and opens nothing; Desk is current and enabled again.
TEST_F(ZoomFrameLoopTest, APopUpFliesOutOfItsSwitcherAndASecondPopUpClosesIt)
{
    OpenDesk();
    const std::shared_ptr<CZoomContent> desk = Content(20);
    const std::shared_ptr<CZoomContent> letter = Content(50);
    Click(540, 250);
    ASSERT_EQ(Scene()->GetCurrentContent(), letter);
    for (const std::string& line : {"Old " + desk->GetFullName(), std::string("Call: OnShowPopUp"),
                                   std::string("Call: OnShowNextPopUp")})
        EXPECT_TRUE(m_log->Contains(line)) << line;
    // The switcher at (500, 220) and the tray at (900, 700), in the frame of the scene at (300, 200).
    EXPECT_EQ(KeyVec("Position First Key", "PopUp"), vec2(200.0f, 20.0f));
    EXPECT_EQ(KeyVec("Position Last Key", "PopUp"), vec2(600.0f, 500.0f));
    // 80 x 60 over the scene's 400 x 300.
    EXPECT_EQ(KeyVec("Scale First Key", "PopUp"), vec2(0.2f, 0.2f));
    EXPECT_EQ(KeyVec("Scale Last Key", "PopUp"), vec2(0.2f, 0.2f));
    EXPECT_FLOAT_EQ(KeyFloat("Rotation First Key"), 0.25f);
    EXPECT_FLOAT_EQ(KeyFloat("Rotation Last Key"), 0.5f);
    EXPECT_FALSE(desk->GetParent() && std::dynamic_pointer_cast<CWidget>(desk->GetParent())->IsEnabled());
    FramesUntilRest();

    Find<CPopupSwitcher>("Screen.Zooms.ContentHolder.ContentNode.Desk.NoteSwitcher")->OpenZoom();
    EXPECT_TRUE(m_log->Contains("Can not show two same zoom windows"));
    EXPECT_TRUE(m_log->Contains("Call: OnHidePopUp"));
    EXPECT_TRUE(m_log->Contains("Call: OnHideNextPopUp"));
    // Closing: to the tray, 1.1 higher, at the switcher's size plus one over the letter's 200 x 100.
    const vec2 hidePoint = KeyVec("Position Last Key", "PopUp");
    EXPECT_FLOAT_EQ(hidePoint.x, 600.0f);
    EXPECT_FLOAT_EQ(hidePoint.y, 498.9f);
    const vec2 hideScale = KeyVec("Scale Last Key", "PopUp");
    EXPECT_FLOAT_EQ(hideScale.x, 81.0f / 200.0f);
    EXPECT_FLOAT_EQ(hideScale.y, 61.0f / 100.0f);
    // Started between two frames, the closing's time passes 0.5 s in the 33rd.
    EXPECT_EQ(FramesUntilRest(), 33);
    EXPECT_FALSE(letter->IsVisible());
    EXPECT_FALSE(Content(51)->IsVisible());
    EXPECT_EQ(Scene()->GetCurrentContent(), desk);
    EXPECT_TRUE(desk->IsEnabled());
    EXPECT_TRUE(std::dynamic_pointer_cast<CWidget>(desk->GetParent())->IsEnabled());
    Click(350, 240);
    EXPECT_TRUE(m_log->Contains("desk button"));
}

// A zoom over Desk: Desk waits under "Show Next Node", then under "Prev
// Content Node"; closing the front one brings Desk back under "Content Node";
// closing Desk hides the scene.
TEST_F(ZoomFrameLoopTest, AZoomOverDeskStacksDeskAndTheLastCloseHidesTheScene)
{
    const auto marked = [&](int marker) { return std::dynamic_pointer_cast<CWidget>(ById(marker))->GetVisibleFlag(); };
    OpenDesk();
    EXPECT_TRUE(marked(120)) << "OnShowFirst";
    const std::shared_ptr<CZoomContent> desk = Content(20);
    const std::shared_ptr<CZoomContent> drawer = Content(35);
    Click(370, 390);
    ASSERT_EQ(Scene()->GetCurrentContent(), drawer);
    EXPECT_EQ(desk->GetParent(), ById(16));
    FramesUntilRest();
    EXPECT_EQ(desk->GetParent(), ById(18));
    EXPECT_EQ(drawer->GetParent(), ById(12));

    EXPECT_FALSE(marked(121));
    drawer->Hide();
    EXPECT_TRUE(marked(121)) << "OnShowPrev";
    EXPECT_EQ(desk->GetParent(), ById(16));
    FramesUntilRest();
    EXPECT_EQ(Scene()->GetCurrentContent(), desk);
    EXPECT_EQ(desk->GetParent(), ById(12));
    EXPECT_FALSE(drawer->IsVisible());
    EXPECT_TRUE(Scene()->WasVisible());

    EXPECT_FALSE(marked(122));
    desk->Hide();
    EXPECT_TRUE(marked(122)) << "OnHideLast";
    FramesUntilRest();
    EXPECT_EQ(Scene()->GetCurrentContent(), nullptr);
    EXPECT_FALSE(Scene()->GetVisibleFlag());
    EXPECT_FALSE(Scene()->WasVisible());
    EXPECT_FALSE(desk->IsVisible());
    EXPECT_EQ(m_sounds->played, (std::vector<std::string>{"Zoom_in", "Zoom_in", "Zoom_out", "Zoom_out"}));
}

// The counter of Desk (2) counted down by an action without a target inside
// Desk: 1, then Desk closes and fires "OnExpired"; its switcher takes no input
// from the next frame on and the finished condition holds. A dry run at 1
// fires "OnExpired" in dry-run mode and closes nothing; outside any zoom the
// action fails, and a dry run answers true.
TEST_F(ZoomFrameLoopTest, TheCounterClosesDeskForGoodAndADryRunClosesNothing)
{
    ASSERT_TRUE(Tarvo::Test::RegisterFlowTestClasses());
    OpenDesk();
    const std::shared_ptr<CZoomContent> desk = Content(20);
    auto count = std::dynamic_pointer_cast<CActionLogic>(m_scene->CreateObject("Count", "CDecZoomCounterAction", desk));
    auto outside = std::dynamic_pointer_cast<CActionLogic>(
        m_scene->CreateObject("Outside", "CDecZoomCounterAction", ById(2)));
    auto expired = std::dynamic_pointer_cast<CFlowRecordingAction>(
        m_scene->CreateObject("OnExpired_Record", "CFlowRecordingAction", desk));
    auto finished = std::dynamic_pointer_cast<CCondition>(
        m_scene->CreateObject("Finished", "CZoomFinishedCondition", ById(2)));
    ASSERT_TRUE(count && outside && expired && finished);
    ASSERT_TRUE(finished->FindProperty("Zoom", "")->SetValue(desk->GetGUID()));

    EXPECT_TRUE(count->FireAction());
    EXPECT_EQ(desk->GetExpiredCounter(), 1);
    EXPECT_TRUE(m_log->Contains("Decrementing zoom counter in action CDecZoomCounterAction"));
    EXPECT_FALSE(finished->Evaluate());

    CActionLogic::SetDryRunMode(true);
    EXPECT_TRUE(count->FireAction());
    EXPECT_TRUE(outside->FireAction());
    CActionLogic::SetDryRunMode(false);
    CActionLogic::ResetDryRun();
    EXPECT_EQ(expired->fakeFirings, 1);
    EXPECT_EQ(expired->firings, 0);
    EXPECT_EQ(desk->GetExpiredCounter(), 1);
    EXPECT_EQ(Scene()->GetCurrentContent(), desk);
    EXPECT_FALSE(Scene()->IsInTransition());

    EXPECT_FALSE(outside->FireAction());
    EXPECT_TRUE(count->FireAction());
    EXPECT_EQ(expired->firings, 1);
    EXPECT_TRUE(m_log->Contains("Try to hide zoom"));
    EXPECT_TRUE(finished->Evaluate());
    FramesUntilRest();
    EXPECT_FALSE(desk->IsVisible());
    const auto switcher = Find<CZoomSwitcher>("Screen.DeskSwitcher");
    EXPECT_FALSE(switcher->IsActive());
    Frames(1);
    EXPECT_FALSE(switcher->AcceptsInput());
    Click(150, 550);
    EXPECT_FALSE(desk->IsVisible());
    EXPECT_TRUE(count->FireAction()); // at 0: nothing more, still true
    EXPECT_EQ(desk->GetExpiredCounter(), 0);
}

// A close while the opening runs is refused; a location switch closes the
// open Desk before the next location comes in.
TEST_F(ZoomFrameLoopTest, AHideDuringATransitionIsRefusedAndALocationSwitchClosesDesk)
{
    Click(150, 550);
    const std::shared_ptr<CZoomContent> desk = Content(20);
    ASSERT_TRUE(Scene()->IsInTransition());
    desk->Hide();
    EXPECT_TRUE(m_log->Contains("Try to close zoom during closing zoom"));
    EXPECT_TRUE(desk->IsVisible());
    FramesUntilRest();

    const auto hall = Tarvo::Test::FindNamedBelow<CProject_Hierarchy>(m_project, "hall");
    ASSERT_TRUE(m_project->RequestSwitchTo(hall));
    Frames(80);
    EXPECT_TRUE(m_log->Contains("ZoomSceneHide"));
    EXPECT_EQ(m_project->GetCurrentNode(), hall);
}

// Desk opened by a click and closed again: the shown condition holds from
// the opening on and still after the closing, the open condition only while
// Desk is open; once the scene is hidden, Desk's own visible flag does not
// hold the open condition, its forced visibility does. Desk's counter (2)
// is not touched, so it never counts as finished.
TEST_F(ZoomFrameLoopTest, TheShownAndOpenConditionsFollowDeskThroughAnOpeningAndAClosing)
{
    const std::shared_ptr<CZoomContent> desk = Content(20);
    ASSERT_NE(desk, nullptr);
    const auto answers = [&](const char* className)
    {
        auto condition = std::dynamic_pointer_cast<CCondition>(m_scene->CreateObject("Ask", className, ById(2)));
        if (!condition || !condition->FindProperty("Zoom", "")->SetValue(desk->GetGUID()))
            return std::string("no ") + className;
        const bool plain = condition->Evaluate();
        condition->SetReversed(true);
        const bool reversed = condition->Evaluate();
        m_scene->DestroyObject(condition);
        return std::string(plain ? "T" : "F") + (reversed ? "T" : "F");
    };
    // Shown, open and finished, each plain and reversed.
    const auto all = [&]
    {
        return answers("CZoomShownCondition") + " " + answers("CZoomCurrentlyOpenCondition") + " " +
               answers("CZoomFinishedCondition");
    };
    EXPECT_EQ(all(), "FT FT FT") << "before the first opening";
    OpenDesk();
    EXPECT_EQ(all(), "TF TF FT") << "open";
    desk->Hide();
    FramesUntilRest();
    ASSERT_FALSE(Scene()->GetVisibleFlag());
    EXPECT_EQ(all(), "TF FT FT") << "closed again";

    desk->SetVisible(true);
    EXPECT_EQ(answers("CZoomCurrentlyOpenCondition"), "FT") << "visible itself, under the hidden scene";
    desk->SetForceVisible(true);
    EXPECT_EQ(answers("CZoomCurrentlyOpenCondition"), "TF") << "forced";
    desk->SetForceVisible(false);
    desk->SetVisible(false);
}

// The location-visited condition: the room the player is in holds; the
// hall, loaded with its content but not entered, does not (its reverse
// does); a location of a content not loaded is undecided (neither plain nor
// reversed). A cutscene action whose target is the room's location switcher
// switches to the hall.
TEST_F(ZoomFrameLoopTest, TheVisitedConditionAndACutsceneActionOnALocationSwitcher)
{
    const auto room = Tarvo::Test::FindNamedBelow<CProject_Hierarchy>(m_project, "room");
    const auto hall = Tarvo::Test::FindNamedBelow<CProject_Hierarchy>(m_project, "hall");
    const auto far = Tarvo::Test::FindNamedBelow<CProject_Hierarchy>(m_project, "far");
    ASSERT_TRUE(room && hall && far);
    ASSERT_EQ(m_project->GetHierarchy(far), nullptr);
    const auto condition = [&](const std::shared_ptr<CProject_Hierarchy>& node, bool reverse)
    {
        auto made = std::dynamic_pointer_cast<CCondition>(
            m_scene->CreateObject("Visited", "CIsLocationVisitedCondition", ById(2)));
        EXPECT_NE(made, nullptr);
        EXPECT_TRUE(made->FindProperty("Location", "")->SetValue(node->GetGUID()));
        EXPECT_TRUE(made->FindProperty("Reverse", "")->SetValue(reverse));
        const bool answer = made->Evaluate();
        m_scene->DestroyObject(made);
        return answer;
    };
    EXPECT_TRUE(condition(room, false));
    EXPECT_FALSE(condition(room, true));
    ASSERT_NE(m_project->GetHierarchy(hall), nullptr);
    EXPECT_FALSE(condition(hall, false));
    EXPECT_TRUE(condition(hall, true));
    EXPECT_FALSE(condition(far, false));
    EXPECT_FALSE(condition(far, true));

    auto cutscene = std::dynamic_pointer_cast<CActionLogic>(
        m_scene->CreateObject("Cutscene", "CInvokeCutsceneAction", ById(2)));
    ASSERT_NE(cutscene, nullptr);
    ASSERT_TRUE(cutscene->FindProperty("Target", "")->SetValue(ById(5)->GetGUID()));
    EXPECT_TRUE(cutscene->FireAction());
    Frames(80);
    EXPECT_EQ(m_project->GetCurrentNode(), hall);
}
} // namespace
} // namespace Tarvo

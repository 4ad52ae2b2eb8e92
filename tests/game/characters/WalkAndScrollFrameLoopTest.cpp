// The walking graph and the scene scroller in a running game: a small project
// on a whole engine core with the null renderer, one UpdateProject of 1/64 s
// per frame. Clicks are SDL events through the real input source; drags are
// handed to the widgets input manager as the gesture recognizers deliver
// them (the mouse's sequence).
#include "GraphTestSupport.h"
#include "core/Gestures.h"
#include "game/characters/SceneScroller.h"
#include "game/services/HUDService.h"
#include "game/services/InventoryService.h"
#include "input/GestureEvents.h"
#include "input/WidgetsInput.h"
#include "reflection/ClassField.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/RttiSystem.h"
#include "scene/GuidText.h"
#include "support/WindowedProject.h"
#include "widgets/WidgetSupport.h"

#include <fstream>
#include <functional>
#include <sstream>

#include <gtest/gtest.h>

namespace Tarvo
{
namespace
{
using Strings = std::vector<std::string>;
using namespace Tarvo::Test;
// The pointer id that Gesture passes with every call, so that a drag's began, updated and ended
// steps belong to one sequence.
constexpr int32_t kMouse = 999;

// Builds a project with a single location that loads the given map. "StartUp Hierarchy" holds that
// location's own GUID (the one ending in 11:0), so the two must change together. The file name
// goes into the XML as it is, so it must not contain characters such as & or <.
std::string ProjectText(const std::string& map)
{
    // "In Game Menu Class Name" is the class of the panel that DragsAreRefusedWhereTheyMustBe
    // pushes as a dialog; it is what makes IsInGameMenuActive true there.
    return R"(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY>
  <OBJECT NAME="walks" CLASSNAME="CProject" GUID="4801:0:0:0:0:0:0:0:0:1:0">
    <SCHEMA>
      <PROPERTY NAME="StartUp Hierarchy">4801:0:0:0:0:0:0:0:0:11:0</PROPERTY>
      <PROPERTY NAME="In Game Menu Class Name">CFlowTestPanel</PROPERTY>
    </SCHEMA>
    <OBJECT NAME="Standard" CLASSNAME="CProject_GameContent" GUID="4801:0:0:0:0:0:0:0:0:10:0">
      <OBJECT NAME="place" CLASSNAME="CProject_Location" GUID="4801:0:0:0:0:0:0:0:0:11:0">
        <SCHEMA><PROPERTY NAME="Filename">)" +
           map + R"(</PROPERTY></SCHEMA>
      </OBJECT>
    </OBJECT>
  </OBJECT>
</HIERARCHY>
)";
}

// A scroller twice the screen's width in a scene whose zoom area is the
// screen; a target widget at (1500, 384) inside it; the centring action with
// one finished action; a bar standing for the inventory; a second scene
// standing for the HUD's.
const char* const kScrollerMap = R"(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY>
<OBJECT NAME="Wide" CLASSNAME="CHierarchyRoot" GUID="4802:0:0:0:0:0:0:0:0:1:0">
  <OBJECT NAME="Screen" CLASSNAME="CBaseScene2D" GUID="4802:0:0:0:0:0:0:0:0:2:0">
    <OBJECT NAME="Scroller" CLASSNAME="CSceneScroller" GUID="4802:0:0:0:0:0:0:0:0:3:0">
      <SCHEMA>
        <PROPERTY NAME="Width">2048</PROPERTY>
        <PROPERTY NAME="Height">768</PROPERTY>
        <PROPERTY NAME="No Input">1</PROPERTY>
      </SCHEMA>
      <OBJECT NAME="Target" CLASSNAME="CWidget" GUID="4802:0:0:0:0:0:0:0:0:4:0">
        <SCHEMA>
          <PROPERTY NAME="Transformation.Position">1500:384</PROPERTY>
          <PROPERTY NAME="No Input">1</PROPERTY>
        </SCHEMA>
      </OBJECT>
    </OBJECT>
    <OBJECT NAME="Bar" CLASSNAME="CWidget" GUID="4802:0:0:0:0:0:0:0:0:5:0">
      <SCHEMA>
        <PROPERTY NAME="Transformation.Position">0:668</PROPERTY>
        <PROPERTY NAME="Width">1024</PROPERTY>
        <PROPERTY NAME="Height">100</PROPERTY>
        <PROPERTY NAME="No Input">1</PROPERTY>
      </SCHEMA>
    </OBJECT>
  </OBJECT>
  <OBJECT NAME="HudScreen" CLASSNAME="CBaseScene2D" GUID="4802:0:0:0:0:0:0:0:0:6:0">
    <OBJECT NAME="HudButton" CLASSNAME="CWidget" GUID="4802:0:0:0:0:0:0:0:0:7:0">
      <SCHEMA>
        <PROPERTY NAME="Width">50</PROPERTY>
        <PROPERTY NAME="Height">50</PROPERTY>
      </SCHEMA>
    </OBJECT>
  </OBJECT>
  <OBJECT NAME="Center" CLASSNAME="CSetSceneScrollerAction" GUID="4802:0:0:0:0:0:0:0:0:8:0">
    <SCHEMA>
      <PROPERTY NAME="Target Scroller">4802:0:0:0:0:0:0:0:0:3:0</PROPERTY>
      <PROPERTY NAME="Target Widget">4802:0:0:0:0:0:0:0:0:4:0</PROPERTY>
    </SCHEMA>
    <OBJECT NAME="On Finished Actions_Done" CLASSNAME="CFlowRecordingAction" GUID="4802:0:0:0:0:0:0:0:0:9:0"/>
  </OBJECT>
  <OBJECT NAME="Listener" CLASSNAME="CFlowValueReceiver" GUID="4802:0:0:0:0:0:0:0:0:10:0"/>
</OBJECT>
</HIERARCHY>
)";

// Answers the inventory service with whatever object the test puts in bar, here the widget at y
// 668 to 768 of the scroller map. While bar is empty the service answers null.
class StandInInventory final : public IInventoryService
{
public:
    std::shared_ptr<CHierarchyObject> GetInventoryObject() override { return bar; }
    std::shared_ptr<CHierarchyObject> bar;
};

// Answers the HUD service with the object the test puts in hud. The test gives it HudButton, which
// lies under HudScreen and thus in another scene than the scroller.
class StandInHUD final : public IHUDService
{
public:
    std::shared_ptr<CHierarchyObject> GetHUD() override { return hud; }
    std::shared_ptr<CHierarchyObject> hud;
};

// Base of all the loop tests: writes a project and a map to disk, starts the engine on them and
// gives typed access to the loaded objects. A test or a derived SetUp must call Start before Get
// or Gesture, which need the running scene and its input.
class WalkAndScrollLoop : public WindowedProjectTest
{
protected:
    void Start(const std::string& map, const std::string& text)
    {
        // The recording and probe classes must be known to the type system before the project
        // starts, because the maps name them by CLASSNAME and the loader creates them from that.
        ASSERT_TRUE(RegisterFlowTestClasses());
        CMoveEndedProbe::GetStaticTypeInfo();
        ASSERT_TRUE(CRTTISystem::Get()._RegisterStaticTypes());
        // The journal is shared by all tests in the process, so lines left by an earlier one are
        // dropped before anything is loaded.
        FlowJournal().clear();
        Write("Game/walks.kelmproject", ProjectText(map));
        Write("Game/" + map, text);
        StartWindowedProject("walks.kelmproject", "", 2);
        // Discards whatever loading and entering the location recorded, so that a test's first
        // TakeFlowJournal holds only what the test itself caused.
        TakeFlowJournal();
    }
    void TearDown() override
    {
        SetInventoryService(nullptr);
        SetHUDService(nullptr);
        WindowedProjectTest::TearDown();
    }
    template <class T> std::shared_ptr<T> Get(const std::string& guid)
    {
        // An unknown GUID and an object of another class both end as null. The expectation then
        // reports the GUID but does not stop the test, as a function that returns a value cannot
        // use ASSERT.
        auto object = std::dynamic_pointer_cast<T>(m_scene->FindObjectById(ParseGuidText(guid)));
        EXPECT_NE(object, nullptr) << guid;
        return object;
    }
    static std::shared_ptr<IWidgetsInputManager> Manager() { return Input()->GetWidgetsInputManager(); }
    static void Gesture(int32_t state, const vec2& at)
    {
        // Only kind, state and position are filled in; the other fields keep their defaults. The
        // call runs no frame, so a test can read the effect of the drag step itself before any
        // glide moves the scroller.
        SDragGestureEventInfo drag;
        drag.kind = EGestureType::Drag;
        drag.state = state;
        drag.position = at;
        switch (state)
        {
        case EGestureState::Began: Manager()->OnGestureBegan(kMouse, drag); break;
        case EGestureState::Updated: Manager()->OnGestureUpdated(kMouse, drag); break;
        // Any state other than Began and Updated is delivered as the end of the drag.
        default: Manager()->OnGestureEnded(kMouse, drag); break;
        }
    }
};

// ---- The walking graph

TEST_F(WalkAndScrollLoop, AClickOnANodeWalksTheFirstLoadedCharacterThere)
{
    Start("graph.kelmmap", GraphFixtureText());
    const auto hero = Get<CGraphCharacter>(GraphGuidText(kHero));
    const auto second = Get<CGraphCharacter>(GraphGuidText(kSecond));
    const auto c = Get<CGraphNode>(GraphGuidText(kC));
    // Puts the characters on their starting nodes. These moves leave no OnEnter line, as the list
    // checked at the end holds C alone.
    ASSERT_TRUE(hero->MoveToNode(Get<CGraphNode>(GraphGuidText(kA))));
    ASSERT_TRUE(second->MoveToNode(Get<CGraphNode>(GraphGuidText(kB))));
    // Five units off C's centre at (300,300) in both directions: the click has to hit the node,
    // not its exact point.
    Click(305, 305);
    EXPECT_TRUE(hero->IsMoving());
    EXPECT_FALSE(second->IsMoving());
    // 100 frames are about 1.56 s, or 312 units at speed 200. The diagonal AC is about 283 units
    // long and fits; the way round by B or D is 400 and would not.
    Frames(100);
    EXPECT_TRUE(hero->IsStandingAt(c));
    EXPECT_TRUE(second->IsStandingAt(Get<CGraphNode>(GraphGuidText(kB))));
    // Keeps just the lines that begin with "fire OnEnter", since the other node events record too.
    // A single entry for C also shows that no node was entered on the way.
    Strings entered;
    for (const std::string& line : TakeFlowJournal())
        if (line.rfind("fire OnEnter", 0) == 0)
            entered.push_back(line);
    EXPECT_EQ(entered, Strings{"fire OnEnter_C"});
}

// The demo's courtyard: a click on a spot walks the cat there, a drag
// scrolls the view and it glides back to where the cat sits (the cat in the
// middle of the 1024-pixel screen).
TEST_F(WalkAndScrollLoop, TheDemoCourtyardWalksTheCatAndScrolls)
{
    std::ifstream in(std::string(TARVO_DEMO_DIR) + "/Game/courtyard.kelmmap", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    ASSERT_FALSE(text.str().empty());
    Start("courtyard.kelmmap", text.str());
    const auto cat = Get<CGraphCharacter>("4096:47:0:0:0:0:0:0:0:40:0");
    const auto scroller = Get<CSceneScroller>("4096:47:0:0:0:0:0:0:0:4:0");
    EXPECT_TRUE(cat->IsStandingAt(Get<CGraphNode>("4096:47:0:0:0:0:0:0:0:11:0"))) << "placed on entering";
    Click(700, 540);
    EXPECT_TRUE(cat->IsMoving());
    Frames(200);
    EXPECT_TRUE(cat->IsStandingAt(Get<CGraphNode>("4096:47:0:0:0:0:0:0:0:12:0")));
    // The drag is measured from where the view rests after the walk, so the test needs no fixed
    // starting position.
    const float rest = scroller->GetGlobalPosition().x;
    Gesture(EGestureState::Began, vec2(800, 300));
    Gesture(EGestureState::Updated, vec2(400, 300));
    EXPECT_FLOAT_EQ(scroller->GetGlobalPosition().x, rest - 400.0f);
    Gesture(EGestureState::Ended, vec2(400, 300));
    Frames(200);
    // Both positions are global, so their difference is the cat's place within the courtyard
    // picture, whatever the scroll. With 700 there, the scroller must come to rest at 512 - 700 =
    // -188 to have the cat in the middle.
    const float catInPicture = cat->GetGlobalPosition().x - scroller->GetGlobalPosition().x;
    EXPECT_NEAR(catInPicture, 700.0f, 1.0f);
    EXPECT_NEAR(scroller->GetGlobalPosition().x, 512.0f - catInPicture, 1.0f);
}

// ---- The scroller

class ScrollerLoop : public WalkAndScrollLoop
{
protected:
    void SetUp() override
    {
        Start("wide.kelmmap", kScrollerMap);
        m_scroller = Get<CSceneScroller>("4802:0:0:0:0:0:0:0:0:3:0");
        // Each "OnScrollFinished" of the scroller calls "Ping" on the map's Listener, so Pings
        // counts the glides that reported their arrival.
        ASSERT_TRUE(m_scroller->ConnectTriggerTo("OnScrollFinished", Get<IHierarchyObject>("4802:0:0:0:0:0:0:0:0:10:0"),
                                                 "Ping"));
    }
    // The scroller's left edge on the screen. With a width of 2048 on a screen of 1024 it ranges
    // from 0 (left end shown) down to -1024 (right end shown).
    float X() { return m_scroller->GetGlobalPosition().x; }
    int Pings() { return Get<CFlowValueReceiver>("4802:0:0:0:0:0:0:0:0:10:0")->pings; }
    // A drag by dx from the middle of the screen, the scroller read before the frame.
    float DragBy(float dx)
    {
        Gesture(EGestureState::Began, vec2(600, 300));
        Gesture(EGestureState::Updated, vec2(600 + dx, 300));
        const float x = X();
        Gesture(EGestureState::Ended, vec2(600 + dx, 300));
        return x;
    }
    // The scroller's field as text.
    std::string Field(const std::string& name) const
    {
        // A field that is not found and one that cannot be written as text both give "<missing>",
        // which a caller comparing two texts must rule out.
        const std::shared_ptr<CClassField> field = m_scroller->GetClassTypeInfo()->FindField(name, "");
        std::string text;
        return field && field->ToString(m_scroller.get(), text) ? text : "<missing>";
    }
    std::shared_ptr<CSceneScroller> m_scroller;
    // A member and not a local, so that the case table's lambdas reach it through this.
    std::shared_ptr<CHierarchyObject> m_menu;
};

TEST_F(ScrollerLoop, ADragMovesTheSceneInsideItsBoundsAndItGlidesBack)
{
    ASSERT_TRUE(m_scroller->IsInputRegistered()) << "registered on entering the location";
    Gesture(EGestureState::Began, vec2(600, 300));
    Gesture(EGestureState::Updated, vec2(300, 300));
    EXPECT_FLOAT_EQ(X(), -300.0f);
    // The pointer has moved -1200 from where the drag began, which is past the limit of 1024 -
    // 2048 = -1024, so the scroller stops there. The next step, +800 from the beginning, is cut to
    // 0 in the same way.
    Gesture(EGestureState::Updated, vec2(-600, 300));
    EXPECT_FLOAT_EQ(X(), -1024.0f) << "the right edge stays on the screen";
    Gesture(EGestureState::Updated, vec2(1400, 300));
    EXPECT_FLOAT_EQ(X(), 0.0f) << "no gap opens at the left";
    Gesture(EGestureState::Updated, vec2(-600, 300));
    Frames(3);
    EXPECT_FLOAT_EQ(X(), -1024.0f) << "no glide while dragging";
    Gesture(EGestureState::Ended, vec2(-600, 300));
    Frames(1);
    // The first glide step covers 0.06 of the way, (1.3 - 1) / 5 with a time left of 1: -1024 +
    // 1024 * 0.06 = -962.56.
    EXPECT_FLOAT_EQ(X(), -962.56f);
    Frames(200);
    EXPECT_FLOAT_EQ(X(), 0.0f);
    EXPECT_EQ(Pings(), 0) << "the glide after a drag reports nothing";
}

TEST_F(ScrollerLoop, DragsAreRefusedWhereTheyMustBe)
{
    auto inventory = std::make_shared<StandInInventory>();
    inventory->bar = Get<CHierarchyObject>("4802:0:0:0:0:0:0:0:0:5:0");
    SetInventoryService(inventory);
    auto hud = std::make_shared<StandInHUD>();
    hud->hud = Get<CHierarchyObject>("4802:0:0:0:0:0:0:0:0:7:0");
    SetHUDService(hud);
    m_menu = std::dynamic_pointer_cast<CHierarchyObject>(m_scene->CreateObject("Menu", "CFlowTestPanel", nullptr));
    ASSERT_NE(m_menu, nullptr);
    // The pointer away from the HUD's button.
    PushMove(600, 300);
    // One frame lets the pointer's move take effect before the first row is tried.
    Frames(1);

    // Each row: set up, try a drag of -300 from the middle, undo.
    struct SCase
    {
        const char* label;
        // Any of the three functions may be empty: without before or after the step is skipped,
        // without drag the row uses the drag from the middle. Calling an empty std::function would
        // throw, hence the checks in the loop.
        std::function<void()> before;
        std::function<void()> drag;
        std::function<void()> after;
    };
    const auto middle = [this] { return DragBy(-300.0f); };
    const SCase cases[] = {
        {"multiplier 0.0005", [this] { SetPropertyValue(*m_scroller, "Scroll Range Multiplier", 0.0005f); },
         nullptr, [this] { SetPropertyValue(*m_scroller, "Scroll Range Multiplier", 2.0f); }},
        {"in-game menu open",
         [this] {
             // The panel counts as the in-game menu only through its class. The row after this one
             // pushes the plain Target widget, so that an ordinary dialog is tried apart from the
             // menu.
             ASSERT_TRUE(m_scene->PushDialog(m_menu));
             Frames(1);
             ASSERT_TRUE(m_project->IsInGameMenuActive());
         },
         nullptr,
         [this] {
             m_scene->RemoveDialog(m_menu);
             Frames(1);
         }},
        {"a dialog open",
         [this] { ASSERT_TRUE(m_scene->PushDialog(Get<CHierarchyObject>("4802:0:0:0:0:0:0:0:0:4:0"))); }, nullptr,
         [this] { m_scene->RemoveDialog(Get<CHierarchyObject>("4802:0:0:0:0:0:0:0:0:4:0")); }},
        {"over the inventory bar", nullptr,
         [this] {
             // The same drag of -300, but at y 700, inside the bar that spans y 668 to 768. The
             // drag from the middle runs at y 300 and stays clear of it.
             Gesture(EGestureState::Began, vec2(600, 700));
             Gesture(EGestureState::Updated, vec2(300, 700));
             Gesture(EGestureState::Ended, vec2(300, 700));
         },
         nullptr},
        {"on a HUD object", nullptr,
         [this] {
             // The gesture's widget is one of the HUD's scene (as a widget
             // that takes drags itself is handed over).
             SGestureInfo drag;
             drag.kind = EGestureType::Drag;
             drag.position = vec2(20, 20);
             // Calls the scroller's handlers directly, because here the widget under the gesture
             // matters and Gesture has no way to name one. Only the start carries the widget; the
             // update and the end pass null, so the refusal has to hold from the start on.
             m_scroller->GlobalInputOnGestureStart(Get<CHierarchyObject>("4802:0:0:0:0:0:0:0:0:7:0"), drag);
             drag.position = vec2(-280, 20);
             m_scroller->GlobalInputOnGestureUpdate(nullptr, drag);
             m_scroller->GlobalInputOnGestureEnd(nullptr, drag);
         },
         nullptr},
        {"after DisableInput", [this] { m_scroller->DisableInput(); }, nullptr, [this] { m_scroller->EnableInput(); }},
        {"Enable Scrolling false, the location entered again",
         [this] {
             // The property is set before the location is left and entered, as input is registered
             // on entering. It stays false afterwards: EnableInput alone makes drags work again.
             // No later row depends on it, this being the last.
             SetPropertyValue(*m_scroller, "Enable Scrolling", false);
             m_scene->LeaveLocation();
             m_scene->EnterLocation();
         },
         nullptr, [this] { m_scroller->EnableInput(); }},
    };
    // Each row first shows the refusal, then repeats the drag after the undo. The second drag
    // proves that the row's condition caused the refusal and not a scroller that had stopped
    // listening.
    for (const SCase& c : cases)
    {
        if (c.before)
            c.before();
        if (c.drag)
            c.drag();
        else
            middle();
        // No frame has run since the drag, so one wrongly accepted would still show as -300 here
        // instead of having glided back.
        EXPECT_FLOAT_EQ(X(), 0.0f) << c.label;
        EXPECT_FALSE(m_scroller->IsDragging()) << c.label;
        if (c.after)
            c.after();
        EXPECT_FLOAT_EQ(DragBy(-300.0f), -300.0f) << c.label << ": accepted again";
        Frames(200);
        // ASSERT, because the next row's expected positions count from 0.
        ASSERT_FLOAT_EQ(X(), 0.0f) << c.label;
    }
}

TEST_F(ScrollerLoop, TheCentringActionFinishesOnceAndADragDefersIt)
{
    const auto center = Get<CActionLogic>("4802:0:0:0:0:0:0:0:0:8:0");
    ASSERT_TRUE(center->FireAction());
    Frames(300);
    // The target's x of 1500 comes to the middle of the screen at 512: 512 - 1500 = -988, within
    // the range of -1024 to 0. Its y of 384 is already the middle of 768, so y stays 0.
    EXPECT_FLOAT_EQ(X(), -988.0f);
    EXPECT_FLOAT_EQ(m_scroller->GetGlobalPosition().y, 0.0f);
    EXPECT_EQ(TakeFlowJournal(), Strings{"fire On Finished Actions_Done"});
    EXPECT_EQ(Pings(), 1);
    // The connection is gone: the next notifying glide runs nothing of the action.
    m_scroller->CenterOnTarget(true);
    Frames(10);
    EXPECT_EQ(Pings(), 2);
    EXPECT_EQ(TakeFlowJournal(), Strings{});

    // A drag before the arrival: nothing until the next notifying glide.
    // Back home: the scroller's point 512 lies at -476 now.
    m_scroller->CenterOn(false, vec2(-476, 384));
    Frames(300);
    ASSERT_FLOAT_EQ(X(), 0.0f);
    // The action connects itself to the scroller anew each time it fires, so its finished actions
    // can run a second time.
    ASSERT_TRUE(center->FireAction());
    Frames(3);
    // After three frames the glide is still under way. The drag replaces it with a glide that does
    // not notify, so the action keeps waiting although the scroller reaches its point.
    DragBy(100.0f);
    Frames(300);
    EXPECT_EQ(TakeFlowJournal(), Strings{});
    EXPECT_FLOAT_EQ(X(), -988.0f) << "the glide after the drag still goes to the action's point";
    // The scroller already stands at its point; this notifying glide arrives at once or soon after
    // and releases the waiting finished action.
    m_scroller->CenterOnTarget(true);
    Frames(10);
    EXPECT_EQ(TakeFlowJournal(), Strings{"fire On Finished Actions_Done"});
}
// With a "Duration" of 1.3 or more the glide's first steps have a factor of
// zero or less: the scroller stands still or moves further away while the
// time left is 1.3 or more, then comes back.
TEST_F(ScrollerLoop, ALongDurationHoldsOrPushesTheFirstStepsOfTheGlide)
{
    const struct
    {
        float duration;
        float afterOneFrame;
        int awaySteps; // the steps with a time left of 1.3 or more (1/64 s each)
    } rows[] = {
        {1.3f, -300.0f, 1},  // (1.3 - 1.3) / 5 = 0
        {1.5f, -312.0f, 13}, // 300 * (1.3 - 1.5) / 5 = -12
    };
    for (const auto& row : rows)
    {
        // Set before the drag, because the glide that starts when the drag ends takes its time
        // from this field.
        ASSERT_TRUE(SetPropertyValue(*m_scroller, "Duration", row.duration));
        EXPECT_FLOAT_EQ(DragBy(-300.0f), -300.0f) << row.duration;
        Frames(1);
        EXPECT_FLOAT_EQ(X(), row.afterOneFrame) << row.duration;
        float last = X();
        // Starts at 2, as the first step was taken above. For a duration of 1.3 the loop does not
        // run: its one held step had a factor of zero. For 1.5 it checks steps 2 to 13.
        for (int step = 2; step <= row.awaySteps; ++step)
        {
            Frames(1);
            EXPECT_LT(X(), last) << row.duration << ", step " << step << ": further away";
            last = X();
        }
        // The first step with less than 1.3 left: after 13 steps of 1/64 s, 1.5 has come down to
        // about 1.297, and the factor turns positive.
        Frames(1);
        EXPECT_GT(X(), last) << row.duration << ": back towards its point";
        Frames(400);
        EXPECT_FLOAT_EQ(X(), 0.0f) << row.duration;
    }
    EXPECT_EQ(Pings(), 0);
}

// With "Constant Autocenter" the scroller keeps its "Autocenter Target" in
// the middle of the screen, also when the target moves; a drag holds it off
// only while it lasts.
TEST_F(ScrollerLoop, AConstantAutocentreFollowsTheTargetAgainWhenADragEnds)
{
    const auto target = Get<CHierarchyObject2D>("4802:0:0:0:0:0:0:0:0:4:0");
    // The reference is set as GUID text, here that of the Target widget inside the scroller.
    ASSERT_TRUE(SetPropertyValue(*m_scroller, "Autocenter Target", std::string("4802:0:0:0:0:0:0:0:0:4:0")));
    ASSERT_TRUE(SetPropertyValue(*m_scroller, "Constant Autocenter", true));
    Frames(300);
    EXPECT_FLOAT_EQ(X(), -988.0f);
    // The position is relative to the scroller, so 1400 does not depend on the current scroll;
    // centring it gives 512 - 1400 = -888.
    target->SetPosition(vec2(1400, 384));
    Frames(300);
    EXPECT_FLOAT_EQ(X(), -888.0f) << "the target moved";

    Gesture(EGestureState::Began, vec2(600, 300));
    Gesture(EGestureState::Updated, vec2(750, 300));
    // -888 + 150 = -738, again inside the bounds, so the whole drag shows.
    EXPECT_FLOAT_EQ(X(), -738.0f);
    Frames(5);
    EXPECT_FLOAT_EQ(X(), -738.0f) << "held off while dragging";
    Gesture(EGestureState::Ended, vec2(750, 300));
    Frames(300);
    EXPECT_FLOAT_EQ(X(), -888.0f);
    // Following the target reports no arrival, neither on its own nor after the drag.
    EXPECT_EQ(Pings(), 0);
}

// The centring action switches the scroller's input by "Disable Scrolling"
// and its constant autocentring by "AutoScrolling": 1 on, 2 off, any other
// value leaves it as it was.
TEST_F(ScrollerLoop, TheCentringActionSetsTheScrollersSwitches)
{
    const auto center = Get<CActionLogic>("4802:0:0:0:0:0:0:0:0:8:0");
    // The field's texts for on and off.
    ASSERT_TRUE(SetPropertyValue(*m_scroller, "Constant Autocenter", true));
    const std::string on = Field("Constant Autocenter");
    ASSERT_TRUE(SetPropertyValue(*m_scroller, "Constant Autocenter", false));
    const std::string off = Field("Constant Autocenter");
    // Also catches a field that cannot be read: both texts would then be "<missing>" and every
    // later comparison would pass without meaning.
    ASSERT_NE(on, off);
    // The values 1 and 2 are tried from the opposite state so that a change shows. The values 0, 3
    // and -1 must keep what was there, and 0 is tried from both states to tell keeping from
    // setting.
    const struct
    {
        bool disable;
        int autoScrolling;
        bool constantBefore;
        bool registered;
        bool constantAfter;
    } rows[] = {
        {false, 0, false, true, false}, {false, 0, true, true, true},   {true, 0, false, false, false},
        {false, 1, false, true, true},  {false, 2, true, true, false},  {true, 2, false, false, false},
        {false, 3, true, true, true},   {false, -1, false, true, false},
    };
    for (const auto& row : rows)
    {
        const std::string label = std::to_string(row.disable) + ", " + std::to_string(row.autoScrolling) + ", " +
                                  std::to_string(row.constantBefore);
        // An earlier row may have switched the input off, so each row starts with it on.
        m_scroller->EnableInput();
        ASSERT_TRUE(SetPropertyValue(*m_scroller, "Constant Autocenter", row.constantBefore));
        ASSERT_TRUE(SetPropertyValue(*center, "Disable Scrolling", row.disable));
        ASSERT_TRUE(SetPropertyValue(*center, "AutoScrolling", row.autoScrolling));
        ASSERT_TRUE(center->FireAction()) << label;
        EXPECT_EQ(m_scroller->IsInputRegistered(), row.registered) << label;
        EXPECT_EQ(Field("Constant Autocenter"), row.constantAfter ? on : off) << label;
        Frames(300);
        // The centring itself works in every row, also where the action has just disabled the
        // input.
        EXPECT_FLOAT_EQ(X(), -988.0f) << label;
        // CenterOn takes a point as it now lies on the screen. With the scroller at -988, its
        // inner x of 512 lies at -476; bringing that to 512 moves the scroller by 988, back to 0
        // for the next row.
        m_scroller->CenterOn(false, vec2(-476, 384));
        Frames(300);
        ASSERT_FLOAT_EQ(X(), 0.0f) << label;
    }
}
} // namespace
} // namespace Tarvo

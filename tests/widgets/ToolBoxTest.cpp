// The sliding tool box loaded from content: its slide line, the start hidden,
// the handle's drags and clicks (delivered through the handle's gesture
// entries and click, as the input manager delivers them) and where a release
// settles, the eased slides in fixed update steps, the show and hide actions,
// the outside touch that closes it (its listening observed through the real
// widgets input manager), fast forward, a box without height and a box in a
// data-only hierarchy. Its events are connected to a watcher in the content.
#include "widgets/ToolBox.h"

#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "widgets/DragWidget.h"
#include "widgets/WidgetsInputManager.h"

#include "DraggedWidgetsTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

namespace Tarvo::Test
{
// Runs a tool box from XML content and judges it by its ratio, its position and a shared journal
// of strings. This class and the watcher write into CTestWidget::journal, and the fixture counts
// or compares the entries. A test first calls LoadBox, which fetches the box and its handle and
// empties the journal, then sends input or a request, and then calls Run, because an animated
// slide advances only in Update. Nothing depends on real time, so the number of updates decides
// how far a slide gets.
class CLoggedToolBox : public CToolBox
{
    TARVO_DECLARE_CLASS(CLoggedToolBox, CToolBox)

public:
    // Global key downs reach only registered listeners.
    void GlobalInputOnKeyDown(int, int) override { CTestWidget::journal.push_back(GetName() + ":listening"); }

protected:
    bool FireActionsOfProperty(const std::string& property) override
    {
        // Written before the base class runs the actions, so the entry stands ahead of whatever
        // those actions journal. The result of the base class is passed on unchanged.
        CTestWidget::journal.push_back(GetName() + ":actions " + property);
        return CToolBox::FireActionsOfProperty(property);
    }
};

TARVO_IMPLEMENT_CLASS(CLoggedToolBox, 0)
bool CLoggedToolBox::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    // The class adds no properties or functions of its own.
    return true;
}

// Content connects the tool box's events to it.
class CToolBoxWatcher : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CToolBoxWatcher, CHierarchyObject)

public:
    // The prefix is a fixed lower-case text and not the object's name, which is "Watch" in the
    // content. Shows and Hides count by this prefix, so the two must stay the same.
    void Shown() { CTestWidget::journal.push_back("watch:OnToolBoxShow"); }
    void Hidden() { CTestWidget::journal.push_back("watch:OnToolBoxHide"); }
};

TARVO_IMPLEMENT_CLASS(CToolBoxWatcher, 0)
bool CToolBoxWatcher::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    // The content names these functions in its FunID attributes, as in "void
    // CToolBoxWatcher::Shown()". A rename here has to be made there as well, or the connection no
    // longer matches.
    type->AddFunction(CreateFunctionDef("Shown", &CToolBoxWatcher::Shown, 0));
    type->AddFunction(CreateFunctionDef("Hidden", &CToolBoxWatcher::Hidden, 0));
    return true;
}

namespace
{
using testing::ElementsAre;

// These must equal the strings that Shown and Hidden write, since whole journals are compared
// against them.
constexpr const char* kShowEvent = "watch:OnToolBoxShow";
constexpr const char* kHideEvent = "watch:OnToolBoxHide";
// An eighth of a second is exact in binary, so repeated steps add up without rounding: four make
// exactly 0.5 s and twelve exactly 1.5 s.
constexpr float kToolBoxStep = 0.125f;

// A tool box 300 x 80 at (100, 200) with a child that hangs below it, its
// handle (40 x 20, not its child) at (150, 280), an unrelated widget, and
// show and hide actions (one with a target that does not exist).
std::string ToolBoxContent(const std::string& boxProperties)
{
    // Height and ShowRatio are not in the fixed text, so a caller passes them in boxProperties,
    // which is inserted into the box's SCHEMA ahead of its triggers. Objects refer to each other
    // by GUID: the box names its handle 4003 although that object comes later. ShowOther and
    // HideOther point at a plain widget, and ShowUnset and HideUnset have no target at all.
    return R"xml(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY>
  <OBJECT NAME="Scene" CLASSNAME="CHierarchyRoot" GUID="4000:1:1:1:1:1:1:1:1:1:1">
    <OBJECT NAME="Watch" CLASSNAME="CToolBoxWatcher" GUID="4009:1:1:1:1:1:1:1:1:1:1"/>
    <OBJECT NAME="Box" CLASSNAME="CLoggedToolBox" GUID="4001:1:1:1:1:1:1:1:1:1:1">
      <SCHEMA>
        <PROPERTY NAME="Transformation.Position">100:200</PROPERTY>
        <PROPERTY NAME="Width">300</PROPERTY>
        <PROPERTY NAME="Drag Widget">4003:1:1:1:1:1:1:1:1:1:1</PROPERTY>
        )xml" +
           boxProperties +
           R"xml(
        <TRIGGERS>
          <TRIGGER name="OnToolBoxShow" connections="1">
            <FUNCTION empty="0" FunID="void CToolBoxWatcher::Shown()" GUID="4009:1:1:1:1:1:1:1:1:1:1"/>
          </TRIGGER>
          <TRIGGER name="OnToolBoxHide" connections="1">
            <FUNCTION empty="0" FunID="void CToolBoxWatcher::Hidden()" GUID="4009:1:1:1:1:1:1:1:1:1:1"/>
          </TRIGGER>
        </TRIGGERS>
      </SCHEMA>
      <OBJECT NAME="Tool" CLASSNAME="CTestWidget" GUID="4002:1:1:1:1:1:1:1:1:1:1">
        <SCHEMA>
          <PROPERTY NAME="Transformation.Position">10:90</PROPERTY>
          <PROPERTY NAME="Width">50</PROPERTY>
          <PROPERTY NAME="Height">50</PROPERTY>
        </SCHEMA>
      </OBJECT>
    </OBJECT>
    <OBJECT NAME="Handle" CLASSNAME="CDragWidget" GUID="4003:1:1:1:1:1:1:1:1:1:1">
      <SCHEMA>
        <PROPERTY NAME="Transformation.Position">150:280</PROPERTY>
        <PROPERTY NAME="Width">40</PROPERTY>
        <PROPERTY NAME="Height">20</PROPERTY>
      </SCHEMA>
    </OBJECT>
    <OBJECT NAME="Other" CLASSNAME="CTestWidget" GUID="4004:1:1:1:1:1:1:1:1:1:1">
      <SCHEMA>
        <PROPERTY NAME="Transformation.Position">600:500</PROPERTY>
        <PROPERTY NAME="Width">50</PROPERTY>
        <PROPERTY NAME="Height">50</PROPERTY>
      </SCHEMA>
    </OBJECT>
    <OBJECT NAME="ShowSlowly" CLASSNAME="CShowToolBoxAction" GUID="4005:1:1:1:1:1:1:1:1:1:1">
      <SCHEMA>
        <PROPERTY NAME="Target ToolBox">4001:1:1:1:1:1:1:1:1:1:1</PROPERTY>
      </SCHEMA>
    </OBJECT>
    <OBJECT NAME="ShowAtOnce" CLASSNAME="CShowToolBoxAction" GUID="4006:1:1:1:1:1:1:1:1:1:1">
      <SCHEMA>
        <PROPERTY NAME="Target ToolBox">4001:1:1:1:1:1:1:1:1:1:1</PROPERTY>
        <PROPERTY NAME="Instant">1</PROPERTY>
      </SCHEMA>
    </OBJECT>
    <OBJECT NAME="HideSlowly" CLASSNAME="CHideToolBoxAction" GUID="4007:1:1:1:1:1:1:1:1:1:1">
      <SCHEMA>
        <PROPERTY NAME="Target ToolBox">4001:1:1:1:1:1:1:1:1:1:1</PROPERTY>
      </SCHEMA>
    </OBJECT>
    <OBJECT NAME="ShowNothing" CLASSNAME="CShowToolBoxAction" GUID="4008:1:1:1:1:1:1:1:1:1:1">
      <SCHEMA>
        <PROPERTY NAME="Target ToolBox">4999:1:1:1:1:1:1:1:1:1:1</PROPERTY>
      </SCHEMA>
    </OBJECT>
    <OBJECT NAME="ShowOther" CLASSNAME="CShowToolBoxAction" GUID="4010:1:1:1:1:1:1:1:1:1:1">
      <SCHEMA>
        <PROPERTY NAME="Target ToolBox">4004:1:1:1:1:1:1:1:1:1:1</PROPERTY>
        <PROPERTY NAME="Instant">1</PROPERTY>
      </SCHEMA>
    </OBJECT>
    <OBJECT NAME="ShowUnset" CLASSNAME="CShowToolBoxAction" GUID="4011:1:1:1:1:1:1:1:1:1:1">
      <SCHEMA>
        <PROPERTY NAME="Instant">1</PROPERTY>
      </SCHEMA>
    </OBJECT>
    <OBJECT NAME="HideOther" CLASSNAME="CHideToolBoxAction" GUID="4012:1:1:1:1:1:1:1:1:1:1">
      <SCHEMA>
        <PROPERTY NAME="Target ToolBox">4004:1:1:1:1:1:1:1:1:1:1</PROPERTY>
        <PROPERTY NAME="Instant">1</PROPERTY>
      </SCHEMA>
    </OBJECT>
    <OBJECT NAME="HideUnset" CLASSNAME="CHideToolBoxAction" GUID="4013:1:1:1:1:1:1:1:1:1:1">
      <SCHEMA>
        <PROPERTY NAME="Instant">1</PROPERTY>
      </SCHEMA>
    </OBJECT>
  </OBJECT>
</HIERARCHY>)xml";
}

// Name and value go into the XML as they are, without escaping, so they must not contain markup
// characters or quotes.
std::string ToolBoxProperty(const std::string& name, const std::string& value)
{
    return "<PROPERTY NAME=\"" + name + "\">" + value + "</PROPERTY>";
}

// The kind can be changed, but the state is Recognized for every touch made here.
SGestureInfo Touch(const vec2& point, int kind = EGestureType::FirstTouch)
{
    SGestureInfo gesture;
    gesture.kind = kind;
    gesture.state = EGestureState::Recognized;
    gesture.position = point;
    return gesture;
}

class ToolBoxTest : public DraggedWidgetsFixture
{
protected:
    void SetUp() override
    {
        SetUpClasses(
            []
            {
                // Asks for the type infos of the two classes declared above, since the content
                // creates objects of both by class name.
                CLoggedToolBox::GetStaticTypeInfo();
                CToolBoxWatcher::GetStaticTypeInfo();
            });
        m_manager->SetRoot(m_scene);
    }

    // Loads the box (saved open with height 80 unless told otherwise) and
    // keeps the journal of the load.
    void LoadBox(const std::string& properties = ToolBoxProperty("Height", "80") + ToolBoxProperty("ShowRatio", "1"))
    {
        Load(ToolBoxContent(properties));
        m_box = Get<CLoggedToolBox>("Scene.Box");
        m_handle = Get<CDragWidget>("Scene.Handle");
        ASSERT_NE(m_box, nullptr);
        ASSERT_NE(m_handle, nullptr);
        // Loading already reports a hide. It is kept here for the test that checks it and removed
        // from the journal, so that Shows and Hides start at 0 after LoadBox.
        m_loadJournal = CTestWidget::journal;
        CTestWidget::journal.clear();
    }

    // Grabs the handle in its middle and drags the pointer by (dx, dy).
    void DragHandleBy(float dx, float dy)
    {
        // Half of the handle's 40 x 20. The drag's offset then leads from the pointer back to the
        // handle's corner: (-20, -10).
        m_grab = m_handle->GetGlobalPosition() + vec2(20.0f, 10.0f);
        SDragGestureEventInfo start = Drag(3, m_grab, m_handle->GetGlobalPosition() - m_grab);
        // Kept for the later events of the same drag, which must carry the offset of its start;
        // otherwise the handle would jump under the pointer.
        m_offset = start.offset;
        m_handle->HandleDragStart(&start);
        // Counted from the grab point. After a default load the handle is at y 200, so a dy of 40
        // asks for half of the 80 pixel slide.
        m_pointer = m_grab + vec2(dx, dy);
        SDragGestureEventInfo update = Drag(4, m_pointer, m_offset);
        m_handle->HandleDragUpdate(&update);
    }
    void ReleaseHandle()
    {
        // Ends the drag at the pointer's last position, so the release itself adds no movement.
        // Needs a DragHandleBy before it, as does CancelHandle.
        SDragGestureEventInfo end = Drag(5, m_pointer, m_offset);
        m_handle->HandleDragEnd(&end);
    }
    void CancelHandle()
    {
        SDragGestureEventInfo cancel = Drag(6, m_pointer, m_offset);
        m_handle->HandleDragCancel(&cancel);
    }

    // Updates the box alone and directly, in steps of kToolBoxStep; the rest of the scene does not
    // advance.
    void Run(int updates)
    {
        for (int i = 0; i < updates; ++i)
            m_box->Update(kToolBoxStep);
    }
    // Puts the box at the ratio without reports.
    void PlaceAt(float ratio)
    {
        // Interpolates between the two ends: for the default box, which slides from y 120 to 200,
        // a ratio of 0.4 gives 120 + 0.4 * 80 = 152.
        const vec2 hidden = m_box->GetHiddenPosition();
        m_box->MoveToPoint(hidden + ratio * (m_box->GetShownPosition() - hidden));
    }
    // The box reached the global input listeners (a key down reaches only them).
    bool Listening()
    {
        // Sends a key through the real manager and looks for the entry of GlobalInputOnKeyDown.
        // Count sees the whole journal, so the result is right only because the entries of each
        // probe are cut off again. The cut also keeps probes out of later journal comparisons.
        const size_t before = CTestWidget::journal.size();
        m_manager->OnKeyDown(40, 0);
        const bool heard = Count("Box", "listening") > 0;
        CTestWidget::journal.resize(before);
        return heard;
    }
    // Counts since the last LoadBox, which empties the journal.
    static int Shows() { return Count("watch", "OnToolBoxShow"); }
    static int Hides() { return Count("watch", "OnToolBoxHide"); }

    std::shared_ptr<CLoggedToolBox> m_box;
    std::shared_ptr<CDragWidget> m_handle;
    // The entries written while the content loaded, including the hide at the start.
    std::vector<std::string> m_loadJournal;
    // Grab point, offset and last pointer position of the current drag, shared by the drag helpers
    // and by tests that send further events themselves.
    vec2 m_grab, m_offset, m_pointer;
};

TEST_F(ToolBoxTest, LoadingHidesTheBoxAtOnceOneHeightAboveWhereItShows)
{
    struct Case
    {
        const char* savedRatio;
        vec2 shown, hidden, handle;
    } const cases[] = {
        // Saved open: the content's place is the shown end.
        {"1", vec2(100.0f, 200.0f), vec2(100.0f, 120.0f), vec2(150.0f, 200.0f)},
        // Saved half open (not above one half): the content's place is the hidden end.
        {"0.5", vec2(100.0f, 280.0f), vec2(100.0f, 200.0f), vec2(150.0f, 280.0f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.savedRatio);
        LoadBox(ToolBoxProperty("Height", "80") + ToolBoxProperty("ShowRatio", c.savedRatio));
        EXPECT_EQ(m_box->GetShownPosition(), c.shown);
        EXPECT_EQ(m_box->GetHiddenPosition(), c.hidden);
        EXPECT_EQ(m_box->GetPosition(), c.hidden);
        EXPECT_EQ(m_box->GetShowRatio(), 0.0f);
        EXPECT_EQ(m_handle->GetGlobalPosition(), c.handle);
        // The load reports exactly one hide, the connected event first and the property's actions
        // after it.
        EXPECT_THAT(m_loadJournal, ElementsAre(kHideEvent, "Box:actions OnToolBoxHide"));
    }
}

TEST_F(ToolBoxTest, ARotatedBoxSlidesAlongItsOwnVerticalAxis)
{
    // A quarter turn maps the box's own upward direction to the right, so the hidden end is at x
    // 100 + 80 = 180 with y unchanged. The given angle is only close to a quarter turn, hence the
    // tolerances.
    LoadBox(ToolBoxProperty("Height", "80") + ToolBoxProperty("ShowRatio", "1") +
            ToolBoxProperty("Transformation.Rotation", "1.5707963"));
    EXPECT_NEAR(m_box->GetShownPosition().x, 100.0f, 1e-3f);
    EXPECT_NEAR(m_box->GetShownPosition().y, 200.0f, 1e-3f);
    EXPECT_NEAR(m_box->GetHiddenPosition().x, 180.0f, 1e-3f);
    EXPECT_NEAR(m_box->GetHiddenPosition().y, 200.0f, 1e-3f);
    EXPECT_NEAR(m_box->GetPosition().x, 180.0f, 1e-3f);
}

// A release settles at the nearer end, exactly half open counting as hidden;
// a click toggles, exactly half open counting as hidden.
TEST_F(ToolBoxTest, ReleasedAtHalfTheBoxClosesAndJustAboveItOpens)
{
    enum Ending
    {
        Release,
        Cancel,
        Click
    };
    // With a height of 80, a drag of 40 gives a ratio of exactly 0.5 and one of 40.8 gives 0.51.
    // At 0.5 a release closes the box but a click opens it, because the box counts as hidden in
    // both cases and the click asks for the opposite.
    struct Case
    {
        float dy;
        Ending ending;
        bool opens;
    } const cases[] = {
        {40.0f, Release, false}, {40.8f, Release, true}, {40.0f, Cancel, false},
        {40.8f, Cancel, true},   {40.0f, Click, true},   {40.8f, Click, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "dragged " << c.dy << " ending " << c.ending);
        // Loads afresh for each case, so that ratio, journal and drag state do not carry over.
        LoadBox();
        DragHandleBy(0.0f, c.dy);
        ASSERT_NEAR(m_box->GetShowRatio(), c.dy / 80.0f, 1e-6f);
        EXPECT_EQ(m_box->IsShown(), c.dy > 40.0f);
        // The handle travels with the box.
        EXPECT_EQ(m_handle->GetGlobalPosition(), vec2(150.0f, 200.0f + c.dy));
        if (c.ending == Release)
            ReleaseHandle();
        else if (c.ending == Cancel)
            CancelHandle();
        else
            m_handle->Click(ClickLeft, m_pointer);
        // 20 updates are 2.5 s, more than the 1.5 s of the longest slide, so the box has come to
        // rest whichever way it went.
        Run(20);
        EXPECT_EQ(m_box->GetShowRatio(), c.opens ? 1.0f : 0.0f);
        EXPECT_EQ(m_box->GetPosition(), c.opens ? m_box->GetShownPosition() : m_box->GetHiddenPosition());
        // One report for the end that was reached and none for the other; dragging itself reports
        // nothing.
        EXPECT_EQ(Shows(), c.opens ? 1 : 0);
        EXPECT_EQ(Hides(), c.opens ? 0 : 1);
        // Each event must come with one run of the actions of the same name.
        EXPECT_EQ(Count("Box", "actions OnToolBoxShow"), Shows());
        EXPECT_EQ(Count("Box", "actions OnToolBoxHide"), Hides());
    }
}

TEST_F(ToolBoxTest, SlidesTakeTheirShareOfTheAnimationTime)
{
    // A full show takes 0.5 s and a full hide 1.5 s, and a slide that starts part way takes its
    // share. Hiding from 0.4 takes 0.4 * 1.5 = 0.6 s, or 4.8 updates, so four leave it moving and
    // the fifth ends it. Showing from 0.4 takes 0.6 * 0.5 = 0.3 s, or 2.4 updates, so the third
    // ends it.
    struct Case
    {
        float from;
        bool show;
        int updatesBefore; // updates of 0.125 s that do not reach the end
    } const cases[] = {
        {0.0f, true, 3},   // 0.5 s
        {1.0f, false, 11}, // 1.5 s
        {0.4f, false, 4},  // 0.6 s
        {0.4f, true, 2},   // 0.3 s
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << (c.show ? "show from " : "hide from ") << c.from);
        LoadBox();
        PlaceAt(c.from);
        c.show ? m_box->Show(false) : m_box->Hide(false);
        Run(c.updatesBefore);
        EXPECT_NE(m_box->GetSlideState(), CToolBox::kAtRest);
        // The report belongs to the arrival, not to the request.
        EXPECT_EQ(Shows() + Hides(), 0);
        Run(1);
        EXPECT_EQ(m_box->GetSlideState(), CToolBox::kAtRest);
        EXPECT_EQ(m_box->GetShowRatio(), c.show ? 1.0f : 0.0f);
        EXPECT_EQ(c.show ? Shows() : Hides(), 1);
    }
}

TEST_F(ToolBoxTest, TheSlideEasesSymmetrically)
{
    LoadBox();
    m_box->Show(false);
    // One update is a quarter of the 0.5 s. The expected 0.203125 is the mean of 0.25 and the
    // smoothstep value 3 * 0.25^2 - 2 * 0.25^3 = 0.15625. On the slide line that is y 120 + 16.25
    // = 136.25.
    Run(1); // e 0.25
    EXPECT_NEAR(m_box->GetShowRatio(), 0.203125f, 1e-6f);
    EXPECT_NEAR(m_box->GetPosition().y, 120.0f + 80.0f * 0.203125f, 1e-4f);
    Run(1); // e 0.5
    EXPECT_NEAR(m_box->GetShowRatio(), 0.5f, 1e-6f);
    // The mirror image of the first step: the ratio still to go equals the ratio covered at 0.25.
    Run(1); // e 0.75
    EXPECT_NEAR(m_box->GetShowRatio(), 1.0f - 0.203125f, 1e-6f);
}

TEST_F(ToolBoxTest, AnimatedRequestsForTheEndReachedReportNothingInstantOnesReportAgain)
{
    LoadBox();
    // The box is hidden after loading, so this is a request for the end it is already at. It
    // returns true, starts no slide and reports nothing.
    EXPECT_TRUE(m_box->Hide(false));
    EXPECT_EQ(m_box->GetSlideState(), CToolBox::kAtRest);
    EXPECT_TRUE(m_box->Show(true));
    EXPECT_TRUE(m_box->Show(false));
    EXPECT_EQ(m_box->GetSlideState(), CToolBox::kAtRest);
    Run(20);
    EXPECT_EQ(Shows(), 1);
    // An instant request reports even when the box is already open, which makes this the second
    // show.
    m_box->Show(true);
    EXPECT_EQ(Shows(), 2);
    EXPECT_EQ(Hides(), 0);
    // Compares the whole journal, so it also proves that the animated requests left no entry and
    // that the event comes ahead of the actions each time.
    EXPECT_THAT(CTestWidget::journal, ElementsAre(kShowEvent, "Box:actions OnToolBoxShow", kShowEvent,
                                                  "Box:actions OnToolBoxShow"));

    // A show asked while a close has not moved the box yet keeps it open.
    m_box->Hide(false);
    m_box->Show(false);
    Run(20);
    EXPECT_EQ(m_box->GetShowRatio(), 1.0f);
    EXPECT_EQ(Hides(), 0);
}

TEST_F(ToolBoxTest, TheActionsOpenAndCloseTheirTarget)
{
    LoadBox();
    // Fires an action by its name in the scene and returns what FireAction returns.
    const auto fire = [this](const char* name)
    { return Get<CActionLogic>(std::string("Scene.") + name)->FireAction(); };

    // A target that is gone, that is no tool box, or that is not set: false, and nothing moves.
    for (const char* name : {"ShowNothing", "ShowOther", "ShowUnset"})
        EXPECT_FALSE(fire(name)) << name;
    Run(20);
    EXPECT_EQ(m_box->GetShowRatio(), 0.0f);
    EXPECT_EQ(Shows(), 0);

    // The animated action only starts the slide: the ratio is still 0 right after it, and the show
    // is reported in the fourth update.
    EXPECT_TRUE(fire("ShowSlowly"));
    EXPECT_EQ(m_box->GetShowRatio(), 0.0f);
    Run(3);
    EXPECT_EQ(Shows(), 0);
    Run(1);
    EXPECT_EQ(m_box->GetShowRatio(), 1.0f);
    EXPECT_EQ(Shows(), 1);

    EXPECT_TRUE(fire("HideSlowly"));
    // Exactly the 1.5 s of a full hide; one update fewer would leave the box on its way.
    Run(12);
    EXPECT_EQ(m_box->GetShowRatio(), 0.0f);
    EXPECT_EQ(m_box->GetPosition(), m_box->GetHiddenPosition());
    EXPECT_EQ(Hides(), 1);

    // The instant action moves the box and reports within the call, so no Run follows.
    EXPECT_TRUE(fire("ShowAtOnce"));
    EXPECT_EQ(m_box->GetShowRatio(), 1.0f);
    EXPECT_EQ(m_box->GetPosition(), m_box->GetShownPosition());
    EXPECT_EQ(Shows(), 2);
    EXPECT_EQ(Count("Box", "actions OnToolBoxShow"), 2);

    // Repeats the check of the wrong targets with the box open, where a hide that reached it by
    // mistake would show.
    for (const char* name : {"HideOther", "HideUnset"})
        EXPECT_FALSE(fire(name)) << name;
    EXPECT_EQ(m_box->GetShowRatio(), 1.0f);
    EXPECT_EQ(Hides(), 1);
}

TEST_F(ToolBoxTest, OnlyAFirstTouchOutsideTheBoxItsHandleAndItsContentClosesIt)
{
    // The open box covers (100, 200) to (400, 280) and its handle (150, 280) to (190, 300). The
    // child reaches from (110, 290) to (160, 340), so its touch at (120, 320) is below the box and
    // still must not close it. The tap uses the point and object of the first case, so only the
    // kind of gesture makes the difference.
    struct Case
    {
        const char* what;
        vec2 point;
        const char* object; // the object under the touch (empty: none)
        int kind;
        bool closes;
    } const cases[] = {
        {"another widget", vec2(620.0f, 520.0f), "Scene.Other", EGestureType::FirstTouch, true},
        {"nothing", vec2(700.0f, 700.0f), "", EGestureType::FirstTouch, true},
        {"the box", vec2(150.0f, 230.0f), "Scene.Box", EGestureType::FirstTouch, false},
        {"the handle", vec2(160.0f, 290.0f), "Scene.Handle", EGestureType::FirstTouch, false},
        {"the box's child outside the box", vec2(120.0f, 320.0f), "Scene.Box.Tool", EGestureType::FirstTouch,
         false},
        {"another gesture", vec2(620.0f, 520.0f), "Scene.Other", EGestureType::Tap, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        LoadBox();
        // A hidden box is not registered for global input; showing it is what registers it.
        EXPECT_FALSE(Listening());
        m_box->Show(true);
        ASSERT_TRUE(Listening());
        const auto object = std::dynamic_pointer_cast<CHierarchyObject>(m_scene->FindObjectByPath(c.object));
        // Calls the listener directly, so the object under the touch is the one given here and not
        // found from the point.
        m_box->GlobalInputOnGesture(object, Touch(c.point, c.kind));
        // A closing touch ends the listening at once, before the slide has moved.
        EXPECT_EQ(Listening(), !c.closes);
        Run(20);
        EXPECT_EQ(m_box->GetShowRatio(), c.closes ? 0.0f : 1.0f);
        EXPECT_EQ(Hides(), c.closes ? 1 : 0);
    }
}

TEST_F(ToolBoxTest, TheListeningOutlivesACloseUntilTheNextOutsideTouch)
{
    LoadBox();
    m_box->Show(true);
    // The box is open, so the click on the handle starts a close. This path does not end the
    // listening, unlike an outside touch.
    m_handle->Click(ClickLeft, vec2(160.0f, 290.0f));
    Run(20);
    ASSERT_EQ(m_box->GetShowRatio(), 0.0f);
    EXPECT_TRUE(Listening());
    // With the box already hidden, the touch only ends the listening; a second hide would raise
    // the count checked below.
    m_box->GlobalInputOnGesture(nullptr, Touch(vec2(700.0f, 700.0f)));
    EXPECT_FALSE(Listening());
    Run(20);
    EXPECT_EQ(Hides(), 1); // the click's close only
}

TEST_F(ToolBoxTest, DraggingMovesTheBoxOnlyAlongItsLineBetweenItsEnds)
{
    LoadBox();
    // The sideways 70 is ignored, and 500 down is far more than the 80 of the slide, so the ratio
    // stops at 1.
    DragHandleBy(70.0f, 500.0f);
    EXPECT_EQ(m_box->GetShowRatio(), 1.0f);
    EXPECT_EQ(m_box->GetPosition(), vec2(100.0f, 200.0f));
    // A further update of the same drag, with the offset of its start. Its point is taken from the
    // grab point, where the box was hidden, so 300 above it is limited to ratio 0.
    SDragGestureEventInfo up = Drag(4, m_grab + vec2(-30.0f, -300.0f), m_offset);
    m_handle->HandleDragUpdate(&up);
    EXPECT_EQ(m_box->GetShowRatio(), 0.0f);
    EXPECT_EQ(m_box->GetPosition(), vec2(100.0f, 120.0f));
    EXPECT_EQ(m_handle->GetGlobalPosition(), vec2(150.0f, 200.0f));
}

TEST_F(ToolBoxTest, GrabbingTheHandleStopsARunningSlideWhereItIs)
{
    LoadBox();
    m_box->Show(false);
    // Two of the four updates a full show needs, so the slide is half way.
    Run(2);
    const float ratio = m_box->GetShowRatio();
    ASSERT_GT(ratio, 0.0f);
    ASSERT_LT(ratio, 1.0f);
    // Starts a drag without moving the pointer, so only the grab itself can stop the slide.
    DragHandleBy(0.0f, 0.0f);
    EXPECT_EQ(m_box->GetSlideState(), CToolBox::kAtRest);
    // The stopped slide had 0.25 s left, so ten updates would finish it if it were still running.
    // The handle is not released, so the box does not settle either.
    Run(10);
    EXPECT_NEAR(m_box->GetShowRatio(), ratio, 1e-6f);
    EXPECT_EQ(Shows(), 0);
}

TEST_F(ToolBoxTest, AnOpenBoxIsBusyAndAFastForwardClosesItAtOnce)
{
    LoadBox();
    EXPECT_FALSE(m_box->IsBusy());
    // Even a tenth open counts as busy; the box need not be more than half open as for IsShown.
    PlaceAt(0.1f);
    EXPECT_TRUE(m_box->IsBusy());
    m_box->FastForward();
    EXPECT_EQ(m_box->GetShowRatio(), 0.0f);
    EXPECT_FALSE(m_box->IsBusy());
    EXPECT_EQ(Hides(), 1);
    // On a box that is already hidden a fast forward does nothing, so the hide is not reported
    // twice.
    m_box->FastForward();
    EXPECT_EQ(Hides(), 1);
}

TEST_F(ToolBoxTest, ABoxWithoutHeightStillOpensAndClosesInPlace)
{
    // Without height the shown and hidden ends are the same point, so the ratio cannot be read
    // from the position and has to change on its own.
    LoadBox(ToolBoxProperty("Height", "0") + ToolBoxProperty("ShowRatio", "1"));
    const vec2 place(100.0f, 200.0f);
    EXPECT_EQ(m_box->GetPosition(), place);
    EXPECT_EQ(m_box->GetShowRatio(), 0.0f);

    m_box->Show(false);
    Run(20);
    EXPECT_EQ(m_box->GetShowRatio(), 1.0f);
    EXPECT_EQ(m_box->GetPosition(), place);
    EXPECT_EQ(Shows(), 1);

    // There is no line to drag along, so the pointer's 30 pixels change neither the ratio nor the
    // place.
    DragHandleBy(0.0f, 30.0f);
    EXPECT_EQ(m_box->GetShowRatio(), 1.0f);
    EXPECT_EQ(m_box->GetPosition(), place);
    ReleaseHandle();
    m_box->Hide(false);
    Run(20);
    EXPECT_EQ(m_box->GetShowRatio(), 0.0f);
    EXPECT_EQ(m_box->GetPosition(), place);
    EXPECT_EQ(Hides(), 1);
}

TEST_F(ToolBoxTest, ABoxLoadedOnlyForItsDataStaysAsSavedAndUnconnected)
{
    // A separate hierarchy made for data only. LoadBox is not used, so m_box and m_handle stay
    // unset and the journal is not emptied after the load.
    std::shared_ptr<CHierarchy> data = CreateHierarchy(true);
    LoadInto(*data, ToolBoxContent(ToolBoxProperty("Height", "80") + ToolBoxProperty("ShowRatio", "1")));
    const auto box = std::dynamic_pointer_cast<CToolBox>(data->FindObjectByPath("Scene.Box"));
    const auto handle = std::dynamic_pointer_cast<CDragWidget>(data->FindObjectByPath("Scene.Handle"));
    ASSERT_NE(box, nullptr);
    ASSERT_NE(handle, nullptr);
    // The box keeps its saved ratio and place; the hide that a normal load performs does not
    // happen.
    EXPECT_EQ(box->GetShowRatio(), 1.0f);
    EXPECT_EQ(box->GetPosition(), vec2(100.0f, 200.0f));
    EXPECT_EQ(Hides(), 0);
    // The click would start a close if the handle were connected to the box, and the update would
    // then leave a slide running.
    handle->Click(ClickLeft, vec2(160.0f, 290.0f));
    box->Update(kToolBoxStep);
    EXPECT_EQ(box->GetSlideState(), CToolBox::kAtRest);
    // Even an instant show does not make the box listen for touches here, although it does in a
    // normal hierarchy.
    box->Show(true);
    EXPECT_FALSE(box->IsListeningForTouch());
    // The test created this hierarchy itself, so it also finalizes it.
    data->Finalize();
}
} // namespace
} // namespace Tarvo::Test

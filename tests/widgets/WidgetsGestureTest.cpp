// The gesture half of the widgets input manager: the mouse's grab emulated by
// clicks, programmatic pick-up, pinch and rotation, the other gesture kinds,
// taps, global gesture listeners, the gesture kinds a sequence asks for and
// the debug lines. The recognizers are played by the test.
#include "input/ActiveWidgetsFilter.h"

#include "WidgetsGestureFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Tarvo;
using namespace Tarvo::Test;
using Strings = std::vector<std::string>;

namespace
{
constexpr int32_t kMouse = CWidgetsInputManager::kMouseSequence;
constexpr int32_t kTouch = CWidgetsInputManager::kTouchSequence;

// Compares whole entries, so "GrabEnd" does not match "OnGrabEnd at (190,190)".
bool Contains(const Strings& entries, const std::string& entry)
{
    return std::find(entries.begin(), entries.end(), entry) != entries.end();
}

// Casts along the same path as the fixture does, and an empty pointer stays empty.
std::shared_ptr<IHierarchyObject> AsObject(const std::shared_ptr<CWidget>& widget)
{
    return std::static_pointer_cast<IHierarchyObject>(std::static_pointer_cast<CHierarchyObject>(widget));
}

// The kinds given to MakeListener do not limit what the listener hears: with an empty set it is
// still told of taps and gestures. They are added to the kinds a sequence asks its recognizers
// for. The listener covers only (700,500) to (710,510), a spot no test here points at, so it does
// not become the target itself.
class WidgetsGestureTest : public GestureFixture
{
protected:
    // A listener far from the widgets, for the kinds given.
    std::shared_ptr<CGestureWidget> MakeListener(const std::set<int>& kinds)
    {
        auto listener = MakeGestureWidget("L", 700, 500, 10, 10, {});
        if (listener)
            m_manager->AddGlobalInputListener(AsObject(listener), kinds);
        return listener;
    }
};

// The mouse picks up a widget that expects Grab with a click, carries it with
// the pointer and puts it down with the next click, on the widget under it.
// A receiver that sets keep-grabbed at the end keeps it in the hand once.
TEST_F(WidgetsGestureTest, AClickPicksUpAGrabbableWidgetMovesCarryItAndTheNextClickDropsIt)
{
    for (const bool keepOnce : {false, true})
    {
        SCOPED_TRACE(keepOnce ? "kept grabbed once" : "dropped at once");
        auto g = MakeGestureWidget("G", 100, 100, 50, 50, {EGestureType::Grab});
        auto t = MakeGestureWidget("T", 300, 100, 50, 50, {});
        ASSERT_TRUE(g && t);
        // The draw priority serves as a second sign of the grab: it reads 13 while the widget is
        // in the hand and must be back at 5 once it is put down.
        g->SetDrawPriority(5);
        std::vector<std::shared_ptr<IHierarchyObject>> dropTargets;
        int ends = 0;
        g->onGrabEnd = [&](SGrabGestureEventInfo& info) {
            dropTargets.push_back(info.dropTarget);
            // The counter moves only in the round that keeps the widget, because && stops at a
            // false keepOnce. There the first end sees 0 and asks to keep the widget, and the
            // second sees 1 and lets it go, which leaves ends at 2.
            info.keepGrabbed = keepOnce && ends++ == 0;
        };
        CTestWidget::journal.clear();

        // The press is 10 units right of and below the widget's corner at (100,100). This offset
        // of (10,10) is subtracted from each later pointer position.
        MouseClick(vec2(110, 110));
        EXPECT_TRUE(Contains(Of("G"), "GrabStart"));
        EXPECT_FALSE(Contains(Of("G"), "OnMouseClick")) << "picked up instead of clicked";
        EXPECT_EQ(g->GetDrawPriority(), 13);
        EXPECT_TRUE(IsActiveWidget(g));

        m_manager->OnPointerMove(vec2(320, 120), 0);
        EXPECT_EQ(g->GetGlobalPosition(), vec2(310, 110)) << "carried at the offset of the pick-up";
        m_manager->OnPointerMove(vec2(325, 125), 0);
        // The first move onto T gives the enter call and the second the over call. By then G lies
        // under the pointer too, at (315,115), yet T is the one told: the carried widget is not
        // its own drop target.
        EXPECT_EQ(Of("T"), (Strings{"GrabEnter from G", "GrabOver from G"}));

        CTestWidget::journal.clear();
        // The move inside the click takes G to (320,120) before the press, and the drop leaves it
        // there.
        MouseClick(vec2(330, 130));
        EXPECT_TRUE(Contains(Of("G"), "OnMouseButtonDown")) << "the press goes to the grabbed widget";
        EXPECT_TRUE(Contains(Of("G"), "OnMouseButtonUp"));
        EXPECT_TRUE(Contains(Of("G"), "GrabEnd"));
        EXPECT_FALSE(Contains(Of("T"), "OnMouseButtonDown"));
        EXPECT_EQ(Of("T").back(), "GrabDrop from G");
        // One click must end the grab exactly once; a second end would show here as a second
        // target.
        ASSERT_EQ(dropTargets.size(), 1u);
        EXPECT_EQ(dropTargets[0], AsObject(t));
        EXPECT_EQ(g->GetGlobalPosition(), vec2(320, 120));

        if (keepOnce)
        {
            EXPECT_EQ(g->GetDrawPriority(), 13) << "still in the hand";
            EXPECT_TRUE(IsActiveWidget(g));
            m_manager->OnPointerMove(vec2(410, 310), 0);
            EXPECT_EQ(g->GetGlobalPosition(), vec2(400, 300));
            // This second click ends the grab for good, since the handler no longer asks to keep
            // the widget. It lies away from T, so nothing but the carrying is involved.
            MouseClick(vec2(410, 310));
            EXPECT_EQ(ends, 2);
        }
        // From here both rounds check the same thing: one after its first drop, the other after
        // its second.
        EXPECT_EQ(g->GetDrawPriority(), 5);
        EXPECT_FALSE(IsActiveWidget(g));
        const vec2 putDown = g->GetGlobalPosition();
        m_manager->OnPointerMove(vec2(600, 400), 0);
        EXPECT_EQ(g->GetGlobalPosition(), putDown) << "no longer carried";

        // The manager lets go of its widgets before the scene drops them, and the shared journal
        // is emptied last, so that entries written by the reset do not reach the next round.
        m_manager->Reset();
        m_scene->Clear();
        CTestWidget::journal.clear();
    }
}

// Which of the release and the mouse's tap clicks or picks up, by the kinds the widget expects.
TEST_F(WidgetsGestureTest, TheReleaseOrTheMouseTapClicksOrPicksUpByTheExpectedKinds)
{
    struct Case
    {
        const char* name;
        std::set<int> kinds;
        bool clickedByRelease, grabbedByRelease, clickedByTap, grabbedByTap;
    };
    // An empty set of extra kinds still leaves Tap, which the base class adds. Grab alone lets the
    // release pick up at once. With Drag among the kinds the release does nothing and the decision
    // waits for the tap.
    const Case cases[] = {
        {"tap only", {}, true, false, false, false},
        {"grab", {EGestureType::Grab}, false, true, false, false},
        {"drag", {EGestureType::Drag}, false, false, true, false},
        {"drag and grab", {EGestureType::Drag, EGestureType::Grab}, false, false, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto w = MakeGestureWidget("W", 100, 100, 50, 50, c.kinds);
        auto listener = MakeListener({});
        ASSERT_TRUE(w && listener);
        CTestWidget::journal.clear();
        MouseClick(vec2(110, 110));
        EXPECT_EQ(Contains(Of("W"), "OnClick(110,110)"), c.clickedByRelease);
        EXPECT_EQ(Contains(Of("W"), "GrabStart"), c.grabbedByRelease);
        // Emptying the journal between the release and the tap ties each entry to one of them; the
        // tap's different position, (111,111), does the same for the click.
        CTestWidget::journal.clear();
        // In the first two rows the release has already clicked or picked up. The tap that follows
        // must then do neither a second time.
        m_manager->OnTap(kMouse, vec2(111, 111));
        EXPECT_EQ(Contains(Of("W"), "OnClick(111,111)"), c.clickedByTap);
        EXPECT_EQ(Contains(Of("W"), "actions OnClick"), c.clickedByTap);
        EXPECT_EQ(Contains(Of("L"), "global click W 1"), c.clickedByTap);
        EXPECT_EQ(Contains(Of("W"), "GrabStart"), c.grabbedByTap);
        m_manager->Reset();
        m_scene->Clear();
        CTestWidget::journal.clear();
    }
}

// GrabWidget answers at once whether it takes the request, but the pick-up itself waits for
// EndInputFrame. A reset requested in the same frame wins over it, so in the second row the
// request is accepted and still no grab starts.
TEST_F(WidgetsGestureTest, GrabWidgetPicksUpAtTheEndOfTheInputFrameOnlyWhatExpectsGrab)
{
    struct Case
    {
        const char* name;
        std::set<int> kinds;
        bool resetMeanwhile;
        bool accepted, grabbed;
    };
    const Case cases[] = {
        {"expects grab", {EGestureType::Grab}, false, true, true},
        {"reset requested after", {EGestureType::Grab}, true, true, false},
        {"does not expect grab", {EGestureType::Drag}, false, false, false},
    };
    EXPECT_FALSE(m_manager->GrabWidget(nullptr));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto w = MakeGestureWidget("W", 100, 100, 50, 50, c.kinds);
        ASSERT_NE(w, nullptr);
        CTestWidget::journal.clear();
        m_manager->BeginInputFrame();
        EXPECT_EQ(m_manager->GrabWidget(AsObject(w)), c.accepted);
        if (c.resetMeanwhile)
            m_manager->RequestReset();
        EXPECT_TRUE(Of("W").empty()) << "nothing before the frame ends";
        m_manager->EndInputFrame();
        EXPECT_EQ(Contains(Of("W"), "GrabStart"), c.grabbed);
        EXPECT_EQ(IsActiveWidget(w), c.grabbed);
        if (c.grabbed)
        {
            EXPECT_EQ(m_manager->GetPointerWidget(), w);
            // Picked up at its own position: it lands where the pointer goes.
            m_manager->OnPointerMove(vec2(400, 300), 0);
            // No press point is involved, so the offset is zero and the widget's corner lands on
            // the pointer itself, not 10 units away as after a click at (110,110).
            EXPECT_EQ(w->GetGlobalPosition(), vec2(400, 300));
        }
        m_manager->Reset();
        // Checked before the scene is cleared, so it is the reset and not the removal of the
        // widget that ends the grab.
        EXPECT_FALSE(IsActiveWidget(w)) << "the reset cancels the grab";
        m_scene->Clear();
    }
}

// The click at (110,110) leaves G in the hand with an offset of (10,10). The drag that follows
// starts on empty ground, and its end is taken as the moment to put G down: (400,300) less the
// offset is (390,290).
TEST_F(WidgetsGestureTest, AMouseDragWhileAWidgetIsGrabbedOnlyPutsItDownWhereTheDragEnds)
{
    auto g = MakeGestureWidget("G", 100, 100, 50, 50, {EGestureType::Grab});
    auto listener = MakeListener({EGestureType::Drag});
    ASSERT_TRUE(g && listener);
    MouseClick(vec2(110, 110));
    ASSERT_TRUE(IsActiveWidget(g));
    CTestWidget::journal.clear();

    ASSERT_EQ(m_manager->BeginTouchSequence(vec2(200, 200), true), kMouse);
    SDragGestureEventInfo drag;
    // The listener was added for Drag in particular, so its silence here shows that the drag is
    // held back from everyone, not merely missed.
    Report(kMouse, drag, EGestureState::Began, vec2(200, 200));
    Report(kMouse, drag, EGestureState::Updated, vec2(300, 250));
    EXPECT_TRUE(CTestWidget::journal.empty()) << "the drag reaches no widget and no listener";
    Report(kMouse, drag, EGestureState::Ended, vec2(400, 300));
    EXPECT_FALSE(IsActiveWidget(g));
    EXPECT_EQ(g->GetGlobalPosition(), vec2(390, 290));
    EXPECT_TRUE(Contains(Of("G"), "GrabEnd"));
    EXPECT_FALSE(Contains(Of("G"), "DragStart"));
    // Kind 2 is Grab and Drag would be 1. The comparison covers the whole list, so a second report
    // of the same end would fail as well.
    EXPECT_EQ(Of("L"), (Strings{"global end G 2"})) << "the grab's end, not the drag's";
}

// The touch begins 10 units inside the corner, so the update at (200,200) puts the widget at
// (190,190). The end at (250,250) moves it to (240,240), and the position in the event's entry
// shows that the event fired before that move.
TEST_F(WidgetsGestureTest, GrabEndFiresItsEventBeforeTheHookMovesTheWidget)
{
    auto g = MakeGestureWidget("G", 100, 100, 50, 50, {EGestureType::Grab});
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(m_manager->BeginTouchSequence(vec2(110, 110), false), kTouch);
    SGrabGestureEventInfo grab;
    Report(kTouch, grab, EGestureState::Began, vec2(110, 110));
    Report(kTouch, grab, EGestureState::Updated, vec2(200, 200));
    CTestWidget::journal.clear();
    Report(kTouch, grab, EGestureState::Ended, vec2(250, 250));
    EXPECT_EQ(Of("G"), (Strings{"OnGrabEnd at (190,190)", "GrabEnd"}));
    EXPECT_EQ(g->GetGlobalPosition(), vec2(240, 240));
    // The test does not set the device; the manager fills it in from the sequence the report came
    // with.
    EXPECT_EQ(grab.device, GestureDeviceTouch);
}

// Both gestures run side by side in one sequence. Scale is multiplied and angle added, each from
// the value stored at Began: (1, 0.5) times 2 gives (2, 1), and 0.25 plus 0.5 gives 0.75. The
// uneven start scale shows that the widget's proportions are kept.
TEST_F(WidgetsGestureTest, PinchAndRotationScaleAndTurnFromTheirStartValues)
{
    auto w = MakeGestureWidget("W", 100, 100, 50, 50, {EGestureType::Pinch, EGestureType::Rotation});
    ASSERT_NE(w, nullptr);
    w->SetScale(vec2(1.0f, 0.5f));
    w->SetRotation(0.25f);
    ASSERT_EQ(m_manager->BeginTouchSequence(vec2(120, 120), false), kTouch);
    CTestWidget::journal.clear();

    SPinchGestureEventInfo pinch;
    SRotationGestureEventInfo rotation;
    Report(kTouch, pinch, EGestureState::Began, vec2(120, 120));
    Report(kTouch, rotation, EGestureState::Began, vec2(120, 120));
    EXPECT_EQ(pinch.startScale, vec2(1.0f, 0.5f));
    EXPECT_FLOAT_EQ(rotation.startAngle, 0.25f);
    pinch.scale = 2.0f;
    rotation.rotation = 0.5f;
    Report(kTouch, pinch, EGestureState::Updated, vec2(120, 120));
    Report(kTouch, rotation, EGestureState::Updated, vec2(120, 120));
    EXPECT_EQ(w->GetScale(), vec2(2.0f, 1.0f));
    EXPECT_FLOAT_EQ(w->GetRotation(), 0.75f);
    Report(kTouch, pinch, EGestureState::Ended, vec2(120, 120));
    Report(kTouch, rotation, EGestureState::Cancelled, vec2(120, 120));
    // Here each hook comes before its event, the reverse of the end of a grab. One gesture ends
    // and the other is cancelled, so both ways out are covered.
    EXPECT_EQ(Of("W"), (Strings{"ZoomStart", "OnZoomStart", "RotateStart", "OnRotateStart", "ZoomUpdate",
                                "OnZoomUpdate", "RotateUpdate", "OnRotateUpdate", "ZoomEnd", "OnZoomEnd",
                                "RotateCancel", "OnRotateCancel"}));
}

// The other kinds reach the generic hooks by state, only after they began,
// and a recognized gesture of any kind reaches the recognized hook; a kind
// the widget does not expect reaches only the listeners, without the widget.
TEST_F(WidgetsGestureTest, OtherKindsRunByStateOnlyAfterTheyBeganAndListenersHearEveryPhase)
{
    auto w = MakeGestureWidget("W", 100, 100, 50, 50, {EGestureType::Press, EGestureType::LongPress,
                                                        EGestureType::Flick});
    auto listener = MakeListener({EGestureType::FirstTouch});
    ASSERT_TRUE(w && listener);
    ASSERT_EQ(m_manager->BeginTouchSequence(vec2(120, 120), false), kTouch);
    CTestWidget::journal.clear();

    SGestureEventInfo press(EGestureType::Press);
    SGestureEventInfo longPress(EGestureType::LongPress);
    SFlickGestureEventInfo flick;
    SGestureEventInfo firstTouch(EGestureType::FirstTouch);
    // The long press never began, so its update and end must not reach the widget; the listener
    // hears them all the same, as kind 7.
    Report(kTouch, longPress, EGestureState::Updated, vec2(120, 120));
    Report(kTouch, longPress, EGestureState::Ended, vec2(120, 120));
    Report(kTouch, press, EGestureState::Began, vec2(120, 120));
    Report(kTouch, press, EGestureState::Updated, vec2(121, 120));
    Report(kTouch, press, EGestureState::Ended, vec2(122, 120));
    // A flick is reported as recognized in one step, so it needs no Began before it.
    Report(kTouch, flick, EGestureState::Recognized, vec2(122, 120));
    // The widget does not expect this kind, so the listener's entry says "none 5" although the
    // touch lies on the widget.
    Report(kTouch, firstTouch, EGestureState::Recognized, vec2(122, 120));
    EXPECT_EQ(Of("W"), (Strings{"GestureBegan 8", "GestureUpdated 8", "GestureEnded 8", "GestureRecognized 6"}));
    EXPECT_EQ(Of("L"), (Strings{"global update W 7", "global end W 7", "global start W 8", "global update W 8",
                                "global end W 8", "global recognized W 6", "global recognized none 5"}));
    EXPECT_EQ(press.device, GestureDeviceTouch);

    // A press still running when the sequence goes is cancelled.
    Report(kTouch, press, EGestureState::Began, vec2(120, 120));
    CTestWidget::journal.clear();
    // Releasing the sequence must close the running gesture for the widget; otherwise the widget
    // would have seen a begin without an end or a cancel.
    m_manager->ReleaseSequence(kTouch);
    EXPECT_EQ(Of("W"), (Strings{"GestureCancelled 8"}));
}

// The touch sequence settles its listeners when it begins, so one added later hears neither its
// press nor its tap. The mouse looks them up at each report, so the same listener hears the
// mouse's press.
TEST_F(WidgetsGestureTest, ATouchSequenceReportsToTheListenersOfItsStartAndTheMouseToTheCurrentOnes)
{
    auto w = MakeGestureWidget("W", 100, 100, 50, 50, {EGestureType::Press});
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(m_manager->BeginTouchSequence(vec2(120, 120), false), kTouch);
    // A second begin at another place neither starts a new sequence nor moves the old one: the tap
    // further down still clicks W.
    EXPECT_EQ(m_manager->BeginTouchSequence(vec2(500, 500), false), kTouch) << "the active sequence is kept";
    auto late = MakeListener({});
    ASSERT_NE(late, nullptr);
    SGestureEventInfo press(EGestureType::Press);
    Report(kTouch, press, EGestureState::Began, vec2(120, 120));
    m_manager->OnTap(kTouch, vec2(120, 120));
    EXPECT_TRUE(Of("L").empty()) << "the touch sequence began before the listener came";
    EXPECT_TRUE(Contains(Of("W"), "OnTouchClick"));

    ASSERT_EQ(m_manager->BeginTouchSequence(vec2(120, 120), true), kMouse);
    SGestureEventInfo mousePress(EGestureType::Press);
    Report(kMouse, mousePress, EGestureState::Began, vec2(120, 120));
    // No pointer move or press has been sent in this test, so the mouse sequence has no widget to
    // name.
    EXPECT_EQ(Of("L"), (Strings{"global start none 8"})) << "no pointer widget yet";
    EXPECT_EQ(mousePress.device, GestureDeviceMouse);
}

// CancelPress lets go a touch sequence whose widget is grabbed: the grab ends
// as cancelled, the widget is put down and the sequence is over. While the
// frame's input is delivered that waits for the frame's end, so that a grab
// whose own end report calls it is not cancelled as well. A sequence that
// grabs nothing stays.
TEST_F(WidgetsGestureTest, CancelPressLetsGoATouchSequenceWhoseWidgetIsGrabbed)
{
    auto g = MakeGestureWidget("G", 100, 100, 50, 50, {EGestureType::Grab});
    ASSERT_NE(g, nullptr);
    g->SetDrawPriority(5);
    ASSERT_EQ(m_manager->BeginTouchSequence(vec2(120, 120), false), kTouch);
    // The sequence is active but its widget is not grabbed, so the call must change nothing.
    m_manager->CancelPress();
    EXPECT_TRUE(m_manager->IsSequenceActive(kTouch)) << "nothing grabbed";

    for (const bool inFrame : {false, true})
    {
        SCOPED_TRACE(inFrame ? "while the frame's input is delivered" : "between frames");
        // The first round continues the sequence left active above; the second starts a new one,
        // because the first round ended with it released.
        ASSERT_EQ(m_manager->BeginTouchSequence(vec2(120, 120), false), kTouch);
        SGrabGestureEventInfo grab;
        Report(kTouch, grab, EGestureState::Began, vec2(120, 120));
        ASSERT_TRUE(IsActiveWidget(g));
        CTestWidget::journal.clear();
        if (inFrame)
            m_manager->BeginInputFrame();
        m_manager->CancelPress();
        // Between frames the sequence is gone as soon as CancelPress returns. Within a frame it is
        // still active here and goes only in EndInputFrame.
        EXPECT_EQ(m_manager->IsSequenceActive(kTouch), inFrame);
        if (inFrame)
            m_manager->EndInputFrame();
        EXPECT_FALSE(m_manager->IsSequenceActive(kTouch));
        EXPECT_TRUE(Contains(Of("G"), "GrabCancel"));
        EXPECT_EQ(g->GetDrawPriority(), 5);
        EXPECT_FALSE(IsActiveWidget(g));
    }

    ASSERT_EQ(m_manager->BeginTouchSequence(vec2(120, 120), false), kTouch);
    SGrabGestureEventInfo grab;
    Report(kTouch, grab, EGestureState::Began, vec2(120, 120));
    // The handler calls CancelPress from within the grab's own end report. By the end of the frame
    // nothing is grabbed any more, so the postponed call finds nothing to cancel and the sequence
    // stays active.
    g->onGrabEnd = [this](SGrabGestureEventInfo&) { m_manager->CancelPress(); };
    CTestWidget::journal.clear();
    m_manager->BeginInputFrame();
    Report(kTouch, grab, EGestureState::Ended, vec2(300, 300));
    m_manager->EndInputFrame();
    EXPECT_TRUE(Contains(Of("G"), "GrabEnd"));
    EXPECT_FALSE(Contains(Of("G"), "GrabCancel"));
    EXPECT_TRUE(m_manager->IsSequenceActive(kTouch)) << "its recognizers end it";
}

TEST_F(WidgetsGestureTest, ATouchTapClicksOnlyAWidgetThatExpectsTapAndAlwaysTellsTheListeners)
{
    for (const bool expectsTap : {true, false})
    {
        SCOPED_TRACE(expectsTap ? "expects tap" : "does not expect tap");
        auto w = MakeGestureWidget("W", 100, 100, 50, 50, {});
        auto listener = MakeListener({});
        ASSERT_TRUE(w && listener);
        // Set before the sequence begins, so the widget's answer is the same for the whole touch.
        w->expectsTap = expectsTap;
        ASSERT_EQ(m_manager->BeginTouchSequence(vec2(120, 120), false), kTouch);
        CTestWidget::journal.clear();
        m_manager->OnTap(kTouch, vec2(120, 120));
        // The macros may stand in an if and else without braces; GoogleTest writes them so that
        // the else still belongs to this if.
        if (expectsTap)
            EXPECT_EQ(Of("W"), (Strings{"OnTouchClick", "OnClick(120,120)", "actions OnClick"}));
        else
            EXPECT_TRUE(Of("W").empty());
        // The listener is told the widget's name in both rounds, even when the widget itself
        // ignores the tap.
        EXPECT_EQ(Of("L"), (Strings{"global tap W"}));
        m_manager->Reset();
        m_scene->Clear();
    }
}

TEST_F(WidgetsGestureTest, ASequenceAsksForItsWidgetsAndListenersKindsWithoutTheMouseGrabNarrowedByTheFilter)
{
    auto w = MakeGestureWidget("W", 100, 100, 50, 50, {EGestureType::Drag, EGestureType::Grab});
    auto listener = MakeListener({EGestureType::Flick});
    ASSERT_TRUE(w && listener);
    ASSERT_EQ(m_manager->BeginTouchSequence(vec2(120, 120), false), kTouch);
    // The press gives the mouse sequence a widget to ask; the touch sequence already has the one
    // it began on.
    m_manager->OnPointerDown(vec2(120, 120), 0, 0);
    ASSERT_EQ(m_manager->BeginTouchSequence(vec2(120, 120), true), kMouse);

    // Pinch, number 3, is put in beforehand to see whether it survives. With a widget under the
    // touch it is gone: the result is Tap 0, Drag 1 and Grab 2 from the widget and Flick 6 from
    // the listener.
    std::set<int> kinds{EGestureType::Pinch};
    m_manager->GetSequenceGestures(kTouch, kinds);
    EXPECT_EQ(kinds, (std::set<int>{0, 1, 2, 6})) << "the widget's kinds replace what was there";
    kinds.clear();
    m_manager->GetSequenceGestures(kMouse, kinds);
    // The same widget and listener, but Grab is missing: the mouse picks up by clicks, so no
    // recognizer is asked for it.
    EXPECT_EQ(kinds, (std::set<int>{0, 1, 6}));

    m_manager->GetActiveWidgetsFilter().AddBlockedClass("CTestItem", 3);
    m_manager->GetActiveWidgetsFilter().SetAllowedGestures({EGestureType::Drag}, 3);
    kinds.clear();
    m_manager->GetSequenceGestures(kTouch, kinds);
    // The filter allows only Drag, so {0, 1, 2, 6} shrinks to {1}. It cuts the listener's Flick
    // too, not just the widget's kinds.
    EXPECT_EQ(kinds, (std::set<int>{1}));

    // Without a widget under the touch only the listeners count.
    m_manager->ReleaseSequence(kTouch);
    // The filter has to go first, or it would narrow the next result as well.
    m_manager->GetActiveWidgetsFilter().ClearAll();
    ASSERT_EQ(m_manager->BeginTouchSequence(vec2(600, 50), false), kTouch);
    kinds = {EGestureType::Pinch};
    m_manager->GetSequenceGestures(kTouch, kinds);
    // Nothing lies at (600,50), so the kind put in beforehand stays and the listener's Flick is
    // added to it.
    EXPECT_EQ(kinds, (std::set<int>{3, 6}));
}

// The mouse rests on H while a touch drags A, so both the hovered widget and a gesture in progress
// have something to show.
TEST_F(WidgetsGestureTest, TheDebugLinesShowTheHoveredWidgetTheGesturesInProgressAndTheFilter)
{
    auto hovered = MakeGestureWidget("H", 300, 100, 50, 50, {});
    auto dragged = MakeGestureWidget("A", 100, 100, 50, 50, {EGestureType::Drag});
    ASSERT_TRUE(hovered && dragged);
    m_manager->OnPointerMove(vec2(310, 110), 0);
    ASSERT_EQ(m_manager->BeginTouchSequence(vec2(110, 110), false), kTouch);
    SDragGestureEventInfo drag;
    Report(kTouch, drag, EGestureState::Began, vec2(110, 110));

    std::vector<SInputDebugLine> lines;
    m_manager->PrintDebugInfo(lines);
    // Finds a line by its whole text and returns the end iterator when there is none. The
    // iterators are compared below to check the order of the lines, so the list must not change in
    // between.
    const auto find = [&](const std::string& text) {
        return std::find_if(lines.begin(), lines.end(), [&](const SInputDebugLine& l) { return l.text == text; });
    };
    const auto filter = find("Input filter: NO FILTER");
    const auto used = find("Input filter used widget: A");
    const auto over = find("Mouse over: " + hovered->GetFullName() + " 300:100");
    const auto gesture = find("Drag (sequence: 123) gesture on: " + dragged->GetFullName());
    // These stop the test when a line is missing, because the end iterator must not be
    // dereferenced for the colours.
    ASSERT_NE(filter, lines.end());
    ASSERT_NE(used, lines.end());
    ASSERT_NE(over, lines.end());
    ASSERT_NE(gesture, lines.end());
    EXPECT_LT(filter, over) << "the filter, then the mouse, then the touch sequence";
    EXPECT_LT(over, gesture);
    EXPECT_EQ(over->colour, (color{0, 1, 0, 1}));
    EXPECT_EQ(gesture->colour, (color{0, 0, 1, 1}));
    EXPECT_EQ(used->colour, (color{0.2f, 0.2f, 0.2f, 1}));
}
} // namespace

namespace
{
// Global listeners learn how far a drag or grab moved, where its widget now
// is on the screen (the bounds of its corners), the scale of a pinch and the
// phase of a grab; an end that is not the end of the grab's drag part, and a
// cancellation, count as phase 6.
TEST_F(WidgetsGestureTest, GlobalListenersReceiveMovementCarriedRectangleScaleAndGrabPhase)
{
    auto listener = MakeListener({});
    auto d = MakeGestureWidget("D", 100, 100, 50, 40, {EGestureType::Drag, EGestureType::Pinch});
    ASSERT_TRUE(listener && d);
    // At scale (2,-1) the 50 by 40 widget covers 100 by 40 on the screen and extends upwards from
    // its position, which is why the touch at y 90 hits it.
    d->SetScale(vec2(2.0f, -1.0f)); // mirrored: its corners run upwards
    ASSERT_EQ(m_manager->BeginTouchSequence(vec2(110, 90), false), kTouch);
    SDragGestureEventInfo drag;
    Report(kTouch, drag, EGestureState::Began, vec2(110, 90));
    drag.delta = vec2(30, -10);
    Report(kTouch, drag, EGestureState::Updated, vec2(140, 80));
    ASSERT_EQ(listener->globalGestures.size(), 2u);
    // This reference points into a vector that grows with each report, so it is valid only until
    // the next one; the checks on it come before the pinch is sent.
    const SGestureInfo& moved = listener->globalGestures[1];
    EXPECT_EQ(moved.kind, int(EGestureType::Drag));
    EXPECT_EQ(moved.delta, vec2(30, -10));
    vec2 corners[4];
    d->GetGlobalCorners(corners);
    // Because of the mirroring, the smallest y belongs to corner 2 and not to corner 0. The size
    // is reported as positive 40, not -40.
    EXPECT_EQ(moved.objectPosition, vec2(corners[0].x, corners[2].y)) << "left and top of the moved widget";
    EXPECT_EQ(moved.objectSize, vec2(100, 40));

    SPinchGestureEventInfo pinch;
    Report(kTouch, pinch, EGestureState::Began, vec2(120, 120));
    pinch.scale = 1.5f;
    Report(kTouch, pinch, EGestureState::Updated, vec2(120, 120));
    // A pinch has a single factor, and the summary carries it on both axes.
    EXPECT_EQ(listener->globalGestures.back().scale, vec2(1.5f, 1.5f));
    EXPECT_EQ(listener->globalGestures.back().objectSize, vec2(0, 0)) << "a pinch carries no rectangle";
    m_manager->Reset();
    m_scene->Clear();

    struct Case
    {
        int state;
        int phase;
        int reported;
    };
    // Updates pass their phase on unchanged. An end keeps 5 but turns 0 into 6, and a cancellation
    // turns 4 into 6.
    const Case cases[] = {
        {EGestureState::Updated, 3, 3}, {EGestureState::Updated, 4, 4},   {EGestureState::Ended, 5, 5},
        {EGestureState::Ended, 0, 6},   {EGestureState::Cancelled, 4, 6},
    };
    for (const Case& c : cases)
    {
        auto l = MakeListener({});
        ASSERT_NE(l, nullptr);
        // No widget lies at (500,500), and no Began is sent either; the listener must be told of
        // the report regardless.
        ASSERT_EQ(m_manager->BeginTouchSequence(vec2(500, 500), false), kTouch);
        SGrabGestureEventInfo grab;
        grab.grabPhase = c.phase;
        grab.delta = vec2(4, 5);
        Report(kTouch, grab, c.state, vec2(500, 500));
        ASSERT_EQ(l->globalGestures.size(), 1u);
        EXPECT_EQ(l->globalGestures[0].grabPhase, c.reported) << "state " << c.state << " phase " << c.phase;
        EXPECT_EQ(l->globalGestures[0].delta, vec2(4, 5));
        // Each round clears the scene and makes its own listener, so the single summary checked
        // above belongs to that round's report.
        m_manager->ReleaseSequence(kTouch);
        m_manager->Reset();
        m_scene->Clear();
    }
}
} // namespace

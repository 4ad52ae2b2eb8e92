// Dragging a widget across others: the dragged widget follows the pointer at
// its start offset, rises to the drag priority, is looked through by the hit
// test, and the widgets under it are entered, passed over, left and dropped
// on. The recognizers are played by the test: one payload per drag, reported
// phase by phase on the touch sequence.
#include "WidgetsGestureFixture.h"

#include <gtest/gtest.h>

using namespace Tarvo;
using namespace Tarvo::Test;
using Strings = std::vector<std::string>;

namespace
{
// Three widgets in a row, of which only A takes drags. The reports write the grab offset, the
// device and the targets into m_drag, so one drag has to pass the same payload from its start to
// its end.
class WidgetDragDropTest : public GestureFixture
{
protected:
    void SetUp() override
    {
        GestureFixture::SetUp();
        // The squares are 50 wide with wide gaps between them: A covers x 100 to 150, B 300 to 350
        // and C 500 to 550, all at y 100 to 150. A pointer position therefore tells which widget
        // it meets.
        m_a = MakeGestureWidget("A", 100, 100, 50, 50, {EGestureType::Drag});
        m_b = MakeGestureWidget("B", 300, 100, 50, 50, {});
        m_c = MakeGestureWidget("C", 500, 100, 50, 50, {});
        ASSERT_TRUE(m_a && m_b && m_c);
        // The tests look for this 5 again after a drag.
        m_a->SetDrawPriority(5);
    }

    // Touches A 10 pixels right of and below its origin and begins the drag there.
    void BeginDragOnA()
    {
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_EQ(m_manager->BeginTouchSequence(kGrip, false), CWidgetsInputManager::kTouchSequence);
        Report(CWidgetsInputManager::kTouchSequence, m_drag, EGestureState::Began, kGrip);
    }
    void Drag(int state, const vec2& point) { Report(CWidgetsInputManager::kTouchSequence, m_drag, state, point); }

    // Lies (10,10) inside A, so a dragged A stands at the pointer minus (10,10) as long as the
    // drag begins with A at (100,100).
    const vec2 kGrip{110, 110};
    SDragGestureEventInfo m_drag;
    std::shared_ptr<CGestureWidget> m_a, m_b, m_c;
};

TEST_F(WidgetDragDropTest, ADragOverBDroppedOnCEntersPassesLeavesAndDropsAndRestoresA)
{
    BeginDragOnA();
    // A's origin minus the touched point: 100 - 110 on both axes.
    EXPECT_EQ(m_drag.offset, vec2(-10, -10));
    EXPECT_EQ(m_drag.device, GestureDeviceTouch);
    EXPECT_EQ(m_a->GetDrawPriority(), 13) << "raised while dragged";
    EXPECT_TRUE(IsActiveWidget(m_a));
    // The point is inside A's own square and no other widget is there, so nullptr can only mean
    // that A was skipped.
    EXPECT_EQ(m_manager->ObjectUnder(vec2(120, 120)), nullptr) << "the hit test looks through the dragged widget";

    // Two steps over B, then the pointer ends over C: C is entered and dropped on in the same step.
    Drag(EGestureState::Updated, vec2(320, 120));
    // The pointer plus the offset: 320 - 10 and 120 - 10.
    EXPECT_EQ(m_a->GetGlobalPosition(), vec2(310, 110)) << "the grabbed point stays under the pointer";
    EXPECT_EQ(m_drag.overTarget, m_b);
    // Still inside B, so this step gives B a DragOver where the first gave it a DragEnter.
    Drag(EGestureState::Updated, vec2(330, 125));
    EXPECT_EQ(m_a->GetGlobalPosition(), vec2(320, 115));
    Drag(EGestureState::Ended, vec2(520, 120));

    // The journal has not been cleared since the drag began, so each list is everything that
    // widget received, in order.
    EXPECT_EQ(Of("B"), (Strings{"DragEnter from A", "DragOver from A", "DragLeave from A"}));
    EXPECT_EQ(Of("C"), (Strings{"DragEnter from A", "DragDrop from A"}));
    EXPECT_EQ(Of("A"), (Strings{"DragStart", "OnDragStart at (100,100)", "DragUpdate", "OnDragUpdate at (310,110)",
                                "DragUpdate", "OnDragUpdate at (320,115)", "DragEnd", "OnDragEnd at (510,110)"}))
        << "the end hook moves the widget before the end event fires";
    // The drop target stays readable in the payload after the end, while the target hovered last
    // is cleared.
    EXPECT_EQ(m_drag.dropTarget, m_c);
    EXPECT_EQ(m_drag.overTarget, nullptr);
    EXPECT_EQ(m_a->GetDrawPriority(), 5) << "its own priority is back";
    EXPECT_FALSE(IsActiveWidget(m_a));
    // A now covers (510,110) to (560,160). The point is beyond C, which ends at 550, so draw
    // priority plays no part in the answer.
    EXPECT_EQ(m_manager->ObjectUnder(vec2(555, 155)), m_a) << "A is hit again where it lies now";
}

// Each case makes the same start and the same step over B; only the last report differs.
TEST_F(WidgetDragDropTest, TheEndOrCancelOfADragOverBDecidesWhatBAndTheDropTargetGet)
{
    struct Case
    {
        const char* name;
        int state;
        vec2 end;
        Strings b;     // after the entry of the first step over B
        Strings a;     // A's calls of the last step
        bool droppedOnB;
    };
    // An end moves A to its own point first, 325 - 10 = 315. A cancel does not: it is reported at
    // (325,125) too, but A stays at (310,110), where the last update put it.
    const Case cases[] = {
        {"ended over B", EGestureState::Ended, vec2(325, 125), {"DragDrop from A"},
         {"DragEnd", "OnDragEnd at (315,115)"}, true},
        {"ended over empty space", EGestureState::Ended, vec2(710, 410), {"DragLeave from A"},
         {"DragEnd", "OnDragEnd at (700,400)"}, false},
        {"cancelled over B", EGestureState::Cancelled, vec2(325, 125), {"DragLeave from A"},
         {"DragCancel", "OnDragCancel at (310,110)"}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new payload, so that no target of the previous case is carried over.
        m_drag = SDragGestureEventInfo();
        // The previous case left A elsewhere, and the touch at kGrip has to land on it.
        m_a->SetGlobalPosition(vec2(100, 100));
        BeginDragOnA();
        Drag(EGestureState::Updated, vec2(320, 120));
        EXPECT_EQ(Of("B"), (Strings{"DragEnter from A"}));
        // Drops the start and the entry, so that the lists below hold the last step alone.
        CTestWidget::journal.clear();
        Drag(c.state, c.end);
        EXPECT_EQ(Of("B"), c.b);
        EXPECT_TRUE(Of("C").empty());
        EXPECT_EQ(Of("A"), c.a);
        EXPECT_EQ(m_drag.dropTarget, c.droppedOnB ? m_b : nullptr);
        EXPECT_EQ(m_a->GetDrawPriority(), 5);
        EXPECT_FALSE(IsActiveWidget(m_a));
        // Frees the touch sequence for the next case. The journal is cleared after it, so that
        // nothing the release may log counts there.
        m_manager->ReleaseSequence(CWidgetsInputManager::kTouchSequence);
        CTestWidget::journal.clear();
    }
}

TEST_F(WidgetDragDropTest, AStartHandlerThatKeepsItsOwnPriorityIsNotRaised)
{
    // The handler gets the payload before the priority is applied, and what it leaves in
    // drawPriority is what A is drawn with during the drag. Here it writes back A's own 5.
    m_a->onDragStart = [this](SDragGestureEventInfo& info) { info.drawPriority = m_a->GetDrawPriority(); };
    BeginDragOnA();
    EXPECT_EQ(m_a->GetDrawPriority(), 5);
    EXPECT_TRUE(IsActiveWidget(m_a)) << "still looked through by the hit test";
}

TEST_F(WidgetDragDropTest, UpdatesAndEndsOfADragThatNeverBeganAreIgnored)
{
    // The touch does begin on A, so the missing Began report is the only reason for the silence
    // that follows.
    ASSERT_EQ(m_manager->BeginTouchSequence(kGrip, false), CWidgetsInputManager::kTouchSequence);
    // A point over B: an update that was accepted would move A and enter B.
    Drag(EGestureState::Updated, vec2(320, 120));
    Drag(EGestureState::Ended, vec2(320, 120));
    Drag(EGestureState::Cancelled, vec2(320, 120));
    EXPECT_TRUE(Of("A").empty());
    EXPECT_TRUE(Of("B").empty());
    EXPECT_EQ(m_a->GetGlobalPosition(), vec2(100, 100));
    EXPECT_EQ(m_a->GetDrawPriority(), 5);
}

// Whatever takes the dragged widget's sequence away cancels the drag: the
// widget under it is left, the dragged one gets its cancel and its priority back.
TEST_F(WidgetDragDropTest, TakingTheSequenceAwayMidDragCancelsIt)
{
    struct Case
    {
        const char* name;
        std::function<void()> takeAway;
        // A destroyed A cannot be dragged again, so such a case has to be the last row.
        bool destroyed;
    };
    const Case cases[] = {
        {"reset", [this] { m_manager->Reset(); }, false},
        {"release", [this] { m_manager->ReleaseSequence(CWidgetsInputManager::kTouchSequence); }, false},
        {"forget",
         [this] {
             m_manager->ForgetWidget(std::static_pointer_cast<IHierarchyObject>(std::static_pointer_cast<CHierarchyObject>(m_a)));
         },
         false},
        {"destroy", [this] { m_scene->DestroyObject(std::static_pointer_cast<IHierarchyObject>(m_a)); }, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_drag = SDragGestureEventInfo();
        BeginDragOnA();
        Drag(EGestureState::Updated, vec2(320, 120));
        // From here on the journal holds only what taking the sequence away causes.
        CTestWidget::journal.clear();
        c.takeAway();
        EXPECT_FALSE(m_manager->IsSequenceActive(CWidgetsInputManager::kTouchSequence));
        EXPECT_EQ(Of("B"), (Strings{"DragLeave from A"}));
        // The cancel leaves A where the last update put it.
        EXPECT_EQ(Of("A"), (Strings{"DragCancel", "OnDragCancel at (310,110)"}));
        // m_a still owns the object, so it can be asked even after the scene has destroyed it.
        EXPECT_FALSE(IsActiveWidget(m_a));
        EXPECT_EQ(m_a->GetDrawPriority(), 5);
        // Later reports of the old drag reach nobody.
        CTestWidget::journal.clear();
        // The point is over C, so an end that was still accepted would show up as an entry and a
        // drop there.
        Drag(EGestureState::Ended, vec2(520, 120));
        EXPECT_TRUE(CTestWidget::journal.empty());
        if (c.destroyed)
            break;
        // Back under kGrip for the next case. The sequence needs no release, since takeAway has
        // already ended it.
        m_a->SetGlobalPosition(vec2(100, 100));
    }
}

TEST_F(WidgetDragDropTest, AResetDuringTheInputFrameCancelsTheDragWhenTheFrameEnds)
{
    BeginDragOnA();
    m_manager->BeginInputFrame();
    m_manager->Reset();
    // Inside the frame the reset is only noted: sequence and drag live on until EndInputFrame
    // carries it out.
    EXPECT_TRUE(m_manager->IsSequenceActive(CWidgetsInputManager::kTouchSequence));
    EXPECT_TRUE(IsActiveWidget(m_a));
    m_manager->EndInputFrame();
    EXPECT_FALSE(m_manager->IsSequenceActive(CWidgetsInputManager::kTouchSequence));
    // No update has moved A, so it is cancelled at its starting place.
    EXPECT_EQ(Of("A").back(), "OnDragCancel at (100,100)");
    EXPECT_FALSE(IsActiveWidget(m_a));
}

// A widget that destroys itself in its own drag handler, inside the input
// frame and outside it: the manager goes on without touching it.
TEST_F(WidgetDragDropTest, AWidgetDestroyedByItsOwnDragHandlerDoesNotUpsetTheManager)
{
    for (const bool inFrame : {true, false})
    {
        SCOPED_TRACE(inFrame ? "inside the input frame" : "outside");
        // Placed below the row of A, B and C, so that the touch at (110,310) meets this widget
        // alone.
        auto doomed = MakeGestureWidget(inFrame ? "D1" : "D2", 100, 300, 50, 50, {EGestureType::Drag});
        ASSERT_NE(doomed, nullptr);
        // The handler is stored in the widget itself, so a shared pointer captured here would keep
        // the widget alive through its own handler. The lock succeeds because the local variable
        // still owns it.
        doomed->onDragUpdate = [this, weak = std::weak_ptr<CGestureWidget>(doomed)](SDragGestureEventInfo&) {
            m_scene->DestroyObject(std::static_pointer_cast<IHierarchyObject>(weak.lock()));
        };
        CTestWidget::journal.clear();
        if (inFrame)
            m_manager->BeginInputFrame();
        SDragGestureEventInfo drag;
        ASSERT_EQ(m_manager->BeginTouchSequence(vec2(110, 310), false), CWidgetsInputManager::kTouchSequence);
        Report(CWidgetsInputManager::kTouchSequence, drag, EGestureState::Began, vec2(110, 310));
        // This update enters B and runs the handler that destroys the widget; the two reports
        // after it must find no drag.
        Report(CWidgetsInputManager::kTouchSequence, drag, EGestureState::Updated, vec2(320, 120));
        Report(CWidgetsInputManager::kTouchSequence, drag, EGestureState::Updated, vec2(330, 120));
        Report(CWidgetsInputManager::kTouchSequence, drag, EGestureState::Ended, vec2(520, 120));
        if (inFrame)
            m_manager->EndInputFrame();
        m_manager->ReleaseSequence(CWidgetsInputManager::kTouchSequence);
        const Strings self = Of(doomed->GetName());
        EXPECT_EQ(std::count(self.begin(), self.end(), "DragUpdate"), 1) << "nothing after its own destruction";
        EXPECT_EQ(std::count(self.begin(), self.end(), "DragEnd"), 0);
        EXPECT_EQ(Of("B").front(), "DragEnter from " + doomed->GetName());
        // B still gets its leave, but with no source to name.
        EXPECT_EQ(Of("B").back(), "DragLeave from none") << "B is not left hovered by a widget that is gone";
        EXPECT_TRUE(Of("C").empty());
    }
}
} // namespace

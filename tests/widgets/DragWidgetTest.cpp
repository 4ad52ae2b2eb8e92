// The drag widget's light, driven as the widgets input manager drives it:
// hovering (mouse enter and leave), a held Press gesture and a running drag light it; the update
// after a change runs "OnLightUp" or "OnTurnOff" once. A cancelled drag leaves
// the widget where the drag left it.
#include "widgets/DragWidget.h"

#include "core/Gestures.h"
#include "reflection/ClassRegistration.h"

#include "DraggedWidgetsTestSupport.h"

#include <gtest/gtest.h>

namespace Tarvo::Test
{
// The generated subclass journals the list's name before it calls the base, so an entry shows that
// the widget asked for the list, whatever the base then does with it.
TARVO_JOURNALED_WIDGET(CLoggedDragWidget, CDragWidget)
TARVO_IMPLEMENT_JOURNALED_WIDGET(CLoggedDragWidget)

namespace
{
// Count compares whole entries, so this text must match exactly what the journaling macro writes
// after "<name>:".
constexpr const char* kLightUp = "actions OnLightUp";
constexpr const char* kTurnOff = "actions OnTurnOff";
// With the drag offset (-20, -10) used below, this point gives (100, 100), the position SetUp
// sets, so a drag that starts here asks for no move.
const vec2 kOver(120.0f, 110.0f);
const vec2 kAway(500.0f, 500.0f);

SGestureEventInfo Gesture(int kind)
{
    SGestureEventInfo gesture;
    gesture.kind = kind;
    gesture.position = kOver;
    return gesture;
}

class DragWidgetTest : public DraggedWidgetsFixture
{
protected:
    void SetUp() override
    {
        // The lambda makes the test class's descriptor before the static types are registered;
        // CreateObject below then finds the class by its name.
        SetUpClasses([] { CLoggedDragWidget::GetStaticTypeInfo(); });
        m_handle = std::dynamic_pointer_cast<CLoggedDragWidget>(
            m_scene->CreateObject("Handle", "CLoggedDragWidget", nullptr));
        ASSERT_NE(m_handle, nullptr);
        m_handle->SetPosition(vec2(100.0f, 100.0f));
        m_handle->SetWidth(40.0f);
        m_handle->SetHeight(20.0f);
    }

    // The lights so far: (light-ups, turn-offs).
    std::pair<int, int> Lights() const { return {Count("Handle", kLightUp), Count("Handle", kTurnOff)}; }
    void Update() { m_handle->Update(1.0f / 60.0f); }

    std::shared_ptr<CLoggedDragWidget> m_handle;
};

TEST_F(DragWidgetTest, HoverAndDragKeepItLitUntilTheLastOfThemEnds)
{
    m_handle->MouseEnter(nullptr, kOver);
    EXPECT_EQ(Lights(), std::make_pair(0, 0)); // never from the input handler itself
    Update();
    EXPECT_EQ(Lights(), std::make_pair(1, 0));

    SDragGestureEventInfo start = Drag(3, kOver, vec2(-20.0f, -10.0f));
    m_handle->HandleDragStart(&start);
    Update();
    EXPECT_EQ(Lights(), std::make_pair(1, 0));

    // The hover ends while the drag still runs, so one of the two reasons for the light remains
    // and no turn-off may follow.
    m_handle->MouseLeave(nullptr, kAway);
    ASSERT_FALSE(m_handle->IsHovered());
    Update();
    EXPECT_EQ(Lights(), std::make_pair(1, 0));

    SDragGestureEventInfo end = Drag(5, kAway, start.offset);
    m_handle->HandleDragEnd(&end);
    EXPECT_EQ(Lights(), std::make_pair(1, 0));
    Update();
    EXPECT_EQ(Lights(), std::make_pair(1, 1));
    // A second update without a change must not run the list again.
    Update();
    EXPECT_EQ(Lights(), std::make_pair(1, 1));
}

TEST_F(DragWidgetTest, OnlyAHeldPressGestureLightsIt)
{
    struct Case
    {
        int kind;
        bool cancelled, lights;
    } const cases[] = {
        {EGestureType::Press, false, true},
        {EGestureType::Press, true, true},
        {EGestureType::Tap, false, false},
        {EGestureType::LongPress, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << (c.cancelled ? " cancelled" : " ended"));
        // The journal is static and outlives a row; without clearing it, the second Press row
        // would start from the first row's counts.
        CTestWidget::journal.clear();
        m_handle->HandleGestureBegan(Gesture(c.kind));
        Update();
        // The second update shows that a press still held does not light the widget twice.
        Update();
        EXPECT_EQ(Lights(), std::make_pair(c.lights ? 1 : 0, 0));
        if (c.cancelled)
            m_handle->HandleGestureCancelled(Gesture(c.kind));
        else
            m_handle->HandleGestureEnded(Gesture(c.kind));
        Update();
        EXPECT_EQ(Lights(), std::make_pair(c.lights ? 1 : 0, c.lights ? 1 : 0));
        // The rows share one handle, so it has to be dark again before the next gesture begins.
        EXPECT_FALSE(m_handle->IsLit());
    }
}

TEST_F(DragWidgetTest, AHoverBetweenTwoUpdatesRunsNothing)
{
    Update();
    m_handle->MouseEnter(nullptr, kOver);
    m_handle->MouseLeave(nullptr, kAway);
    // At this update the state equals the one the first update saw, so there is no change to
    // report.
    Update();
    EXPECT_EQ(Lights(), std::make_pair(0, 0));
}

TEST_F(DragWidgetTest, ACancelledDragLeavesItWhereTheDragLeftIt)
{
    SDragGestureEventInfo start = Drag(3, kOver, vec2(-20.0f, -10.0f));
    m_handle->HandleDragStart(&start);
    // By the payload's rule of point + offset, this puts the origin at (280, 190); following the
    // cancel point below would give (580, 390), so the comparison can tell the two apart.
    SDragGestureEventInfo update = Drag(4, vec2(300.0f, 200.0f), start.offset);
    m_handle->HandleDragUpdate(&update);
    const vec2 left = m_handle->GetGlobalPosition();
    SDragGestureEventInfo cancel = Drag(6, vec2(600.0f, 400.0f), start.offset);
    m_handle->HandleDragCancel(&cancel);
    EXPECT_EQ(m_handle->GetGlobalPosition(), left);
    EXPECT_FALSE(m_handle->IsDragging());
    Update();
    EXPECT_EQ(Lights(), std::make_pair(0, 0)); // the drag ended before any update saw it
}

TEST_F(DragWidgetTest, ItAsksForTapPressAndDrag)
{
    std::set<int> kinds;
    m_handle->GetExpectedGestures(kinds);
    EXPECT_EQ(kinds, (std::set<int>{EGestureType::Tap, EGestureType::Drag, EGestureType::Press}));
}
} // namespace
} // namespace Tarvo::Test

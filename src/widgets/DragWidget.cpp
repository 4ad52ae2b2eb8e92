/*
 * Turns pointer, press and drag events into one lit state and runs an action list when that state
 * changes. The input handlers just set or clear three flags for dragging, holding and hovering.
 * Update joins the flags and compares the result with the last one, so actions start from the
 * update and not from an event.
 */
#include "widgets/DragWidget.h"

#include "core/Gestures.h"
#include "input/GestureEvents.h"
#include "reflection/ClassRegistration.h"
#include "widgets/WidgetSupport.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CDragWidget, 0)

bool CDragWidget::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    AddActionListField(type, "OnLightUp");
    AddActionListField(type, "OnTurnOff");
    return true;
}

CDragWidget::CDragWidget() = default;
CDragWidget::~CDragWidget() = default;

void CDragWidget::DragStart(SDragGestureEventInfo* /*info*/)
{
    m_dragging = true;
}

void CDragWidget::DragEnd(SDragGestureEventInfo* info)
{
    CWidget::DragEnd(info);
    m_dragging = false;
}

void CDragWidget::DragCancel(SDragGestureEventInfo* /*info*/)
{
    m_dragging = false;
}

void CDragWidget::GestureBegan(const SGestureEventInfo& gesture)
{
    // The kind is tested on all three gesture paths, so a tap that ends during a press does not
    // release the hold.
    if (gesture.kind == EGestureType::Press)
        m_held = true;
}

void CDragWidget::GestureEnded(const SGestureEventInfo& gesture)
{
    if (gesture.kind == EGestureType::Press)
        m_held = false;
}

void CDragWidget::GestureCancelled(const SGestureEventInfo& gesture)
{
    if (gesture.kind == EGestureType::Press)
        m_held = false;
}

void CDragWidget::MouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position)
{
    CWidget::MouseEnter(previous, position);
    m_hovered = true;
}

void CDragWidget::MouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position)
{
    CWidget::MouseLeave(next, position);
    m_hovered = false;
}

void CDragWidget::GetExpectedGestures(std::set<int>& kinds)
{
    CWidget::GetExpectedGestures(kinds);
    kinds.insert(EGestureType::Press);
    kinds.insert(EGestureType::Drag);
}

void CDragWidget::Update(float timeStep)
{
    CWidget::Update(timeStep);
    // The flags overlap: a pointer that leaves during a drag clears m_hovered, but m_dragging
    // keeps the widget lit and nothing fires.
    const bool lit = m_hovered || m_dragging || m_held;
    if (lit == m_lit)
        return;
    // Stored before the actions run, so an action that leads back into Update finds no change and
    // does not fire twice.
    m_lit = lit;
    FireActionsOfProperty(lit ? "OnLightUp" : "OnTurnOff");
}

void RegisterDragWidgetClasses()
{
    CDragWidget::GetStaticTypeInfo();
}
} // namespace Tarvo

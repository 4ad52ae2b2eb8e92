#pragma once
// CDragWidget: a widget the player drags (it follows the drag as every widget
// does) that lights up while the player attends to it: while the pointer is
// over it, while a Press gesture holds it and while it is dragged. The update
// after it becomes lit runs its "OnLightUp" actions, the update after it stops
// being lit its "OnTurnOff" actions; each runs once per change, never from the
// input handler itself, so a hover that begins and ends between two updates
// runs nothing. A cancelled drag leaves the widget where the drag left it.
// The tool box uses one as its handle.
//
// Main thread only.
#include "widgets/Widget.h"

#include <memory>
#include <set>

namespace Tarvo
{
class CDragWidget : public CWidget
{
    TARVO_DECLARE_CLASS(CDragWidget, CWidget)

public:
    CDragWidget();
    ~CDragWidget() override;

    bool IsLit() const { return m_lit; }
    bool IsDragging() const { return m_dragging; }
    bool IsHeld() const { return m_held; }
    bool IsHovered() const { return m_hovered; }

    // ---- Overrides
    void DragStart(SDragGestureEventInfo* info) override;
    // The widget's drag end (it takes the final drag position), then the drag is over.
    void DragEnd(SDragGestureEventInfo* info) override;
    // The drag is over; the widget stays where it is.
    void DragCancel(SDragGestureEventInfo* info) override;
    // A Press gesture holds the widget until it ends or is cancelled; other kinds are ignored.
    void GestureBegan(const SGestureEventInfo& gesture) override;
    void GestureEnded(const SGestureEventInfo& gesture) override;
    void GestureCancelled(const SGestureEventInfo& gesture) override;
    void MouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position) override;
    void MouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) override;
    // Tap, Press and Drag.
    void GetExpectedGestures(std::set<int>& kinds) override;
    // The widget's update, then the light switch.
    void Update(float timeStep) override;

private:
    bool m_lit = false;
    bool m_dragging = false;
    bool m_held = false;
    bool m_hovered = false;
};

// The drag widget's registration.
void RegisterDragWidgetClasses();
} // namespace Tarvo

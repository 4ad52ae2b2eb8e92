#pragma once
// CInventoryGrabWidget: the inventory bar's handle. Dragging it drags the
// referenced inventory ("Inventory") open or shut through the inventory's
// move behaviour (CInventoryBase::OnGrabDrag...); a cancelled drag ends like
// a finished one. A click toggles the bar: below half open it opens for a
// while (TimedOpen), at half open or more it closes. It expects taps and
// drags only. With an empty or dead "Inventory" nothing happens.
//
// Main thread only.
#include "reflection/Reference.h"
#include "widgets/Widget.h"

namespace Tarvo
{
class CInventoryBase;

class CInventoryGrabWidget : public CWidget
{
    TARVO_DECLARE_CLASS(CInventoryGrabWidget, CWidget)

public:
    CInventoryGrabWidget();
    ~CInventoryGrabWidget() override;

    std::shared_ptr<CInventoryBase> GetInventory();

    void DragStart(SDragGestureEventInfo* info) override;
    void DragUpdate(SDragGestureEventInfo* info) override;
    void DragEnd(SDragGestureEventInfo* info) override;
    void DragCancel(SDragGestureEventInfo* info) override;
    void Click(int kind, const vec2& position) override;
    void GetExpectedGestures(std::set<int>& kinds) override;

private:
    std::shared_ptr<CWidget> Self();

    reference_ptr<CInventoryBase> m_inventory;
};

void RegisterInventoryHandleClasses();
} // namespace Tarvo

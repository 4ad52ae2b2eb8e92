/*
 * Turns taps and drags on a widget into requests to the inventory bar it refers to. Drags are
 * passed on with the widget itself as the handle, and the bar works out the progress, so no drag
 * state is kept here. Without an inventory each gesture does nothing.
 */
#include "game/items/InventoryHandle.h"

#include "core/Gestures.h"
#include "game/items/InventoryBase.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CInventoryGrabWidget, 0)

bool CInventoryGrabWidget::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Inventory", &CInventoryGrabWidget::m_inventory));
    return true;
}

CInventoryGrabWidget::CInventoryGrabWidget() = default;
CInventoryGrabWidget::~CInventoryGrabWidget() = default;

std::shared_ptr<CInventoryBase> CInventoryGrabWidget::GetInventory()
{
    // Gives null for an unset reference, so callers test the result before using it.
    return m_inventory.IsNull() ? nullptr : m_inventory.lock();
}

std::shared_ptr<CWidget> CInventoryGrabWidget::Self()
{
    return std::static_pointer_cast<CWidget>(GetSelf());
}

void CInventoryGrabWidget::DragStart(SDragGestureEventInfo* info)
{
    if (const std::shared_ptr<CInventoryBase> inventory = GetInventory())
        inventory->OnGrabDragStart(info, Self());
}

void CInventoryGrabWidget::DragUpdate(SDragGestureEventInfo* info)
{
    if (const std::shared_ptr<CInventoryBase> inventory = GetInventory())
        inventory->OnGrabDragUpdate(info, Self());
}

void CInventoryGrabWidget::DragEnd(SDragGestureEventInfo* info)
{
    if (const std::shared_ptr<CInventoryBase> inventory = GetInventory())
        inventory->OnGrabDragEnd(info, Self());
}

void CInventoryGrabWidget::DragCancel(SDragGestureEventInfo* info)
{
    // A cancelled drag ends like a released one, so the bar gets its end call and is not left half
    // open.
    DragEnd(info);
}

void CInventoryGrabWidget::Click(int, const vec2&)
{
    const std::shared_ptr<CInventoryBase> inventory = GetInventory();
    if (!inventory)
        return;
    // The progress decides, even in mid-animation: at 0.3 a tap asks for a timed open, at exactly
    // 0.5 or above for a close.
    if (inventory->GetOpenProgress() < 0.5f)
        inventory->TimedOpen();
    else
        inventory->Close();
}

void CInventoryGrabWidget::GetExpectedGestures(std::set<int>& kinds)
{
    // Adds to the set and leaves kinds already in it.
    kinds.insert(EGestureType::Tap);
    kinds.insert(EGestureType::Drag);
}

void RegisterInventoryHandleClasses()
{
    CInventoryGrabWidget::GetStaticTypeInfo();
}
} // namespace Tarvo

/*
 * Answers the editor test and pairs each inventory lock with one unlock through a single flag.
 */
#include "game/highlights/HighlightSupport.h"

#include "game/services/InventoryService.h"
#include "io/IHierarchy.h"
#include "scene/HierarchyObject.h"
#include "widgets/WidgetSupport.h"

namespace Tarvo::Highlights
{
bool InEditorHierarchy(const CHierarchyObject& object)
{
    const std::shared_ptr<IHierarchy> hierarchy = object.GetHierarchy();
    return hierarchy && hierarchy->IsEditorHierarchy();
}

void CInventoryLock::Take(const std::shared_ptr<CHierarchyObject>& holder)
{
    // Without an inventory the flag stays false, so Release does nothing and a later Take can
    // still lock.
    if (m_held || !GetInventoryService().HasInventory())
        return;
    GetInventoryService().LockInventory(holder);
    m_held = true;
}

void CInventoryLock::Release(const std::shared_ptr<CHierarchyObject>& holder)
{
    if (!m_held)
        return;
    // Cleared first, so a Release re-entered from the unlock returns at once.
    m_held = false;
    GetInventoryService().UnlockInventory(holder);
}
} // namespace Tarvo::Highlights

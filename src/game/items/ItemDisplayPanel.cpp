/*
 * Creates the panel by class name in the holder's hierarchy and copies the holder's size once, at
 * creation.
 */
#include "game/items/ItemDisplayPanel.h"

#include "io/IHierarchy.h"
#include "widgets/Panel.h"
#include "widgets/WidgetSupport.h"

namespace Tarvo
{
std::shared_ptr<CPanel> MakeItemDisplayPanel(CHierarchyObject2D& holder, const std::string& name)
{
    const std::shared_ptr<IHierarchy> hierarchy = holder.GetHierarchy();
    if (!hierarchy || hierarchy->IsEditorHierarchy())
        return nullptr;
    const auto panel =
        std::dynamic_pointer_cast<CPanel>(hierarchy->CreateObject(name, "CPanel", holder.GetSharedSelf()));
    // Covers both a failed creation and an object that turns out not to be a CPanel.
    if (!panel)
        return nullptr;
    panel->SetWidth(holder.GetWidth());
    panel->SetHeight(holder.GetHeight());
    panel->SetNoInput(true);
    SetPropertyValue(*panel, "Alpha Blend Mode", 1);
    return panel;
}
} // namespace Tarvo

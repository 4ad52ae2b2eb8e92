#pragma once
// The panel that shows an item on its holder (a slot's or an item box's
// "__Slot_Display_Panel", "__Box_Display_Panel"): made under the holder when
// the holder has none stored, as big as the holder, taking no input and
// blended by its alpha. Never made in an editor hierarchy.
//
// Main thread only.
#include <memory>
#include <string>

namespace Tarvo
{
class CHierarchyObject2D;
class CPanel;

// The new panel, or empty when the holder has no hierarchy, lives in an
// editor hierarchy or the panel cannot be made.
std::shared_ptr<CPanel> MakeItemDisplayPanel(CHierarchyObject2D& holder, const std::string& name);
} // namespace Tarvo

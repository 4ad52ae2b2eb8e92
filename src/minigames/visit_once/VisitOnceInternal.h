#pragma once
// What the visit-once board and its minigame share: the names of the events
// that the slots and the token fire (the minigame declares them), the
// renderer, the editor test and the graph text's lines.
#include "gfx/GfxRenderer.h"
#include "scene/HierarchyObject.h"

#include <memory>
#include <string>
#include <vector>

namespace Tarvo::VisitOnceParts
{
inline constexpr const char* kTokenPlaced = "OnTokenPlaced";
inline constexpr const char* kTokenMoved = "OnTokenMoved";
inline constexpr const char* kMovedToVisited = "OnTokenMovedToVisitedSlot";
inline constexpr const char* kMovedToInactive = "OnTokenMovedToInactiveSlot";

// The engine core's renderer; empty without a core.
std::shared_ptr<IGfxRenderer> Renderer();
// The object stands in an editor hierarchy.
bool InEditorHierarchy(const CHierarchyObject& object);
// Lines of a text, each trimmed; empty and ";" lines left out.
std::vector<std::string> TextLines(const std::string& text);
} // namespace Tarvo::VisitOnceParts

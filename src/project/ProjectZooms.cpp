// Zoom scenes: which zoom scene serves a location, and taking a location's
// zooms out of it when the player leaves.
#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "project/Project.h"
#include "project/ZoomInterfaces.h"

namespace Tarvo
{
std::shared_ptr<CHierarchyObject> CProject::GetZoomScene(const std::shared_ptr<CProject_Hierarchy>& /*node*/)
{
    return nullptr;
}

std::shared_ptr<IHierarchyObject> CProject::DoRemoveZooms(bool /*removeContents*/)
{
    return nullptr;
}
} // namespace Tarvo

// The game content's zooms: loading each location's zoom files into zoom
// groups, and handing a location's zooms to its zoom scene when the player
// enters it.
#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "project/GameContent.h"
#include "project/Project.h"
#include "project/ZoomInterfaces.h"

namespace Tarvo
{
void CProject_GameContent::CollectZoomFiles(const std::shared_ptr<CProject_Hierarchy>& /*node*/,
                                            std::vector<std::pair<std::string, std::string>>& /*files*/)
{
}

void CProject_GameContent::LoadLinks(const std::shared_ptr<IHierarchy>& /*hierarchy*/,
                                     const std::shared_ptr<CProject_Hierarchy>& /*node*/,
                                     std::vector<std::string>& /*zoomFiles*/)
{
}

void CProject_GameContent::RegisterSavedZooms(const std::shared_ptr<IHierarchy>& /*hierarchy*/,
                                              const std::shared_ptr<CProject_Hierarchy>& /*node*/,
                                              std::vector<std::string>& /*zoomFiles*/)
{
}

void CProject_GameContent::MoveZoomsOnHUD(const std::shared_ptr<CProject_Hierarchy>& /*location*/) {}

std::shared_ptr<IHierarchyObject> CProject_GameContent::FindLoadedZoom(const std::string& zoomFile) const
{
    const auto found = m_loadedZooms.find(zoomFile);
    return found != m_loadedZooms.end() ? found->second : nullptr;
}
} // namespace Tarvo

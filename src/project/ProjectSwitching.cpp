// Location switching: taking up the switch the player asked for, the switch
// sequence itself, the HUD's move into the entered scene and the back node.
#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "objects/HierarchySwitcher.h"
#include "project/GameContent.h"
#include "project/Project.h"
#include "project/ProjectSettings.h"

namespace Tarvo
{
bool CProject::GetActiveSwitcher(SSwitchRequest& /*request*/, bool /*forSave*/)
{
    return false;
}

void CProject::CollectSwitchers()
{
    m_sceneSwitchers.clear();
}

void CProject::DoFindBackHierarchy() {}

void CProject::UpdateBackSwitchers() {}

bool CProject::RequestSwitchTo(const std::shared_ptr<CProject_Hierarchy>& /*node*/)
{
    return false;
}

void CProject::GoToMainMenu()
{
    m_mainMenuRequested = true;
}

void CProject::DoSwitchMap() {}

void CProject::MoveHUDToScene(bool /*loadIfMissing*/, bool /*moveZooms*/) {}

void CProject::DoMoveZoomsOnHUD() {}

void CProject::ExitGame()
{
    m_pendingSwitch = SSwitchRequest();
}

void CProject::UnloadCurrentGame() {}

std::shared_ptr<IHierarchy> CProject::GetNodeHierarchy(const std::shared_ptr<IHierarchyObject>& node)
{
    return GetHierarchy(std::dynamic_pointer_cast<CProject_Hierarchy>(node));
}

bool CProject::AreSwitcherTouchEffectsEnabled()
{
    return true;
}
} // namespace Tarvo

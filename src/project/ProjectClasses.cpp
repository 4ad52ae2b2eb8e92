/*
 * Calls the registration of each group of project classes in turn, so a new group has to be added
 * to this list.
 */
#include "project/ProjectClasses.h"

#include "project/Achievements.h"
#include "project/GameContent.h"
#include "project/LoadingScreen.h"
#include "project/PlayerFinishedGameAction.h"
#include "project/Project.h"
#include "project/ProjectSettings.h"

namespace Tarvo
{
void RegisterProjectClasses()
{
    // Called for its effect alone; the returned type info is not used.
    CProject::GetStaticTypeInfo();
    RegisterProjectNodeClasses();
    RegisterGameContentClasses();
    RegisterLoadingScreenClasses();
    RegisterAchievementsClasses();
    RegisterPlayerFinishedGameActionClasses();
    RegisterProjectSettingsClasses();
}
} // namespace Tarvo

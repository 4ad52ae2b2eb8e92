#include "project/ProjectClasses.h"

#include "project/GameContent.h"
#include "project/LoadingScreen.h"
#include "project/Project.h"
#include "project/ProjectSettings.h"

namespace Tarvo
{
void RegisterProjectClasses()
{
    CProject::GetStaticTypeInfo();
    RegisterProjectNodeClasses();
    RegisterGameContentClasses();
    RegisterLoadingScreenClasses();
    RegisterProjectSettingsClasses();
}
} // namespace Tarvo

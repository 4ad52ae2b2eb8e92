#include "project/ProjectClasses.h"

#include "project/GameContent.h"
#include "project/Project.h"
#include "project/ProjectSettings.h"

namespace Tarvo
{
void RegisterProjectClasses()
{
    CProject::GetStaticTypeInfo();
    RegisterProjectNodeClasses();
    RegisterGameContentClasses();
    RegisterProjectSettingsClasses();
}
} // namespace Tarvo

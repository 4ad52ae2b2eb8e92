#include "project/ProjectClasses.h"

#include "project/Project.h"

namespace Tarvo
{
void RegisterProjectClasses()
{
    CProject::GetStaticTypeInfo();
    CProject_Hierarchy::GetStaticTypeInfo();
}
} // namespace Tarvo

#include "game/highlights/HighlightClasses.h"

#include "game/highlights/GrabbedItemIcon.h"
#include "game/highlights/SuddenZoom.h"
#include "game/highlights/Waver.h"

namespace Tarvo
{
void RegisterHighlightClasses()
{
    CWaver::GetStaticTypeInfo();
    CSuddenZoom::GetStaticTypeInfo();
    CGrabbedItemIcon::GetStaticTypeInfo();
}
} // namespace Tarvo

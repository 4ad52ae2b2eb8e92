#include "game/highlights/HighlightClasses.h"

#include "game/highlights/SuddenZoom.h"
#include "game/highlights/Waver.h"

namespace Tarvo
{
void RegisterHighlightClasses()
{
    CWaver::GetStaticTypeInfo();
    CSuddenZoom::GetStaticTypeInfo();
}
} // namespace Tarvo

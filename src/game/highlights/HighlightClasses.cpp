#include "game/highlights/HighlightClasses.h"

#include "game/highlights/SuddenZoom.h"
#include "game/highlights/SuddenZoomActions.h"
#include "game/highlights/Waver.h"
#include "game/highlights/WaverActions.h"

namespace Tarvo
{
void RegisterHighlightClasses()
{
    CWaver::GetStaticTypeInfo();
    CSuddenZoom::GetStaticTypeInfo();
    CTriggerWaverAction::GetStaticTypeInfo();
    CStartSuddenZoomAction::GetStaticTypeInfo();
}
} // namespace Tarvo

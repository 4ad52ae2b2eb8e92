#include "game/highlights/HighlightClasses.h"

#include "game/highlights/ClipWindow.h"
#include "game/highlights/HighLight.h"
#include "game/highlights/HighLightEx.h"
#include "game/highlights/HighlightActions.h"
#include "game/highlights/SuddenZoom.h"
#include "game/highlights/SuddenZoomActions.h"
#include "game/highlights/Subtitle.h"
#include "game/highlights/TutorialObject.h"
#include "game/highlights/Waver.h"
#include "game/highlights/WaverActions.h"

namespace Tarvo
{
void RegisterHighlightClasses()
{
    CWaver::GetStaticTypeInfo();
    CWaverElement::GetStaticTypeInfo();
    CWaver2::GetStaticTypeInfo();
    CSubtitle::GetStaticTypeInfo();
    RegisterTutorialClasses();
    CSuddenZoom::GetStaticTypeInfo();
    CTriggerWaverAction::GetStaticTypeInfo();
    CStartSuddenZoomAction::GetStaticTypeInfo();
    CHighLight::GetStaticTypeInfo();
    CHighLightEx::GetStaticTypeInfo();
    CHighLightSpot::GetStaticTypeInfo();
    CClipWindow::GetStaticTypeInfo();
    CEyeObject::GetStaticTypeInfo();
    CHierarchyPointer::GetStaticTypeInfo();
    CInvokeHLAction::GetStaticTypeInfo();
    CCloseHLAction::GetStaticTypeInfo();
}
} // namespace Tarvo

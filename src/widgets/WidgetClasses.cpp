/*
 * Calls the registration function of each control header included here, panels first and tool
 * boxes last, and keeps no state of its own. The base class CWidget is not in the list, as
 * RegisterWidgetBaseClasses registers it separately. A new control needs both its include and its
 * call here.
 */
#include "widgets/WidgetClasses.h"

#include "widgets/Button.h"
#include "widgets/Dialog.h"
#include "widgets/DragWidget.h"
#include "widgets/EditBox.h"
#include "widgets/Fader.h"
#include "widgets/Frame.h"
#include "widgets/Label.h"
#include "widgets/Lipsync.h"
#include "widgets/MoviePanel.h"
#include "widgets/Panel.h"
#include "widgets/ProgressBar.h"
#include "widgets/ScrollArea.h"
#include "widgets/ScrollBar.h"
#include "widgets/ScrollImage.h"
#include "widgets/Slider.h"
#include "widgets/ToolBox.h"

namespace Tarvo
{
void RegisterWidgetClasses()
{
    RegisterPanelClasses();
    RegisterDialogClasses();
    RegisterMoviePanelClasses();
    RegisterLabelClasses();
    RegisterButtonClasses();
    RegisterProgressBarClasses();
    RegisterScrollBarClasses();
    RegisterScrollAreaClasses();
    RegisterScrollImageClasses();
    RegisterEditBoxClasses();
    RegisterLipsyncClasses();
    RegisterFaderClasses();
    RegisterFrameClasses();
    RegisterSliderClasses();
    RegisterDragWidgetClasses();
    RegisterToolBoxClasses();
}
} // namespace Tarvo

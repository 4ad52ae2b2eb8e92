#include "widgets/WidgetClasses.h"

#include "widgets/Button.h"
#include "widgets/EditBox.h"
#include "widgets/Label.h"
#include "widgets/Panel.h"
#include "widgets/ProgressBar.h"

namespace Tarvo
{
void RegisterWidgetClasses()
{
    RegisterPanelClasses();
    RegisterLabelClasses();
    RegisterButtonClasses();
    RegisterProgressBarClasses();
    RegisterEditBoxClasses();
}
} // namespace Tarvo

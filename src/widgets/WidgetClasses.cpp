#include "widgets/WidgetClasses.h"

#include "widgets/Button.h"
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
}
} // namespace Tarvo

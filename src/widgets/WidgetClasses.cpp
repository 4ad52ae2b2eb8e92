#include "widgets/WidgetClasses.h"

#include "widgets/Label.h"
#include "widgets/Panel.h"

namespace Tarvo
{
void RegisterWidgetClasses()
{
    RegisterPanelClasses();
    RegisterLabelClasses();
}
} // namespace Tarvo

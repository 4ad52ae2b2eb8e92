#include "game/dialogs/DialogClasses.h"

namespace Tarvo
{
void RegisterGameDialogClasses()
{
    // Each class of this level adds its GetStaticTypeInfo() call here.
}
} // namespace Tarvo

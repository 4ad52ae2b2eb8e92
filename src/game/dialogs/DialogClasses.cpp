#include "game/dialogs/DialogClasses.h"

#include "game/dialogs/DialogActions.h"

namespace Tarvo
{
void RegisterGameDialogClasses()
{
    // Each class of this level adds its GetStaticTypeInfo() call here.
    CShowDialogAction::GetStaticTypeInfo();
    CHideDialogAction::GetStaticTypeInfo();
    CShowInGameMenuAction::GetStaticTypeInfo();
}
} // namespace Tarvo

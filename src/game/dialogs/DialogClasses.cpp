#include "game/dialogs/DialogClasses.h"

#include "game/dialogs/PageActions.h"
#include "game/dialogs/PageContainer.h"
#include "game/dialogs/PageNumberLabel.h"

namespace Tarvo
{
void RegisterGameDialogClasses()
{
    // Each class of this level adds its GetStaticTypeInfo() call here.
    CPageContainer::GetStaticTypeInfo();
    CPage::GetStaticTypeInfo();
    CPageNumberLabel::GetStaticTypeInfo();
    CPageContainerAction::GetStaticTypeInfo();
    CShowNextPageAction::GetStaticTypeInfo();
    CShowPrevPageAction::GetStaticTypeInfo();
    CShowPageAction::GetStaticTypeInfo();
}
} // namespace Tarvo

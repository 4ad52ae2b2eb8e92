/*
 * Brings the reflected classes of the game's dialogs, pages and dialog actions into the type
 * system with one call. The headers above are needed because each class is named directly, so a
 * new class needs both its include and its line in the function.
 */
#include "game/dialogs/DialogClasses.h"

#include "game/dialogs/CreateNewProfileDialog.h"
#include "game/dialogs/DialogActions.h"
#include "game/dialogs/DifficultyLevelDialog.h"
#include "game/dialogs/HelpDialog.h"
#include "game/dialogs/InGameMenuDialog.h"
#include "game/dialogs/InfoCorruptedProfilesDialog.h"
#include "game/dialogs/InfoDialog.h"
#include "game/dialogs/OptionsDialog.h"
#include "game/dialogs/PageActions.h"
#include "game/dialogs/PageContainer.h"
#include "game/dialogs/PageNumberLabel.h"
#include "game/dialogs/PlayingModeDialog.h"
#include "game/dialogs/ProfileDialog.h"
#include "game/dialogs/QuestionDialog.h"

namespace Tarvo
{
// The returned type infos are dropped, as the calls are made only for their effect of registering
// the class. It should run before content that names these classes is loaded.
void RegisterGameDialogClasses()
{
    CPageContainer::GetStaticTypeInfo();
    CPage::GetStaticTypeInfo();
    CPageNumberLabel::GetStaticTypeInfo();
    CPageContainerAction::GetStaticTypeInfo();
    CShowNextPageAction::GetStaticTypeInfo();
    CShowPrevPageAction::GetStaticTypeInfo();
    CShowPageAction::GetStaticTypeInfo();
    CInfoDialog::GetStaticTypeInfo();
    CInfoListFullDialog::GetStaticTypeInfo();
    CInfoBadProfileNameDialog::GetStaticTypeInfo();
    CInfoNoProfileSelectedDialog::GetStaticTypeInfo();
    CInfoBadScreenSizeDialog::GetStaticTypeInfo();
    CInfoNoSoundCardDialog::GetStaticTypeInfo();
    CQuestionDialog::GetStaticTypeInfo();
    CQuestionQuitDialog::GetStaticTypeInfo();
    CQuestionBackToMenuDialog::GetStaticTypeInfo();
    CInGameMenuDialog::GetStaticTypeInfo();
    CPlayingModeDialog::GetStaticTypeInfo();
    CHelpDialog::GetStaticTypeInfo();
    CMoreInfoDialog::GetStaticTypeInfo();
    CExtrasDialog::GetStaticTypeInfo();
    CInfoCorruptedProfilesDialog::GetStaticTypeInfo();
    CQuestionDeleteProfileDialog::GetStaticTypeInfo();
    CProfileDialog::GetStaticTypeInfo();
    CCreateNewProfileDialog::GetStaticTypeInfo();
    COptionsDialog::GetStaticTypeInfo();
    CDifficultyLevelDialog::GetStaticTypeInfo();
    CCheckProfilesAction::GetStaticTypeInfo();
    // Each class of this level adds its GetStaticTypeInfo() call here.
    CShowDialogAction::GetStaticTypeInfo();
    // Registering CShowDialogAction does not cover this class or the menu action: all three derive
    // separately from CActionLogic, so each needs its own call.
    CHideDialogAction::GetStaticTypeInfo();
    CShowInGameMenuAction::GetStaticTypeInfo();
}
} // namespace Tarvo

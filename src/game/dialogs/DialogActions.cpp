/*
 * Lets action chains open and close dialogs. The show and hide actions hold their dialog by GUID
 * and look it up only when fired, whereas the menu action holds nothing and asks the project each
 * time. Their result tells whether a dialog was found and called, not whether it really opened or
 * closed.
 */
#include "game/dialogs/DialogActions.h"

#include "project/Project.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "widgets/Dialog.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CShowDialogAction, 0)
TARVO_IMPLEMENT_CLASS(CHideDialogAction, 0)
TARVO_IMPLEMENT_CLASS(CShowInGameMenuAction, 0)

namespace
{
void Refer(reference_ptr<CDialog>& reference, const std::shared_ptr<CDialog>& dialog)
{
    // Stores only the identity, so the action does not keep the dialog alive. A null dialog
    // overwrites the earlier GUID with a default one, which clears the reference.
    reference.SetGuid(dialog ? dialog->GetGUID() : KELM_GUID());
}
} // namespace

// ---- CShowDialogAction

bool CShowDialogAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Dialog", &CShowDialogAction::m_dialog));
    return true;
}

CShowDialogAction::CShowDialogAction() = default;
CShowDialogAction::~CShowDialogAction() = default;

void CShowDialogAction::SetDialog(const std::shared_ptr<CDialog>& dialog)
{
    Refer(m_dialog, dialog);
}

bool CShowDialogAction::DoFireAction()
{
    const std::shared_ptr<CDialog> dialog = m_dialog.lock();
    if (!dialog)
        return false;
    // The action's own document is the destination, so the same dialog can be opened from
    // different scenes by different actions.
    dialog->ShowDialog(GetHierarchy(), CDialog::kDefaultFade);
    return true;
}

// ---- CHideDialogAction

bool CHideDialogAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Dialog", &CHideDialogAction::m_dialog));
    type->AddField(CreateClassField("", "Is Cancel", &CHideDialogAction::m_cancel));
    return true;
}

CHideDialogAction::CHideDialogAction() = default;
CHideDialogAction::~CHideDialogAction() = default;

void CHideDialogAction::SetDialog(const std::shared_ptr<CDialog>& dialog)
{
    Refer(m_dialog, dialog);
}

bool CHideDialogAction::DoFireAction()
{
    const std::shared_ptr<CDialog> dialog = m_dialog.lock();
    if (!dialog)
        return false;
    // HideDialog is virtual and may decline: CCreateNewProfileDialog ignores it while no profile
    // is current, yet this action still answers true.
    dialog->HideDialog(m_cancel, CDialog::kDefaultFade);
    return true;
}

// ---- CShowInGameMenuAction

bool CShowInGameMenuAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

CShowInGameMenuAction::CShowInGameMenuAction() = default;
CShowInGameMenuAction::~CShowInGameMenuAction() = default;

bool CShowInGameMenuAction::DoFireAction()
{
    // Without a project there is no menu to show.
    const auto project = std::dynamic_pointer_cast<CProject>(GetProject());
    if (!project)
        return false;
    const std::shared_ptr<CDialog> menu = project->GetInGameMenuDialog();
    if (!menu)
        return false;
    menu->ShowDialog(GetHierarchy(), CDialog::kDefaultFade);
    return true;
}
} // namespace Tarvo

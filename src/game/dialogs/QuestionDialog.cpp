/*
 * Turns a click on either button into closing the dialog as accepted or cancelled. OnLoad ties the
 * widgets to the click handlers by registered name, and each handler plays the sound and starts
 * the hide. Only the delete question acts on its answer here, through the profile box.
 */
#include "game/dialogs/QuestionDialog.h"

#include "game/dialogs/DialogButtons.h"
#include "game/dialogs/ProfileDialog.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "widgets/Widget.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CQuestionDialog, 0)
TARVO_IMPLEMENT_CLASS(CQuestionQuitDialog, 0)
TARVO_IMPLEMENT_CLASS(CQuestionBackToMenuDialog, 0)
TARVO_IMPLEMENT_CLASS(CQuestionDeleteProfileDialog, 0)

bool CQuestionDialog::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CQuestionDialog;
    type->AddField(CreateClassField("", "OK Widget", &C::m_okWidget));
    type->AddField(CreateClassField("", "Cancel Widget", &C::m_cancelWidget));
    // These two names must match the strings OnLoad passes to ConnectDialogButton.
    type->AddFunction(CreateFunctionDef("OnCancelClick", &C::OnCancelClick, 0));
    type->AddFunction(CreateFunctionDef("OnOKClick", &C::OnOKClick, 0));
    return true;
}

bool CQuestionQuitDialog::RegisterFields(const std::shared_ptr<CClassTypeInfo>& /*type*/)
{
    return true;
}

bool CQuestionBackToMenuDialog::RegisterFields(const std::shared_ptr<CClassTypeInfo>& /*type*/)
{
    return true;
}

bool CQuestionDeleteProfileDialog::RegisterFields(const std::shared_ptr<CClassTypeInfo>& /*type*/)
{
    return true;
}

void CQuestionDeleteProfileDialog::OnAccepted()
{
    // Without a profile box nothing is deleted. The selection is read now, not when the question
    // opened; this dialog's hierarchy hosts the new-profile dialog if no profile remains.
    if (const std::shared_ptr<CProfileDialog> box = CProfileDialog::GetInstance())
        box->DeleteProfile(GetHierarchy());
}

void CQuestionDialog::OnCancelClick()
{
    PlayClickSound();
    // The first argument is true for cancelled, false for accepted.
    HideDialog(true, kDialogButtonFade);
}

void CQuestionDialog::OnOKClick()
{
    PlayClickSound();
    HideDialog(false, kDialogButtonFade);
}

void CQuestionDialog::OnLoad()
{
    CDialog::OnLoad();
    ConnectDialogButton(*this, m_okWidget, "OnOKClick");
    ConnectDialogButton(*this, m_cancelWidget, "OnCancelClick");
}
} // namespace Tarvo

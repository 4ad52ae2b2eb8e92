/*
 * Turns a click on either of two buttons into the dialog's closing result. OnLoad connects the
 * buttons to the handlers by their registered names, and each handler plays the click sound and
 * then hides the dialog.
 */
#include "game/dialogs/PlayingModeDialog.h"

#include "game/dialogs/DialogButtons.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "widgets/Widget.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CPlayingModeDialog, 0)

bool CPlayingModeDialog::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CPlayingModeDialog;
    type->AddField(CreateClassField("", "OK Widget", &C::m_okWidget));
    type->AddField(CreateClassField("", "Cancel Widget", &C::m_cancelWidget));
    // Through the virtual operations, so that a subclass may answer otherwise.
    type->AddFunction(CreateFunctionDef("OnCancelClick", &C::OnCancelClick, 0));
    type->AddFunction(CreateFunctionDef("OnOKClick", &C::OnOKClick, 0));
    return true;
}

void CPlayingModeDialog::OnCancelClick()
{
    PlayClickSound();
    // The first argument marks the close as cancelled; OnOKClick passes false.
    HideDialog(true, kDialogButtonFade);
}

void CPlayingModeDialog::OnOKClick()
{
    PlayClickSound();
    HideDialog(false, kDialogButtonFade);
}

void CPlayingModeDialog::OnLoad()
{
    CDialog::OnLoad();
    // The string must match the name given in RegisterFields, since the handler is found by it.
    ConnectDialogButton(*this, m_okWidget, "OnOKClick");
    ConnectDialogButton(*this, m_cancelWidget, "OnCancelClick");
}
} // namespace Tarvo

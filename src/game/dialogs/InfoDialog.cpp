/*
 * Implements an information dialog with one OK button, and five kinds of it that differ by class
 * alone. OnLoad connects the OK widget to the registered name "OnOKClick", whose handler closes
 * the dialog as accepted. The kinds register nothing of their own.
 */
#include "game/dialogs/InfoDialog.h"

#include "game/dialogs/DialogButtons.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "widgets/Widget.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CInfoDialog, 0)
TARVO_IMPLEMENT_CLASS(CInfoListFullDialog, 0)
TARVO_IMPLEMENT_CLASS(CInfoBadProfileNameDialog, 0)
TARVO_IMPLEMENT_CLASS(CInfoNoProfileSelectedDialog, 0)
TARVO_IMPLEMENT_CLASS(CInfoBadScreenSizeDialog, 0)
TARVO_IMPLEMENT_CLASS(CInfoNoSoundCardDialog, 0)

bool CInfoDialog::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "OK Widget", &CInfoDialog::m_okWidget));
    type->AddFunction(CreateFunctionDef("OnOKClick", &CInfoDialog::OnOKClick, 0));
    return true;
}

void CInfoDialog::OnOKClick()
{
    PlayClickSound();
    HideDialog(false, kDialogButtonFade);
}

void CInfoDialog::OnLoad()
{
    CDialog::OnLoad();
    // The name must match the one given in RegisterFields; the connection goes by that string, not
    // by the method.
    ConnectDialogButton(*this, m_okWidget, "OnOKClick");
}

// Defines the RegisterFields that each kind still needs, returning true with nothing added. A kind
// that gains a field needs a written-out definition instead.
#define TARVO_DIALOG_KIND_WITHOUT_FIELDS(ClassName)                                                            \
    bool ClassName::RegisterFields(const std::shared_ptr<CClassTypeInfo>& /*type*/)                           \
    {                                                                                                          \
        return true;                                                                                           \
    }

TARVO_DIALOG_KIND_WITHOUT_FIELDS(CInfoListFullDialog)
TARVO_DIALOG_KIND_WITHOUT_FIELDS(CInfoBadProfileNameDialog)
TARVO_DIALOG_KIND_WITHOUT_FIELDS(CInfoNoProfileSelectedDialog)
TARVO_DIALOG_KIND_WITHOUT_FIELDS(CInfoBadScreenSizeDialog)
TARVO_DIALOG_KIND_WITHOUT_FIELDS(CInfoNoSoundCardDialog)
#undef TARVO_DIALOG_KIND_WITHOUT_FIELDS
} // namespace Tarvo

/*
 * Registers three dialog classes that add no fields or functions of their own, so each can be
 * created by its class name and otherwise behaves as CDialog does.
 */
#include "game/dialogs/HelpDialog.h"

#include "reflection/ClassRegistration.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CHelpDialog, 0)
TARVO_IMPLEMENT_CLASS(CMoreInfoDialog, 0)
TARVO_IMPLEMENT_CLASS(CExtrasDialog, 0)

bool CHelpDialog::RegisterFields(const std::shared_ptr<CClassTypeInfo>& /*type*/)
{
    return true;
}

bool CMoreInfoDialog::RegisterFields(const std::shared_ptr<CClassTypeInfo>& /*type*/)
{
    return true;
}

bool CExtrasDialog::RegisterFields(const std::shared_ptr<CClassTypeInfo>& /*type*/)
{
    return true;
}
} // namespace Tarvo

/*
 * Lets four widgets close the menu or put another dialog above it. RegisterFields publishes the
 * widgets and handlers by name, OnLoad connects the widgets to those names, and a click then runs
 * the handler through that connection. Options and help share OpenChild; leaving goes by way of a
 * question whose "OnAccept" runs OnQuitToMenu. OnChildHide brings the menu back once a child
 * dialog hides, and both event handlers first drop the connection that called them.
 */
#include "game/dialogs/InGameMenuDialog.h"

#include "game/dialogs/DialogButtons.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "reflection/Trigger.h"
#include "scene/Hierarchy.h"
#include "widgets/Widget.h"

namespace Tarvo
{
namespace
{
// Registering, connecting and disconnecting have to use the same name, so these two are spelled in
// one place.
constexpr const char* kQuitToMenu = "OnQuitToMenu";
constexpr const char* kChildHide = "OnChildHide";
} // namespace

TARVO_IMPLEMENT_CLASS(CInGameMenuDialog, 0)

bool CInGameMenuDialog::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CInGameMenuDialog;
    type->AddField(CreateClassField("", "Continue Widget", &C::m_continueWidget));
    type->AddField(CreateClassField("", "Options Widget", &C::m_optionsWidget));
    type->AddField(CreateClassField("", "Help Widget", &C::m_helpWidget));
    // The stored name has "Widget" twice.
    type->AddField(CreateClassField("", "Back To Menu Widget Widget", &C::m_backToMenuWidget));
    type->AddFunction(CreateFunctionDef("OnContinueClick", &C::OnContinueClick, 0));
    type->AddFunction(CreateFunctionDef("OnOptionsClick", &C::OnOptionsClick, 0));
    type->AddFunction(CreateFunctionDef("OnHelpClick", &C::OnHelpClick, 0));
    type->AddFunction(CreateFunctionDef("OnQuitClick", &C::OnQuitClick, 0));
    type->AddFunction(CreateFunctionDef(kChildHide, &C::OnChildHide, 0));
    type->AddFunction(CreateFunctionDef(kQuitToMenu, &C::OnQuitToMenu, 0));
    return true;
}

void CInGameMenuDialog::OnLoad()
{
    CDialog::OnLoad();
    ConnectDialogButton(*this, m_continueWidget, "OnContinueClick");
    ConnectDialogButton(*this, m_optionsWidget, "OnOptionsClick");
    ConnectDialogButton(*this, m_helpWidget, "OnHelpClick");
    ConnectDialogButton(*this, m_backToMenuWidget, "OnQuitClick");
}

void CInGameMenuDialog::OnContinueClick()
{
    PlayClickSound();
    HideDialog(false, kDialogButtonFade);
}

void CInGameMenuDialog::OpenChild(const char* className)
{
    PlayClickSound();
    ShowDialogOver(FindDialogType(className), *this, kDialogButtonFade);
}

void CInGameMenuDialog::OnOptionsClick()
{
    OpenChild("COptionsDialog");
}

void CInGameMenuDialog::OnHelpClick()
{
    OpenChild("CHelpDialog");
}

void CInGameMenuDialog::OnQuitClick()
{
    PlayClickSound();
    const std::shared_ptr<CDialog> question = FindDialogType("CQuestionBackToMenuDialog");
    // With no question dialog to be found nothing is asked, and the menu stays open.
    if (!question)
        return;
    // A unique connection: with one more per refused ask they piled up, and
    // one yes closed the menu once but fired its "OnDialogHide" once per ask.
    question->ConnectUniqueTriggerTo("OnAccept", GetSharedSelf(), kQuitToMenu);
    ShowDialogOver(question, *this, kDialogButtonFade);
}

void CInGameMenuDialog::OnChildHide(const SEventCallInfo& info)
{
    const auto child = std::dynamic_pointer_cast<CHierarchyObject>(info.sender);
    if (!child)
        return;
    // Dropped first, so a later hide of the same child reopens the menu only if it has been
    // connected again.
    child->DisconnectTriggerFrom("OnDialogHide", GetSharedSelf(), kChildHide);
    // Over the scene where the child was closed: one closed at once is
    // already home again.
    const auto dialog = std::dynamic_pointer_cast<CDialog>(child);
    std::shared_ptr<IHierarchy> scene = dialog ? dialog->GetClosedInScene() : nullptr;
    // A dialog with no closing scene falls back to its stack scene; a sender that is no dialog has
    // just the hierarchy it sits in.
    if (!scene)
        scene = dialog ? dialog->GetStackScene() : child->GetHierarchy();
    ShowDialog(scene, kDialogButtonFade);
}

void CInGameMenuDialog::OnQuitToMenu(const SEventCallInfo& info)
{
    // This yes has been used up. A sender that is no hierarchy object is passed over, and the menu
    // closes all the same.
    if (const auto question = std::dynamic_pointer_cast<CHierarchyObject>(info.sender))
        question->DisconnectTriggerFrom("OnAccept", GetSharedSelf(), kQuitToMenu);
    HideDialog(false, kDialogButtonFade);
}
} // namespace Tarvo

#pragma once
// CInGameMenuDialog: the menu over a running game. Its four buttons go on
// playing (closes the menu, accepted), open the options or the help dialog
// above it, or ask whether to leave for the main menu; a yes closes the menu
// as accepted. Escape and Back close it as cancelled; Enter does nothing.
// The menu switches no scene itself: content and the project listen to its
// events.
#include "reflection/Reference.h"
#include "widgets/Dialog.h"

namespace Tarvo
{
struct SEventCallInfo;

class CInGameMenuDialog : public CDialog
{
    TARVO_DECLARE_CLASS(CInGameMenuDialog, CDialog)

public:
    // Registered under the same names; all use the fade time 0.125 s.
    // Closes the menu, accepted.
    void OnContinueClick();
    // Opens the "COptionsDialog" above the menu (logs when there is none).
    void OnOptionsClick();
    // Opens the "CHelpDialog" above the menu.
    void OnHelpClick();
    // Asks the "CQuestionBackToMenuDialog", its "OnAccept" connected (once,
    // however often the player asks) to "OnQuitToMenu".
    void OnQuitClick();
    // For content: a child's "OnDialogHide" connected here opens the menu
    // again over the scene where the child was closed (the connection is
    // removed); the child finishes its fade-out beneath the menu.
    void OnChildHide(const SEventCallInfo& info);
    // The question was answered yes: removes that connection and closes the
    // menu, accepted.
    void OnQuitToMenu(const SEventCallInfo& info);

    // Connects the buttons that resolve (once, however often it loads).
    void OnLoad() override;

private:
    void OpenChild(const char* className);

    reference_ptr<CWidget> m_continueWidget;
    reference_ptr<CWidget> m_optionsWidget;
    reference_ptr<CWidget> m_helpWidget;
    reference_ptr<CWidget> m_backToMenuWidget;
};
} // namespace Tarvo

#pragma once
// CQuestionDialog: asks yes or no. Its "OK Widget" and Enter close it as
// accepted ("OnAccept"), its "Cancel Widget", Escape and Back as cancelled
// ("OnCancel"); whoever asks listens to those events. The subclasses name the
// game's questions so that code can find them by class name.
#include "reflection/Reference.h"
#include "widgets/Dialog.h"

namespace Tarvo
{
class CQuestionDialog : public CDialog
{
    TARVO_DECLARE_CLASS(CQuestionDialog, CDialog)

public:
    // Registered as "OnCancelClick": click sound, closes cancelled over 0.125 s.
    virtual void OnCancelClick();
    // Registered as "OnOKClick": click sound, closes accepted over 0.125 s.
    virtual void OnOKClick();

    bool CanAcceptByKey() const override { return true; }
    // Connects both buttons' clicks (once, however often it loads).
    void OnLoad() override;

private:
    reference_ptr<CWidget> m_okWidget;
    reference_ptr<CWidget> m_cancelWidget;
};

// Quit the game? Opened by Escape in the main menu; content acts on the answer.
class CQuestionQuitDialog : public CQuestionDialog
{
    TARVO_DECLARE_CLASS(CQuestionQuitDialog, CQuestionDialog)
};

// Delete the profile selected in the profile box? Yes deletes it.
class CQuestionDeleteProfileDialog : public CQuestionDialog
{
    TARVO_DECLARE_CLASS(CQuestionDeleteProfileDialog, CQuestionDialog)

public:
    void OnAccepted() override;
};

// Leave the game for the main menu? Opened by the in-game menu's quit button.
class CQuestionBackToMenuDialog : public CQuestionDialog
{
    TARVO_DECLARE_CLASS(CQuestionBackToMenuDialog, CQuestionDialog)
};
} // namespace Tarvo

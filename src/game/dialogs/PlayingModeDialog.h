#pragma once
// CPlayingModeDialog: a two-button dialog by which content lets the player
// choose how to play. "OK Widget" closes it as accepted, "Cancel Widget" as
// cancelled; content reacts to the event. Unlike a question, Enter does
// nothing on it; Escape and Back cancel it.
#include "reflection/Reference.h"
#include "widgets/Dialog.h"

namespace Tarvo
{
class CPlayingModeDialog : public CDialog
{
    TARVO_DECLARE_CLASS(CPlayingModeDialog, CDialog)

public:
    // Registered as "OnCancelClick": click sound, closes cancelled over 0.125 s.
    virtual void OnCancelClick();
    // Registered as "OnOKClick": click sound, closes accepted over 0.125 s.
    virtual void OnOKClick();

    // Connects both buttons' clicks (once, however often it loads).
    void OnLoad() override;

private:
    reference_ptr<CWidget> m_okWidget;
    reference_ptr<CWidget> m_cancelWidget;
};
} // namespace Tarvo

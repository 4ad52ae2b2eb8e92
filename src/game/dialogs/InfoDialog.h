#pragma once
// CInfoDialog: tells the player something; its "OK Widget" closes it as
// accepted, Enter does the same, Escape and Back close it as cancelled. The
// subclasses add only their class names, by which code that must report a
// situation finds the dialog content made for it.
#include "reflection/Reference.h"
#include "widgets/Dialog.h"

namespace Tarvo
{
class CInfoDialog : public CDialog
{
    TARVO_DECLARE_CLASS(CInfoDialog, CDialog)

public:
    // Registered as "OnOKClick": click sound, then closes accepted over 0.125 s.
    virtual void OnOKClick();

    bool CanAcceptByKey() const override { return true; }
    // Connects the OK widget's click (once, however often it loads).
    void OnLoad() override;

private:
    reference_ptr<CWidget> m_okWidget;
};

// The profile list has no free slot for a new profile.
class CInfoListFullDialog : public CInfoDialog
{
    TARVO_DECLARE_CLASS(CInfoListFullDialog, CInfoDialog)
};

// The name entered for a new profile was refused.
class CInfoBadProfileNameDialog : public CInfoDialog
{
    TARVO_DECLARE_CLASS(CInfoBadProfileNameDialog, CInfoDialog)
};

// Deleting or choosing a profile while none is selected.
class CInfoNoProfileSelectedDialog : public CInfoDialog
{
    TARVO_DECLARE_CLASS(CInfoNoProfileSelectedDialog, CInfoDialog)
};

// The window would not fit the desktop when leaving full screen.
class CInfoBadScreenSizeDialog : public CInfoDialog
{
    TARVO_DECLARE_CLASS(CInfoBadScreenSizeDialog, CInfoDialog)
};

// The engine has no audio device.
class CInfoNoSoundCardDialog : public CInfoDialog
{
    TARVO_DECLARE_CLASS(CInfoNoSoundCardDialog, CInfoDialog)
};
} // namespace Tarvo

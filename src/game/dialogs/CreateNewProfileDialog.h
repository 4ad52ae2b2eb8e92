#pragma once
// CCreateNewProfileDialog: asks the player for the name of a new profile. It
// proposes a free name made from the dictionary text of "Default Player Name"
// (the text, else the text followed by 1, 2, ...), lets its edit box take only
// the profile box's "Valid charset for profile name", hands the typed name to
// the profile box and closes when the profile was made; a refused name opens
// "CInfoBadProfileNameDialog" and keeps the text. Enter in the edit box acts
// as the OK widget.
//
// While no profile is current (first start, or the last one was deleted) the
// dialog cannot be left: the Cancel widget takes "Inactive Cancel Color" and
// no input, Escape does nothing and every close (also a scripted one) is
// ignored. Cancelled with a current profile it opens the profile box again.
//
// Main thread only.
#include "reflection/Reference.h"
#include "values/MathTypes.h"
#include "widgets/Dialog.h"

#include <string>

namespace Tarvo
{
class CEditBox;

// A profile manager exists and has a current profile.
bool HasCurrentProfile();

class CCreateNewProfileDialog : public CDialog
{
    TARVO_DECLARE_CLASS(CCreateNewProfileDialog, CDialog)

public:
    CCreateNewProfileDialog();
    ~CCreateNewProfileDialog() override;

    // Registered "OnCancelClick": click sound, then closes cancelled.
    void OnCancelClick();
    // Registered "OnOKClick": asks the profile box to create the typed name.
    void OnOKClick();
    // The proposal: the text of "Default Player Name", then with 1, 2, ...
    // appended while a profile of that name exists.
    std::string MakeDefaultPlayerName() const;
    // The edit box's font name; empty without an edit box.
    std::string GetEditBoxFontName() const;
    bool IsProfileCreated() const { return m_profileCreated; }
    std::shared_ptr<CEditBox> GetEditBox() const;
    const color& GetInactiveCancelColor() const { return m_inactiveCancelColor; }

    bool CanCancelByKey() const override { return HasCurrentProfile(); }
    void OnLoad() override;
    void ShowDialog(const std::shared_ptr<IHierarchy>& destination, float fadeTime) override;
    using CDialog::ShowDialog;
    void HideDialog(bool cancel, float fadeTime) override;

private:
    std::string m_defaultPlayerName;
    mutable reference_ptr<CEditBox> m_editBox;
    mutable reference_ptr<CWidget> m_okWidget;
    mutable reference_ptr<CWidget> m_cancelWidget;
    color m_inactiveCancelColor{1.0f, 1.0f, 1.0f, 1.0f};
    color m_activeCancelColor{1.0f, 1.0f, 1.0f, 1.0f};
    bool m_profileCreated = false;
};
} // namespace Tarvo

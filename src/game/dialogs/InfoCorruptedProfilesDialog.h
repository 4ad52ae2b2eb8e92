#pragma once
// CInfoCorruptedProfilesDialog: the information dialog that lists the
// profiles the profile check found damaged, one line per label ("Profile
// Labels"); each line is filled before the dialog opens, and hiding it
// empties every label so the next report starts at the first one.
//
// Main thread only.
#include "game/dialogs/InfoDialog.h"

#include <vector>

namespace Tarvo
{
class CLabel;

class CInfoCorruptedProfilesDialog : public CInfoDialog
{
    TARVO_DECLARE_CLASS(CInfoCorruptedProfilesDialog, CInfoDialog)

public:
    CInfoCorruptedProfilesDialog();
    ~CInfoCorruptedProfilesDialog() override;

    // Puts the text on the next label (logged and dropped when none is left;
    // an unset label is logged and its line stays empty).
    void AddProfileName(const std::string& text);
    int GetNameCount() const { return m_nameCount; }

    using CInfoDialog::Hide;
    void Hide() override;
    void GatherFontTexts(std::vector<std::pair<std::string, std::string>>& pairs) override;

private:
    mutable std::vector<reference_ptr<CLabel>> m_profileLabels;
    int m_nameCount = 0;
};
} // namespace Tarvo

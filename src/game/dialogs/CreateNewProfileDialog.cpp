/*
 * Runs the name prompt from opening to the stored profile. Loading wires the widgets and remembers
 * the Cancel widget's own colour; each showing then fills in the proposed name and sets Cancel to
 * match whether a profile is current. Clicks and Enter arrive through the functions registered by
 * name, and both ways out end in HideDialog, which is the one place that refuses to close. The
 * profile itself is made by the profile box, so this dialog only passes on the text and reacts to
 * the answer.
 */
#include "game/dialogs/CreateNewProfileDialog.h"

#include "game/dialogs/DialogButtons.h"
#include "game/dialogs/ProfileDialog.h"
#include "kernel/Log.h"
#include "project/ProfileManager.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "scene/Hierarchy.h"
#include "widgets/EditBox.h"
#include "widgets/WidgetSupport.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CCreateNewProfileDialog, 0)

bool HasCurrentProfile()
{
    const std::shared_ptr<IProfileManager> manager = CProfileManager::GetInstance();
    return manager && manager->GetCurrentProfile() != nullptr;
}

bool CCreateNewProfileDialog::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CCreateNewProfileDialog;
    ApplyFieldFlags(type->AddField(CreateClassField("", "Default Player Name", &C::m_defaultPlayerName)), 8);
    SetFieldDescription(type->AddField(CreateClassField("", "Edit Box", &C::m_editBox)), "Edit box to be cleared");
    type->AddField(CreateClassField("", "OK Widget", &C::m_okWidget));
    type->AddField(CreateClassField("", "Cancel Widget", &C::m_cancelWidget));
    type->AddField(CreateClassField("", "Inactive Cancel Color", &C::m_inactiveCancelColor));
    type->AddFunction(CreateFunctionDef("OnCancelClick", &C::OnCancelClick, 0));
    type->AddFunction(CreateFunctionDef("OnOKClick", &C::OnOKClick, 0));
    return true;
}

CCreateNewProfileDialog::CCreateNewProfileDialog() = default;
CCreateNewProfileDialog::~CCreateNewProfileDialog() = default;

std::shared_ptr<CEditBox> CCreateNewProfileDialog::GetEditBox() const
{
    return m_editBox.lock();
}

std::string CCreateNewProfileDialog::GetEditBoxFontName() const
{
    const std::shared_ptr<CEditBox> box = GetEditBox();
    return box ? box->GetFontName() : std::string();
}

std::string CCreateNewProfileDialog::MakeDefaultPlayerName() const
{
    const std::string base = TranslateText(m_defaultPlayerName);
    const std::shared_ptr<IProfileManager> manager = CProfileManager::GetInstance();
    std::string name = base;
    // Each round tests the current candidate and, if it is taken, builds the next from the base
    // text, not from the last candidate. With "Ann" and "Ann1" taken, n = 1 gives "Ann1", n = 2
    // gives "Ann2", and the test then finds that free. Without a manager the plain text is
    // returned. The limit on n ends the search even when every candidate is found.
    for (int n = 1; manager && manager->FindProfile(name) && n <= CProfileManager::kMaxProfileFiles + 1; ++n)
        name = base + std::to_string(n);
    return name;
}

void CCreateNewProfileDialog::OnLoad()
{
    CDialog::OnLoad();
    ConnectDialogButton(*this, m_okWidget, "OnOKClick");
    // Read here, before ShowDialog first recolours the widget; read later it could pick up the
    // inactive colour and Cancel would never look active again.
    if (const std::shared_ptr<CWidget> cancel = m_cancelWidget.lock())
        m_activeCancelColor = cancel->GetColor();
    ConnectDialogButton(*this, m_cancelWidget, "OnCancelClick");
    if (IsDataOnlyObject(*this))
        return;
    // Enter shares the OK widget's function, so both take the same path. The unique connection
    // keeps one press from creating twice if loading runs again.
    if (const std::shared_ptr<CEditBox> box = GetEditBox())
        box->ConnectUniqueTriggerTo("OnAccept", GetSharedSelf(), "OnOKClick");
}

void CCreateNewProfileDialog::ShowDialog(const std::shared_ptr<IHierarchy>& destination, float fadeTime)
{
    CDialog::ShowDialog(destination, fadeTime);
    if (const std::shared_ptr<CEditBox> box = GetEditBox())
    {
        if (const std::shared_ptr<CProfileDialog> profiles = CProfileDialog::GetInstance())
            box->SetValidCharset(profiles->GetValidCharset());
        if (!m_defaultPlayerName.empty())
        {
            box->SetTextAndCaretToEnd(MakeDefaultPlayerName());
            // The proposal is only a suggestion: typing replaces it as a whole, so the player need
            // not delete it first.
            box->SetReplaceOnType(true);
        }
        else
        {
            box->SetText(std::string());
        }
    }
    if (const std::shared_ptr<CWidget> cancel = m_cancelWidget.lock())
    {
        // Checked at every showing, since profiles can be made or deleted between two openings.
        const bool active = HasCurrentProfile();
        cancel->SetColor(active ? m_activeCancelColor : m_inactiveCancelColor);
        cancel->SetEnabled(active);
    }
}

void CCreateNewProfileDialog::HideDialog(bool cancel, float fadeTime)
{
    // The player must make a profile before the dialog may close.
    if (!HasCurrentProfile())
        return;
    // Where it is open now: a close without fade sends it home at once.
    const std::shared_ptr<IHierarchy> scene = GetStackScene();
    CDialog::HideDialog(cancel, fadeTime);
    // Only a cancelled close leads back to the profile box; after a successful OK it stays closed.
    if (cancel)
        if (const std::shared_ptr<CDialog> profiles = FindDialogType("CProfileDialog"))
            profiles->ShowDialog(scene, fadeTime);
    // Reached only when the close was accepted, so a refused close keeps what the player typed.
    if (const std::shared_ptr<CEditBox> box = GetEditBox())
        box->Clear();
}

void CCreateNewProfileDialog::OnCancelClick()
{
    PlayClickSound();
    HideDialog(true, kDialogButtonFade);
}

void CCreateNewProfileDialog::OnOKClick()
{
    PlayClickSound();
    const std::shared_ptr<CEditBox> box = GetEditBox();
    if (!box)
    {
        TARVO_LOG_ERROR(1, "Reference to EditBox in CreateNewProfileDialog is empty!");
        return;
    }
    const std::string name = box->GetText();
    const std::shared_ptr<CProfileDialog> profiles = CProfileDialog::GetInstance();
    const std::shared_ptr<IHierarchy> scene = GetStackScene();
    // A missing profile box is treated like a refused name: the dialog stays open and the bad-name
    // box is shown. The new profile has to be current by the time HideDialog runs, or the close is
    // ignored.
    if (profiles && profiles->AddProfile(scene, name))
    {
        m_profileCreated = true;
        HideDialog(false, kDialogButtonFade);
        return;
    }
    if (const std::shared_ptr<CDialog> bad = FindDialogType("CInfoBadProfileNameDialog"))
        bad->ShowDialog(scene, kDialogButtonFade);
}
} // namespace Tarvo

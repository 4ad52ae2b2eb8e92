/*
 * Lists the saved players on a fixed set of labels and lets the user select, activate, add or
 * delete one. The profile manager owns the data: after a change the box refills its labels from
 * it, so a label's index is also the profile's index in the manager. A check for damaged profiles
 * has to run before the box may save or be shown, started either by the action at the end or by
 * ShowDialog itself. Follow-up dialogs report back through their "OnHide" trigger, and the
 * handlers then continue the interrupted flow.
 */
#include "game/dialogs/ProfileDialog.h"

#include "audio/SoundComponents.h"
#include "core/Kelm.h"
#include "effects/ParticleEffect2D.h"
#include "game/dialogs/CreateNewProfileDialog.h"
#include "game/dialogs/DialogButtons.h"
#include "game/dialogs/InfoCorruptedProfilesDialog.h"
#include "kernel/Log.h"
#include "project/Project.h"
#include "project/ProfileManager.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "reflection/Trigger.h"
#include "scene/Hierarchy.h"
#include "widgets/Label.h"
#include "widgets/Panel.h"
#include "widgets/WidgetSupport.h"

#include <algorithm>
#include <vector>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CProfileDialog, 0)
TARVO_IMPLEMENT_CLASS(CCheckProfilesAction, 0)

namespace
{
// Names the field at registration and recognises it again in GetTextFontName, so both must use
// this constant.
constexpr const char* kCharsetField = "Valid charset for profile name";
// The hide handlers are registered, connected and disconnected under these names; a mismatch would
// leave a flow stuck after its dialog closed.
constexpr const char* kNewProfileDialogHide = "OnNewProfileDialogHide";
constexpr const char* kCorruptedProfilesHide = "OnCorruptedProfilesHide";
constexpr const char* kCurrentDialogHiden = "CurrentDialogHiden";

// Every live box, oldest first; the newest answers for all.
std::vector<std::weak_ptr<CProfileDialog>>& Boxes()
{
    // Weak pointers, so the list never keeps a box alive.
    static std::vector<std::weak_ptr<CProfileDialog>> boxes;
    return boxes;
}

// May be empty, so the code below tests it or uses it only where a profile count above zero proves
// that it exists.
std::shared_ptr<CProfileManager> Manager()
{
    return CProfileManager::GetManager();
}
} // namespace

// ---- CProfileDialog

bool CProfileDialog::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CProfileDialog;
    type->AddField(CreateClassField("", "Label with active profile name", &C::m_activeProfileLabel));
    type->AddField(CreateClassVectorField("", "Profile Labels", &C::m_profileLabels));
    type->AddField(CreateClassField("", "New Profile Button", &C::m_newProfileButton));
    type->AddField(CreateClassField("", "Delete Profile Button", &C::m_deleteProfileButton));
    type->AddField(CreateClassField("", "Select Profile Button", &C::m_selectProfileButton));
    type->AddField(CreateClassField("", "Selected Panel", &C::m_selectedPanel));
    type->AddField(CreateClassField("", "Over Effect", &C::m_overEffect));
    type->AddField(CreateClassField("", "Profile Over Sound", &C::m_profileOverSound));
    type->AddField(CreateClassField("", "Profile Click Sound", &C::m_profileClickSound));
    ApplyFieldFlags(type->AddField(CreateClassField("", kCharsetField, &C::m_validCharset)), 8);
    // The names of the label and button handlers are repeated as strings in OnLoad, where the
    // triggers are connected to them.
    type->AddFunction(CreateFunctionDef("OnProfileLabelClick", &C::OnProfileLabelClick, 0));
    type->AddFunction(CreateFunctionDef("OnProfileLabelEnter", &C::OnProfileLabelEnter, 0));
    type->AddFunction(CreateFunctionDef("OnProfileLabelLeave", &C::OnProfileLabelLeave, 0));
    type->AddFunction(CreateFunctionDef("OnNewProfileClick", &C::OnNewProfileClick, 0));
    type->AddFunction(CreateFunctionDef("OnDeleteProfileClick", &C::OnDeleteProfileClick, 0));
    type->AddFunction(CreateFunctionDef("OnSelectProfileClick", &C::OnSelectProfileClick, 0));
    type->AddFunction(CreateFunctionDef(kCorruptedProfilesHide, &C::OnCorruptedProfilesHide, 0));
    type->AddFunction(CreateFunctionDef(kNewProfileDialogHide, &C::OnNewProfileDialogHide, 0));
    return true;
}

CProfileDialog::CProfileDialog() = default;
CProfileDialog::~CProfileDialog() = default;

// Drops dead entries first, so the last one left is the newest box that still exists.
std::shared_ptr<CProfileDialog> CProfileDialog::GetInstance()
{
    std::vector<std::weak_ptr<CProfileDialog>>& boxes = Boxes();
    std::erase_if(boxes, [](const std::weak_ptr<CProfileDialog>& box) { return box.expired(); });
    return boxes.empty() ? nullptr : boxes.back().lock();
}

void CProfileDialog::Initialize(const std::shared_ptr<IHierarchy>& hierarchy)
{
    CDialog::Initialize(hierarchy);
    // Asked before this box is added, or it would find itself. A second box is only logged: it is
    // still added below and becomes the one GetInstance returns.
    if (GetInstance())
        TARVO_LOG_ERROR(1, "Instance of ProfileBox already exist!");
    Boxes().push_back(std::dynamic_pointer_cast<CProfileDialog>(GetSharedSelf()));
}

void CProfileDialog::Destroy()
{
    // The box gives up its place: the newest box still alive answers, an
    // older one again when the newer goes first. Clearing the instance
    // whichever box it names would leave a living box unreachable: the
    // new-profile dialog and the delete question would then drop the
    // player's new or deleted profile.
    std::erase_if(Boxes(), [this](const std::weak_ptr<CProfileDialog>& box)
                  { return box.expired() || box.lock().get() == this; });
    CDialog::Destroy();
}

// The smaller of the manager's limit and the number of labels: a limit of 6 with 5 labels gives 5.
// Without a manager the labels alone decide.
int CProfileDialog::GetVisibleSlotCount() const
{
    const std::shared_ptr<CProfileManager> manager = Manager();
    const int labels = int(m_profileLabels.size());
    return manager ? std::min(int(manager->GetMaxProfiles()), labels) : labels;
}

// Accepts any index, so callers may pass -1 for no selection. Also empty when the label reference
// does not resolve.
std::shared_ptr<CLabel> CProfileDialog::LabelAt(int index) const
{
    if (index < 0 || size_t(index) >= m_profileLabels.size())
        return nullptr;
    return m_profileLabels[size_t(index)].lock();
}

// Turns the sender of a label event into its line number by comparing object identity, and gives
// -1 for an empty or foreign sender.
int CProfileDialog::FindLabelIndex(const std::shared_ptr<CRttiClass>& object) const
{
    if (!object)
        return -1;
    for (size_t i = 0; i < m_profileLabels.size(); ++i)
        if (const std::shared_ptr<CLabel> label = m_profileLabels[i].lock(); label && label.get() == object.get())
            return int(i);
    return -1;
}

// Cuts an index down to the last usable line and turns every negative one into -1. With 5 lines, 7
// becomes 4 and -3 becomes -1; with no lines even 0 becomes -1.
int CProfileDialog::Clamp(int index) const
{
    index = std::min(index, GetVisibleSlotCount() - 1);
    return index < 0 ? -1 : index;
}

std::shared_ptr<IHierarchy> CProfileDialog::OwnScene() const
{
    return GetStackScene();
}

// Moves the selection only; the current player stays as it is until ActivateProfile. The index is
// stored before the panel is looked up, so selecting works without a highlight panel.
void CProfileDialog::SelectLabel(int index)
{
    m_selectedIndex = Clamp(index);
    const std::shared_ptr<CPanel> panel = m_selectedPanel.lock();
    if (!panel)
        return;
    const std::shared_ptr<CLabel> label = LabelAt(m_selectedIndex);
    if (label)
    {
        // Global coordinates, because the panel and the label need not share a parent.
        panel->SetGlobalPosition(label->GetGlobalPosition());
        panel->Show();
    }
    else
    {
        panel->Hide();
    }
}

// Makes the player on a line the current one. The name is taken from the line's label, so the
// labels must be filled before this is called; UpdateProfilesFromManager keeps that order. Index
// -1 blanks the active name.
void CProfileDialog::ActivateProfile(int index)
{
    index = Clamp(index);
    if (const std::shared_ptr<CLabel> active = m_activeProfileLabel.lock())
    {
        // A player's name is shown as typed, never as a dictionary key.
        const std::shared_ptr<CLabel> slot = LabelAt(index);
        active->SetText(slot ? slot->GetText() : std::string());
    }
    if (const std::shared_ptr<CProfileManager> manager = Manager())
        manager->SetCurrentProfile(manager->GetProfile(index));
}

void CProfileDialog::ClickLabel(int index)
{
    if (index < 0)
    {
        SelectLabel(-1);
        return;
    }
    // The first click on a line selects it, and a click on the line already selected activates its
    // player and closes the box. No time limit applies between the two.
    if (index == m_selectedIndex)
    {
        ActivateProfile(index);
        HideDialog(false, kDialogButtonFade);
        return;
    }
    SelectLabel(index);
}

// Refills every label from the manager, then restores the selection and the active name, and saves
// if that is allowed yet. Call it after anything that changes the list, as the label indexes are
// used to address profiles.
void CProfileDialog::UpdateProfilesFromManager()
{
    const std::shared_ptr<CProfileManager> manager = Manager();
    const int count = manager ? int(manager->GetProfileCount()) : 0;
    const int rows = GetVisibleSlotCount();
    // More players than lines (a file put back or copied in by hand): the
    // box lists those it can, and deleting one brings the next into view.
    // Skipping the refresh instead would list no one, so no saved player
    // could be chosen or deleted again.
    if (count > rows)
        TARVO_LOG_WARNING(1, "The profile box lists %d of the %d players: it has %d lines", std::max(rows, 0),
                          count, std::max(rows, 0));
    // The upper bound is raised to at least 0 because std::clamp is undefined when it lies below
    // the lower one. Seven players on 5 lines give 5, so indexes 0 to 4 are listed.
    const int shown = std::clamp(count, 0, std::max(rows, 0));
    m_profileCount = shown;
    for (int i = 0; i < int(m_profileLabels.size()); ++i)
    {
        const std::shared_ptr<CLabel> label = LabelAt(i);
        if (!label)
            continue;
        // The manager is used only for i below shown, and shown is above 0 only when a manager
        // exists. Lines past the last player get an empty text, which the mouse handlers take as
        // an unused line.
        const std::shared_ptr<IProfile> profile = i < shown ? manager->GetProfile(i) : nullptr;
        label->SetText(profile ? profile->GetName() : std::string());
    }
    const int current = manager ? int(manager->GetCurrentProfileIndex()) : -1;
    // Without a manager current is -1 and this branch is taken, so the other branch can rely on
    // having one. With 5 lines shown, current 3 is selected here while current 6 goes to the other
    // branch.
    if (current < shown)
    {
        SelectLabel(current);
        ActivateProfile(current);
    }
    else
    {
        // The current player has no line: they stay current, no line is
        // selected (a line's player would be made current by a choice).
        SelectLabel(-1);
        if (const std::shared_ptr<CLabel> active = m_activeProfileLabel.lock())
            active->SetText(manager->GetCurrentProfile()->GetName());
        manager->SetCurrentProfile(manager->GetCurrentProfile());
    }
    // Before the profile check has run the list may still hold damaged
    // profiles; saving then would write over the files they came from.
    if (manager && m_checkDone)
        manager->SaveProfiles();
}

bool CProfileDialog::HasRoomForAnother() const
{
    // Players a start counted but could not read take their lines too: their
    // file back, the box still shows every player.
    const std::shared_ptr<CProfileManager> manager = Manager();
    const int unread = manager ? int(manager->GetUnreadProfileCount()) : 0;
    // With 5 lines, 3 listed players and 2 unread ones make 5, so there is no room; with 1 unread
    // there is room for one more.
    return m_profileCount + unread < GetVisibleSlotCount();
}

bool CProfileDialog::AddProfile(const std::shared_ptr<IHierarchy>& /*hierarchy*/, const std::string& name)
{
    // With no player listed, the unread ones are left out of the test: 0 listed and 5 unread on 5
    // lines still lets one be made. At least one line is needed even then.
    const std::shared_ptr<CProfileManager> manager = Manager();
    // The first player is made whatever is counted: the game needs one.
    if (!manager || (m_profileCount != 0 && !HasRoomForAnother()) || m_profileCount >= GetVisibleSlotCount())
        return false;
    const std::shared_ptr<IProfile> profile = manager->CreateNewProfile(name);
    if (!profile)
        return false;
    // Made current before the refresh, so that the refresh selects the new player's line and shows
    // the name as active.
    manager->SetCurrentProfile(profile);
    UpdateProfilesFromManager();
    return true;
}

// Deletes the selected player, who need not be the current one. The result tells whether the
// manager deleted it; the box is refreshed either way.
bool CProfileDialog::DeleteProfile(const std::shared_ptr<IHierarchy>& hierarchy)
{
    if (m_selectedIndex < 0)
    {
        TARVO_LOG_ERROR(1, "No profile selected!");
        return false;
    }
    const std::shared_ptr<CProfileManager> manager = Manager();
    // The selected line serves directly as the manager's index, which holds because the labels are
    // filled in the manager's order.
    const std::shared_ptr<IProfile> profile = manager ? manager->GetProfile(m_selectedIndex) : nullptr;
    if (!profile)
        return false;
    const bool deleted = manager->DeleteProfile(profile);
    UpdateProfilesFromManager();
    // The game needs a player, so an emptied list closes the box and asks for a new one at once.
    if (m_profileCount == 0)
    {
        HideDialog(false, kDialogButtonFade);
        ShowNewProfileDialog(hierarchy);
    }
    return deleted;
}

// Takes damaged profiles out of the manager and names them in a report dialog. True means that the
// report was opened and its hiding must be awaited; without a report dialog the profiles are still
// set aside, but the result is false.
bool CProfileDialog::CollectCorruptedProfiles(const std::shared_ptr<IHierarchy>& hierarchy)
{
    const auto report =
        std::dynamic_pointer_cast<CInfoCorruptedProfilesDialog>(FindDialogType("CInfoCorruptedProfilesDialog"));
    const std::shared_ptr<CProfileManager> manager = Manager();
    // Gathered first and removed later, so the numbers in the report come from the untouched list:
    // damaged entries at indexes 1 and 2 are reported as 2 and 3.
    std::vector<std::shared_ptr<IProfile>> corrupted;
    if (manager)
    {
        const std::string text = TranslateText("CORRUPTED_PROFILE_NAME");
        for (int32_t i = 0; i < manager->GetProfileCount(); ++i)
        {
            const std::shared_ptr<IProfile> profile = manager->GetProfile(i);
            if (!profile || !profile->IsCorrupted())
                continue;
            corrupted.push_back(profile);
            if (report)
                report->AddProfileName(text + " " + std::to_string(i + 1));
        }
        // Set aside, never deleted: the files stay for whoever can mend
        // them. All are taken off before the list is written again.
        for (const std::shared_ptr<IProfile>& profile : corrupted)
            manager->SetAsideProfile(profile);
        if (!corrupted.empty())
            manager->SaveProfiles();
    }
    if (report && !corrupted.empty())
    {
        report->ShowDialog(hierarchy, kDialogButtonFade);
        report->ConnectUniqueTriggerTo("OnHide", GetSharedSelf(), kCorruptedProfilesHide);
        // Tells RunProfileCheck that the flow goes on in OnCorruptedProfilesHide.
        m_corruptedPending = true;
        return true;
    }
    m_corruptedPending = false;
    return false;
}

// Sets damaged profiles aside, refreshes the box and decides what comes next. True means that the
// flow has passed to another dialog, so the caller should neither show this box nor go on to a
// further step; false means that there are players and no report to wait for.
bool CProfileDialog::RunProfileCheck(const std::shared_ptr<IHierarchy>& hierarchy)
{
    CollectCorruptedProfiles(hierarchy);
    // Set after the damaged profiles are gone and before the refresh, because the refresh saves
    // only once this flag is true.
    m_checkDone = true;
    UpdateProfilesFromManager();
    const std::shared_ptr<CProfileManager> manager = Manager();
    // The manager's own count: a list the labels cannot show still has players.
    const int remaining = manager ? int(manager->GetProfileCount()) : 0;
    if (m_corruptedPending || remaining != 0)
    {
        if (manager)
            manager->HandleCredentials();
        return m_corruptedPending;
    }
    // Reached only with no player left and no report open. With a report open, the request for a
    // new player waits until the report is hidden.
    ShowNewProfileDialog(hierarchy);
    return true;
}

// Runs the check itself if nothing did so before. If that check opened another dialog, the box
// stays closed so that the two do not appear together.
void CProfileDialog::ShowDialog(const std::shared_ptr<IHierarchy>& destination, float fadeTime)
{
    if (!m_checkDone)
    {
        TARVO_LOG_WARNING(1, "CheckProfilesAction was not invoked before showing profile box!");
        if (RunProfileCheck(destination))
            return;
    }
    CDialog::ShowDialog(destination, fadeTime);
}

void CProfileDialog::OpenDialog(const char* className, const std::shared_ptr<IHierarchy>& hierarchy)
{
    // An unknown dialog class is skipped without a message.
    if (const std::shared_ptr<CDialog> dialog = FindDialogType(className))
        dialog->ShowDialog(hierarchy, kDialogButtonFade);
}

void CProfileDialog::ShowNewProfileDialog(const std::shared_ptr<IHierarchy>& hierarchy)
{
    const std::shared_ptr<CDialog> dialog = FindDialogType("CCreateNewProfileDialog");
    if (!dialog)
        return;
    // Once: a dialog opened again before it hid reports its hiding once.
    dialog->ConnectUniqueTriggerTo("OnHide", GetSharedSelf(), kNewProfileDialogHide);
    dialog->ShowDialog(hierarchy, kDialogButtonFade);
}

void CProfileDialog::ShowDeleteProfileQuestion(const std::shared_ptr<IHierarchy>& hierarchy)
{
    OpenDialog("CQuestionDeleteProfileDialog", hierarchy);
}

void CProfileDialog::ShowListFullInfo(const std::shared_ptr<IHierarchy>& hierarchy)
{
    OpenDialog("CInfoListFullDialog", hierarchy);
}

void CProfileDialog::ShowNoProfileSelectedInfo(const std::shared_ptr<IHierarchy>& hierarchy)
{
    OpenDialog("CInfoNoProfileSelectedDialog", hierarchy);
}

// ---- Handlers

void CProfileDialog::OnProfileLabelClick(const SEventCallInfo& info)
{
    const int index = FindLabelIndex(info.sender);
    const std::shared_ptr<CLabel> label = LabelAt(index);
    // An empty text marks a line without a player, so clicks on it neither change the selection
    // nor make a sound.
    if (!label || label->GetText().empty())
        return;
    ClickLabel(index);
    PlaySound(m_profileClickSound);
}

void CProfileDialog::OnProfileLabelEnter(const SEventCallInfo& info)
{
    const int index = FindLabelIndex(info.sender);
    const std::shared_ptr<CLabel> label = LabelAt(index);
    if (!label || label->GetText().empty())
        return;
    // The effects run parallel to the labels, and an entry is empty where no copy could be made.
    if (size_t(index) < m_overEffects.size() && m_overEffects[size_t(index)])
        m_overEffects[size_t(index)]->StartEmitters();
    // Kept so that leaving the label can cut the sound short.
    m_overSound = PlaySound(m_profileOverSound);
}

void CProfileDialog::OnProfileLabelLeave(const SEventCallInfo& info)
{
    // Stopped before the label is looked at, so the sound ends even if the line has lost its text
    // since the pointer entered.
    if (m_overSound)
    {
        m_overSound->Stop();
        m_overSound.reset();
    }
    const int index = FindLabelIndex(info.sender);
    const std::shared_ptr<CLabel> label = LabelAt(index);
    if (!label || label->GetText().empty())
        return;
    if (size_t(index) < m_overEffects.size() && m_overEffects[size_t(index)])
        m_overEffects[size_t(index)]->StopEmitters();
}

void CProfileDialog::OnNewProfileClick(const SEventCallInfo& /*info*/)
{
    PlayClickSound();
    // Fetched before the box hides, so the scene for the next dialog does not depend on what
    // hiding does to the dialog stack.
    const std::shared_ptr<IHierarchy> scene = OwnScene();
    if (HasRoomForAnother())
    {
        HideDialog(false, kDialogButtonFade);
        ShowNewProfileDialog(scene);
    }
    else
    {
        ShowListFullInfo(scene);
    }
}

void CProfileDialog::OnDeleteProfileClick(const SEventCallInfo& /*info*/)
{
    PlayClickSound();
    if (m_selectedIndex < 0)
        ShowNoProfileSelectedInfo(OwnScene());
    else
        ShowDeleteProfileQuestion(OwnScene());
}

void CProfileDialog::OnSelectProfileClick(const SEventCallInfo& /*info*/)
{
    PlayClickSound();
    if (m_selectedIndex < 0)
    {
        ShowNoProfileSelectedInfo(OwnScene());
        return;
    }
    HideDialog(false, kDialogButtonFade);
    ActivateProfile(m_selectedIndex);
}

// Second half of the profile check, run when the report of damaged profiles closes. It goes on
// with the remaining players, or asks for a first one.
void CProfileDialog::OnCorruptedProfilesHide(const SEventCallInfo& info)
{
    const auto sender = std::dynamic_pointer_cast<CHierarchyObject>(info.sender);
    // Disconnected so that a later hiding of the same dialog does not run this step again.
    if (sender)
        sender->DisconnectTriggerFrom("OnHide", GetSharedSelf(), kCorruptedProfilesHide);
    m_corruptedPending = false;
    UpdateProfilesFromManager();
    const std::shared_ptr<CProfileManager> manager = Manager();
    // Asks the manager and not m_profileCount, which counts only players that have a line.
    if (manager && manager->GetProfileCount() != 0)
        manager->HandleCredentials();
    else if (sender)
        ShowNewProfileDialog(sender->GetHierarchy());
}

void CProfileDialog::OnNewProfileDialogHide(const SEventCallInfo& info)
{
    const auto sender = std::dynamic_pointer_cast<CHierarchyObject>(info.sender);
    if (!sender)
        return;
    sender->DisconnectTriggerFrom("OnHide", GetSharedSelf(), kNewProfileDialogHide);
    const auto dialog = std::dynamic_pointer_cast<CCreateNewProfileDialog>(sender);
    // Exactly one listed player means that the one just made is the first. When players already
    // existed, the profile check has handled the credentials before.
    if (dialog && dialog->IsProfileCreated() && m_profileCount == 1)
        if (const std::shared_ptr<CProfileManager> manager = Manager())
            manager->HandleCredentials();
}

// ---- Load and fonts

void CProfileDialog::OnLoad()
{
    CDialog::OnLoad();
    // A data-only object gets the base load alone: no labels filled, no triggers connected, no
    // effects cloned.
    if (IsDataOnlyObject(*this))
        return;
    // Can run before the profile check; the labels are then filled, but nothing is saved.
    UpdateProfilesFromManager();
    const std::shared_ptr<IHierarchyObject> self = GetSharedSelf();
    // The copies of the over effect are made at the first load only.
    const bool makeEffects = m_overEffects.size() != m_profileLabels.size();
    if (makeEffects)
        m_overEffects.clear();
    const std::shared_ptr<CParticleEffect2D> effect = m_overEffect.lock();
    for (size_t i = 0; i < m_profileLabels.size(); ++i)
    {
        const std::shared_ptr<CLabel> label = m_profileLabels[i].lock();
        std::shared_ptr<CParticleEffect2D> copy;
        if (label && self)
        {
            // The unique connection keeps a repeated load from making one click run the handler
            // twice.
            label->ConnectUniqueTriggerTo("OnClick", self, "OnProfileLabelClick");
            label->ConnectUniqueTriggerTo("OnMouseEnter", self, "OnProfileLabelEnter");
            label->ConnectUniqueTriggerTo("OnMouseLeave", self, "OnProfileLabelLeave");
            const std::shared_ptr<IHierarchy> hierarchy = effect ? effect->GetHierarchy() : nullptr;
            if (makeEffects && hierarchy)
            {
                // Cloned beneath the label, so the zero position set below is relative to the
                // label and the effect moves with it.
                copy = std::dynamic_pointer_cast<CParticleEffect2D>(hierarchy->CloneObject(effect, label->GetSharedSelf()));
                if (copy)
                {
                    // Named as a copy: the label holds it beside its own children.
                    copy->SetName(effect->GetName() + "_cloned");
                    copy->SetPosition(vec2{0.0f, 0.0f});
                    // It plays while the pointer is over its label only.
                    copy->StopEmitters();
                }
            }
        }
        // Pushed even when empty, so that entry i still belongs to label i.
        if (makeEffects)
            m_overEffects.push_back(copy);
    }
    ConnectDialogButton(*this, m_newProfileButton, "OnNewProfileClick");
    ConnectDialogButton(*this, m_deleteProfileButton, "OnDeleteProfileClick");
    ConnectDialogButton(*this, m_selectProfileButton, "OnSelectProfileClick");
}

// Names the fonts that must hold the profile-name characters: those of the lines, of the active
// name and of the edit box where a name is typed. Other properties go to the base class.
bool CProfileDialog::GetTextFontName(const std::string& property, int contentType, std::vector<std::string>& fonts,
                                     std::string& characters)
{
    if (property != kCharsetField)
        return CDialog::GetTextFontName(property, contentType, fonts, characters);
    for (reference_ptr<CLabel>& entry : m_profileLabels)
        if (const std::shared_ptr<CLabel> label = entry.lock())
            fonts.push_back(label->GetFontName());
    if (const std::shared_ptr<CLabel> active = m_activeProfileLabel.lock())
        fonts.push_back(active->GetFontName());
    if (const auto dialog = std::dynamic_pointer_cast<CCreateNewProfileDialog>(FindDialogType("CCreateNewProfileDialog")))
        fonts.push_back(dialog->GetEditBoxFontName());
    return true;
}

// Names are typed by the player and cannot be known ahead, so each font that shows one is paired
// with the whole valid character set. Labels sharing a font add the same pair again.
void CProfileDialog::GatherFontTexts(std::vector<std::pair<std::string, std::string>>& pairs)
{
    CDialog::GatherFontTexts(pairs);
    for (reference_ptr<CLabel>& entry : m_profileLabels)
        if (const std::shared_ptr<CLabel> label = entry.lock())
            pairs.emplace_back(label->GetFontName(), m_validCharset);
    if (const std::shared_ptr<CLabel> active = m_activeProfileLabel.lock())
        pairs.emplace_back(active->GetFontName(), m_validCharset);
    // The edit box belongs to another dialog, so its font is added only when that dialog can be
    // found.
    if (const auto dialog = std::dynamic_pointer_cast<CCreateNewProfileDialog>(FindDialogType("CCreateNewProfileDialog")))
        pairs.emplace_back(dialog->GetEditBoxFontName(), m_validCharset);
}

// ---- CCheckProfilesAction

bool CCheckProfilesAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddFunction(CreateFunctionDef(kCurrentDialogHiden, &CCheckProfilesAction::CurrentDialogHiden, 0));
    return true;
}

CCheckProfilesAction::CCheckProfilesAction() = default;
CCheckProfilesAction::~CCheckProfilesAction() = default;

// Starts the sequence over at each firing. It returns true at once, even if a step has opened a
// dialog and the rest is still to run.
bool CCheckProfilesAction::DoFireAction()
{
    m_step = 0;
    RunSteps();
    return true;
}

// Runs step 0 (sound card) and step 1 (profiles) until one has to wait for a dialog. With nothing
// to wait for, both run in one call and the counter ends at 3. If the sound-card dialog opens, the
// counter is left at 1, and its hiding resumes with the profiles.
void CCheckProfilesAction::RunSteps()
{
    for (;;)
    {
        if (m_step != 0 && m_step != 1)
        {
            ++m_step;
            return;
        }
        const bool waiting = m_step == 0 ? CheckSoundCard() : CheckProfiles();
        // Counted up before the waiting test, so that a resumed run begins with the next step and
        // does not repeat the one that waited.
        ++m_step;
        if (waiting)
            return;
    }
}

// True while the user has a message about the absent audio device to close. A missing core counts
// as no device, and if the message dialog cannot be found the sequence simply goes on.
bool CCheckProfilesAction::CheckSoundCard()
{
    IKelm* const core = CKelm::Kelm();
    if (core != nullptr && core->GetAudioDevice())
        return false;
    const std::shared_ptr<CDialog> dialog = FindDialogType("CInfoNoSoundCardDialog");
    if (!dialog)
        return false;
    dialog->ShowDialog(GetHierarchy(), kDialogButtonFade);
    dialog->ConnectUniqueTriggerTo("OnHide", GetSharedSelf(), kCurrentDialogHiden);
    return true;
}

// Without a profile box the step counts as done. Otherwise the check runs at each firing, even if
// it has run before.
bool CCheckProfilesAction::CheckProfiles()
{
    const std::shared_ptr<CProfileDialog> box = CProfileDialog::GetInstance();
    return box ? box->RunProfileCheck(GetHierarchy()) : false;
}

// Called when the dialog a step waited for has hidden. It disconnects first, so that showing the
// same dialog again elsewhere does not push the sequence forward.
void CCheckProfilesAction::CurrentDialogHiden(const SEventCallInfo& info)
{
    if (const auto sender = std::dynamic_pointer_cast<CHierarchyObject>(info.sender))
        sender->DisconnectTriggerFrom("OnHide", GetSharedSelf(), kCurrentDialogHiden);
    RunSteps();
}

std::shared_ptr<CDialog> CCheckProfilesAction::FindDialogType(const std::string& className) const
{
    return CDialog::FindDialogType(*this, className);
}
} // namespace Tarvo

#pragma once
// CProfileDialog: the profile box. It shows the names of the profile
// manager's players on a fixed set of labels placed by content (label i shows
// the profile at list index i), marks the selected label with "Selected
// Panel", shows the current player's name on "Label with active profile name"
// and opens the new-profile dialog, the delete question and the information
// dialogs when the player asks for them. Names are shown as they are typed,
// never looked up in the dictionaries.
//
// There is one profile box: the last one initialised is the class-wide
// instance that the new-profile dialog, the delete question and the profile
// check reach through GetInstance; destroying that box (and only that one)
// clears it.
//
// The profile check (RunProfileCheck, run by CCheckProfilesAction at start-up
// or by ShowDialog when nobody ran it) reports profiles whose files are
// damaged in "CInfoCorruptedProfilesDialog", takes them off the list through
// the manager's SetAsideProfile (their files are moved aside, nothing is
// deleted), and opens the new-profile dialog when no player is left.
//
// CCheckProfilesAction: the start-up chain of checks. Step 0: without an audio
// device it shows "CInfoNoSoundCardDialog" and waits for its "OnHide"; step 1:
// the profile box's check. Firing it again starts over.
//
// Main thread only.
#include "reflection/Reference.h"
#include "scene/ActionLogic.h"
#include "widgets/Dialog.h"

#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class CLabel;
class CPanel;
class CParticleEffect2D;
class ISoundInstance;
struct SEventCallInfo;

class CProfileDialog : public CDialog
{
    TARVO_DECLARE_CLASS(CProfileDialog, CDialog)

public:
    static constexpr const char* kDefaultCharset =
        "qwertyuiopasdfghjklzxcvbnmQWERTYUIOPASDFGHJKLZXCVBNM1234567890";

    CProfileDialog();
    ~CProfileDialog() override;

    // The profile box; empty when none is initialised or it is gone.
    static std::shared_ptr<CProfileDialog> GetInstance();

    // The smaller of the manager's limit and the number of labels.
    int GetVisibleSlotCount() const;
    // The index of the first label that resolves to the object; -1 otherwise.
    int FindLabelIndex(const std::shared_ptr<CRttiClass>& object) const;
    // Clamps the index to the slots (-1 for none), stores it and moves the
    // selected panel onto its label (hidden without one).
    void SelectLabel(int index);
    // Shows the slot's name on the active-profile label and makes its profile current.
    void ActivateProfile(int index);
    // A second click on the selected slot chooses it and closes the box.
    void ClickLabel(int index);
    // Refreshes the labels from the manager (the first profiles, logged,
    // when it holds more than there are slots), selects and activates the
    // current profile (with no slot of their own it stays current, and no
    // slot is selected) and saves the profiles.
    void UpdateProfilesFromManager();
    // True while the listed players and those the load counted but could
    // not read leave a slot free.
    bool HasRoomForAnother() const;
    // Creates a profile of the name, makes it current and refreshes; false
    // when every slot is used (by listed or counted players, but for the
    // first player) or the manager refuses the name.
    bool AddProfile(const std::shared_ptr<IHierarchy>& hierarchy, const std::string& name);
    // Deletes the selected profile; with none left closes the box and opens
    // the new-profile dialog over the hierarchy.
    bool DeleteProfile(const std::shared_ptr<IHierarchy>& hierarchy);
    // Reports and sets aside damaged profiles; true when the report opened.
    bool CollectCorruptedProfiles(const std::shared_ptr<IHierarchy>& hierarchy);
    // The profile check; true when it opened a dialog the caller must wait for.
    bool RunProfileCheck(const std::shared_ptr<IHierarchy>& hierarchy);

    // ---- Openers (over the hierarchy, 0.125 s)
    void ShowNewProfileDialog(const std::shared_ptr<IHierarchy>& hierarchy);
    void ShowDeleteProfileQuestion(const std::shared_ptr<IHierarchy>& hierarchy);
    void ShowListFullInfo(const std::shared_ptr<IHierarchy>& hierarchy);
    void ShowNoProfileSelectedInfo(const std::shared_ptr<IHierarchy>& hierarchy);

    // ---- Registered functions
    void OnProfileLabelClick(const SEventCallInfo& info);
    void OnProfileLabelEnter(const SEventCallInfo& info);
    void OnProfileLabelLeave(const SEventCallInfo& info);
    void OnNewProfileClick(const SEventCallInfo& info);
    void OnDeleteProfileClick(const SEventCallInfo& info);
    void OnSelectProfileClick(const SEventCallInfo& info);
    void OnCorruptedProfilesHide(const SEventCallInfo& info);
    void OnNewProfileDialogHide(const SEventCallInfo& info);

    // ---- State
    int GetSelectedIndex() const { return m_selectedIndex; }
    int GetProfileCount() const { return m_profileCount; }
    bool IsCheckDone() const { return m_checkDone; }
    bool IsCorruptedReportPending() const { return m_corruptedPending; }
    const std::string& GetValidCharset() const { return m_validCharset; }
    const std::vector<std::shared_ptr<CParticleEffect2D>>& GetOverEffects() const { return m_overEffects; }

    // ---- Overrides
    bool GetTextFontName(const std::string& property, int contentType, std::vector<std::string>& fonts,
                         std::string& characters) override;
    void GatherFontTexts(std::vector<std::pair<std::string, std::string>>& pairs) override;
    void Initialize(const std::shared_ptr<IHierarchy>& hierarchy) override;
    void Destroy() override;
    void OnLoad() override;
    // Runs the profile check first when nobody ran it, and opens only when
    // the check opened nothing.
    void ShowDialog(const std::shared_ptr<IHierarchy>& destination, float fadeTime) override;
    using CDialog::ShowDialog;

private:
    std::shared_ptr<CLabel> LabelAt(int index) const;
    int Clamp(int index) const;
    std::shared_ptr<IHierarchy> OwnScene() const;
    void OpenDialog(const char* className, const std::shared_ptr<IHierarchy>& hierarchy);

    mutable std::vector<reference_ptr<CLabel>> m_profileLabels;
    mutable reference_ptr<CWidget> m_newProfileButton;
    mutable reference_ptr<CWidget> m_deleteProfileButton;
    mutable reference_ptr<CWidget> m_selectProfileButton;
    mutable reference_ptr<CPanel> m_selectedPanel;
    mutable reference_ptr<CParticleEffect2D> m_overEffect;
    std::string m_profileOverSound;
    std::string m_profileClickSound;
    mutable reference_ptr<CLabel> m_activeProfileLabel;
    std::shared_ptr<ISoundInstance> m_overSound;
    std::vector<std::shared_ptr<CParticleEffect2D>> m_overEffects;
    int m_selectedIndex = -1;
    int m_profileCount = 0;
    bool m_corruptedPending = false;
    bool m_checkDone = false;
    std::string m_validCharset = kDefaultCharset;
};

class CCheckProfilesAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CCheckProfilesAction, CActionLogic)

public:
    CCheckProfilesAction();
    ~CCheckProfilesAction() override;

    // Starts the chain at step 0; true. Whether it is a game-play step is the
    // base rule: only through its conditions.
    bool DoFireAction() override;
    // Runs the steps until one opens a dialog to wait for.
    void RunSteps();
    // True when it opened the no-sound-device information.
    bool CheckSoundCard();
    // The profile box's check (false without a profile box).
    bool CheckProfiles();
    // Registered (so spelled): the dialog waited for has hidden.
    void CurrentDialogHiden(const SEventCallInfo& info);
    // The project's dialog of the class; empty (logged) without one.
    std::shared_ptr<CDialog> FindDialogType(const std::string& className) const;

    int GetStep() const { return m_step; }

private:
    int m_step = 0;
};
} // namespace Tarvo

/*
 * Shows the player's settings and applies most changes at once, so cancelling has to undo them.
 * Show takes a snapshot of the current values in the m_saved members and writes them into the
 * widgets; the control handlers then change the engine, the project and the current profile
 * directly, and Cancel writes the snapshot back. A difficulty picked through the change button is
 * the exception: it waits in m_chosenDifficulty until OnOKClick stores it. OnLoad connects widgets
 * to handlers by registered name. Profile, managers, cursor and project are looked up on use, and
 * a missing one is passed over.
 */
#include "game/dialogs/OptionsDialog.h"

#include "audio/MusicManager.h"
#include "audio/SoundManager.h"
#include "core/Kelm.h"
#include "core/PlatformServices.h"
#include "game/dialogs/DialogButtons.h"
#include "game/dialogs/DifficultyLevelDialog.h"
#include "input/Cursor.h"
#include "kernel/Log.h"
#include "project/Project.h"
#include "project/ProfileManager.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "scene/Hierarchy.h"
#include "widgets/Button.h"
#include "widgets/Label.h"
#include "widgets/ScrollBar.h"
#include "widgets/WidgetSupport.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(COptionsDialog, 0)

namespace
{
constexpr const char* kUpdateDifficulty = "UpdateDifficulty";
constexpr const char* kTextsPrefix = "Difficulty level texts";

std::shared_ptr<IProfile> OptionsDialogCurrentProfile()
{
    const std::shared_ptr<IProfileManager> manager = CProfileManager::GetInstance();
    return manager ? manager->GetCurrentProfile() : nullptr;
}

std::shared_ptr<ICursor> OptionsDialogCursor()
{
    IKelm* const core = CKelm::Kelm();
    return core != nullptr ? core->GetCursor() : nullptr;
}

// Writes a switch that is a toggle button or a check box, without its events:
// a written switch that fired them would run its handler, and showing the
// expert-mode box unchecked for a player at level 3 would store level 0.
void WriteSwitch(reference_ptr<CWidget>& reference, bool on)
{
    const std::shared_ptr<CWidget> widget = reference.lock();
    if (const auto toggle = std::dynamic_pointer_cast<CToggleButton>(widget))
        toggle->SetToggledSilently(on);
    else if (const auto box = std::dynamic_pointer_cast<CCheckbox>(widget))
        box->SetChecked(on);
}

// Toggle buttons and check boxes are connected through the same event name, so content may use
// either for a switch. An unresolved widget is left out, and the unique connection keeps a second
// load from running the handler twice per change.
void Wire(reference_ptr<CWidget>& reference, const std::shared_ptr<IHierarchyObject>& self, const char* function)
{
    if (const std::shared_ptr<CWidget> widget = reference.lock())
        widget->ConnectUniqueTriggerTo("OnCheckboxToggled", self, function);
}

// Sets the bar to the range 0 to 1 whatever content gave it, because the handlers pass its value
// on as a volume without scaling: a bar at its middle means 0.5.
void WireBar(const std::shared_ptr<CScrollBar>& bar, const std::shared_ptr<IHierarchyObject>& self,
             const char* function)
{
    if (!bar)
        return;
    SetPropertyValue(*bar, "Min Value", 0.0f);
    SetPropertyValue(*bar, "Max Value", 1.0f);
    SetPropertyValue(*bar, "Step", 0.1f);
    bar->ConnectUniqueTriggerTo("On change value", self, function);
}
} // namespace

bool COptionsDialog::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = COptionsDialog;
    type->AddField(CreateClassField("", "Music volume scrollbar", &C::m_musicBar));
    type->AddField(CreateClassField("", "Sound volume scrollbar", &C::m_soundBar));
    SetFieldDescription(type->AddField(CreateClassField("", "Voiceovers volume scrollbar", &C::m_voiceoverBar)),
                        "Voiceovers volume control, if not connected voiceovers will use sound volume");
    type->AddField(CreateClassField("", "Fullscreen checkbox", &C::m_fullscreenBox));
    type->AddField(CreateClassField("", "Aspect correction checkbox", &C::m_aspectBox));
    type->AddField(CreateClassField("", "Aspect correction parent", &C::m_aspectParent));
    type->AddField(CreateClassField("", "Cursor checkbox", &C::m_cursorBox));
    SetFieldDescription(type->AddField(CreateClassField("", "Expert mode checkbox", &C::m_expertBox)), "DEPRECATED");
    type->AddField(CreateClassField("", "Change difficulty button", &C::m_changeDifficultyButton));
    type->AddField(CreateClassField("", "Current difficulty label", &C::m_difficultyLabel));
    ApplyFieldFlags(type->AddField(CreateClassField(kTextsPrefix, "Casual", &C::m_casualText)), 8);
    ApplyFieldFlags(type->AddField(CreateClassField(kTextsPrefix, "Advanced", &C::m_advancedText)), 8);
    ApplyFieldFlags(type->AddField(CreateClassField(kTextsPrefix, "Expert", &C::m_expertText)), 8);
    type->AddField(CreateClassField("", "Voiceovers checkbox", &C::m_voiceoversBox));
    type->AddField(CreateClassField("", "Tutorial enabled checkbox", &C::m_tutorialBox));
    type->AddField(CreateClassField("", "Left handed mode checkbox", &C::m_leftHandedBox));
    type->AddField(CreateClassField("", "OK Widget", &C::m_okWidget));
    type->AddField(CreateClassField("", "Cancel Widget", &C::m_cancelWidget));
    // OnLoad connects by these names as strings, so renaming one here must be matched there; the
    // compiler sees no link between them.
    type->AddFunction(CreateFunctionDef("OnCancelClick", &C::OnCancelClick, 0));
    type->AddFunction(CreateFunctionDef("OnOKClick", &C::OnOKClick, 0));
    type->AddFunction(CreateFunctionDef("OnChangeDifficultyClick", &C::OnChangeDifficultyClick, 0));
    type->AddFunction(CreateFunctionDef("Cancel", &C::Cancel, 0));
    type->AddFunction(CreateFunctionDef("OnMusicVolumeChange", &C::OnMusicVolumeChange, 0));
    type->AddFunction(CreateFunctionDef("OnSoundVolumeChange", &C::OnSoundVolumeChange, 0));
    type->AddFunction(CreateFunctionDef("OnVoiceoversVolumeChange", &C::OnVoiceoversVolumeChange, 0));
    type->AddFunction(CreateFunctionDef("OnCursorChecked", &C::OnCursorChecked, 0));
    type->AddFunction(CreateFunctionDef("OnDifficultyChecked", &C::OnDifficultyChecked, 0));
    type->AddFunction(CreateFunctionDef("OnVoiceoversChecked", &C::OnVoiceoversChecked, 0));
    type->AddFunction(CreateFunctionDef("OnFullscreenChecked", &C::OnFullscreenChecked, 0));
    type->AddFunction(CreateFunctionDef("OnSetAspectCorrectionChecked", &C::OnSetAspectCorrectionChecked, 0));
    type->AddFunction(CreateFunctionDef("OnTutorialEnabledChecked", &C::OnTutorialEnabledChecked, 0));
    type->AddFunction(CreateFunctionDef("OnLeftHandedChecked", &C::OnLeftHandedChecked, 0));
    type->AddFunction(CreateFunctionDef(kUpdateDifficulty, &C::UpdateDifficulty, 0));
    return true;
}

COptionsDialog::COptionsDialog() = default;
COptionsDialog::~COptionsDialog() = default;

namespace
{
std::shared_ptr<CProject> OptionsDialogProjectOf(const CHierarchyObject& object)
{
    return std::dynamic_pointer_cast<CProject>(object.GetProject());
}
} // namespace

// The bar that drives the voice-over volume: its own if that resolves, otherwise the sound bar,
// which then serves both volumes. Null when neither resolves.
std::shared_ptr<CScrollBar> COptionsDialog::VoiceoverBar() const
{
    if (const std::shared_ptr<CScrollBar> bar = m_voiceoverBar.lock())
        return bar;
    return m_soundBar.lock();
}

// ---- Load, show, frames

void COptionsDialog::OnLoad()
{
    CDialog::OnLoad();
    if (IsDataOnlyObject(*this))
        return;
    const std::shared_ptr<IHierarchyObject> self = GetSharedSelf();
    if (!self)
        return;
    ConnectDialogButton(*this, m_okWidget, "OnOKClick");
    ConnectDialogButton(*this, m_cancelWidget, "OnCancelClick");
    WireBar(m_musicBar.lock(), self, "OnMusicVolumeChange");
    // With no voice-over bar the sound bar is wired twice, here and below. Its one event then runs
    // both handlers, so a move to 0.4 sets both volumes to 0.4.
    WireBar(m_soundBar.lock(), self, "OnSoundVolumeChange");
    // Without a bar of its own the voice-over volume follows the sound bar.
    WireBar(VoiceoverBar(), self, "OnVoiceoversVolumeChange");
    Wire(m_cursorBox, self, "OnCursorChecked");
    Wire(m_expertBox, self, "OnDifficultyChecked");
    ConnectDialogButton(*this, m_changeDifficultyButton, "OnChangeDifficultyClick");
    Wire(m_voiceoversBox, self, "OnVoiceoversChecked");
    Wire(m_fullscreenBox, self, "OnFullscreenChecked");
    Wire(m_aspectBox, self, "OnSetAspectCorrectionChecked");
    Wire(m_tutorialBox, self, "OnTutorialEnabledChecked");
    Wire(m_leftHandedBox, self, "OnLeftHandedChecked");
}

void COptionsDialog::Show()
{
    // The base comes first, then the snapshot. Each Show takes a new one, so Cancel goes back to
    // the values found at the latest showing, not to earlier ones.
    CDialog::Show();
    ActualizeGUI();
    IKelm* const core = CKelm::Kelm();
    if (const std::shared_ptr<IPlatformServices> services = core != nullptr ? core->GetPlatformServices() : nullptr)
        if (const std::shared_ptr<IScreenNotifications> screens = services->GetScreenNotifications())
            screens->NotifyOptionsShown();
}

// The volumes are all read before the bars are written, so whatever a bar sets off on SetValue,
// the snapshot keeps the values found at showing. Volumes and cursor come from the running engine,
// not from the profile; if a sound or music manager is missing, its saved volumes keep their
// former values.
void COptionsDialog::ActualizeGUI()
{
    if (const std::shared_ptr<CMusicManager> music = CMusicManager::GetInstance())
        m_savedMusicVolume = music->GetVolume();
    if (const std::shared_ptr<CSoundManager> sound = CSoundManager::GetInstance())
    {
        m_savedSoundVolume = sound->GetMasterVolume();
        m_savedVoiceoverVolume = sound->GetVoiceoverMasterVolume();
    }
    const std::shared_ptr<ICursor> cursor = OptionsDialogCursor();
    m_savedCustomCursor = cursor ? cursor->IsCustomPresetUsed() : false;
    const std::shared_ptr<IProfile> profile = OptionsDialogCurrentProfile();
    m_savedDifficulty = profile ? profile->GetDifficulty() : 0;
    // These stand when there is no profile; with one they are replaced further down.
    m_savedVoiceovers = true;
    m_savedTutorial = true;
    m_savedLeftHanded = false;
    const std::shared_ptr<CProject> project = OptionsDialogProjectOf(*this);
    m_savedFullscreen = project ? project->IsFullscreen() : false;
    m_savedAspectCorrection = project ? project->IsAspectCorrectionRequested() : false;

    if (const std::shared_ptr<CScrollBar> bar = m_musicBar.lock())
        bar->SetValue(m_savedMusicVolume);
    if (const std::shared_ptr<CScrollBar> bar = m_soundBar.lock())
        bar->SetValue(m_savedSoundVolume);
    // Uses m_voiceoverBar and not VoiceoverBar(): with sound at 0.8 and voice-overs at 0.5, the
    // fallback would put 0.5 on the sound bar.
    if (const std::shared_ptr<CScrollBar> bar = m_voiceoverBar.lock())
        bar->SetValue(m_savedVoiceoverVolume);
    TARVO_LOG_INFO(1, "custom cursor: %i", int(m_savedCustomCursor));
    WriteSwitch(m_cursorBox, m_savedCustomCursor);
    WriteSwitch(m_fullscreenBox, m_savedFullscreen);
    WriteSwitch(m_aspectBox, m_savedAspectCorrection);
    if (profile)
    {
        UpdateDifficulty();
        WriteSwitch(m_expertBox, m_savedDifficulty == 2);
        m_savedVoiceovers = profile->AreVoiceoversEnabled();
        WriteSwitch(m_voiceoversBox, m_savedVoiceovers);
        m_savedTutorial = profile->IsTutorialEnabled();
        WriteSwitch(m_tutorialBox, m_savedTutorial);
        m_savedLeftHanded = profile->IsLeftHandedMode();
        WriteSwitch(m_leftHandedBox, m_savedLeftHanded);
    }
    UpdateAspectCorrectionParent();
}

// Offers the aspect setting just when the project reports a mismatch; with no project the parent
// is hidden too. The parent object is switched, not the box, so whatever content placed under it
// can go along.
void COptionsDialog::UpdateAspectCorrectionParent()
{
    const std::shared_ptr<CHierarchyObject2D> parent = m_aspectParent.lock();
    if (!parent || IsDataOnlyObject(*this))
        return;
    const std::shared_ptr<CProject> project = OptionsDialogProjectOf(*this);
    if (project && project->HasAspectMismatch())
        parent->Show();
    else
        parent->Hide();
}

// The project's full-screen state can change by other ways than this box, so while the dialog is
// visible the box is set from the project on each update. WriteSwitch fires no event, so this does
// not run OnFullscreenChecked.
void COptionsDialog::Update(float timeStep)
{
    CDialog::Update(timeStep);
    if (!IsVisible() || IsDataOnlyObject(*this))
        return;
    const std::shared_ptr<CProject> project = OptionsDialogProjectOf(*this);
    if (!project)
        return;
    WriteSwitch(m_fullscreenBox, project->IsFullscreen());
    UpdateAspectCorrectionParent();
}

void COptionsDialog::LeaveLocation()
{
    Hide();
    CDialog::LeaveLocation();
}

void COptionsDialog::GatherFontTexts(std::vector<std::pair<std::string, std::string>>& pairs)
{
    CDialog::GatherFontTexts(pairs);
    const auto label = std::dynamic_pointer_cast<CBaseLabel>(m_difficultyLabel.lock());
    if (!label)
    {
        TARVO_LOG_ERROR(1, "[GatherFontTexts] Unable to get font name for DifficultyLabel in %s!", GetName().c_str());
        return;
    }
    const std::string& font = label->GetFontName();
    // Both content's texts and the built-in words are listed, six pairs in all, because
    // UpdateDifficulty falls back to the built-in word wherever a text is empty. An empty text is
    // listed as well.
    for (const std::string* text : {&m_casualText, &m_advancedText, &m_expertText})
        pairs.emplace_back(font, *text);
    for (const char* text : {"Casual", "Advanced", "Expert"})
        pairs.emplace_back(font, text);
}

// ---- Buttons and difficulty

void COptionsDialog::OnOKClick()
{
    PlayClickSound();
    // Only the change button leaves a level waiting. Without it the expert box has already stored
    // its level, and m_chosenDifficulty would put the old one back: shown at 0, box ticked, 2
    // stored, then 0 written again. The other settings were applied as they were changed.
    if (m_changeDifficultyButton.lock())
        if (const std::shared_ptr<IProfile> profile = OptionsDialogCurrentProfile())
            profile->SetDifficulty(m_chosenDifficulty);
    HideDialog(false, kDialogButtonFade);
}

void COptionsDialog::OnCancelClick()
{
    // The undo runs before the hide, so code that listens for the closing finds the old values in
    // place.
    PlayClickSound();
    Cancel();
    HideDialog(true, kDialogButtonFade);
}

// Writes the snapshot straight to the profile, engine and project without going through the
// widgets, so it does not depend on which of them resolve. The saved members are filled by
// ActualizeGUI, so a Show must have come first. It does not close the dialog; being registered by
// name, it can also be triggered on its own.
void COptionsDialog::Cancel()
{
    if (const std::shared_ptr<IProfile> profile = OptionsDialogCurrentProfile())
    {
        profile->SetMusicVolume(m_savedMusicVolume);
        profile->SetSoundVolume(m_savedSoundVolume);
        profile->SetVoiceoversVolume(m_savedVoiceoverVolume);
        profile->SetCustomCursorEnabled(m_savedCustomCursor);
        // With the button the difficulty changes through OK only.
        if (!m_changeDifficultyButton.lock())
            profile->SetDifficulty(m_savedDifficulty);
        profile->SetTutorialEnabled(m_savedTutorial);
        profile->SetLeftHandedMode(m_savedLeftHanded);
        profile->SetVoiceoversEnabled(m_savedVoiceovers);
    }
    if (const std::shared_ptr<CMusicManager> music = CMusicManager::GetInstance())
        music->SetVolume(m_savedMusicVolume);
    if (const std::shared_ptr<CSoundManager> sound = CSoundManager::GetInstance())
    {
        sound->SetMasterVolume(m_savedSoundVolume);
        sound->SetVoiceoverMasterVolume(m_savedVoiceoverVolume);
    }
    if (const std::shared_ptr<ICursor> cursor = OptionsDialogCursor())
        cursor->UseCustomPreset(m_savedCustomCursor);
    if (const std::shared_ptr<CProject> project = OptionsDialogProjectOf(*this))
    {
        // Aspect correction is held by both the running project and the profile manager.
        // OnSetAspectCorrectionChecked changes both, so both are put back.
        project->SetAspectCorrection(m_savedAspectCorrection);
        if (const std::shared_ptr<CProfileManager> manager = CProfileManager::GetManager())
            manager->SetAspectCorrection(m_savedAspectCorrection);
        project->SetFullscreen(m_savedFullscreen);
    }
    SetVoiceoverSwitch(m_savedVoiceovers);
}

void COptionsDialog::OnChangeDifficultyClick()
{
    PlayClickSound();
    // Kept in the member so that UpdateDifficulty can ask it for the level later. The cast gives
    // null when the dialog is missing or of another class, and then nothing opens.
    m_difficultyDialog =
        std::dynamic_pointer_cast<CDifficultyLevelDialog>(FindDialogType("CDifficultyLevelDialog"));
    if (!m_difficultyDialog)
        return;
    // Mode and level go in before the dialog is shown. The level is the waiting one, not the
    // profile's: after a first pick of 3 over a stored 0, a second visit starts at 3.
    m_difficultyDialog->SetInGameMode();
    m_difficultyDialog->SetSelectedLevel(m_chosenDifficulty);
    m_difficultyDialog->ConnectUniqueTriggerTo("OnAccept", GetSharedSelf(), kUpdateDifficulty);
    ShowDialogOver(m_difficultyDialog, *this, kDialogButtonFade);
}

// Runs from ActualizeGUI and from the "OnAccept" of the difficulty dialog. A held dialog is the
// source of the level, otherwise the profile is. The dialog is let go once read, so the next call
// turns to the profile unless another was opened. With neither, m_chosenDifficulty stays as it
// was.
void COptionsDialog::UpdateDifficulty()
{
    if (m_difficultyDialog)
    {
        m_difficultyDialog->DisconnectTriggerFrom("OnAccept", GetSharedSelf(), kUpdateDifficulty);
        m_chosenDifficulty = m_difficultyDialog->GetSelectedLevel();
        m_difficultyDialog.reset();
    }
    else if (const std::shared_ptr<IProfile> profile = OptionsDialogCurrentProfile())
    {
        m_chosenDifficulty = profile->GetDifficulty();
    }
    const auto label = std::dynamic_pointer_cast<CBaseLabel>(m_difficultyLabel.lock());
    if (!label)
        return;
    std::string key;
    // Levels 2 and 3 share the expert text; 2 is what the expert box stores. At level 1 with an
    // empty m_advancedText the key becomes "Advanced". A level outside 0 to 3 leaves the key
    // empty, and the label is given that.
    switch (m_chosenDifficulty)
    {
    case 0: key = m_casualText.empty() ? "Casual" : m_casualText; break;
    case 1: key = m_advancedText.empty() ? "Advanced" : m_advancedText; break;
    case 2:
    case 3: key = m_expertText.empty() ? "Expert" : m_expertText; break;
    default: break;
    }
    label->SetTranslatedText(key);
    if (m_chosenDifficulty == 2)
        TARVO_LOG_WARNING(1, "You are using legacy expert mode");
}

// ---- Controls

void COptionsDialog::OnMusicVolumeChange()
{
    // The handler takes no value, so it reads the bar. The manager changes the running music at
    // once, and the profile is given the same value.
    const std::shared_ptr<CScrollBar> bar = m_musicBar.lock();
    if (!bar)
        return;
    const float value = bar->GetValue();
    if (const std::shared_ptr<CMusicManager> music = CMusicManager::GetInstance())
        music->SetVolume(value);
    if (const std::shared_ptr<IProfile> profile = OptionsDialogCurrentProfile())
        profile->SetMusicVolume(value);
}

void COptionsDialog::OnSoundVolumeChange()
{
    const std::shared_ptr<CScrollBar> bar = m_soundBar.lock();
    if (!bar)
        return;
    const float value = bar->GetValue();
    if (const std::shared_ptr<CSoundManager> sound = CSoundManager::GetInstance())
        sound->SetMasterVolume(value);
    if (const std::shared_ptr<IProfile> profile = OptionsDialogCurrentProfile())
        profile->SetSoundVolume(value);
}

void COptionsDialog::OnVoiceoversVolumeChange()
{
    // Asks VoiceoverBar() as OnLoad did, so without a bar of its own this reads the sound bar that
    // raised the event.
    const std::shared_ptr<CScrollBar> bar = VoiceoverBar();
    if (!bar)
        return;
    const float value = bar->GetValue();
    if (const std::shared_ptr<CSoundManager> sound = CSoundManager::GetInstance())
        sound->SetVoiceoverMasterVolume(value);
    if (const std::shared_ptr<IProfile> profile = OptionsDialogCurrentProfile())
        profile->SetVoiceoversVolume(value);
}

void COptionsDialog::OnCursorChecked(bool enabled)
{
    if (const std::shared_ptr<ICursor> cursor = OptionsDialogCursor())
        cursor->UseCustomPreset(enabled);
    if (const std::shared_ptr<IProfile> profile = OptionsDialogCurrentProfile())
        profile->SetCustomCursorEnabled(enabled);
    TARVO_LOG_INFO(1, "Custom cursor enabled: %i", int(enabled));
}

void COptionsDialog::OnDifficultyChecked(bool checked)
{
    // The box knows two levels, 2 when ticked and 0 when not, and stores them without waiting for
    // OK. Cancel restores the old level when there is no change button.
    const int level = checked ? 2 : 0;
    if (const std::shared_ptr<IProfile> profile = OptionsDialogCurrentProfile())
        profile->SetDifficulty(level);
    TARVO_LOG_INFO(1, "Difficulty changed to: %i", level);
}

void COptionsDialog::OnVoiceoversChecked(bool enabled)
{
    if (const std::shared_ptr<IProfile> profile = OptionsDialogCurrentProfile())
        profile->SetVoiceoversEnabled(enabled);
    SetVoiceoverSwitch(enabled);
    TARVO_LOG_INFO(1, "Voiceovers changed to: %i", int(enabled));
}

void COptionsDialog::OnFullscreenChecked(bool checked)
{
    const std::shared_ptr<CProject> project = OptionsDialogProjectOf(*this);
    if (!project)
        return;
    // Leaving full screen can be refused. The player has already switched the box off, so it is
    // written back to on, and the return skips SetFullscreen, which leaves the project's mode as
    // it was.
    if (!checked && !project->IsWindowedModeAvailable())
    {
        project->ShowBadScreenSizeDialog();
        WriteSwitch(m_fullscreenBox, true);
        TARVO_LOG_INFO(1, "Fullscreen mode enabled: %i", 1);
        return;
    }
    project->SetFullscreen(checked);
    TARVO_LOG_INFO(1, "Fullscreen mode enabled: %i", int(checked));
}

void COptionsDialog::OnSetAspectCorrectionChecked(bool enabled)
{
    const std::shared_ptr<CProject> project = OptionsDialogProjectOf(*this);
    if (!project)
        return;
    project->SetAspectCorrection(enabled);
    // The profile manager writes the flag into the global profile file.
    if (const std::shared_ptr<CProfileManager> manager = CProfileManager::GetManager())
        manager->SetAspectCorrection(enabled);
    TARVO_LOG_INFO(1, "Fullscreen aspect correction enabled: %i", int(enabled));
}

void COptionsDialog::OnTutorialEnabledChecked(bool enabled)
{
    // Goes to the profile alone; with no profile just the log line is written.
    if (const std::shared_ptr<IProfile> profile = OptionsDialogCurrentProfile())
        profile->SetTutorialEnabled(enabled);
    TARVO_LOG_INFO(1, "Tutorial enabled: %i", int(enabled));
}

void COptionsDialog::OnLeftHandedChecked(bool enabled)
{
    if (const std::shared_ptr<IProfile> profile = OptionsDialogCurrentProfile())
        profile->SetLeftHandedMode(enabled);
    TARVO_LOG_INFO(1, "Left handed mode: %i", int(enabled));
}
} // namespace Tarvo

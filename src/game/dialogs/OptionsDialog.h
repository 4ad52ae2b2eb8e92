#pragma once
// COptionsDialog: the options screen. Its widgets, placed by content, change
// at once the music, sound and voice-over volumes (scroll bars, 0 to 1 in
// steps of 0.1; without a voice-over bar the sound bar drives both), the
// custom cursor, voice-overs, full screen, full-screen aspect correction, the
// tutorial, left-handed mode and the difficulty (the old expert-mode check
// box, or the difficulty dialog through "Change difficulty button"). Each
// change goes to the running service (music and sound managers, cursor,
// project and window) and to the current profile.
//
// Showing it takes a snapshot of every setting; the Cancel widget puts the
// snapshot back and closes it cancelled. OK keeps the changes and, with a
// change-difficulty button, writes the level chosen in the difficulty dialog
// into the profile. Enter closes it accepted and Escape cancelled, both
// keeping the changes and neither writing a chosen level.
//
// A check-box field may point at a CToggleButton or a CCheckbox.
//
// Main thread only.
#include "reflection/Reference.h"
#include "widgets/Dialog.h"

#include <string>

namespace Tarvo
{
class CDifficultyLevelDialog;
class CHierarchyObject2D;
class CScrollBar;

class COptionsDialog : public CDialog
{
    TARVO_DECLARE_CLASS(COptionsDialog, CDialog)

public:
    COptionsDialog();
    ~COptionsDialog() override;

    // Registered functions.
    // Puts the snapshot back (the dialog stays open, its widgets untouched).
    virtual void Cancel();
    virtual void OnCancelClick();
    virtual void OnOKClick();
    virtual void OnChangeDifficultyClick();
    // Takes the level from the difficulty dialog held, else from the profile,
    // and shows its text on the current-difficulty label.
    virtual void UpdateDifficulty();
    void OnMusicVolumeChange();
    void OnSoundVolumeChange();
    void OnVoiceoversVolumeChange();
    void OnCursorChecked(bool enabled);
    void OnDifficultyChecked(bool checked);
    void OnVoiceoversChecked(bool enabled);
    void OnFullscreenChecked(bool checked);
    void OnSetAspectCorrectionChecked(bool enabled);
    void OnTutorialEnabledChecked(bool enabled);
    void OnLeftHandedChecked(bool enabled);

    // The snapshot of the settings and the controls written from it.
    void ActualizeGUI();
    // Shows the aspect-correction parent only while the project needs it.
    void UpdateAspectCorrectionParent();

    int GetChosenDifficulty() const { return m_chosenDifficulty; }
    int GetDifficultyAtShow() const { return m_savedDifficulty; }
    bool HoldsDifficultyDialog() const { return m_difficultyDialog != nullptr; }

    bool CanAcceptByKey() const override { return true; }
    void LeaveLocation() override;
    using CVisibleObject::Show;
    void Show() override;
    void OnLoad() override;
    void Update(float timeStep) override;
    void GatherFontTexts(std::vector<std::pair<std::string, std::string>>& pairs) override;

private:
    std::shared_ptr<CScrollBar> VoiceoverBar() const;

    mutable reference_ptr<CScrollBar> m_musicBar;
    mutable reference_ptr<CScrollBar> m_soundBar;
    mutable reference_ptr<CScrollBar> m_voiceoverBar;
    mutable reference_ptr<CWidget> m_cursorBox;
    mutable reference_ptr<CWidget> m_changeDifficultyButton;
    mutable reference_ptr<CWidget> m_difficultyLabel;
    std::shared_ptr<CDifficultyLevelDialog> m_difficultyDialog;
    mutable reference_ptr<CWidget> m_voiceoversBox;
    mutable reference_ptr<CWidget> m_fullscreenBox;
    mutable reference_ptr<CWidget> m_aspectBox;
    mutable reference_ptr<CHierarchyObject2D> m_aspectParent;
    mutable reference_ptr<CWidget> m_tutorialBox;
    mutable reference_ptr<CWidget> m_leftHandedBox;
    mutable reference_ptr<CWidget> m_expertBox;
    mutable reference_ptr<CWidget> m_okWidget;
    mutable reference_ptr<CWidget> m_cancelWidget;
    std::string m_casualText;
    std::string m_advancedText;
    std::string m_expertText;
    float m_savedMusicVolume = 0.0f;
    float m_savedSoundVolume = 0.0f;
    float m_savedVoiceoverVolume = 0.0f;
    bool m_savedCustomCursor = false;
    bool m_savedVoiceovers = false;
    int m_savedDifficulty = 1;
    int m_chosenDifficulty = 1;
    bool m_savedFullscreen = false;
    bool m_savedAspectCorrection = false;
    bool m_savedTutorial = false;
    bool m_savedLeftHanded = false;
};
} // namespace Tarvo

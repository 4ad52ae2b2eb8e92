#pragma once
// CDifficultyLevelDialog: the player picks casual (0), advanced (1) or expert
// (3). Each level has a toggle, optionally a custom input widget that takes
// the toggle's input instead, and optionally a description shown only while
// its level is chosen.
//
// Shown on its own it takes the level from the current profile; OK before a
// game runs fires "OnAcceptBeforeGameStart" and writes the level into the
// profile. Opened by the options dialog it is in in-game mode with a level
// handed over: OK fires "OnAcceptInGame" while a game content runs and
// leaves the profile alone; the options dialog reads the level when
// "OnAccept" fires. Every way of closing ends in-game mode. Enter leaves it
// open, Escape cancels it.
//
// Main thread only.
#include "reflection/Reference.h"
#include "widgets/Dialog.h"

namespace Tarvo
{
class CToggleButton;

class CDifficultyLevelDialog : public CDialog
{
    TARVO_DECLARE_CLASS(CDifficultyLevelDialog, CDialog)

public:
    CDifficultyLevelDialog();
    ~CDifficultyLevelDialog() override;

    virtual void SetInGameMode() { m_inGame = true; }
    virtual void SetSelectedLevel(int level) { m_level = level; }
    int GetSelectedLevel() const { return m_level; }
    bool IsInGameMode() const { return m_inGame; }

    // Registered functions.
    virtual void OnCancelClick();
    virtual void OnOKClick();
    void OnCasualChecked(bool);
    void OnAdvancedChecked(bool);
    void OnExpertChecked(bool);
    void OnCasualClick() { SelectLevel(0); }
    void OnAdvancedClick() { SelectLevel(1); }
    void OnExpertClick() { SelectLevel(3); }

    void OnExitClick() override;
    void HideDialog(bool cancel, float fadeTime) override;
    using CVisibleObject::Show;
    void Show() override;
    void OnLoad() override;

private:
    std::shared_ptr<CToggleButton> Toggle(int row) const;
    std::shared_ptr<CWidget> Input(int row) const;
    std::shared_ptr<CWidget> Description(int row) const;
    // Click sound, the level, its toggle pressed and the others released,
    // its description shown and the others hidden.
    void SelectLevel(int level);

    bool m_inGame = false;
    mutable reference_ptr<CWidget> m_okWidget;
    mutable reference_ptr<CWidget> m_cancelWidget;
    mutable reference_ptr<CToggleButton> m_casualToggle;
    mutable reference_ptr<CToggleButton> m_advancedToggle;
    mutable reference_ptr<CToggleButton> m_expertToggle;
    mutable reference_ptr<CWidget> m_casualInput;
    mutable reference_ptr<CWidget> m_advancedInput;
    mutable reference_ptr<CWidget> m_expertInput;
    mutable reference_ptr<CWidget> m_casualDescription;
    mutable reference_ptr<CWidget> m_advancedDescription;
    mutable reference_ptr<CWidget> m_expertDescription;
    int m_level = 0;
};
} // namespace Tarvo

#pragma once
// CHOMinigame: the base of the minigames played inside a hidden-object scene
// (the mahjong board derives from it). Such a minigame is hosted by a
// hidden-object run: the player finds the run's items by playing it; the run
// pauses it to show the ordinary scene and resumes it; when the last item is
// found the minigame plays its win scenario and then ends the run. While the
// minigame is in front the hidden-object inventory is switched off; while it
// is paused, on. It adds no puzzle of its own and is not placed by content.
//
// States:
//   first load (outside the editor) -> paused ("loaded_from_save", "is_paused")
//   paused --SetPaused(false)--> in front (a resume of a minigame that is not
//            running launches it first)
//   in front --SetPaused(true)--> paused
//   in front --OnHoItemsFound--> winning (the "Win game scenario" plays)
//   winning --scenario over, not paused--> won (the run is ended as skipped)
// Without a win scenario the won flag is set at once and the run ends itself
// (CanFinishHoInstance answers true).
//
// Achievements (category Minigame, no value): a resume reports Enter and
// Start unless they are reported already; a pause and a leave of the scene
// report Finish with Cancel and Leave; the last find reports Finish and
// Leave. Each report happens only when the flag says the other side was
// reported, so every period is reported once.
//
// The HUD is not the board's: its rules ("Guidelines popup") are shown by a
// button of the content (CBaseMinigame::ToggleGuidelines), and hidden when
// the board goes behind the scene and at its finish.
//
// Hooks for the derived boards: StartGame, EnterLocation, SetPaused, OnLoad
// and Update run this class's steps first; IsHintScreenVisible tells whether
// the "Hint screen" shows (a board ignores clicks meanwhile); IsMinigameBusy is the
// busy rule (paused, or one of the four scenarios playing).
//
// Content brings the minigame in front with its function "Resume" and sends
// it back behind the scene with "Pause" (CCallFunctionAction); both are
// SetPaused.
//
// Every reference is resolved when used; an unset one skips its step.
//
// Main thread only.
#include "minigames/core/BaseMinigame.h"

#include <memory>

namespace Tarvo
{
class CScenario;
class CWidget;

class CHOMinigame : public CBaseMinigame
{
    TARVO_DECLARE_CLASS(CHOMinigame, CBaseMinigame)

public:
    CHOMinigame();
    ~CHOMinigame() override;

    // This object as its own class; empty when no shared pointer holds it.
    std::shared_ptr<CHOMinigame> GetSelf();

    // ---- The run's view (the names the hidden-object area uses)
    // Pauses (the scene in front: inventory on, the minigame hidden or its
    // "Deactivate scenario" played) or resumes (the minigame shown, its start
    // or "Activate scenario" played, inventory off).
    void SetPaused(bool paused) override;
    bool IsPausedOrWon() const override { return m_paused || m_won; }
    // "is_paused" or the won flag.
    bool CanFinishHoInstance() const override;
    // The last item is found: the win scenario plays (or the won flag is set).
    void OnHoItemsFound() override;
    // The scene was left while the minigame was not busy.
    void OnHoInstanceStopped() override;
    bool IsHoMinigame() const override { return true; }
    // Paused, or a transition scenario plays.
    bool IsMinigameBusy() const override;

    // ---- The minigame
    // "Is mg active" on, "start_scenario_played" on without a start
    // scenario, inventory off.
    void StartGame() override;
    // "is_mg_active" off, inventory on; the base's finish does not run: the
    // minigame ends with its hidden-object run.
    void FinishGame() override;
    // A skip: inventory on; nothing else.
    void AutoSolve() override;
    // "is_mg_active" off, then the base's end: a board placed in the scene
    // (not loaded for its run, which the run's win destroys) stays behind
    // the scene, finished, and a resume (its content's button, say) no longer
    // brings it forward.
    void EndWithHoRun() override;
    void EnterLocation() override;
    void OnLoad() override;
    void OnCreate(bool loading) override;
    void Update(float timeStep) override;
    bool IsActive() override { return m_mgActive; }
    // Shows the "Hint screen", or hides it when it shows.
    void ShowHint() override;
    virtual bool IsHintScreenVisible();
    bool IsPlayable() override { return false; }
    void SetupHud() override {}
    void ReleaseHud(bool /*leaving*/) override {}

    // ---- State
    bool IsLoadedFromSave() const { return m_loadedFromSave; }
    bool IsPaused() const { return m_paused; }
    bool IsStartScenarioPlayed() const { return m_startScenarioPlayed; }
    bool IsWinning() const { return m_winning; }
    bool IsWon() const { return m_won; }

private:
    void ScriptResume() { SetPaused(false); }
    void ScriptPause() { SetPaused(true); }
    // The active inventory's list opened (on) or closed, when one is active.
    static void SwitchInventory(bool on);
    static bool IsScenarioPlaying(reference_ptr<CScenario>& scenario);
    static void PlayScenario(reference_ptr<CScenario>& scenario);
    bool HasTransitionScenarios() const;

    // ---- Reflected (references resolve lazily, also in the const queries)
    mutable reference_ptr<CScenario> m_activateScenario;
    mutable reference_ptr<CScenario> m_deactivateScenario;
    mutable reference_ptr<CScenario> m_winScenario;
    mutable reference_ptr<CScenario> m_startScenario;
    bool m_loadedFromSave = false;
    bool m_paused = false;
    bool m_startScenarioPlayed = false;
    reference_ptr<CWidget> m_hintScreen;
    bool m_showHoVisuals = false;
    bool m_mgActive = false;

    // ---- Run-time
    bool m_winning = false;
    bool m_won = false;
};

void RegisterHOMinigameClasses();
} // namespace Tarvo

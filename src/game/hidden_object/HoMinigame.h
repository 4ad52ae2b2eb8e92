#pragma once
// Hidden-object minigames: a small puzzle that plays inside a hidden-object
// scene on a background panel shown over the scene; winning it ends the run.
//
//  - CHoMinigameBase: the puzzle widget. Its run state ("Minigame Active",
//    "Minigame Paused", "Finished", saved) moves idle -> running (Start) ->
//    paused (Pause) -> running (Resume), and from running (a paused puzzle
//    resumes first) to won (Win: "OnWin", the run of "HO Instance" ends as
//    skipped) or cancelled (Cancel: "OnCancel"); both are final. Each
//    running period is reported to the achievements (category Minigame):
//    Enter and Start when it opens, Finish (Cancel) and Leave when it closes
//    by a pause or a leave, Finish and Leave for a win. A puzzle kind
//    supplies DoStartMinigame and DoSkipMinigame; the base refuses both with
//    a warning, so it never starts. A kind that cannot be skipped plays its
//    own solution for the automatic play-through (PlayFastForwardMoves).
//  - Hand-over: a run whose last required item has arrived starts its
//    linked puzzle (when it has neither started nor finished) instead of
//    finishing; the run then ends with the puzzle.
//  - CHoMinigameBackground: the panel the puzzle plays on. Shown, it plays
//    its "Show Scenario" and resumes the puzzle at its end; hidden, it pauses
//    the puzzle and plays its "Hide Scenario" (at once to its end when asked);
//    once a finished puzzle is hidden the background is destroyed with it.
//    With "Hide HO When Game Shown " the run's instance and scene root are
//    invisible while the puzzle runs.
//  - CHoMinigameConfig: the base of a puzzle kind's settings object.
//
// Main thread only.
#include "reflection/Reference.h"
#include "widgets/Widget.h"

#include <memory>

namespace Tarvo
{
class CHOInstance;
class CHoMinigameBackground;
class CScenario;

class CHoMinigameConfig : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CHoMinigameConfig, CHierarchyObject)

public:
    CHoMinigameConfig();
    ~CHoMinigameConfig() override;
};

class CHoMinigameBase : public CWidget
{
    TARVO_DECLARE_CLASS(CHoMinigameBase, CWidget)

public:
    CHoMinigameBase();
    ~CHoMinigameBase() override;

    virtual void ShowBackground();
    virtual void HideBackground();
    virtual bool IsMinigameActive() const { return m_active; }
    virtual bool IsMinigamePaused() const { return m_paused; }
    virtual bool IsMinigameFinished() const { return m_finished; }
    // The background's state when there is one, else the widget's visibility.
    virtual bool IsMinigameShown();
    // The player left the run: the running period closes.
    virtual void OnHoInstanceLeft();
    virtual bool HasHint() { return false; }
    virtual void ShowHintEffect();
    virtual bool DoStartMinigame();
    virtual bool CanPauseMinigame() { return true; }
    virtual bool CanResumeMinigame() { return true; }
    virtual bool DoSkipMinigame();
    virtual bool DoCancelMinigame() { return true; }
    // One step of an automatic play-through: the puzzle plays the moves that
    // solve it, as a player would. False when this kind cannot play itself
    // (the base logs it) or there is nothing to play.
    virtual bool PlayFastForwardMoves();

    // Makes the puzzle play on its own copy of its background (and of its
    // configuration when that lies elsewhere) for the run: the copy is made
    // beside the puzzle, the puzzle's references into the background follow
    // the copies, the copy's actions aimed at its attach node (or at itself)
    // act on the puzzle, and the copy takes the puzzle, hidden. The authored
    // objects stay as they are. False (nothing changed) without a parent, a
    // background or a copy.
    bool PrepareHoMinigame(const std::shared_ptr<CHOInstance>& instance);
    void StartMinigame();
    void PauseMinigame();
    bool ResumeMinigame();
    void CancelMinigame();
    void WinMinigame();
    void SkipMinigame();
    // One player move: kind 1 good, 2 wrong, anything else neither.
    void NotifyMinigameMove(int kind);
    bool IsPlayPeriodOpen() const { return m_periodOpen; }

    std::shared_ptr<CHoMinigameBackground> GetBackground() { return m_background.lock(); }
    std::shared_ptr<CHoMinigameConfig> GetConfig() { return m_config.lock(); }
    std::shared_ptr<CHOInstance> GetHoInstance();
    void SetHoInstance(const std::shared_ptr<CHOInstance>& instance);

    void EnterLocation() override;

protected:
    void HideHoScene() { SetHoSceneVisible(false); }
    void ShowHoScene() { SetHoSceneVisible(true); }

private:
    void SetHoSceneVisible(bool visible);
    void OpenPlayPeriod();
    void ClosePlayPeriod();

    bool m_active = false;
    bool m_paused = false;
    bool m_firstEnter = true;
    bool m_finished = false;
    reference_ptr<CHoMinigameBackground> m_background;
    reference_ptr<CHoMinigameConfig> m_config;
    reference_ptr<CHOInstance> m_instance;
    bool m_periodOpen = false;
};

class CHoMinigameBackground : public CWidget
{
    TARVO_DECLARE_CLASS(CHoMinigameBackground, CWidget)

public:
    CHoMinigameBackground();
    ~CHoMinigameBackground() override;

    virtual void ShowBackground();
    virtual void HideBackground(bool immediate);
    virtual void HideBackgroundAnimated() { HideBackground(false); }
    virtual std::shared_ptr<CHoMinigameBase> GetMinigame() { return m_minigame.lock(); }
    virtual bool IsHidden() const { return m_hidden; }
    virtual bool IsShown() const { return !m_hidden; }
    bool GetHideHoWhenGameShown() const { return m_hideHoScene; }
    std::shared_ptr<CWidget> GetAttachNode() { return m_attachNode.lock(); }
    // Takes the puzzle (when it has none yet): moves it under the attach node
    // at (0, 0) and hides at once. False when it refuses.
    bool AttachMinigame(const std::shared_ptr<CHoMinigameBase>& minigame);
    void ShowMinigameEnd();
    void HideMinigameEnd();

private:
    reference_ptr<CWidget> m_attachNode;
    reference_ptr<CScenario> m_showScenario;
    reference_ptr<CScenario> m_hideScenario;
    bool m_hideHoScene = false;
    reference_ptr<CHoMinigameBase> m_minigame;
    bool m_hidden = false;
};

void RegisterHoMinigameClasses();
} // namespace Tarvo

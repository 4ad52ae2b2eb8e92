#pragma once
// The starfish puzzle.
//
// CStarfishObject: a minigame piece with five gems, one on each arm, that a
// left click (or a touch) turns by a fifth of a turn backwards over
// "Rotation time" seconds while its minigame plays and is not busy; a click
// during a turn is ignored. Its step s stands for the rotation "base_rotation"
// + s x 2 pi / 5; at step s the gem at arm position k is gem (k - s) mod 5.
// The first load takes its placement as step 0 and starts at "Initial state"
// (a random step 1..3 when negative); "initialized_starfish" keeps a saved
// start. Solved at step 0. A "Rotation time" not above 0 ends a turn in its
// first frame.
//
// CStarfishNotifier: a panel showing the gem one starfish presents at one of
// its connections ("Starfish connection": 0 the first, else the second). A
// turn of that starfish fades it out over the first half of the turn, swaps
// in the arriving gem and fades it back in; "OnMatchGained"/"OnMatchLost"
// fire when the match state of its pair changes.
//
// CStarfishMinigame: three pairs of notifiers; after the last running turn
// ends, tells each pair whether its two gems are the same picture (two
// notifiers without a picture do not match) and finishes when all three
// are. A skip puts every starfish at step 0.
//
// Main thread only.
#include "minigames/core/BaseMinigame.h"
#include "minigames/core/MinigameObject.h"
#include "reflection/Reference.h"
#include "widgets/Panel.h"

#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class CStarfishMinigame;

class CStarfishObject : public CMinigameObject
{
    TARVO_DECLARE_CLASS(CStarfishObject, CMinigameObject)

public:
    static constexpr int kArms = 5;

    CStarfishObject();
    ~CStarfishObject() override;

    std::shared_ptr<CStarfishMinigame> GetMinigame();
    bool IsRotating() const { return m_target != m_current; }
    int GetCurrentStep() const { return m_current; }
    int GetTargetStep() const { return m_target; }
    float GetRotationTime() const { return m_rotationTime; }
    // The gem file at "First connection" or "Second connection" now, and
    // once the running turn ends.
    const std::string& GetFirstConnectionGem() const { return GemAt(m_firstConnection, m_current); }
    const std::string& GetSecondConnectionGem() const { return GemAt(m_secondConnection, m_current); }
    const std::string& GetFirstConnectionTargetGem() const { return GemAt(m_firstConnection, m_target); }
    const std::string& GetSecondConnectionTargetGem() const { return GemAt(m_secondConnection, m_target); }
    // At the target step at once.
    void ApplyRotation();
    // Ends a turn under way as its last frame would (its actions run).
    void LandTurn();

    // ---- Overrides
    void Click(int kind, const vec2& position) override;
    void Update(float timeStep) override;
    void OnLoad() override;
    // A turn under way is busy; a fast forward (a save's) lands it, and the
    // board checks its pairs at the frame after, once the gems' fades are
    // landed too: a last turn cut by the save finishes the board.
    bool IsBusy(float* time) const override;
    using CMinigameObject::IsBusy;
    void FastForward() override;
    bool IsSolved() override { return !IsRotating() && m_current == 0; }
    void Solve() override;

private:
    // The arm position of connection 0 ("First connection") or any other
    // ("Second connection").
    const std::string& GemAt(int arm, int step) const;
    float StepAngle(float step) const;
    void CheckMatches();

    std::string m_gem0, m_gem1, m_gem2, m_gem3, m_gem4;
    int m_current = 0;
    int m_target = 0;
    reference_ptr<CPanel> m_stateElement;
    std::weak_ptr<CStarfishMinigame> m_owner;
    float m_baseRotation = 0.0f;
    float m_rotationTime = 1.0f;
    float m_rotTime = 0.0f;
    int m_solutionGem = 0;
    int m_initialState = -1;
    int m_firstConnection = 0;
    int m_secondConnection = 1;
    bool m_initialized = false;
};

class CStarfishNotifier : public CPanel
{
    TARVO_DECLARE_CLASS(CStarfishNotifier, CPanel)

public:
    CStarfishNotifier();
    ~CStarfishNotifier() override;

    void ShowCurrentGem();
    void FadeStart();
    void SetMatched(bool matched);
    bool IsMatched() const { return m_matched; }
    bool IsFading() const { return m_fading; }
    // Ends a fade under way as its last frame would: the arriving gem shows
    // in full.
    void EndFade();

    // A fade under way is busy; a fast forward (a save's) ends it, as it ends
    // the starfish's turn: otherwise the pairs were compared while the
    // notifier still showed the gem that was leaving.
    bool IsBusy(float* time) const override;
    using CPanel::IsBusy;
    void FastForward() override;
    void Update(float timeStep) override;
    void OnLoad() override;

private:
    // The gem the starfish shows at this notifier's connection ("Starfish
    // connection" 0: the first, else the second), now or once its turn ends.
    const std::string& GemShown(const CStarfishObject& starfish, bool target) const;

    reference_ptr<CStarfishObject> m_starfish;
    int m_connection = 0;
    bool m_matched = false;
    float m_fadeTime = 0.0f;
    bool m_fading = false;
    bool m_gemSwapped = false;
};

class CStarfishMinigame : public CBaseMinigame
{
    TARVO_DECLARE_CLASS(CStarfishMinigame, CBaseMinigame)

public:
    CStarfishMinigame();
    ~CStarfishMinigame() override;

    // Tells the pairs whether they match once no starfish turns, and
    // finishes when all three do.
    void CheckMatches();
    // The pairs are checked at the next frame the board runs: a load finds
    // a solved board before its start is reported (and before every
    // notifier shows its gem), so it finishes then, once.
    void CheckMatchesAtNextFrame() { m_checkDue = true; }
    size_t GetStarfishCount() const { return m_starfish.size(); }

    void OnLoad() override;
    // A board brought in front with its three pairs matched finishes at once:
    // a save that cut the winning turn's check left it matched but unfinished,
    // and the player's win waited for five more turns.
    void StartGame() override;
    void Update(float timeStep) override;
    void AutoSolve() override;

private:
    void CollectStarfish();

    bool m_checkDue = false;

    std::vector<std::weak_ptr<CStarfishObject>> m_starfish;
    reference_ptr<CStarfishNotifier> m_notifier1a, m_notifier1b, m_notifier2a, m_notifier2b, m_notifier3a, m_notifier3b;
};

void RegisterStarfishClasses();
} // namespace Tarvo

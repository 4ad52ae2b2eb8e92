#pragma once
// CCheckConditionsMinigame: a minigame whose rules are written in content.
// It finishes in the first update, while it plays, in which its "Conditions"
// group holds: every condition with "All conditions must be true" set, any
// one without it (an empty group holds in both modes). Its playing pieces are
// usually switchable fields (SwitchableField.h) whose events fire actions
// that change what the conditions test. A skip changes nothing itself: the
// framework's skip trigger and skip actions must bring the conditions to
// true, and the next update finishes the minigame.
//
// Main thread only.
#include "minigames/core/BaseMinigame.h"

namespace Tarvo
{
class CCheckConditionsMinigame : public CBaseMinigame
{
    TARVO_DECLARE_CLASS(CCheckConditionsMinigame, CBaseMinigame)

public:
    // The object-flags bit of "All conditions must be true".
    static constexpr uint32_t kAllConditionsFlag = 1u << 29;

    CCheckConditionsMinigame();
    ~CCheckConditionsMinigame() override;

    bool AllConditionsMustBeTrue() const { return (m_objectFlags & kAllConditionsFlag) != 0; }
    virtual bool IsAnimating(float* /*time*/) const { return false; }

    using CBaseMinigame::IsBusy;
    bool IsBusy(float* time) const override;
    void FastForward() override;
    void Update(float timeStep) override;
    void FinishGame() override;
    void StartGame() override {}
    void AutoSolve() override {}
    void ResetGame() override {}
};

void RegisterCheckConditionsClasses();
} // namespace Tarvo

#pragma once
// The sliding-block puzzle (its board and blocks: SliderBoard.h).
//
// CSliderMinigame: finds the first board of its subtree at set-up, resets it
// at every start, locks it on a skip or finish. Content wires the board's
// "OnSolved" to a finish action.
//
// Main thread only.
#include "minigames/core/BaseMinigame.h"
#include "minigames/slider/SliderBoard.h"

#include <memory>

namespace Tarvo
{
class CSliderMinigame : public CBaseMinigame
{
    TARVO_DECLARE_CLASS(CSliderMinigame, CBaseMinigame)

public:
    CSliderMinigame();
    ~CSliderMinigame() override;

    const std::shared_ptr<CSliderBoard>& GetBoard() const { return m_board; }

    void FinishGame() override;
    void InitializeGame() override;
    void StartGame() override;
    void AutoSolve() override;
    void ResetGame() override;
    virtual void BeginGame();
    void Destroy() override;

private:
    bool m_createHidden = false;
    bool m_showWhileStarting = false;
    bool m_hideWhileFinishing = false;
    std::shared_ptr<CSliderBoard> m_board;
};

void RegisterSliderMinigameClasses();
} // namespace Tarvo

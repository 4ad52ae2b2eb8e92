#pragma once
// The lights-out puzzle on a grid of toggle buttons.
//
// CButtonsMinigame arranges the CToggleButton widgets below it into rows and
// columns by their positions in its own frame (BuildButtonGrid: coordinates within
// 10 units share a column or row; a missing column in the middle is filled
// when the gap is about two columns wide, a missing row only when it is about
// three rows wide). When the player toggles a button, its left, right, upper
// and lower neighbours flip without events; the puzzle is solved when every
// button is on (IsSolved), and the finish closes every button to input.
// A launch records the states of the buttons in "Reset state" (saved), and
// ResetGame brings back the states of the first launch without events. A
// skip turns every button on silently and finishes. A game saved while
// played is wired again when it is loaded.
//
// Main thread only.
#include "minigames/core/BaseMinigame.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace Tarvo
{
class CToggleButton;
struct SEventCallInfo;

class CButtonsMinigame : public CBaseMinigame
{
    TARVO_DECLARE_CLASS(CButtonsMinigame, CBaseMinigame)

public:
    using Grid = std::vector<std::vector<std::shared_ptr<CToggleButton>>>;
    static constexpr float kTolerance = 10.0f;

    CButtonsMinigame();
    ~CButtonsMinigame() override;

    // This object as its own class; empty when no shared pointer holds it.
    std::shared_ptr<CButtonsMinigame> GetSelf();

    // Rebuilds the grid from the minigame's subtree.
    void BuildButtonGrid();
    // The first index within tolerance of value; -1 when none.
    static int FindIndexWithin(const std::vector<float>& values, float value, float tolerance);
    // (column, row) of the button's cell; (-1, -1) when it is not in the grid.
    std::pair<int, int> FindButton(const std::shared_ptr<CToggleButton>& button) const;
    // Every button of the grid is on (true for an empty grid).
    bool IsSolved() const;
    const Grid& GetGrid() const { return m_grid; }
    const std::vector<uint32_t>& GetResetState() const { return m_resetState; }
    // The neighbour rule for the button that sent the event.
    void ButtonToggled(const SEventCallInfo& info);

    void OnLoad() override;
    void StartGame() override;
    void FinishGame() override;
    void AutoSolve() override;
    void ResetGame() override;
    void Destroy() override;

private:
    void ConnectButtons();

    std::vector<uint32_t> m_resetState;
    Grid m_grid;
};

void RegisterButtonsMinigameClasses();
} // namespace Tarvo

#pragma once
// The adder puzzle: number tiles and the sum connectors a check-solution
// minigame watches.
//
// CAdderElement: a square panel with a number on each side ("Number up",
// "Number right", "Number down", "Number left" in its rest orientation). A
// left click (or a touch) while its minigame plays turns it a quarter turn
// clockwise in 0.5 s through a rotation task of that minigame; a click
// during a turn is ignored. "rotation_state" (0 to 3) counts the quarter
// turns and changes at the start of a turn; the tile contributes the number
// that its state brings to the top (any other state counts "Number up").
// "Solution" is the state the tile has in the solution.
//
// CAdderConnector: adds the current numbers of its "Elements list" (a tile
// listed twice counts twice, a tile that is gone counts nothing) and
// compares the sum with "Solution number". While any listed tile turns it is
// not solved and fires nothing. "OnCorrectCombinationSet" fires when the sum
// becomes right, "OnCorrectCombinationFailed" when a right sum is lost;
// "combination_set" keeps the last outcome across a save. Solve puts every
// listed tile on its solution at once, ending a running turn.
//
// Main thread only.
#include "minigames/core/MinigameObject.h"
#include "reflection/Reference.h"
#include "widgets/Panel.h"

#include <memory>
#include <vector>

namespace Tarvo
{
class CRotator;

class CAdderElement : public CPanel
{
    TARVO_DECLARE_CLASS(CAdderElement, CPanel)

public:
    static constexpr float kTurnTime = 0.5f;

    CAdderElement();
    ~CAdderElement() override;

    std::shared_ptr<CBaseMinigame> GetMinigame();
    int GetCurrentNumber() const;
    int GetRotationState() const { return m_rotationState; }
    bool IsRotating() const;
    // The solution state and its angle at once; a running turn ends first.
    void ApplySolution();

    void Click(int kind, const vec2& position) override;

private:
    std::weak_ptr<CBaseMinigame> m_owner;
    int m_numberUp = 0;
    int m_numberDown = 0;
    int m_numberLeft = 0;
    int m_numberRight = 0;
    int m_rotationState = 0;
    int m_solution = 0;
    std::shared_ptr<CRotator> m_turn;
    bool m_loadedFromSave = false;
};

class CAdderConnector : public CMinigameObject
{
    TARVO_DECLARE_CLASS(CAdderConnector, CMinigameObject)

public:
    CAdderConnector();
    ~CAdderConnector() override;

    bool IsSolved() override;
    void Solve() override;
    bool IsCombinationSet() const { return m_combinationSet; }

private:
    int m_solutionNumber = 0;
    std::vector<reference_ptr<CAdderElement>> m_elements;
    bool m_combinationSet = false;
};

void RegisterAdderClasses();
} // namespace Tarvo

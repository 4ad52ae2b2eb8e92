#pragma once
// CNewSafeLockMinigame: the dial of a safe whose code is five turns, each a
// direction and the position (0 to 9) where the turn stops ("Solution1" to
// "Solution5": "L3", "R7", ...). The player drags round the dial's centre
// (or turns it with a rotation gesture); the dial follows both ways, and
// when the turn ends it snaps at pi rad/s to the nearest of its ten
// positions. A turn with a positive net total (clockwise) is a right turn
// and lowers the position; a left turn raises it. The turn becomes one
// symbol, shown in the label of its step ("Label1" to "Label5") as its code
// or as the "Left Texts" / "Right Texts" entry of its position. Each symbol
// fires "OnCorrectSymbolSet" when the turn's length and direction are those
// the code asks for, "OnIncorrectSymbolSet" otherwise; the first code that
// differs fires "OnSequenceCorrupted". After five symbols the lock is locked
// (the dial no longer turns; a click fires "OnClickWhenAllSet") and fires
// "OnSequenceCompleted" (correct) or "OnWrongSequenceCompleted". "Reset"
// (refused once opened) clears the sequence and turns the dial back to 0 the
// shorter way; "ForceSolve" enters the solution. The sequence's state is
// saved; the motion is not.
//
// Main thread only.
#include "minigames/core/MinigameObject.h"
#include "reflection/Reference.h"

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Tarvo
{
class CLabel;

class CNewSafeLockMinigame : public CMinigameObject
{
    TARVO_DECLARE_CLASS(CNewSafeLockMinigame, CMinigameObject)

public:
    static constexpr int kSymbols = 5;
    static constexpr int kPositions = 10;
    static constexpr int kRight = 1;
    static constexpr int kLeft = 2;

    CNewSafeLockMinigame();
    ~CNewSafeLockMinigame() override;

    virtual bool IsSnapping() const { return m_snapping; }
    virtual void ForceSolve();
    void Reset();
    void EnterSymbol(int position, int direction);
    void TurnBy(float change);
    void FinishTurn();
    // The solution steps from the codes: positions to pass, positive left.
    void ComputeSolutionSteps();

    int GetCurrentPosition() const { return m_position; }
    int GetEnteredCount() const { return m_entered; }
    bool IsLocked() const { return m_locked; }
    bool IsOpened() const { return m_opened; }
    bool IsResetting() const { return m_resetting; }
    bool IsCorrupted() const { return m_corrupted; }
    const std::array<int, kSymbols>& GetSolutionSteps() const { return m_solutionSteps; }

    void GetExpectedGestures(std::set<int>& kinds) override;
    void DragStart(SDragGestureEventInfo* info) override;
    void DragUpdate(SDragGestureEventInfo* info) override;
    void DragEnd(SDragGestureEventInfo* info) override;
    void DragCancel(SDragGestureEventInfo* info) override;
    void RotateStart(const SRotationGestureEventInfo& gesture) override;
    void RotateUpdate(const SRotationGestureEventInfo& gesture) override;
    void RotateEnd(const SRotationGestureEventInfo& gesture) override;
    void RotateCancel(const SRotationGestureEventInfo& gesture) override;
    void Click(int kind, const vec2& position) override;
    using CMinigameObject::IsBusy;
    bool IsBusy() const override;
    void FastForward() override;
    void Update(float timeStep) override;
    void OnLoad() override;
    void GatherFontTexts(std::vector<std::pair<std::string, std::string>>& pairs) override;

private:
    void BeginTurn();
    void StartSnap();
    void PlayStep();

    bool m_dragging = false;
    bool m_rotating = false;
    bool m_corrupted = false;
    bool m_locked = false;
    bool m_snapping = false;
    bool m_opened = false;
    bool m_resetting = false;
    bool m_atZero = true;
    vec2 m_lastPointer;
    int m_entered = 0;
    int m_position = 0;
    int m_lastSymbol = 0;
    int m_direction = 0;
    std::array<reference_ptr<CLabel>, kSymbols> m_labels;
    std::array<int, kSymbols> m_solutionSteps{};
    std::array<std::string, kSymbols> m_solution;
    std::array<std::string, kPositions> m_leftTexts;
    std::array<std::string, kPositions> m_rightTexts;
    std::string m_stepSound;
    std::string m_resetSound;
    float m_snapRemaining = 0.0f;
    float m_turnStartRotation = 0.0f;
    float m_turnTotal = 0.0f;
    float m_lastClickTotal = 0.0f;
    float m_clickAngle = 36.0f;
    float m_resetRemaining = 0.0f;
    float m_snapAmount = 0.0f;
    float m_clickCooldown = 0.0f;
};

void RegisterNewSafeLockClasses();
} // namespace Tarvo

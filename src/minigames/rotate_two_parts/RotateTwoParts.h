#pragma once
// The rotate-two-parts puzzle.
//
// CRotatingPart: a panel that turns about its pivot in 45-degree steps at one
// radian per second. It keeps its orientation in whole degrees ("Current
// Angle", 0..359 after every step) beside the one that solves it ("Correct
// Angle"). A step started while one runs is lost, not queued. When a step
// ends the part asks its owning minigame to check the solution.
//
// CRotateTwoPartsMinigame: two sides (left, right) of two colour groups
// (yellow, blue), four lists of parts. "RotateLeftPart" / "RotateRightPart"
// (content-wired) turn one side of the groups that take part ("Current
// State": 0 yellow, 1 blue, 2 both) and are not yet solved. A group is solved
// when all its parts stand at their correct angles ("OnYellowSolved",
// "OnBlueSolved", once each); both solved finish the game. At the first set-up
// each list starts at a random wrong multiple of 45 degrees ("Loaded" keeps a
// saved deal). A skip puts every part at its correct angle and finishes.
//
// Main thread only.
#include "minigames/core/BaseMinigame.h"
#include "reflection/Reference.h"
#include "widgets/Panel.h"

#include <memory>
#include <vector>

namespace Tarvo
{
class CRotateTwoPartsMinigame;

class CRotatingPart : public CPanel
{
    TARVO_DECLARE_CLASS(CRotatingPart, CPanel)

public:
    static constexpr float kStep = 0.7853982f; // 45 degrees in radians

    CRotatingPart();
    ~CRotatingPart() override;

    // A 45-degree step in the direction (clockwise: the rotation grows);
    // ignored while a step runs.
    void StartRotation(bool clockwise);
    bool IsAtCorrectAngle() const { return m_currentAngle == m_correctAngle; }
    bool IsRotating() const { return m_remaining > 0.0f; }
    int GetCurrentAngle() const { return m_currentAngle; }
    int GetCorrectAngle() const { return m_correctAngle; }
    // Both angles and the rotation to the current one; a running step goes on.
    void SetAngles(int current, int correct);
    // At the correct angle at once; a running step ends without its check.
    void SnapToCorrectAngle();
    std::shared_ptr<CRotateTwoPartsMinigame> GetMinigame();

    // ---- Overrides
    bool IsBusy() const override;
    using CPanel::IsBusy;
    void FastForward() override;
    void Update(float timeStep) override;

private:
    void AdvanceRotation(float step);
    void OnRotationFinished();

    int m_correctAngle = 0;
    int m_currentAngle = 180;
    bool m_clockwise = true;
    float m_remaining = 0.0f;
    std::weak_ptr<CRotateTwoPartsMinigame> m_owner;
};

class CRotateTwoPartsMinigame : public CBaseMinigame
{
    TARVO_DECLARE_CLASS(CRotateTwoPartsMinigame, CBaseMinigame)

public:
    using PartList = std::vector<reference_ptr<CRotatingPart>>;

    CRotateTwoPartsMinigame();
    ~CRotateTwoPartsMinigame() override;

    void RotateLeftPart();
    void RotateRightPart();
    void SetStateYellow() { SetState(0); }
    void SetStateBlue() { SetState(1); }
    void SetStateBoth() { SetState(2); }
    void UpdatePartsVisibility();
    // Run by every part of this minigame when one of its steps ends.
    void CheckSolution();
    bool IsYellowCorrect() const { return m_yellowCorrect; }
    bool IsBlueCorrect() const { return m_blueCorrect; }
    int GetCurrentState() const { return m_state; }

    void InitializeGame() override;
    // A board brought in front with both parts at their angles finishes at
    // once; any other start runs no solution check.
    void StartGame() override;
    void AutoSolve() override;

private:
    void SetState(int state);
    void Rotate(PartList& yellow, PartList& blue, bool clockwise);
    bool YellowTakesPart() const { return m_state == 0 || m_state == 2; }
    bool BlueTakesPart() const { return m_state == 1 || m_state == 2; }

    PartList m_leftYellow;
    PartList m_rightYellow;
    PartList m_leftBlue;
    PartList m_rightBlue;
    uint32_t m_leftYellowCorrect = 0;
    uint32_t m_rightYellowCorrect = 0;
    uint32_t m_leftBlueCorrect = 0;
    uint32_t m_rightBlueCorrect = 0;
    int m_state = 2;
    bool m_yellowCorrect = false;
    bool m_blueCorrect = false;
    bool m_leftClockwise = true;
    bool m_rightClockwise = true;
    bool m_loaded = false;
};

void RegisterRotateTwoPartsClasses();
} // namespace Tarvo

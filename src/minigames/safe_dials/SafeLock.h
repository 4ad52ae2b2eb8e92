#pragma once
// CSafeLock: a combination dial of ten positions that takes a code of five
// alternating turns. The left button pressed on the dial starts a turn; the
// pointer circling the dial turns it, only in the turn's direction (the
// first movement sets it: clockwise is right); the dial shows the position
// nearest to its angle (plays "Step sound" when it changes). The release
// (anywhere) ends the turn where the pointer let go, at any pace: a press of
// the next turn in the same frame begins that turn. It enters the digit
// under the mark, 10 - position (position 0 gives 0), with
// its direction ("R3", "L7") into the label of its step ("Label1" to
// "Label5"); a turn without movement counts as left. The next turn must go
// the other way. The first turn must go "FirstRotation" (1 right, 2 left).
// Each symbol fires "OnCorrectSymbolSet" or "OnIncorrectSymbolSet" (against
// "Solution1" to "Solution5"); the first deviation fires
// "OnSequenceCorrupted" once; five correct symbols fire
// "OnSequenceCompleted". After five symbols the dial turns but enters
// nothing until "Reset" clears the sequence and the labels and puts the dial
// back to 0. The sequence is kept with the game (the symbols entered, whether
// it deviated, the dial's position and the next turn's direction), so that a
// loaded dial goes on where its labels show it stood; a save without them
// (an older one) starts the sequence again.
//
// Main thread only.
#include "minigames/core/MinigameObject.h"
#include "reflection/Reference.h"

#include <array>
#include <memory>
#include <string>

namespace Tarvo
{
class CLabel;

class CSafeLock : public CMinigameObject
{
    TARVO_DECLARE_CLASS(CSafeLock, CMinigameObject)

public:
    static constexpr int kSymbols = 5;
    static constexpr int kRight = 1;
    static constexpr int kLeft = 2;

    CSafeLock();
    ~CSafeLock() override;

    void Reset();
    // Shows the position nearest to the dial angle.
    void SnapToSymbol();
    // Enters one symbol: the digit (10 counts as 0) and its direction.
    void EnterSymbol(int symbol, int direction);

    int GetCurrentPosition() const { return m_position; }
    int GetEnteredCount() const { return m_entered; }
    int GetTurnDirection() const { return m_direction; }
    bool IsCorrupted() const { return m_corrupted; }
    bool IsPressed() const { return m_pressed; }
    float GetDialAngle() const { return m_dialAngle; }

    void OnLoad() override;
    void MouseButtonDown(int key, const vec2& position) override;
    void MouseButtonUp(int key, const vec2& position) override;
    void Update(float timeStep) override;

private:
    // The dial turned by the pointer's step from its last sample to this one.
    void TurnTowards(const vec2& pointer);
    // The release: the symbol under the mark is entered.
    void EndTurn();

    bool m_pressed = false;
    // The press came in this frame after a release of the left button.
    bool m_pressedAfterRelease = false;
    vec2 m_lastPointer;
    int m_positionCount = 10;
    float m_dialAngle = 0.0f;
    int m_position = 0;
    int m_direction = 0;
    std::array<reference_ptr<CLabel>, kSymbols> m_labels;
    int m_firstDirection = kRight;
    std::array<int, kSymbols> m_solution{};
    int m_entered = 0;
    bool m_corrupted = false;
    std::string m_stepSound;
};

void RegisterSafeLockClasses();
} // namespace Tarvo

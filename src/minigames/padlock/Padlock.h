#pragma once
// The padlock puzzle.
//
// CPadlockObject: the dial, a panel with "Pieces count" positions; position
// p stands at the angle "Base rotation" - p * 2 pi / N ("Base rotation" is
// the angle the dial was placed at, taken on its first load). Rotate turns
// it by a number of positions, to higher positions (the angle falls) for a
// left turn, at "Piece rotation time" seconds per position and at most one
// revolution; a turn is refused while one runs, once the lock is open, or
// when "Pieces count" is below 1 (logged once as an error). On arrival the
// angle is brought into 0 .. 2 pi and the lamp numbered with the arrival
// position flips; a position without a lamp flips nothing. Every field of a
// turn is saved, so a save restores a turn in progress.
//
// CPadlockPiece: a lamp, off or on ("Current state"), showing "Texture -
// state 0" or "Texture - state 1". "Initial state" (0 or more) is applied
// once at load and then reads -1.
//
// CPadlockButton: a button that turns the dial "Element count" positions,
// left or right ("Left rotation").
//
// CPadlockMinigame: plays the first dial of its subtree ("Padlock") and
// connects the padlock buttons of its subtree once; a press turns the dial
// whether or not the minigame plays; finishes when every lamp is on (also
// when they came on in the middle of a turn). A minigame that holds no dial, button or lamp below it takes those
// of its whole scene instead. A lock without lamps is logged as an error at
// the start and never opens by play. A skip switches every lamp on and
// finishes.
//
// Main thread only.
#include "minigames/core/BaseMinigame.h"
#include "reflection/Reference.h"
#include "widgets/Button.h"
#include "widgets/Panel.h"

#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class CPadlockPiece : public CPanel
{
    TARVO_DECLARE_CLASS(CPadlockPiece, CPanel)

public:
    CPadlockPiece();
    ~CPadlockPiece() override;

    int GetPieceNumber() const { return m_pieceNumber; }
    bool IsOn() const { return m_currentState == 1; }
    int GetInitialState() const { return m_initialState; }
    void Toggle();
    void SetOn();
    void ApplyStateTexture();

    void OnLoad() override;

private:
    int m_pieceNumber = 0;
    std::string m_textureOff;
    std::string m_textureOn;
    int m_initialState = 0;
    int m_currentState = 0;
};

// The lamp order of a dial: by "Piece number"; a missing lamp is never less.
bool ComparePieceNumbers(const std::shared_ptr<CPadlockPiece>& a, const std::shared_ptr<CPadlockPiece>& b);

class CPadlockObject : public CPanel
{
    TARVO_DECLARE_CLASS(CPadlockObject, CPanel)

public:
    CPadlockObject();
    ~CPadlockObject() override;

    // This object as its own class; empty when no shared pointer holds it.
    std::shared_ptr<CPadlockObject> GetSelf();

    // Rebuilds the lamp list from the subtree of the root, sorted.
    void GatherPieces(CHierarchyObject& root);
    void Rotate(bool left, int steps);
    bool IsTurning() const { return m_targetPiece != m_currentPiece; }
    // Every lamp is on; a lock without lamps never opens.
    bool AreAllPiecesOn() const;
    void SetAllPiecesOn();
    int GetCurrentPiece() const { return m_currentPiece; }
    int GetPiecesCount() const { return m_piecesCount; }
    size_t GetLampCount() const { return m_pieces.size(); }

    void Update(float timeStep) override;
    void OnLoad() override;
    void Destroy() override;

private:
    int m_piecesCount = 0;
    int m_currentPiece = 0;
    int m_targetPiece = 0;
    float m_baseRotation = 0.0f;
    float m_pieceRotationTime = 0.2f;
    bool m_loaded = false;
    float m_startRotation = 0.0f;
    float m_endRotation = 0.0f;
    float m_animationTime = 0.0f;
    bool m_countReported = false;
    std::vector<std::shared_ptr<CPadlockPiece>> m_pieces;
};

class CPadlockButton : public CButton
{
    TARVO_DECLARE_CLASS(CPadlockButton, CButton)

public:
    CPadlockButton();
    ~CPadlockButton() override;

    bool IsLeftRotation() const { return m_leftRotation; }
    int GetElementCount() const { return m_elementCount; }

private:
    bool m_leftRotation = false;
    int m_elementCount = 1;
};

class CPadlockMinigame : public CBaseMinigame
{
    TARVO_DECLARE_CLASS(CPadlockMinigame, CBaseMinigame)

public:
    CPadlockMinigame();
    ~CPadlockMinigame() override;

    // The registered function "PadlockButtonPressed": the sender's turn.
    void PadlockButtonPressed(const SEventCallInfo& info);
    std::shared_ptr<CPadlockObject> GetPadlock() { return m_padlock.lock(); }

    void Update(float timeStep) override;
    void OnLoad() override;
    void StartGame() override;
    void AutoSolve() override;

private:
    reference_ptr<CPadlockObject> m_padlock;
};

void RegisterPadlockClasses();
} // namespace Tarvo

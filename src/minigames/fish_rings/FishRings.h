#pragma once
// The fish-rings puzzle.
//
// CFishMinigame: four concentric rings (widgets it references, "Outmost
// Ring", "Outer Ring", "Inner Ring", "Inmost Ring"), each with its own
// positions per full turn ("Possible steps", at least 2) and direction
// ("Rotates clockwise"). "RotateOutmost" .. "RotateInmost" (content-wired)
// turn one ring one position onward at "Rotation speed" full turns per
// second (a speed not above 0 turns at once), while the game plays. A ring's position is read back
// from its rotation. The first launch puts every ring at a random position
// other than the solved one (a board put aside and taken up again keeps its
// rings); the puzzle is solved when every ring stands at a whole
// number of turns, judged once after each burst of turns, when the longest
// has ended. A skip turns every ring on to its next whole turn; the game
// finishes when they arrive. A ring reference that does not resolve is
// logged at the start, naming its field, and counts as solved.
//
// Main thread only.
#include "minigames/core/BaseMinigame.h"
#include "reflection/Reference.h"
#include "widgets/Widget.h"

#include <array>
#include <memory>
#include <vector>

namespace Tarvo
{
class CRotator;

class CFishMinigame : public CBaseMinigame
{
    TARVO_DECLARE_CLASS(CFishMinigame, CBaseMinigame)

public:
    enum ERing
    {
        kOutmost = 0,
        kOuter,
        kInner,
        kInmost,
        kRingCount
    };

    CFishMinigame();
    ~CFishMinigame() override;

    void RotateOutmost() { RotateRing(kOutmost); }
    void RotateOuter() { RotateRing(kOuter); }
    void RotateInner() { RotateRing(kInner); }
    void RotateInmost() { RotateRing(kInmost); }
    void RotateRing(int ring);
    // The ring's "Possible steps", at least 2.
    int GetSteps(int ring) const;
    // The whole positions the ring's rotation stands at, toward zero (a hair
    // below a whole position reads as that position).
    int GetRingPosition(int ring) const;
    // The whole steps of 2 pi / steps in the angle, toward zero (a hair below
    // a whole step reads as that step).
    static int StepIndex(float angle, int steps);
    virtual bool IsSolved() const;
    virtual bool IsRingSolved(int ring) const;
    virtual void SolveRing(int ring);
    bool IsRotating() const { return m_busyTime > 0.0f; }

    bool IsMinigameBusy() const override;
    void FastForward() override;
    void Update(float timeStep) override;
    void FinishGame() override;
    void StartGame() override;
    void AutoSolve() override;

private:
    struct SRingFields
    {
        const char* name;
        const char* description;
        reference_ptr<CWidget> CFishMinigame::*ring;
        bool CFishMinigame::*clockwise;
        int CFishMinigame::*steps;
    };
    static const std::array<SRingFields, kRingCount>& RingFields();
    std::shared_ptr<CWidget> Ring(int ring) const;
    bool IsClockwise(int ring) const;
    void Turn(CWidget& ring, float delta);

    // Each ring's reference, direction and steps (resolving a reference
    // updates its cache, hence mutable).
    mutable reference_ptr<CWidget> m_outmost;
    bool m_outmostClockwise = true;
    int m_outmostSteps = 8;
    mutable reference_ptr<CWidget> m_outer;
    bool m_outerClockwise = false;
    int m_outerSteps = 6;
    mutable reference_ptr<CWidget> m_inner;
    bool m_innerClockwise = true;
    int m_innerSteps = 6;
    mutable reference_ptr<CWidget> m_inmost;
    bool m_inmostClockwise = false;
    int m_inmostSteps = 4;
    float m_speed = 0.2f;
    float m_busyTime = 0.0f;
    bool m_judged = true;
    std::vector<std::shared_ptr<CRotator>> m_turns;
};

void RegisterFishRingsClasses();
} // namespace Tarvo

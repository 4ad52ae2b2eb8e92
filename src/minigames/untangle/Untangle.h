#pragma once
// The untangle puzzle: knots joined by threads; the player drags knots until
// no two threads cross.
//
// CUntangledKnot: a draggable piece. "Solution" is its parent-relative place
// in the solved board; the editor switch "Set solution" copies the current
// place into it and turns itself off again.
//
// CUntangledThread: a panel stretched between "Knot A" and "Knot B" (both
// expected under the same parent as the thread). It shows "Collision
// texture" while it crosses another thread, "No collision texture" while it
// crosses none, switching in its first update after the state changed. A
// thread with an unset knot never crosses.
//
// Two threads cross when their segments between the knots' global places
// meet, an end touching the other segment and two collinear segments
// included (even apart); threads that share a knot never cross.
//
// CUntangleMinigame: collects the threads and knots of its subtree. A drag of
// a knot moves it to the pointer while the point lies inside the minigame
// (the knot stops at the last accepted point otherwise) and recomputes every
// crossing; the first drag end that finds no crossing finishes the game. A
// skip glides every knot in a straight line to "Solution" within one second
// of frame time; its last frame puts each knot exactly there and finishes.
// Drags are ignored while the skip runs.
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
class CHierarchyObject2D;

class CUntangledKnot : public CMinigameObject
{
    TARVO_DECLARE_CLASS(CUntangledKnot, CMinigameObject)

public:
    static constexpr const char* kSolutionField = "Solution";
    static constexpr const char* kSetSolutionField = "Set solution";

    CUntangledKnot();
    ~CUntangledKnot() override;

    // This object as its own class; empty when no shared pointer holds it.
    std::shared_ptr<CUntangledKnot> GetSelf();

    const vec2& GetSolution() const { return m_solution; }
    // Remembers the current parent-relative place as the skip's start.
    void SaveSolveStart() { m_solveStart = GetPosition(); }
    // Start + (Solution - start) * t, parent-relative.
    void MoveTowardsSolution(float t);

    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;

private:
    vec2 m_solution;
    bool m_setSolution = false;
    vec2 m_solveStart;
};

class CUntangledThread : public CPanel
{
    TARVO_DECLARE_CLASS(CUntangledThread, CPanel)

public:
    CUntangledThread();
    ~CUntangledThread() override;

    std::shared_ptr<CHierarchyObject2D> GetKnotA() const { return m_knotA.lock(); }
    std::shared_ptr<CHierarchyObject2D> GetKnotB() const { return m_knotB.lock(); }
    // The crossing flag; a change makes the next update choose the picture.
    void SetCrossed(bool crossed);
    bool IsCrossed() const { return m_crossed; }
    bool IsTextureDirty() const { return m_textureDirty; }
    // The segment test against another thread (see the file comment); false
    // for no thread.
    bool IntersectsThread(const std::shared_ptr<CUntangledThread>& other) const;
    // Stretched from knot A to knot B: place at A, height |B - A|, turned so
    // that its local down axis points at B.
    void UpdateThreadGeometry();

    void Update(float timeStep) override;

private:
    // Resolving a reference caches its target, which the const queries do too.
    mutable reference_ptr<CHierarchyObject2D> m_knotA;
    mutable reference_ptr<CHierarchyObject2D> m_knotB;
    std::string m_collisionTexture = "_blacktex.png";
    std::string m_noCollisionTexture = "_whitetex.png";
    bool m_crossed = true;
    bool m_textureDirty = true;
};

class CUntangleMinigame : public CBaseMinigame
{
    TARVO_DECLARE_CLASS(CUntangleMinigame, CBaseMinigame)

public:
    static constexpr float kSolveSeconds = 1.0f;

    CUntangleMinigame();
    ~CUntangleMinigame() override;

    // ---- Content-wired (each knot's drag events)
    void KnotDragStart(const SEventCallInfo& info, SDragGestureEventInfo* drag);
    void KnotDragUpdate(const SEventCallInfo& info, SDragGestureEventInfo* drag);
    void KnotDragEnd(const SEventCallInfo& info, SDragGestureEventInfo* drag);

    // No thread crosses (an empty board included).
    bool IsSolved() const;
    void DisableKnots();
    // Clears every crossing flag, then marks each crossing pair.
    void UpdateCrossings();
    bool IsSolving() const { return m_solving; }
    float GetSolveProgress() const { return m_solveProgress; }
    const std::vector<std::shared_ptr<CUntangledKnot>>& GetKnots() const { return m_knots; }
    const std::vector<std::shared_ptr<CUntangledThread>>& GetThreads() const { return m_threads; }

    // ---- Overrides
    using CBaseMinigame::IsBusy;
    bool IsBusy(float* time) const override;
    bool IsMinigameBusy() const override { return m_solving; }
    void FastForward() override;
    void Update(float timeStep) override;
    void Destroy() override;
    void InitializeGame() override;
    void StartGame() override;
    void AutoSolve() override;
    // The threads' looks follow the knots as loaded (a finished board too,
    // which is set up no more).
    void OnLoad() override;

private:
    std::shared_ptr<CUntangledKnot> KnotOf(const SEventCallInfo& info) const;
    // Every knot on "Solution", the skip ended, the game finished.
    void CompleteSolve();

    std::vector<std::shared_ptr<CUntangledThread>> m_threads;
    std::vector<std::shared_ptr<CUntangledKnot>> m_knots;
    bool m_solving = false;
    float m_solveProgress = 0.0f;
};

void RegisterUntangleClasses();
} // namespace Tarvo

#pragma once
// The lantern puzzle.
//
// CLanternPart: a panel with "States count" positions spread evenly over a
// full turn. A left click (or a touch) while its minigame plays turns it one
// position forward at "Rotate speed" degrees per second; a click during a
// step is ignored. The position advances (wrapping to 0) when the step ends.
// "States count" below 1 counts as 1; a "Rotate speed" not above 0 ends a
// step at once. "Over cursor" (a cursor kind, 0 none) shows on cursor layer 6
// while the pointer is over the part.
//
// CLanternMinigame: finds its parts in its subtree when loaded; the first
// set-up puts every part at a random position other than 0 ("Is loaded"
// keeps a saved deal); solved, and finished once, when every part rests at
// position 0. A skip turns every part onward to position 0 at its speed,
// also one that is turning when the skip comes; the game finishes when all
// have arrived.
//
// Main thread only.
#include "minigames/core/BaseMinigame.h"
#include "widgets/Panel.h"

#include <memory>
#include <vector>

namespace Tarvo
{
class CLanternMinigame;

class CLanternPart : public CPanel
{
    TARVO_DECLARE_CLASS(CLanternPart, CPanel)

public:
    static constexpr int kOverCursorLayer = 6;

    CLanternPart();
    ~CLanternPart() override;

    int GetCurrentPosition() const { return m_position; }
    // "States count", at least 1.
    int GetStatesCount() const { return m_states < 1 ? 1 : m_states; }
    bool IsTurning() const { return m_rotate > 0.0f; }
    float GetRemainingTurn() const { return m_rotate; }
    // A random position 1 .. "States count" - 1 (1 with one state), and the
    // rotation that belongs to it.
    void RandomizePosition();
    // Turns on (also through a running step) to position 0 in one long step.
    void TurnOnToZero();
    std::shared_ptr<CLanternMinigame> GetMinigame();

    // ---- Overrides
    void Update(float timeStep) override;
    void MouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position) override;
    void MouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) override;
    void Click(int kind, const vec2& position) override;

private:
    float StepAngle() const;

    int m_position = 0;
    float m_initialPos = 0.0f;
    float m_rotate = 0.0f;
    int m_states = 6;
    float m_speed = 180.0f;
    int m_overCursor = 0;
    std::weak_ptr<CLanternMinigame> m_owner;
};

class CLanternMinigame : public CBaseMinigame
{
    TARVO_DECLARE_CLASS(CLanternMinigame, CBaseMinigame)

public:
    CLanternMinigame();
    ~CLanternMinigame() override;

    // Every listed part rests at position 0 (true for no parts).
    virtual bool IsSolved() const;
    // Whether a part is turning. It looks at the parts rather than answer
    // false, so that no save or fast forward catches a part mid-turn.
    virtual bool IsRotating() const;
    size_t GetPartCount() const { return m_parts.size(); }

    bool IsMinigameBusy() const override;
    void Update(float timeStep) override;
    void OnLoad() override;
    void Destroy() override;
    void FinishGame() override;
    void InitializeGame() override;
    void AutoSolve() override;

private:
    void CollectParts();

    std::vector<std::shared_ptr<CLanternPart>> m_parts;
    bool m_isLoaded = false;
};

void RegisterLanternClasses();
} // namespace Tarvo

#pragma once
// The kinds of the inventories' open behaviours (their base and the list a
// panel keeps of them: game/services/OpenBehavior.h). The item bar
// (InventoryBase.h) and the hidden-object list of names apply them whenever
// their progress changes.
//
// Every ApplyProgress clamps the progress to [0, 1] first.
// - CInvOpenBehaviorScenario: the scenario's duration (0 without one); the
//   scenario is set to that duration times the progress and its tracks are
//   applied there, whether it plays or not.
// - CInvOpenBehaviorColor: "Time"; the target's colour runs from "Start" to
//   "End", each component on its own.
// - CInvOpenBehaviorMove: "Time"; the target's position (in its parent's
//   frame) runs from "Start" to "End", eased by a half sine unless "Linear".
//   GetProgressAt is its inverse: the progress at which the target would
//   stand where a global point projects onto the Start-End line.
// - CInvOpenBehaviorItemsBlock: "Time"; a target that is the game inventory
//   (CInventory) has its items enabled (SetItemsEnabled) only while the
//   progress is above "Block Threshold"; any other target is left alone.
//
// Nothing is logged. Main thread only.
#include "game/services/OpenBehavior.h"
#include "reflection/Reference.h"
#include "scene/HierarchyObject.h"
#include "values/MathTypes.h"

#include <memory>

namespace Tarvo
{
class CHierarchyObject2D;
class CScenario;

class CInvOpenBehaviorScenario : public CInvOpenBehavior
{
    TARVO_DECLARE_CLASS(CInvOpenBehaviorScenario, CInvOpenBehavior)

public:
    CInvOpenBehaviorScenario();
    ~CInvOpenBehaviorScenario() override;

    float GetDuration() override;
    void ApplyProgress(float progress, const std::shared_ptr<CHierarchyObject2D>& target) override;

private:
    std::shared_ptr<CScenario> ResolveScenario();

    reference_ptr<CScenario> m_scenario;
};

class CInvOpenBehaviorColor : public CInvOpenBehavior
{
    TARVO_DECLARE_CLASS(CInvOpenBehaviorColor, CInvOpenBehavior)

public:
    CInvOpenBehaviorColor();
    ~CInvOpenBehaviorColor() override;

    float GetDuration() override { return m_time; }
    void ApplyProgress(float progress, const std::shared_ptr<CHierarchyObject2D>& target) override;

private:
    float m_time = 1.0f;
    color m_start{1.0f, 1.0f, 1.0f, 1.0f};
    color m_end{1.0f, 1.0f, 1.0f, 1.0f};
};

class CInvOpenBehaviorMove : public CInvOpenBehavior
{
    TARVO_DECLARE_CLASS(CInvOpenBehaviorMove, CInvOpenBehavior)

public:
    CInvOpenBehaviorMove();
    ~CInvOpenBehaviorMove() override;

    float GetDuration() override { return m_time; }
    void ApplyProgress(float progress, const std::shared_ptr<CHierarchyObject2D>& target) override;
    // The progress in [0, 1] at the global point; 0 without a target, and 0
    // everywhere when "Start" equals "End".
    virtual float GetProgressAt(const vec2& point, const std::shared_ptr<CHierarchyObject2D>& target);

    // The eased progress and its inverse (the half-sine curve of a move that
    // is not "Linear").
    static float Ease(float progress);
    static float Unease(float progress);

private:
    bool m_linear = false;
    float m_time = 1.0f;
    vec2 m_start{1.0f, 1.0f};
    vec2 m_end{1.0f, 1.0f};
};

class CInvOpenBehaviorItemsBlock : public CInvOpenBehavior
{
    TARVO_DECLARE_CLASS(CInvOpenBehaviorItemsBlock, CInvOpenBehavior)

public:
    CInvOpenBehaviorItemsBlock();
    ~CInvOpenBehaviorItemsBlock() override;

    float GetDuration() override { return m_time; }
    void ApplyProgress(float progress, const std::shared_ptr<CHierarchyObject2D>& target) override;

private:
    float m_time = 1.0f;
    float m_blockThreshold = 0.01f;
};

// Registers the five behaviour classes.
void RegisterInvOpenBehaviorClasses();
} // namespace Tarvo

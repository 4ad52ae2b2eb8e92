#pragma once
// The circuit puzzle.
//
// CCircuitFragment: a fixed conductor node. "Is Power Source" makes it a
// source (powered from its load on, it never fires an event); any other
// fragment is powered while a chain of open connectors leads to it from a
// source. A change of power fires "OnPowerTurnedOn" or "OnPowerTurnedOff"
// before "Is Powered" (saved with the game) takes the new value.
//
// CCircuitConnector: the piece the player turns. It names up to four
// neighbouring fragments ("Up Side", "Right Side", "Down Side", "Left
// Side"), which belong to the board and never turn, and has openings ("Flow
// up/down/left/right") as designed at "rotation_state" 0. A left click (or a
// touch) while its minigame plays and is not busy turns it a quarter turn in
// 0.5 s, always towards growing angle; each turn moves the opening that
// faced left to face up. "rotation_state" outside 0 to 3 conducts nothing.
// Power entering through an open side leaves through the other open sides.
// Every turn that ends (by its time or a fast forward) runs a power pass.
//
// CCircuitMinigame: collects its fragments and connectors in tree order,
// runs a power pass at the start and after every turn, and once its three
// targets are powered switches the connectors' input off and finishes one
// second later. A skip turns every connector to "Rotations to solve"; the
// game then finishes by the same road.
//
// Main thread only.
#include "minigames/core/BaseMinigame.h"
#include "minigames/core/MinigameObject.h"
#include "reflection/Reference.h"

#include <memory>
#include <vector>

namespace Tarvo
{
class CCircuitConnector;
class CCircuitMinigame;

class CCircuitFragment : public CMinigameObject
{
    TARVO_DECLARE_CLASS(CCircuitFragment, CMinigameObject)

public:
    CCircuitFragment();
    ~CCircuitFragment() override;

    bool IsPowerSource() const { return m_powerSource; }
    bool IsPowered() const { return m_powered; }
    bool IsPoweredOrSource() const { return m_powered || m_powerSource; }
    // Registered by a connector that names this fragment on a side.
    void AddConnector(const std::shared_ptr<CCircuitConnector>& connector);
    // Clears this pass's mark (a source keeps it).
    void ResetPowerMark();
    void PropagateFromSource();
    // Power arrives through the connector; spreads on once per pass.
    virtual bool ReceivePower(const std::shared_ptr<CCircuitConnector>& through);
    // Publishes the pass's result, firing the event of a change first.
    void ApplyPowerState();

    void OnLoad() override;

private:
    void SpreadThroughConnectors(const CCircuitConnector* except);

    bool m_powered = false;
    bool m_powerSource = false;
    bool m_markedThisPass = false;
    std::vector<std::weak_ptr<CCircuitConnector>> m_connectors;
};

class CCircuitConnector : public CMinigameObject
{
    TARVO_DECLARE_CLASS(CCircuitConnector, CMinigameObject)

public:
    static constexpr float kTurnDuration = 0.5f;
    enum ESide
    {
        kUp = 0,
        kRight = 1,
        kDown = 2,
        kLeft = 3,
    };

    CCircuitConnector();
    ~CCircuitConnector() override;

    bool HasFlowUp() const { return IsOpenToward(kUp); }
    bool HasFlowRight() const { return IsOpenToward(kRight); }
    bool HasFlowDown() const { return IsOpenToward(kDown); }
    bool HasFlowLeft() const { return IsOpenToward(kLeft); }
    // The effective opening toward the board side after the turns made.
    bool IsOpenToward(int side) const;
    bool ConductsFrom(const CCircuitFragment& fragment);
    void PassPowerOn(const std::shared_ptr<CCircuitFragment>& from);
    // The neighbours on the open sides, the fragment the power came from left out.
    void CollectReceivers(const std::shared_ptr<CCircuitFragment>& from,
                          std::vector<std::shared_ptr<CCircuitFragment>>& out);

    void StartRotation();
    void RotateToSolution();
    bool IsRotating() const { return m_timer >= 0.0f; }
    int GetRotationState() const { return m_rotationState; }
    std::shared_ptr<CCircuitMinigame> GetMinigame();

    bool IsBusy() const override;
    using CMinigameObject::IsBusy;
    void FastForward() override;
    void Update(float timeStep) override;
    void OnLoad() override;
    void Click(int kind, const vec2& position) override;

private:
    std::shared_ptr<CCircuitFragment> Neighbour(int side);
    void EndRotation();
    void DrawLinks();

    // Indexed by ESide.
    reference_ptr<CCircuitFragment> m_upSide;
    reference_ptr<CCircuitFragment> m_rightSide;
    reference_ptr<CCircuitFragment> m_downSide;
    reference_ptr<CCircuitFragment> m_leftSide;
    std::weak_ptr<CCircuitMinigame> m_owner;
    float m_timer = -1.0f;
    int m_rotationsToSolve = 0;
    bool m_flowUp = false;
    bool m_flowDown = false;
    bool m_flowLeft = false;
    bool m_flowRight = false;
    bool m_loadedFromSave = false;
    float m_startAngle = 0.0f;
    float m_targetAngle = 0.0f;
    int m_rotationState = 0;
    float m_initialRotation = 0.0f;
};

class CCircuitMinigame : public CBaseMinigame
{
    TARVO_DECLARE_CLASS(CCircuitMinigame, CBaseMinigame)

public:
    static constexpr float kFinishDelay = 1.0f;

    CCircuitMinigame();
    ~CCircuitMinigame() override;

    // One power pass, then the win test.
    void UpdatePower();
    // All three targets powered: connectors' input off, the finish delay
    // (re)started.
    void CheckIfFinished();
    bool IsFinishPending() const { return m_finishPending; }
    // Append every connector (fragment) of the subtree, the node itself
    // included, in tree order; the list keeps what it held.
    static void CollectConnectors(std::vector<std::shared_ptr<CCircuitConnector>>& list, CHierarchyObject& node);
    static void CollectFragments(std::vector<std::shared_ptr<CCircuitFragment>>& list, CHierarchyObject& node);
    const std::vector<std::shared_ptr<CCircuitFragment>>& GetFragments() const { return m_fragments; }

    using CBaseMinigame::IsBusy;
    // The finish wait keeps a fast forward waiting; the minigame's own busy
    // answer (IsMinigameBusy) stays the framework's.
    bool IsBusy(float* time) const override;
    void FastForward() override;
    void Update(float timeStep) override;
    void Destroy() override;
    void InitializeGame() override;
    void StartGame() override;
    void AutoSolve() override;

private:
    void CollectPieces();

    reference_ptr<CCircuitFragment> m_target1;
    reference_ptr<CCircuitFragment> m_target2;
    reference_ptr<CCircuitFragment> m_target3;
    std::vector<std::shared_ptr<CCircuitFragment>> m_fragments;
    std::vector<std::shared_ptr<CCircuitFragment>> m_sources;
    std::vector<std::shared_ptr<CCircuitConnector>> m_connectors;
    bool m_collected = false;
    bool m_finishPending = false;
    float m_finishTimer = 0.0f;
};

void RegisterCircuitClasses();
} // namespace Tarvo

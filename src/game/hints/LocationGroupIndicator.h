#pragma once
// CLocationGroupResolvedIndicator: a panel that tells content whether
// something is left to do in the group of locations the player is in. Each
// direct child is one group; each hierarchy pointer under a group names one
// location of it. About once a second the indicator finds the first group
// that holds its own scene and asks the hint system's probe whether one of
// the group's loaded scenes holds a hint; when the answer changes it fires
// "OnActionsFound" or "OnNoActionsFound". "indicate" is true in the
// no-actions state (at first, and after "OnNoActionsFound") and is saved.
//
// Main thread only.
#include "widgets/Panel.h"

#include <memory>
#include <vector>

namespace Tarvo
{
class CLocationGroupResolvedIndicator : public CPanel
{
    TARVO_DECLARE_CLASS(CLocationGroupResolvedIndicator, CPanel)

public:
    CLocationGroupResolvedIndicator();
    ~CLocationGroupResolvedIndicator() override;

    void Update(float timeStep) override;
    void OnLoad() override;
    void Destroy() override;
    bool IsIndicating() const { return m_indicate; }

private:
    // Whether a loaded scene of the group that holds this scene has a hint.
    bool FindActions();

    bool m_indicate = true;
    float m_checkTimer = 0.0f;
    std::vector<std::vector<std::weak_ptr<CHierarchyObject>>> m_groups;
};
} // namespace Tarvo

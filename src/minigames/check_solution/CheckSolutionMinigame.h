#pragma once
// CCheckSolutionMinigame: a minigame without rules of its own. Every frame
// it asks each piece of its "Connectors" list whether it is solved (all of
// them, so that pieces reacting to a change see it on its frame) and
// finishes once every piece that exists answers yes. A list that is empty,
// or where nothing resolves, is logged as an error at the start and never
// finishes by play. A skip tells every piece to solve itself; the finish
// follows on the next frame, whatever the pieces answer then.
//
// Main thread only.
#include "minigames/core/BaseMinigame.h"
#include "reflection/Reference.h"

#include <memory>
#include <vector>

namespace Tarvo
{
class CCheckSolutionMinigame : public CBaseMinigame
{
    TARVO_DECLARE_CLASS(CCheckSolutionMinigame, CBaseMinigame)

public:
    CCheckSolutionMinigame();
    ~CCheckSolutionMinigame() override;

    // Asks every resolving piece; true when at least one resolves and none
    // answers no.
    bool CheckConnectors();

    void Update(float timeStep) override;
    void StartGame() override;
    void AutoSolve() override;

private:
    std::vector<reference_ptr<CMinigameObject>> m_connectors;
    bool m_skipPending = false;
};

void RegisterCheckSolutionClasses();
} // namespace Tarvo

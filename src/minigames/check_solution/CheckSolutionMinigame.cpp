#include "minigames/check_solution/CheckSolutionMinigame.h"

#include "kernel/Log.h"
#include "minigames/core/MinigameObject.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CCheckSolutionMinigame, 0)

bool CCheckSolutionMinigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassVectorField("", "Connectors", &CCheckSolutionMinigame::m_connectors));
    return true;
}

CCheckSolutionMinigame::CCheckSolutionMinigame() = default;
CCheckSolutionMinigame::~CCheckSolutionMinigame() = default;

bool CCheckSolutionMinigame::CheckConnectors()
{
    // A list with nothing that exists is no solved puzzle: finishing it would
    // report a broken board as won.
    bool any = false;
    bool all = true;
    for (reference_ptr<CMinigameObject>& entry : m_connectors)
        if (const std::shared_ptr<CMinigameObject> piece = entry.lock())
        {
            any = true;
            // No early stop: every piece sees every frame's check.
            if (!piece->IsSolved())
                all = false;
        }
    return any && all;
}

void CCheckSolutionMinigame::StartGame()
{
    CBaseMinigame::StartGame();
    bool any = false;
    for (reference_ptr<CMinigameObject>& entry : m_connectors)
        any = any || entry.lock() != nullptr;
    if (!any)
        TARVO_LOG_ERROR(1, "Check-solution minigame '%s' has no connector that exists: only a skip finishes it",
                        GetFullName().c_str());
}

void CCheckSolutionMinigame::Update(float timeStep)
{
    CBaseMinigame::Update(timeStep);
    if (IsFinished())
        return;
    // The connectors are judged on every frame, before the launch too, so
    // that one reacting to its changes (an adder's events) sees each of them.
    const bool solved = CheckConnectors();
    if ((solved || m_skipPending) && IsMinigameActive())
    {
        m_skipPending = false;
        FinishGame();
    }
}

void CCheckSolutionMinigame::AutoSolve()
{
    for (reference_ptr<CMinigameObject>& entry : m_connectors)
        if (const std::shared_ptr<CMinigameObject> piece = entry.lock())
            piece->Solve();
    // The skip finishes on the next frame whatever the pieces answer: a piece
    // that cannot solve itself (one that only answers whether it is solved)
    // left a skipped board unfinished for good.
    m_skipPending = true;
}

void RegisterCheckSolutionClasses()
{
    CCheckSolutionMinigame::GetStaticTypeInfo();
}
} // namespace Tarvo

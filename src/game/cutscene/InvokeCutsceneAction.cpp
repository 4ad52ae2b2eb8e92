#include "game/cutscene/InvokeCutsceneAction.h"

#include "game/cutscene/CutsceneInvoker.h"
#include "objects/Scenario.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "widgets/Panel.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CInvokeCutsceneAction, 0)

bool CInvokeCutsceneAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CInvokeCutsceneAction;
    type->AddField(CreateClassField("", "Target", &C::m_target));
    type->AddField(CreateClassField("", "Movie", &C::m_movie));
    SetFieldDescription(
        type->AddField(CreateClassField("", "Treat as full screen element", &C::m_fullScreen)),
        "When selected, no objects behind object will render.");
    return true;
}

CInvokeCutsceneAction::CInvokeCutsceneAction() = default;
CInvokeCutsceneAction::~CInvokeCutsceneAction() = default;

std::shared_ptr<IHierarchyObject> CInvokeCutsceneAction::GetTarget()
{
    return m_target.IsNull() ? nullptr : m_target.lock();
}

std::shared_ptr<CPanel> CInvokeCutsceneAction::GetPanel()
{
    if (!m_movie.IsNull())
        if (std::shared_ptr<CPanel> movie = m_movie.lock())
            return movie;
    return std::dynamic_pointer_cast<CPanel>(GetTarget());
}

std::shared_ptr<CScenario> CInvokeCutsceneAction::GetScenario()
{
    return std::dynamic_pointer_cast<CScenario>(GetTarget());
}

bool CInvokeCutsceneAction::DoFireAction()
{
    bool acted = false;
    if (const auto invoker = std::dynamic_pointer_cast<CCutsceneInvoker>(GetTarget()))
    {
        invoker->StartCutscene();
        acted = true;
    }
    if (const std::shared_ptr<CPanel> panel = GetPanel())
    {
        panel->Play();
        acted = true;
    }
    return acted;
}
} // namespace Tarvo

/*
 * Fires one cutscene step by finding out what kind of object the target is. The kinds are tried in
 * a fixed order: a scenario or a switcher ends the firing with true, while an invoker and a panel
 * can both be started in the same call, which then answers false. Both references are resolved
 * anew at each call, so the getters and the firing follow the objects as they are at that moment.
 */
#include "game/cutscene/InvokeCutsceneAction.h"

#include "game/cutscene/CutsceneInvoker.h"
#include "game/services/HUDService.h"
#include "objects/HierarchySwitcher.h"
#include "objects/Scenario.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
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

std::shared_ptr<CPanel> CInvokeCutsceneAction::GetMoviePanel()
{
    // A set "Movie" that no longer resolves falls through to the target instead of ending the
    // search.
    if (!m_movie.IsNull())
        if (std::shared_ptr<CPanel> movie = m_movie.lock())
            return movie;
    return std::dynamic_pointer_cast<CPanel>(GetTarget());
}

std::shared_ptr<CScenario> CInvokeCutsceneAction::GetTargetScenario()
{
    return std::dynamic_pointer_cast<CScenario>(GetTarget());
}

bool CInvokeCutsceneAction::IsGamePlayAction()
{
    return GetTarget() != nullptr;
}

bool CInvokeCutsceneAction::DoFireAction()
{
    const std::shared_ptr<IHierarchyObject> target = GetTarget();
    if (!target)
        return false;
    if (const auto scenario = std::dynamic_pointer_cast<CScenario>(target))
    {
        scenario->Play();
        // The scenario already plays at this point; without a HUD only the bars and their removal
        // are left out.
        if (const std::shared_ptr<CHierarchyObject> hud = GetHUDService().GetHUD())
        {
            GetHUDService().ShowBlackbars();
            // One connection however often the action fires.
            scenario->ConnectUniqueTriggerTo("OnEnd", hud, "HideBlackbars");
        }
        return true;
    }
    if (const auto switcher = std::dynamic_pointer_cast<CHierarchySwitcher>(target))
    {
        switcher->SwitchToTarget();
        return true;
    }
    // No return here: an invoker target combined with a "Movie" panel starts both. "Movie" is not
    // reached for scenario or switcher targets, which have returned above.
    if (const auto invoker = std::dynamic_pointer_cast<CCutsceneInvoker>(target))
        invoker->StartCutscene();
    if (const std::shared_ptr<CPanel> panel = GetMoviePanel())
        panel->Play();
    // What the invoker or the panel plays is under way, not done.
    return false;
}
} // namespace Tarvo

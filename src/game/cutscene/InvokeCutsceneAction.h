#pragma once
// CInvokeCutsceneAction: an action that names one cutscene step: "Target"
// (any object: a scenario is the step's scenario, a panel its panel),
// "Movie" (a panel, taken before a panel target) and "Treat as full screen
// element" (nothing behind the step's panel need be drawn). Firing it starts
// the target's cutscene when the target is a cutscene invoker, and plays its
// panel. Main thread only.
#include "reflection/Reference.h"
#include "scene/ActionLogic.h"

#include <memory>

namespace Tarvo
{
class CPanel;
class CScenario;

class CInvokeCutsceneAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CInvokeCutsceneAction, CActionLogic)

public:
    CInvokeCutsceneAction();
    ~CInvokeCutsceneAction() override;

    // "Movie" when it resolves, else "Target" when that is a panel.
    std::shared_ptr<CPanel> GetPanel();
    // "Target" when it is a scenario.
    std::shared_ptr<CScenario> GetScenario();
    std::shared_ptr<IHierarchyObject> GetTarget();
    bool IsFullScreenElement() const { return m_fullScreen; }

    // Starts the target invoker's cutscene (when the target is one) and plays
    // the panel; true when either happened.
    bool DoFireAction() override;

private:
    reference_ptr<IHierarchyObject> m_target;
    reference_ptr<CPanel> m_movie;
    bool m_fullScreen = false;
};

} // namespace Tarvo

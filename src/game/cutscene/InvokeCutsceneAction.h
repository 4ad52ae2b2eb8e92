#pragma once
// CInvokeCutsceneAction: an action that names one cutscene step: "Target"
// (any object: a scenario is the step's scenario, a panel its panel),
// "Movie" (a panel, taken before a panel target) and "Treat as full screen
// element" (nothing behind the step's panel need be drawn).
//
// Firing it plays a scenario target and, while a HUD exists, shows the
// HUD's black bars and connects the scenario's "OnEnd" to the HUD's
// function "HideBlackbars" (one connection however often it fires); true. A scene switcher target switches; true.
// Otherwise a cutscene-invoker target starts its cutscene and the panel
// plays; false (what they play is under way). False when "Target" cannot be
// found. A game-play action exactly when "Target" is found.
//
// Main thread only.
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
    std::shared_ptr<CPanel> GetMoviePanel();
    // "Target" when it is a scenario.
    std::shared_ptr<CScenario> GetTargetScenario();
    std::shared_ptr<IHierarchyObject> GetTarget();
    bool IsFullScreenElement() const { return m_fullScreen; }

    bool IsGamePlayAction() override;
    bool DoFireAction() override;

private:
    reference_ptr<IHierarchyObject> m_target;
    reference_ptr<CPanel> m_movie;
    bool m_fullScreen = false;
};

} // namespace Tarvo

/*
 * Lets a cutscene step be driven as one thing, whether it has a panel, a scenario or both.
 * FromAction takes the parts from the action, and each call is passed on to the parts that exist.
 * The element holds no playing state of its own, so separate elements made from the same action
 * act on the same panel and scenario.
 */
#include "game/cutscene/CutsceneElement.h"

#include "game/cutscene/InvokeCutsceneAction.h"
#include "objects/Scenario.h"
#include "widgets/Panel.h"

#include <utility>

namespace Tarvo
{
namespace
{
const char* const kOnEnd = "OnEnd";
// A panel at least this opaque hides what lies behind it.
constexpr float kOpaqueAlpha = 0.99f;
} // namespace

CCutsceneElement::CCutsceneElement(std::shared_ptr<CPanel> panel, std::shared_ptr<CScenario> scenario,
                                   bool fullScreen)
    : m_panel(std::move(panel)), m_scenario(std::move(scenario)), m_fullScreen(fullScreen)
{
}

CCutsceneElement::~CCutsceneElement() = default;

std::shared_ptr<CCutsceneElement> CCutsceneElement::FromAction(CInvokeCutsceneAction& action)
{
    std::shared_ptr<CPanel> panel = action.GetMoviePanel();
    std::shared_ptr<CScenario> scenario = action.GetTargetScenario();
    // A constructed element made here thus has at least one part to play.
    if (!panel && !scenario)
        return nullptr;
    return std::make_shared<CCutsceneElement>(std::move(panel), std::move(scenario),
                                              action.IsFullScreenElement());
}

void CCutsceneElement::Play()
{
    if (m_panel)
        m_panel->Play();
    if (m_scenario)
        m_scenario->Play();
}

void CCutsceneElement::ConnectOnEnd(const std::shared_ptr<IHierarchyObject>& object,
                                    const std::string& function)
{
    // With both parts present only the panel is connected, so one step reports one end. Connecting
    // the scenario as well could advance the cutscene twice for a single step.
    if (m_panel)
        m_panel->ConnectUniqueTriggerTo(kOnEnd, object, function);
    else if (m_scenario)
        m_scenario->ConnectUniqueTriggerTo(kOnEnd, object, function);
}

void CCutsceneElement::DisconnectOnEnd(const std::shared_ptr<IHierarchyObject>& object,
                                       const std::string& function)
{
    // Both parts are disconnected, although ConnectOnEnd uses just one of them.
    if (m_panel)
        m_panel->DisconnectTriggerFrom(kOnEnd, object, function);
    if (m_scenario)
        m_scenario->DisconnectTriggerFrom(kOnEnd, object, function);
}

bool CCutsceneElement::IsPlaying()
{
    return (m_panel && m_panel->IsPlaying()) || (m_scenario && m_scenario->IsPlaying());
}

void CCutsceneElement::Skip()
{
    if (m_panel)
        m_panel->FastForward();
    if (m_scenario)
        m_scenario->Rewind();
}

void CCutsceneElement::SetLooped(bool looped)
{
    if (m_panel)
        m_panel->SetLooped(looped);
    if (m_scenario)
        m_scenario->SetAutoLoop(looped);
}

bool CCutsceneElement::IsLooped()
{
    // Only the scenario is asked, so a step with a panel alone reports false even after
    // SetLooped(true).
    return m_scenario && m_scenario->IsAutoLoop();
}

bool CCutsceneElement::GetOpaqueDrawKey(int& priority, int& drawOrder)
{
    // An alpha of exactly 0.99f passes, 0.98f does not. On false the two output values are left
    // untouched, so callers must test the result before using them.
    if (!m_fullScreen || !m_panel || !m_panel->IsVisible() || m_panel->GetGlobalColor().a < kOpaqueAlpha)
        return false;
    priority = m_panel->GetDrawPriority();
    drawOrder = m_panel->GetDrawOrder();
    return true;
}
} // namespace Tarvo

#pragma once
// CCutsceneElement: one cutscene step for the time it is used, made from the
// step's CInvokeCutsceneAction: its panel, its scenario (either may be
// empty) and whether it fills the screen. Not reflected; main thread only.
#include <memory>
#include <string>

namespace Tarvo
{
class CInvokeCutsceneAction;
class CPanel;
class CScenario;
class IHierarchyObject;

class CCutsceneElement
{
public:
    CCutsceneElement(std::shared_ptr<CPanel> panel, std::shared_ptr<CScenario> scenario, bool fullScreen);
    virtual ~CCutsceneElement();

    // The step of the action; empty when it has neither panel nor scenario.
    static std::shared_ptr<CCutsceneElement> FromAction(CInvokeCutsceneAction& action);

    // Plays the panel and the scenario, each that exists.
    virtual void Play();
    // The panel's "OnEnd" (or, without a panel, the scenario's) calls the
    // function of the object; a connection already made is not repeated.
    virtual void ConnectOnEnd(const std::shared_ptr<IHierarchyObject>& object, const std::string& function);
    virtual void DisconnectOnEnd(const std::shared_ptr<IHierarchyObject>& object,
                                 const std::string& function);
    // The panel plays or the scenario plays.
    virtual bool IsPlaying();
    // Runs the panel and the scenario to their ends at once.
    virtual void Skip();
    virtual void SetLooped(bool looped);
    // The scenario's "Auto loop"; false without a scenario.
    virtual bool IsLooped();
    // True only for a full-screen step whose panel is visible and opaque
    // (global alpha at least 0.99): the panel's draw priority and order.
    virtual bool GetOpaqueDrawKey(int& priority, int& drawOrder);

    const std::shared_ptr<CPanel>& GetPanel() const { return m_panel; }
    const std::shared_ptr<CScenario>& GetScenario() const { return m_scenario; }

private:
    std::shared_ptr<CPanel> m_panel;
    std::shared_ptr<CScenario> m_scenario;
    bool m_fullScreen = false;
};

} // namespace Tarvo

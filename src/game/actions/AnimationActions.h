#pragma once
// The actions that drive the animated objects of a scene. Each resolves its
// reference at every firing; one that cannot be found makes the firing answer
// false and change nothing.
//
//  - CPlayFXAction plays "Particle", emitting again when only its emitters
//    were stopped (a playing effect is not restarted). An empty or lost
//    reference logs "Particle not set!".
//  - CStopFXAction stops "Particle", or with "Stop only emitters" lets its
//    living particles run out.
//  - CPlayAnimationAction plays "Target": a scenario (first turned to the
//    direction "Backward" asks for when "Set direction" is set, and stretched
//    to last "Time" seconds when "Set time" is set) or a panel's animation
//    (from frame 0; the switches do not apply). Any other object: false.
//    Picking a scenario as "Target", or switching "Set time", through the
//    property system fills "Time" with the scenario's length. Its dry run
//    fires the actions of the scenario's play event (of the direction the
//    firing would set) and of its end event, without animating, turning or
//    stretching the scenario (a panel gets its dry-run hook, which a panel
//    leaves empty); true once the target is found.
//  - CStopAnimAction stops "Scenario" (a scenario or a panel). With "Jump To
//    End" a playing scenario first jumps to its end state and fires "OnEnd"
//    (never "OnLoop"; its "Auto loop" is kept), and a panel shows its last
//    frame and fires its end ("OnEnd" and "OnStop").
//  - CJumpToAnimationTimeAction shows the frame of "Time to set" of a panel.
//  - CSetScenarioTimeAction moves a scenario to "Time"; a time at or past the
//    end of its direction finishes it ("OnEnd", or "OnLoop" when looping).
//  - CTriggerFaderAction switches a fader's "Active" to "Activate", sets its
//    "Min Fade" and "Max Fade" with "Set Fade" and its "Damping time" with
//    "Set Damping".
// Apart from CPlayAnimationAction none of them acts in a dry run.
//
// Main thread only.
#include "reflection/Reference.h"
#include "scene/ActionLogic.h"

namespace Tarvo
{
class CFader;
class CPanel;
class CParticleEffect2D;
class CScenario;

class CPlayFXAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CPlayFXAction, CActionLogic)

public:
    CPlayFXAction();
    ~CPlayFXAction() override;

    bool DoFireAction() override;

private:
    reference_ptr<CParticleEffect2D> m_particle;
};

class CStopFXAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CStopFXAction, CActionLogic)

public:
    CStopFXAction();
    ~CStopFXAction() override;

    bool DoFireAction() override;

private:
    bool m_stopOnlyEmitters = false;
    reference_ptr<CParticleEffect2D> m_particle;
};

class CPlayAnimationAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CPlayAnimationAction, CActionLogic)

public:
    static constexpr uint32_t kSetDirectionFlag = 0x400000; // "Set direction", bit 22
    static constexpr uint32_t kBackwardFlag = 0x800000;     // "Backward", bit 23
    static constexpr uint32_t kSetTimeFlag = 0x1000000;     // "Set time", bit 24

    CPlayAnimationAction();
    ~CPlayAnimationAction() override;

    bool DoFireAction() override;
    bool DoFakeFireAction() override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;

private:
    // Direction and length as the switches ask.
    void PrepareScenario(CScenario& scenario) const;

    reference_ptr<IHierarchyObject> m_target;
    float m_time = 0.0f;
};

class CStopAnimAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CStopAnimAction, CActionLogic)

public:
    CStopAnimAction();
    ~CStopAnimAction() override;

    bool DoFireAction() override;

private:
    reference_ptr<IHierarchyObject> m_scenario;
    bool m_jumpToEnd = false;
};

class CJumpToAnimationTimeAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CJumpToAnimationTimeAction, CActionLogic)

public:
    CJumpToAnimationTimeAction();
    ~CJumpToAnimationTimeAction() override;

    bool DoFireAction() override;

private:
    reference_ptr<CPanel> m_target;
    float m_timeToSet = 0.0f;
};

class CSetScenarioTimeAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CSetScenarioTimeAction, CActionLogic)

public:
    CSetScenarioTimeAction();
    ~CSetScenarioTimeAction() override;

    bool DoFireAction() override;

private:
    reference_ptr<CScenario> m_target;
    float m_time = 0.0f;
};

class CTriggerFaderAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CTriggerFaderAction, CActionLogic)

public:
    CTriggerFaderAction();
    ~CTriggerFaderAction() override;

    bool DoFireAction() override;

private:
    reference_ptr<CFader> m_fader;
    bool m_activate = true;
    bool m_setDamping = false;
    bool m_setFade = false;
    float m_dampingTime = 0.0f;
    float m_minimumFade = 0.0f;
    float m_maximumFade = 0.0f;
};

// Registers the effect, animation, scenario and fader actions above.
void RegisterAnimationActionClasses();
} // namespace Tarvo

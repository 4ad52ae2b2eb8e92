/*
 * Turns action firings into calls on particle effects, scenarios, panels and faders. The field
 * registrations tie each action's settings to members; a firing locks its reference, applies the
 * settings and makes the call, holding the object alive meanwhile. Where a reference may name
 * either a scenario or a panel, the kind is found by casting at the firing. CPlayAnimationAction
 * also has a dry run, which must leave the scenario's direction as it found it, and it refills its
 * own time when its target is edited.
 */
#include "game/actions/AnimationActions.h"

#include "effects/ParticleEffect2D.h"
#include "kernel/Log.h"
#include "objects/Scenario.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/Property.h"
#include "widgets/Fader.h"
#include "widgets/Panel.h"

#include <algorithm>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CPlayFXAction, 0)
TARVO_IMPLEMENT_CLASS(CStopFXAction, 0)
TARVO_IMPLEMENT_CLASS(CPlayAnimationAction, 0)
TARVO_IMPLEMENT_CLASS(CStopAnimAction, 0)
TARVO_IMPLEMENT_CLASS(CJumpToAnimationTimeAction, 0)
TARVO_IMPLEMENT_CLASS(CSetScenarioTimeAction, 0)
TARVO_IMPLEMENT_CLASS(CTriggerFaderAction, 0)

// ---- Particle effects

bool CPlayFXAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetFieldDescription(type->AddField(CreateClassField("", "Particle", &CPlayFXAction::m_particle)),
                        "Target ParticleEffect to be played by this action.");
    return true;
}

CPlayFXAction::CPlayFXAction() = default;
CPlayFXAction::~CPlayFXAction() = default;

bool CPlayFXAction::DoFireAction()
{
    const std::shared_ptr<CParticleEffect2D> effect = m_particle.lock();
    if (!effect)
    {
        // The only action here that logs a lost reference; the others just answer false.
        LogError(__FILE__, __LINE__, "Tarvo::CPlayFXAction::DoFireAction", 1, "Particle not set!");
        return false;
    }
    effect->StartEmitters();
    return true;
}

bool CStopFXAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetFieldDescription(type->AddField(CreateClassField("", "Particle", &CStopFXAction::m_particle)),
                        "Select a ParticleEffect to be stopped by this action.");
    SetFieldDescription(type->AddField(CreateClassField("", "Stop only emitters", &CStopFXAction::m_stopOnlyEmitters)),
                        "When selected, only particle emitters will be stopped. Already generated particles will "
                        "remain in the game until they expire.");
    return true;
}

CStopFXAction::CStopFXAction() = default;
CStopFXAction::~CStopFXAction() = default;

bool CStopFXAction::DoFireAction()
{
    const std::shared_ptr<CParticleEffect2D> effect = m_particle.lock();
    if (!effect)
        return false;
    // The switch is off by default, so an untouched action uses the full stop.
    if (m_stopOnlyEmitters)
        effect->StopEmitters();
    else
        effect->Stop();
    return true;
}

// ---- Scenarios and panels

bool CPlayAnimationAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CPlayAnimationAction;
    type->AddField(CreateClassField("", "Target", &C::m_target));
    // The three switches are bits of the inherited m_objectFlags, not members of their own, so
    // their masks must not overlap other uses of that word.
    type->AddField(CreateClassFlagField("", "Set direction", &C::m_objectFlags, kSetDirectionFlag));
    type->AddField(CreateClassFlagField("", "Backward", &C::m_objectFlags, kBackwardFlag));
    type->AddField(CreateClassFlagField("", "Set time", &C::m_objectFlags, kSetTimeFlag));
    type->AddField(CreateClassField("", "Time", &C::m_time));
    return true;
}

CPlayAnimationAction::CPlayAnimationAction() = default;
CPlayAnimationAction::~CPlayAnimationAction() = default;

void CPlayAnimationAction::PrepareScenario(CScenario& scenario) const
{
    // "Backward" counts only together with "Set direction": flags 0xC00000 turn the scenario
    // backward, while 0x800000 alone leaves its direction as it is.
    if (m_objectFlags & kSetDirectionFlag)
        scenario.SetPlayForward((m_objectFlags & kBackwardFlag) == 0);
    if (m_objectFlags & kSetTimeFlag)
        scenario.SetDuration(m_time);
}

bool CPlayAnimationAction::DoFireAction()
{
    const std::shared_ptr<IHierarchyObject> target = m_target.lock();
    if (const auto scenario = std::dynamic_pointer_cast<CScenario>(target))
    {
        // Comes before Play so that the run starts with the requested direction and length.
        PrepareScenario(*scenario);
        scenario->Play();
        return true;
    }
    if (const auto panel = std::dynamic_pointer_cast<CPanel>(target))
    {
        panel->Play();
        return true;
    }
    // Reached for an empty or lost target as well, since casting a null pointer gives null.
    return false;
}

bool CPlayAnimationAction::DoFakeFireAction()
{
    const std::shared_ptr<IHierarchyObject> target = m_target.lock();
    if (!target)
        return false;
    if (const auto scenario = std::dynamic_pointer_cast<CScenario>(target))
    {
        // A dry run leaves the scene as it was: a hint search must not turn
        // or stretch a scenario the player never set going. The direction
        // the firing would set only chooses the play event ("OnPlay" or
        // "OnPlayBackward"), and the length changes no event at all.
        const bool forward = scenario->IsForwardDirection();
        if (m_objectFlags & kSetDirectionFlag)
            scenario->SetForwardDirection((m_objectFlags & kBackwardFlag) == 0);
        // The direction has to be set by now, because it picks which play event fires.
        scenario->FireEventActions();
        // Also runs when the direction was not touched, and then writes back the same value.
        scenario->SetForwardDirection(forward);
    }
    else if (const auto panel = std::dynamic_pointer_cast<CPanel>(target))
        panel->FastForwardAnimation();
    // True for any target that resolves, even one that is neither a scenario nor a panel, for
    // which a real firing answers false.
    return true;
}

void CPlayAnimationAction::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CActionLogic::OnPropertyChange(field);
    // Fields are told apart by name, so renaming either in RegisterFields must be matched here.
    // Switching "Set time" off refills the time too.
    if (!field || (field->GetName() != "Target" && field->GetName() != "Set time"))
        return;
    const auto scenario = std::dynamic_pointer_cast<CScenario>(m_target.lock());
    if (!scenario)
        return;
    // Set through the property and not by writing m_time, so the change takes the property
    // system's path. Should the write come back here as a change of "Time", the name test above
    // ends it.
    if (const std::shared_ptr<IProperty> time = FindProperty("Time", ""))
        time->SetValue(scenario->CalculateDuration());
}

bool CStopAnimAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetFieldDescription(type->AddField(CreateClassField("", "Scenario", &CStopAnimAction::m_scenario)),
                        "Select a Scenario to be stopped by this action.");
    type->AddField(CreateClassField("", "Jump To End", &CStopAnimAction::m_jumpToEnd));
    return true;
}

CStopAnimAction::CStopAnimAction() = default;
CStopAnimAction::~CStopAnimAction() = default;

bool CStopAnimAction::DoFireAction()
{
    const std::shared_ptr<IHierarchyObject> target = m_scenario.lock();
    if (const auto scenario = std::dynamic_pointer_cast<CScenario>(target))
    {
        if (m_jumpToEnd)
        {
            // Without "Auto loop" the jump ends the run ("OnEnd") instead of looping.
            const bool looped = scenario->SetAutoLoop(false);
            // Serves as the jump to the end state, and looping must be off while it runs.
            scenario->Rewind();
            // SetAutoLoop handed back the earlier setting, and it is restored before the stop so
            // that the next play loops as before.
            scenario->SetAutoLoop(looped);
        }
        scenario->Stop();
        return true;
    }
    if (const auto panel = std::dynamic_pointer_cast<CPanel>(target))
    {
        // The panel goes the other way round from the scenario: it is stopped first and then put
        // on its last frame, so the stop cannot disturb the frame chosen.
        panel->Stop();
        if (m_jumpToEnd)
        {
            const unsigned frames = panel->GetFrameCount();
            // The count is unsigned, so taking 1 from 0 would wrap to a huge index; an empty panel
            // gets frame 0. With 12 frames the index is 11.
            panel->SetFrame(frames > 0 ? frames - 1 : 0);
            // Fired by hand, and only with the jump; without it the action does no more than call
            // Stop.
            panel->FireAnimationEnd();
        }
        return true;
    }
    return false;
}

bool CJumpToAnimationTimeAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Target", &CJumpToAnimationTimeAction::m_target));
    type->AddField(CreateClassField("", "Time to set", &CJumpToAnimationTimeAction::m_timeToSet));
    return true;
}

CJumpToAnimationTimeAction::CJumpToAnimationTimeAction() = default;
CJumpToAnimationTimeAction::~CJumpToAnimationTimeAction() = default;

bool CJumpToAnimationTimeAction::DoFireAction()
{
    // The reference is typed to panels, so no cast is needed here, unlike in the play and stop
    // actions.
    const std::shared_ptr<CPanel> panel = m_target.lock();
    if (!panel)
        return false;
    // Past the last frame the panel shows what it showed: still done.
    panel->JumpToAnimationTime(m_timeToSet);
    return true;
}

bool CSetScenarioTimeAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Target", &CSetScenarioTimeAction::m_target));
    type->AddField(CreateClassField("", "Time", &CSetScenarioTimeAction::m_time));
    return true;
}

CSetScenarioTimeAction::CSetScenarioTimeAction() = default;
CSetScenarioTimeAction::~CSetScenarioTimeAction() = default;

bool CSetScenarioTimeAction::DoFireAction()
{
    const std::shared_ptr<CScenario> scenario = m_target.lock();
    if (!scenario)
        return false;
    // No range is checked here: whatever the time, the action counts as done once the scenario is
    // found.
    scenario->SetTime(m_time);
    return true;
}

// ---- Faders

bool CTriggerFaderAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CTriggerFaderAction;
    type->AddField(CreateClassField("", "Activate", &C::m_activate));
    type->AddField(CreateClassField("", "Fader", &C::m_fader));
    type->AddField(CreateClassField("", "Set Damping", &C::m_setDamping));
    type->AddField(CreateClassField("", "Damping Time", &C::m_dampingTime));
    type->AddField(CreateClassField("", "Set Fade", &C::m_setFade));
    type->AddField(CreateClassField("", "Minimum Fade", &C::m_minimumFade));
    type->AddField(CreateClassField("", "Maximum Fade", &C::m_maximumFade));
    return true;
}

CTriggerFaderAction::CTriggerFaderAction() = default;
CTriggerFaderAction::~CTriggerFaderAction() = default;

bool CTriggerFaderAction::DoFireAction()
{
    const std::shared_ptr<CFader> fader = m_fader.lock();
    if (!fader)
        return false;
    // Applied at every firing, unlike the fade and damping values, which have their own switches.
    // As m_activate starts true, an action with only its fader set activates it.
    fader->SetActive(m_activate);
    if (m_setFade)
    {
        // One switch covers both limits, and both start at 0, so turning it on without filling
        // them in sets the fader's minimum and maximum to 0.
        fader->SetMinFade(m_minimumFade);
        fader->SetMaxFade(m_maximumFade);
    }
    if (m_setDamping)
        fader->SetDampingTime(m_dampingTime);
    return true;
}

// Called from RegisterActionClasses. An action class added to this group needs its own line here
// as well as its TARVO_IMPLEMENT_CLASS entry above.
void RegisterAnimationActionClasses()
{
    CPlayFXAction::GetStaticTypeInfo();
    CStopFXAction::GetStaticTypeInfo();
    CPlayAnimationAction::GetStaticTypeInfo();
    CStopAnimAction::GetStaticTypeInfo();
    CJumpToAnimationTimeAction::GetStaticTypeInfo();
    CSetScenarioTimeAction::GetStaticTypeInfo();
    CTriggerFaderAction::GetStaticTypeInfo();
}
} // namespace Tarvo

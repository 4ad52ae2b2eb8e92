/*
 * Carries one progress value into a scenario's time, an object's colour or a scene switch. The
 * scenario and colour controllers clamp the value first, while the switch controller compares it
 * raw, since only the two ends matter to it. Referenced objects are locked on each call, and a
 * missing one makes the call do nothing. No earlier value is remembered, so a call's effect
 * follows from its arguments and the fields alone.
 */
#include "game/map/ProgressControllers.h"

#include "objects/HierarchySwitcher.h"
#include "objects/Scenario.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "scene2d/HierarchyObject2D.h"

namespace Tarvo
{
// The base stays out of the class lists offered to an editor (flag 4).
TARVO_IMPLEMENT_CLASS(CProgressControler, 4)
TARVO_IMPLEMENT_CLASS(CScenarioProgressControler, 0)
TARVO_IMPLEMENT_CLASS(CColorProgressControler, 0)
TARVO_IMPLEMENT_CLASS(CHierarchySwitchController, 0)

namespace
{
float Clamped(float progress)
{
    // Written as a negated test so that NaN, which fails every comparison, also becomes 0 and
    // never reaches the time or colour arithmetic.
    if (!(progress > 0.0f))
        return 0.0f;
    return progress > 1.0f ? 1.0f : progress;
}
} // namespace

bool CProgressControler::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Active", &CProgressControler::m_active));
    return true;
}

CProgressControler::CProgressControler() = default;
CProgressControler::~CProgressControler() = default;

float CProgressControler::GetDuration()
{
    return 1.0f;
}

void CProgressControler::ApplyProgress(float, const std::shared_ptr<CHierarchyObject>&) {}

bool CScenarioProgressControler::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Scenario", &CScenarioProgressControler::m_scenario));
    return true;
}

CScenarioProgressControler::CScenarioProgressControler() = default;
CScenarioProgressControler::~CScenarioProgressControler() = default;

// Without a scenario the transition has no length, in contrast to the base's 1 second.
float CScenarioProgressControler::GetDuration()
{
    const std::shared_ptr<CScenario> scenario = m_scenario.lock();
    return scenario ? scenario->CalculateDuration() : 0.0f;
}

void CScenarioProgressControler::ApplyProgress(float progress, const std::shared_ptr<CHierarchyObject>&)
{
    const std::shared_ptr<CScenario> scenario = m_scenario.lock();
    if (!scenario)
        return;
    // A scenario of 4 seconds at progress 0.25 is put at 1 second; progress 1.5 clamps to 1 and
    // gives 4. The length is read here again, so a changed scenario is followed at the next call.
    const float time = scenario->CalculateDuration() * Clamped(progress);
    scenario->SetTime(time);
    scenario->ApplyTime(time);
}

bool CColorProgressControler::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CColorProgressControler;
    type->AddField(CreateClassField("", "Time", &C::m_time));
    type->AddField(CreateClassField("", "Start", &C::m_start));
    type->AddField(CreateClassField("", "End", &C::m_end));
    return true;
}

CColorProgressControler::CColorProgressControler() = default;
CColorProgressControler::~CColorProgressControler() = default;

void CColorProgressControler::ApplyProgress(float progress, const std::shared_ptr<CHierarchyObject>& target)
{
    const float p = Clamped(progress);
    const auto object = std::dynamic_pointer_cast<CHierarchyObject2D>(target);
    if (!object)
        return;
    // Alpha is blended like the other channels. From 1.0 to 0.5 at p = 0.5 the result is 1.0 +
    // (0.5 - 1.0) x 0.5 = 0.75. The start and end colours themselves are not clamped.
    const auto blend = [p](float from, float to) { return from + (to - from) * p; };
    object->SetColor(color(blend(m_start.r, m_end.r), blend(m_start.g, m_end.g), blend(m_start.b, m_end.b),
                           blend(m_start.a, m_end.a)));
}

bool CHierarchySwitchController::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CHierarchySwitchController;
    type->AddField(CreateClassField("", "Back Switcher", &C::m_backSwitcher));
    type->AddField(CreateClassField("", "Map Switcher", &C::m_mapSwitcher));
    return true;
}

CHierarchySwitchController::CHierarchySwitchController() = default;
CHierarchySwitchController::~CHierarchySwitchController() = default;

void CHierarchySwitchController::ApplyProgress(float progress, const std::shared_ptr<CHierarchyObject>&)
{
    std::shared_ptr<CHierarchySwitcher> switcher;
    // Progress such as 0.99 picks no switcher, so an owner has to deliver the end value itself for
    // the switch to happen. Each further call at an end calls SwitchToTarget again, as nothing
    // records that it was done.
    if (progress <= 0.0f)
        switcher = m_backSwitcher.lock();
    else if (progress >= 1.0f)
        switcher = m_mapSwitcher.lock();
    if (switcher)
        switcher->SwitchToTarget();
}

// A new controller class needs its own line here.
void RegisterProgressControllerClasses()
{
    CProgressControler::GetStaticTypeInfo();
    CScenarioProgressControler::GetStaticTypeInfo();
    CColorProgressControler::GetStaticTypeInfo();
    CHierarchySwitchController::GetStaticTypeInfo();
}
} // namespace Tarvo

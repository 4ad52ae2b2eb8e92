/*
 * Turns the progress of an opening panel into something visible: a scenario wound to a point, a
 * blended colour, a moved object, or inventory items switched on and off. ApplyProgress computes
 * its result afresh from the behaviour's fields and the progress passed in and stores none of it,
 * so calls may jump forwards or backwards. The move also runs the other way: GetProgressAt turns a
 * pointer position into the progress that ApplyProgress would need to put the target there.
 */
#include "game/items/InvOpenBehavior.h"

#include "game/items/Inventory.h"
#include "objects/Scenario.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "scene2d/HierarchyObject2D.h"

#include <algorithm>
#include <cmath>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CInvOpenBehaviorScenario, 0)
TARVO_IMPLEMENT_CLASS(CInvOpenBehaviorColor, 0)
TARVO_IMPLEMENT_CLASS(CInvOpenBehaviorMove, 0)
TARVO_IMPLEMENT_CLASS(CInvOpenBehaviorItemsBlock, 0)

namespace InvOpenBehaviorFile
{
// The single-precision constants the easing and its inverse use.
constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;

float Clamp01(float progress)
{
    // NaN becomes 0, as below 0 would.
    if (!(progress > 0.0f))
        return 0.0f;
    return progress < 1.0f ? progress : 1.0f;
}
} // namespace InvOpenBehaviorFile

// ---- CInvOpenBehaviorScenario

bool CInvOpenBehaviorScenario::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Scenario", &CInvOpenBehaviorScenario::m_scenario));
    return true;
}

CInvOpenBehaviorScenario::CInvOpenBehaviorScenario() = default;
CInvOpenBehaviorScenario::~CInvOpenBehaviorScenario() = default;

std::shared_ptr<CScenario> CInvOpenBehaviorScenario::ResolveScenario()
{
    // An unset reference answers null at once; only a set one is resolved.
    return m_scenario.IsNull() ? nullptr : m_scenario.lock();
}

float CInvOpenBehaviorScenario::GetDuration()
{
    // The length of its tracks, known before the scenario ever played (the
    // length a scenario keeps is only found when it starts).
    const std::shared_ptr<CScenario> scenario = ResolveScenario();
    return scenario ? scenario->CalculateDuration() : 0.0f;
}

void CInvOpenBehaviorScenario::ApplyProgress(float progress, const std::shared_ptr<CHierarchyObject2D>&)
{
    const std::shared_ptr<CScenario> scenario = ResolveScenario();
    if (!scenario)
        return;
    // The duration is worked out from the tracks on each call, so edited tracks count at once.
    // With 4 seconds of tracks, a progress of 0.25 gives time 1.
    const float time = scenario->CalculateDuration() * InvOpenBehaviorFile::Clamp01(progress);
    scenario->SetTime(time);
    scenario->ApplyTime(time);
}

// ---- CInvOpenBehaviorColor

bool CInvOpenBehaviorColor::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CInvOpenBehaviorColor;
    type->AddField(CreateClassField("", "Time", &C::m_time));
    type->AddField(CreateClassField("", "Start", &C::m_start));
    type->AddField(CreateClassField("", "End", &C::m_end));
    return true;
}

CInvOpenBehaviorColor::CInvOpenBehaviorColor() = default;
CInvOpenBehaviorColor::~CInvOpenBehaviorColor() = default;

void CInvOpenBehaviorColor::ApplyProgress(float progress, const std::shared_ptr<CHierarchyObject2D>& target)
{
    if (!target)
        return;
    const float p = InvOpenBehaviorFile::Clamp01(progress);
    // Alpha is blended like the other components, so the target's own transparency is overwritten.
    // From alpha 1 to alpha 0, a progress of 0.25 gives 0.75. With both colours left at their
    // defaults the target turns opaque white.
    target->SetColor(color(m_start.r + p * (m_end.r - m_start.r), m_start.g + p * (m_end.g - m_start.g),
                           m_start.b + p * (m_end.b - m_start.b), m_start.a + p * (m_end.a - m_start.a)));
}

// ---- CInvOpenBehaviorMove

bool CInvOpenBehaviorMove::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CInvOpenBehaviorMove;
    type->AddField(CreateClassField("", "Time", &C::m_time));
    type->AddField(CreateClassField("", "Start", &C::m_start));
    type->AddField(CreateClassField("", "End", &C::m_end));
    type->AddField(CreateClassField("", "Linear", &C::m_linear));
    return true;
}

CInvOpenBehaviorMove::CInvOpenBehaviorMove() = default;
CInvOpenBehaviorMove::~CInvOpenBehaviorMove() = default;

float CInvOpenBehaviorMove::Ease(float progress)
{
    // The sine runs from -pi/2 to pi/2, which gives -1 to 1, and is then shifted and halved to 0
    // to 1. It starts and ends slowly: 0.25 gives about 0.146, 0.5 stays 0.5. The argument must
    // lie in [0, 1], since beyond 1 the curve falls again.
    return (std::sin(progress * InvOpenBehaviorFile::kPi - InvOpenBehaviorFile::kHalfPi) + 1.0f) * 0.5f;
}

float CInvOpenBehaviorMove::Unease(float progress)
{
    // Undoes the shift and the halving of Ease. The clamp keeps rounding from pushing the value
    // outside [-1, 1], where asin gives NaN. For 0.146 this is about -0.707, and the result is
    // 0.25 again.
    const float s = std::clamp(2.0f * progress - 1.0f, -1.0f, 1.0f);
    return (std::asin(s) + InvOpenBehaviorFile::kHalfPi) / InvOpenBehaviorFile::kPi;
}

void CInvOpenBehaviorMove::ApplyProgress(float progress, const std::shared_ptr<CHierarchyObject2D>& target)
{
    if (!target)
        return;
    float p = InvOpenBehaviorFile::Clamp01(progress);
    // Eased after the clamp, because Ease expects a value in [0, 1].
    if (!m_linear)
        p = Ease(p);
    target->SetPosition(m_start + p * (m_end - m_start));
}

float CInvOpenBehaviorMove::GetProgressAt(const vec2& point,
                                          const std::shared_ptr<CHierarchyObject2D>& target)
{
    if (!target)
        return 0.0f;
    const vec2 d = m_end - m_start;
    const float rawLength = std::sqrt(d.LengthSquared());
    // The unit direction from Start to End. For coinciding points it stays zero, which avoids a
    // division by zero and makes the projection below 0.
    const vec2 u = rawLength > 0.0f ? (1.0f / rawLength) * d : vec2();
    // The lower bound keeps the divisor above zero when Start equals End.
    const float length = std::clamp(rawLength, 0.001f, 3.4028235e38f);
    // The point in the frame the target's position is given in: its 2D
    // parent's, measured from the parent's pivot. Skipping the pivot would
    // put the dragged panel off the pointer by that pivot.
    vec2 inParent = point;
    if (const std::shared_ptr<CHierarchyObject2D> parent = target->GetParent2D())
        parent->GlobalToLocal(inParent, point, false);
    const vec2 offset = inParent - m_start;
    // Only the part of the offset along the line counts. With Start (0, 0), End (0, 200) and a
    // point at (37, 50) this is 50 / 200 = 0.25, and the 37 sideways is ignored.
    float t = (offset.x * u.x + offset.y * u.y) / length;
    t = InvOpenBehaviorFile::Clamp01(t);
    // An eased move needs the inverse curve here, or the target would lag or lead the pointer: a
    // position a quarter of the way along is reached at progress 0.333, not 0.25.
    return m_linear ? t : Unease(t);
}

// ---- CInvOpenBehaviorItemsBlock

bool CInvOpenBehaviorItemsBlock::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CInvOpenBehaviorItemsBlock;
    type->AddField(CreateClassField("", "Time", &C::m_time));
    type->AddField(CreateClassField("", "Block Threshold", &C::m_blockThreshold));
    return true;
}

CInvOpenBehaviorItemsBlock::CInvOpenBehaviorItemsBlock() = default;
CInvOpenBehaviorItemsBlock::~CInvOpenBehaviorItemsBlock() = default;

void CInvOpenBehaviorItemsBlock::ApplyProgress(float progress,
                                               const std::shared_ptr<CHierarchyObject2D>& target)
{
    // Only the game inventory: any other bar keeps its own rule.
    const auto inventory = std::dynamic_pointer_cast<CInventory>(target);
    if (!inventory)
        return;
    // The comparison is strict: with the default threshold 0.01 a progress of 0.01 still leaves
    // the items disabled. A threshold of 1 or more never enables them, and a negative one enables
    // them even at 0.
    inventory->SetItemsEnabled(m_blockThreshold < InvOpenBehaviorFile::Clamp01(progress));
}

void RegisterInvOpenBehaviorClasses()
{
    // The base comes first because the four kinds below derive from it.
    RegisterOpenBehaviorBaseClass();
    CInvOpenBehaviorScenario::GetStaticTypeInfo();
    CInvOpenBehaviorColor::GetStaticTypeInfo();
    CInvOpenBehaviorMove::GetStaticTypeInfo();
    CInvOpenBehaviorItemsBlock::GetStaticTypeInfo();
}
} // namespace Tarvo

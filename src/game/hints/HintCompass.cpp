/*
 * Turns a hint into a point on the screen and that point into a timed rotation of the arrow panel.
 * PointAtHint picks the object and hands its global position to PointTo, which stores the start,
 * the signed angle and the duration of the turn. Update plays these out over the following frames:
 * first the turn, then the rest, then the tremble. A new PointTo overwrites the stored turn, so
 * the arrow sets off again from wherever it stands.
 */
#include "game/hints/HintCompass.h"

#include "game/services/HintInventory.h"
#include "game/services/ZoomService.h"
#include "objects/GameServices.h"
#include "objects/HierarchySwitcher.h"
#include "objects/HintSearch.h"
#include "objects/LogicObject.h"
#include "objects/Timer.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "scene2d/HierarchyObject2D.h"

#include <cmath>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CHintCompass, 0)

namespace
{
constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;

// The 2D object a hint points the compass at, or empty.
std::shared_ptr<CHierarchyObject2D> HintTarget(const SHintData& hint)
{
    std::shared_ptr<CHierarchyObject> object;
    // The type is kept as an integer in the hint; a kind not listed here leaves the object empty.
    switch (EHintType(hint.Type))
    {
    case EHintType::CollectObject:
        object = hint.Pickable;
        break;
    case EHintType::UseObject:
        object = hint.Object;
        break;
    case EHintType::UseItemOnObject:
        // The item as the bar shows it: a collected item is drawn by its
        // slot, not at its own place, so the arrow pointed at that place
        // would point away from the item the player sees.
        if (const std::shared_ptr<IHintInventory> inventory = GetHintInventory())
            object = inventory->GetItemHintObject(hint.Item);
        break;
    case EHintType::Minigame:
        object = hint.Minigame;
        break;
    case EHintType::HoInstance:
        object = hint.HoItem;
        break;
    case EHintType::LocationSwitcher:
    case EHintType::MinigameSwitcher:
        object = hint.Switcher;
        break;
    case EHintType::ZoomSwitcher:
        object = hint.ZoomSwitcher;
        break;
    // A close-zoom hint carries no object of its own, so the frame is taken from the zoom content
    // shown at the moment of pointing.
    case EHintType::CloseZoom:
        if (const auto content =
                std::dynamic_pointer_cast<IZoomContent>(GetGameObjectServices().GetShownZoomContent()))
            object = content->GetHintFrameObject();
        break;
    default:
        break;
    }
    // An empty object and one that is not 2D both come out empty here, and PointAtHint then leaves
    // the arrow as it is.
    return std::dynamic_pointer_cast<CHierarchyObject2D>(object);
}
} // namespace

bool CHintCompass::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CHintCompass;
    SetFieldDescription(type->AddField(CreateClassField("", "Arrow panel", &C::m_arrow)),
                        "Panel which represents compass' arrow");
    SetFieldDescription(type->AddField(CreateClassField("", "Rotation speed", &C::m_rotationSpeed)),
                        "Speed of rotation in full circles per second");
    SetFieldDescription(type->AddField(CreateClassField("", "Stand still time", &C::m_standStillTime)),
                        "For how long should arrow stand still after pointing in right direction. If negative, "
                        "arrow will stand still forever");
    SetFieldDescription(type->AddField(CreateClassField("", "Clockwise tremble", &C::m_clockwiseTremble)),
                        "How far should arrow tremble clockwise");
    SetFieldDescription(
        type->AddField(CreateClassField("", "Counterclockwise tremble", &C::m_counterclockwiseTremble)),
        "How far should arrow tremble counterclockwise");
    return true;
}

CHintCompass::CHintCompass() = default;
CHintCompass::~CHintCompass() = default;

void CHintCompass::PointTo(const vec2& target)
{
    const std::shared_ptr<CPanel> arrow = m_arrow.lock();
    if (!arrow)
        return;
    const vec2 from = arrow->GetGlobalPosition();
    const float aim = vec2(0.0f, -1.0f).GetSignedAngle(vec2(target.x - from.x, target.y - from.y));
    // fmod keeps the sign of the rotation, so the start lies less than one full turn from zero and
    // a single correction below is enough for an aim within half a turn. Start 6.0 and aim 0.5
    // give -5.5, which becomes about 0.78: a short turn forward instead of a long one back.
    m_turnStart = std::fmod(arrow->GetGlobalRotation(), kTwoPi);
    float turn = aim - m_turnStart;
    if (turn > kPi)
        turn -= kTwoPi;
    if (turn < -kPi)
        turn += kTwoPi;
    m_turnAngle = turn;
    // Half a turn at the default speed of 0.2 takes 0.5 / 0.2 = 2.5 seconds. fabs is needed
    // because a counterclockwise turn is negative.
    m_turnDuration = std::fabs(turn / (m_rotationSpeed * kTwoPi));
    m_turnElapsed = 0.0f;
    m_standStillLeft = m_standStillTime;
}

void CHintCompass::PointAtHint(const std::shared_ptr<SHintData>& hint)
{
    if (!hint)
        return;
    if (const std::shared_ptr<CHierarchyObject2D> target = HintTarget(*hint))
        PointTo(target->GetGlobalPosition());
}

void CHintCompass::Update(float timeStep)
{
    CPanel::Update(timeStep);
    const std::shared_ptr<CPanel> arrow = m_arrow.lock();
    if (!arrow)
        return;
    // The rotation is worked out from the elapsed share of the turn, not added up frame by frame,
    // so the last step lands on the aimed angle. At 2.49 of 2.5 seconds a step of 0.02 passes the
    // end and progress is held at 1. A duration of zero skips this phase.
    if (m_turnDuration > m_turnElapsed)
    {
        m_turnElapsed += timeStep;
        const float progress = m_turnDuration > m_turnElapsed ? m_turnElapsed / m_turnDuration : 1.0f;
        arrow->SetRotation(m_turnStart + m_turnAngle * progress);
        return;
    }
    // With a negative m_standStillTime the counter keeps falling, but the first test alone holds
    // the arrow still.
    if (m_standStillTime < 0.0f || m_standStillLeft > 0.0f)
    {
        m_standStillLeft -= timeStep;
        return;
    }
    // Each step starts from the current rotation, so the steps add up. With both limits at 1.0 and
    // a step of 0.02 seconds, one update moves the arrow by at most 0.02 radians.
    arrow->SetRotation(arrow->GetRotation() + timeStep * RandomRange(-m_counterclockwiseTremble, m_clockwiseTremble));
}
} // namespace Tarvo

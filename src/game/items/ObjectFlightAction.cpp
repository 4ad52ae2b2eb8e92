/*
 * Moves a target object towards a destination at a constant speed, after an optional delay.
 * StartFlight records the starting position, Update advances that record and writes it to the
 * target, and Finish puts the target on the exact end point and fires "OnFinished". Arrival, a
 * lost target and a fast-forward all end in Finish. The target has to be set before StartFlight,
 * and the coordinate mode has to stay the same during a flight, because recorded and destination
 * positions are subtracted from each other.
 */
#include "game/items/ObjectFlightAction.h"

#include "io/IHierarchy.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/FunctionImpl.h"
#include "reflection/TriggerImpl.h"
#include "scene2d/HierarchyObject2D.h"

#include <cmath>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CObjectFlightAction, 0)

bool CObjectFlightAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CObjectFlightAction;
    type->AddField(CreateClassField("", "Target Object", &C::m_targetObject));
    type->AddField(CreateClassField("", "Destination Object", &C::m_destinationObject));
    type->AddField(CreateClassField("", "Destination Pos", &C::m_destinationPos));
    type->AddField(CreateClassField("", "Destination Shift", &C::m_destinationShift));
    type->AddField(CreateClassField("", "Destroy on finish", &C::m_destroyOnFinish));
    type->AddField(CreateClassField("", "Flight Speed", &C::m_flightSpeed));
    type->AddField(CreateClassField("", "Delay", &C::m_delay));
    type->AddField(CreateClassField("", "Absolute mode", &C::m_absoluteMode));
    ApplyFieldFlags(type->AddField(CreateClassField("", "m_Flying", &C::m_flying)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "m_SavedPos", &C::m_savedPos)), kFieldReadOnly);
    type->AddFunction(CreateFunctionDef("Stop", &C::Stop, 0));
    type->AddFunction(CreateFunctionDef("KillSelf", &C::KillSelf, 0));
    type->AddFunction(CreateFunctionDef("Finish", &C::Finish, 0));
    type->AddTrigger(CreateTriggerDef<void()>("OnFinished"));
    return true;
}

CObjectFlightAction::CObjectFlightAction() = default;
CObjectFlightAction::~CObjectFlightAction() = default;

void CObjectFlightAction::Stop()
{
    // The target stays where the last step left it and "OnFinished" is not fired; a later Finish
    // returns at once.
    m_flying = false;
}

void CObjectFlightAction::KillSelf()
{
    if (const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy())
        hierarchy->DestroyObject(GetGUID());
}

void CObjectFlightAction::StartFlight(bool start)
{
    // False is ignored; it does not stop a running flight.
    if (!start)
        return;
    const std::shared_ptr<CHierarchyObject2D> target = m_targetObject.lock();
    if (!target)
        return;
    // Starting again during a flight begins from the target's present position, with the full
    // delay.
    m_savedPos = TargetPosition(*target);
    m_flying = true;
    m_countdown = m_delay;
}

void CObjectFlightAction::SetTargetObject(const std::shared_ptr<CHierarchyObject2D>& target)
{
    m_targetObject = reference_ptr<CHierarchyObject2D>(target ? target->GetGUID() : KELM_GUID());
}

void CObjectFlightAction::SetDestinationObject(const std::shared_ptr<CHierarchyObject2D>& destination)
{
    // With null the flight uses the fixed m_destinationPos, which still holds the last position
    // copied from an earlier destination object.
    m_destinationObject = reference_ptr<CHierarchyObject2D>(destination ? destination->GetGUID() : KELM_GUID());
}

vec2 CObjectFlightAction::TargetPosition(const CHierarchyObject2D& target) const
{
    // Has to use the same space as PlaceTarget. In relative mode a destination object's position
    // is relative to its own parent, so it fits the target when both have the same parent.
    return m_absoluteMode ? target.GetGlobalPosition() : target.GetPosition();
}

void CObjectFlightAction::PlaceTarget(CHierarchyObject2D& target, const vec2& position) const
{
    if (m_absoluteMode)
        target.SetGlobalPosition(position);
    else
        target.SetPosition(position);
}

void CObjectFlightAction::UpdateDestination()
{
    // A flight without a destination object (the slots' glides) leaves
    // before anything is set up for the lock, which is out of line.
    if (m_destinationObject.IsNull())
        return;
    const auto follow = [this]() __attribute__((noinline))
    {
        // If the destination object is gone, m_destinationPos keeps its last value and the flight
        // goes on to that point.
        if (const std::shared_ptr<CHierarchyObject2D> destination = m_destinationObject.lock())
            m_destinationPos = TargetPosition(*destination);
    };
    follow();
}

CHierarchyObject2D* CObjectFlightAction::ParentTarget() const
{
    CHierarchyObject2D* const cached = m_targetObject.PeekAttached();
    // The peeked pointer holds no count, so it is given out only when it is the live parent. Null
    // does not mean that the target is gone, only that Update has to lock it.
    return cached != nullptr && static_cast<CHierarchyObject*>(cached) == LiveParentObject() ? cached : nullptr;
}

void CObjectFlightAction::Update(float timeStep)
{
    CHierarchyObject::Update(timeStep);
    if (!m_flying)
        return;
    // The step that uses up the delay already moves, by its whole time: with a delay of 0.5 and
    // steps of 0.2, two steps wait and the third moves.
    m_countdown -= timeStep;
    if (m_countdown > 0.0f)
        return;
    const float step = timeStep * m_flightSpeed;
    // An action moving its own parent (a slot's glide) reaches it without
    // taking a count: the parent's walk of its children outlives this step.
    // Any other target is locked for the step.
    std::shared_ptr<CHierarchyObject2D> held;
    CHierarchyObject2D* target = ParentTarget();
    if (target == nullptr)
    {
        held = m_targetObject.lock();
        target = held.get();
    }
    if (target == nullptr)
    {
        // A lost target still ends the flight normally, so content waiting for "OnFinished" is not
        // left waiting.
        Finish();
        return;
    }
    UpdateDestination();
    // Measured from the recorded position, not the target's own, so a move made by others during
    // the flight is overwritten.
    const vec2 d = m_destinationPos + m_destinationShift - m_savedPos;
    const float distance = std::sqrt(d.x * d.x + d.y * d.y);
    // At speed 300 a time step of 0.1 covers 30: with 100 left the target moves by 0.3 of d, with
    // 20 left the flight finishes.
    if (step > distance)
    {
        Finish();
        return;
    }
    // Guards the division: a step of zero gets here even when no distance is left.
    if (distance > 0.0f)
        m_savedPos += (step / distance) * d;
    PlaceTarget(*target, m_savedPos);
}

void CObjectFlightAction::Finish()
{
    if (!m_flying)
        return;
    // Firing may let content destroy the action; it stays alive to the end.
    const std::shared_ptr<CRttiClass> self = GetSelf();
    if (const std::shared_ptr<CHierarchyObject2D> target = m_targetObject.lock())
    {
        // Read again because a fast-forward comes here without passing through Update's own
        // refresh.
        UpdateDestination();
        PlaceTarget(*target, m_destinationPos + m_destinationShift);
    }
    // Cleared before the trigger, so that a Finish called by its content returns at once and the
    // flag of a flight started there is not overwritten.
    m_flying = false;
    FireTrigger("OnFinished");
    if (m_destroyOnFinish)
        KillSelf();
}

void CObjectFlightAction::FastForward()
{
    CHierarchyObject::FastForward();
    // Ends the flight even while the delay is still running.
    if (m_flying)
        Finish();
}
} // namespace Tarvo

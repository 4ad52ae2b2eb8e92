/*
 * Moves 2D scene objects with point masses and springs, one fixed step for each frame with a
 * positive time step. Loading wires the parts together: a physics object looks up its body, the
 * body finds the object it moves, and a joint adds itself to the bodies at its ends. Control then
 * runs from the object's Update into the body's Step, which asks its joints for accelerations and
 * writes the object's position. Objects, bodies and joint lists hold one another weakly, so a part
 * that has gone is skipped.
 */
#include "effects/Physics2D.h"

#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/DropDownList.h"
#include "reflection/Property.h"
#include "reflection/TypeInfo.h"
#include "scene/ObjectCollection.h"
#include "scene/PropertyGroups.h"
#include "widgets/WidgetSupport.h"

#include <cmath>

namespace Tarvo
{
namespace
{
float Length(const vec2& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}
} // namespace

// ---- CPhysicsObject2D

CStaticFieldRef CPhysicsObject2D::s_physicsBodyField;

TARVO_IMPLEMENT_CLASS(CPhysicsObject2D, 0)

bool CPhysicsObject2D::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    // OnLoad reads this static reference to find the body's group, so the field has to be
    // registered before an object loads.
    SetStaticFieldRef(s_physicsBodyField,
                      SetFieldListProvider(ApplyFieldFlags(type->AddField(CreateTriggerField("", "PhysicsBody")),
                                                           kFieldDropDown),
                                           &CPhysicsObject2D::CreateBodyClassList));
    return true;
}

std::shared_ptr<CDropDownList> CPhysicsObject2D::CreateBodyClassList()
{
    std::shared_ptr<CDropDownList> list = CDropDownList::CreateShared(kTypeIdString);
    if (list)
        FillClassDropDownList(list, "CPhysicsBody2D");
    return list;
}

CPhysicsObject2D::CPhysicsObject2D() = default;
CPhysicsObject2D::~CPhysicsObject2D() = default;

// This is the way a loading body claims an object that has none. A null body cuts the link, and
// the forwarding calls below then do nothing: an impulse sent meanwhile is lost, not kept for a
// later body.
void CPhysicsObject2D::SetBody(const std::shared_ptr<CPhysicsBody2D>& body)
{
    m_body = body;
}

void CPhysicsObject2D::AddJoint(const std::shared_ptr<CSpringJoint2D>& joint)
{
    if (const std::shared_ptr<CPhysicsBody2D> body = m_body.lock())
        body->AddJoint(joint);
}

void CPhysicsObject2D::AddImpulse(const vec2& impulse)
{
    if (const std::shared_ptr<CPhysicsBody2D> body = m_body.lock())
        body->AddImpulse(impulse);
}

void CPhysicsObject2D::AddForce(const vec2& force)
{
    if (const std::shared_ptr<CPhysicsBody2D> body = m_body.lock())
        body->AddForce(force);
}

void CPhysicsObject2D::Update(float timeStep)
{
    if (const std::shared_ptr<CPhysicsBody2D> body = m_body.lock(); body && timeStep > 0.0f)
    {
        const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
        body->Step(kStep, kStepRate, hierarchy ? hierarchy->GetTime() : 0.0f);
    }
    CPanel::Update(timeStep);
}

void CPhysicsObject2D::OnLoad()
{
    CPanel::OnLoad();
    const std::shared_ptr<IHierarchyObjectCollection> bodies =
        CollectGroupChildren(GetSharedSelf(), s_physicsBodyField.Get());
    const int count = bodies->GetCount();
    if (count > 1)
        TARVO_LOG_WARNING(2, "%s",
                          ("Object " + GetFullName() + " has more than one physics body! Using first one!").c_str());
    // The first entry may be of another class: the cast then leaves m_body empty, and a body that
    // loads later can still claim the object. With no entries, a link from an earlier load is
    // cleared.
    if (count > 0)
        m_body = std::dynamic_pointer_cast<CPhysicsBody2D>(bodies->GetObject(0));
    else
        m_body.reset();
}

void CPhysicsObject2D::DragEnd(SDragGestureEventInfo*)
{
    if (const std::shared_ptr<CPhysicsBody2D> body = m_body.lock())
        body->WakeUp();
}

// ---- CPhysicsBody2D

TARVO_IMPLEMENT_CLASS(CPhysicsBody2D, 0)

bool CPhysicsBody2D::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

CPhysicsBody2D::CPhysicsBody2D() = default;
CPhysicsBody2D::~CPhysicsBody2D() = default;

void CPhysicsBody2D::Step(float, float, float) {}

// A new joint does not wake the body, so a sleeping body first feels it after something else calls
// WakeUp.
void CPhysicsBody2D::AddJoint(const std::shared_ptr<CSpringJoint2D>& joint)
{
    m_joints.push_back(joint);
}

void CPhysicsBody2D::WakeUp()
{
    m_awake = true;
}

void CPhysicsBody2D::AddImpulse(const vec2& impulse)
{
    m_impulses.push_back(impulse);
    WakeUp();
}

void CPhysicsBody2D::AddForce(const vec2& force)
{
    // Step does not empty this list, so forces add up: two calls with (0, 5) push with (0, 10)
    // from then on.
    m_forces.push_back(force);
    WakeUp();
}

void CPhysicsBody2D::OnLoad()
{
    CHierarchyObject::OnLoad();
    // A body can sit directly below its object or one level deeper, under the group's child. The
    // grandparent is kept when it is a physics object; otherwise the parent is taken, which leaves
    // m_object empty when that is not a 2D object.
    const std::shared_ptr<CHierarchyObject> parent = GetParentObject();
    const std::shared_ptr<CHierarchyObject> grandparent = parent ? parent->GetParentObject() : nullptr;
    std::shared_ptr<CHierarchyObject2D> object;
    if (grandparent)
        object = std::dynamic_pointer_cast<CHierarchyObject2D>(grandparent);
    if (parent && !std::dynamic_pointer_cast<CPhysicsObject2D>(object))
        object = std::dynamic_pointer_cast<CHierarchyObject2D>(parent);
    m_object = object;
    // The physics object chose its body when it loaded (the first of its
    // group); a body only claims a physics object that has none, so that the
    // first body stays the one used.
    if (const std::shared_ptr<CPhysicsObject2D> owner = std::dynamic_pointer_cast<CPhysicsObject2D>(object);
        owner && !owner->GetBody())
        owner->SetBody(std::static_pointer_cast<CPhysicsBody2D>(GetSelf()));
    if (!IsDataOnlyObject(*this))
        WakeUp();
}

// ---- CPhysicsBodyPoint2D

TARVO_IMPLEMENT_CLASS(CPhysicsBodyPoint2D, 0)

bool CPhysicsBodyPoint2D::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    // OnPropertyChange compares this name to refresh the inverse mass, so both strings must stay
    // equal.
    SetFieldDescription(type->AddField(CreateClassField("", "Mass", &CPhysicsBodyPoint2D::m_mass)),
                        "Mass of the object");
    ApplyFieldFlags(
        type->AddField(CreateClassField("Current velocity of the object", "Velocity", &CPhysicsBodyPoint2D::m_velocity)),
        kFieldReadOnly);
    return true;
}

CPhysicsBodyPoint2D::CPhysicsBodyPoint2D() = default;
CPhysicsBodyPoint2D::~CPhysicsBodyPoint2D() = default;

// Example: a mass of 4 gives 0.25. A mass of 1e-39 passes the first test, but its inverse exceeds
// the float range and becomes infinity, so the result is 0. A mass that is not a number fails the
// comparison and also gives 0.
void CPhysicsBodyPoint2D::UpdateInverseMass()
{
    // A mass of 0 or less, or one whose inverse is not a finite number, makes
    // the body immovable instead of dividing by zero.
    const float inverse = m_mass > 0.0f ? 1.0f / m_mass : 0.0f;
    m_inverseMass = std::isfinite(inverse) ? inverse : 0.0f;
}

void CPhysicsBodyPoint2D::OnLoad()
{
    CPhysicsBody2D::OnLoad();
    UpdateInverseMass();
}

void CPhysicsBodyPoint2D::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CPhysicsBody2D::OnPropertyChange(field);
    if (field && field->GetName() == "Mass")
        UpdateInverseMass();
}

void CPhysicsBodyPoint2D::Step(float step, float, float)
{
    if (!m_awake)
        return;
    const std::shared_ptr<CHierarchyObject2D> object = m_object.lock();
    if (!object)
        return;
    // The exact comparison works because UpdateInverseMass stores exactly 0 for an immovable body.
    // The forces are kept here, so they act again if the mass changes and the body is woken.
    if (m_inverseMass == 0.0f)
    {
        // Immovable: nothing pushes it, and it rests.
        m_impulses.clear();
        m_velocity = vec2(0.0f, 0.0f);
        m_awake = false;
        return;
    }

    // The accelerations of this step, all from the state at its start.
    vec2 acceleration(0.0f, 0.0f);
    const KELM_GUID& self = object->GetGUID();
    for (const std::weak_ptr<CSpringJoint2D>& entry : m_joints)
    {
        const std::shared_ptr<CSpringJoint2D> joint = entry.lock();
        if (!joint)
            continue;
        // Positions are read live: when both ends have bodies, the one stepped second in a frame
        // already sees where the first has moved.
        const vec2 delta = joint->GetDelta();
        const float length = Length(delta);
        // Two ends at one point have no direction; the zero axis avoids 0 / 0, whose not-a-number
        // result would spread into the velocity and the position.
        vec2 axis = length > 0.0f ? vec2(delta.x / length, delta.y / length) : vec2(0.0f, 0.0f);
        // The axis points from the other end to the body: delta runs from A to
        // B, so it is turned round unless the body is node B.
        const std::shared_ptr<CHierarchyObject2D> nodeB = joint->GetNodeB();
        if (!nodeB || nodeB->GetGUID() != self)
            axis = vec2(-axis.x, -axis.y);
        // Example: the body is node A at (0, 0), node B is at (3, 0), and x0 = 1, k = 2, b = 1,
        // inverse mass 1. The axis is turned to (-1, 0); at rest the speed is 0 and along is (3 -
        // 1) x -2 = -4, so the acceleration is (4, 0), towards node B.
        const float speed = axis.x * m_velocity.x + axis.y * m_velocity.y;
        const float along = joint->GetAcceleration(m_inverseMass, speed);
        acceleration.x += along * axis.x;
        acceleration.y += along * axis.y;
    }
    if (!m_impulses.empty() || !m_forces.empty())
    {
        // Both kinds are summed as forces over the step: with mass 1 and a step of 1/60, an
        // impulse of (60, 0) changes the velocity by (1, 0).
        vec2 total(0.0f, 0.0f);
        for (const vec2& impulse : m_impulses)
            total = vec2(total.x + impulse.x, total.y + impulse.y);
        for (const vec2& force : m_forces)
            total = vec2(total.x + force.x, total.y + force.y);
        acceleration.x += total.x * m_inverseMass;
        acceleration.y += total.y * m_inverseMass;
    }

    // One explicit Euler step: the position moves with the velocity from
    // before this step's change.
    if (m_velocity.x != 0.0f || m_velocity.y != 0.0f)
    {
        const vec2 position = object->GetGlobalPosition();
        object->SetGlobalPosition(vec2(position.x + m_velocity.x * step, position.y + m_velocity.y * step));
    }
    const vec2 change(acceleration.x * step, acceleration.y * step);
    m_velocity = vec2(m_velocity.x + change.x, m_velocity.y + change.y);
    // The impulses have now had their one step. Falling asleep below keeps the small remaining
    // velocity, so a woken body goes on with it. The squared limit means a speed below 0.001 and,
    // for a step of 1/60, an acceleration below about 0.06.
    m_impulses.clear();
    // Asleep when slow and not being sped up: a body that a spring or a force
    // still pulls keeps going (it would freeze at a turning point otherwise).
    if (m_velocity.x * m_velocity.x + m_velocity.y * m_velocity.y < kSleepSpeedSquared &&
        change.x * change.x + change.y * change.y < kSleepSpeedSquared)
        m_awake = false;
}

// ---- CSpringJoint2D

TARVO_IMPLEMENT_CLASS(CSpringJoint2D, 0)

bool CSpringJoint2D::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetFieldDescription(type->AddField(CreateClassField("", "k", &CSpringJoint2D::m_k)), "Spring constant");
    SetFieldDescription(type->AddField(CreateClassField("", "b", &CSpringJoint2D::m_b)), "Spring dumping factor");
    SetFieldDescription(type->AddField(CreateClassField("", "x0", &CSpringJoint2D::m_restLength)),
                        "Spring resting length");
    SetFieldDescription(
        type->AddField(CreateClassField("", "Init rest from position", &CSpringJoint2D::m_initRestFromPosition)),
        "Tells to init spring rest distance from initial positions");
    SetFieldDescription(type->AddField(CreateClassField("", "Node A", &CSpringJoint2D::m_nodeA)),
                        "Object at the one end of the spring");
    SetFieldDescription(type->AddField(CreateClassField("", "Node B", &CSpringJoint2D::m_nodeB)),
                        "Object at the secont end of the spring");
    ApplyFieldFlags(type->AddField(CreateClassField("", "initialized", &CSpringJoint2D::m_initialized)),
                    kFieldReadOnly);
    return true;
}

CSpringJoint2D::CSpringJoint2D() = default;
CSpringJoint2D::~CSpringJoint2D() = default;

vec2 CSpringJoint2D::GetDelta()
{
    const std::shared_ptr<CHierarchyObject2D> a = m_nodeA.lock();
    const std::shared_ptr<CHierarchyObject2D> b = m_nodeB.lock();
    const vec2 pa = a ? a->GetGlobalPosition() : GetGlobalPosition();
    const vec2 pb = b ? b->GetGlobalPosition() : GetGlobalPosition();
    return vec2(pb.x - pa.x, pb.y - pa.y);
}

// The sign is along the axis that points away from the other end: a length of 0.5 with x0 = 1, k =
// 2 and inverse mass 1 gives -0.5 x -2 = 1, a push apart. A positive speed, moving away, lowers
// the result.
float CSpringJoint2D::GetAcceleration(float inverseMass, float speed)
{
    return (Length(GetDelta()) - m_restLength) * (m_k * -inverseMass) - m_b * speed;
}

void CSpringJoint2D::OnLoad()
{
    CHierarchyObject2D::OnLoad();
    const std::shared_ptr<CHierarchyObject2D> a = m_nodeA.lock();
    const std::shared_ptr<CHierarchyObject2D> b = m_nodeB.lock();
    if (!IsDataOnlyObject(*this) && !m_initialized)
    {
        // With at least one resolved end the rest length is measured: ends at (0, 0) and (3, 4)
        // give 5, so the spring starts without pulling. With neither, the distance would be 0, so
        // the given x0 stays.
        if (m_initRestFromPosition && (a || b))
        {
            const vec2 pa = a ? a->GetGlobalPosition() : GetGlobalPosition();
            const vec2 pb = b ? b->GetGlobalPosition() : GetGlobalPosition();
            m_restLength = Length(vec2(pb.x - pa.x, pb.y - pa.y));
        }
        if (const std::shared_ptr<IProperty> initialized = FindProperty("initialized", ""))
            initialized->SetValue(true);
    }
    // This stands outside the branch above because a body's joint list is not a registered field:
    // a joint that is already initialized must still add itself after loading.
    const std::shared_ptr<CSpringJoint2D> self = std::static_pointer_cast<CSpringJoint2D>(GetSelf());
    if (const std::shared_ptr<CPhysicsObject2D> physics = std::dynamic_pointer_cast<CPhysicsObject2D>(a))
        physics->AddJoint(self);
    if (const std::shared_ptr<CPhysicsObject2D> physics = std::dynamic_pointer_cast<CPhysicsObject2D>(b))
        physics->AddJoint(self);
}
} // namespace Tarvo

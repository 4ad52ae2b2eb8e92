#pragma once
// A small mass-spring layer for 2D scene objects.
//
// CPhysicsObject2D is a panel that owns a body (the first CPhysicsBody2D in
// its group "PhysicsBody": under a child of that name, or a direct child
// named "PhysicsBody_..."). Every frame with a positive time step it advances
// the body by exactly one step of 1/60 s, whatever the frame's length (no
// accumulation: at other frame rates the motion runs faster or slower than
// real time); a frame of length 0 steps nothing.
//
// CPhysicsBodyPoint2D is a point mass that moves the global position of its
// object (the physics object it belongs to). A step of length h, in 32-bit
// floats, is one explicit Euler step: the accelerations are taken from the
// state at the start of the step, the position moves by velocity x h (the
// velocity from before the step) and the velocity by acceleration x h.
// - Each spring joint adds a x n, where n is the unit vector from the joint's
//   other end to the body and a = the joint's GetAcceleration(inverse mass,
//   n . velocity) = (length - x0) x (k x -inverse mass) - b x (n . velocity)
//   (the damping is not divided by the mass). A stretched spring pulls the
//   body towards the other end, a compressed one pushes it away, and the
//   damping slows the body along the axis; two ends at one point add nothing.
// - Impulses (kept for one step) and forces (kept) add F x inverse mass.
// - The body falls asleep when, at the end of the step, speed^2 < 1e-6 and
//   the step changed the velocity by less than that much too (a body that a
//   spring or a force still pulls, as at the turning point of a swing, stays
//   awake). It stays asleep (not stepped) until WakeUp, an impulse, a force,
//   the end of a drag of its physics object, or a load in a game scene.
// A body whose "Mass" is 0 or less (or not a number) is immovable: its
// inverse mass is 0 and a step leaves its place, velocity 0 and puts it to
// sleep. The inverse mass follows "Mass" when the body loads and whenever the
// property changes.
//
// CSpringJoint2D ties "Node A" and "Node B" together (an end whose reference
// does not resolve is the joint's own global position). With "Init rest from
// position", the first load in a game scene measures "x0" from the ends and
// sets "initialized" through the property system, so that a saved joint keeps
// its rest length. At every load the joint registers itself with the body of
// each end that is a physics object whose body is already known (objects load
// parents first, in child order: a joint placed before its bodies finds none).
//
// Main thread only, inside the scene's update.
#include "reflection/Reference.h"
#include "scene2d/HierarchyObject2D.h"
#include "widgets/Panel.h"

#include <memory>
#include <vector>

namespace Tarvo
{
class CDropDownList;
class CPhysicsBody2D;
class CSpringJoint2D;

class CPhysicsObject2D : public CPanel
{
    TARVO_DECLARE_CLASS(CPhysicsObject2D, CPanel)

public:
    // The fixed step the object gives its body, and its rate.
    static constexpr float kStep = 1.0f / 60.0f;
    static constexpr float kStepRate = 60.0f;

    CPhysicsObject2D();
    ~CPhysicsObject2D() override;

    // The choices of "PhysicsBody": "..." then CPhysicsBody2D and every class
    // derived from it.
    static std::shared_ptr<CDropDownList> CreateBodyClassList();

    // Keeps a weak reference to the body, replacing the previous one.
    virtual void SetBody(const std::shared_ptr<CPhysicsBody2D>& body);
    // Each goes to the body when it is alive; nothing otherwise.
    virtual void AddJoint(const std::shared_ptr<CSpringJoint2D>& joint);
    virtual void AddImpulse(const vec2& impulse);
    virtual void AddForce(const vec2& force);

    std::shared_ptr<CPhysicsBody2D> GetBody() const { return m_body.lock(); }

    // One body step when dt > 0, then the panel's update.
    void Update(float timeStep) override;
    // The panel's load, then the body from the group "PhysicsBody" (the first
    // of several, with a warning).
    void OnLoad() override;
    // Only wakes the body: the physics, not the pointer, places the object.
    void DragEnd(SDragGestureEventInfo* info) override;

    static CStaticFieldRef s_physicsBodyField;

private:
    std::weak_ptr<CPhysicsBody2D> m_body;
};

class CPhysicsBody2D : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CPhysicsBody2D, CHierarchyObject)

public:
    CPhysicsBody2D();
    ~CPhysicsBody2D() override;

    // Advances the body by one step of the given length (rate: steps per
    // second; time: the hierarchy's time). Nothing here.
    virtual void Step(float step, float rate, float time);
    // Appends a weak reference (the same joint may be added twice).
    virtual void AddJoint(const std::shared_ptr<CSpringJoint2D>& joint);
    virtual void WakeUp();
    // Appends to the impulses (one step) or the forces (kept), then WakeUp.
    virtual void AddImpulse(const vec2& impulse);
    virtual void AddForce(const vec2& force);

    bool IsAwake() const { return m_awake; }
    std::shared_ptr<CHierarchyObject2D> GetObject() const { return m_object.lock(); }
    size_t GetJointCount() const { return m_joints.size(); }
    const std::vector<vec2>& GetForces() const { return m_forces; }

    // The base load; then the object: the grandparent when it is a physics
    // object, else the parent (as a 2D object); a physics object takes the
    // body; outside editor hierarchies the body wakes up.
    void OnLoad() override;

protected:
    std::weak_ptr<CHierarchyObject2D> m_object;
    std::vector<std::weak_ptr<CSpringJoint2D>> m_joints;
    bool m_awake = false;
    std::vector<vec2> m_impulses;
    std::vector<vec2> m_forces;
};

class CPhysicsBodyPoint2D : public CPhysicsBody2D
{
    TARVO_DECLARE_CLASS(CPhysicsBodyPoint2D, CPhysicsBody2D)

public:
    // speed^2 (and squared velocity change) below which a body falls asleep at the end of a step.
    static constexpr float kSleepSpeedSquared = 0.000001f;

    CPhysicsBodyPoint2D();
    ~CPhysicsBodyPoint2D() override;

    void Step(float step, float rate, float time) override;

    const vec2& GetVelocity() const { return m_velocity; }
    void SetVelocity(const vec2& velocity) { m_velocity = velocity; }
    float GetMass() const { return m_mass; }
    float GetInverseMass() const { return m_inverseMass; }

    // The base load, then the inverse mass from "Mass".
    void OnLoad() override;
    // "Mass": the inverse mass follows.
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;

private:
    void UpdateInverseMass();

    vec2 m_velocity{0.0f, 0.0f};
    float m_mass = 1.0f;
    float m_inverseMass = 1.0f;
};

class CSpringJoint2D : public CHierarchyObject2D
{
    TARVO_DECLARE_CLASS(CSpringJoint2D, CHierarchyObject2D)

public:
    CSpringJoint2D();
    ~CSpringJoint2D() override;

    // P_B - P_A (global positions; an unresolved end is the joint's own).
    vec2 GetDelta();
    // (|GetDelta()| - x0) x (k x -inverseMass) - b x speed.
    float GetAcceleration(float inverseMass, float speed);

    float GetRestLength() const { return m_restLength; }
    bool HasRestLength() const { return m_initialized; }
    std::shared_ptr<CHierarchyObject2D> GetNodeA() { return m_nodeA.lock(); }
    std::shared_ptr<CHierarchyObject2D> GetNodeB() { return m_nodeB.lock(); }

    void OnLoad() override;

private:
    float m_k = 2.0f;
    float m_b = 1.0f;
    float m_restLength = 0.0f;
    bool m_initRestFromPosition = true;
    bool m_initialized = false;
    reference_ptr<CHierarchyObject2D> m_nodeA;
    reference_ptr<CHierarchyObject2D> m_nodeB;
};
} // namespace Tarvo

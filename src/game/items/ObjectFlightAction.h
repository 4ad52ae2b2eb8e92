#pragma once
// CObjectFlightAction: moves its "Target Object" in a straight line at
// "Flight Speed" units per second to "Destination Pos" (the position of
// "Destination Object" while that exists) plus "Destination Shift", after
// "Delay" seconds, and fires "OnFinished" on arrival. Positions are global in
// "Absolute mode", relative to the target's parent otherwise. The flight keeps
// its current position in "m_SavedPos" and writes it to the target each step,
// so a reloaded flight ("m_Flying" and "m_SavedPos" are saved) goes on from
// there; the delay is not saved and a reloaded flight moves from its first
// update. With "Destroy on finish" the action removes itself after
// "OnFinished". A target that is gone finishes the flight without moving
// anything. Movable panels drive it through IObjectFlight.
//
// Main thread only.
#include "game/items/ObjectFlight.h"
#include "reflection/Reference.h"
#include "scene/HierarchyObject.h"
#include "values/MathTypes.h"

namespace Tarvo
{
class CHierarchyObject2D;

class CObjectFlightAction : public CHierarchyObject, public IObjectFlight
{
    TARVO_DECLARE_CLASS(CObjectFlightAction, CHierarchyObject)

public:
    CObjectFlightAction();
    ~CObjectFlightAction() override;

    // Clears "m_Flying": the target stays where it is, nothing fires.
    virtual void Stop();
    // Has the hierarchy destroy this action.
    virtual void KillSelf();
    // With true: records the target's position as the start and flies (after
    // the delay); nothing without a target, or with false.
    virtual void StartFlight(bool start);
    void StartFlight() override { StartFlight(true); }
    // While flying: puts the target on the destination, stops, fires
    // "OnFinished" and, with "Destroy on finish", removes the action.
    void Finish();

    void SetTargetObject(const std::shared_ptr<CHierarchyObject2D>& target) override;
    virtual void SetDestinationObject(const std::shared_ptr<CHierarchyObject2D>& destination);
    void SetDestinationPos(const vec2& position) override { m_destinationPos = position; }
    void SetDestroyOnFinish(bool destroy) override { m_destroyOnFinish = destroy; }
    virtual void SetDestinationShift(const vec2& shift) { m_destinationShift = shift; }
    void SetFlightSpeed(float speed) override { m_flightSpeed = speed; }
    void SetAbsoluteMode(bool absolute) override { m_absoluteMode = absolute; }
    bool IsFlying() const override { return m_flying; }
    void FinishFlight() override { Finish(); }

    const vec2& GetSavedPos() const { return m_savedPos; }
    const vec2& GetDestinationPos() const { return m_destinationPos; }

    bool IsBusy() const override { return m_flying; }
    using CHierarchyObject::IsBusy;
    void FastForward() override;
    void Update(float timeStep) override;

private:
    void UpdateDestination();
    // The target when it is this action's parent, else null. Inline in
    // every step (defined next to Update, its only caller).
    [[gnu::always_inline]] inline CHierarchyObject2D* ParentTarget() const;
    void PlaceTarget(CHierarchyObject2D& target, const vec2& position) const;
    vec2 TargetPosition(const CHierarchyObject2D& target) const;

    float m_flightSpeed = 100.0f;
    float m_delay = 0.0f;
    float m_countdown = 0.0f;
    vec2 m_destinationShift;
    bool m_flying = false;
    bool m_destroyOnFinish = false;
    bool m_absoluteMode = true;
    vec2 m_savedPos;
    vec2 m_destinationPos;
    reference_ptr<CHierarchyObject2D> m_targetObject;
    reference_ptr<CHierarchyObject2D> m_destinationObject;
};
} // namespace Tarvo

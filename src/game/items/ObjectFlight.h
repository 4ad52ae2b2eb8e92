#pragma once
// IObjectFlight: what a movable panel needs of the object that flies it to
// its final position (the object flight action, made by class name as a child
// of the panel): the setters of the flight and its start. The action lives
// above the items; it answers this interface so that panels can drive it.
//
// Main thread only.
#include "values/MathTypes.h"

#include <memory>

namespace Tarvo
{
class CHierarchyObject2D;

class IObjectFlight
{
public:
    virtual ~IObjectFlight() = default;
    // false: positions relative to the target's parent; true: global positions.
    virtual void SetAbsoluteMode(bool absolute) = 0;
    virtual void SetDestinationPos(const vec2& position) = 0;
    virtual void SetDestroyOnFinish(bool destroy) = 0;
    virtual void SetTargetObject(const std::shared_ptr<CHierarchyObject2D>& target) = 0;
    // Distance per second.
    virtual void SetFlightSpeed(float speed) = 0;
    // Starts from the target's current position (nothing without a target).
    virtual void StartFlight() = 0;
    virtual bool IsFlying() const = 0;
    // Puts the target on the destination at once and ends the flight.
    virtual void FinishFlight() = 0;
};
} // namespace Tarvo

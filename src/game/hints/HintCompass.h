#pragma once
// CHintCompass: a panel whose arrow panel ("Arrow panel") turns toward the
// target of each hint the hint system shows. The arrow turns the shorter way
// at "Rotation speed" full turns per second, rests "Stand still time"
// seconds (for ever when negative), then trembles at random between
// "Counterclockwise tremble" and "Clockwise tremble" radians per second
// until the next hint. Rotation 0 points the arrow along (0, -1); a positive
// change turns it clockwise on the screen. Nothing of it is saved.
//
// Main thread only.
#include "reflection/Reference.h"
#include "values/MathTypes.h"
#include "widgets/Panel.h"

#include <memory>

namespace Tarvo
{
struct SHintData;

class CHintCompass : public CPanel
{
    TARVO_DECLARE_CLASS(CHintCompass, CPanel)

public:
    CHintCompass();
    ~CHintCompass() override;

    void Update(float timeStep) override;
    // Starts a turn toward the global position.
    virtual void PointTo(const vec2& target);
    // Points at the object the hint names (the item for an item use, the
    // close-up's frame for closing it); hints without a target change nothing.
    virtual void PointAtHint(const std::shared_ptr<SHintData>& hint);

private:
    reference_ptr<CPanel> m_arrow;
    float m_rotationSpeed = 0.2f;
    float m_standStillTime = 1.0f;
    float m_clockwiseTremble = 1.0f;
    float m_counterclockwiseTremble = 1.0f;
    float m_turnStart = 0.0f;
    float m_turnAngle = 0.0f;
    float m_turnElapsed = 0.0f;
    float m_turnDuration = 0.0f;
    float m_standStillLeft = 0.0f;
};
} // namespace Tarvo

#pragma once
// The fly-to actions: fly "Target Object2D" to where "End Position Object2D"
// stands when the action fires (both global positions read once, then), in
// global coordinates, over "Type Value" seconds ("Type" ConstTime) or at
// "Type Value" units per second (ConstSpeed). CFlyToAction flies in a straight
// line; CFlyToSinAction along the line with a sine-shaped sideways offset
// ("Amplitude", "Repetitions" half waves). The flight runs through the
// target's own flight support, which drops any flight it was running; a
// flight that cannot start (a time or speed not above 0, a constant-speed
// straight flight whose start is its end) moves nothing and fires nothing, and
// the action still answers true. A missing target or end object is logged
// and answers false.
//
// Main thread only.
#include "reflection/Reference.h"
#include "scene/ActionLogic.h"

#include <memory>

namespace Tarvo
{
class CHierarchyObject2D;
class CObject2DFlight;

class CFlyToAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CFlyToAction, CActionLogic)

public:
    enum EFlightType : int
    {
        kConstTime = 0,
        kConstSpeed = 1,
    };

    CFlyToAction();
    ~CFlyToAction() override;

    bool DoFireAction() override;
    // A new flight of the action's shape; empty when none could be made.
    virtual std::shared_ptr<CObject2DFlight> CreateFlightObject();

    void SetType(int type) { m_type = type; }
    void SetTypeValue(float value) { m_typeValue = value; }
    int GetType() const { return m_type; }
    float GetTypeValue() const { return m_typeValue; }

private:
    reference_ptr<CHierarchyObject2D> m_target;
    reference_ptr<CHierarchyObject2D> m_endPosition;
    int m_type = kConstTime;
    float m_typeValue = 1.0f;
};

class CFlyToSinAction : public CFlyToAction
{
    TARVO_DECLARE_CLASS(CFlyToSinAction, CFlyToAction)

public:
    CFlyToSinAction();
    ~CFlyToSinAction() override;

    // A sine flight (Amplitude, Repetitions); repetitions below 1 are logged
    // and used as they are.
    std::shared_ptr<CObject2DFlight> CreateFlightObject() override;

    void SetAmplitude(float amplitude) { m_amplitude = amplitude; }
    void SetRepetitions(int repetitions) { m_repetitions = repetitions; }

private:
    float m_amplitude = 10.0f;
    int m_repetitions = 1;
};
} // namespace Tarvo

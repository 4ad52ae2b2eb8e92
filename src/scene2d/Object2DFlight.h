#pragma once
// CObject2DFlight: moves a 2D object in a straight line from a start point to
// an end point, over a time (mode 0: value seconds) or at a speed (mode 1:
// value pixels per second). The object holds its flight; the flight holds the
// object weakly, so an object destroyed mid-flight just ends it silently.
// Positions are set through SetGlobalPosition (global) or SetPosition.
//
// CObject2DSinFlight: the same line with a sideways sine offset: at progress t
// the point is start + t (end - start) + N amplitude sin(repetitions pi t),
// N the unit normal (d.y, -d.x) of the line (zero when start is end). Whole
// repetitions give no offset at both ends; the sign of the amplitude picks
// the side. At a speed its duration counts the wave's extra length as
// sqrt(2) |amplitude| repetitions.
#include "values/MathTypes.h"

#include <memory>

namespace Tarvo
{
class CHierarchyObject2D;

class CObject2DFlight
{
public:
    CObject2DFlight() = default;
    virtual ~CObject2DFlight();

    // Stores the flight and computes its duration; true and running when the
    // duration could be computed and is above 0. Nothing moves yet.
    bool Start(const std::shared_ptr<CHierarchyObject2D>& object, const vec2& start, const vec2& end, float value,
               bool global, int mode);
    // Advances by dt seconds while running and the object exists: the point
    // for elapsed / duration, or Finish once that reaches 1.
    void Update(float dt);
    // While running: stops, puts the object exactly on the end point and
    // tells it (FlightFinished) when it still exists.
    void Finish();
    bool IsRunning() const { return m_running; }
    float GetDuration() const { return m_duration; }
    float GetElapsed() const { return m_elapsed; }
    // Seconds left (0 when not running).
    float GetRemaining() const;
    // Where the flight ends, and whether that point is global.
    const vec2& GetEnd() const { return m_end; }
    bool IsGlobal() const { return m_global; }

protected:
    // Mode 0: value; mode 1: distance / value (value must be above 0); other modes fail.
    virtual bool ComputeDuration();
    // The point at t (0 start, 1 end).
    virtual vec2 Interpolate(float t) const;
    void MoveTo(CHierarchyObject2D& object, const vec2& point) const;

    std::weak_ptr<CHierarchyObject2D> m_object;
    bool m_running = false;
    vec2 m_start;
    vec2 m_end;
    float m_value = 0.0f;
    bool m_global = false;
    int m_mode = 0;
    float m_duration = 0.0f;
    float m_elapsed = 0.0f;
};

class CObject2DSinFlight : public CObject2DFlight
{
public:
    CObject2DSinFlight(float amplitude, int repetitions);
    ~CObject2DSinFlight() override;

    float GetAmplitude() const { return m_amplitude; }
    int GetRepetitions() const { return m_repetitions; }

protected:
    bool ComputeDuration() override;
    vec2 Interpolate(float t) const override;

private:
    float m_amplitude;
    int m_repetitions;
};
} // namespace Tarvo

#include "scene2d/Object2DFlight.h"

#include "scene2d/HierarchyObject2D.h"

#include <cmath>

namespace Tarvo
{
CObject2DFlight::~CObject2DFlight() = default;

bool CObject2DFlight::Start(const std::shared_ptr<CHierarchyObject2D>& object, const vec2& start, const vec2& end,
                            float value, bool global, int mode)
{
    m_object = object;
    m_start = start;
    m_end = end;
    m_value = value;
    m_global = global;
    m_mode = mode;
    m_duration = 0.0f;
    m_elapsed = 0.0f;
    // A duration that is not a number never reaches its end: refused as well.
    m_running = ComputeDuration() && m_duration > 0.0f && std::isfinite(m_duration);
    return m_running;
}

bool CObject2DFlight::ComputeDuration()
{
    if (m_mode == 0)
    {
        m_duration = m_value;
        return true;
    }
    if (m_mode == 1 && m_value > 0.0f)
    {
        const vec2 d = m_end - m_start;
        m_duration = std::sqrt(d.x * d.x + d.y * d.y) / m_value;
        return true;
    }
    return false;
}

vec2 CObject2DFlight::Interpolate(float t) const
{
    return m_start + t * (m_end - m_start);
}

void CObject2DFlight::MoveTo(CHierarchyObject2D& object, const vec2& point) const
{
    if (m_global)
        object.SetGlobalPosition(point);
    else
        object.SetPosition(point);
}

void CObject2DFlight::Update(float dt)
{
    if (!m_running)
        return;
    const std::shared_ptr<CHierarchyObject2D> object = m_object.lock();
    if (!object)
        return;
    m_elapsed += dt;
    const float t = m_elapsed / m_duration;
    if (t >= 1.0f)
    {
        Finish();
        return;
    }
    MoveTo(*object, Interpolate(t));
}

void CObject2DFlight::Finish()
{
    if (!m_running)
        return;
    m_running = false;
    const std::shared_ptr<CHierarchyObject2D> object = m_object.lock();
    if (!object)
        return;
    MoveTo(*object, m_end);
    object->FlightFinished();
}

// ---- CObject2DSinFlight

namespace
{
constexpr float kPi = 3.1415927f;
constexpr float kSqrt2 = 1.41421356f;

float Distance(const vec2& a, const vec2& b)
{
    const vec2 d = b - a;
    return std::sqrt(d.x * d.x + d.y * d.y);
}
} // namespace

CObject2DSinFlight::CObject2DSinFlight(float amplitude, int repetitions)
    : m_amplitude(amplitude), m_repetitions(repetitions)
{
}

CObject2DSinFlight::~CObject2DSinFlight() = default;

bool CObject2DSinFlight::ComputeDuration()
{
    if (m_mode == 0)
    {
        m_duration = m_value;
        return true;
    }
    if (m_mode == 1 && m_value > 0.0f)
    {
        const float wave = kSqrt2 * std::fabs(m_amplitude) * float(m_repetitions);
        m_duration = (wave + Distance(m_start, m_end)) / m_value;
        return true;
    }
    return false;
}

vec2 CObject2DSinFlight::Interpolate(float t) const
{
    const vec2 d = m_end - m_start;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    const vec2 normal = length > 0.0f ? vec2(d.y / length, -d.x / length) : vec2(0.0f, 0.0f);
    const float offset = m_amplitude * std::sin(float(m_repetitions) * kPi * t);
    return m_start + t * d + offset * normal;
}

float CObject2DFlight::GetRemaining() const
{
    return m_running && m_duration > m_elapsed ? m_duration - m_elapsed : 0.0f;
}
} // namespace Tarvo

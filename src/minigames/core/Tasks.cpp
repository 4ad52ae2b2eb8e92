/*
 * Advances delayed fades, turns and walks by elapsed seconds. Frame time enters through Advance,
 * which uses up the delay and hands the rest to the task's own Update; Finish bypasses Advance and
 * so ignores the delay. The target is locked afresh on each use, since it may vanish between
 * frames. Fader and rotator set absolute values, while the walker adds displacements, so its
 * parameter must match what has already been moved.
 */
#include "minigames/core/Tasks.h"

#include "scene2d/HierarchyObject2D.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Tarvo
{
// ---- CForwarder

void CForwarder::Advance(float dt)
{
    if (m_delay > 0.0f)
    {
        const float remaining = m_delay - dt;
        if (remaining > 0.0f)
        {
            m_delay = remaining;
            return;
        }
        // A delay of 0.3 s and a frame of 0.5 s leave 0.2 s for Update, so the start loses no
        // time.
        dt = std::max(0.0f, dt - m_delay);
        m_delay = 0.0f;
    }
    Update(dt);
}

// ---- CSimpleFader

CSimpleFader::CSimpleFader(std::weak_ptr<CHierarchyObject2D> target, bool fadeIn, float duration)
    : CForwarder(std::move(target)), m_fadeIn(fadeIn), m_duration(duration)
{
}

void CSimpleFader::Update(float dt)
{
    m_elapsed += dt;
    const float ratio = m_duration <= 0.0f ? 1.0f : std::min(1.0f, m_elapsed / m_duration);
    ApplyAlpha(m_fadeIn ? ratio : 1.0f - ratio);
}

void CSimpleFader::ApplyAlpha(float alpha)
{
    const std::shared_ptr<CHierarchyObject2D> target = m_target.lock();
    if (!target)
        return;
    color colour = target->GetColor();
    colour.a = alpha;
    target->SetColor(colour);
    // The direction is checked because a fade-in can also pass through alpha 0 and must not hide
    // its target.
    if (alpha <= 0.0f && !m_fadeIn && target->IsWidget())
        target->Hide();
}

bool CSimpleFader::IsFinished()
{
    return m_target.expired() || m_elapsed >= m_duration;
}

void CSimpleFader::Finish()
{
    // Equal non-zero values give a ratio of exactly 1 and make IsFinished true, whatever the
    // duration was.
    m_elapsed = 1.0f;
    m_duration = 1.0f;
    Update(0.0f);
}

// ---- CRotator

CRotator::CRotator(std::weak_ptr<CHierarchyObject2D> target, float angle, float time)
    : CForwarder(std::move(target))
{
    if (time == 0.0f)
        time = 0.01f;
    m_speed = angle / time;
    // The end is taken from the rotation at construction, so turns made during a delay do not
    // shift it.
    if (const std::shared_ptr<CHierarchyObject2D> object = m_target.lock())
        m_endAngle = object->GetGlobalRotation() + angle;
    else
        m_target.reset();
}

bool CRotator::Reached(float rotation) const
{
    // A speed of 0 enables both tests, and one of them holds, so a turn by angle 0 is finished at
    // once.
    return (m_speed >= 0.0f && rotation >= m_endAngle) || (m_speed <= 0.0f && rotation <= m_endAngle);
}

bool CRotator::IsFinished()
{
    const std::shared_ptr<CHierarchyObject2D> object = m_target.lock();
    return !object || Reached(object->GetGlobalRotation());
}

void CRotator::Update(float dt)
{
    const std::shared_ptr<CHierarchyObject2D> object = m_target.lock();
    if (!object)
        return;
    const float rotation = object->GetGlobalRotation();
    if (Reached(rotation))
        return;
    const float turned = rotation + m_speed * dt;
    if (Reached(turned))
    {
        object->SetGlobalRotation(m_endAngle);
        // Letting go of the target ends the task without relying on the rotation read back
        // equalling the end angle.
        ReleaseTarget();
        return;
    }
    object->SetGlobalRotation(turned);
}

void CRotator::Finish()
{
    if (const std::shared_ptr<CHierarchyObject2D> object = m_target.lock())
    {
        object->SetGlobalRotation(m_endAngle);
        ReleaseTarget();
    }
}

// ---- Paths

vec2 CPath::GetDelta(float t0, float t1) const
{
    const float end = GetParameterRate();
    return GetPoint(std::min(t1, end)) - GetPoint(std::min(t0, end));
}

CLinePath::CLinePath(float time, const vec2& offset)
{
    const float length = std::sqrt(offset.LengthSquared());
    if (time <= 0.0f || length == 0.0f)
        return;
    m_length = length;
    const float speed = length / time;
    // Offset (3, 4) in 2 s: length 5, speed 2.5, velocity (1.5, 2), end 5 / 2.5 = 2.
    m_velocity = vec2(offset.x / length * speed, offset.y / length * speed);
    UpdateEnd();
}

CLinePath CLinePath::FromDirection(float angleDegrees, float speed, float length)
{
    // Subtracting from 360 flips the sine, as up the screen is negative y: 90 degrees at speed 100
    // gives about (0, -100).
    const float a = (360.0f - angleDegrees) * 3.1415927f / 180.0f;
    return CLinePath(std::cos(a) * speed, std::sin(a) * speed, length);
}

CLinePath::CLinePath(float vx, float vy, float length) : m_velocity(vx, vy), m_length(length)
{
    UpdateEnd();
}

void CLinePath::UpdateEnd()
{
    const float speed = std::sqrt(m_velocity.LengthSquared());
    m_end = speed == 0.0f ? 0.0f : m_length / speed;
}

// ---- CPathWalker

CPathWalker& CPathWalker::AddPath(const CLinePath& path)
{
    if (path.GetParameterRate() != 0.0f)
        m_paths.push_back(std::make_shared<CLinePath>(path));
    return *this;
}

void CPathWalker::Update(float dt)
{
    // Time left over from one path flows into the next: with two 1 s paths, a 1.5 s step walks the
    // first and half of the second.
    while (dt > 0.0f && !m_paths.empty())
    {
        const float end = m_paths.front()->GetParameterRate();
        const float remaining = end - m_parameter;
        const float step = dt > remaining ? remaining : dt;
        MoveStep(m_parameter, m_parameter + step);
        m_parameter += step;
        if (end <= m_parameter)
        {
            m_paths.erase(m_paths.begin());
            m_parameter = 0.0f;
        }
        dt -= step;
    }
}

void CPathWalker::MoveStep(float t0, float t1)
{
    // Without a target the paths are still used up, which lets the walk end.
    if (const std::shared_ptr<CHierarchyObject2D> object = m_target.lock())
        object->MoveBy(m_paths.front()->GetDelta(t0, t1));
}

void CPathWalker::Finish()
{
    Update(std::numeric_limits<float>::max());
}

vec2 CPathWalker::RemainingDelta() const
{
    vec2 delta;
    float start = m_parameter;
    for (const std::shared_ptr<CPath>& path : m_paths)
    {
        // Only the front path can be partly walked; later ones count from 0.
        delta += path->GetDelta(start, path->GetParameterRate());
        start = 0.0f;
    }
    return delta;
}

vec2 CPathWalker::GetGlobalDestination() const
{
    const std::shared_ptr<CHierarchyObject2D> object = m_target.lock();
    if (!object)
        return vec2();
    // The walk moves the target in its parent's frame; the global answer
    // takes that displacement through the parent's transform.
    vec2 delta;
    object->LocalToParentVector(delta, RemainingDelta());
    return object->GetGlobalPosition() + delta;
}

vec2 CPathWalker::GetLocalDestination() const
{
    const std::shared_ptr<CHierarchyObject2D> object = m_target.lock();
    return object ? object->GetPosition() + RemainingDelta() : vec2();
}
} // namespace Tarvo

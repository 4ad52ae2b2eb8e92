#include "minigames/cables/CableCord.h"

#include "gfx/GfxCustomMesh2D.h"
#include "render/RenderTypes.h"

#include <algorithm>
#include <cmath>

namespace Tarvo
{
void SCordPoint::SetForce(const vec2& force)
{
    const float inverse = 1.0f / mass;
    acceleration = vec2(force.x * inverse, force.y * inverse);
}

void SCordPoint::Integrate(float dt)
{
    if (pinned)
        return;
    const vec2 velocity((position.x - previous.x) * CCableCord::kDamping + acceleration.x * dt,
                        (position.y - previous.y) * CCableCord::kDamping + acceleration.y * dt);
    previous = position;
    position += velocity;
}

void SCordConstraint::Solve(SCordPoint* points) const
{
    SCordPoint& pa = points[a];
    SCordPoint& pb = points[b];
    const vec2 d = pb.position - pa.position;
    const float distance = std::sqrt(d.x * d.x + d.y * d.y);
    if (!(distance >= kMinDistance))
        return;
    const float f = (1.0f - rest / distance) * 0.5f;
    const vec2 shift(d.x * f, d.y * f);
    pa.MoveTo(pa.position + shift);
    pb.MoveTo(pb.position - shift);
}

CCableCord::CCableCord(const vec2& start, float length, float width, int segments, int iterations, int levels)
    : m_segments(std::clamp(segments, 4, 500)), m_iterations(std::clamp(iterations, 3, 50)),
      m_levels(std::clamp(levels, 1, 4)), m_width(std::clamp(width, 0.0f, 10000.0f)),
      m_length(std::clamp(length, 0.01f, 10000.0f))
{
    // A NaN length or width is taken as the smallest.
    if (!(m_length >= 0.01f))
        m_length = 0.01f;
    if (!(m_width >= 0.0f))
        m_width = 0.0f;
    const float spacing = m_length / float(m_segments - 1);
    m_points.reserve(size_t(m_segments));
    for (int i = 0; i < m_segments; ++i)
    {
        m_points.emplace_back(vec2(start.x + float(i) * spacing, start.y));
        m_points.back().SetForce(vec2(0.0f, kGravity));
    }
    if (m_levels >= 4)
        AddLevel(4, 6);
    if (m_levels >= 3)
        AddLevel(3, 4);
    if (m_levels >= 2)
        AddLevel(2, 2);
    AddLevel(1, 1);
    m_points.front().Pin();
    m_points.back().Pin();
}

void CCableCord::AddLevel(int level, uint32_t span)
{
    const uint32_t count = uint32_t(m_points.size());
    for (uint32_t j = 0; j + span < count; ++j)
    {
        const vec2 d = m_points[j + span].position - m_points[j].position;
        m_constraints.push_back({j, j + span, std::sqrt(d.x * d.x + d.y * d.y), level});
    }
}

void CCableCord::Simulate(const vec2& start, const vec2& end, float dt)
{
    if (m_segments < 1 || m_points.size() != size_t(m_segments) || !(dt > 0.0f))
        return;
    m_points.front().SetPosition(start);
    m_points.back().SetPosition(end);
    SCordPoint* const points = m_points.data();
    for (int pass = 0; pass < m_iterations; ++pass)
    {
        if (pass % 2 == 0)
            for (const SCordConstraint& constraint : m_constraints)
                constraint.Solve(points);
        else
            for (auto it = m_constraints.rbegin(); it != m_constraints.rend(); ++it)
                it->Solve(points);
    }
    for (SCordPoint& point : m_points)
        point.Integrate(dt);
    if (m_points.size() >= 2)
        UpdateEdges();
}

void CCableCord::UpdateEdges()
{
    const size_t count = m_points.size();
    const float half = m_width * 0.5f;
    const auto normal = [&](size_t from)
    {
        vec2 d = m_points[from + 1].position - m_points[from].position;
        const float squared = d.LengthSquared();
        if (squared != 0.0f)
        {
            const float inverse = 1.0f / std::sqrt(squared);
            d = vec2(d.x * inverse, d.y * inverse);
        }
        return vec2(-d.y * half, d.x * half);
    };
    for (size_t i = 0; i + 1 < count; ++i)
        m_points[i].edge0 = normal(i);
    m_points[count - 1].edge0 = normal(count - 2);
    vec2 prev = m_points[0].edge0;
    for (SCordPoint& point : m_points)
    {
        const vec2 n = point.edge0;
        const vec2 avg((n.x + prev.x) * 0.5f, (n.y + prev.y) * 0.5f);
        prev = n;
        point.edge1 = point.position + avg;
        point.edge0 = point.position - avg;
    }
}

void CCableCord::BuildMesh(IGfxCustom2D& mesh, bool full) const
{
    const size_t count = m_points.size();
    if (count < 2)
        return;
    if (full)
        mesh.Begin(int(PrimitiveType::TriangleList));
    else
        mesh.BeginUpdate();
    const float step = 1.0f / float(count - 1);
    for (size_t i = 0; i < count; ++i)
    {
        const float u = step * float(i);
        mesh.AddVertex(m_points[i].edge0);
        mesh.AddTexCoord(u, 0.0f);
        mesh.AddVertex(m_points[i].edge1);
        mesh.AddTexCoord(u, 1.0f);
    }
    for (size_t i = 0; i + 1 < count; ++i)
    {
        const uint16_t c = uint16_t(2 + 2 * i);
        mesh.AddTriangle(uint16_t(c - 1), uint16_t(c - 2), c);
        mesh.AddTriangle(uint16_t(c - 1), c, uint16_t(c + 1));
    }
    if (full)
        mesh.End();
    else
        mesh.EndUpdate();
}
} // namespace Tarvo

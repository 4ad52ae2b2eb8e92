/*
 * Moves a gem one time step inside a four-cornered boundary and bounces it off the edges. Each
 * edge is read as a line with an outward unit normal, so one signed distance, negative inside,
 * decides both the clamping of a carried gem and the bounces of a flying one. StepGemPhysics keeps
 * nothing between calls: the caller stores the position and velocity it returns and passes them in
 * again.
 */
#include "minigames/memo_gate/GemPhysics.h"

#include "widgets/WidgetHelpers.h"

#include <algorithm>
#include <cmath>

namespace Tarvo
{
namespace GemPhysicsFile
{
float Length(const vec2& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// The vector at unit length; a zero vector stays as it is.
vec2 Unit(const vec2& v)
{
    const float length = Length(v);
    return length > 0.0f ? vec2(v.x / length, v.y / length) : v;
}

vec2 EdgeNormal(const GemBoundary& corners, int edge)
{
    vec2 normal;
    float offset = 0.0f;
    MakeLineThroughPoints(corners[size_t(edge)], corners[size_t((edge + 1) % 4)], normal, offset);
    return normal;
}

vec2 EdgeDirection(const GemBoundary& corners, int edge)
{
    return Unit(corners[size_t((edge + 1) % 4)] - corners[size_t(edge)]);
}

// The foot of the point on the edge's line.
vec2 Foot(const GemBoundary& corners, int edge, const vec2& point)
{
    const vec2& a = corners[size_t(edge)];
    const vec2 u = EdgeDirection(corners, edge);
    return a + (point - a).Dot(u) * u;
}
} // namespace GemPhysicsFile

GemBoundary DefaultGemBoundary()
{
    return {vec2(128.0f, 128.0f), vec2(896.0f, 128.0f), vec2(896.0f, 640.0f), vec2(128.0f, 640.0f)};
}

void MakeLineThroughPoints(const vec2& a, const vec2& b, vec2& normal, float& offset)
{
    // For the default top edge, (128, 128) to (896, 128), the normal is (0, -1) and the offset
    // 128, so the point (500, 100) has distance 28.
    normal = GemPhysicsFile::Unit(vec2(b.y - a.y, a.x - b.x));
    offset = -(normal.x * b.x + normal.y * b.y);
}

float GemEdgeDistance(const GemBoundary& corners, int edge, const vec2& point)
{
    vec2 normal;
    float offset = 0.0f;
    MakeLineThroughPoints(corners[size_t(edge)], corners[size_t((edge + 1) % 4)], normal, offset);
    return normal.Dot(point) + offset;
}

vec2 ClampToGemBoundary(const GemBoundary& corners, const vec2& point)
{
    vec2 clamped = point;
    // Each edge tests the point as moved by the edges before it: with the default boundary (100,
    // 700) goes to (100, 640) at the bottom edge, then to (128, 640) at the left.
    for (int edge = 0; edge < 4; ++edge)
        if (GemEdgeDistance(corners, edge, clamped) >= -0.1f)
            clamped = GemPhysicsFile::Foot(corners, edge, clamped);
    return clamped;
}

SGemStep StepGemPhysics(const vec2& position, const vec2& velocity, const GemBoundary& corners, const vec2& gravity,
                        float keep, float dt)
{
    using namespace GemPhysicsFile;
    constexpr int kMostEdgeTests = 50;
    SGemStep step;
    step.velocity = velocity + dt * gravity;
    const vec2 old = position;
    step.position = old + dt * step.velocity;
    const float kept = std::clamp(keep, 0.0f, 1.0f);
    int edge = 0;
    for (int tests = 0; edge < 4 && tests < kMostEdgeTests; ++tests)
    {
        if (GemEdgeDistance(corners, edge, step.position) < 0.0f)
        {
            ++edge;
            continue;
        }
        // The mirroring gives only the direction, the length comes from this speed: (30, 40)
        // against a level bottom edge with keep 0.5 becomes (15, -20).
        const float speed = Length(step.velocity);
        const vec2 u = EdgeDirection(corners, edge);
        step.position = 2.0f * Foot(corners, edge, step.position) - step.position;
        if (GemEdgeDistance(corners, edge, step.position) < 0.01f)
            step.position = step.position - 0.01f * EdgeNormal(corners, edge);
        // Mirrored about the edge; a gem without speed keeps none (no 0/0).
        step.velocity = kept * speed * Unit(2.0f * step.velocity.Dot(u) * u - step.velocity);
        ++step.hits;
        // A bounce can carry the gem over an edge that has already passed, so the tests start
        // again.
        edge = 0;
    }
    if (step.hits > 0)
    {
        const vec2 gain = dt * gravity;
        bool inside = true;
        for (int k = 0; k < 4; ++k)
            inside = inside && GemEdgeDistance(corners, k, old) < 0.0f;
        // With a gain of (0, 10), a bounce velocity of (0, -5) sums to length 5, below 8, and the
        // gem rests; (0, -30) sums to 20 and flies on.
        if (Length(step.velocity + gain) < 0.8f * Length(gain) && inside)
        {
            step.velocity = vec2(0.0f, 0.0f);
            step.position = old;
            step.rested = true;
        }
    }
    return step;
}
} // namespace Tarvo

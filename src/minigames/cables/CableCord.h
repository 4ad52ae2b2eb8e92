#pragma once
// The rope model of the cables puzzle: a chain of point masses joined by
// distance constraints, advanced by a damped Verlet step under a fixed
// downward force, its two end points pinned to positions given every step.
// It writes itself as a textured triangle strip into a custom 2D mesh.
//
// Building: length within [0.01, 10000], points within [4, 500], passes
// within [3, 50], levels within [1, 4], width within [0, 10000]. The points
// start on a horizontal line to the right of the start, "spacing" = length /
// (points - 1) apart, each accelerated by (0, 20 / 3) (+y is down on the
// screen); the constraints, highest level first, join (j, j + 6) at level 4,
// (j, j + 4) at level 3, (j, j + 2) at level 2 and (j, j + 1) always, each at
// rest at its construction distance. The two ends are pinned.
//
// A step (dt > 0): the ends are put at the given positions; the constraints
// are solved "iterations" times, even passes first to last, odd passes last to
// first; every free point is integrated (velocity := (position - previous) x
// 0.8 + acceleration x dt); the strip's two edges are recomputed from the
// smoothed half-width normals.
//
// The points vector is sized once and never grows; constraints hold indices
// into it. A constraint whose two points lie closer than 1e-6 moves neither.
//
// Main thread only; no engine types beyond vec2 (the mesh is declared only).
#include "values/MathTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Tarvo
{
class IGfxCustom2D;

struct SCordPoint
{
    vec2 position;
    vec2 previous;
    // Strip vertex on the first side (texture v = 0); scratch for the normal during a step.
    vec2 edge0;
    // Strip vertex on the other side (texture v = 1).
    vec2 edge1;
    vec2 acceleration;
    float mass = 3.0f;
    bool pinned = false;

    SCordPoint() = default;
    explicit SCordPoint(const vec2& at) : position(at), previous(at) {}

    void SetForce(const vec2& force);
    void SetPosition(const vec2& at) { position = at; }
    // Only a free point moves.
    void MoveTo(const vec2& at)
    {
        if (!pinned)
            position = at;
    }
    void Pin() { pinned = true; }
    void Integrate(float dt);
};

struct SCordConstraint
{
    // Indices into the cord's points.
    uint32_t a = 0;
    uint32_t b = 0;
    float rest = 0.0f;
    // Level 1 .. 4 (the span is 1, 2, 4 or 6 points).
    int level = 1;

    // Each point moves half of the error; a pinned one stays. Points closer
    // than kMinDistance are left alone.
    void Solve(SCordPoint* points) const;
    static constexpr float kMinDistance = 1.0e-6f;
};

class CCableCord
{
public:
    static constexpr float kGravity = 20.0f;
    static constexpr float kDamping = 0.8f;

    CCableCord(const vec2& start, float length, float width, int segments, int iterations, int levels);
    CCableCord(const CCableCord&) = delete;
    CCableCord& operator=(const CCableCord&) = delete;

    // One step between the two end positions; nothing when dt <= 0 or the
    // points do not match the segment count.
    void Simulate(const vec2& start, const vec2& end, float dt);
    // Writes 2 x points vertices and 2 x (points - 1) triangles: a new mesh
    // (full) or the existing one in place.
    void BuildMesh(IGfxCustom2D& mesh, bool full) const;

    const std::vector<SCordPoint>& GetPoints() const { return m_points; }
    std::vector<SCordPoint>& Points() { return m_points; }
    const std::vector<SCordConstraint>& GetConstraints() const { return m_constraints; }
    int GetSegmentCount() const { return m_segments; }
    int GetIterations() const { return m_iterations; }
    int GetLevels() const { return m_levels; }
    float GetWidth() const { return m_width; }
    float GetLength() const { return m_length; }

private:
    void AddLevel(int level, uint32_t span);
    void UpdateEdges();

    std::vector<SCordPoint> m_points;
    std::vector<SCordConstraint> m_constraints;
    int m_segments = 4;
    int m_iterations = 3;
    int m_levels = 1;
    float m_width = 0.0f;
    float m_length = 0.01f;
};
} // namespace Tarvo

#pragma once
// The flight of a loose gem inside a rectangle: constant gravity, a straight
// step, and bounces off the four edges with a loss of speed. Plain values in,
// plain values out; the gem that flies keeps its own state and decides what a
// hit sounds like.
//
// The boundary is four corners in the order the edges run round the
// rectangle (top-left, top-right, bottom-right, bottom-left); the edge from A
// to B has the normal normalise(B.y - A.y, A.x - B.x) and a point's signed
// distance to it is positive outside. By default the rectangle runs from
// (128, 128) to (896, 640).
#include "values/MathTypes.h"

#include <array>

namespace Tarvo
{
using GemBoundary = std::array<vec2, 4>;

// The rectangle from (128, 128) to (896, 640).
GemBoundary DefaultGemBoundary();

// The line through a and b: a point p lies on it when normal . p + offset
// is 0. The normal is (b.y - a.y, a.x - b.x) at unit length, the offset
// minus the normal's dot product with b; a = b gives a zero normal and offset.
void MakeLineThroughPoints(const vec2& a, const vec2& b, vec2& normal, float& offset);

// The signed distance of the point to edge k (0 .. 3) of the boundary;
// positive outside. A degenerate edge gives 0.
float GemEdgeDistance(const GemBoundary& corners, int edge, const vec2& point);

// The point moved onto the line of every edge (in order, once each) it does
// not lie well inside of (signed distance -0.1 or more).
vec2 ClampToGemBoundary(const GemBoundary& corners, const vec2& point);

struct SGemStep
{
    vec2 position;
    vec2 velocity;
    // Bounces made in this step.
    int hits = 0;
    // A bounce too slow to carry on: the gem stays where it was, velocity 0.
    bool rested = false;
};

// One step of dt seconds from the position and velocity: gravity is added
// to the velocity, the gem moves on, and every edge it has crossed mirrors
// the position back inside and the velocity about the edge, keeping the
// fraction keep (clamped to 0 .. 1) of the speed (a speed of 0 stays 0). At
// most 50 edge tests are made. After a bounce the gem rests at its old
// position when its velocity with one more step of gravity is below 80 % of
// that step's gain and the old position lies inside every edge.
SGemStep StepGemPhysics(const vec2& position, const vec2& velocity, const GemBoundary& corners, const vec2& gravity,
                        float keep, float dt);
} // namespace Tarvo

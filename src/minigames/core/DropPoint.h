#pragma once
// Where a piece dropped by the player comes to rest: out of the closed areas
// and inside the screen above its bottom band.
//
// From the drop point back towards the pick-up point in 21 steps (the whole
// displacement D, then 19/20 of it, ..., none), each step tries the point
// itself, then the point with y pulled back by a fifth of D, then with x
// pulled back by a fifth of D; the first point outside every closed area is
// taken, clamped to x in [0, display width] and y in [0, display height less
// bottomBorder/1024 of it]. When every tried point is closed the piece goes
// back to the pick-up point, unclamped.
#include "values/MathTypes.h"

#include <functional>

namespace Tarvo
{
// closed(p): the global point p lies in a closed area.
vec2 FindDropPoint(const vec2& pickUp, const vec2& drop, const vec2& display, int bottomBorder,
                   const std::function<bool(const vec2&)>& closed);
} // namespace Tarvo

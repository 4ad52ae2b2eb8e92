#pragma once
// The small value helpers widgets use for hit areas, drawable transforms,
// texture rectangles and animation curves, with exact tie rules:
// - Min(a, b) is b only when b < a; Max(a, b) is a only when b < a (equal
//   values and NaN give a for Min and b for Max); Clamp applies the upper bound
//   first, so the lower bound wins when the bounds cross.
// The vector and matrix operations the widgets use are vec2's and matrix4's
// own (values/MathTypes.h, kernel/Matrix4.h): vec2::Dot, operator*, SetMax,
// Lerp, TransformVector; matrix4::MakeTranslation, MakeScale, MakeRotationZ
// (scratch matrices), operator= and operator*=.
#include "values/MathTypes.h"
#include "values/Rect.h"

namespace Tarvo
{
float Min(float a, float b);
float Max(float a, float b);
float Clamp(float x, float lo, float hi);
// (r mod 10000) / 10000 with r from the engine's seedable random source:
// multiples of 0.0001 from 0 to 0.9999, never 1.
float RandomFloat01();

// The uniform Catmull-Rom segment from p1 (t = 0) to p2 (t = 1); t is not clamped.
float CatmullRom(const float& p0, const float& p1, const float& p2, const float& p3, float t);
} // namespace Tarvo

#pragma once
// The small value helpers widgets use for hit areas, drawable transforms,
// texture rectangles and animation curves, with exact tie rules:
// - Min(a, b) is b only when b < a; Max(a, b) is a only when b < a (equal
//   values and NaN give a for Min and b for Max); Clamp applies the upper bound
//   first, so the lower bound wins when the bounds cross.
// - The matrix builders write into the calling thread's ring of eight scratch
//   matrices (GetTempMatrix): copy or multiply a result in before eight more
//   builder calls.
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

float Dot(const vec2& a, const vec2& b);
// Per component Max(a, b).
vec2 MaxOf(const vec2& a, const vec2& b);
// a + (b - a) * t; t is not limited to 0..1.
vec2 Lerp(const vec2& a, const vec2& b, float t);
// The upper-left 2 x 2 part of m applied to v (a direction: no translation).
vec2 TransformVector(const vec2& v, const matrix4& m);

// Scratch builders (see the file comment). The angle is in radians.
matrix4& MakeTranslation(float x, float y, float z);
matrix4& MakeScale(float sx, float sy, float sz);
matrix4& MakeRotationZ(float angle);

// The uniform Catmull-Rom segment from p1 (t = 0) to p2 (t = 1); t is not clamped.
float CatmullRom(const float& p0, const float& p1, const float& p2, const float& p3, float t);
} // namespace Tarvo

#include "widgets/WidgetHelpers.h"

#include "kernel/Random.h"
#include "kernel/TempMatrix.h"
#include "values/MathTypes.h"

namespace Tarvo
{
float Min(float a, float b)
{
    return b < a ? b : a;
}

float Max(float a, float b)
{
    return b < a ? a : b;
}

float Clamp(float x, float lo, float hi)
{
    const float v = hi < x ? hi : x;
    return lo > v ? lo : v;
}

float RandomFloat01()
{
    return float(double(NextRandom() % 10000u) / 10000.0);
}

float Dot(const vec2& a, const vec2& b)
{
    return a.x * b.x + a.y * b.y;
}

vec2 MaxOf(const vec2& a, const vec2& b)
{
    return vec2(Max(a.x, b.x), Max(a.y, b.y));
}

vec2 Lerp(const vec2& a, const vec2& b, float t)
{
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float sx = dx * t;
    const float sy = dy * t;
    return vec2(a.x + sx, a.y + sy);
}

vec2 TransformVector(const vec2& v, const matrix4& m)
{
    return vec2(v.x * m.m[0][0] + v.y * m.m[1][0], v.x * m.m[0][1] + v.y * m.m[1][1]);
}

matrix4& MakeTranslation(float x, float y, float z)
{
    return GetTempMatrix().SetTranslation(vec3(x, y, z));
}

matrix4& MakeScale(float sx, float sy, float sz)
{
    return GetTempMatrix().SetScale(vec3(sx, sy, sz));
}

matrix4& MakeRotationZ(float angle)
{
    return GetTempMatrix().SetRotationZ(angle);
}

float CatmullRom(const float& p0, const float& p1, const float& p2, const float& p3, float t)
{
    return CatmullRomFloat(p0, p1, p2, p3, t);
}
} // namespace Tarvo

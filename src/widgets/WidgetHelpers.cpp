/*
 * Results depend on the arguments alone, except in RandomFloat01, which draws from the shared
 * generator and so shifts the sequence every later caller of NextRandom sees.
 */
#include "widgets/WidgetHelpers.h"

#include "kernel/Random.h"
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

float CatmullRom(const float& p0, const float& p1, const float& p2, const float& p3, float t)
{
    return CatmullRomFloat(p0, p1, p2, p3, t);
}
} // namespace Tarvo

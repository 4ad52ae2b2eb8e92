#pragma once
// The blend rules of keyframes, shared by the key objects, the track's typed
// application of key objects and the compact track data. A value type either
// blends (float, vec2, vec3, color: linearly and by Catmull-Rom, component
// by component) or switches (bool, string: only "Jump" changes, at the
// fraction 0.5).
#include "objects/Key.h"
#include "values/MathTypes.h"

#include <string>
#include <type_traits>

namespace Tarvo::KeyBlend
{
template <class T> constexpr bool kBlends = !std::is_same_v<T, bool> && !std::is_same_v<T, std::string>;

inline float Lerp(float a, float b, float f)
{
    return a + (b - a) * f;
}
inline vec2 Lerp(const vec2& a, const vec2& b, float f)
{
    return vec2(a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f);
}
inline vec3 Lerp(const vec3& a, const vec3& b, float f)
{
    return vec3(a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f);
}
inline color Lerp(const color& a, const color& b, float f)
{
    return color(a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f, a.a + (b.a - a.a) * f);
}
inline float Smooth(float p0, float p1, float p2, float p3, float t)
{
    return CatmullRomFloat(p0, p1, p2, p3, t);
}
template <class T> T Smooth(const T& p0, const T& p1, const T& p2, const T& p3, float t)
{
    return CatmullRom(p0, p1, p2, p3, t);
}

// The value between key i and key i + 1 of n values at the fraction f by key
// i's blend mode (the track's rules): value(k) reads the value of key k.
// False for a blend mode outside 0 to 4, or a fraction other than 0 without
// a next key. With f equal to 0 the value of key i.
template <class T, class Value>
bool BlendAt(const Value& value, unsigned n, unsigned i, int mode, float f, T& out)
{
    if (i >= n)
        return false;
    if (f == 0.0f)
    {
        out = value(i);
        return true;
    }
    if (i + 1 >= n)
        return false;
    switch (mode)
    {
    case kBlendNone:
    case kBlendStep:
        out = value(i);
        return true;
    case kBlendJump:
        out = f >= 0.5f ? value(i + 1) : value(i);
        return true;
    case kBlendLinear:
        if constexpr (kBlends<T>)
            out = Lerp(value(i), value(i + 1), f);
        else
            out = value(i);
        return true;
    case kBlendSmooth:
        if constexpr (kBlends<T>)
        {
            const T p1 = value(i);
            const T p0 = i > 0 ? value(i - 1) : p1;
            const T p2 = value(i + 1);
            const T p3 = i + 2 < n ? value(i + 2) : p2;
            out = Smooth(p0, p1, p2, p3, f);
        }
        else
            out = value(i);
        return true;
    default:
        return false;
    }
}
} // namespace Tarvo::KeyBlend

#pragma once
// The small value types that content, settings and reflected fields carry:
// 2D and 3D vectors and RGBA colours, each component a 32-bit float, with the
// arithmetic that scene code uses, a few float helpers, and the vec3 forms of
// the matrix operations (kernel/Matrix4.h).
#include "kernel/Matrix4.h"

#include <cmath>

namespace Tarvo
{
struct vec2
{
    float x = 0.0f;
    float y = 0.0f;

    constexpr vec2() = default;
    constexpr vec2(float x_, float y_) : x(x_), y(y_) {}

    friend constexpr bool operator==(const vec2& a, const vec2& b) { return a.x == b.x && a.y == b.y; }
    // True when x or y differ (a NaN component always differs).
    friend constexpr bool operator!=(const vec2& a, const vec2& b) { return !(a == b); }

    constexpr vec2 operator-() const { return vec2(-x, -y); }
    constexpr vec2& operator+=(const vec2& o)
    {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr vec2& operator-=(const vec2& o)
    {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    friend constexpr vec2 operator+(const vec2& a, const vec2& b) { return vec2(a.x + b.x, a.y + b.y); }
    friend constexpr vec2 operator-(const vec2& a, const vec2& b) { return vec2(a.x - b.x, a.y - b.y); }
    friend constexpr vec2 operator*(float s, const vec2& v) { return vec2(s * v.x, s * v.y); }
    // x * x + y * y, in single precision.
    constexpr float LengthSquared() const { return x * x + y * y; }
    // Equal within the tolerance on both axes; a difference that is not a
    // number passes.
    bool Equals(const vec2& o, float tolerance) const
    {
        return !(std::fabs(x - o.x) > tolerance) && !(std::fabs(y - o.y) > tolerance);
    }
};

struct vec3
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr vec3() = default;
    constexpr vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    friend constexpr bool operator==(const vec3& a, const vec3& b)
    {
        return a.x == b.x && a.y == b.y && a.z == b.z;
    }
    friend constexpr bool operator!=(const vec3& a, const vec3& b) { return !(a == b); }

    constexpr vec3 operator-() const { return vec3(-x, -y, -z); }
    friend constexpr vec3 operator+(const vec3& a, const vec3& b) { return vec3(a.x + b.x, a.y + b.y, a.z + b.z); }
    friend constexpr vec3 operator*(float s, const vec3& v) { return vec3(s * v.x, s * v.y, s * v.z); }
    // Becomes a + (b - a) * t, component by component (t outside 0..1
    // extrapolates); a and b may be this vector itself.
    constexpr vec3& Lerp(const vec3& a, const vec3& b, float t)
    {
        const vec3 r(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
        *this = r;
        return *this;
    }
};

struct color
{
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    constexpr color() = default;
    constexpr color(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}

    friend constexpr bool operator==(const color& p, const color& q)
    {
        return p.r == q.r && p.g == q.g && p.b == q.b && p.a == q.a;
    }
    friend constexpr bool operator!=(const color& p, const color& q) { return !(p == q); }
    // Component by component (tinting).
    friend constexpr color operator*(const color& p, const color& q)
    {
        return color(p.r * q.r, p.g * q.g, p.b * q.b, p.a * q.a);
    }
};

// Float helpers: sine and cosine are computed in double precision.
inline float Abs(float x)
{
    return std::fabs(x);
}
inline float Sin(float x)
{
    return static_cast<float>(std::sin(static_cast<double>(x)));
}
inline float Cos(float x)
{
    return static_cast<float>(std::cos(static_cast<double>(x)));
}
// -1, 1, or 0 for 0, -0 and NaN.
inline float Sign(float x)
{
    return x < 0.0f ? -1.0f : (x > 0.0f ? 1.0f : 0.0f);
}

inline matrix4& matrix4::SetTranslation(const vec3& t)
{
    *this = matrix4();
    m[3][0] = t.x;
    m[3][1] = t.y;
    m[3][2] = t.z;
    return *this;
}
inline matrix4& matrix4::SetScale(const vec3& s)
{
    *this = matrix4(s.x, 0.0f, 0.0f, 0.0f, 0.0f, s.y, 0.0f, 0.0f, 0.0f, 0.0f, s.z, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
    return *this;
}
static_assert(sizeof(vec3) == 3 * sizeof(float), "vec3 views the translation row");
inline vec3& matrix4::GetTranslation()
{
    return *reinterpret_cast<vec3*>(&m[3][0]);
}
inline const vec3& matrix4::GetTranslation() const
{
    return *reinterpret_cast<const vec3*>(&m[3][0]);
}
// Component i = v.x m[0][i] + v.y m[1][i] + v.z m[2][i] + m[3][i]; no divide by w.
inline vec3& TransformPoint(vec3& out, const vec3& v, const matrix4& m)
{
    const vec3 r(v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0] + m.m[3][0],
                 v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1] + m.m[3][1],
                 v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2] + m.m[3][2]);
    out = r;
    return out;
}
// The point (x, y, 0) transformed as TransformPoint does, keeping x and y:
// (x m[0][0] + y m[1][0] + m[3][0], x m[0][1] + y m[1][1] + m[3][1]).
inline vec2 TransformPoint2D(const vec2& p, const matrix4& m)
{
    return vec2(p.x * m.m[0][0] + p.y * m.m[1][0] + m.m[3][0], p.x * m.m[0][1] + p.y * m.m[1][1] + m.m[3][1]);
}
// As TransformPoint without the translation row.
inline vec3& TransformVector(vec3& out, const vec3& v, const matrix4& m)
{
    const vec3 r(v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0],
                 v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1],
                 v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2]);
    out = r;
    return out;
}
} // namespace Tarvo

namespace Tarvo
{
// A rotation as four 32-bit float components; it has no text form.
struct quaternion
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr quaternion() = default;
    constexpr quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    friend constexpr bool operator==(const quaternion& p, const quaternion& q)
    {
        return p.x == q.x && p.y == q.y && p.z == q.z && p.w == q.w;
    }
    friend constexpr bool operator!=(const quaternion& p, const quaternion& q) { return !(p == q); }
};
} // namespace Tarvo

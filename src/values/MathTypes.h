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
    // A new vector (x * s, y * s).
    constexpr vec2 operator*(float s) const { return vec2(x * s, y * s); }
    constexpr float Dot(const vec2& o) const { return x * o.x + y * o.y; }
    // Becomes a + (b - a) * t per component (t is not limited to 0..1),
    // rounding b - a, then the product, then the sum; both components are
    // computed before this vector is written, so a or b may be this vector.
    constexpr vec2& Lerp(const vec2& a, const vec2& b, float t)
    {
        const float dx = b.x - a.x;
        const float dy = b.y - a.y;
        const float sx = dx * t;
        const float sy = dy * t;
        const vec2 r(a.x + sx, a.y + sy);
        *this = r;
        return *this;
    }
    // Becomes v times the upper-left 2 x 2 part of m: (v.x m[0][0] + v.y
    // m[1][0], v.x m[0][1] + v.y m[1][1]), a direction without translation;
    // v may be this vector.
    constexpr vec2& TransformVector(const vec2& v, const matrix4& m)
    {
        const vec2 r(v.x * m.m[0][0] + v.y * m.m[1][0], v.x * m.m[0][1] + v.y * m.m[1][1]);
        *this = r;
        return *this;
    }
    // x * x + y * y, in single precision.
    constexpr float LengthSquared() const { return x * x + y * y; }
    // The signed angle in radians from this vector to the other: above -pi,
    // at most pi, positive when the other lies clockwise on the screen (y
    // down); 0 when either is zero.
    float GetSignedAngle(const vec2& other) const
    {
        const float la = std::sqrt(LengthSquared());
        const float lb = std::sqrt(other.LengthSquared());
        if (la == 0.0f || lb == 0.0f)
            return 0.0f;
        // Clamped: rounding may carry the cosine just past 1, whose arccosine
        // is not a number.
        const float cosine = std::fmax(-1.0f, std::fmin(1.0f, Dot(other) / (la * lb)));
        const float c = std::acos(cosine);
        return y * other.x - x * other.y > 0.0f ? -c : c;
    }
    // Scales the vector to unit length in place (each coordinate times
    // 1 / sqrt(x * x + y * y)); the zero vector stays zero.
    vec2& Normalize()
    {
        const float length = std::sqrt(LengthSquared());
        if (length != 0.0f)
        {
            const float inverse = 1.0f / length;
            x *= inverse;
            y *= inverse;
        }
        return *this;
    }
    // This vector becomes the unit vector of the other; an other of zero
    // length leaves this vector unchanged.
    vec2& SetNormalized(const vec2& other)
    {
        if (other.LengthSquared() != 0.0f)
        {
            *this = other;
            Normalize();
        }
        return *this;
    }
    // The larger of a and b per component: a's when b's is smaller, else b's
    // (so b's wins a tie and a component of a that is not a number). a or b
    // may be this vector itself.
    constexpr vec2& SetMax(const vec2& a, const vec2& b)
    {
        const vec2 r(b.x < a.x ? a.x : b.x, b.y < a.y ? a.y : b.y);
        *this = r;
        return *this;
    }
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

namespace Tarvo
{
// ---- Catmull-Rom points and spherical blends (the keyframe blends)

// The weights of the uniform Catmull-Rom segment from p1 (t = 0) to p2
// (t = 1) for p0..p3: (-t^3 + 2t^2 - t)/2, (3t^3 - 5t^2 + 2)/2,
// (-3t^3 + 4t^2 + t)/2 and (t^3 - t^2)/2, in single precision; t is not
// clamped.
inline void CatmullRomWeights(float t, float weights[4])
{
    const float t2 = t * t;
    const float t3 = t2 * t;
    weights[0] = (-t3 + 2.0f * t2 - t) / 2.0f;
    weights[1] = (3.0f * t3 - 5.0f * t2 + 2.0f) / 2.0f;
    weights[2] = (-3.0f * t3 + 4.0f * t2 + t) / 2.0f;
    weights[3] = (t3 - t2) / 2.0f;
}
// One component: ((w0 p0 + w1 p1) + w2 p2) + w3 p3, each product a float.
inline float CatmullRomSum(const float weights[4], float p0, float p1, float p2, float p3)
{
    return ((weights[0] * p0 + weights[1] * p1) + weights[2] * p2) + weights[3] * p3;
}
// The Catmull-Rom point of four values at t, component by component.
inline vec2 CatmullRom(const vec2& p0, const vec2& p1, const vec2& p2, const vec2& p3, float t)
{
    float w[4];
    CatmullRomWeights(t, w);
    return vec2(CatmullRomSum(w, p0.x, p1.x, p2.x, p3.x), CatmullRomSum(w, p0.y, p1.y, p2.y, p3.y));
}
inline vec3 CatmullRom(const vec3& p0, const vec3& p1, const vec3& p2, const vec3& p3, float t)
{
    float w[4];
    CatmullRomWeights(t, w);
    return vec3(CatmullRomSum(w, p0.x, p1.x, p2.x, p3.x), CatmullRomSum(w, p0.y, p1.y, p2.y, p3.y),
                CatmullRomSum(w, p0.z, p1.z, p2.z, p3.z));
}
inline color CatmullRom(const color& p0, const color& p1, const color& p2, const color& p3, float t)
{
    float w[4];
    CatmullRomWeights(t, w);
    return color(CatmullRomSum(w, p0.r, p1.r, p2.r, p3.r), CatmullRomSum(w, p0.g, p1.g, p2.g, p3.g),
                 CatmullRomSum(w, p0.b, p1.b, p2.b, p3.b), CatmullRomSum(w, p0.a, p1.a, p2.a, p3.a));
}
// The float form (named apart from the widget helper of the same shape).
inline float CatmullRomFloat(float p0, float p1, float p2, float p3, float t)
{
    float w[4];
    CatmullRomWeights(t, w);
    return CatmullRomSum(w, p0, p1, p2, p3);
}

// The spherical blend of two rotations in single precision, not normalised:
// d = a.b; for 1 - |d| > 0 the weights sin((1 - t) th)/sin th and
// sin(t th)/sin th with th = acos |d|, else 1 - t and t; b's weight is
// negated when d is negative (the shorter way round).
inline quaternion QuaternionSlerp(const quaternion& a, const quaternion& b, float t)
{
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    const bool negate = d < 0.0f;
    if (negate)
        d = -d;
    float wa = 1.0f - t;
    float wb = t;
    if (1.0f - d > 0.0f)
    {
        const float theta = std::acos(d);
        const float s = 1.0f / std::sin(theta);
        wa = std::sin((1.0f - t) * theta) * s;
        wb = std::sin(t * theta) * s;
    }
    if (negate)
        wb = -wb;
    return quaternion(wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w);
}
} // namespace Tarvo

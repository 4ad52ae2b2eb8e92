#pragma once
// The small value types that content, settings and reflected fields carry:
// 2D and 3D vectors and RGBA colours, each component a 32-bit float.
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
};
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

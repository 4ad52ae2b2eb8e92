/*
 * Formats renderer messages into a fixed stack buffer before handing them to the kernel log, and
 * builds projection and view matrices for row vectors, with translation in the last row. The
 * functions share no state.
 */
#include "render/RenderTypes.h"

#include "kernel/Log.h"
#include "values/MathTypes.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace Tarvo
{
void RendererLog(int severity, const char* file, int line, const char* function, int level, const char* format,
                 ...)
{
    if (severity < 0 || severity > 4)
        return;
    // Longer text is cut to 2047 characters plus the terminator.
    char message[2048];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(message, sizeof(message), format, arguments);
    va_end(arguments);
    switch (severity)
    {
    case 0:
        // The finished text goes in as an argument, so a percent sign left in it is not read as a
        // format again.
        LogDebug(file, line, function, level, "Renderer: %s", message);
        break;
    case 1:
        LogInfo(file, line, function, level, "Renderer: %s", message);
        break;
    case 2:
        LogWarning(file, line, function, level, "Renderer: %s", message);
        break;
    default:
        LogError(file, line, function, level, "Renderer: %s", message);
        break;
    }
}

bool MakePerspectiveLH(matrix4& out, float fov, float aspect, float nearPlane, float farPlane)
{
    const float s = Sin(fov * 0.5f);
    if (std::fabs(s) < 0.001f || farPlane == nearPlane)
        return false;
    const float h = Cos(fov * 0.5f) / s;
    const float depth = farPlane / (farPlane - nearPlane);
    // Depth runs from 0 to 1 after division by w, which is view z: with near 1 and far 101, depth
    // is 1.01, so z = 1 gives 0 and z = 101 gives 101 / 101 = 1.
    out = matrix4(h / aspect, 0.0f, 0.0f, 0.0f, 0.0f, h, 0.0f, 0.0f, 0.0f, 0.0f, depth, 1.0f, 0.0f, 0.0f,
                  -nearPlane * depth, 0.0f);
    return true;
}

namespace
{
vec3 Normalise(const vec3& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (length == 0.0f)
        return v;
    return vec3(v.x / length, v.y / length, v.z / length);
}
vec3 Cross(const vec3& a, const vec3& b)
{
    return vec3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
float Dot(const vec3& a, const vec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
} // namespace

matrix4 MakeLookAtLH(const vec3& eye, const vec3& target, const vec3& up)
{
    const vec3 z = Normalise(vec3(target.x - eye.x, target.y - eye.y, target.z - eye.z));
    const vec3 x = Normalise(Cross(up, z));
    // Already unit length when x is, since z and x are perpendicular.
    const vec3 y = Cross(z, x);
    return matrix4(x.x, y.x, z.x, 0.0f, x.y, y.y, z.y, 0.0f, x.z, y.z, z.z, 0.0f, -Dot(x, eye), -Dot(y, eye),
                   -Dot(z, eye), 1.0f);
}
} // namespace Tarvo

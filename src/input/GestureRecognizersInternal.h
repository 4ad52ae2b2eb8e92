#pragma once
// What the recognizers' source files share: the thresholds in milliseconds
// and centimetres, and the small geometry of touches. Not for other users.
#include "core/Gestures.h"
#include "values/MathTypes.h"

#include <cmath>
#include <cstdint>

namespace Tarvo
{
namespace GestureRecognizersDetail
{
using State = EGestureState;

constexpr uint32_t kTapTime = 600;
constexpr uint32_t kDragTime = 1000;
constexpr uint32_t kTwoTouchTime = 1000;
constexpr uint32_t kFlickTime = 1000;
constexpr uint32_t kLongPressTime = 300;
constexpr float kTapDistance = 0.4f;   // cm
constexpr float kDragDistance = 0.1f;  // cm
constexpr float kPinchDistance = 0.1f; // cm
constexpr float kFlickDistance = 0.2f; // cm
constexpr float kHoldDistance = 0.5f;  // cm
constexpr float kRotationThreshold = 0.17453294f;
constexpr float kFlickAngle = 0.5236f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kPi = 3.14159265f;
// Touches closer than this (pixels) make no pinch or rotation.
constexpr float kMinimumSpan = 1.0f;
// Shorter flick times (seconds) give no velocity.
constexpr float kMinimumFlickTime = 0.001f;

// Screen distances are far from overflowing: no need for hypot's care.
inline float Distance(const vec2& a, const vec2& b)
{
    const float dx = a.x - b.x, dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

// Milliseconds from `from` to `to` in unsigned arithmetic, compared strictly.
inline bool MoreThan(uint32_t to, uint32_t from, uint32_t limit)
{
    return uint32_t(to - from) > limit;
}

// The direction of v in [0, 2 pi), with y pointing down the screen.
inline float Direction(const vec2& v)
{
    const float angle = std::atan2(-v.y, v.x);
    return angle < 0.0f ? angle + kTwoPi : angle;
}

// |a - b| taken the short way round the circle.
inline float AngleBetween(float a, float b)
{
    float difference = std::fmod(std::fabs(a - b), kTwoPi);
    if (difference > kPi)
        difference = kTwoPi - difference;
    return difference;
}

// atan2(dx, dy) of the unit vector from `from` to `to`.
inline float FlickAngle(const vec2& from, const vec2& to)
{
    const vec2 d = to - from;
    const float length = Distance(to, from);
    if (length <= 0.0f)
        return 0.0f;
    return std::atan2(d.x / length, d.y / length);
}
} // namespace GestureRecognizersDetail
} // namespace Tarvo

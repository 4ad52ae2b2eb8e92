#pragma once
// rect: an axis-aligned rectangle of floats (left, top, right, bottom) as
// given; SetFromCorners orders them. A rect of zero width or height contains
// no point; all four edges belong to a rect.
#include "values/MathTypes.h"

namespace Tarvo
{
struct rect
{
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;

    rect() = default;
    rect(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}

    rect& Set(float l, float t, float r, float b);
    rect& SetFromCorners(float x1, float y1, float x2, float y2);
    float GetWidth() const { return right - left; }
    float GetHeight() const { return bottom - top; }
    vec2 GetTopLeft() const { return vec2(left, top); }
    vec2 GetSize() const { return vec2(right - left, bottom - top); }
    // (left + width * 0.5, top + height * 0.5).
    vec2 GetCenter() const { return vec2(left + (right - left) * 0.5f, top + (bottom - top) * 0.5f); }
    // Width / height.
    float GetAspect() const { return (right - left) / (bottom - top); }
    // All four coordinates multiplied by f.
    rect& Scale(float f);
    // Makes width / height equal aspect about the centre, when the current
    // ratio differs from it by more than 0.01: grow widens a too narrow rect
    // (or heightens a too wide one); otherwise the other side shrinks.
    rect& SetAspect(float aspect, bool grow);
    // Width or height exactly 0 (an inverted rect is not empty).
    bool IsEmpty() const { return GetWidth() == 0.0f || GetHeight() == 0.0f; }
    bool Contains(const vec2& p) const;
    // The overlap of a and b into out: left untouched when a or b has zero
    // width or height; otherwise (max left, max top, min right, min bottom),
    // or all zero when that has no area (the rectangles do not overlap).
    static void Intersect(const rect& a, const rect& b, rect& out);
    bool operator==(const rect& o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};
} // namespace Tarvo

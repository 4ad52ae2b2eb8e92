#include "values/Rect.h"

namespace Tarvo
{
rect& rect::Set(float l, float t, float r, float b)
{
    left = l, top = t, right = r, bottom = b;
    return *this;
}

rect& rect::SetFromCorners(float x1, float y1, float x2, float y2)
{
    left = x2 > x1 ? x1 : x2;
    right = x2 > x1 ? x2 : x1;
    top = y2 > y1 ? y1 : y2;
    bottom = y2 > y1 ? y2 : y1;
    return *this;
}

bool rect::Contains(const vec2& p) const
{
    if (GetWidth() == 0.0f || GetHeight() == 0.0f)
        return false;
    return left <= p.x && p.x <= right && top <= p.y && p.y <= bottom;
}

void rect::Intersect(const rect& a, const rect& b, rect& out)
{
    if (a.IsEmpty() || b.IsEmpty())
        return;
    const float l = a.left > b.left ? a.left : b.left;
    const float t = a.top > b.top ? a.top : b.top;
    const float r = a.right < b.right ? a.right : b.right;
    const float btm = a.bottom < b.bottom ? a.bottom : b.bottom;
    if (r > l && btm > t)
        out.Set(l, t, r, btm);
    else
        out.Set(0.0f, 0.0f, 0.0f, 0.0f);
}

rect& rect::Scale(float f)
{
    left *= f, top *= f, right *= f, bottom *= f;
    return *this;
}

rect& rect::SetAspect(float aspect, bool grow)
{
    const float width = right - left;
    const float height = bottom - top;
    const float ratio = width / height;
    const bool tooNarrow = ratio + 0.01f < aspect;
    const bool tooWide = ratio - 0.01f > aspect;
    const auto resizeWidth = [this, width](float next) {
        left = left - (next - width) * 0.5f;
        right = left + next;
    };
    const auto resizeHeight = [this, height](float next) {
        top = top - (next - height) * 0.5f;
        bottom = top + next;
    };
    if (grow)
    {
        if (tooNarrow)
            resizeWidth(height * aspect);
        if (tooWide)
            resizeHeight(width / aspect);
    }
    else
    {
        if (tooNarrow)
            resizeHeight(width / aspect);
        if (tooWide)
            resizeWidth(height * aspect);
    }
    return *this;
}
} // namespace Tarvo

/*
 * Applies offset, scale and clamp to a window position, and takes the inside flag from the scaled
 * point before the clamp can pull it back in.
 */
#include "input/InputPositionsTransformer.h"

namespace Tarvo
{
void CInputPositionsTransformer::SetClampRect(const vec2& minimum, const vec2& maximum)
{
    m_clampMin = minimum;
    m_clampMax = maximum;
}

void CInputPositionsTransformer::SetValidRect(const vec2& minimum, const vec2& maximum)
{
    m_validMin = minimum;
    m_validMax = maximum;
}

vec2 CInputPositionsTransformer::Transform(const vec2& windowPosition)
{
    vec2 p((windowPosition.x - m_offset.x) * m_scale.x, (windowPosition.y - m_offset.y) * m_scale.y);
    // Written so that a NaN coordinate fails every comparison and counts as outside.
    m_lastInside = m_validMin.x <= p.x && p.x < m_validMax.x && m_validMin.y <= p.y && p.y < m_validMax.y;
    // The lower bound is tested last and so wins: v = 5 with lo = 8 and hi = 3 becomes 3, then 8.
    const auto clamp = [](float v, float lo, float hi) {
        if (hi < v)
            v = hi;
        if (lo > v)
            v = lo;
        return v;
    };
    p.x = clamp(p.x, m_clampMin.x, m_clampMax.x);
    p.y = clamp(p.y, m_clampMin.y, m_clampMax.y);
    return p;
}
} // namespace Tarvo

#include "minigames/core/DropPoint.h"

#include <algorithm>

namespace Tarvo
{
vec2 FindDropPoint(const vec2& pickUp, const vec2& drop, const vec2& display, int bottomBorder,
                   const std::function<bool(const vec2&)>& closed)
{
    const vec2 d = drop - pickUp;
    const vec2 e(0.2f * d.x, 0.2f * d.y);
    const float lowest = display.y - display.y * (float(bottomBorder) / 1024.0f);
    const auto free = [&closed](const vec2& p) { return !closed || !closed(p); };
    for (int i = 0; i <= 20; ++i)
    {
        const float u = float(20 - i) / 20.0f;
        const vec2 p(pickUp.x + d.x * u, pickUp.y + d.y * u);
        for (const vec2& candidate : {p, vec2(p.x, p.y - e.y), vec2(p.x - e.x, p.y)})
            if (free(candidate))
                return vec2(std::clamp(candidate.x, 0.0f, display.x), std::clamp(candidate.y, 0.0f, lowest));
    }
    return pickUp;
}
} // namespace Tarvo

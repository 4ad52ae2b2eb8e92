#include "app/WindowSize.h"

#include <cmath>

namespace Tarvo
{
namespace
{
// Truncated toward zero; a nonsensical mode (negative, huge or not a number)
// cannot give a side outside 0-32767.
int ScaledSide(float value)
{
    if (!(value > 0.0f))
        return 0;
    return value >= 32767.0f ? 32767 : int(value);
}
} // namespace

SWindowSize ChooseWindowSize(float aspectRatio, int requestedWidth, int requestedHeight,
                             const std::vector<SScreenMode>& modes)
{
    if (requestedWidth > 0 && requestedHeight > 0)
        return SWindowSize{requestedWidth, requestedHeight, 1.0f};
    if (modes.empty())
        return kFallbackWindowSize;

    const auto distance = [aspectRatio](const SScreenMode& mode)
    {
        const float ratio = mode.height > 0 ? float(mode.width) / float(mode.height) : 0.0f;
        return std::fabs(ratio - aspectRatio);
    };
    const SScreenMode* best = &modes.front();
    float bestDistance = distance(*best);
    for (const SScreenMode& mode : modes)
    {
        const float d = distance(mode);
        if (d < bestDistance) // strictly nearer: the first of equals stays
        {
            best = &mode;
            bestDistance = d;
        }
    }
    return SWindowSize{ScaledSide(float(best->width) * best->scale),
                       ScaledSide(best->scale * float(best->height)), best->scale};
}
} // namespace Tarvo

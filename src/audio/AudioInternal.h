#pragma once
// What the audio managers' source files share.
#include <algorithm>
#include <cmath>

namespace Tarvo::AudioInternal
{
// A volume or multiplier kept within [0, 1]; 0 for a value that is not finite.
inline float Clamp01(float value)
{
    if (!std::isfinite(value))
        return 0.0f;
    return std::min(1.0f, std::max(0.0f, value));
}
} // namespace Tarvo::AudioInternal

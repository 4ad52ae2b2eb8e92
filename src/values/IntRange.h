#pragma once
// Counting and converting within the int range: stored counts and positions
// may hold any int and stored floats any value (not a number, infinities,
// 1e30), and neither an int past its range nor a float converted to an int
// it does not fit may be computed.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace Tarvo
{
// value brought within the int range.
inline int ClampToInt(int64_t value)
{
    return int(std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// value + step, held at the end of the int range it would pass.
inline int AddWithinInt(int value, int64_t step)
{
    const int64_t room =
        step > 0 ? int64_t(std::numeric_limits<int>::max()) - value : int64_t(std::numeric_limits<int>::min()) - value;
    return (step > 0 ? step >= room : step <= room) ? int(value + room) : int(value + step);
}

// value truncated toward zero and brought within [low, high]; not a number
// gives otherwise.
inline int FloatToIntWithin(double value, int low, int high, int otherwise)
{
    if (std::isnan(value))
        return otherwise;
    return int(std::clamp(std::trunc(value), double(low), double(high)));
}
} // namespace Tarvo

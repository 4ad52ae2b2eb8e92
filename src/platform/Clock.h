#pragma once
// The monotonic clock of the whole process. Tests can switch it to a manual
// clock that only moves when told to, so that time-dependent code repeats exactly.
#include <cstdint>

namespace Tarvo::Os
{
// Nanoseconds on the monotonic clock (or on the manual clock while it is on).
uint64_t MonotonicNanoseconds();

// Counts per second of MonotonicNanoseconds.
constexpr uint64_t kMonotonicFrequency = 1000000000ull;

// Switches the manual clock on at the given reading, or off again.
void SetManualClock(bool on, uint64_t startNanoseconds = 0);
// Moves the manual clock forward; does nothing while it is off.
void AdvanceManualClock(uint64_t nanoseconds);
bool IsManualClock();
} // namespace Tarvo::Os

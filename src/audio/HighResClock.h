#pragma once
// High-resolution clocks over the kernel's performance counter: a stopwatch
// (CHighResTimer) that measures the time between two readings in whole
// microseconds, and two free clocks that give the counter as whole microseconds
// and nanoseconds. The counter counts from a moment the machine chooses, so only
// the difference of two values is elapsed time. All times are 64-bit signed.
//
// A stopwatch has no lock and belongs to one thread. The free clocks may be
// called from any thread: each reads the counter frequency once, before any
// call divides by it.
#include <cstdint>

namespace Tarvo
{
// The counter and its ticks per second; true when the reading succeeded.
bool ReadPerformanceCounter(int64_t& value);
bool ReadPerformanceFrequency(int64_t& value);

// Where a stopwatch reads its counter (tests give it a counter of their own).
struct SCounterSource
{
    bool (*counter)(int64_t& value) = &ReadPerformanceCounter;
    bool (*frequency)(int64_t& value) = &ReadPerformanceFrequency;
};

class CHighResTimer
{
public:
    // Reads the frequency, then the counter, in this order.
    explicit CHighResTimer(SCounterSource source = SCounterSource());

    // Takes a reading now without reporting it.
    void Restart();
    // The whole microseconds since the last reading (or construction or
    // restart), which becomes now; the dropped fraction is not carried over.
    // 0, and no new reading, when the machine has no counter (frequency 0). A
    // counter value earlier than the last reading gives a negative result.
    // Exact for any two readings; a result beyond 64 bits stops at the bound.
    int64_t GetElapsedMicroseconds();

private:
    SCounterSource m_source;
    int64_t m_frequency = 0;
    int64_t m_lastReading = 0;
};

// The process-wide stopwatch, made before the program's main entry runs.
CHighResTimer& GetProcessTimer();

// The counter in whole microseconds and whole nanoseconds.
int64_t GetMicrosecondClock();
int64_t GetNanosecondClock();

// counter ticks at frequency ticks per second as whole units of unitsPerSecond,
// truncated towards zero; exact for every frequency (0 for frequency 0).
int64_t CounterToUnits(int64_t counter, int64_t frequency, int64_t unitsPerSecond);
} // namespace Tarvo

#include "audio/HighResClock.h"

#include "kernel/Threads.h"

#include <limits>

namespace Tarvo
{
namespace
{
// Made during static initialisation, before main.
CHighResTimer g_processTimer;

// The frequency a clock function read on its first call. A function-local
// static is initialised exactly once, and other threads wait for it.
int64_t ClockFrequency()
{
    static const int64_t frequency = int64_t(GetPerformanceFrequency());
    return frequency;
}
} // namespace

bool ReadPerformanceCounter(int64_t& value)
{
    value = int64_t(GetPerformanceCounter());
    return true;
}

bool ReadPerformanceFrequency(int64_t& value)
{
    value = int64_t(GetPerformanceFrequency());
    return value != 0;
}

CHighResTimer::CHighResTimer(SCounterSource source) : m_source(source)
{
    m_source.frequency(m_frequency);
    m_source.counter(m_lastReading);
}

void CHighResTimer::Restart()
{
    m_source.counter(m_lastReading);
}

int64_t CHighResTimer::GetElapsedMicroseconds()
{
    if (m_frequency == 0)
        return 0;
    int64_t now = 0;
    m_source.counter(now);
    const int64_t delta = now - m_lastReading;
    m_lastReading = now;
    // The product is formed wider, so readings far apart stay exact; a result
    // beyond 64 bits stops at the bound instead of wrapping.
    const __int128 micros = static_cast<__int128>(delta) * 1000000 / m_frequency;
    if (micros > std::numeric_limits<int64_t>::max())
        return std::numeric_limits<int64_t>::max();
    if (micros < std::numeric_limits<int64_t>::min())
        return std::numeric_limits<int64_t>::min();
    return int64_t(micros);
}

CHighResTimer& GetProcessTimer()
{
    return g_processTimer;
}

int64_t CounterToUnits(int64_t counter, int64_t frequency, int64_t unitsPerSecond)
{
    if (frequency <= 0 || unitsPerSecond <= 0)
        return 0;
    // A whole number of ticks per unit divides directly; any other rate goes
    // through a wider product, so the clock never runs fast or divides by zero.
    if (frequency % unitsPerSecond == 0)
        return counter / (frequency / unitsPerSecond);
    return int64_t(static_cast<__int128>(counter) * unitsPerSecond / frequency);
}

int64_t GetMicrosecondClock()
{
    return CounterToUnits(int64_t(GetPerformanceCounter()), ClockFrequency(), 1000000);
}

int64_t GetNanosecondClock()
{
    return CounterToUnits(int64_t(GetPerformanceCounter()), ClockFrequency(), 1000000000);
}
} // namespace Tarvo

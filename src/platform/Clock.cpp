/*
 * Gives the time from CLOCK_MONOTONIC or, while a flag is set, from a stored count that moves only
 * on request.
 */
#include "platform/Clock.h"

#include <atomic>
#include <time.h>

namespace Tarvo::Os
{
namespace
{
std::atomic<bool> g_manual{false};
std::atomic<uint64_t> g_manualNow{0};
} // namespace

uint64_t MonotonicNanoseconds()
{
    if (g_manual.load(std::memory_order_acquire))
        return g_manualNow.load(std::memory_order_acquire);
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // 2 seconds and 5 nanoseconds give 2000000005.
    return uint64_t(ts.tv_sec) * kMonotonicFrequency + uint64_t(ts.tv_nsec);
}

void SetManualClock(bool on, uint64_t startNanoseconds)
{
    // The reading is stored before the flag, so a thread that sees the clock switched on also sees
    // its start value.
    g_manualNow.store(startNanoseconds, std::memory_order_release);
    g_manual.store(on, std::memory_order_release);
}

void AdvanceManualClock(uint64_t nanoseconds)
{
    if (g_manual.load(std::memory_order_acquire))
        g_manualNow.fetch_add(nanoseconds, std::memory_order_acq_rel);
}

bool IsManualClock()
{
    return g_manual.load(std::memory_order_acquire);
}
} // namespace Tarvo::Os

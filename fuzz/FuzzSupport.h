#pragma once
// Helpers shared by the fuzz targets.
#include "kernel/Log.h"

#include <cstdlib>

namespace Tarvo::Fuzz
{
// Ends the run when an invariant does not hold, so that the fuzzer keeps the input.
inline void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// Bad input is logged on every call: silences the log once per process.
inline void QuietLog()
{
    static const bool quiet = [] {
        DisableLogSinks(LogSinkAll);
        return true;
    }();
    (void)quiet;
}
} // namespace Tarvo::Fuzz

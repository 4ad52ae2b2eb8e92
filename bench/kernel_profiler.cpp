// Cost of marking a section: one PushQuery plus one PopQuery of a section that
// already exists, against the floor of reading the clock twice.
//
// Each profiler benchmark reports the counter "vs_two_clock_gettime": its time
// per push+pop pair divided by the time of two clock_gettime(CLOCK_MONOTONIC)
// calls measured in the same process (goal: well under 100 ns per pair, a small
// multiple of the reference).
#include "kernel/Profiler.h"
#include "kernel/ProfilerDetails.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <time.h>
#include <vector>

namespace
{
uint64_t NowNs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return uint64_t(ts.tv_sec) * 1000000000ull + uint64_t(ts.tv_nsec);
}

// Nanoseconds of two clock_gettime calls: the best of a few timed runs.
double ReferenceNs()
{
    static const double reference = []
    {
        constexpr int kPairs = 1000000;
        double best = 1e30;
        for (int run = 0; run < 5; ++run)
        {
            const uint64_t begin = NowNs();
            for (int i = 0; i < kPairs; ++i)
            {
                timespec a, b;
                clock_gettime(CLOCK_MONOTONIC, &a);
                clock_gettime(CLOCK_MONOTONIC, &b);
                benchmark::DoNotOptimize(a);
                benchmark::DoNotOptimize(b);
            }
            best = std::min(best, double(NowNs() - begin) / kPairs);
        }
        return best;
    }();
    return reference;
}

// Times the whole loop as well (besides the library's own timing) to report the ratio.
template <typename Body> void RunPairs(benchmark::State& state, Body body)
{
    const uint64_t begin = NowNs();
    for (auto _ : state)
        body();
    const uint64_t elapsed = NowNs() - begin;
    const double perPair = state.iterations() != 0 ? double(elapsed) / double(state.iterations()) : 0.0;
    state.counters["ns_per_pair"] = perPair;
    state.counters["two_clock_gettime_ns"] = ReferenceNs();
    state.counters["vs_two_clock_gettime"] = perPair / ReferenceNs();
}

// The reference itself: two clock reads.
void BM_TwoClockGettime(benchmark::State& state)
{
    for (auto _ : state)
    {
        timespec a, b;
        clock_gettime(CLOCK_MONOTONIC, &a);
        clock_gettime(CLOCK_MONOTONIC, &b);
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
    }
}
BENCHMARK(BM_TwoClockGettime);

// The engine's entry points on an existing top-level section.
void BM_PushPopExisting(benchmark::State& state)
{
    Tarvo::Profiler::PushQuery("Bench.Existing");
    Tarvo::Profiler::PopQuery();
    RunPairs(state,
             []
             {
                 Tarvo::Profiler::PushQuery("Bench.Existing");
                 Tarvo::Profiler::PopQuery();
             });
}
BENCHMARK(BM_PushPopExisting);

// An existing section 32 levels deep.
void BM_PushPopAtDepth32(benchmark::State& state)
{
    Tarvo::ProfilerDetails::ProfilerImpl profiler;
    for (int i = 0; i < 31; ++i)
        profiler.PushQuery("Bench.Level");
    profiler.PushQuery("Bench.Deep");
    profiler.PopQuery();
    RunPairs(state,
             [&]
             {
                 profiler.PushQuery("Bench.Deep");
                 profiler.PopQuery();
             });
    for (int i = 0; i < 31; ++i)
        profiler.PopQuery();
}
BENCHMARK(BM_PushPopAtDepth32);

// The last of 64 sibling sections: the longest child search.
void BM_PushPopLastOf64Siblings(benchmark::State& state)
{
    Tarvo::ProfilerDetails::ProfilerImpl profiler;
    std::vector<std::string> names;
    for (int i = 0; i < 64; ++i)
        names.push_back("Bench.Sibling" + std::to_string(i));
    for (const std::string& name : names)
    {
        profiler.PushQuery(name.c_str());
        profiler.PopQuery();
    }
    const char* last = names.back().c_str();
    RunPairs(state,
             [&]
             {
                 profiler.PushQuery(last);
                 profiler.PopQuery();
             });
}
BENCHMARK(BM_PushPopLastOf64Siblings);
} // namespace

// Cost of marking a section: one PushQuery plus one PopQuery of a section that
// already exists, against the floor of reading the clock twice.
//
// Each profiler benchmark reports the counter "ratio": its time per push+pop
// pair divided by the time of two clock_gettime(CLOCK_MONOTONIC) calls, the
// median of interleaved rounds (BenchTiming.h) (goal: well under 100 ns per
// pair, a small multiple of the reference).
#include "BenchTiming.h"
#include "kernel/Profiler.h"
#include "kernel/ProfilerDetails.h"

#include <benchmark/benchmark.h>

#include <string>
#include <time.h>
#include <vector>

namespace
{
// Two clock reads, the reference.
void TwoClockReads()
{
    timespec a, b;
    clock_gettime(CLOCK_MONOTONIC, &a);
    clock_gettime(CLOCK_MONOTONIC, &b);
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(b);
}

// The pairs against the reference in interleaved rounds (BenchTiming.h), then
// the library's own timing of the pairs.
template <typename Body> void RunPairs(benchmark::State& state, Body body)
{
    const Tarvo::Bench::SComparison result =
        Tarvo::Bench::Compare(state, body, TwoClockReads, {Tarvo::Bench::Timer::ThreadCpu});
    for (auto _ : state)
        body();
    state.counters["ns_per_pair"] = result.oursSeconds * 1e9;
    state.counters["two_clock_gettime_ns"] = result.referenceSeconds * 1e9;
    result.Report(state, "ratio", "two clock_gettime(CLOCK_MONOTONIC) calls", 0.0);
}

// The reference itself: two clock reads.
void BM_TwoClockGettime(benchmark::State& state)
{
    for (auto _ : state)
        TwoClockReads();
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

// Cost of a new GUID: the process's generator (seeded once) against the former
// way, one read of the system's random source per GUID, measured in the same
// run. Both also run on four threads at once (objects are made on loader
// threads too), and BM_GuidFourThreadsToOne compares the processor time per
// GUID of four threads at once with one thread's ("ratio", goal 1.5).
#include "BenchTiming.h"
#include "kernel/Platform.h"
#include "platform/Process.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <thread>
#include <vector>

namespace
{
void BM_GuidFromGenerator(benchmark::State& state)
{
    uint8_t guid[16];
    for (auto _ : state)
    {
        Tarvo::Platform::CreateGuid(guid);
        benchmark::DoNotOptimize(guid);
    }
}
BENCHMARK(BM_GuidFromGenerator);
BENCHMARK(BM_GuidFromGenerator)->Threads(4);

// Reference: 16 bytes from the kernel's random source for every GUID.
void BM_GuidOneSystemCallEach(benchmark::State& state)
{
    uint8_t guid[16];
    for (auto _ : state)
    {
        Tarvo::Os::FillRandom(guid, sizeof(guid));
        guid[7] = uint8_t((guid[7] & 0x0F) | 0x40);
        guid[8] = uint8_t((guid[8] & 0x3F) | 0x80);
        benchmark::DoNotOptimize(guid);
    }
}
BENCHMARK(BM_GuidOneSystemCallEach);
BENCHMARK(BM_GuidOneSystemCallEach)->Threads(4);
} // namespace

namespace
{
constexpr int kGuidsPerThread = 100000;

void MakeGuids(int count)
{
    uint8_t guid[16];
    for (int i = 0; i < count; ++i)
    {
        Tarvo::Platform::CreateGuid(guid);
        benchmark::DoNotOptimize(guid);
    }
}

// Processor time per GUID with four threads making GUIDs at once against one
// thread making as many alone, in interleaved rounds (BenchTiming.h): what
// the threads cost each other (goal at most 1.5).
void BM_GuidFourThreadsToOne(benchmark::State& state)
{
    auto four = []
    {
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back(MakeGuids, kGuidsPerThread);
        for (std::thread& thread : threads)
            thread.join();
    };
    auto one = [] { MakeGuids(4 * kGuidsPerThread); };
    const Tarvo::Bench::SComparison result =
        Tarvo::Bench::Compare(state, four, one, {Tarvo::Bench::Timer::ProcessCpu});
    for (auto _ : state)
        four();
    state.counters["ns_per_guid_4_threads"] = result.oursSeconds * 1e9 / (4.0 * kGuidsPerThread);
    state.counters["ns_per_guid_1_thread"] = result.referenceSeconds * 1e9 / (4.0 * kGuidsPerThread);
    result.Report(state, "ratio", "one thread making as many GUIDs (processor time)", 1.5);
}
BENCHMARK(BM_GuidFourThreadsToOne)->Unit(benchmark::kMillisecond);
} // namespace

// Cost of a new GUID: the process's generator (seeded once) against the former
// way, one read of the system's random source per GUID, measured in the same
// run. Both also run on four threads at once (objects are made on loader
// threads too).
#include "kernel/Platform.h"
#include "platform/Process.h"

#include <benchmark/benchmark.h>

#include <cstdint>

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

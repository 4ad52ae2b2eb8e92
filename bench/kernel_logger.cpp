// The logger's text-file sink against plain fprintf + fflush of the same lines.
// The ratio of the two is the figure that matters (goal: within 3x).
#include "kernel/LoggerImpl.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

using namespace Tarvo;

namespace
{
std::string ScratchPath(const char* name)
{
    return (std::filesystem::temp_directory_path() / name).string();
}

void Emit(LoggerImpl& logger, int i, ...)
{
    va_list arguments;
    va_start(arguments, i);
    logger.Log("src/game/Location.cpp", 120, "Tarvo::CLocation::OnEnter", LogKindInfo, 1,
               "Location %s entered after %d ms with %d items", arguments);
    va_end(arguments);
}

// Nanoseconds per line of the reference: fprintf + fflush of the same text.
double ReferenceNanosecondsPerLine()
{
    FILE* file = std::fopen(ScratchPath("tarvo_bench_ref_inline.txt").c_str(), "wb");
    constexpr int kLines = 20000;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kLines; ++i)
    {
        std::fprintf(file, "[%-35s][%4d][%-45s][%3d:%02d.%02d]:%s:%d: Location %s entered after %d ms with %d items\n",
                     "Location.cpp", 120, "Tarvo::CLocation::OnEnter", 0, 0, 0, "I", 1, "Harbour", i, i % 17);
        std::fflush(file);
    }
    const auto end = std::chrono::steady_clock::now();
    std::fclose(file);
    return std::chrono::duration<double, std::nano>(end - start).count() / kLines;
}

void BM_LoggerTextFile(benchmark::State& state)
{
    LoggerOptions options;
    options.textPath = ScratchPath("tarvo_bench_log.txt");
    options.htmlPath = ScratchPath("tarvo_bench_log.html");
    options.config = "-all +file";
    LoggerImpl logger(options);
    int i = 0;
    for (auto _ : state)
    {
        Emit(logger, i, "Harbour", i, i % 17);
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
    // The goal: within 3x of the reference measured in the same run.
    const auto start = std::chrono::steady_clock::now();
    constexpr int kLines = 20000;
    for (int j = 0; j < kLines; ++j)
        Emit(logger, j, "Harbour", j, j % 17);
    const double loggerNs =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / kLines;
    state.counters["vs_fprintf_fflush"] = loggerNs / ReferenceNanosecondsPerLine();
}
BENCHMARK(BM_LoggerTextFile);

// The reference: the same text, with the same prefix width, through stdio.
void BM_FprintfFflush(benchmark::State& state)
{
    FILE* file = std::fopen(ScratchPath("tarvo_bench_ref.txt").c_str(), "wb");
    int i = 0;
    for (auto _ : state)
    {
        std::fprintf(file, "[%-35s][%4d][%-45s][%3d:%02d.%02d]:%s:%d: Location %s entered after %d ms with %d items\n",
                     "Location.cpp", 120, "Tarvo::CLocation::OnEnter", 0, 0, 0, "I", 1, "Harbour", i, i % 17);
        std::fflush(file);
        ++i;
    }
    std::fclose(file);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FprintfFflush);
} // namespace

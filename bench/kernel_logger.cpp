// The logger's text-file sink against plain fprintf + fflush of the same lines.
// The ratio of the two, "ratio", is the figure that matters (goal: at most
// 1.0): the median of interleaved rounds of batches of 20,000 lines into a
// fresh file each (the logger's or the file's opening included on both
// sides), timed in processor time (user + system), so that other work on the
// machine distorts it less (BenchTiming.h). Every file is written into a
// private folder below the system temp folder, removed when the program ends.
#include "BenchTiming.h"
#include "kernel/LoggerImpl.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

using namespace Tarvo;

namespace
{
// The scratch folder: made on first use, removed with everything in it at exit.
const Test::TempDir& Scratch()
{
    static const Test::TempDir folder;
    return folder;
}

void Emit(LoggerImpl& logger, int i, ...)
{
    va_list arguments;
    va_start(arguments, i);
    logger.Log("src/game/Location.cpp", 120, "Tarvo::CLocation::OnEnter", LogKindInfo, 1,
               "Location %s entered after %d ms with %d items", arguments);
    va_end(arguments);
}

void EmitReference(FILE* file, int i)
{
    std::fprintf(file, "[%-35s][%4d][%-45s][%3d:%02d.%02d]:%s:%d: Location %s entered after %d ms with %d items\n",
                 "Location.cpp", 120, "Tarvo::CLocation::OnEnter", 0, 0, 0, "I", 1, "Harbour", i, i % 17);
    std::fflush(file);
}

constexpr int kLines = 20000;

// One batch of lines into a fresh file.
void LoggerBatch()
{
    LoggerOptions options;
    options.textPath = Scratch() / "batch_log.txt";
    options.htmlPath = Scratch() / "batch_log.html";
    options.config = "-all +file";
    LoggerImpl logger(options);
    for (int i = 0; i < kLines; ++i)
        Emit(logger, i, "Harbour", i, i % 17);
}

void ReferenceBatch()
{
    FILE* file = std::fopen((Scratch() / "batch_ref.txt").c_str(), "wb");
    if (file == nullptr)
        std::abort();
    for (int i = 0; i < kLines; ++i)
        EmitReference(file, i);
    std::fclose(file);
}

void BM_LoggerTextFile(benchmark::State& state)
{
    LoggerOptions options;
    options.textPath = Scratch() / "log.txt";
    options.htmlPath = Scratch() / "log.html";
    options.config = "-all +file";
    LoggerImpl logger(options);
    int i = 0;
    for (auto _ : state)
    {
        Emit(logger, i, "Harbour", i, i % 17);
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
    const Bench::SComparison result =
        Bench::Compare(state, LoggerBatch, ReferenceBatch, {Bench::Timer::ProcessCpu});
    state.counters["logger_ns"] = result.oursSeconds * 1e9 / kLines;
    state.counters["reference_ns"] = result.referenceSeconds * 1e9 / kLines;
    result.Report(state, "ratio", "fprintf + fflush of the same lines", 1.0);
}
BENCHMARK(BM_LoggerTextFile);

// The reference: the same text, with the same prefix width, through stdio.
void BM_FprintfFflush(benchmark::State& state)
{
    FILE* file = std::fopen((Scratch() / "ref.txt").c_str(), "wb");
    if (file == nullptr)
        std::abort();
    int i = 0;
    for (auto _ : state)
        EmitReference(file, i++);
    std::fclose(file);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FprintfFflush);
} // namespace

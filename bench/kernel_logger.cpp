// The logger's text-file sink: batches of 20,000 lines into a fresh file
// each (the logger's opening included), timed in processor time (user +
// system), so that other work on the machine distorts it less
// (BenchTiming.h). A line is written when something happens (a location
// entered, an object refused, a file missing), a few in a frame at most and
// some dozens behind a location's loading screen, so a line's cost is not
// one a player can feel: its budget is that of something done once a frame,
// 20 µs a line (measured 1.2 µs on two cores of a loaded machine, most of it
// the one write system call a line makes). Beside it, as "vs_fprintf"
// without a goal: fprintf + fflush of the same text, which also makes one
// system call a line but neither reads the clock nor takes the logger's lock
// (the logger is called from every thread). Every file is written into a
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
    // The rounds time batches; the budget is per line.
    Bench::SBudget budget = Bench::MeasureBudget(state, LoggerBatch, {Bench::Timer::ProcessCpu});
    budget.seconds /= kLines;
    budget.secondsMin /= kLines;
    budget.secondsMax /= kLines;
    const Bench::SComparison result =
        Bench::Compare(state, LoggerBatch, ReferenceBatch, {Bench::Timer::ProcessCpu});
    state.counters["logger_ns"] = result.oursSeconds * 1e9 / kLines;
    state.counters["reference_ns"] = result.referenceSeconds * 1e9 / kLines;
    budget.Report(state, "budget", "one line into the text file (something done once a frame)", 20.0);
    result.Report(state, "vs_fprintf", "fprintf + fflush of the same lines (no clock read, no lock)", 0.0);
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

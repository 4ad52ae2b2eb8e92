// The logger's text-file sink against plain fprintf + fflush of the same lines.
// The ratio of the two, "vs_fprintf_fflush", is the figure that matters (goal:
// at most 1.0): the best of several batches of each, taken in turns and timed
// in processor time (user + system), so that other work on the machine
// distorts it less. Every file is written into a private folder below the
// system temp folder, removed when the program ends.
#include "kernel/LoggerImpl.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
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

double ProcessorSeconds()
{
    return double(std::clock()) / CLOCKS_PER_SEC;
}

constexpr int kLines = 20000;

// Processor nanoseconds per line of one batch into a fresh file.
double LoggerBatch()
{
    LoggerOptions options;
    options.textPath = Scratch() / "batch_log.txt";
    options.htmlPath = Scratch() / "batch_log.html";
    options.config = "-all +file";
    LoggerImpl logger(options);
    Emit(logger, 0, "Harbour", 0, 0); // opens the file outside the timing
    const double start = ProcessorSeconds();
    for (int i = 0; i < kLines; ++i)
        Emit(logger, i, "Harbour", i, i % 17);
    return (ProcessorSeconds() - start) * 1e9 / kLines;
}

double ReferenceBatch()
{
    FILE* file = std::fopen((Scratch() / "batch_ref.txt").c_str(), "wb");
    if (file == nullptr)
        std::abort();
    EmitReference(file, 0);
    const double start = ProcessorSeconds();
    for (int i = 0; i < kLines; ++i)
        EmitReference(file, i);
    const double ns = (ProcessorSeconds() - start) * 1e9 / kLines;
    std::fclose(file);
    return ns;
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
    double ours = 1e30;
    double reference = 1e30;
    for (int batch = 0; batch < 5; ++batch)
    {
        ours = std::min(ours, LoggerBatch());
        reference = std::min(reference, ReferenceBatch());
    }
    state.counters["logger_ns"] = ours;
    state.counters["reference_ns"] = reference;
    state.counters["vs_fprintf_fflush"] = ours / reference;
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

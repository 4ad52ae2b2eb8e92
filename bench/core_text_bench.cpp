// The engine core's formatter and number reader against the C library and
// the standard library on the same inputs (the formatter's reference builds
// the same std::string from snprintf's text). The "ratio" counters (ours
// divided by the reference, the median of interleaved rounds) are the
// figures that matter; the goal is 2 or less.
#include "BenchTiming.h"
#include "values/ValueText.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

using namespace Tarvo;

namespace
{
const char* const kPlaces[] = {"Harbour", "Lighthouse", "Attic", "Chapel"};

const std::vector<std::string>& NumberTexts()
{
    static const std::vector<std::string> texts = {"0.5",  "12.75",    "-3.25e-3", "1234.5678", "1",
                                                   "-0.1", "6.02e+23", "99999.9",  "0.000123",  "42"};
    return texts;
}

void CoreFormat(int i)
{
    std::string text = Format("Location %s entered after %d ms", kPlaces[i & 3], i);
    benchmark::DoNotOptimize(text);
}

// snprintf into a stack buffer, then the std::string ours returns.
void ReferenceSnprintf(int i)
{
    char buffer[128];
    const int length =
        std::snprintf(buffer, sizeof(buffer), "Location %s entered after %d ms", kPlaces[i & 3], i);
    std::string text(buffer, size_t(length > 0 ? length : 0));
    benchmark::DoNotOptimize(text);
}

void CoreStringToFloat(const std::string& text)
{
    float value = StringToFloat(text);
    benchmark::DoNotOptimize(value);
}

void ReferenceFromChars(const std::string& text)
{
    float value = 0;
    // from_chars takes no leading '+' or blanks; these texts have none.
    std::from_chars(text.data(), text.data() + text.size(), value);
    benchmark::DoNotOptimize(value);
}

void BM_CoreFormatShort(benchmark::State& state)
{
    int i = 0;
    for (auto _ : state)
        CoreFormat(i++);
}
BENCHMARK(BM_CoreFormatShort);

void BM_SnprintfShort(benchmark::State& state)
{
    int i = 0;
    for (auto _ : state)
        ReferenceSnprintf(i++);
}
BENCHMARK(BM_SnprintfShort);

void BM_CoreStringToFloat(benchmark::State& state)
{
    const auto& texts = NumberTexts();
    size_t i = 0;
    for (auto _ : state)
        CoreStringToFloat(texts[i++ % texts.size()]);
}
BENCHMARK(BM_CoreStringToFloat);

void BM_FromCharsFloat(benchmark::State& state)
{
    const auto& texts = NumberTexts();
    size_t i = 0;
    for (auto _ : state)
        ReferenceFromChars(texts[i++ % texts.size()]);
}
BENCHMARK(BM_FromCharsFloat);

// Both sides in interleaved rounds (BenchTiming.h); reports ours / reference.
template <typename Ours, typename Reference>
void MeasureRatio(benchmark::State& state, Ours ours, Reference reference, const char* name)
{
    int i = 0, j = 0;
    const Tarvo::Bench::SComparison result = Tarvo::Bench::Compare(
        state, [&] { ours(i++); }, [&] { reference(j++); }, {Tarvo::Bench::Timer::ThreadCpu});
    for (auto _ : state)
        ours(i++);
    result.Report(state, "ratio", name, 2.0);
}

void BM_RatioFormatToSnprintf(benchmark::State& state)
{
    MeasureRatio(state, CoreFormat, ReferenceSnprintf, "snprintf into a buffer, then a std::string of it");
}
BENCHMARK(BM_RatioFormatToSnprintf);

void BM_RatioStringToFloatToFromChars(benchmark::State& state)
{
    const auto& texts = NumberTexts();
    MeasureRatio(
        state, [&](int i) { CoreStringToFloat(texts[size_t(i) % texts.size()]); },
        [&](int i) { ReferenceFromChars(texts[size_t(i) % texts.size()]); }, "std::from_chars");
}
BENCHMARK(BM_RatioStringToFloatToFromChars);
} // namespace

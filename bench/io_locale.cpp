// Text lookups of the locale system after expansion, against a plain
// std::unordered_map lookup of the same keys copying the same texts, in the
// same run. The "ratio" counter (ours divided by the reference, the median of
// interleaved rounds) is the figure that matters; the goal is 3 or less.
#include "BenchTiming.h"
#include "io/LocaleEditor.h"
#include "io/LocaleSystem.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

using namespace Tarvo;

namespace
{
constexpr int kEntries = 5000;

struct Data
{
    std::vector<std::string> keys; // lookup order: a fixed shuffle
    std::shared_ptr<ILocaleSystem> locale;
    std::unordered_map<std::string, std::string> reference;
};

const Data& GetData()
{
    static const Data data = []
    {
        Data d;
        LocaleDictionary dictionary;
        char key[32];
        for (int i = 0; i < kEntries; ++i)
        {
            std::snprintf(key, sizeof(key), "MENU_ITEM_%05d_LABEL", i);
            std::string text = "Text number " + std::to_string(i) + " of the harbour chapter";
            // Every fourth text refers to the one before it.
            if (i % 4 == 3)
            {
                char previous[32];
                std::snprintf(previous, sizeof(previous), "MENU_ITEM_%05d_LABEL", i - 1);
                text += ", after $(" + std::string(previous) + ")";
            }
            dictionary[key] = text;
            d.keys.push_back(key);
        }
        d.locale = CLocaleSystem::Create(SLocaleServices());
        d.locale->GetLocaleEditor()->SetDictionary(dictionary);
        std::set<uint32_t> used;
        d.locale->GetUsedCharacters(used); // expands every text
        LocaleDictionary expanded;
        d.locale->GetLocaleEditor()->GetDictionary(expanded);
        d.reference.insert(expanded.begin(), expanded.end());
        // A fixed shuffle, so neither side walks the keys in storage order.
        for (size_t i = 0; i < d.keys.size(); ++i)
            std::swap(d.keys[i], d.keys[(i * 7919) % d.keys.size()]);
        return d;
    }();
    return data;
}

void OursLookup(const Data& data, size_t i, std::string& out)
{
    data.locale->TryGetText(data.keys[i % data.keys.size()].c_str(), out);
    benchmark::DoNotOptimize(out.data());
}

void ReferenceLookup(const Data& data, size_t i, std::string& out)
{
    const auto found = data.reference.find(data.keys[i % data.keys.size()]);
    if (found != data.reference.end())
        out = found->second;
    benchmark::DoNotOptimize(out.data());
}

void BM_LocaleTryGetText(benchmark::State& state)
{
    const Data& data = GetData();
    std::string out;
    size_t i = 0;
    for (auto _ : state)
        OursLookup(data, i++, out);
}
BENCHMARK(BM_LocaleTryGetText);

void BM_UnorderedMapLookup(benchmark::State& state)
{
    const Data& data = GetData();
    std::string out;
    size_t i = 0;
    for (auto _ : state)
        ReferenceLookup(data, i++, out);
}
BENCHMARK(BM_UnorderedMapLookup);

// Both sides in interleaved rounds (BenchTiming.h); reports ours / reference.
void BM_RatioLocaleLookupToUnorderedMap(benchmark::State& state)
{
    const Data& data = GetData();
    std::string out;
    size_t ours = 0, reference = 0;
    const Tarvo::Bench::SComparison result = Tarvo::Bench::Compare(
        state, [&] { OursLookup(data, ours++, out); }, [&] { ReferenceLookup(data, reference++, out); },
        {Tarvo::Bench::Timer::ThreadCpu});
    for (auto _ : state)
        OursLookup(data, ours++, out);
    result.Report(state, "ratio", "unordered_map look-up copying the same texts", 3.0);
}
BENCHMARK(BM_RatioLocaleLookupToUnorderedMap);
} // namespace

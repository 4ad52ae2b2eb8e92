// The texture information manager keeping a resources settings tree's
// "textures" folder in step with its lists, over 1k, 5k and 20k textures, as a
// second session meets it: the tree of the previous session holds one object
// per texture, either filed in folders of the authors' under the state folders
// (second argument 1) or lying directly in them (0); since then a third of the
// textures changed state (their objects move, with their folders), a few are
// gone (their objects go) and a few are new (they get objects).
//
// Counters:
// - "us_per_texture": synchronising time per texture; near-linear growth
//   keeps it flat from 1k to 20k (compare the three rows);
// - "ratio": synchronising time over the time of the scan that filled the
//   lists (the same names), in interleaved rounds (BenchTiming.h);
// - BM_TextureSyncGrowth's "budget": one synchronisation of 20k textures, at
//   most 200 ms (measured about 60 ms on a loaded machine). No player meets
//   the sync: it runs when an author's resource build brings the settings
//   tree up to date (the demo has about 850 textures, the 1k rows: about
//   1.3 ms). Its "growth" beside it, without a goal: the ratio to the scan
//   at 20k over the same at 1k (near 1 when the sync grows as the scan
//   does; a loaded machine's cache and heap make it wander).
#include "BenchResourceClasses.h"
#include "BenchTiming.h"
#include "reflection/RttiSystem.h"
#include "resources/TextureInformationManager.h"
#include "resources/resourceinfo/NewResourceInformationManager.h"
#include "resources/resourceinfo/ResourceSettingsClasses.h"
#include "resources/resourceinfo/ResourceState.h"
#include "resources/resourceinfo/ResourcesSettings.h"
#include "scene/SceneClasses.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

std::string TextureName(int i)
{
    return "tex" + std::to_string(i) + ".png";
}

// The scan of this session: textures 0..count-1 plus a few new ones lie in the
// data; two thirds are used (by the remainder of i / 3), a few used names have
// no file.
Tarvo::SResourceScan MakeScan(int count)
{
    Tarvo::SResourceScan scan;
    Tarvo::SResourceUsage usage;
    usage.hasObject = true;
    usage.objectFullName = "Game.Loc.Obj";
    for (int i = 0; i < count + count / 100; ++i)
    {
        if (i % 101 != 7) // gone since the last session
            scan.mappedNames.push_back(TextureName(i));
        if (i % 3 != 2)
            scan.references.push_back({TextureName(i), usage});
    }
    return scan;
}

// The tree of the previous session: textures 0..count-1, used when i % 3 != 0
// (so a third changed state since), each in "loc<n>/<m>" under its state folder
// when filed, else in the state folder itself.
void BuildPreviousTree(Tarvo::CResourcesSettings& settings, int count, bool filed)
{
    settings.BuildDefault();
    const auto textures = settings.GetRoot()->FindChildByName("textures");
    const auto used = textures->FindChildByName("used");
    const auto unused = textures->FindChildByName("unused");
    for (const auto& state : {used, unused})
    {
        for (int n = 0; n < 20; ++n)
        {
            const auto location = state->CreateChild("loc" + std::to_string(n), "CProject_Group");
            for (int m = 0; m < 5; ++m)
                location->CreateChild(std::to_string(m), "CProject_Group");
        }
    }
    for (int i = 0; i < count; ++i)
    {
        const auto& state = i % 3 != 0 ? used : unused;
        const auto folder =
            filed ? state->GetChildren()[size_t(i % 20)]->GetChildren()[size_t(i % 5)] : state;
        const auto object = folder->CreateChild(TextureName(i), "CProject_TextureResource");
        object->SetInt(Tarvo::ResourceOption::kAtlasCategory, i % 4);
    }
}

// Each call times its own step on a fresh tree; the tree's making is left out.
template <class Work> double Seconds(const Work& work)
{
    const double start = Tarvo::Bench::TimerSeconds(Tarvo::Bench::Timer::Wall);
    work();
    return Tarvo::Bench::TimerSeconds(Tarvo::Bench::Timer::Wall) - start;
}

// Seconds of one synchronisation of the previous session's tree.
double TimeSync(const Tarvo::SResourceScan& scan, int count, bool filed)
{
    Tarvo::CResourcesSettings settings;
    BuildPreviousTree(settings, count, filed);
    Tarvo::CTextureInformationManager textures;
    textures.Scan(scan);
    const double taken = Seconds([&] { textures.SynchronizeTextureHierarchies(settings); });
    benchmark::DoNotOptimize(settings.GetRoot()->GetChildren().size());
    return taken;
}

// Seconds of the scan that fills the lists.
double TimeScan(const Tarvo::SResourceScan& scan)
{
    Tarvo::CTextureInformationManager textures;
    const double taken = Seconds([&] { textures.Scan(scan); });
    benchmark::DoNotOptimize(textures.GetUsedTextures().size());
    return taken;
}

void BM_TextureSync(benchmark::State& state)
{
    Tarvo::Bench::RegisterResourceSettingsDocumentClasses();
    const int count = int(state.range(0));
    const Tarvo::SResourceScan scan = MakeScan(count);
    const bool filed = state.range(1) != 0;
    const Tarvo::Bench::SComparison result = Tarvo::Bench::CompareTimed(
        state, [&] { return TimeSync(scan, count, filed); }, [&] { return TimeScan(scan); });
    for (auto _ : state)
    {
        state.PauseTiming();
        Tarvo::CResourcesSettings settings;
        BuildPreviousTree(settings, count, filed);
        Tarvo::CTextureInformationManager textures;
        textures.Scan(scan);
        state.ResumeTiming();
        textures.SynchronizeTextureHierarchies(settings);
        benchmark::DoNotOptimize(settings.GetRoot()->GetChildren().size());
    }
    state.counters["us_per_texture"] = result.oursSeconds / count * 1e6;
    state.counters["textures"] = count;
    result.Report(state, "ratio", "the scan that filled the lists (the same names)", 0.0);
}
} // namespace

// One sync of 20k textures against its budget, and the sync's ratio to the
// scan at 20k textures over the same ratio at 1k, filed trees, in
// interleaved rounds (each round times both sizes; the small ones repeated
// to last as long): flat per-texture growth keeps it near 1.
void BM_TextureSyncGrowth(benchmark::State& state)
{
    Tarvo::Bench::RegisterResourceSettingsDocumentClasses();
    constexpr int kSmall = 1000;
    constexpr int kLarge = 20000;
    constexpr int kRepeats = 20;
    const Tarvo::SResourceScan small = MakeScan(kSmall);
    const Tarvo::SResourceScan large = MakeScan(kLarge);
    std::vector<double> smallSync, smallScan, largeSync, largeScan;
    for (auto _ : state)
    {
        TimeSync(large, kLarge, true); // the heap warmed by the large run first
        for (int round = 0; round < 11; ++round)
        {
            double sync = 0.0, scan = 0.0;
            for (int k = 0; k < kRepeats; ++k)
            {
                sync += TimeSync(small, kSmall, true);
                scan += TimeScan(small);
            }
            smallSync.push_back(sync / kRepeats);
            smallScan.push_back(scan / kRepeats);
            largeSync.push_back(TimeSync(large, kLarge, true));
            largeScan.push_back(TimeScan(large));
        }
    }
    const Tarvo::Bench::SComparison growth = Tarvo::Bench::Quotient(
        Tarvo::Bench::Summarise(largeSync, largeScan), Tarvo::Bench::Summarise(smallSync, smallScan));
    state.counters["us_per_texture_1k"] = Tarvo::Bench::Median(smallSync) / kSmall * 1e6;
    state.counters["us_per_texture_20k"] = Tarvo::Bench::Median(largeSync) / kLarge * 1e6;
    Tarvo::Bench::SBudget budget;
    budget.seconds = Tarvo::Bench::Median(largeSync);
    budget.secondsMin = *std::min_element(largeSync.begin(), largeSync.end());
    budget.secondsMax = *std::max_element(largeSync.begin(), largeSync.end());
    budget.rounds = int(largeSync.size());
    budget.Report(state, "budget", "one sync of 20k textures' settings (an author's resource build, never a frame)",
                  200000.0);
    growth.Report(state, "growth", "the sync's ratio to the scan at 1k textures (20k / 1k)", 0.0);
}
BENCHMARK(BM_TextureSyncGrowth)->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_TextureSync)
    ->ArgsProduct({{1000, 5000, 20000}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

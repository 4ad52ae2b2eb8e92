// Memory and the large case of scene loads.
//  - "XmlResident": loading a generated scene of 100,000 objects from its XML
//    form leaves no memory the parse used and freed in the process. "ratio":
//    the resident memory the load adds (after the load / before it) divided
//    by the heap in use it adds, goal 1.3; "whole_process": the process's
//    whole resident memory after the load divided by the heap in use then
//    (no goal: the program's own code and libraries, some 30 MB that no load
//    changes, are on the resident side only). Memory ratios, not times,
//    reported with the counters of the timed comparisons (BenchTiming.h) so
//    that the table lists them (median of a few loads, with their range);
//    "resident_mb" and "live_mb" after the load, "added_resident_mb" and
//    "added_live_mb" by it.
//  - "Large/<way>": one load (or direct creation) of 300,000 objects, for the
//    profiler (perf record ... --benchmark_filter=Large/xml); no goal.
#include "BenchSceneNode.h"
#include "BenchTiming.h"
#include "io/MemoryStream.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/RttiSystem.h"
#include "scene/Hierarchy.h"
#include "scene/HierarchyObject.h"
#include "scene/SceneClasses.h"
#include "values/MathTypes.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <sys/resource.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace Tarvo::Bench
{
namespace
{
constexpr int kPerGroup = 99;

void BuildGroups(CHierarchy& scene, int groups)
{
    const std::shared_ptr<CClassTypeInfo>& type = BenchNodeType();
    int n = 0;
    for (int g = 0; g < groups; ++g)
    {
        const auto group = std::static_pointer_cast<CSceneBenchNode>(
            scene.CreateObject("Group" + std::to_string(g), type, nullptr));
        FillBenchNode(*group, n++);
        for (int i = 0; i < kPerGroup; ++i)
        {
            const auto node = std::static_pointer_cast<CSceneBenchNode>(
                scene.CreateObject("Node" + std::to_string(i), type, group));
            FillBenchNode(*node, n++);
        }
    }
}

struct SData
{
    std::vector<uint8_t> xml;
    std::vector<uint8_t> twin;
};

SData MakeData(int groups)
{
    SData out;
    const std::shared_ptr<CHierarchy> scene = CreateHierarchy(true);
    scene->SetName("bench");
    BuildGroups(*scene, groups);
    auto xml = std::make_shared<CMemoryStreamWriter>();
    auto twin = std::make_shared<CMemoryStreamWriter>();
    if (!scene->SaveToStream(xml) || !scene->SaveBinary(twin))
        std::abort();
    out.xml = xml->GetBytes();
    out.twin = twin->GetBytes();
    scene->Finalize();
    return out;
}

std::shared_ptr<CMemoryStreamReader> Over(const std::vector<uint8_t>& bytes)
{
    return std::make_shared<CMemoryStreamReader>(const_cast<std::vector<uint8_t>*>(&bytes), "bench");
}

double ResidentBytes()
{
    long pages = 0;
    long resident = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm)
        return 0;
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
        resident = 0;
    std::fclose(statm);
    return double(resident) * double(sysconf(_SC_PAGESIZE));
}

double LiveHeapBytes()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks) + double(info.hblkhd);
}

// Resident memory and live heap right before and right after each of a few
// loads of the same XML (the scene of the previous load finalised, freed
// memory given back to the system before each load).
void BM_XmlResident(benchmark::State& state)
{
    constexpr int kLoads = 3;
    const int groups = int(state.range(0)) / (kPerGroup + 1);
    std::vector<double> resident, live, addedResident, addedLive;
    for (auto _ : state)
    {
        SData data = MakeData(groups);
        data.twin.clear();
        data.twin.shrink_to_fit();
        resident.clear();
        live.clear();
        addedResident.clear();
        addedLive.clear();
        for (int load = 0; load < kLoads; ++load)
        {
            // The state before the load: the memory of making the data (or
            // of the previous load) is given back.
            malloc_trim(0);
            const double residentBefore = ResidentBytes();
            const double liveBefore = LiveHeapBytes();
            const std::shared_ptr<CHierarchy> scene = CreateHierarchy(false);
            if (!scene->LoadFromXml(Over(data.xml), true))
                std::abort();
            resident.push_back(ResidentBytes());
            live.push_back(LiveHeapBytes());
            addedResident.push_back(resident.back() - residentBefore);
            addedLive.push_back(live.back() - liveBefore);
            scene->Finalize();
        }
    }
    const SComparison added = Summarise(addedResident, addedLive);
    const SComparison whole = Summarise(resident, live);
    added.Report(state, "ratio", "live heap the load adds (resident memory the load adds / that)", 1.3);
    whole.Report(state, "whole_process", "live heap after the load (the process's resident memory / that)", 0.0);
    // Report's per-call times would be bytes here: the sizes are given in MB instead.
    for (const char* key : {"ratio", "whole_process"})
    {
        state.counters.erase(std::string(key) + "_ours_us");
        state.counters.erase(std::string(key) + "_ref_us");
    }
    state.counters["resident_mb"] = whole.oursSeconds / (1 << 20);
    state.counters["live_mb"] = whole.referenceSeconds / (1 << 20);
    state.counters["added_resident_mb"] = added.oursSeconds / (1 << 20);
    state.counters["added_live_mb"] = added.referenceSeconds / (1 << 20);
}

long MinorFaults()
{
    struct rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

template <int Way> void BM_Large(benchmark::State& state)
{
    const int groups = int(state.range(0)) / (kPerGroup + 1);
    const SData data = MakeData(groups);
    long faults = 0;
    for (auto _ : state)
    {
        const long before = MinorFaults();
        const std::shared_ptr<CHierarchy> scene = CreateHierarchy(false);
        bool done = true;
        if (Way == 0)
            done = scene->LoadFromXml(Over(data.xml), true);
        else if (Way == 1)
            done = scene->LoadBinary(Over(data.twin), true);
        else
            BuildGroups(*scene, groups);
        if (!done)
            std::abort();
        faults += MinorFaults() - before;
        state.PauseTiming();
        scene->Finalize();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    // Fresh pages the load touched, per object.
    state.counters["faults_per_object"] = double(faults) / double(state.iterations() * state.range(0));
}
} // namespace

BENCHMARK(BM_XmlResident)->Name("XmlResident")->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Large<0>)->Name("Large/xml")->Arg(300000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Large<1>)->Name("Large/twin")->Arg(300000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Large<2>)->Name("Large/direct")->Arg(300000)->Iterations(3)->Unit(benchmark::kMillisecond);
} // namespace Tarvo::Bench

// Loading a generated scene of 10,000 objects with 10 fields each: from its
// XML form (parsing included), from its binary twin, and creating the same
// objects under the same parents and setting the same fields directly in code.
// Counters of the ratio benchmark (processor time, medians of interleaved
// rounds, BenchTiming.h):
//  - "ratio": twin load time / direct creation (goal <= 3);
//  - "twin_vs_xml": twin load time / XML load time (goal <= 0.25, the XML
//    load at least 4 times the twin's).
// The growth benchmark loads scenes of 1,000 and of 300,000 objects (groups
// of 100 under the root) in interleaved rounds and reports how the processor
// time per object grows from the small to the large one, divided by the same
// growth of direct creation ("ratio" for the twin, "xml_growth"; goal <= 1.2:
// loading grows no faster than creating), and the direct creation's own growth
// ("direct_growth", goal <= 1.5). The sibling growth benchmark does the same
// for 1,000 and 10,000 similar objects under one parent (BM_SiblingGrowth).
// Every timed run follows an untimed run of the same way (see TimeRun).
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

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Tarvo::Bench
{
namespace
{
// 100 groups under the root, 99 nodes in each: 10,000 objects with the groups.
constexpr int kGroups = 100;
constexpr int kPerGroup = 99;
constexpr int kObjects = kGroups * (kPerGroup + 1);
// The scene sizes of the growth benchmark, in groups of kPerGroup + 1 objects.
constexpr int kSmallGroups = 10;
constexpr int kLargeGroups = 3000;

std::string GroupName(int g)
{
    return "Group" + std::to_string(g);
}
std::string NodeName(int i)
{
    return "Node" + std::to_string(i);
}

// Builds the whole scene in code; every object gets its fields.
void BuildGroups(CHierarchy& scene, int groups)
{
    const std::shared_ptr<CClassTypeInfo>& type = BenchNodeType();
    int n = 0;
    for (int g = 0; g < groups; ++g)
    {
        const auto group =
            std::static_pointer_cast<CSceneBenchNode>(scene.CreateObject(GroupName(g), type, nullptr));
        FillBenchNode(*group, n++);
        for (int i = 0; i < kPerGroup; ++i)
        {
            const auto node =
                std::static_pointer_cast<CSceneBenchNode>(scene.CreateObject(NodeName(i), type, group));
            FillBenchNode(*node, n++);
        }
    }
}

void BuildDirect(CHierarchy& scene)
{
    BuildGroups(scene, kGroups);
}

struct SData
{
    std::vector<uint8_t> xml;
    std::vector<uint8_t> twin;
};

// Builds `count` similar objects side by side under one parent, named as a
// generated scene names them (S0, S1, ...), every one with its fields.
void BuildSiblings(CHierarchy& scene, int count)
{
    const std::shared_ptr<CClassTypeInfo>& type = BenchNodeType();
    const auto parent = std::static_pointer_cast<CSceneBenchNode>(scene.CreateObject("Sprites", type, nullptr));
    FillBenchNode(*parent, 0);
    for (int i = 0; i < count; ++i)
    {
        const auto node =
            std::static_pointer_cast<CSceneBenchNode>(scene.CreateObject("S" + std::to_string(i), type, parent));
        FillBenchNode(*node, i + 1);
    }
}

SData MakeData(const std::function<void(CHierarchy&)>& build)
{
    SData out;
    const std::shared_ptr<CHierarchy> scene = CreateHierarchy(true);
    scene->SetName("bench");
    build(*scene);
    auto xml = std::make_shared<CMemoryStreamWriter>();
    auto twin = std::make_shared<CMemoryStreamWriter>();
    if (!scene->SaveToStream(xml) || !scene->SaveBinary(twin))
        std::abort();
    out.xml = xml->GetBytes();
    out.twin = twin->GetBytes();
    scene->Finalize();
    return out;
}

const SData& Data()
{
    static const SData data = MakeData([](CHierarchy& scene) { BuildGroups(scene, kGroups); });
    return data;
}

std::shared_ptr<CMemoryStreamReader> Over(const std::vector<uint8_t>& bytes)
{
    return std::make_shared<CMemoryStreamReader>(const_cast<std::vector<uint8_t>*>(&bytes), "bench");
}

void LoadXml(CHierarchy& scene)
{
    if (!scene.LoadFromXml(Over(Data().xml), true))
        std::abort();
}

void LoadTwin(CHierarchy& scene)
{
    if (!scene.LoadBinary(Over(Data().twin), true))
        std::abort();
}

void CreateDirect(CHierarchy& scene)
{
    BuildDirect(scene);
}

// Processor seconds of one run on a fresh game document (made and finalised
// untimed). Processor time, not wall time: the ratios must not depend on what
// else the machine runs meanwhile.
//
// Each timed run comes right after an untimed run of the same way (its scene
// finalised), so every way meets a heap warmed by itself. Without it a figure
// depended on the way measured before it: a large XML load gives its freed
// memory back to the system when it ends (malloc_trim), so the way timed
// right after it paid fresh page faults for memory the XML run had returned,
// while a way timed after a twin load or a direct creation reused that run's
// freed pages. Giving memory back before every run instead would make every
// run, small ones too, pay fresh page faults for all its memory and the
// figures would measure the faults more than the loads. An XML load still
// pays for the memory it gives back itself: that is its own cost.
template <class Run> double TimeRun(Run run, int objects)
{
    for (int pass = 0;; ++pass)
    {
        const std::shared_ptr<CHierarchy> scene = CreateHierarchy(false);
        const std::clock_t start = std::clock();
        run(*scene);
        const double seconds = double(std::clock() - start) / CLOCKS_PER_SEC;
        std::vector<std::shared_ptr<IHierarchyObject>> all;
        scene->GetAllObjects(all);
        if (all.size() != size_t(objects) + 1)
            std::abort();
        scene->Finalize();
        if (pass == 1)
            return seconds;
    }
}

double TimeOnce(void (*run)(CHierarchy&))
{
    return TimeRun(run, kObjects);
}

template <void (*Run)(CHierarchy&)> void BM_Scene(benchmark::State& state)
{
    Data();
    for (auto _ : state)
    {
        state.PauseTiming();
        const std::shared_ptr<CHierarchy> scene = CreateHierarchy(false);
        state.ResumeTiming();
        Run(*scene);
        state.PauseTiming();
        scene->Finalize();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}

// Processor seconds per run of each way, in interleaved rounds: every round
// runs each way in turn, `repeats[way]` times (a short run is repeated so that
// a round of it lasts long enough to time). Result: [way][round].
std::vector<std::vector<double>> Rounds(const std::vector<std::function<double()>>& ways,
                                        const std::vector<int>& repeats, int rounds)
{
    std::vector<std::vector<double>> seconds(ways.size());
    for (int round = 0; round < rounds; ++round)
        for (size_t way = 0; way < ways.size(); ++way)
        {
            double sum = 0.0;
            for (int k = 0; k < repeats[way]; ++k)
                sum += ways[way]();
            seconds[way].push_back(sum / repeats[way]);
        }
    return seconds;
}

// Repeats that make one way's share of a round last about 30 ms.
int RepeatsFor(const std::function<double()>& way)
{
    const double once = std::max(way(), 1e-6);
    return std::clamp(int(0.03 / once), 1, 100);
}

// The three ways in interleaved rounds (BenchTiming.h).
void BM_Ratios(benchmark::State& state)
{
    Data();
    const std::vector<std::function<double()>> ways = {[] { return TimeOnce(LoadXml); },
                                                       [] { return TimeOnce(LoadTwin); },
                                                       [] { return TimeOnce(CreateDirect); }};
    std::vector<std::vector<double>> seconds;
    for (auto _ : state)
    {
        std::vector<int> repeats;
        for (const auto& way : ways)
            repeats.push_back(RepeatsFor(way));
        seconds = Rounds(ways, repeats, 15);
    }
    const SComparison twinDirect = Summarise(seconds[1], seconds[2]);
    const SComparison twinXml = Summarise(seconds[1], seconds[0]);
    state.counters["xml_ms"] = Median(seconds[0]) * 1e3;
    state.counters["twin_ms"] = Median(seconds[1]) * 1e3;
    state.counters["direct_ms"] = Median(seconds[2]) * 1e3;
    state.counters["xml_bytes"] = double(Data().xml.size());
    state.counters["twin_bytes"] = double(Data().twin.size());
    twinDirect.Report(state, "ratio", "the same objects created directly in code", 3.0);
    twinXml.Report(state, "twin_vs_xml", "the same scene loaded from XML", 0.25);
}

// Processor time per object of the large scene against the small one, each
// way in interleaved rounds: the direct creation's own growth, and the
// growth of each load divided by the direct creation's.
void BM_Growth(benchmark::State& state)
{
    const SData small = MakeData([](CHierarchy& scene) { BuildGroups(scene, kSmallGroups); });
    const SData large = MakeData([](CHierarchy& scene) { BuildGroups(scene, kLargeGroups); });
    const int smallObjects = kSmallGroups * (kPerGroup + 1);
    const int largeObjects = kLargeGroups * (kPerGroup + 1);
    const auto run = [](int way, const SData& data, int groups, int objects)
    {
        return TimeRun(
                   [&](CHierarchy& scene)
                   {
                       bool done = true;
                       if (way == 0)
                           done = scene.LoadFromXml(Over(data.xml), true);
                       else if (way == 1)
                           done = scene.LoadBinary(Over(data.twin), true);
                       else
                           BuildGroups(scene, groups);
                       if (!done)
                           std::abort();
                   },
                   objects) /
               objects;
    };
    // Ways 0-2: xml, twin, direct on the small scene; 3-5 on the large one.
    std::vector<std::function<double()>> ways;
    for (int way = 0; way < 3; ++way)
        ways.push_back([&, way] { return run(way, small, kSmallGroups, smallObjects); });
    for (int way = 0; way < 3; ++way)
        ways.push_back([&, way] { return run(way, large, kLargeGroups, largeObjects); });
    std::vector<std::vector<double>> perObject;
    for (auto _ : state)
    {
        std::vector<int> repeats;
        for (size_t way = 0; way < ways.size(); ++way)
            repeats.push_back(way < 3 ? RepeatsFor([&] { return ways[way]() * smallObjects; }) : 1);
        perObject = Rounds(ways, repeats, 9);
    }
    const char* const names[3] = {"xml", "twin", "direct"};
    for (int way = 0; way < 3; ++way)
    {
        state.counters[std::string(names[way]) + "_ns_per_object_1k"] = Median(perObject[size_t(way)]) * 1e9;
        state.counters[std::string(names[way]) + "_ns_per_object_300k"] =
            Median(perObject[size_t(way) + 3]) * 1e9;
    }
    const SComparison twin =
        Quotient(Summarise(perObject[4], perObject[5]), Summarise(perObject[1], perObject[2]));
    const SComparison xml =
        Quotient(Summarise(perObject[3], perObject[5]), Summarise(perObject[0], perObject[2]));
    twin.Report(state, "ratio", "direct creation's per-object growth, 1k -> 300k", 1.2);
    xml.Report(state, "xml_growth", "direct creation's per-object growth, 1k -> 300k", 1.2);
    Summarise(perObject[5], perObject[2])
        .Report(state, "direct_growth", "direct creation's own per-object cost at 1k", 1.5);
}

// Many similar objects side by side (the form of a generated start-up scene
// of sprites): the XML load's processor time per object at 10,000 siblings
// against 1,000, in interleaved rounds with the direct creation of the same
// objects. "ratio": the XML load's per-object growth divided by the direct
// creation's (goal <= 1.3: nothing in the load grows with the number of
// siblings, no look-up over them, no check of each new name against all;
// work over all siblings per object would make it several times that);
// "xml_growth": the XML load's own per-object growth (goal <= 1.5). The
// large document alone passes the size beyond which the load gives the
// parsed document's memory back to the system, so its next run pays fresh
// page faults the small one does not: that, with the larger working set,
// is what the margin over 1 covers.
void BM_SiblingGrowth(benchmark::State& state)
{
    constexpr int kFew = 1000;
    constexpr int kMany = 10000;
    const SData few = MakeData([](CHierarchy& scene) { BuildSiblings(scene, kFew); });
    const SData many = MakeData([](CHierarchy& scene) { BuildSiblings(scene, kMany); });
    const auto run = [](bool xml, const SData& data, int count)
    {
        return TimeRun(
                   [&](CHierarchy& scene)
                   {
                       if (!xml)
                           BuildSiblings(scene, count);
                       else if (!scene.LoadFromXml(Over(data.xml), true))
                           std::abort();
                   },
                   count + 1) /
               (count + 1);
    };
    // Ways: xml and direct with few siblings, then with many.
    const std::vector<std::function<double()>> ways = {[&] { return run(true, few, kFew); },
                                                       [&] { return run(false, few, kFew); },
                                                       [&] { return run(true, many, kMany); },
                                                       [&] { return run(false, many, kMany); }};
    std::vector<std::vector<double>> perObject;
    for (auto _ : state)
    {
        std::vector<int> repeats;
        for (size_t way = 0; way < ways.size(); ++way)
            repeats.push_back(RepeatsFor([&] { return ways[way]() * (way < 2 ? kFew : kMany); }));
        perObject = Rounds(ways, repeats, 15);
    }
    state.counters["xml_ns_per_object_1k"] = Median(perObject[0]) * 1e9;
    state.counters["xml_ns_per_object_10k"] = Median(perObject[2]) * 1e9;
    state.counters["direct_ns_per_object_1k"] = Median(perObject[1]) * 1e9;
    state.counters["direct_ns_per_object_10k"] = Median(perObject[3]) * 1e9;
    Quotient(Summarise(perObject[2], perObject[3]), Summarise(perObject[0], perObject[1]))
        .Report(state, "ratio", "direct creation's per-object growth, 1k -> 10k siblings", 1.3);
    Summarise(perObject[2], perObject[0])
        .Report(state, "xml_growth", "the XML load's own per-object cost at 1k siblings", 1.5);
}
} // namespace

BENCHMARK(BM_Scene<LoadXml>)->Name("SceneLoadXml/10000x10")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Scene<LoadTwin>)->Name("SceneLoadTwin/10000x10")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Scene<CreateDirect>)->Name("SceneCreateDirect/10000x10")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ratios)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Growth)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SiblingGrowth)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace Tarvo::Bench

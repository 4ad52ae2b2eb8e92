// Copying a subtree of 1,000 objects with 10 fields each through the in-memory
// record (CloneObjectDeep: save, then load under a parent with fresh GUIDs),
// against creating the same objects under the same parent and setting the
// same field values directly in code.
// BM_Ratio compares the two in interleaved rounds of the calling thread's
// processor time (BenchTiming.h): "ratio" is copy time / direct creation
// time, median of the rounds (goal <= 3).
#include "values/MathTypes.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/RttiSystem.h"
#include "scene/Hierarchy.h"
#include "scene/HierarchyObject.h"
#include "scene/SceneClasses.h"

#include "BenchSceneNode.h"
#include "BenchTiming.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace Tarvo::Bench
{
namespace
{
// The top object, 9 groups under it and 110 nodes in each: 1,000 objects.
constexpr int kGroups = 9;
constexpr int kPerGroup = 110;
constexpr int kObjects = 1 + kGroups * (kPerGroup + 1);

std::shared_ptr<CSceneBenchNode> Make(CHierarchy& scene, const std::string& name,
                                      const std::shared_ptr<IHierarchyObject>& parent)
{
    return std::static_pointer_cast<CSceneBenchNode>(scene.CreateObject(name, BenchNodeType(), parent));
}

// The subtree made in code under the parent, every object with its fields.
std::shared_ptr<CSceneBenchNode> BuildDirect(CHierarchy& scene, const std::shared_ptr<IHierarchyObject>& parent)
{
    int n = 0;
    const std::shared_ptr<CSceneBenchNode> top = Make(scene, "Top", parent);
    FillBenchNode(*top, n++);
    for (int g = 0; g < kGroups; ++g)
    {
        const std::shared_ptr<CSceneBenchNode> group = Make(scene, "Group" + std::to_string(g), top);
        FillBenchNode(*group, n++);
        for (int i = 0; i < kPerGroup; ++i)
            FillBenchNode(*Make(scene, "Node" + std::to_string(i), group), n++);
    }
    return top;
}

// A document with the source subtree and an empty destination beside it.
struct SScene
{
    SScene()
    {
        BenchNodeType();
        scene = CreateHierarchy(false);
        scene->SetName("bench");
        source = BuildDirect(*scene, nullptr);
        destination = scene->CreateObject("Destination", "CHierarchyObject", nullptr);
    }
    ~SScene() { scene->Finalize(); }
    SScene(const SScene&) = delete;
    SScene& operator=(const SScene&) = delete;

    // Destroys what the run put under the destination, after checking it.
    void Empty()
    {
        if (destination->GetChildCount() != 1)
            std::abort();
        std::vector<std::shared_ptr<CHierarchyObject>> made;
        std::static_pointer_cast<CHierarchyObject>(destination->GetChild(0))->CollectSubtree(made);
        if (made.size() != size_t(kObjects))
            std::abort();
        made.clear();
        scene->DestroyObject(destination->GetChild(0));
    }

    std::shared_ptr<CHierarchy> scene;
    std::shared_ptr<IHierarchyObject> source;
    std::shared_ptr<IHierarchyObject> destination;
};

void CloneRun(SScene& s)
{
    if (!s.scene->CloneObjectDeep(s.source, s.destination))
        std::abort();
}

void DirectRun(SScene& s)
{
    BuildDirect(*s.scene, s.destination);
}

template <void (*Run)(SScene&)> void BM_Subtree(benchmark::State& state)
{
    SScene s;
    for (auto _ : state)
    {
        Run(s);
        state.PauseTiming();
        s.Empty();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}

// Processor seconds of one run of the calling thread (the emptying untimed):
// the ratio must not depend on what else the machine runs.
double TimeOnce(SScene& s, void (*run)(SScene&))
{
    const double start = TimerSeconds(Timer::ThreadCpu);
    run(s);
    const double seconds = TimerSeconds(Timer::ThreadCpu) - start;
    s.Empty();
    return seconds;
}

// Copy against direct creation in interleaved rounds (median of the rounds).
void BM_Ratio(benchmark::State& state)
{
    SScene s;
    SCompareOptions options;
    options.timer = Timer::ThreadCpu;
    const SComparison result = CompareTimed(
        state, [&] { return TimeOnce(s, CloneRun); }, [&] { return TimeOnce(s, DirectRun); }, options);
    for (auto _ : state)
        benchmark::DoNotOptimize(result.ratio);
    state.counters["objects"] = kObjects;
    result.Report(state, "ratio", "the same objects created under the same parent and set in code", 3.0);
}
} // namespace

BENCHMARK(BM_Subtree<CloneRun>)->Name("BM_CloneObjectDeep")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Subtree<DirectRun>)->Name("BM_DirectCreation")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ratio)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace Tarvo::Bench

// Creating many siblings of one parent. Same-named siblings are renamed
// Door_1, Door_2, ... as they are made; the reference is the same number of
// siblings with distinct names, measured in the same run (the ratio of the two
// is the figure to watch).
#include "reflection/RttiSystem.h"
#include "scene/Hierarchy.h"
#include "scene/SceneClasses.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace Tarvo;

namespace
{
void Start()
{
    static const bool started = []
    {
        RegisterReflectionClasses();
        RegisterSceneClasses();
        return CRTTISystem::Get()._RegisterStaticTypes();
    }();
    (void)started;
}

void CreateSiblings(benchmark::State& state, bool sameName)
{
    Start();
    const int count = static_cast<int>(state.range(0));
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        names.push_back(sameName ? std::string("Door") : "Door" + std::to_string(i));
    for (auto _ : state)
    {
        const auto scene = CreateHierarchy(false);
        const auto parent = scene->CreateObject("Parent", "CHierarchyObject", nullptr);
        for (const std::string& name : names)
            benchmark::DoNotOptimize(scene->CreateObject(name, "CHierarchyObject", parent));
        state.PauseTiming();
        scene->Finalize();
        state.ResumeTiming();
    }
}

void BM_SameNamedSiblings(benchmark::State& state)
{
    CreateSiblings(state, true);
}
void BM_DistinctNamedSiblings_Reference(benchmark::State& state)
{
    CreateSiblings(state, false);
}
} // namespace

BENCHMARK(BM_DistinctNamedSiblings_Reference)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SameNamedSiblings)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

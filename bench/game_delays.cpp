// Counting delays: one frame's update of 1,000 delay actions that are
// counting down (none runs out), as the scene updates them: through their
// parent's walk over its children. A scene holds a few dozen delays at most;
// a thousand of them stay within 1 % of a 60 Hz frame: the budget is 167 µs
// (processor time of the thread, median of rounds; BenchTiming.h).
#include "BenchTiming.h"
#include "game/actions/ActionClasses.h"
#include "game/actions/DelayAction.h"
#include "reflection/Property.h"
#include "reflection/RttiSystem.h"
#include "scene/Hierarchy.h"
#include "scene/SceneClasses.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

using namespace Tarvo;

namespace
{
constexpr int kDelays = 1000;
constexpr float kStep = 1.0f / 64.0f;
// Long enough never to run out while measured: 6.4 million frames of 1/64 s,
// and a multiple of the step at this size (the count stays exact).
constexpr float kDelaySeconds = 100000.0f;

void SetDelay(CDelayAction& delay)
{
    if (const std::shared_ptr<IProperty> property = delay.FindProperty("Delay", ""))
        property->SetValue(kDelaySeconds);
}

struct SScene
{
    std::shared_ptr<CHierarchy> hierarchy;
    std::shared_ptr<CHierarchyObject> parent;
    std::vector<CDelayAction*> delays;
};

SScene& Scene()
{
    static SScene scene = []
    {
        RegisterReflectionClasses();
        RegisterSceneClasses();
        RegisterActionClasses();
        CRTTISystem::Get()._RegisterStaticTypes();
        SScene made;
        made.hierarchy = CreateHierarchy(false);
        made.parent = std::dynamic_pointer_cast<CHierarchyObject>(
            made.hierarchy->CreateObject("Delays", "CHierarchyObject", nullptr));
        for (int i = 0; i < kDelays; ++i)
        {
            auto delay = std::dynamic_pointer_cast<CDelayAction>(
                made.hierarchy->CreateObject("Delay" + std::to_string(i), "CDelayAction", made.parent));
            if (!delay)
                continue;
            SetDelay(*delay);
            delay->FireAction();
            made.delays.push_back(delay.get());
        }
        return made;
    }();
    return scene;
}

void UpdateDelays()
{
    Scene().parent->Update(kStep);
}

bool AllCounting()
{
    for (CDelayAction* delay : Scene().delays)
        if (!delay->IsCounting())
            return false;
    return Scene().delays.size() == size_t(kDelays);
}

void BM_CountingDelays(benchmark::State& state)
{
    Scene();
    Bench::SCompareOptions options;
    options.timer = Bench::Timer::ThreadCpu;
    const Bench::SBudget result = Bench::MeasureBudget(state, UpdateDelays, options);
    for (auto _ : state)
        UpdateDelays();
    if (!AllCounting())
        state.SkipWithError("a delay stopped counting: the measure is void");
    result.Report(state, "budget", "one frame of 1,000 counting delays (1 % of a 60 Hz frame)", 167.0);
    state.counters["delays"] = kDelays;
}
} // namespace

BENCHMARK(BM_CountingDelays)->Unit(benchmark::kMicrosecond);

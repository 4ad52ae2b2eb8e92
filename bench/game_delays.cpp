// Counting delays: one frame's update of 1,000 delay actions that are
// counting down (none runs out), each called through the scene object's
// virtual Update, against the reference of 1,000 plain objects whose virtual
// update counts a float down by the same step and checks it against 0 (called
// through the table of virtual functions too, never inlined). The
// counter "ratio" is delays / reference, processor time of the thread, median
// of interleaved rounds (BenchTiming.h); the goal is at most 2.
//
// BM_DelaysThroughTheirParent measures the same delays as the scene updates
// them, through their parent's walk over its children (no goal; for reading
// the cost of the walk beside the delays' own).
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

// The reference: a float counted down in a virtual update.
class ICountdown
{
public:
    virtual ~ICountdown() = default;
    virtual void Update(float step) = 0;
};

class CFloatCountdown final : public ICountdown
{
public:
    void Update(float step) override
    {
        if (!m_counting)
            return;
        m_left -= step;
        if (m_left <= 0.0f)
            m_counting = false;
    }

private:
    float m_left = kDelaySeconds;
    bool m_counting = true;
};

void SetDelay(CDelayAction& delay)
{
    if (const std::shared_ptr<IProperty> property = delay.FindProperty("Delay", ""))
        property->SetValue(kDelaySeconds);
}

struct SScene
{
    std::shared_ptr<CHierarchy> hierarchy;
    std::shared_ptr<CHierarchyObject> parent;
    std::vector<CHierarchyObject*> delays;
    std::vector<std::unique_ptr<ICountdown>> countdowns;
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
            made.countdowns.push_back(std::make_unique<CFloatCountdown>());
        }
        return made;
    }();
    return scene;
}

void UpdateDelays()
{
    for (CHierarchyObject* delay : Scene().delays)
        delay->Update(kStep);
}

void UpdateCountdowns()
{
    // A virtual member pointer the optimiser cannot trace to one body: every
    // update goes through the object's table of virtual functions, as the
    // delays' do (with the plain call the compiler sees that CFloatCountdown
    // is the only class behind an ICountdown and inlines the count).
    void (ICountdown::*update)(float) = &ICountdown::Update;
    benchmark::DoNotOptimize(update);
    for (const std::unique_ptr<ICountdown>& countdown : Scene().countdowns)
        (countdown.get()->*update)(kStep);
}

bool AllCounting()
{
    for (CHierarchyObject* delay : Scene().delays)
        if (!static_cast<CDelayAction*>(delay)->IsCounting())
            return false;
    return Scene().delays.size() == size_t(kDelays);
}

void BM_CountingDelays(benchmark::State& state)
{
    Scene();
    Bench::SCompareOptions options;
    options.timer = Bench::Timer::ThreadCpu;
    const Bench::SComparison result = Bench::Compare(state, UpdateDelays, UpdateCountdowns, options);
    for (auto _ : state)
        UpdateDelays();
    if (!AllCounting())
        state.SkipWithError("a delay stopped counting: the measure is void");
    result.Report(state, "ratio", "a virtual update counting down 1,000 floats", 2.0);
    state.counters["delays"] = kDelays;
}

void BM_FloatCountdowns_Reference(benchmark::State& state)
{
    Scene();
    for (auto _ : state)
        UpdateCountdowns();
    state.counters["objects"] = kDelays;
}

void BM_DelaysThroughTheirParent(benchmark::State& state)
{
    Scene();
    for (auto _ : state)
        Scene().parent->Update(kStep);
    if (!AllCounting())
        state.SkipWithError("a delay stopped counting: the measure is void");
    state.counters["delays"] = kDelays;
}
} // namespace

BENCHMARK(BM_FloatCountdowns_Reference)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CountingDelays)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DelaysThroughTheirParent)->Unit(benchmark::kMicrosecond);

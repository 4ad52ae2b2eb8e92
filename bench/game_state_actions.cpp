// Showing through the show action: one firing of a CShowAction whose
// "Target" list names 100 hidden widgets (each reference resolved anew, the
// conditions checked, every widget shown). Before every call the widgets are
// hidden again, outside the timed part (MeasureBudgetTimed). A click fires
// it; a hundred targets stay within 1 % of the 60 Hz frame it lands in: the
// budget is 167 µs (processor time of the thread, median of rounds;
// BenchTiming.h).
#include "BenchTiming.h"
#include "core/Kelm.h"
#include "reflection/Property.h"
#include "reflection/RttiSystem.h"
#include "scene/ActionLogic.h"
#include "scene/Hierarchy.h"
#include "widgets/Widget.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

using namespace Tarvo;

namespace
{
constexpr int kTargets = 100;

struct SScene
{
    std::shared_ptr<CHierarchy> hierarchy;
    std::shared_ptr<CActionLogic> show;
    std::vector<std::shared_ptr<CWidget>> widgets;
};

SScene& Scene()
{
    static SScene scene = []
    {
        CKelm::RegisterEngineClasses();
        CRTTISystem::Get()._RegisterStaticTypes();
        CKelm::CreateCore();
        SScene made;
        made.hierarchy = CreateHierarchy(false);
        made.show = std::dynamic_pointer_cast<CActionLogic>(made.hierarchy->CreateObject("Show", "CShowAction", nullptr));
        const std::shared_ptr<IProperty> list = made.show ? made.show->FindProperty("Target", "") : nullptr;
        for (int i = 0; i < kTargets && list; ++i)
        {
            auto widget = std::dynamic_pointer_cast<CWidget>(
                made.hierarchy->CreateObject("Widget" + std::to_string(i), "CWidget", nullptr));
            if (!widget || !list->InsertElementFromReference(unsigned(i), widget->GetGUID()))
                break;
            made.widgets.push_back(widget);
        }
        return made;
    }();
    return scene;
}

void HideAll()
{
    for (const std::shared_ptr<CWidget>& widget : Scene().widgets)
        widget->Hide();
}

bool AllVisible()
{
    for (const std::shared_ptr<CWidget>& widget : Scene().widgets)
        if (!widget->IsVisible())
            return false;
    return Scene().widgets.size() == size_t(kTargets);
}

double FireShow()
{
    HideAll();
    const double start = Bench::TimerSeconds(Bench::Timer::ThreadCpu);
    benchmark::DoNotOptimize(Scene().show->FireAction());
    return Bench::TimerSeconds(Bench::Timer::ThreadCpu) - start;
}

void BM_ShowAction(benchmark::State& state)
{
    if (!Scene().show || Scene().widgets.size() != size_t(kTargets))
    {
        state.SkipWithError("the scene could not be built");
        return;
    }
    Bench::SCompareOptions options;
    options.timer = Bench::Timer::ThreadCpu;
    const Bench::SBudget result = Bench::MeasureBudgetTimed(state, FireShow, options);
    for (auto _ : state)
        benchmark::DoNotOptimize(FireShow());
    if (!AllVisible())
        state.SkipWithError("a target was not shown: the measure is void");
    result.Report(state, "budget", "one show action of 100 targets (1 % of a 60 Hz frame)", 167.0);
    state.counters["targets"] = kTargets;
}
} // namespace

BENCHMARK(BM_ShowAction)->Unit(benchmark::kMicrosecond);

// The columns of a hidden-object inventory's name labels: 30 labels of set
// widths placed in the labels area's grid (the old logic, and the new logic
// whose failure spreads the labels). The placing runs once when the list of
// names changes (the scene's start, an item found: a click), never per frame;
// the demo's scenes list 4 and 8 names, so 30 is scaled up. Its budget is a
// click's action at 1 % of a 60 Hz frame, 167 µs, for all 30 (measured
// 0.7 µs per placing on two cores of a loaded machine; no player can feel
// it). Beside it, as "vs_fit" without a goal: the same 30 label fits
// measured alone by the item assignment's layout test. That is not the same
// work (the placing finds the grid as the fits do, then reads every label's
// size and sets its width, alignment and position through its properties),
// so it says what the label writes add, not how fast the placing is
// (processor time of the thread, median of rounds; BenchTiming.h).
#include "BenchTiming.h"
#include "core/Kelm.h"
#include "game/hidden_object/HOInventory.h"
#include "game/hidden_object/HOItem.h"
#include "game/hidden_object/HOItemFindGenetic.h"
#include "game/hidden_object/HOMechanics.h"
#include "reflection/Property.h"
#include "reflection/RttiSystem.h"
#include "scene/Hierarchy.h"
#include "widgets/Label.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

using namespace Tarvo;

namespace
{
constexpr int kLabels = 30;
constexpr int kCalls = 2000;

struct SScene
{
    std::shared_ptr<CHierarchy> hierarchy;
    std::shared_ptr<CHOInventory> inventory;
    std::vector<std::shared_ptr<CBaseLabel>> labels;
    FindOrder fits;
};

bool SetText(CRttiClass& object, const std::string& field, const std::string& text)
{
    const std::shared_ptr<IProperty> property = object.FindProperty(field, "");
    return property && property->SetValue(text);
}

SScene& Scene()
{
    static SScene scene = []
    {
        CKelm::RegisterEngineClasses();
        CRTTISystem::Get()._RegisterStaticTypes();
        CKelm::CreateCore();
        SScene made;
        made.hierarchy = CreateHierarchy(false);
        made.hierarchy->EnterLocation();
        made.inventory = std::dynamic_pointer_cast<CHOInventory>(
            made.hierarchy->CreateObject("Inventory", "CHOInventory", nullptr));
        const auto area = std::dynamic_pointer_cast<CWidget>(
            made.hierarchy->CreateObject("Labels", "CWidget", made.inventory));
        const auto room = std::dynamic_pointer_cast<CWidget>(made.hierarchy->CreateObject("Room", "CWidget", nullptr));
        if (!made.inventory || !area || !room)
            return made;
        area->SetWidth(900.0f);
        area->SetHeight(160.0f);
        const std::shared_ptr<IProperty> reference = made.inventory->FindProperty("Labels area", "");
        if (!reference || !reference->SetValue(area->GetGUID()))
            return made;
        // Widths of 40 to 160 pixels, lines of 20: five columns of six fit.
        for (int i = 0; i < kLabels; ++i)
        {
            const float width = 40.0f + float((i * 37) % 121);
            auto label = std::dynamic_pointer_cast<CBaseLabel>(
                made.hierarchy->CreateObject(std::string("L").append(std::to_string(i)), "CLabel", area));
            auto item = std::dynamic_pointer_cast<CHOItemBase>(
                made.hierarchy->CreateObject(std::string("I").append(std::to_string(i)), "CHOItem", room));
            if (!label || !item)
                return made;
            label->SetWidth(width);
            label->SetHeight(20.0f);
            made.labels.push_back(std::move(label));
            made.fits.push_back(std::make_shared<CHOItemFindItem>(item, width, 20));
        }
        return made;
    }();
    return scene;
}

bool Ready()
{
    return Scene().labels.size() == size_t(kLabels);
}

// Seconds of kCalls placings of the 30 labels (processor time of the thread).
double Place()
{
    SScene& scene = Scene();
    const auto effects = std::dynamic_pointer_cast<CHOStdEffects>(scene.inventory->GetEffects());
    const double start = Bench::TimerSeconds(Bench::Timer::ThreadCpu);
    for (int i = 0; i < kCalls; ++i)
        effects->SetHoItemLabelPositions(scene.labels);
    return Bench::TimerSeconds(Bench::Timer::ThreadCpu) - start;
}

// Seconds of kCalls layout tests of the same 30 fits (processor time of the thread).
double Fit()
{
    SScene& scene = Scene();
    const CHOItemFindInstance layout(scene.inventory);
    float sink = 0.0f;
    const double start = Bench::TimerSeconds(Bench::Timer::ThreadCpu);
    for (int i = 0; i < kCalls; ++i)
        sink += layout.EvaluateLayout(scene.fits);
    const double seconds = Bench::TimerSeconds(Bench::Timer::ThreadCpu) - start;
    benchmark::DoNotOptimize(sink);
    return seconds;
}

void Measure(benchmark::State& state, bool oldLogic)
{
    if (!Ready() || !SetText(*Scene().inventory, "Use old logic", oldLogic ? "true" : "false"))
    {
        state.SkipWithError("the scene was not built: the measure is void");
        return;
    }
    // The grid must be found, or the measure compares a failure.
    if (CHOItemFindInstance(Scene().inventory).EvaluateLayout(Scene().fits) <= 0.0f)
    {
        state.SkipWithError("the labels fit no grid: the measure is void");
        return;
    }
    Bench::SCompareOptions options;
    options.rounds = 9;
    // The rounds time kCalls placings a call; the budget is per placing.
    Bench::SBudget budget = Bench::MeasureBudgetTimed(state, Place, options);
    budget.seconds /= kCalls;
    budget.secondsMin /= kCalls;
    budget.secondsMax /= kCalls;
    const Bench::SComparison fit = Bench::CompareTimed(state, Place, Fit, options);
    for (auto _ : state)
        benchmark::DoNotOptimize(Place());
    budget.Report(state, "budget",
                  "one placing of 30 name labels (a click: 1 % of a 60 Hz frame; the demo lists 4 and 8)", 167.0);
    fit.Report(state, "vs_fit", "the same 30 label fits measured alone (not the same work: no label writes)", 0.0);
    state.counters["labels"] = kLabels;
}

void BM_LabelColumnsOldLogic(benchmark::State& state)
{
    Measure(state, true);
}

void BM_LabelColumnsNewLogic(benchmark::State& state)
{
    Measure(state, false);
}
} // namespace

BENCHMARK(BM_LabelColumnsOldLogic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LabelColumnsNewLogic)->Unit(benchmark::kMillisecond);

// The columns of a hidden-object inventory's name labels: 30 labels of set
// widths placed in the labels area's grid (the old logic, and the new logic
// whose failure spreads the labels), against the same 30 label fits measured
// alone by the item assignment's layout test. The goal is at most 1.5: the
// placing of the labels costs at most half as much again as finding the grid.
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

#include <chrono>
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
                made.hierarchy->CreateObject("L" + std::to_string(i), "CLabel", area));
            auto item = std::dynamic_pointer_cast<CHOItemBase>(
                made.hierarchy->CreateObject("I" + std::to_string(i), "CHOItem", room));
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

double Place()
{
    SScene& scene = Scene();
    const auto effects = std::dynamic_pointer_cast<CHOStdEffects>(scene.inventory->GetEffects());
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kCalls; ++i)
        effects->SetHoItemLabelPositions(scene.labels);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Fit()
{
    SScene& scene = Scene();
    const CHOItemFindInstance layout(scene.inventory);
    float sink = 0.0f;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kCalls; ++i)
        sink += layout.EvaluateLayout(scene.fits);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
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
    const Bench::SComparison result = Bench::CompareTimed(state, Place, Fit, options);
    for (auto _ : state)
        benchmark::DoNotOptimize(Place());
    result.Report(state, "ratio", "the same 30 label fits measured alone", 1.5);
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

// The item boxes' question whether an item sits in an active box, asked
// whenever an item's activity is (CItem::IsActive), against an absolute
// budget (BenchTiming.h; processor time of the thread, median of rounds):
//
//  - BM_IsItemInActiveBox: CItemBox::IsItemInActiveBox over 1,000 listed
//    boxes, the last one holding the item (so every entry is visited and the
//    holder's activity and item are checked). A game lists a few boxes; even
//    a thousand, asked by ten items in a frame, stay within 1 % of a 60 Hz
//    frame: the budget is 16.7 µs.
#include "BenchTiming.h"
#include "core/Kelm.h"
#include "game/items/Item.h"
#include "game/items/ItemBox.h"
#include "reflection/RttiSystem.h"
#include "scene/Hierarchy.h"
#include "widgets/WidgetSupport.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

using namespace Tarvo;

namespace
{
constexpr int kBoxes = 1000;

struct SBoxScene
{
    std::shared_ptr<CHierarchy> hierarchy;
    std::vector<std::shared_ptr<CItemBox>> boxes;
    std::shared_ptr<CItem> item;
};

SBoxScene& Scene()
{
    static SBoxScene scene = []
    {
        CKelm::RegisterEngineClasses();
        CRTTISystem::Get()._RegisterStaticTypes();
        CKelm::CreateCore();
        SBoxScene made;
        made.hierarchy = CHierarchy::Create(false);
        const auto root = made.hierarchy->CreateObject("Root", "CHierarchyRoot", nullptr);
        made.item = std::dynamic_pointer_cast<CItem>(made.hierarchy->CreateObject("Gem", "CItem", root));
        for (int i = 0; i < kBoxes; ++i)
        {
            const auto box = std::dynamic_pointer_cast<CItemBox>(
                made.hierarchy->CreateObject("Box" + std::to_string(i), "CItemBox", root));
            box->SetNoInput(false);
            // Listed as a loaded box is.
            box->OnLoad();
            made.boxes.push_back(box);
        }
        SetPropertyValue(*made.boxes.back(), "Item Pattern Name", std::string("Gem"));
        made.boxes.back()->InsertItemToBox(made.item);
        return made;
    }();
    return scene;
}

bool g_found = false;

void AskBoxes()
{
    g_found = CItemBox::IsItemInActiveBox(Scene().item);
    benchmark::DoNotOptimize(g_found);
}

void BM_IsItemInActiveBox(benchmark::State& state)
{
    Scene();
    Bench::SCompareOptions options;
    options.timer = Bench::Timer::ThreadCpu;
    const Bench::SBudget result = Bench::MeasureBudget(state, AskBoxes, options);
    for (auto _ : state)
        AskBoxes();
    if (!g_found || CItemBox::GetBoxListSize() != kBoxes)
        state.SkipWithError("the item is not found in its box: the measure is void");
    result.Report(state, "budget", "one question over 1,000 boxes (ten in 1 % of a 60 Hz frame)", 16.7);
    state.counters["boxes"] = kBoxes;
}
} // namespace

BENCHMARK(BM_IsItemInActiveBox)->Unit(benchmark::kMicrosecond);

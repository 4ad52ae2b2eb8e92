// The item boxes' question whether an item sits in an active box, asked
// whenever an item's activity is (CItem::IsActive), against a reference
// doing the same walk over plain data in the same run (BenchTiming.h;
// processor time of the thread, median of interleaved rounds):
//
//  - BM_IsItemInActiveBox: CItemBox::IsItemInActiveBox over 1,000 listed
//    boxes, the last one holding the item (so every entry is visited and the
//    holder's activity and item are checked), against a walk of 1,000 weak
//    pointers to the same boxes, each locked and compared with the last box;
//    goal at most 1.5.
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
    std::vector<std::weak_ptr<CItemBox>> walk;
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
            made.walk.push_back(box);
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

void WalkWeakPointers()
{
    const SBoxScene& scene = Scene();
    const CItemBox* const target = scene.boxes.back().get();
    bool found = false;
    for (const std::weak_ptr<CItemBox>& entry : scene.walk)
    {
        const std::shared_ptr<CItemBox> box = entry.lock();
        if (box && box.get() == target)
            found = true;
    }
    benchmark::DoNotOptimize(found);
}

void BM_IsItemInActiveBox(benchmark::State& state)
{
    Scene();
    Bench::SCompareOptions options;
    options.timer = Bench::Timer::ThreadCpu;
    const Bench::SComparison result = Bench::Compare(state, AskBoxes, WalkWeakPointers, options);
    for (auto _ : state)
        AskBoxes();
    if (!g_found || CItemBox::GetBoxListSize() != kBoxes)
        state.SkipWithError("the item is not found in its box: the measure is void");
    result.Report(state, "ratio", "a walk of 1,000 weak pointers", 1.5);
    state.counters["boxes"] = kBoxes;
}
} // namespace

BENCHMARK(BM_IsItemInActiveBox)->Unit(benchmark::kMicrosecond);

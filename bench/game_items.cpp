// The inventory's frame costs, each against an absolute budget (BenchTiming.h;
// processor time of the thread, median of rounds):
//
//  - BM_InventoryUpdate: one update of an inventory bar holding 40 slots, 5
//    of them sliding (their flight actions stepping them); the bar updates
//    once a frame, budget 20 µs (0.12 % of a 60 Hz frame).
//  - BM_ItemFlights: one step of 100 item flights in mid-leg, growing from
//    0.4 to 1 as flights from the scene do (the curve point and scale of
//    each); a few fly at once in play, a hundred stay within 1 % of a 60 Hz
//    frame: budget 167 µs.
#include "BenchTiming.h"
#include "core/Kelm.h"
#include "game/items/Inventory.h"
#include "game/items/InventorySlot.h"
#include "game/items/Item.h"
#include "game/items/ItemFlight.h"
#include "reflection/RttiSystem.h"
#include "scene/Hierarchy.h"
#include "widgets/Panel.h"
#include "widgets/WidgetSupport.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

using namespace Tarvo;

namespace
{
constexpr int kSlots = 40;
constexpr int kSliding = 5;
constexpr int kFlights = 100;
constexpr float kStep = 1.0f / 64.0f;

struct SScene
{
    std::shared_ptr<CHierarchy> hierarchy;
    std::shared_ptr<CInventory> inventory;
    std::vector<std::shared_ptr<CInventorySlot>> slots;
    std::vector<std::shared_ptr<CItemFlight>> flights;
    std::shared_ptr<CItem> item;
};

template <class T>
std::shared_ptr<T> Make(SScene& scene, const std::string& name, const std::string& className,
                        const std::shared_ptr<IHierarchyObject>& parent)
{
    return std::dynamic_pointer_cast<T>(scene.hierarchy->CreateObject(name, className, parent));
}

SScene& Scene()
{
    static SScene scene = []
    {
        CKelm::RegisterEngineClasses();
        CRTTISystem::Get()._RegisterStaticTypes();
        CKelm::CreateCore();
        SScene made;
        made.hierarchy = CHierarchy::Create(false);
        const auto root = Make<CHierarchyObject>(made, "Root", "CHierarchyRoot", nullptr);
        made.inventory = Make<CInventory>(made, "Inventory", "CInventory", root);
        const auto window = Make<CPanel>(made, "SlotsPanel", "CPanel", made.inventory);
        window->SetWidth(300.0f);
        window->SetHeight(80.0f);
        SetPropertyValue(*made.inventory, "Slots panel", reference_ptr<CPanel>(window->GetGUID()).GetGuidText());
        for (int i = 0; i < kSlots; ++i)
        {
            const auto slot = Make<CInventorySlot>(made, "Slot" + std::to_string(i), "CInventorySlot", window);
            slot->SetWidth(64.0f);
            slot->SetHeight(64.0f);
            slot->SetPosition(vec2(90.0f * static_cast<float>(i), 8.0f));
            made.slots.push_back(slot);
        }
        // Five slides that last for ever at this speed.
        for (int i = 0; i < kSliding; ++i)
            made.slots[static_cast<size_t>(i)]->StartMove(vec2(-1.0e9f, 0.0f), 1.0f, true);

        made.item = Make<CItem>(made, "Key", "CItem", root);
        made.item->SetWidth(50.0f);
        made.item->SetHeight(50.0f);
        const auto flightRoot = Make<CHierarchyObject>(made, "Flights", "CWidget", root);
        for (int i = 0; i < kFlights; ++i)
        {
            const auto flight = Make<CItemFlight>(made, "Flight" + std::to_string(i), "CItemFlight", flightRoot);
            // Too slow to end while measured.
            flight->SetSpeed(1.0e-4f);
            // As a flight from the scene: it grows on the way.
            flight->SetStartScale(0.4f, 0.4f);
            flight->SetStartPosition(10.0f + static_cast<float>(i), 600.0f);
            flight->SetFlightObject(made.item, false);
            flight->AddTargetPoint(vec2(512.0f, 300.0f), 1.0f, 1.0f, 0.0f);
            flight->StartFlight();
            made.flights.push_back(flight);
        }
        return made;
    }();
    return scene;
}

void UpdateInventory()
{
    Scene().inventory->Update(kStep);
}

void StepFlights()
{
    for (const std::shared_ptr<CItemFlight>& flight : Scene().flights)
        flight->Update(kStep);
}

bool Sliding()
{
    int moving = 0;
    for (const std::shared_ptr<CInventorySlot>& slot : Scene().slots)
        moving += slot->IsMoving() ? 1 : 0;
    return moving == kSliding;
}

bool Flying()
{
    for (const std::shared_ptr<CItemFlight>& flight : Scene().flights)
        if (!flight->IsActive())
            return false;
    return true;
}

void BM_InventoryUpdate(benchmark::State& state)
{
    Scene();
    Bench::SCompareOptions options;
    options.timer = Bench::Timer::ThreadCpu;
    const Bench::SBudget result = Bench::MeasureBudget(state, UpdateInventory, options);
    for (auto _ : state)
        UpdateInventory();
    if (!Sliding())
        state.SkipWithError("the slides ended: the measure is void");
    result.Report(state, "budget", "one update of a bar of 40 slots, 5 sliding (0.12 % of a 60 Hz frame)", 20.0);
    state.counters["slots"] = kSlots;
}

void BM_ItemFlights(benchmark::State& state)
{
    Scene();
    Bench::SCompareOptions options;
    options.timer = Bench::Timer::ThreadCpu;
    const Bench::SBudget result = Bench::MeasureBudget(state, StepFlights, options);
    for (auto _ : state)
        StepFlights();
    if (!Flying())
        state.SkipWithError("a flight ended: the measure is void");
    result.Report(state, "budget", "one step of 100 item flights (1 % of a 60 Hz frame)", 167.0);
    state.counters["flights"] = kFlights;
}
} // namespace

BENCHMARK(BM_InventoryUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ItemFlights)->Unit(benchmark::kMicrosecond);

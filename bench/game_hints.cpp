// The hint search over many locations: one seeded search (the fast
// forward's) from the first of 30 generated locations, each holding 40 game
// objects and 3 switchers to other locations (a fixed pseudo-random graph in
// which every location is reachable). No object offers anything, so the
// search walks every location with the full rule set, tests every object in
// a dry run and shuffles every candidate and switcher list before it gives up:
// the longest search a click on the hint button can start in a game of the
// demo's size (32 places). It runs once, in the frame of the click, so its
// budget is a click's action: a tenth of a 60 Hz frame, 1,667 µs, which
// leaves that frame on time (measured 120-240 µs, quiet to heavily loaded
// machine; the hint's own presentation takes a second, and a search that
// does not make its frame late is not felt). Beside it, as "vs_walk"
// without a goal: a plain breadth-first walk of the same graph that makes the same tests in a loop
// (the game objects of each location gathered, each active one asked the
// rules' questions: a playable minigame, a use it offers, its click in a dry
// run, something to pick up; the switchers followed with the same visited
// check); processor time of the thread, median of rounds (BenchTiming.h).
#include "BenchTiming.h"
#include "core/Kelm.h"
#include "game/hints/HintSystem.h"
#include "io/IHierarchy.h"
#include "objects/HierarchySwitcher.h"
#include "reflection/ClassRegistration.h"
#include "reflection/RttiSystem.h"
#include "scene/ActionLogic.h"
#include "scene/Hierarchy.h"
#include "scene/ObjectCollection.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Tarvo
{
// A switcher that leads to a given scene.
class CBenchHintSwitcher : public CHierarchySwitcher
{
    TARVO_DECLARE_CLASS(CBenchHintSwitcher, CHierarchySwitcher)

public:
    std::shared_ptr<IHierarchy> GetTargetHierarchy() override { return target.lock(); }
    std::weak_ptr<IHierarchy> target;
};
TARVO_IMPLEMENT_CLASS(CBenchHintSwitcher, 0)
bool CBenchHintSwitcher::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}
} // namespace Tarvo

using namespace Tarvo;

namespace
{
constexpr int kLocations = 30;
constexpr int kObjects = 40;
constexpr int kSwitchers = 3;

struct SGraph
{
    std::vector<std::shared_ptr<CHierarchy>> locations;
    std::shared_ptr<CHintSystem> hints;
};

SGraph& Graph()
{
    static SGraph graph = []
    {
        CKelm::RegisterEngineClasses();
        CBenchHintSwitcher::GetStaticTypeInfo();
        CRTTISystem::Get()._RegisterStaticTypes();
        CKelm::CreateCore();
        SGraph made;
        for (int i = 0; i < kLocations; ++i)
            made.locations.push_back(CreateHierarchy(false));
        uint32_t state = 12345;
        const auto next = [&state](uint32_t n)
        {
            state = state * 1103515245u + 12345u;
            return (state >> 16) % n;
        };
        for (int i = 0; i < kLocations; ++i)
        {
            const std::shared_ptr<CHierarchy>& location = made.locations[size_t(i)];
            for (int k = 0; k < kObjects; ++k)
                location->CreateObject("Object" + std::to_string(k), "CGameObject", nullptr);
            for (int k = 0; k < kSwitchers; ++k)
            {
                // The first switcher chains the locations, so each is reachable.
                const int to = k == 0 ? (i + 1) % kLocations : int(next(kLocations));
                auto switcher = std::dynamic_pointer_cast<CBenchHintSwitcher>(
                    location->CreateObject("Switcher" + std::to_string(k), "CBenchHintSwitcher", nullptr));
                switcher->target = made.locations[size_t(to)];
            }
        }
        made.locations[0]->EnterLocation();
        made.hints = std::dynamic_pointer_cast<CHintSystem>(
            made.locations[0]->CreateObject("Hints", "CHintSystem", nullptr));
        made.hints->OnLoad();
        return made;
    }();
    return graph;
}

bool Search()
{
    CHintSystem::SetSearchSeed(777);
    HintList results;
    return Graph().hints->SearchHintWithCustomSeed(results);
}

// The walk of the reference: every location's game objects gathered once and
// tested as the rules test them (in dry-run mode), active switchers followed
// to roots not yet reached.
size_t Walk()
{
    CActionLogic::SetDryRunMode(true);
    const std::shared_ptr<CClassTypeInfo>& gameObject = CGameObject::GetStaticTypeInfo();
    std::vector<std::shared_ptr<CHierarchyObject>> queue{
        std::dynamic_pointer_cast<CHierarchyObject>(Graph().locations[0]->GetRoot())};
    for (size_t position = 0; position < queue.size(); ++position)
    {
        const std::shared_ptr<IHierarchyObjectCollection> found = queue[position]->FindObjectsOfType(gameObject);
        std::vector<std::shared_ptr<CGameObject>> objects;
        for (int i = 0; i < found->GetCount(); ++i)
            if (auto object = std::dynamic_pointer_cast<CGameObject>(found->GetObject(i)))
                objects.push_back(std::move(object));
        for (const std::shared_ptr<CGameObject>& object : objects)
        {
            if (!object->IsActive())
                continue;
            CActionLogic::ResetDryRun();
            object->DryRunUseObject();
            benchmark::DoNotOptimize(object->IsPlayableMinigame() || object->OffersUseHint() ||
                                     CActionLogic::WasDryRunHit() || object->IsCollectableObject());
        }
        for (const std::shared_ptr<CGameObject>& object : objects)
        {
            auto switcher = std::dynamic_pointer_cast<CHierarchySwitcher>(object);
            if (!switcher || !switcher->IsActive())
                continue;
            const std::shared_ptr<IHierarchy> hierarchy = switcher->GetTargetHierarchy();
            auto target = hierarchy ? std::dynamic_pointer_cast<CHierarchyObject>(hierarchy->GetRoot()) : nullptr;
            if (target && std::find(queue.begin(), queue.end(), target) == queue.end())
                queue.push_back(std::move(target));
        }
    }
    CActionLogic::SetDryRunMode(false);
    CActionLogic::ResetDryRun();
    return queue.size();
}

void BM_SeededHintSearch(benchmark::State& state)
{
    Graph();
    if (Walk() != size_t(kLocations) || Search())
    {
        state.SkipWithError("the generated graph is not what the benchmark measures");
        return;
    }
    Bench::SCompareOptions options;
    options.timer = Bench::Timer::ThreadCpu;
    const Bench::SBudget budget = Bench::MeasureBudget(state, [] { benchmark::DoNotOptimize(Search()); }, options);
    const Bench::SComparison walk = Bench::Compare(
        state, [] { benchmark::DoNotOptimize(Search()); }, [] { benchmark::DoNotOptimize(Walk()); }, options);
    for (auto _ : state)
        benchmark::DoNotOptimize(Search());
    budget.Report(state, "budget",
                  "one hint search through 30 places that finds nothing (a click: a tenth of a 60 Hz frame)", 1667.0);
    walk.Report(state, "vs_walk", "a breadth-first walk of the same switcher graph with the same tests", 0.0);
    state.counters["locations"] = kLocations;
}

void BM_SwitcherGraphWalk_Reference(benchmark::State& state)
{
    Graph();
    for (auto _ : state)
        benchmark::DoNotOptimize(Walk());
    state.counters["locations"] = kLocations;
}
} // namespace

BENCHMARK(BM_SwitcherGraphWalk_Reference)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SeededHintSearch)->Unit(benchmark::kMicrosecond);

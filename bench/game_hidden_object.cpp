// The searched item assignment of a hidden-object scene, as a run's start
// makes it ("Use old logic" off): 60 item names dealt over 5 runs of 12
// names each (100 generations of 20 orders, 2,020 fitness evaluations),
// labels measured in a font of fixed metrics, against the same number of
// fitness evaluations of the search's own orders called directly. The goal
// is at most 1.5: the breeding, sorting and writing of the result cost at
// most half as much again as the evaluations themselves. The resetting of
// the owners and lists between calls is not timed.
#include "BenchTiming.h"
#include "core/Kelm.h"
#include "game/hidden_object/FixedFont.h"
#include "game/hidden_object/HOInstance.h"
#include "game/hidden_object/HOInventory.h"
#include "game/hidden_object/HOItem.h"
#include "game/hidden_object/HOItemFindGenetic.h"
#include "game/hidden_object/HOItemFindLogic.h"
#include "kernel/Random.h"
#include "reflection/Property.h"
#include "reflection/Reference.h"
#include "reflection/RttiSystem.h"
#include "scene/Hierarchy.h"
#include "widgets/Widget.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

using namespace Tarvo;

namespace
{
// Must be a multiple of kInstances: each run asks for kNames / kInstances items, and AllDealt
// wants the sum to be kNames again. With 61 names the runs would still ask for 12 each, and 60
// would not match.
constexpr int kNames = 60;
constexpr int kInstances = 5;
// 100 x 20 plus one more population of 20 gives 2,020. The count follows the logic's own
// constants, but the text passed to Report spells the number out and has to be changed by hand.
constexpr int kEvaluations = CHOItemFindLogic::kGenerations * CHOItemFindLogic::kPopulation + CHOItemFindLogic::kPopulation;

// The font has a default initializer, so it exists even in a scene whose building stopped early.
struct SScene
{
    std::shared_ptr<CHierarchy> hierarchy;
    std::shared_ptr<CHOInventory> inventory;
    std::vector<std::shared_ptr<CHOItem>> items;
    std::vector<std::shared_ptr<CHOInstance>> instances;
    std::shared_ptr<IGfxFont> font = std::make_shared<Test::FixedFont>();
};

// False when the field is missing or the value is refused, which lets Scene stop building at the
// first failure.
bool SetText(CRttiClass& object, const std::string& field, const std::string& text)
{
    const std::shared_ptr<IProperty> property = object.FindProperty(field, "");
    return property && property->SetValue(text);
}

// A reference is set by the target's GUID, so the target must not be null.
bool SetReference(CRttiClass& object, const std::string& field, const std::shared_ptr<IHierarchyObject>& target)
{
    const std::shared_ptr<IProperty> property = object.FindProperty(field, "");
    return property && property->SetValue(target->GetGUID());
}

// Built once, on the first call. Any step that fails returns the scene as far as it got, and Ready
// recognises that by the counts.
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
        const auto root = std::dynamic_pointer_cast<CWidget>(made.hierarchy->CreateObject("Study", "CWidget", nullptr));
        const auto area = std::dynamic_pointer_cast<CWidget>(made.hierarchy->CreateObject("Labels", "CWidget", nullptr));
        made.inventory = std::dynamic_pointer_cast<CHOInventory>(
            made.hierarchy->CreateObject("Inventory", "CHOInventory", nullptr));
        // Turning the old logic off selects the searched assignment. Leaving here keeps the item
        // list empty, so Ready returns false.
        if (!root || !area || !made.inventory || !SetText(*made.inventory, "Use old logic", "false"))
            return made;
        area->SetWidth(800.0f);
        area->SetHeight(120.0f);
        if (!SetReference(*made.inventory, "Labels area", area))
            return made;
        // Names of 4 to 16 characters; 70 % easy, 20 % medium, 10 % hard.
        for (int i = 0; i < kNames; ++i)
        {
            // The index makes each name unique, and the tail of 2 to 14 letters varies its width:
            // i = 0 gives "N0xx", and i = 10 gives "N10" with 7 letters after it, as 70 % 13 = 5.
            std::string name(1, 'N');
            name += std::to_string(i);
            name.append(static_cast<size_t>(2 + (i * 7) % 13), 'x');
            auto item = std::dynamic_pointer_cast<CHOItem>(made.hierarchy->CreateObject(name, "CHOItem", root));
            if (!item)
                return made;
            // The last digit of i decides: 0 to 6 is easy, 7 and 8 medium, 9 hard. Sixty names
            // make 42, 12 and 6, spread evenly through the list.
            item->SetDifficulty(i % 10 < 7 ? 0 : (i % 10 < 9 ? 1 : 2));
            made.items.push_back(std::move(item));
        }
        for (int i = 0; i < kInstances; ++i)
        {
            auto instance = std::dynamic_pointer_cast<CHOInstance>(
                made.hierarchy->CreateObject("Run" + std::to_string(i), "CHOInstance", nullptr));
            // All runs share one scene root, so they draw on the same 60 items; the order numbers
            // go from 1 to 5.
            if (!instance || !SetReference(*instance, "HO Scene Root", root) ||
                !SetText(*instance, "Order Number", std::to_string(i + 1)))
                return made;
            instance->SetRequiredItemsCount(kNames / kInstances);
            made.instances.push_back(std::move(instance));
        }
        return made;
    }();
    return scene;
}

// Items are added before runs, and a run only once its references are set, so two full counts mean
// that no step of Scene returned early.
bool Ready()
{
    const SScene& scene = Scene();
    return scene.items.size() == size_t(kNames) && scene.instances.size() == size_t(kInstances);
}

// Undoes a deal on both sides: the owner held by each item, and the assigned flag and list held by
// each run. Each assignment thus starts from the same undealt scene.
void Unassign()
{
    SScene& scene = Scene();
    for (const std::shared_ptr<CHOItem>& item : scene.items)
        item->SetInstanceOwner(nullptr);
    for (const std::shared_ptr<CHOInstance>& instance : scene.instances)
    {
        SetText(*instance, "ItemsAssigned", "false");
        instance->SetItemsToCollect({});
    }
}

// Every run holds its 12 names and every item is dealt.
bool AllDealt()
{
    int dealt = 0;
    for (const std::shared_ptr<CHOInstance>& instance : Scene().instances)
    {
        if (!instance->AreItemsAssigned() || instance->GetItemsToFindCount() != kNames / kInstances)
            return false;
        dealt += instance->GetItemsToFindCount();
    }
    // Each run has already been checked for 12 names, so this catches a scene with too few runs;
    // with none at all the loop passes and 0 fails here.
    return dealt == kNames;
}

// Returns the seconds of the assignment alone, as the reset is done before the clock starts. The
// scene stays dealt afterwards, which is what AllDealt inspects.
double AssignOnEntry()
{
    Unassign();
    const auto start = std::chrono::steady_clock::now();
    SScene& scene = Scene();
    scene.inventory->GetItemFindLogic()->AssignItemsToAllInstances(scene.hierarchy, scene.font);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_SearchedAssignmentOnEntry(benchmark::State& state)
{
    if (!Ready())
    {
        state.SkipWithError("the scene was not built: the measure is void");
        return;
    }
    // Seeded once and not before each call, so the timed assignments go on along the random
    // sequence instead of restarting it.
    SeedRandom(7);
    // An untimed first deal, to check that the search works on this scene before it is measured.
    AssignOnEntry();
    if (!AllDealt())
    {
        state.SkipWithError("the search did not deal every run: the measure is void");
        return;
    }
    // The reference: the same number of evaluations of the search's orders.
    Unassign();
    SScene& scene = Scene();
    std::vector<std::shared_ptr<CHOItemBase>> free(scene.items.begin(), scene.items.end());
    // Used only for its orders and its evaluator; the search itself is never started here. The
    // population is held by reference, so this object must outlive the lambda below.
    const CHOItemFindGeneticLogic search(CHOItemFindLogic::kGenerations, CHOItemFindLogic::kPopulation, free,
                                         scene.instances, scene.font, scene.inventory);
    const auto& population = search.GetPopulation();
    // Collects the fitness values so that the compiler cannot drop the evaluations; it is handed
    // to DoNotOptimize after the measuring.
    float sink = 0.0f;
    const auto evaluations = [&]
    {
        const auto start = std::chrono::steady_clock::now();
        // Goes round the population: with 20 orders, i = 25 evaluates order 5, and each order is
        // evaluated 101 times.
        for (int i = 0; i < kEvaluations; ++i)
            sink += search.GetInstanceSpace()->Evaluate(population[size_t(i) % population.size()]->GetOrder());
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    Bench::SCompareOptions options;
    options.rounds = 9;
    // Both functions time themselves and return seconds, which is how the reset inside
    // AssignOnEntry stays out of the ratio.
    const Bench::SComparison result = Bench::CompareTimed(state, AssignOnEntry, evaluations, options);
    // The time reported for this loop does include the reset, because the whole call runs inside
    // it.
    for (auto _ : state)
        benchmark::DoNotOptimize(AssignOnEntry());
    benchmark::DoNotOptimize(sink);
    // Looks at the deal left by the last call of the loop above.
    if (!AllDealt())
        state.SkipWithError("a search left a run undealt: the measure is void");
    result.Report(state, "ratio", "its 2,020 fitness evaluations called directly", 1.5);
    state.counters["names"] = kNames;
    state.counters["instances"] = kInstances;
}
} // namespace

BENCHMARK(BM_SearchedAssignmentOnEntry)->Unit(benchmark::kMillisecond);

// Firing an event group of guarded actions: FireActionsOfProperty on an
// object whose "OnClick" group holds 10 flow-control actions (groups with an
// empty "Actions"), each guarded by 3 conditions in its "Conditions"
// container, all holding, against the reference of the same 10 FireAction
// calls on a list of the actions collected beforehand. Both sides check every
// action's conditions; the group side adds the event lookup and the
// collection of the group's members at every call (nothing is cached across
// calls). The counter "ratio" is group firing / firing the pre-collected
// list, processor time of the thread, median of interleaved rounds
// (BenchTiming.h); the goal is at most 2.
#include "BenchTiming.h"
#include "core/Kelm.h"
#include "reflection/ClassRegistration.h"
#include "reflection/RttiSystem.h"
#include "scene/ActionLogic.h"
#include "scene/Hierarchy.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace Tarvo
{
// Holds, and counts its evaluations.
class CBenchHoldingCondition : public CCondition
{
    TARVO_DECLARE_CLASS(CBenchHoldingCondition, CCondition)

public:
    bool CheckCondition() override
    {
        ++evaluations;
        return true;
    }
    static inline long long evaluations = 0;
};

TARVO_IMPLEMENT_CLASS(CBenchHoldingCondition, 0)

bool CBenchHoldingCondition::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}
} // namespace Tarvo

using namespace Tarvo;

namespace
{
constexpr int kActions = 10;
constexpr int kConditions = 3;

struct SScene
{
    std::shared_ptr<CHierarchy> hierarchy;
    std::shared_ptr<CHierarchyObject> owner;
    std::vector<CActionLogic*> actions;
};

SScene& Scene()
{
    static SScene scene = []
    {
        CKelm::RegisterEngineClasses();
        CBenchHoldingCondition::GetStaticTypeInfo();
        CRTTISystem::Get()._RegisterStaticTypes();
        CKelm::CreateCore();
        SScene made;
        made.hierarchy = CreateHierarchy(false);
        made.owner = std::dynamic_pointer_cast<CHierarchyObject>(
            made.hierarchy->CreateObject("Door", "CGameObject", nullptr));
        const auto folder = made.hierarchy->CreateObject("OnClick", "CHierarchyObject", made.owner);
        for (int i = 0; i < kActions; ++i)
        {
            const auto action =
                made.hierarchy->CreateObject("Step" + std::to_string(i), "CGroupAction", folder);
            const auto conditions = made.hierarchy->CreateObject("Conditions", "CHierarchyObject", action);
            for (int c = 0; c < kConditions; ++c)
                made.hierarchy->CreateObject("Holds" + std::to_string(c), "CBenchHoldingCondition", conditions);
            made.actions.push_back(dynamic_cast<CActionLogic*>(action.get()));
        }
        return made;
    }();
    return scene;
}

bool FireGroup()
{
    return Scene().owner->FireActionsOfProperty("OnClick");
}

bool FireCollected()
{
    bool fired = false;
    for (CActionLogic* action : Scene().actions)
        fired = action->FireAction() || fired;
    return fired;
}

void BM_FireActionsOfPropertyGuarded(benchmark::State& state)
{
    Scene();
    if (!FireGroup() || !FireCollected())
    {
        state.SkipWithError("the actions did not fire");
        return;
    }
    Bench::SCompareOptions options;
    options.timer = Bench::Timer::ThreadCpu;
    const Bench::SComparison result = Bench::Compare(
        state, [] { benchmark::DoNotOptimize(FireGroup()); }, [] { benchmark::DoNotOptimize(FireCollected()); },
        options);
    for (auto _ : state)
        benchmark::DoNotOptimize(FireGroup());
    result.Report(state, "ratio", "the same FireAction calls on a pre-collected list", 2.0);
    state.counters["actions"] = kActions;
    state.counters["conditions"] = kConditions;
}

void BM_FireCollectedActions_Reference(benchmark::State& state)
{
    Scene();
    for (auto _ : state)
        benchmark::DoNotOptimize(FireCollected());
    state.counters["actions"] = kActions;
}
} // namespace

BENCHMARK(BM_FireCollectedActions_Reference)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_FireActionsOfPropertyGuarded)->Unit(benchmark::kNanosecond);

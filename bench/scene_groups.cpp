// Firing an event group: FireActionsOfProperty on an object whose "OnClick"
// group holds 10 actions (in the "OnClick" child), against the reference of
// 10 direct FireAction calls on the same actions. Both paths check each
// action's "Conditions" group; the group path adds the anchor lookup and the
// collection of its members at every call (nothing is cached across calls).
// The counter "ratio" is group firing / direct firing, processor time of the
// thread, median of interleaved rounds (BenchTiming.h).
//   BM_FireActionsOfProperty: unguarded actions; goal at most 1.5.
//   BM_FireActionsOfPropertyGuarded: each action guarded by 3 holding
//   conditions in its "Conditions" container; goal at most 2.
#include "BenchTiming.h"
#include "reflection/ClassField.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/RttiSystem.h"
#include "scene/ActionLogic.h"
#include "scene/Hierarchy.h"
#include "scene/PropertyGroups.h"
#include "scene/SceneClasses.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace Tarvo
{
// Counts its firings.
class CBenchCountAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CBenchCountAction, CActionLogic)

public:
    bool DoFireAction() override
    {
        ++fired;
        return true;
    }
    static inline long long fired = 0;
};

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

// Declares the event anchor "OnClick".
class CBenchGroupOwner : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CBenchGroupOwner, CHierarchyObject)
};

TARVO_IMPLEMENT_CLASS(CBenchCountAction, 0)
TARVO_IMPLEMENT_CLASS(CBenchGroupOwner, 0)
TARVO_IMPLEMENT_CLASS(CBenchHoldingCondition, 0)

bool CBenchHoldingCondition::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

bool CBenchCountAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}
bool CBenchGroupOwner::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateTriggerField(kEventsPrefix, "OnClick"));
    return true;
}
} // namespace Tarvo

using namespace Tarvo;

namespace
{
constexpr int kActions = 10;

struct SScene
{
    std::shared_ptr<CHierarchy> hierarchy;
    std::shared_ptr<CHierarchyObject> owner;
    std::vector<CActionLogic*> actions;
};

SScene MakeScene(int conditions)
{
    static const bool registered = []
    {
        RegisterReflectionClasses();
        RegisterSceneClasses();
        CBenchCountAction::GetStaticTypeInfo();
        CBenchGroupOwner::GetStaticTypeInfo();
        CBenchHoldingCondition::GetStaticTypeInfo();
        return CRTTISystem::Get()._RegisterStaticTypes();
    }();
    (void)registered;
    SScene made;
    made.hierarchy = CreateHierarchy(false);
    made.owner = std::dynamic_pointer_cast<CHierarchyObject>(
        made.hierarchy->CreateObject("Owner", "CBenchGroupOwner", nullptr));
    const auto folder = made.hierarchy->CreateObject("OnClick", "CHierarchyObject", made.owner);
    for (int i = 0; i < kActions; ++i)
    {
        const auto action = made.hierarchy->CreateObject("Action" + std::to_string(i), "CBenchCountAction", folder);
        if (conditions > 0)
        {
            const auto container = made.hierarchy->CreateObject("Conditions", "CHierarchyObject", action);
            for (int c = 0; c < conditions; ++c)
                made.hierarchy->CreateObject("Holds" + std::to_string(c), "CBenchHoldingCondition", container);
        }
        made.actions.push_back(dynamic_cast<CActionLogic*>(action.get()));
    }
    return made;
}

SScene& Scene(int conditions)
{
    static SScene plain = MakeScene(0);
    static SScene guarded = MakeScene(3);
    return conditions == 0 ? plain : guarded;
}

bool FireGroup(int conditions)
{
    return Scene(conditions).owner->FireActionsOfProperty("OnClick");
}

bool FireDirect(int conditions)
{
    bool fired = false;
    for (CActionLogic* action : Scene(conditions).actions)
        fired = action->FireAction() || fired;
    return fired;
}

void CompareGroupWithDirect(benchmark::State& state, int conditions, double goal)
{
    Scene(conditions);
    if (!FireGroup(conditions) || !FireDirect(conditions))
    {
        state.SkipWithError("the actions did not fire");
        return;
    }
    Bench::SCompareOptions options;
    options.timer = Bench::Timer::ThreadCpu;
    const Bench::SComparison result = Bench::Compare(
        state, [conditions] { benchmark::DoNotOptimize(FireGroup(conditions)); },
        [conditions] { benchmark::DoNotOptimize(FireDirect(conditions)); }, options);
    for (auto _ : state)
        benchmark::DoNotOptimize(FireGroup(conditions));
    result.Report(state, "ratio", "the same FireAction calls on a pre-collected list", goal);
    state.counters["actions"] = kActions;
    state.counters["conditions"] = conditions;
}

void BM_FireActionsOfProperty(benchmark::State& state)
{
    CompareGroupWithDirect(state, 0, 1.5);
}

void BM_FireActionsOfPropertyGuarded(benchmark::State& state)
{
    CompareGroupWithDirect(state, 3, 2.0);
}

void BM_DirectFireAction_Reference(benchmark::State& state)
{
    Scene(0);
    for (auto _ : state)
        benchmark::DoNotOptimize(FireDirect(0));
    state.counters["actions"] = kActions;
}
} // namespace

BENCHMARK(BM_DirectFireAction_Reference)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_FireActionsOfProperty)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_FireActionsOfPropertyGuarded)->Unit(benchmark::kNanosecond);

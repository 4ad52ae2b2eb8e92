// Firing an event group: FireActionsOfProperty on an object whose "OnClick"
// group holds 10 actions (in the "OnClick" child), against the reference of
// 10 direct FireAction calls on the same actions. Both paths check each
// action's (empty) "Conditions" group; the group path adds the anchor lookup
// and the collection of its members. The counter "ratio" is group firing /
// direct firing, processor time of the thread, median of interleaved rounds
// (BenchTiming.h); the goal is at most 1.5.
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

// Declares the event anchor "OnClick".
class CBenchGroupOwner : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CBenchGroupOwner, CHierarchyObject)
};

TARVO_IMPLEMENT_CLASS(CBenchCountAction, 0)
TARVO_IMPLEMENT_CLASS(CBenchGroupOwner, 0)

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

SScene& Scene()
{
    static SScene scene = []
    {
        RegisterReflectionClasses();
        RegisterSceneClasses();
        CBenchCountAction::GetStaticTypeInfo();
        CBenchGroupOwner::GetStaticTypeInfo();
        CRTTISystem::Get()._RegisterStaticTypes();
        SScene made;
        made.hierarchy = CreateHierarchy(false);
        made.owner = std::dynamic_pointer_cast<CHierarchyObject>(
            made.hierarchy->CreateObject("Owner", "CBenchGroupOwner", nullptr));
        const auto folder = made.hierarchy->CreateObject("OnClick", "CHierarchyObject", made.owner);
        for (int i = 0; i < kActions; ++i)
            made.actions.push_back(dynamic_cast<CActionLogic*>(
                made.hierarchy->CreateObject("Action" + std::to_string(i), "CBenchCountAction", folder).get()));
        return made;
    }();
    return scene;
}

bool FireGroup()
{
    return Scene().owner->FireActionsOfProperty("OnClick");
}

bool FireDirect()
{
    bool fired = false;
    for (CActionLogic* action : Scene().actions)
        fired = action->FireAction() || fired;
    return fired;
}

void BM_FireActionsOfProperty(benchmark::State& state)
{
    Scene();
    Bench::SCompareOptions options;
    options.timer = Bench::Timer::ThreadCpu;
    const Bench::SComparison result = Bench::Compare(
        state, [] { benchmark::DoNotOptimize(FireGroup()); }, [] { benchmark::DoNotOptimize(FireDirect()); },
        options);
    for (auto _ : state)
        benchmark::DoNotOptimize(FireGroup());
    result.Report(state, "ratio", "10 direct FireAction calls on the same actions", 1.5);
    state.counters["actions"] = kActions;
}

void BM_DirectFireAction_Reference(benchmark::State& state)
{
    Scene();
    for (auto _ : state)
        benchmark::DoNotOptimize(FireDirect());
    state.counters["actions"] = kActions;
}
} // namespace

BENCHMARK(BM_DirectFireAction_Reference)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_FireActionsOfProperty)->Unit(benchmark::kNanosecond);

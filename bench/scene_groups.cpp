// Firing an event group: FireActionsOfProperty on an object whose "OnClick"
// group holds 10 actions (in the "OnClick" child), against the reference of
// 10 direct FireAction calls on the same actions. Both paths check each
// action's (empty) "Conditions" group; the group path adds the anchor lookup
// and the collection of its members. The counter group_vs_direct is the
// ratio of the two, measured in the same run (best of interleaved rounds);
// the goal is at most 1.5.
#include "reflection/ClassField.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/RttiSystem.h"
#include "scene/ActionLogic.h"
#include "scene/Hierarchy.h"
#include "scene/PropertyGroups.h"
#include "scene/SceneClasses.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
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

// Seconds per call of f over a batch.
template <class F> double PerCall(F&& f, int calls)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i)
        benchmark::DoNotOptimize(f());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / calls;
}

// The best time of each path over interleaved rounds, as a ratio.
double GroupVsDirect()
{
    double group = 1e9;
    double direct = 1e9;
    for (int round = 0; round < 15; ++round)
    {
        group = std::min(group, PerCall(FireGroup, 2000));
        direct = std::min(direct, PerCall(FireDirect, 2000));
    }
    return direct > 0.0 ? group / direct : 0.0;
}

void BM_FireActionsOfProperty(benchmark::State& state)
{
    Scene();
    for (auto _ : state)
        benchmark::DoNotOptimize(FireGroup());
    state.counters["group_vs_direct"] = GroupVsDirect();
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

// Achievements hearing an event: one game event handed to a container of 500
// basic achievements, none of which the event matches, against the
// reference of 500 virtual calls of an empty Notify. The counter "ratio" is
// container / reference, processor time of the thread, median of
// interleaved rounds (BenchTiming.h); the goal is at most 3. The container
// keeps its waiting basic achievements grouped by the pattern they match, so
// an event of another pattern visits none of the 500: what remains is the
// container's own work per event (the content check, one group look-up, the
// presentation check).
#include "BenchTiming.h"
#include "core/AchievementEvents.h"
#include "core/Kelm.h"
#include "core/KelmEnums.h"
#include "game/achievements/AchievementContainer.h"
#include "game/achievements/BasicAchievement.h"
#include "reflection/Property.h"
#include "reflection/RttiSystem.h"
#include "scene/Hierarchy.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

using namespace Tarvo;

namespace
{
constexpr int kAchievements = 500;

// The reference: an empty virtual Notify.
class IListener
{
public:
    virtual ~IListener() = default;
    virtual int Notify(const SAchievementEvent& event) = 0;
};

class CEmptyListener : public IListener
{
public:
    int Notify(const SAchievementEvent& /*event*/) override { return 3; }
};

struct SScene
{
    std::shared_ptr<CHierarchy> hierarchy;
    std::shared_ptr<CAchievementContainer> container;
    std::vector<std::unique_ptr<IListener>> listeners;
    SAchievementEvent event{SAchievementEvent(EAchievementEvent::Finish, EAchievementCategory::Game), 1.0f};
};

SScene& Scene()
{
    static SScene scene = []
    {
        // A core: the achievements take part once initialised in their scene.
        CKelm::RegisterEngineClasses();
        CRTTISystem::Get()._RegisterStaticTypes();
        CKelm::CreateCore();
        SScene made;
        // The reference's objects first, one after another in memory.
        for (int i = 0; i < kAchievements; ++i)
            made.listeners.push_back(std::make_unique<CEmptyListener>());
        made.hierarchy = CreateHierarchy(false);
        made.container = std::dynamic_pointer_cast<CAchievementContainer>(
            made.hierarchy->CreateObject("Achievements", "CAchievementContainer", nullptr));
        for (int i = 0; made.container && i < kAchievements; ++i)
        {
            std::string name = "A";
            name += std::to_string(i);
            const auto achievement = made.hierarchy->CreateObject(name, "CBasicAchievement", made.container);
            if (const std::shared_ptr<IProperty> type = achievement ? achievement->FindProperty("Type", "") : nullptr)
                type->SetValue(int(EAchievementEvent::Collect));
            if (const std::shared_ptr<IProperty> category =
                    achievement ? achievement->FindProperty("Category", "") : nullptr)
                category->SetValue(int(EAchievementCategory::Item));
        }
        return made;
    }();
    return scene;
}

void NotifyContainer()
{
    benchmark::DoNotOptimize(Scene().container->NotifyAchievements(Scene().event));
}

void NotifyListeners()
{
    int sum = 0;
    for (const std::unique_ptr<IListener>& listener : Scene().listeners)
    {
        IListener* called = listener.get();
        benchmark::DoNotOptimize(called); // a real virtual call, as the container's
        sum += called->Notify(Scene().event);
    }
    benchmark::DoNotOptimize(sum);
}

bool Valid()
{
    const auto& active = Scene().container->GetActiveAchievements();
    if (active.size() != size_t(kAchievements))
        return false;
    for (const auto& achievement : active)
        if (achievement->GetProgress() != 0.0f || Scene().container->GetLastState(achievement) != 3)
            return false;
    return true;
}

void BM_EventToAchievements(benchmark::State& state)
{
    Scene();
    if (!Valid())
    {
        state.SkipWithError("the achievements are not set up: the measure is void");
        return;
    }
    Bench::SCompareOptions options;
    options.timer = Bench::Timer::ThreadCpu;
    const Bench::SComparison result = Bench::Compare(state, NotifyContainer, NotifyListeners, options);
    for (auto _ : state)
        NotifyContainer();
    if (!Valid())
        state.SkipWithError("an achievement moved: the measure is void");
    result.Report(state, "ratio", "500 virtual calls of an empty Notify", 3.0);
    state.counters["achievements"] = kAchievements;
}

void BM_EmptyNotify_Reference(benchmark::State& state)
{
    Scene();
    for (auto _ : state)
        NotifyListeners();
    state.counters["listeners"] = kAchievements;
}
} // namespace

BENCHMARK(BM_EmptyNotify_Reference)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EventToAchievements)->Unit(benchmark::kMicrosecond);

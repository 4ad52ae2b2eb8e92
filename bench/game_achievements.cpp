// Achievements hearing an event: one game event handed to a container of 500
// basic achievements, none of which the event matches. The container keeps
// its waiting basic achievements grouped by the pattern they match, so an
// event of another pattern visits none of the 500: what remains is the
// container's own work per event (the content check, one group look-up, the
// presentation check). A click sets off a few events; a hundred stay within
// 1 % of a 60 Hz frame: the budget is 1.67 µs (processor time of the thread,
// median of rounds; BenchTiming.h).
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

struct SScene
{
    std::shared_ptr<CHierarchy> hierarchy;
    std::shared_ptr<CAchievementContainer> container;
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
    const Bench::SBudget result = Bench::MeasureBudget(state, NotifyContainer, options);
    for (auto _ : state)
        NotifyContainer();
    if (!Valid())
        state.SkipWithError("an achievement moved: the measure is void");
    result.Report(state, "budget", "one event to 500 waiting achievements (a hundred in 1 % of a 60 Hz frame)",
                  1.67);
    state.counters["achievements"] = kAchievements;
}
} // namespace

BENCHMARK(BM_EventToAchievements)->Unit(benchmark::kMicrosecond);

// Opening the game map: 30 spots, every one visited and reachable (the map
// teleports), each standing for a location scene of 40 game objects that
// offer nothing. Opening the map refreshes it, and the refresh asks the hint
// system for every reachable spot whether its scene still has something to
// do (the spot's action marker). The reference makes the same 30 questions
// (CHintSystem::HasHintIn on each scene) in a loop. The counter "ratio" is
// open / probes, processor time of the thread, median of interleaved rounds
// (BenchTiming.h); the goal is at most 1.2.
#include "BenchTiming.h"
#include "core/Kelm.h"
#include "game/hints/HintSystem.h"
#include "game/map/GameMap.h"
#include "io/IHierarchy.h"
#include "project/ProjectNodes.h"
#include "reflection/Property.h"
#include "reflection/RttiSystem.h"
#include "scene/Hierarchy.h"
#include "support/NodeScenesProject.h"

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

using namespace Tarvo;

namespace
{
constexpr int kLocations = 30;
constexpr int kObjects = 40;

struct SMapWorld
{
    std::shared_ptr<Test::NodeScenesProject> project = std::make_shared<Test::NodeScenesProject>();
    std::shared_ptr<CHierarchy> nodes;
    std::vector<std::shared_ptr<CHierarchy>> locations;
    std::shared_ptr<CHierarchy> mapScene;
    std::shared_ptr<CGameMap> map;
    std::shared_ptr<CHintSystem> hints;
};

SMapWorld& World()
{
    static SMapWorld world = []
    {
        CKelm::RegisterEngineClasses();
        CRTTISystem::Get()._RegisterStaticTypes();
        CKelm::CreateCore();
        SMapWorld made;
        const auto scene = [&made]
        {
            std::shared_ptr<CHierarchy> created = CreateHierarchy(false);
            created->SetProject(made.project);
            return created;
        };
        made.nodes = scene();
        made.mapScene = scene();
        made.map = std::dynamic_pointer_cast<CGameMap>(made.mapScene->CreateObject("Map", "CGameMap", nullptr));
        made.map->FindProperty("Travel Method", "")->SetValue(int32_t(kTravelTeleport));
        std::vector<std::shared_ptr<CGameMapLocation>> spots;
        for (int i = 0; i < kLocations; ++i)
        {
            const std::string name = "Location" + std::to_string(i);
            const auto node = std::dynamic_pointer_cast<CHierarchyObject>(
                made.nodes->CreateObject(name, "CProject_Location", nullptr));
            made.locations.push_back(scene());
            made.locations.back()->SetName(name);
            made.project->scenes[node.get()] = made.locations.back();
            for (int k = 0; k < kObjects; ++k)
                made.locations.back()->CreateObject("Object" + std::to_string(k), "CGameObject", nullptr);
            auto spot = std::dynamic_pointer_cast<CGameMapLocation>(
                made.mapScene->CreateObject("Spot" + std::to_string(i), "CGameMapLocation", made.map));
            spot->FindProperty("Location Reference", "")->SetValue(node->GetGUID());
            spots.push_back(spot);
        }
        made.hints =
            std::dynamic_pointer_cast<CHintSystem>(made.mapScene->CreateObject("Hints", "CHintSystem", nullptr));
        made.hints->OnLoad();
        for (const std::shared_ptr<CGameMapLocation>& spot : spots)
            spot->OnLoad();
        made.map->OnLoad();
        made.mapScene->EnterLocation();
        for (const std::shared_ptr<CGameMapLocation>& spot : spots)
            spot->MarkAsVisited();
        made.map->SetCurrentLocation(spots.front());
        return made;
    }();
    return world;
}

void OpenMap()
{
    World().map->HideMap(true);
    World().map->ShowMap(true);
}

int Probes()
{
    int found = 0;
    for (const std::shared_ptr<CHierarchy>& location : World().locations)
        found += World().hints->HasHintIn(location) ? 1 : 0;
    return found;
}

bool EveryProbeMade()
{
    OpenMap();
    for (const std::shared_ptr<CGameMapLocation>& spot : World().map->GetLocations())
        if (!spot->IsReachable() || !spot->GetLocationRoot())
            return false;
    return World().map->GetLocations().size() == size_t(kLocations) && Probes() == 0;
}

void BM_OpenGameMap(benchmark::State& state)
{
    if (!EveryProbeMade())
    {
        state.SkipWithError("the map is not what the benchmark measures");
        return;
    }
    Bench::SCompareOptions options;
    options.timer = Bench::Timer::ThreadCpu;
    const Bench::SComparison result = Bench::Compare(
        state, [] { OpenMap(); }, [] { benchmark::DoNotOptimize(Probes()); }, options);
    for (auto _ : state)
        OpenMap();
    result.Report(state, "ratio", "the same 30 HasHintIn probes called directly", 1.2);
    state.counters["spots"] = kLocations;
}
} // namespace

BENCHMARK(BM_OpenGameMap)->Unit(benchmark::kMicrosecond);

// Minigame animation tasks: one frame of 200 running tasks of a minigame (a
// third each fading, turning and walking a panel along a path, none of them
// ending while measured), advanced by the minigame's own update. The demo's
// minigames run a few tasks at a time (a piece's fade, turn or move after a
// click; a skip's moves of a jigsaw's stray pieces), so 200 is a scaled-up
// collection: its budget is 1 % of a 60 Hz frame, 167 µs, for all 200
// (measured 8 µs on two cores of a loaded machine; at the demo's sizes the
// frame's share is a fraction of a microsecond, which no player can feel).
// Beside it, as "vs_writes" without a goal: the bare writes the tasks end
// in, 200 precomputed alphas, angles and positions set on the same panels;
// the tasks pay for their delays, locking their weak targets, the finish
// tests and keeping the list on top (processor time of the thread, median of
// rounds; BenchTiming.h).
#include "BenchTiming.h"
#include "core/Kelm.h"
#include "minigames/MinigamesLibrary.h"
#include "minigames/core/BaseMinigame.h"
#include "minigames/core/Tasks.h"
#include "scene/Hierarchy.h"
#include "widgets/Panel.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

using namespace Tarvo;

namespace
{
constexpr int kTasks = 200;
constexpr float kStep = 1.0f / 64.0f;
// Long enough never to end while measured.
constexpr float kSeconds = 1.0e6f;

struct SScene
{
    std::shared_ptr<CHierarchy> hierarchy;
    std::shared_ptr<CBaseMinigame> minigame;
    std::vector<std::shared_ptr<CPanel>> panels;
    // Two tables, written in turn: every write changes the value, as the
    // tasks' writes do (a write of the value already held notifies nothing).
    std::vector<vec2> positions[2];
    std::vector<float> angles[2];
    std::vector<color> colours[2];
    int table = 0;
};

SScene& Scene()
{
    static SScene scene = []
    {
        CKelm::CreateCore();
        CKelm::RegisterEngineClasses();
        RegisterMinigameClasses();
        SScene made;
        made.hierarchy = CHierarchy::Create(false);
        made.minigame = std::dynamic_pointer_cast<CBaseMinigame>(
            made.hierarchy->CreateObject("Puzzle", "CBaseMinigame", nullptr));
        const auto pieces = made.hierarchy->CreateObject("Pieces", "CWidget", nullptr);
        for (int i = 0; i < kTasks; ++i)
        {
            auto panel = std::dynamic_pointer_cast<CPanel>(
                made.hierarchy->CreateObject("Piece" + std::to_string(i), "CPanel", pieces));
            made.panels.push_back(panel);
            for (int t = 0; t < 2; ++t)
            {
                made.positions[t].push_back(vec2(float(i + t), float(2 * i)));
                made.angles[t].push_back(0.001f * float(i) + 0.5f * float(t));
                made.colours[t].push_back(color(1.0f, 1.0f, 1.0f, 0.5f + 0.001f * float(i) - 0.25f * float(t)));
            }
            switch (i % 3)
            {
            case 0: made.minigame->FadeObject(panel, true, kSeconds, 0.0f); break;
            case 1: made.minigame->RotateObject(panel, 1000.0f, kSeconds, 0.0f); break;
            default: made.minigame->MoveObjectOnPath(panel, CLinePath(kSeconds, vec2(1000.0f, 500.0f)), 0.0f);
            }
        }
        return made;
    }();
    return scene;
}

void TaskFrame()
{
    Scene().minigame->Update(kStep);
}

void PrecomputedWrites()
{
    SScene& scene = Scene();
    const int t = scene.table;
    scene.table = 1 - t;
    for (int i = 0; i < kTasks; ++i)
    {
        CPanel& panel = *scene.panels[size_t(i)];
        switch (i % 3)
        {
        case 0: panel.SetColor(scene.colours[t][size_t(i)]); break;
        case 1: panel.SetGlobalRotation(scene.angles[t][size_t(i)]); break;
        default: panel.SetPosition(scene.positions[t][size_t(i)]);
        }
    }
}

void BM_RunningTasks(benchmark::State& state)
{
    Scene();
    Bench::SCompareOptions options;
    options.timer = Bench::Timer::ThreadCpu;
    const Bench::SBudget budget = Bench::MeasureBudget(state, TaskFrame, options);
    const Bench::SComparison writes = Bench::Compare(state, TaskFrame, PrecomputedWrites, options);
    for (auto _ : state)
        TaskFrame();
    if (Scene().minigame->GetRunningTaskCount() != size_t(kTasks))
        state.SkipWithError("a task ended: the measure is void");
    budget.Report(state, "budget", "one frame of 200 running tasks (1 % of a 60 Hz frame; the demo runs a few)",
                  167.0);
    writes.Report(state, "vs_writes", "200 writes of precomputed alphas, angles and positions", 0.0);
    state.counters["tasks"] = kTasks;
}
} // namespace

BENCHMARK(BM_RunningTasks)->Unit(benchmark::kMicrosecond);

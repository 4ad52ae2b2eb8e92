// The sokoban's way planner: FindPath from corner to corner of a 30 x 30 open
// board on which ten traps watch 40 cells, as a tap on a far cell runs it
// once. The demo's yard is 5 x 5 with one trap, so this is a scaled-up
// board: its budget is a click's action, a tenth of a 60 Hz frame, 1,667 µs,
// which leaves the frame of the tap on time (measured 45-100 µs, quiet to
// heavily loaded machine). Beside it, as "vs_plain" without a goal: the
// same search (the same costs, a watched cell costing more than any way
// round it, and the same neighbour order) over plain arrays of the board's free and watched cells
// with a binary heap (processor time of the thread, median of rounds;
// BenchTiming.h).
#include "BenchTiming.h"
#include "core/Kelm.h"
#include "minigames/MinigamesLibrary.h"
#include "minigames/core/DescriptionLimits.h"
#include "minigames/sokoban/Sokoban.h"
#include "minigames/sokoban/SokobanWay.h"
#include "scene/Hierarchy.h"
#include "widgets/WidgetSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cfloat>
#include <functional>
#include <memory>
#include <queue>
#include <string>
#include <utility>
#include <vector>

using namespace Tarvo;

namespace
{
constexpr int kSide = 30;
constexpr int kTraps = 10;

struct SPathScene
{
    std::shared_ptr<CHierarchy> hierarchy;
    std::shared_ptr<CSokobanBoard> board;
    std::vector<CSokobanBoard::CellPtr> path;
    // The plain copy of the board: free and watched per cell, row-major.
    std::vector<char> free;
    std::vector<char> watched;
    std::vector<float> distance;
    std::vector<int> previous;
    std::vector<char> visited;
    std::vector<int> plainPath;
};

std::string OpenLayout()
{
    const std::string wall(size_t(kSide + 2), '#');
    std::string layout = wall;
    for (int row = 0; row < kSide; ++row)
        layout += "\\n#" + std::string(size_t(kSide), ' ') + "#";
    return layout + "\\n" + wall;
}

SPathScene& Scene()
{
    static SPathScene scene = []
    {
        CKelm::CreateCore();
        CKelm::RegisterEngineClasses();
        RegisterMinigameClasses();
        SPathScene made;
        made.hierarchy = CHierarchy::Create(false);
        made.board = std::dynamic_pointer_cast<CSokobanBoard>(
            made.hierarchy->CreateObject("Board", "CSokobanBoard", nullptr));
        SetPropertyValue(*made.board, "Width", float(kSide * 20));
        SetPropertyValue(*made.board, "Height", float(kSide * 20));
        SetPropertyValue(*made.board, "Board Layout", OpenLayout());
        for (int i = 0; i < kTraps; ++i)
        {
            const auto trap = std::dynamic_pointer_cast<CSokobanTrap>(
                made.hierarchy->CreateObject("Trap" + std::to_string(i), "CSokobanTrap", made.board));
            SetPropertyValue(*trap, "Object Layout", std::string("O"));
            SetPropertyValue(*trap, "Initial coordinate (X)", 5 + 5 * (i % 5));
            SetPropertyValue(*trap, "Initial coordinate (Y)", 8 + 12 * (i / 5));
        }
        made.board->Update(0.0f);
        const size_t count = made.board->GetCells().size();
        made.free.resize(count);
        made.watched = made.board->ThreatenedCells();
        for (size_t i = 0; i < count; ++i)
            made.free[i] = made.board->GetCells()[i]->IsFree() ? 1 : 0;
        return made;
    }();
    return scene;
}

void BoardFindPath()
{
    SPathScene& scene = Scene();
    scene.path.clear();
    SokobanFindPath(*scene.board, scene.board->FindCell({0, 0}), scene.board->FindCell({kSide - 1, kSide - 1}),
                    scene.path, true);
    benchmark::DoNotOptimize(scene.path.data());
}

void PlainFindPath()
{
    SPathScene& scene = Scene();
    const size_t count = scene.free.size();
    scene.distance.assign(count, FLT_MAX);
    scene.previous.assign(count, -1);
    scene.visited.assign(count, 0);
    const float penalty = float(kSide * kSide + 1);
    using SQueued = std::pair<float, int>;
    std::priority_queue<SQueued, std::vector<SQueued>, std::greater<SQueued>> queue;
    const int target = kSide * kSide - 1;
    scene.distance[0] = 0.0f;
    queue.emplace(0.0f, 0);
    const int steps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    while (!queue.empty())
    {
        const auto [d, u] = queue.top();
        queue.pop();
        if (scene.visited[size_t(u)] || d != scene.distance[size_t(u)])
            continue;
        if (u == target)
            break;
        scene.visited[size_t(u)] = 1;
        const int x = u % kSide;
        const int y = u / kSide;
        for (const auto& step : steps)
        {
            const int vx = x + step[0];
            const int vy = y + step[1];
            if (vx < 0 || vy < 0 || vx >= kSide || vy >= kSide)
                continue;
            const int v = vx + vy * kSide;
            if (!scene.free[size_t(v)])
                continue;
            const float alt = d + (scene.watched[size_t(v)] ? penalty : 1.0f);
            if (alt < scene.distance[size_t(v)])
            {
                scene.distance[size_t(v)] = alt;
                scene.previous[size_t(v)] = u;
                queue.emplace(alt, v);
            }
        }
    }
    scene.plainPath.clear();
    for (int at = target; at != 0; at = scene.previous[size_t(at)])
        scene.plainPath.push_back(at);
    scene.plainPath.push_back(0);
    std::reverse(scene.plainPath.begin(), scene.plainPath.end());
    benchmark::DoNotOptimize(scene.plainPath.data());
}

void BM_SokobanFindPath(benchmark::State& state)
{
    SPathScene& scene = Scene();
    int watched = 0;
    for (const char flag : scene.watched)
        watched += flag;
    BoardFindPath();
    PlainFindPath();
    if (watched != 4 * kTraps || scene.path.size() != scene.plainPath.size() || scene.path.size() < size_t(2 * kSide - 1))
    {
        state.SkipWithError("the two searches do not do the same work");
        return;
    }
    Bench::SCompareOptions options;
    options.timer = Bench::Timer::ThreadCpu;
    const Bench::SBudget budget = Bench::MeasureBudget(state, BoardFindPath, options);
    const Bench::SComparison plain = Bench::Compare(state, BoardFindPath, PlainFindPath, options);
    for (auto _ : state)
        BoardFindPath();
    budget.Report(state, "budget", "one tap's way over a 30 x 30 board with 10 traps (a tenth of a 60 Hz frame)",
                  1667.0);
    plain.Report(state, "vs_plain", "the same Dijkstra over plain arrays with a binary heap", 0.0);
    state.counters["watched"] = watched;
    state.counters["path"] = double(scene.path.size());
}

// The set-up of a yard at the size limit, 64 x 32 open cells: the board's
// first frame makes a scene object for each cell. It runs as its location
// starts, so its budget is one 60 Hz frame, 16,667 µs (the set-up that filed
// every cell again after each one it made took 3 s). The board and its
// hierarchy are made before and torn down after the timed part.
double SetUpYardAtLimit()
{
    static const std::string layout = []
    {
        const int columns = 64;
        const int rows = 32;
        static_assert(size_t(columns * rows) == kMaxBoardCells);
        const std::string wall(size_t(columns + 2), '#');
        std::string text = wall;
        for (int row = 0; row < rows; ++row)
            text += "\\n#" + std::string(size_t(columns), ' ') + "#";
        return text + "\\n" + wall;
    }();
    Scene(); // the classes are registered
    std::shared_ptr<CHierarchy> hierarchy = CHierarchy::Create(false);
    const auto board =
        std::dynamic_pointer_cast<CSokobanBoard>(hierarchy->CreateObject("Board", "CSokobanBoard", nullptr));
    SetPropertyValue(*board, "Width", 1280.0f);
    SetPropertyValue(*board, "Height", 640.0f);
    const double start = Bench::TimerSeconds(Bench::Timer::ThreadCpu);
    SetPropertyValue(*board, "Board Layout", layout);
    board->Update(0.0f);
    const double seconds = Bench::TimerSeconds(Bench::Timer::ThreadCpu) - start;
    if (board->GetCells().size() != kMaxBoardCells)
        return -1.0;
    hierarchy->DestroyObject(board);
    hierarchy.reset();
    return seconds;
}

void BM_SokobanSetUpAtLimit(benchmark::State& state)
{
    if (SetUpYardAtLimit() < 0.0)
    {
        state.SkipWithError("the yard does not hold 64 x 64 cells: the measure is void");
        return;
    }
    Bench::SCompareOptions options;
    options.rounds = 9;
    options.timer = Bench::Timer::ThreadCpu;
    const Bench::SBudget budget = Bench::MeasureBudgetTimed(state, SetUpYardAtLimit, options);
    for (auto _ : state)
        benchmark::DoNotOptimize(SetUpYardAtLimit());
    budget.Report(state, "budget", "the set-up of a 64 x 64 yard, its 4,096 cells made (one 60 Hz frame)",
                  16667.0);
}
} // namespace

BENCHMARK(BM_SokobanFindPath)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SokobanSetUpAtLimit)->Unit(benchmark::kMicrosecond)->Iterations(3);

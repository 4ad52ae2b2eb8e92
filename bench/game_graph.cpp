// The walking graph's route search (processor time of the thread; BenchTiming.h).
//
// BM_GraphFindPath: CGraph::FindPath corner to corner of a 100 x 100 grid of
// nodes (19,800 connections, both ways), against a plain binary-heap search
// over the same edge table that only finds the cost (no flags read, no route
// built). Goal: at most 3 (median of interleaved rounds).
#include "BenchTiming.h"
#include "core/Kelm.h"
#include "game/characters/PlainRouteSearch.h"
#include "game/characters/Graph.h"
#include "reflection/Property.h"
#include "scene/Hierarchy.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using namespace Tarvo;

namespace
{
// Nodes are numbered row by row as y * kSide + x, so node 0 is one corner and node 9,999 the
// opposite one.
constexpr int kSide = 100;

// Writes a property through its text form. An object without the field is left as it was, and
// nothing is reported to the caller.
void SetText(CRttiClass& object, const std::string& field, const std::string& text)
{
    if (const std::shared_ptr<IProperty> property = object.FindProperty(field, ""))
        property->SetFromString(text);
}

// The node vector keeps creation order, so a position in it is the y * kSide + x number and
// front() and back() are opposite corners.
struct SGrid
{
    std::shared_ptr<CHierarchy> hierarchy;
    std::shared_ptr<CGraph> graph;
    std::vector<std::shared_ptr<CGraphNode>> nodes;
};

// Built on the first call and shared by every later one, so the cost of creating the objects falls
// before the timed parts, which only look the grid up.
SGrid& Grid()
{
    static SGrid grid = []
    {
        // The objects below are created by class name, so the classes are registered first.
        CKelm::RegisterEngineClasses();
        CKelm::CreateCore();
        SGrid made;
        made.hierarchy = CreateHierarchy(false);
        made.graph = std::dynamic_pointer_cast<CGraph>(made.hierarchy->CreateObject("Grid", "CGraph", nullptr));
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
            {
                auto node = std::dynamic_pointer_cast<CGraphNode>(
                    made.hierarchy->CreateObject(std::string("N").append(std::to_string(y * kSide + x)), "CGraphNode", nullptr));
                // The text is "x:y". Columns are 10 apart and rows 13, and each row is shifted by
                // y % 3, so x = 2, y = 4 gives "21:52". The shift gives the links between rows
                // slightly different lengths.
                SetText(*node, "Transformation.Position", std::to_string(x * 10 + (y % 3)) + ":" + std::to_string(y * 13));
                made.nodes.push_back(node);
            }
        // Takes two node numbers. The connection is a child of the graph and names its ends by
        // GUID, so both nodes must already exist.
        auto join = [&](int a, int b)
        {
            auto connection = made.hierarchy->CreateObject(std::string("C").append(std::to_string(a)).append("_").append(std::to_string(b)),
                                                           "CGraphConnection", made.graph);
            if (const std::shared_ptr<IProperty> start = connection->FindProperty("Start Node", ""))
                start->SetValue(made.nodes[size_t(a)]->GetGUID());
            if (const std::shared_ptr<IProperty> end = connection->FindProperty("End Node", ""))
                end->SetValue(made.nodes[size_t(b)]->GetGUID());
        };
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
            {
                // Each node joins only its right and lower neighbours, so no pair is joined twice:
                // 2 x 100 x 99 = 19,800. Without this test node 99 would be joined to node 100,
                // the start of the next row.
                if (x + 1 < kSide)
                    join(y * kSide + x, y * kSide + x + 1);
                // In the last row the number below would be 10,000 or more, past the end of the
                // node vector.
                if (y + 1 < kSide)
                    join(y * kSide + x, (y + 1) * kSide + x);
            }
        // Comes after the last join, so the graph is built from the whole set of connections.
        made.graph->Rebuild();
        return made;
    }();
    return grid;
}

// Adds up the step costs, which gives a figure that can be compared with Plain's. An empty path
// gives 0.
int64_t Ours()
{
    SGrid& grid = Grid();
    std::vector<SGraphPathStep> path;
    grid.graph->FindPath(grid.nodes.front(), grid.nodes.back(), path);
    int64_t total = 0;
    for (const SGraphPathStep& step : path)
        total += step.cost;
    benchmark::DoNotOptimize(total);
    return total;
}

// The plain search knows nodes by their index in the graph, so both corners are translated first;
// those two lookups are part of its measured time.
int64_t Plain()
{
    SGrid& grid = Grid();
    const int64_t cost = Test::PlainRouteCost(grid.graph->GetEdges(), grid.graph->IndexOf(grid.nodes.front().get()),
                                              grid.graph->IndexOf(grid.nodes.back().get()));
    benchmark::DoNotOptimize(cost);
    return cost;
}

void BM_GraphFindPath(benchmark::State& state)
{
    if (Grid().graph == nullptr || Grid().graph->GetNodeCount() != size_t(kSide * kSide))
    {
        state.SkipWithError("the grid was not made");
        return;
    }
    // Compares costs, not routes, since a grid can hold several equally cheap ones. It also runs
    // both searches once before anything is timed.
    if (Ours() != Plain())
    {
        state.SkipWithError("the route's cost differs from the plain search's: the measure is void");
        return;
    }
    // This loop yields the benchmark's own time per search; the ratio comes from the separate
    // rounds below.
    for (auto _ : state)
        Ours();
    const Bench::SComparison result = Bench::Compare(state, [] { Ours(); }, [] { Plain(); },
                                                     {Bench::Timer::ThreadCpu});
    result.Report(state, "ratio", "binary-heap search over the same edge table", 3.0);
}
BENCHMARK(BM_GraphFindPath)->Unit(benchmark::kMillisecond);
} // namespace

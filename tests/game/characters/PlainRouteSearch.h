#pragma once
// A plain binary-heap search over a graph's edge table: the cost of the
// cheapest route from start to goal (INT64_MAX when none), with no flags read
// and no route built. The reference that the route search is checked and
// timed against.
#include "game/characters/Graph.h"

#include <cstdint>
#include <functional>
#include <queue>
#include <utility>
#include <vector>

namespace Tarvo::Test
{
inline int64_t PlainRouteCost(const std::vector<std::vector<CGraph::SEdge>>& edges, int start, int goal)
{
    std::vector<int64_t> cost(edges.size(), INT64_MAX);
    using Entry = std::pair<int64_t, uint32_t>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
    cost[size_t(start)] = 0;
    open.push({0, uint32_t(start)});
    while (!open.empty())
    {
        const auto [c, n] = open.top();
        open.pop();
        if (int(n) == goal)
            break;
        if (c > cost[n])
            continue;
        for (const CGraph::SEdge& e : edges[n])
            if (e.target != CGraph::kNoNode && c + e.cost < cost[e.target])
            {
                cost[e.target] = c + e.cost;
                open.push({cost[e.target], e.target});
            }
    }
    return cost[size_t(goal)];
}
} // namespace Tarvo::Test

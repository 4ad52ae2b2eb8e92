/*
 * Plans the cells the player will step on, for a plain walk or for pushing a block along a row or
 * column. SokobanPlanMove sorts out which of the two is meant and calls SokobanFindPath for each
 * stretch on foot, while CanPushBlock tells whether a block can give way. The result is appended
 * to the caller's list, start cell first, and the board itself is not changed. Watched cells are
 * avoided where a way round exists, but they are not forbidden.
 */
#include "minigames/sokoban/SokobanWay.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <queue>

namespace Tarvo
{
using SokobanCellPtr = CSokobanBoard::CellPtr;

// The player may stand beyond the block, because he has to walk round behind it before the push
// begins. A missing pusher cell gives false, so callers can pass a neighbour that lies off the
// board.
bool CSokobanBoard::CanPushBlock(const CellPtr& pusher, const CellPtr& block) const
{
    if (!pusher || !block)
        return false;
    const CellPtr beyond = GetNeighbourCell(*block, SokobanOffset(*pusher, *block));
    return beyond && (beyond->IsFree() || beyond->HoldsType(SokobanPlayer));
}

// A shortest-path search by Dijkstra's method over free cells. The start is not tested for being
// free, as the player stands on it; the goal has to be, unless it is the start. On failure the
// output stays as it was.
bool SokobanFindPath(const CSokobanBoard& board, const SokobanCellPtr& from, const SokobanCellPtr& to,
                     std::vector<SokobanCellPtr>& output, bool includeStart)
{
    // Only the cells the board finds at their positions take part (a second
    // cell written for a position is never walked over).
    if (!from || !to || board.FindCell(from->GetGridPosition()) != from || board.FindCell(to->GetGridPosition()) != to)
        return false;
    const std::vector<SokobanCellPtr>& grid = board.GetCellGrid();
    const int columns = board.GetColumns();
    const size_t count = grid.size();
    // Row by row: with 8 columns the cell (3,2) has index 19.
    const auto index = [&](const CSokobanCell& cell) { return size_t(cell.X()) + size_t(cell.Y()) * size_t(columns); };
    // The board stands still while the way is planned: whether a trap
    // watches a cell is read once for all of them.
    const std::vector<char> threatened = board.ThreatenedCells();
    // On a board of 8 by 6 this is 49, while a way without watched cells takes at most 47 steps.
    const float penalty = float(columns * board.GetRows() + 1);
    std::vector<float> distance(count, FLT_MAX);
    std::vector<int> previous(count, -1);
    std::vector<char> visited(count, 0);
    // Nearest first, and of equally near cells the first in row-major order,
    // as a scan of the whole board for the nearest unvisited cell picks them.
    using SQueued = std::pair<float, size_t>;
    std::priority_queue<SQueued, std::vector<SQueued>, std::greater<SQueued>> queue;
    distance[index(*from)] = 0.0f;
    queue.emplace(0.0f, index(*from));
    const SokobanGridPoint directions[4] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    bool reached = false;
    while (!queue.empty())
    {
        const auto [d, best] = queue.top();
        queue.pop();
        // A cell is queued again whenever a shorter way to it turns up, so outdated entries are
        // passed over here.
        if (visited[best] || d != distance[best])
            continue;
        if (grid[best] == to)
        {
            reached = true;
            break;
        }
        visited[best] = 1;
        const CSokobanCell& u = *grid[best];
        for (const SokobanGridPoint& direction : directions)
        {
            const SokobanCellPtr v = board.GetNeighbourCell(u, direction);
            if (!v || !v->IsFree())
                continue;
            const size_t vi = index(*v);
            // A watched cell costs more than any way round it.
            const float alt = d + (threatened[vi] ? penalty : 1.0f);
            if (alt < distance[vi])
            {
                distance[vi] = alt;
                previous[vi] = int(best);
                queue.emplace(alt, vi);
            }
        }
    }
    if (!reached)
        return false;
    const size_t start = output.size();
    // Follows the links from the goal back to the start, which is left out unless asked for. Just
    // the part added here is reversed, so earlier entries keep their order.
    for (int at = int(index(*to)); grid[size_t(at)] != from; at = previous[size_t(at)])
        output.push_back(grid[size_t(at)]);
    if (includeStart)
        output.push_back(from);
    std::reverse(output.begin() + std::ptrdiff_t(start), output.end());
    return true;
}

bool SokobanPlanMove(const CSokobanBoard& board, SokobanCellPtr from, const SokobanCellPtr& to,
                     std::vector<SokobanCellPtr>& way)
{
    if (!from || !to || !board.GetPlayer())
        return false;
    const SokobanCellPtr player = board.PlayerCell();
    // The same cell given twice means a plain walk there by the player, so it has to be free.
    if (from == to)
    {
        if (!from->IsFree())
            return false;
        from = player;
    }
    if (!from)
        return false;
    if (from == player)
    {
        const SokobanGridPoint d = SokobanOffset(*from, *to);
        // A movable object right next to the player is pushed by a single step into its cell.
        if (std::abs(d.first) + std::abs(d.second) == 1 && to->HoldsMovable() && board.CanPushBlock(from, to))
        {
            way.push_back(from);
            way.push_back(to);
            return true;
        }
        return SokobanFindPath(board, from, to, way, true);
    }
    if (!from->HoldsMovable())
        return false;
    const SokobanGridPoint d = SokobanOffset(*from, *to);
    // A block moves along one row or column, so slanted goals are refused; this also keeps n above
    // zero.
    if ((d.first == 0) == (d.second == 0))
        return false;
    const int n = std::abs(d.first) + std::abs(d.second);
    // From (2,3) to (5,3) n is 3 and u is (1,0), so the player has to start the push at (1,3).
    const SokobanGridPoint u{d.first / n, d.second / n};
    const SokobanCellPtr behind = board.GetNeighbourCell(*from, {-u.first, -u.second});
    // Also refuses when no cell lies behind the block, which the uses of behind below depend on.
    if (!board.CanPushBlock(behind, from))
        return false;
    std::vector<SokobanCellPtr> approach;
    if (behind == player)
        approach.push_back(behind);
    else if (!behind->IsFree() || !SokobanFindPath(board, player, behind, approach, true))
        return false;
    int length = n;
    for (int k = 1; k <= n; ++k)
    {
        const SokobanCellPtr c = board.GetNeighbourCell(*from, {k * u.first, k * u.second});
        // The player in the lane is no obstacle, since the approach takes him out of it first.
        if (!c || (!c->IsFree() && !c->HoldsType(SokobanPlayer)))
            return false;
        if (board.IsCellThreatened(c))
        {
            // The push ends on the first watched cell.
            length = k;
            break;
        }
    }
    // Nothing is written before all checks have passed, so a refused push leaves the list alone.
    way.insert(way.end(), approach.begin(), approach.end());
    // The player stops one cell short of the block's goal: in the example he walks (2,3), (3,3),
    // (4,3), and the block ends at (5,3).
    for (int j = 0; j < length; ++j)
        way.push_back(board.GetNeighbourCell(*from, {j * u.first, j * u.second}));
    return true;
}
} // namespace Tarvo

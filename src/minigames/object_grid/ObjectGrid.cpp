/*
 * Turns a flat walk of a node's subtree into ordered rows of pieces. Filing comes first and
 * sorting second, because the first piece filed into a row is the reference for later ones.
 */
#include "minigames/object_grid/ObjectGrid.h"

#include "minigames/core/MinigameObject.h"

#include <algorithm>
#include <cmath>

namespace Tarvo
{
namespace
{
vec2 PlaceOf(const CMinigameObject& piece, bool global)
{
    return global ? piece.GetGlobalPosition() : piece.GetPosition();
}
} // namespace

ObjectGrid GatherObjectGrid(const std::shared_ptr<CHierarchyObject>& node, bool global)
{
    ObjectGrid rows;
    if (!node)
        return rows;
    std::vector<std::shared_ptr<CHierarchyObject>> subtree;
    node->CollectSubtree(subtree);
    for (const std::shared_ptr<CHierarchyObject>& object : subtree)
    {
        const auto piece = std::dynamic_pointer_cast<CMinigameObject>(object);
        if (!piece)
            continue;
        const float y = PlaceOf(*piece, global).y;
        // Closeness is measured to the row's first piece, not its last. With Y values 100, 115 and
        // 125 met in that order, 115 joins 100, but 125 opens a row of its own.
        auto row = std::find_if(rows.begin(), rows.end(),
                                [&](const auto& candidate)
                                { return std::fabs(PlaceOf(*candidate.front(), global).y - y) < kRowTolerance; });
        if (row == rows.end())
            rows.push_back({piece});
        else
            row->push_back(piece);
    }
    // This must run before the X sort, which can put another piece at the front.
    std::sort(rows.begin(), rows.end(),
              [&](const auto& a, const auto& b)
              { return PlaceOf(*a.front(), global).y < PlaceOf(*b.front(), global).y; });
    for (auto& row : rows)
        std::sort(row.begin(), row.end(),
                  [&](const auto& a, const auto& b) { return PlaceOf(*a, global).x < PlaceOf(*b, global).x; });
    return rows;
}
} // namespace Tarvo

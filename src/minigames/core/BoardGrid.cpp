/*
 * Splits a board's rectangle into equal cells and converts between cells and points; until Fit has
 * given the cells a size, PointToCell places every point outside.
 */
#include "minigames/core/BoardGrid.h"

#include <cmath>

namespace Tarvo
{
bool SBoardGrid::Fit(float width, float height)
{
    vec2 size(0.0f, 0.0f);
    if (rows > 0 && columns > 0 && width > 0.0f && height > 0.0f)
        size = vec2(width / float(columns), height / float(rows));
    if (origin.x == 0.0f && origin.y == 0.0f && size.x == cellSize.x && size.y == cellSize.y)
        return false;
    origin = vec2(0.0f, 0.0f);
    cellSize = size;
    return true;
}

vec2 SBoardGrid::CellCenter(int x, int y) const
{
    return vec2(origin.x + (float(x) + 0.5f) * cellSize.x, origin.y + (float(y) + 0.5f) * cellSize.y);
}

BoardGridPoint SBoardGrid::PointToCell(const vec2& point) const
{
    // A zero cell size has no grid: every point lies outside.
    if (cellSize.x <= 0.0f || cellSize.y <= 0.0f)
        return {-1, -1};
    // Floor rounds down, so half a cell before the origin gives -1; a plain int cast would give 0,
    // a cell on the grid.
    const float x = std::floor((point.x - origin.x) / cellSize.x);
    const float y = std::floor((point.y - origin.y) / cellSize.y);
    // Checked before the casts below, since converting a float that int can't hold is undefined.
    if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > 1e6f || std::fabs(y) > 1e6f)
        return {-1, -1};
    return {int(x), int(y)};
}
} // namespace Tarvo

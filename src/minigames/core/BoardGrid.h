#pragma once

// The geometry of a board's grid (a slider board, a sokoban board): rows and
// columns of equal cells that fill the board's rectangle from its origin. A
// grid without rows, columns or area has a zero cell size; every point then
// lies off it. Cell lists are row-major (x + y * columns). The board keeps
// its own cells and reacts to a new geometry itself.

#include "values/MathTypes.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace Tarvo
{
// A cell's column and row.
using BoardGridPoint = std::pair<int, int>;

struct SBoardGrid
{
    int rows = 0;
    int columns = 0;
    vec2 origin{0.0f, 0.0f};
    vec2 cellSize{0.0f, 0.0f};

    // Fits the cells to a board of the size; true when the origin or the cell
    // size changed (the board then moves its cells).
    bool Fit(float width, float height);
    // The middle of the cell (x, y), also for one off the grid.
    vec2 CellCenter(int x, int y) const;
    // The cell the point lies in; {-1, -1} without cells or for a point too
    // far out to count.
    BoardGridPoint PointToCell(const vec2& point) const;
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < columns && y < rows; }
    // The row-major index of a cell on the grid.
    size_t Index(int x, int y) const { return size_t(x) + size_t(y) * size_t(columns); }

    // The entry of a row-major list for the cell (x, y); none off the grid or
    // past the list's end.
    template <class CellPtr> CellPtr At(const std::vector<CellPtr>& cells, int x, int y) const
    {
        if (!Contains(x, y))
            return nullptr;
        const size_t index = Index(x, y);
        return index < cells.size() ? cells[index] : nullptr;
    }
};
} // namespace Tarvo

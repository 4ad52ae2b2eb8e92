#pragma once
// The way planning of the sokoban figure (see Sokoban.h for the rules): the
// shortest walk over free cells, where a cell a trap watches costs more than
// any way round it, and the walk or push that a tap or a drag on the board
// asks for. It reads the board and changes nothing on it; the board walks
// the way it is given.
//
// Main thread only.
#include "minigames/sokoban/Sokoban.h"

#include <vector>

namespace Tarvo
{
// The step from one cell to another (a neighbour's is a unit step).
inline SokobanGridPoint SokobanOffset(const CSokobanCell& from, const CSokobanCell& to)
{
    return {to.X() - from.X(), to.Y() - from.Y()};
}

// The cheapest way over free cells from one cell to another, appended to
// the output (the start too with includeStart); nearest first and, of
// equally near cells, the first in row-major order. Only the cells the board
// finds at their positions take part. False, the output unchanged, when
// there is none.
bool SokobanFindPath(const CSokobanBoard& board, const CSokobanBoard::CellPtr& from, const CSokobanBoard::CellPtr& to,
                     std::vector<CSokobanBoard::CellPtr>& output, bool includeStart);

// The way of a tap (from the figure's cell, or from==to on a free cell) or
// of a drag from a movable block along its row or column (the figure's walk
// behind it, then the push, which ends on the first watched cell), appended
// to the way. False, the way unchanged, when the move cannot be made.
bool SokobanPlanMove(const CSokobanBoard& board, CSokobanBoard::CellPtr from, const CSokobanBoard::CellPtr& to,
                     std::vector<CSokobanBoard::CellPtr>& way);
} // namespace Tarvo

#pragma once
// The grid geometry of the shapes-fit puzzle, free of any scene.
//
// A shape is a small grid of filled and empty cells written as text: rows
// are separated by a backslash followed by the letter n (the two characters,
// not a line feed); a space, the digit 0 and a full stop are empty cells,
// any other character a filled one; a carriage return skips a column. The
// widest row gives the width; a shorter row ends in empty cells.
//
// Snapping: a block's corner q in its parent's frame falls on the nearest
// cell, halves going up (2.5 cells is cell 3, -0.5 is cell 0, -0.51 is -1).
//
// The drop point: a block let go inside a closed area steps back along the
// drag towards where it was picked up, in twentieths; each step tries the
// point on the drag line, then that point moved back by a fifth of the
// drag's height, then by a fifth of its width. The first free point is kept,
// then held inside the display and above the bottom band (the band's height
// in 1/1024 of the display's). When no point is free the block goes back to
// the pick-up point as it is.
#include "minigames/core/DropPoint.h"
#include "values/MathTypes.h"

#include <functional>
#include <string>
#include <vector>

namespace Tarvo
{
struct SBlockShape
{
    int width = 0;
    int height = 0;
    std::vector<bool> cells;

    // Stores one cell at index y × width + x with the width reached so far,
    // growing the grid as needed.
    void SetCell(int x, int y, bool filled);
    // The cell's bit; false off the grid or beyond the stored cells.
    bool Cell(int x, int y) const;
};

// The nearest cell of a coordinate for the cell size (halves going up, for
// positions above -10000 cells).
int SnapToCell(float coordinate, float cellSize);
} // namespace Tarvo

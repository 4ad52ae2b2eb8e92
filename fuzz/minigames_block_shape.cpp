// The shapes-fit puzzle's shape texts: the input's first line is the board's
// text, the rest a block's. A shape that reads stays within the board limits
// (its cells within 128 rows and columns), one refused is empty, and the cell
// test of the block over the board ends in time and agrees with the cells one
// by one, at offsets from the block wholly left of or above the board to
// wholly past it: each way at most 17 steps apart, whatever the two sizes
// (each test visits up to 128 x 128 cells of the block; the steps of one per
// cell that a small board gave a large block took seconds).
#include "FuzzSupport.h"

#include "minigames/core/DescriptionLimits.h"
#include "minigames/shapes_fit/ShapesFit.h"

#include <cstdint>
#include <string>

using namespace Tarvo;
using Fuzz::Check;

namespace
{
void CheckShape(const SBlockShape& shape, bool read)
{
    if (!read)
    {
        Check(shape.width == 0 && shape.height == 0 && shape.cells.empty());
        return;
    }
    Check(shape.width >= 0 && shape.height >= 0);
    Check(size_t(shape.width) <= kMaxBoardSide && size_t(shape.height) <= kMaxBoardSide);
    Check(shape.cells.size() <= kMaxBoardCells);
}

// The cell test written out: every filled cell of a, moved, reads `expected` in b.
bool CellByCell(const SBlockShape& a, const SBlockShape& b, int dx, int dy, bool expected)
{
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (a.Cell(x, y) && b.Cell(x + dx, y + dy) != expected)
                return false;
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t lineEnd = input.find('\n');
    const std::string boardText = input.substr(0, lineEnd);
    const std::string blockText = lineEnd == std::string::npos ? std::string() : input.substr(lineEnd + 1);
    SBlockShape board;
    SBlockShape block;
    CheckShape(board, CShapesFitMinigame::ParseShape(boardText, board));
    CheckShape(block, CShapesFitMinigame::ParseShape(blockText, block));
    const int stepY = 1 + (block.height + board.height) / 16;
    const int stepX = 1 + (block.width + board.width) / 16;
    for (int dy = -block.height; dy <= board.height; dy += stepY)
        for (int dx = -block.width; dx <= board.width; dx += stepX)
            for (const bool expected : {true, false})
                Check(CShapesFitMinigame::CheckShapeCells(block, board, dx, dy, expected) ==
                      (block.width <= 0 || CellByCell(block, board, dx, dy, expected)));
    return 0;
}

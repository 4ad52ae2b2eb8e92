#include "minigames/shapes_fit/BlockShape.h"
#include "minigames/shapes_fit/ShapesFit.h"

#include "minigames/core/DescriptionLimits.h"

#include <algorithm>
#include <cmath>

namespace Tarvo
{
void SBlockShape::SetCell(int x, int y, bool filled)
{
    if (x < 0 || y < 0)
        return;
    const size_t index = size_t(y) * size_t(width) + size_t(x);
    if (cells.size() < index + 1)
        cells.resize(index + 1, false);
    cells[index] = filled;
    width = std::max(width, x + 1);
    height = std::max(height, y + 1);
}

bool SBlockShape::Cell(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        return false;
    const size_t index = size_t(y) * size_t(width) + size_t(x);
    return index < cells.size() && cells[index];
}

namespace
{
// The number of columns of the widest row: one past the last stored cell's
// column (a carriage return advances the column but stores nothing).
int ShapeTextWidth(const std::string& text)
{
    int width = 0;
    int x = 0;
    for (size_t k = 0; k < text.size(); ++k)
    {
        if (text[k] == '\\' && k + 1 < text.size() && text[k + 1] == 'n')
        {
            x = 0;
            ++k;
            continue;
        }
        if (text[k] != '\r')
            width = std::max(width, x + 1);
        ++x;
    }
    return width;
}
} // namespace

bool CShapesFitMinigame::ParseShape(const std::string& text, SBlockShape& shape)
{
    shape = SBlockShape();
    if (text.size() > kMaxDescriptionLength)
        return false;
    // The widest row sets the width before any cell is stored, so that a
    // longer later row does not move the cells of the rows above it.
    shape.width = ShapeTextWidth(text);
    if (shape.width > 0 && !BoardGridFits(size_t(shape.width), 1))
    {
        shape = SBlockShape();
        return false;
    }
    int x = 0;
    int y = 0;
    for (size_t k = 0; k < text.size(); ++k)
    {
        const char c = text[k];
        if (c == '\\' && k + 1 < text.size() && text[k + 1] == 'n')
        {
            ++y;
            x = 0;
            ++k;
            continue;
        }
        if (c != '\r')
        {
            // The grid holds every row at the widest row's width.
            if (!BoardGridFits(std::max(size_t(shape.width), size_t(x) + 1), size_t(y) + 1))
            {
                shape = SBlockShape();
                return false;
            }
            shape.SetCell(x, y, c != ' ' && c != '0' && c != '.');
        }
        ++x;
    }
    return true;
}

bool CShapesFitMinigame::CheckShapeCells(const SBlockShape& a, const SBlockShape& b, int dx, int dy, bool expected)
{
    if (a.width <= 0)
        return true;
    for (int x = 0; x < a.width; ++x)
        for (int y = 0; y < a.height; ++y)
            if (a.Cell(x, y) && b.Cell(x + dx, y + dy) != expected)
                return false;
    return true;
}

int SnapToCell(float coordinate, float cellSize)
{
    // In double: a float near 10000 cannot tell 2.4999 cells from 2.5.
    const double cells = double(coordinate) / double(cellSize) + 10000.5;
    if (!std::isfinite(cells) || cells < 0.0 || cells > 2.0e9)
        return -10000;
    return int(cells) - 10000;
}
} // namespace Tarvo

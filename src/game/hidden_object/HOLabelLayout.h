#pragma once
// The grid of a hidden-object inventory's name labels: balanced columns in
// the labels area, the widest labels first.
//
// The labels are sorted by width, widest first, and filled column by column,
// so each column's first label is its widest and gives the column's width.
// The first column count is the area's width over the mean label width (at
// most the label count and "Max label columns count"). Attempt a = 0, 1, ...
// tries that count and every smaller one and takes the first grid with at
// most a empty cells (attempt 0: exact divisors only) whose columns, with
// the "Item name spacing" margin between them, fit the width and whose rows
// with "Min line spacing" fit the height. The lines stand "Max line spacing"
// apart, closer when the rows would not fit the height, and the grid is
// centred in the area.
//
// When no grid fits, the old logic leaves the labels where they are; the
// new logic spreads "Max label columns count" columns over the area's width.
// Positions are whole pixels, rounded half up.
#include "values/MathTypes.h"

#include <cstddef>
#include <vector>

namespace Tarvo
{
struct SHOLabelGridSettings
{
    float areaWidth = 0.0f;
    float areaHeight = 0.0f;
    unsigned maxColumns = 100;
    float columnSpacing = 0.5f;
    float minLineSpacing = 0.2f;
    float maxLineSpacing = 0.3f;
    bool useOldLogic = true;
};

struct SHOLabelGrid
{
    // A grid that fits was found.
    bool found = false;
    // Positions were given (found, or the new logic's fallback with columns).
    bool placed = false;
    int columns = 0;
    int rows = 0;
    float gap = 0.0f;
    float lineGap = 0.0f;
    // The label indices, widest first (equal widths keep their order).
    std::vector<size_t> order;
    // Per label index: its place and the width of its column.
    std::vector<vec2> positions;
    std::vector<float> columnWidths;
};

// The grid of labels of these widths and the line height of the widest.
SHOLabelGrid ComputeLabelGrid(const std::vector<float>& widths, float lineHeight,
                              const SHOLabelGridSettings& settings);
} // namespace Tarvo

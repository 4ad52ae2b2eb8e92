/*
 * Works out a grid for name labels from plain numbers, without touching a label. ComputeLabelGrid
 * sorts label indices by width, searches for a column count that fits, falls back to evenly
 * stepped columns under the new logic, and then computes the places. Its positions and column
 * widths are indexed like the given widths, so the caller needs no knowledge of the sorting.
 */
#include "game/hidden_object/HOLabelLayout.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace Tarvo
{
namespace
{
// The sum of the widths of the first labels of the columns.
float ColumnsWidth(const std::vector<float>& sorted, int rows)
{
    float sum = 0.0f;
    // rows must be at least 1 or the loop would not advance. Widths 90, 80, 70, 60, 50 in rows of
    // 2 give 90 + 70 + 50 = 210.
    for (size_t i = 0; i < sorted.size(); i += static_cast<size_t>(rows))
        sum += sorted[i];
    return sum;
}

int RowsFor(int count, int columns)
{
    // Rounds up, so 7 labels in 3 columns need 3 rows.
    return (count + columns - 1) / columns;
}
} // namespace

SHOLabelGrid ComputeLabelGrid(const std::vector<float>& widths, float lineHeight,
                              const SHOLabelGridSettings& settings)
{
    SHOLabelGrid grid;
    const int n = static_cast<int>(widths.size());
    if (n == 0)
        return grid;
    grid.order.resize(widths.size());
    std::iota(grid.order.begin(), grid.order.end(), size_t{0});
    std::stable_sort(grid.order.begin(), grid.order.end(), [&](size_t a, size_t b) { return widths[a] > widths[b]; });
    std::vector<float> sorted;
    sorted.reserve(widths.size());
    double truncatedSum = 0.0;
    for (const size_t index : grid.order)
    {
        sorted.push_back(widths[index]);
        truncatedSum += std::trunc(widths[index]);
    }
    const double average = truncatedSum / n;
    const float areaW = settings.areaWidth;
    const float areaH = settings.areaHeight;
    // Labels of no width fit any count of columns: start from all of them.
    // (An area far wider than the labels, 1e30 or infinite, takes them all.)
    long long firstColumns =
        average > 0.0 ? static_cast<long long>(std::min(std::max(0.0, std::trunc(areaW / average)), double(n))) : n;
    // A column limit of 0 leaves cols at 0; the search then tries nothing and the grid comes back
    // unplaced.
    firstColumns = std::min<long long>({firstColumns, n, static_cast<long long>(settings.maxColumns)});
    const int cols = static_cast<int>(firstColumns);

    float columnsWidth = 0.0f;
    for (int attempt = 0; attempt <= cols && !grid.found; ++attempt)
        for (int c = cols; c >= 1; --c)
        {
            // A partial row leaves c - rest empty cells: 7 labels in 4 columns leave one, which is
            // accepted from attempt 1 on.
            const int rest = n % c;
            if (rest != 0 && (attempt == 0 || c - rest > attempt))
                continue;
            const int rows = RowsFor(n, c);
            const float colW = ColumnsWidth(sorted, rows);
            // Written as negated comparisons, so a NaN width is refused too.
            if (!(areaW > colW) || !(areaW > colW + settings.columnSpacing * (colW / c) * (c - 1)))
                continue;
            if (!(areaH >= rows * lineHeight * (1.0f + settings.minLineSpacing)))
                continue;
            grid.found = true;
            grid.columns = c;
            grid.rows = rows;
            // An area of 500 with 3 columns of 300 together and spacing 0.5 compares 66.7 with 50
            // and takes 66.7.
            grid.gap = std::max((areaW - colW) / c, settings.columnSpacing * colW / c);
            columnsWidth = colW;
            break;
        }
    if (!grid.found)
    {
        if (settings.useOldLogic || cols < 1)
            return grid;
        grid.columns = cols;
        if (cols >= 2)
        {
            grid.rows = RowsFor(n, cols);
            // The last column's first label, or the last label when that
            // column stays empty.
            const size_t last = std::min(static_cast<size_t>(cols - 1) * static_cast<size_t>(grid.rows),
                                         sorted.size() - 1);
            // In the fallback, gap is the step between column starts: area 500, last width 60, 3
            // columns and spacing 0.5 give 440 / 2 - 0.5 = 219.5.
            grid.gap = (areaW - sorted[last]) / (cols - 1) - settings.columnSpacing;
        }
        else
            grid.rows = n;
    }
    grid.placed = true;
    const int rows = grid.rows;
    grid.lineGap = settings.maxLineSpacing * lineHeight;
    // Four rows of 20 with a gap of 6 need 104; in a height of 100 the gap shrinks to 5.
    if (areaH < rows * (lineHeight + grid.lineGap))
        grid.lineGap = areaH / rows - lineHeight;
    const float x0 = grid.found ? (areaW - ((grid.columns - 1) * grid.gap + columnsWidth)) * 0.5f : 0.0f;
    const float y0 = (areaH - ((rows - 1) * grid.lineGap + rows * lineHeight)) * 0.5f;
    grid.positions.assign(widths.size(), vec2(0.0f, 0.0f));
    grid.columnWidths.assign(widths.size(), 0.0f);
    float x = x0;
    for (int k = 0; k < grid.columns; ++k)
    {
        const size_t first = static_cast<size_t>(k) * static_cast<size_t>(rows);
        // Rounding the rows up can leave the last columns without labels.
        if (first >= sorted.size())
            break;
        const float columnWidth = sorted[first];
        for (int j = 0; j < rows && first + static_cast<size_t>(j) < sorted.size(); ++j)
        {
            const size_t index = grid.order[first + static_cast<size_t>(j)];
            const float y = j * (lineHeight + grid.lineGap) + y0;
            grid.positions[index] = vec2(std::trunc(x + 0.5f), std::trunc(y + 0.5f));
            grid.columnWidths[index] = columnWidth;
        }
        x += grid.found ? columnWidth + grid.gap : grid.gap;
    }
    return grid;
}
} // namespace Tarvo

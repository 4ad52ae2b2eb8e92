/*
 * Holds sizes and counts that come from content within fixed limits before anything is built from
 * them. The Check functions return true for a value that fits; otherwise they log the owner's full
 * name and the two values or lengths at odds, and return false so that the caller can go on with
 * an empty result. BoundContentSteps lowers the value instead of refusing it, and ReduceTurns
 * corrects an angle without logging.
 */
#include "minigames/core/DescriptionLimits.h"

#include "kernel/Log.h"
#include "scene/HierarchyObject.h"

#include <algorithm>
#include <cmath>

namespace Tarvo
{
bool BoardGridFits(size_t columns, size_t rows, size_t layers)
{
    // Each side is bounded before the multiplication, because a product of unbounded size_t values
    // could wrap around to a small number and pass. A side of 0 makes no cells and fits.
    if (columns > kMaxBoardSide || rows > kMaxBoardSide || layers > kMaxBoardSide)
        return false;
    return columns * rows * layers <= kMaxBoardCells;
}

bool CheckDescriptionLength(const CHierarchyObject& owner, const char* property, const std::string& text)
{
    return CheckDescriptionLength(owner, property, text.size());
}

bool CheckDescriptionLength(const CHierarchyObject& owner, const char* property, size_t length)
{
    if (length <= kMaxDescriptionLength)
        return true;
    TARVO_LOG_ERROR(1, "%s: its \"%s\" is %zu characters long, more than the %zu a description may hold; it is read "
                       "as empty",
                    owner.GetFullName().c_str(), property, length, kMaxDescriptionLength);
    return false;
}

bool CheckDescriptionGrid(const CHierarchyObject& owner, const char* property, size_t columns, size_t rows,
                          size_t layers)
{
    if (BoardGridFits(columns, rows, layers))
        return true;
    TARVO_LOG_ERROR(1,
                    "%s: its \"%s\" describes %zu columns, %zu rows and %zu layers, more than a board may hold (%zu "
                    "of each, %zu cells in all); it is read as empty",
                    owner.GetFullName().c_str(), property, columns, rows, layers, kMaxBoardSide, kMaxBoardCells);
    return false;
}
bool CheckContentCount(const CHierarchyObject& owner, const char* property, double count, size_t limit)
{
    // A NaN fails this comparison and is refused like a count that is too large; zero and anything
    // below it pass.
    if (count <= double(limit))
        return true;
    TARVO_LOG_ERROR(1, "%s: its \"%s\" is %.0f, more than the %zu it may make; it makes none", owner.GetFullName().c_str(),
                    property, count, limit);
    return false;
}

namespace
{
// Clamping at 0 keeps two negative sides from multiplying into a positive area: -3 by -4 counts as
// 0 cells, not 12.
bool ContentBoardFits(double columns, double rows)
{
    // Written so that a side that is no number does not fit either.
    return columns <= double(kMaxBoardSide) && rows <= double(kMaxBoardSide) &&
           std::max(columns, 0.0) * std::max(rows, 0.0) <= double(kMaxBoardCells);
}

// A side below 0: no board at all.
bool ContentBoardNegative(double columns, double rows)
{
    // NaN compares false here, so it goes on to ContentBoardFits and is refused there.
    return columns < 0.0 || rows < 0.0;
}
} // namespace

bool CheckContentBoard(const CHierarchyObject& owner, const char* columnsProperty, const char* rowsProperty,
                       double columns, double rows)
{
    // Has to come first: ContentBoardFits clamps negative sides and would accept -2 by 5 as a
    // board of 0 cells.
    if (ContentBoardNegative(columns, rows))
    {
        TARVO_LOG_ERROR(1, "%s: its \"%s\" %.0f and \"%s\" %.0f make no board (a side below 0); the board is empty",
                        owner.GetFullName().c_str(), columnsProperty, columns, rowsProperty, rows);
        return false;
    }
    if (ContentBoardFits(columns, rows))
        return true;
    TARVO_LOG_ERROR(1,
                    "%s: its \"%s\" %.0f and \"%s\" %.0f make a board larger than a board may be (%zu columns or "
                    "rows, %zu cells in all); the board is empty",
                    owner.GetFullName().c_str(), columnsProperty, columns, rowsProperty, rows, kMaxBoardSide,
                    kMaxBoardCells);
    return false;
}

// For a single property that holds both sides, logged as columns:rows, such as 8:6.
bool CheckContentBoard(const CHierarchyObject& owner, const char* property, double columns, double rows)
{
    if (ContentBoardNegative(columns, rows))
    {
        TARVO_LOG_ERROR(1, "%s: its \"%s\" %.0f:%.0f makes no board (a side below 0); the board is empty",
                        owner.GetFullName().c_str(), property, columns, rows);
        return false;
    }
    if (ContentBoardFits(columns, rows))
        return true;
    TARVO_LOG_ERROR(1,
                    "%s: its \"%s\" %.0f:%.0f makes a board larger than a board may be (%zu columns or rows, %zu "
                    "cells in all); the board is empty",
                    owner.GetFullName().c_str(), property, columns, rows, kMaxBoardSide, kMaxBoardCells);
    return false;
}

// Has no test for negative sides, so a grid with a side below 0 passes as one without cells,
// provided the other side is within its limit.
bool CheckLaidOutGrid(const CHierarchyObject& owner, const char* board, const char* pieces, double columns,
                      double rows)
{
    if (ContentBoardFits(columns, rows))
        return true;
    TARVO_LOG_ERROR(1,
                    "%s '%s': its %s lie on a grid of %.0f columns and %.0f rows, more than %zu cells or %zu a side: "
                    "the board is left empty",
                    board, owner.GetFullName().c_str(), pieces, columns, rows, kMaxBoardCells, kMaxBoardSide);
    return false;
}

// With a limit of 100, 100 steps pass unchanged, while 250 are logged and come back as 100.
unsigned BoundContentSteps(const CHierarchyObject& owner, const char* property, unsigned steps, unsigned limit)
{
    if (steps <= limit)
        return steps;
    TARVO_LOG_ERROR(1, "%s: its \"%s\" is %u, more than the %u steps it may take at once; it takes %u",
                    owner.GetFullName().c_str(), property, steps, limit, limit);
    return limit;
}

float ReduceTurns(float angle, float turn)
{
    // Infinity has no remainder, and a NaN would spread into whatever is computed from the angle.
    if (!std::isfinite(angle))
        return 0.0f;
    // The negated test also catches a NaN turn, and a turn of 0 would make fmod return NaN. Angles
    // within the limit come back as they are, not wrapped into one turn.
    if (!(turn > 0.0f) || std::fabs(angle) <= kMaxWrappedTurns * turn)
        return angle;
    // The remainder keeps the angle's sign: for a turn of 360 and an angle past the limit, 3600010
    // gives 10 and -3600010 gives -10.
    return std::fmod(angle, turn);
}
} // namespace Tarvo

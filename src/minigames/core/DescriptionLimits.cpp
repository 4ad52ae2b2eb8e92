#include "minigames/core/DescriptionLimits.h"

#include "kernel/Log.h"
#include "scene/HierarchyObject.h"

namespace Tarvo
{
bool BoardGridFits(size_t columns, size_t rows, size_t layers)
{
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
} // namespace Tarvo

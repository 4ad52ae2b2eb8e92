/*
 * Keeps one replaceable callback and asks it anew on each call, so no answer is cached.
 */
#include "game/items/ItemLogicQuery.h"

#include <utility>

namespace Tarvo
{
namespace ItemLogicQueryState
{
// Built on first use, so installing a query during static initialisation works too.
std::function<bool()>& Query()
{
    static std::function<bool()> query;
    return query;
}
} // namespace ItemLogicQueryState

bool ItemLogicDropsItemOnWrongMove()
{
    const std::function<bool()>& query = ItemLogicQueryState::Query();
    return query ? query() : false;
}

void SetItemLogicDropOnWrongMoveQuery(std::function<bool()> query)
{
    ItemLogicQueryState::Query() = std::move(query);
}
} // namespace Tarvo

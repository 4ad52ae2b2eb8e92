#pragma once
// What the inventory asks of the game's item logic settings: whether a wrong
// use gives the held item back at once ("Drop Item On Wrong Move"). The
// settings install the answer at start-up; without them the answer is false.
//
// Main thread only.
#include <functional>

namespace Tarvo
{
bool ItemLogicDropsItemOnWrongMove();
// An empty function restores the default (false).
void SetItemLogicDropOnWrongMoveQuery(std::function<bool()> query);
} // namespace Tarvo

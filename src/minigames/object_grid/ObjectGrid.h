#pragma once
// Boards laid out by content: the minigame pieces below a node, filed into
// rows by position. A piece joins the first row whose first piece's Y differs
// from its own by less than kRowTolerance; the rows are then sorted top to
// bottom by their first piece, and each row left to right. Positions are
// global or relative to each piece's parent.
//
// Main thread only.
#include <memory>
#include <vector>

namespace Tarvo
{
class CHierarchyObject;
class CMinigameObject;

using ObjectGrid = std::vector<std::vector<std::shared_ptr<CMinigameObject>>>;

constexpr float kRowTolerance = 20.0f;

// The node itself and every piece below it, pre-order, filed into rows.
ObjectGrid GatherObjectGrid(const std::shared_ptr<CHierarchyObject>& node, bool global);
} // namespace Tarvo

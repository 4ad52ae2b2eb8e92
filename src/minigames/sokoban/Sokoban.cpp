// The sokoban board (its grid from a layout text, traps and input) and the
// minigame that plays it; the way planning is in SokobanWay.cpp, walking and
// solving in SokobanWalk.cpp, the board objects in SokobanObjects.cpp.
#include "minigames/sokoban/Sokoban.h"

#include "input/GestureEvents.h"
#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "kernel/Utilities.h"
#include "minigames/core/DescriptionLimits.h"
#include "minigames/core/MinigameLookup.h"
#include "minigames/debug_shapes/DebugShapes.h"
#include "project/Project.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "reflection/TriggerImpl.h"
#include "widgets/WidgetSupport.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CSokobanBoard, 0)
TARVO_IMPLEMENT_CLASS(CSokobanMinigame, 0)
TARVO_IMPLEMENT_CLASS(CSokobanCell, 0)

namespace
{
// The three field names below are used twice, by RegisterFields to declare the fields and by
// OnPropertyChange to tell which one was edited, so both places have to share these constants.
constexpr const char* kSokobanBoardLayout = "Board Layout";
constexpr const char* kSokobanWalkSpeed = "Walk Speed";
constexpr const char* kSokobanRotationSpeed = "Rotation Speed";
// ParseBoard looks the group up by this name before it creates one; under another name, a board
// that already has its group would get a second one beside it.
constexpr const char* kSokobanCellsGroup = "Cells";
constexpr int32_t kSokobanNormalDrawPriority = 7;

// Line ends are written here as a backslash and an n, which LayoutLines turns into real ones. The
// board part has 10 lines, the longest of 13 characters, with a common indent of 4, so ParseBoard
// reads it as 8 rows of 7 columns: '$' becomes cell (3, 0) and '@' cell (2, 3).
constexpr const char* kSokobanDefaultBoard =
    "; Example board.\\n\\n       ####\\n    ####$ ##\\n    #      #\\n    #      #\\n    #  @   ##\\n    ##      "
    "#\\n     ##     #\\n      #   ###\\n      #   #\\n      #####\\n\\n; Legend:\\n;\\n;   #       - Wall\\n;   .  "
    "     - Block goal square\\n;   @       - Player goal square\\n;   $       - Final cell, player is moving "
    "there after solving the board.\\n;   (Space) - Floor\\n;\\n; Use ; at the beginning of the line for "
    "comments.\\n;\\n";
} // namespace

// ---- CSokobanBoard: the grid

std::vector<std::string> CSokobanBoard::LayoutLines(const std::string& text)
{
    std::string copy = text;
    // Works in place, hence the copy of the text. It has to come before the split, which looks for
    // real newlines only.
    Util::Unescape(copy);
    std::vector<std::string> lines;
    Util::Split(copy, lines, "\n", false);
    return lines;
}

// ---- CSokobanCell

bool CSokobanCell::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CSokobanCell;
    SetFieldDescription(type->AddField(CreateClassField("", "Is Final", &C::m_final)),
                        "If checked, player will go to this cell after solving the board.");
    SetFieldDescription(type->AddField(CreateClassField("", "Is Player Target", &C::m_playerTarget)),
                        "If checked, cell will be considered as player target position.");
    SetFieldDescription(type->AddField(CreateClassField("", "Is Block Target", &C::m_blockTarget)),
                        "If checked, cell has to have object in order to solve board.");
    SetFieldDescription(type->AddField(CreateClassField("", "Is Protected", &C::m_protected)),
                        "If checked, player cannot move to this cell manually.");
    return true;
}

void CSokobanCell::OnCreate(bool loading)
{
    CSokobanObject::OnCreate(loading);
    // Only a newly created cell is set here; a loaded one keeps the value it has.
    if (!loading)
        m_movable = false;
}

bool CSokobanCell::HoldsMovable() const
{
    // The local pointer keeps the occupant alive through the test; an empty cell answers false.
    const std::shared_ptr<CSokobanObject> object = Occupant();
    return object && object->IsMovable();
}

bool CSokobanCell::HoldsType(int type) const
{
    const std::shared_ptr<CSokobanObject> object = Occupant();
    return object && object->GetObjectType() == type;
}

bool CSokobanBoard::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CSokobanBoard;
    SetFieldDescription(type->AddField(CreateClassField("", kSokobanBoardLayout, &C::m_layout)),
                        "Layout of the board.");
    SetFieldDescription(type->AddField(CreateClassField("", kSokobanWalkSpeed, &C::m_walkSpeed)),
                        "Speed of walking (blocks per second).");
    SetFieldDescription(type->AddField(CreateClassField("", kSokobanRotationSpeed, &C::m_rotationSpeed)),
                        "Speed of rotating (full rotations per second).");
    // Each event gets an action list field and a trigger of the same name.
    for (const char* name : {"OnReset", "OnSolved"})
    {
        AddActionListField(type, name);
        type->AddTrigger(CreateTriggerDef<void()>(name));
    }
    type->AddFunction(CreateFunctionDef("Skip", &C::Skip, 0));
    type->AddFunction(CreateFunctionDef("Reset", &C::Reset, 0));
    return true;
}

CSokobanBoard::CSokobanBoard() : m_layout(kSokobanDefaultBoard) {}
CSokobanBoard::~CSokobanBoard() = default;

// Reads the text into detached cells, row by row, without touching the board. False means that no
// board line was found and leaves "cells" as it was; true with 0 rows and columns means that the
// text broke a limit, and "cells" is emptied. The caller treats the two differently: the first
// keeps the board's old cells, the second lets them all be dropped.
bool CSokobanBoard::ParseBoard(const std::string& text, int& rows, int& columns, std::vector<CellPtr>& cells,
                              std::vector<bool>* valid) const
{
    std::vector<std::string> lines;
    // A text past the limits reads as an empty board.
    if (!CheckDescriptionLength(*this, kSokobanBoardLayout, text))
    {
        rows = columns = 0;
        cells.clear();
        return true;
    }
    for (std::string& line : LayoutLines(text))
    {
        const size_t first = line.find_first_not_of(" \t\r\n");
        // The blank test comes first, so line[0] is read only on a line that has characters. A ';'
        // starts a comment only in the very first column; after an indent it is an ordinary board
        // character.
        if (first != std::string::npos && line[0] != ';')
            lines.push_back(std::move(line));
    }
    if (lines.empty())
    {
        rows = columns = 0;
        return false;
    }
    // The indent is the smallest number of leading spaces over all lines, so the whole drawing may
    // be shifted right without changing the board. Tabs do not count: a line that starts with one
    // makes the indent 0.
    size_t indent = std::string::npos, longest = 0;
    for (const std::string& line : lines)
    {
        const size_t spaces = line.find_first_not_of(' ');
        indent = std::min(indent, spaces == std::string::npos ? line.size() : spaces);
        longest = std::max(longest, line.size());
    }
    // The outermost ring of the drawing is border and gets no cells, hence the 2 taken off each
    // way. With 10 lines, a longest line of 13 and an indent of 4 this gives 8 rows and 7 columns;
    // a drawing of one or two lines gives 0 rows.
    rows = std::max(int(lines.size()) - 2, 0);
    columns = std::max(int(longest) - int(indent) - 2, 0);
    if (!CheckDescriptionGrid(*this, kSokobanBoardLayout, size_t(columns), size_t(rows)))
    {
        rows = columns = 0;
        cells.clear();
        return true;
    }
    cells.clear();
    cells.reserve(size_t(rows) * size_t(columns));
    if (valid)
        valid->assign(size_t(rows) * size_t(columns), true);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x)
        {
            // The 1 added here and in the column below steps over the border ring. As rows is the
            // line count less 2, the index stays inside the list.
            const std::string& line = lines[size_t(y) + 1];
            const size_t at = indent + 1 + size_t(x);
            // A line that ends early reads as spaces, so the missing cells become floor, not wall.
            // In the default board the row y = 7 has 11 characters, and its cell x = 6 would be
            // character 11, so it is floor although it lies outside the walls.
            const char symbol = at < line.size() ? line[at] : ' ';
            // These cells belong to no hierarchy; they only carry what was read. The board's own
            // cells are created by the other ParseBoard, which copies the flags over.
            auto cell = std::make_shared<CSokobanCell>();
            cell->SetInitialCoordinates({x, y});
            cell->SetGridPosition({x, y});
            switch (symbol)
            {
            case ' ':
                cell->SetFloor(true);
                break;
            // A wall is a cell without the floor flag, so there is nothing to set.
            case '#':
                break;
            case '.':
                cell->SetFloor(true);
                cell->SetBlockTarget(true);
                break;
            case '@':
                cell->SetFloor(true);
                cell->SetPlayerTarget(true);
                break;
            case '$':
                cell->SetFloor(true);
                cell->SetFinal(true);
                break;
            default:
                TARVO_LOG_ERROR(0, "Failed to parse sokoban board %s. '%c' is not valid cell type.",
                                GetFullName().c_str(), symbol);
                // The cell is not in the list yet, so the list's size is the index it is about to
                // get. The cell itself is still added, which keeps the two lists in step.
                if (valid)
                    (*valid)[cells.size()] = false;
                break;
            }
            cells.push_back(std::move(cell));
        }
    return true;
}

// Brings the board's cells in line with the text: a cell that already stands at a wanted position
// is kept and updated, a missing one is created, and those left over are destroyed. RebuildBoard
// calls it with m_rebuilding set, so that pieces coming and going do not reset a half-built board.
void CSokobanBoard::ParseBoard(const std::string& text)
{
    std::vector<CellPtr> read;
    std::vector<bool> valid;
    if (!ParseBoard(text, m_geometry.rows, m_geometry.columns, read, &valid))
    {
        // The failed read has set rows and columns to 0, so this leaves an empty grid. The old
        // cells stay in m_cells and can be found again once a later text gives their positions a
        // grid.
        IndexCells();
        return;
    }
    // Copied before any cell is created, so a new cell can never be among those removed below.
    std::vector<CellPtr> old = m_cells;
    // The geometry has its new size by now, and FindCell in the loop reads the grid; it has to be
    // filed anew before the first lookup.
    IndexCells();
    // The positions whose old cells stay (each cell made or kept is filed at
    // once, so that the set-up takes one pass over the cells, not one a cell).
    std::vector<char> kept(read.size(), 0);
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    std::shared_ptr<IHierarchyObject> group = FindChildByName(kSokobanCellsGroup);
    if (!group && hierarchy)
        group = hierarchy->CreateObject(kSokobanCellsGroup, "CGroup", GetSharedSelf());
    for (size_t i = 0; i < read.size(); ++i)
    {
        const CellPtr& wanted = read[i];
        const SokobanGridPoint at = wanted->GetGridPosition();
        CellPtr cell = FindCell(at);
        // A cell outside any hierarchy is not taken over; a new one is created for the position.
        if (cell && !cell->GetHierarchy())
            cell = nullptr;
        if (!cell && hierarchy && group)
        {
            cell = std::dynamic_pointer_cast<CSokobanCell>(hierarchy->CreateObject("Cell", "CSokobanCell", group));
            if (cell)
            {
                // The board takes the pointer itself and finds the cell from the position, in
                // Click and DragEnd.
                cell->SetNoInput(true);
                cell->SetInitialCoordinates(at);
                cell->SetGridPosition(at);
                // Has to follow the two calls above, since a cell is filed by its grid position.
                IndexCell(cell);
            }
        }
        if (!cell)
            continue;
        cell->SetGridPosition(at);
        cell->PlaceAt(CellToPoint(at));
        // Flags are only ever turned on here; an invalid character leaves
        // the floor as it was (a new cell stays a wall).
        if (valid[i])
            cell->SetFloor(wanted->IsFloor());
        if (wanted->IsBlockTarget())
            cell->SetBlockTarget(true);
        if (wanted->IsPlayerTarget())
            cell->SetPlayerTarget(true);
        if (wanted->IsFinal())
            cell->SetFinal(true);
        kept[m_geometry.Index(at.first, at.second)] = 1;
    }
    // Takes out of "old" each cell whose position was kept; what remains is to be destroyed. When
    // a board of 8 rows shrinks to 7, the cells with y = 7 fail Contains and so remain. Contains
    // also has to come before Index, which is meant for positions on the grid.
    std::erase_if(old,
                  [&](const CellPtr& cell)
                  {
                      const auto [x, y] = cell->GetGridPosition();
                      return m_geometry.Contains(x, y) && kept[m_geometry.Index(x, y)];
                  });
    if (hierarchy && !old.empty())
    {
        // Out of the lists in one pass; each one leaving would walk them.
        std::unordered_set<const CSokobanObject*> stale;
        for (const CellPtr& cell : old)
            stale.insert(cell.get());
        std::erase_if(m_cells, [&](const CellPtr& cell) { return stale.count(cell.get()) > 0; });
        std::erase_if(m_objects,
                      [&](const std::shared_ptr<CSokobanObject>& object) { return stale.count(object.get()) > 0; });
        // With this flag set, NotifyBlockRemoved returns at once for a cell. The cells are already
        // out of m_cells and m_objects, and "old" keeps them alive until the loop is through.
        m_droppingCells = true;
        for (const CellPtr& cell : old)
            hierarchy->DestroyObject(cell);
        m_droppingCells = false;
    }
    // Filed once more so that no slot goes on holding a cell that was just destroyed.
    IndexCells();
}

// Files one cell without a pass over all of them. It does nothing while the grid does not yet
// match the geometry; the next IndexCells picks the cell up from m_cells. When two cells claim one
// position, the first keeps the slot.
void CSokobanBoard::IndexCell(const CellPtr& cell)
{
    const auto [x, y] = cell->GetGridPosition();
    if (!m_geometry.Contains(x, y) || m_cellGrid.size() != size_t(m_geometry.rows) * size_t(m_geometry.columns))
        return;
    CellPtr& slot = m_cellGrid[m_geometry.Index(x, y)];
    if (!slot)
        slot = cell;
}

// Rebuilds the lookup grid from m_cells, the list that counts. It is needed after each change of
// the rows, the columns or a cell's position. A cell off the grid stays in the list without a
// slot, and of two cells at one position the earlier in the list wins.
void CSokobanBoard::IndexCells()
{
    m_cellGrid.assign(size_t(m_geometry.rows) * size_t(m_geometry.columns), nullptr);
    for (const CellPtr& cell : m_cells)
    {
        const auto [x, y] = cell->GetGridPosition();
        if (!m_geometry.Contains(x, y))
            continue;
        CellPtr& slot = m_cellGrid[m_geometry.Index(x, y)];
        if (!slot)
            slot = cell;
    }
}

// Reads the layout again, fits the cells to the board and resets the pieces, in this order. While
// the first rebuild is pending it does nothing, as the first Update will read the layout anyway.
void CSokobanBoard::RebuildBoard(bool toStart)
{
    if (m_rebuilding || m_rebuildPending)
        return;
    m_rebuilding = true;
    ParseBoard(m_layout);
    // Cleared before ResetBoard is called below, which returns at once while it is set.
    m_rebuilding = false;
    // A size no cell can have, so nothing of the old grid's cell size is left when the new one is
    // fitted.
    m_geometry.cellSize = vec2(-1.0f, -1.0f);
    UpdateGeometry();
    ResetBoard(toStart);
}

void CSokobanBoard::UpdateGeometry()
{
    // The cells are moved to their new centres directly: placed as objects,
    // a resize would let the traps react to the cells (a figure standing in
    // a trap's reach would be caught by an edit of the board's size), and a
    // board of no size would log every cell as not found.
    if (m_geometry.Fit(GetWidth(), GetHeight()))
        for (const CellPtr& cell : m_cells)
            cell->PlaceAt(CellToPoint(cell->GetGridPosition()));
    // Runs even when the fit changed nothing, so the pieces always get their size, pivot and place
    // from the current geometry.
    RefreshObjects();
}

// Puts size, position and occupancy of all objects in step with the geometry. It files them with
// SetObjectOnBoard and not with PlaceObjectAtCell, so no trap is checked.
void CSokobanBoard::RefreshObjects()
{
    for (const std::shared_ptr<CSokobanObject>& object : m_objects)
    {
        object->SetWidth(m_geometry.cellSize.x);
        object->SetHeight(m_geometry.cellSize.y);
        // The pivot is the middle of one cell, so placing an object at a cell's centre centres it
        // there: a cell of 64 by 48 gives (32, 24).
        object->SetPivot(vec2(m_geometry.cellSize.x / 2.0f, m_geometry.cellSize.y / 2.0f));
        object->PlaceAt(CellToPoint(object->GetGridPosition()));
        if (object->IsSokobanActive())
            SetObjectOnBoard(object);
        else
            RemoveObjectFromBoard(object);
    }
}

// Puts the pieces back and ends any walk. With toStart each one returns to its initial coordinates
// and active state; without it, pieces that are already placed stay where they are. Cells always
// go back to their initial coordinates.
void CSokobanBoard::ResetBoard(bool toStart)
{
    if (m_rebuilding || m_rebuildPending)
        return;
    m_angle = 0.0f;
    // Angle 0 looks at the row above, since y grows downwards; angle and facing have to be changed
    // together.
    m_facing = {0, -1};
    for (const CellPtr& cell : m_cells)
    {
        cell->ClearOccupant();
        cell->SetGridPosition(cell->GetInitialCoordinates());
    }
    // The cells may just have changed position, and SetObjectOnBoard below finds them through this
    // grid.
    IndexCells();
    for (const std::shared_ptr<CSokobanObject>& object : m_objects)
    {
        const bool keep = !toStart && object->IsPlaced() && object->GetObjectType() != SokobanCell;
        if (!keep)
        {
            object->SetGridPosition(object->GetInitialCoordinates());
            object->ResetActiveState();
        }
        if (object == m_player && keep)
        {
            // The facing is the nearest of the four steps to the kept angle.
            m_angle = object->GetFigureRotation();
            // Angle 0 gives (0, -1) and a quarter turn, pi / 2, gives (1, 0).
            m_facing = {int(std::lround(std::sin(m_angle))), int(std::lround(-std::cos(m_angle)))};
        }
        else if (object == m_player)
            object->SetFigureRotation(m_angle);
        object->PlaceAt(CellToPoint(object->GetGridPosition()));
        // Files the object whether it is active or not; RefreshObjects below takes the inactive
        // ones off again.
        SetObjectOnBoard(object);
    }
    RefreshObjects();
    CancelWalk();
    m_solved = false;
}

// Drops the planned path and ends push and walk with their notices, but leaves the figure where it
// is. The player hears of the end of a move only if one was under way, so a reset of a resting
// board sends no such notice.
void CSokobanBoard::CancelWalk()
{
    m_path.clear();
    EndPush();
    if (m_walking && m_player)
        m_player->NotifyMoveEnd();
    m_walking = false;
    m_turning = false;
    m_threatHandled = false;
}

void CSokobanBoard::EndPush()
{
    const std::shared_ptr<CSokobanObject> pushed = Pushed();
    // Cleared before the notices go out, so an EndPush called from one of them finds nothing to
    // end and the notices are not sent twice. The local pointer keeps the block alive meanwhile.
    m_pushed.reset();
    if (!pushed)
        return;
    pushed->NotifyPushEnd();
    if (m_player)
        m_player->NotifyPushEnd();
}

// Files the object in the common list and in the list of its type, then resets the board. During a
// rebuild that reset does nothing, and RebuildBoard makes a single one at its end.
void CSokobanBoard::NotifyBlockAdded(const std::shared_ptr<CSokobanObject>& object)
{
    if (!object)
        return;
    m_objects.push_back(object);
    switch (object->GetObjectType())
    {
    case SokobanBlock:
        m_blocks.push_back(object);
        break;
    case SokobanTrap:
        if (const auto trap = std::dynamic_pointer_cast<CSokobanTrap>(object))
            m_traps.push_back(trap);
        break;
    case SokobanCell:
        if (const auto cell = std::dynamic_pointer_cast<CSokobanCell>(object))
        {
            m_cells.push_back(cell);
            IndexCell(cell);
        }
        break;
    case SokobanPlayer:
        // A second player is not played, but it is already in m_objects and so is still sized,
        // placed and filed like any other piece.
        if (m_player)
            TARVO_LOG_WARNING(0, "Board \"%s\" already has assigned player \"%s\". New player \"%s\" will be ignored.",
                              GetName().c_str(), m_player->GetName().c_str(), object->GetName().c_str());
        else
            m_player = std::dynamic_pointer_cast<CSokobanPlayer>(object);
        break;
    default:
        break;
    }
    ResetBoard();
}

// The reverse of NotifyBlockAdded. The object is taken off its cells first, while the grid can
// still find them.
void CSokobanBoard::NotifyBlockRemoved(const std::shared_ptr<CSokobanObject>& object)
{
    if (!object || (m_droppingCells && object->GetObjectType() == SokobanCell))
        return;
    RemoveObjectFromBoard(object);
    m_blocks.erase(std::remove(m_blocks.begin(), m_blocks.end(), object), m_blocks.end());
    std::erase_if(m_traps, [&](const std::shared_ptr<CSokobanTrap>& trap) { return trap == object; });
    if (std::erase_if(m_cells, [&](const CellPtr& cell) { return cell == object; }) > 0)
        IndexCells();
    if (object == m_player)
    {
        // Comes before the reset of m_player, so the walk ends while the board still has its
        // figure.
        FinishWalk();
        m_player.reset();
    }
    m_objects.erase(std::remove(m_objects.begin(), m_objects.end(), object), m_objects.end());
    ResetBoard();
}

SokobanGridPoint CSokobanBoard::PointToCell(const vec2& point) const
{
    return m_geometry.PointToCell(point);
}

vec2 CSokobanBoard::CellToPoint(SokobanGridPoint position) const
{
    return m_geometry.CellCenter(position.first, position.second);
}

// The quiet lookup, for callers to whom a position off the grid is an ordinary case; GetCell is
// the one that logs a miss.
CSokobanBoard::CellPtr CSokobanBoard::FindCell(SokobanGridPoint position) const
{
    return m_geometry.At(m_cellGrid, position.first, position.second);
}

CSokobanBoard::CellPtr CSokobanBoard::GetCell(SokobanGridPoint position) const
{
    CellPtr cell = FindCell(position);
    if (!cell)
        TARVO_LOG_ERROR(0, "Failed to locate Cell at %d, %d.", position.first, position.second);
    return cell;
}

CSokobanBoard::CellPtr CSokobanBoard::FindCellAtPoint(const vec2& point) const
{
    return FindCell(PointToCell(point));
}

CSokobanBoard::CellPtr CSokobanBoard::GetCellAtPoint(const vec2& point) const
{
    CellPtr cell = FindCellAtPoint(point);
    if (!cell)
        TARVO_LOG_ERROR(0, "Failed to locate Cell at point (%f, %f).", double(point.x), double(point.y));
    return cell;
}

// Adds the offset to the cell's grid position: from (2, 3), the offset (0, -1) leads to (2, 2).
// Empty past the edge of the board.
CSokobanBoard::CellPtr CSokobanBoard::GetNeighbourCell(const Cell& cell, SokobanGridPoint offset) const
{
    return FindCell({cell.X() + offset.first, cell.Y() + offset.second});
}

// Empty without a player, and also when the player stands off the grid.
CSokobanBoard::CellPtr CSokobanBoard::PlayerCell() const
{
    return m_player ? FindCell(m_player->GetGridPosition()) : nullptr;
}

// Makes the object the occupant of each cell its shape covers: at (2, 3), a shape of (0, 0) and
// (1, 0) fills (2, 3) and (3, 3). A part off the grid is logged and the other parts are still
// filed. Cells are left out, as they are what the others stand on.
void CSokobanBoard::SetObjectOnBoard(const std::shared_ptr<CSokobanObject>& object)
{
    if (!object || object->GetObjectType() == SokobanCell)
        return;
    const SokobanGridPoint at = object->GetGridPosition();
    for (const SokobanGridPoint& offset : object->GetShape())
    {
        const SokobanGridPoint p{at.first + offset.first, at.second + offset.second};
        if (const CellPtr cell = FindCell(p))
            cell->SetOccupant(object);
        else
            TARVO_LOG_ERROR(0, "Failed to place object \"%s\" at %d, %d", object->GetName().c_str(), p.first, p.second);
    }
}

// Has to be called while the object still has its old grid position, as the cells to clear are
// worked out from it. A cell that another object has taken over in the meantime keeps that
// occupant.
void CSokobanBoard::RemoveObjectFromBoard(const std::shared_ptr<CSokobanObject>& object)
{
    if (!object || object->GetObjectType() == SokobanCell)
        return;
    const SokobanGridPoint at = object->GetGridPosition();
    for (const SokobanGridPoint& offset : object->GetShape())
        if (const CellPtr cell = FindCell({at.first + offset.first, at.second + offset.second}))
            if (cell->Occupant() == object)
                cell->ClearOccupant();
}

void CSokobanBoard::PlaceObjectAtCell(const std::shared_ptr<CSokobanObject>& object, const CellPtr& cell, bool quiet)
{
    if (!cell || !object)
        return;
    // The cell the object leaves is looked up as well: one that stood off
    // the grid is logged with the position it stood at.
    GetCell(object->GetGridPosition());
    // Has to precede the change of position; afterwards the cells left behind could no longer be
    // found and would go on naming the object as their occupant.
    RemoveObjectFromBoard(object);
    object->SetGridPosition(cell->GetGridPosition());
    if (object == m_player)
        object->SetFigureRotation(m_angle);
    object->PlaceAt(cell->GetBoardPosition());
    if (object->IsSokobanActive())
        SetObjectOnBoard(object);
    // Only the given cell is checked, not the others the object's shape may cover.
    if (!quiet)
        CheckTraps(cell);
}

void CSokobanBoard::PlaceObjectAtPoint(const std::shared_ptr<CSokobanObject>& object, const vec2& point)
{
    const CellPtr cell = GetCellAtPoint(point);
    if (!cell || !object)
        return;
    // The object belongs to the cell on the grid, while the next line draws it at the exact point,
    // which may lie between two centres. Traps are checked before that move.
    PlaceObjectAtCell(object, cell);
    object->PlaceAt(point);
}

void CSokobanBoard::PlaceObjectAtPosition(const std::shared_ptr<CSokobanObject>& object, SokobanGridPoint position)
{
    PlaceObjectAtCell(object, GetCell(position));
}

void CSokobanBoard::OnObjectActivityChanged(const std::shared_ptr<CSokobanObject>& object)
{
    // Placing the object on its own cell again takes it off the grid and files it back only if it
    // is now active. This also checks the traps, so a block that becomes active within a trap's
    // reach can set it off.
    if (object)
        PlaceObjectAtCell(object, GetCell(object->GetGridPosition()));
}

// ---- Traps

bool CSokobanBoard::IsCellThreatened(const CellPtr& cell) const
{
    if (!cell)
        return false;
    for (const std::shared_ptr<CSokobanTrap>& trap : m_traps)
        if (trap->IsSokobanActive() && trap->CoversPosition(cell->GetGridPosition()))
            return true;
    return false;
}

// Answers for the whole grid what IsCellThreatened answers for one cell, by walking each active
// trap's influence. The result is indexed like m_cellGrid.
std::vector<char> CSokobanBoard::ThreatenedCells() const
{
    std::vector<char> threatened(m_cellGrid.size(), 0);
    for (const std::shared_ptr<CSokobanTrap>& trap : m_traps)
    {
        if (!trap->IsSokobanActive())
            continue;
        const SokobanGridPoint at = trap->GetGridPosition();
        for (const SokobanGridPoint& offset : trap->GetInfluence())
        {
            const SokobanGridPoint p{at.first + offset.first, at.second + offset.second};
            // FindCell comes first because influence may reach past the edge, where Index gives no
            // usable slot.
            if (FindCell(p) && trap->CoversPosition(p))
                threatened[m_geometry.Index(p.first, p.second)] = 1;
        }
    }
    return threatened;
}

void CSokobanBoard::CheckTraps(const CellPtr& cell)
{
    if (!cell)
        return;
    // A copy: a trap's events may change the list.
    const std::vector<std::shared_ptr<CSokobanTrap>> traps = m_traps;
    for (const std::shared_ptr<CSokobanTrap>& trap : traps)
    {
        if (!trap->IsSokobanActive() || !trap->CoversPosition(cell->GetGridPosition()))
            continue;
        // The occupant is read anew for each trap: if the first trap's events take the object off
        // the cell, the next one finds nothing to catch. A piece that is neither movable nor the
        // player sets off no trap.
        if (cell->HoldsMovable() || cell->HoldsType(SokobanPlayer))
            trap->TryTrigger(cell);
    }
}

// ---- Input

// The cells and pieces are placed by their positions, measured from the
// board's pivot: a point of the input is taken into that frame.
vec2 CSokobanBoard::ToBoard(const vec2& global) const
{
    vec2 local;
    GlobalToLocal(local, global, false);
    return local;
}

void CSokobanBoard::GetExpectedGestures(std::set<int>& kinds)
{
    kinds.insert(kTapGesture);
    kinds.insert(kDragGesture);
}

void CSokobanBoard::Click(int kind, const vec2& position)
{
    // The base class gets each click before the filter below, a right click or one on a locked
    // board included.
    CGameObject::Click(kind, position);
    // Only the left button and a touch walk: a right click puts back what
    // the player carries.
    if ((kind != ClickLeft && kind != ClickTouch) || IsInputLocked() || !m_player)
        return;
    const CellPtr target = FindCellAtPoint(ToBoard(position));
    // Walls are not sifted out here; whether a walk starts is up to PlanMove.
    if (!target || target->IsProtected())
        return;
    if (PlanMove(PlayerCell(), target))
        StartWalk();
}

void CSokobanBoard::DragStart(SDragGestureEventInfo* info)
{
    if (!info)
        return;
    info->drawPriority = kSokobanNormalDrawPriority;
    if (!IsInputLocked())
        m_dragStart = ToBoard(info->position);
}

void CSokobanBoard::DragUpdate(SDragGestureEventInfo* /*info*/) {}

void CSokobanBoard::DragEnd(SDragGestureEventInfo* info)
{
    if (!info || IsInputLocked())
        return;
    const CellPtr start = FindCellAtPoint(m_dragStart);
    const CellPtr end = FindCellAtPoint(ToBoard(info->position));
    if (!start || !end)
        return;
    if (!start->IsProtected() && !end->IsProtected() && PlanMove(start, end))
        StartWalk();
    // A drag from one wall cell to a different wall cell resets the board, whatever came of the
    // plan above. In the default board, dragging from (0, 0) to (5, 0) does so, while a drag that
    // ends in its starting cell does not.
    if (start != end && !start->IsFloor() && !end->IsFloor())
        ResetBoard();
}

void CSokobanBoard::DragCancel(SDragGestureEventInfo* info)
{
    // The hand-back of a dialog or of an exit's save is no release: the
    // figure does not walk to the cell under the pointer.
    const std::shared_ptr<CProject> project = CProject::GetInstance();
    if (project && project->IsPuttingHeldAside())
        return;
    // Any other cancel counts as a release at the position it carries.
    DragEnd(info);
}

// ---- Life cycle

void CSokobanBoard::Update(float timeStep)
{
    if (m_rebuildPending)
    {
        // The first frame: the pieces a save kept stay where they stood.
        m_rebuildPending = false;
        // The flag has to be down by now, as RebuildBoard and ResetBoard both return while it is
        // set.
        RebuildBoard(false);
    }
    CGameObject::Update(timeStep);
    UpdateWalk(timeStep);
}

// Lets go of the pieces before the base class is destroyed, so that the board's own lists no
// longer keep them alive.
void CSokobanBoard::Destroy()
{
    for (const CellPtr& cell : m_cells)
        cell->ClearOccupant();
    m_cells.clear();
    m_cellGrid.clear();
    m_blocks.clear();
    m_traps.clear();
    m_objects.clear();
    m_player.reset();
    CGameObject::Destroy();
}

void CSokobanBoard::InitializeBoard() {}

void CSokobanBoard::OnCreate(bool loading)
{
    CGameObject::OnCreate(loading);
    m_debugShapes = CDebugShapes::Create(GetSharedSelf());
    // A loaded board makes this call from OnLoad instead, after its speeds are clamped.
    if (!loading)
        InitializeBoard();
}

void CSokobanBoard::OnLoad()
{
    CGameObject::OnLoad();
    ClampSpeeds();
    InitializeBoard();
}

void CSokobanBoard::ClampSpeeds()
{
    // 0 or less (or not a number) becomes 1, as the file or the editor gives it.
    if (!(m_walkSpeed > 0.0f))
        m_walkSpeed = 1.0f;
    if (!(m_rotationSpeed > 0.0f))
        m_rotationSpeed = 1.0f;
}

// A new size only fits the cells again, while a new layout reads the text anew and may create and
// destroy cells. A layout set before the first Update is not read here but by the rebuild still
// pending.
void CSokobanBoard::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CGameObject::OnPropertyChange(field);
    if (IsFieldNamed(field, "Width") || IsFieldNamed(field, "Height"))
        UpdateGeometry();
    else if (IsFieldNamed(field, kSokobanBoardLayout))
        RebuildBoard();
    else if (IsFieldNamed(field, kSokobanWalkSpeed) || IsFieldNamed(field, kSokobanRotationSpeed))
        ClampSpeeds();
}

// ---- CSokobanMinigame

bool CSokobanMinigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CSokobanMinigame;
    SetFieldDescription(type->AddField(CreateClassField("", "Create hidden", &C::m_createHidden)),
                        "Set if game by default should be hidden.");
    SetFieldDescription(type->AddField(CreateClassField("", "Show while starting", &C::m_showWhileStarting)),
                        "Set to show game while staring.");
    SetFieldDescription(type->AddField(CreateClassField("", "Hide while finishing", &C::m_hideWhileFinishing)),
                        "Set to hide gama after finishing.");
    return true;
}

CSokobanMinigame::CSokobanMinigame() = default;
CSokobanMinigame::~CSokobanMinigame() = default;

void CSokobanMinigame::InitializeGame()
{
    CBaseMinigame::InitializeGame();
    m_board = FindFirstBoard<CSokobanBoard>(*this);
    // Without a board the game is not hidden either, whatever "Create hidden" says.
    if (!m_board)
        return;
    // Hidden at the very first set-up only: a game loaded while the board
    // was shown (and played) keeps the visibility it was saved with.
    if (IsFirstTimeInitialized() && m_createHidden)
        Hide();
}

void CSokobanMinigame::StartGame()
{
    CBaseMinigame::StartGame();
    // Undoes the hiding done by InitializeGame; with the field off, this step leaves the
    // visibility alone.
    if (m_showWhileStarting)
        Show();
    if (m_board)
        m_board->Reset();
}

void CSokobanMinigame::AutoSolve()
{
    // FinishGame calls Skip too, so a change to Skip acts on both ways of ending the game.
    if (m_board)
        m_board->Skip();
    CBaseMinigame::AutoSolve();
}

void CSokobanMinigame::FinishGame()
{
    if (m_board)
        m_board->Skip();
    // Hidden after the board is skipped and before the base class finishes the game.
    if (m_hideWhileFinishing)
        Hide();
    CBaseMinigame::FinishGame();
}

// Puts back only the board; the visibility of the game stays as it is.
void CSokobanMinigame::ResetGame()
{
    if (m_board)
        m_board->Reset();
}

void CSokobanMinigame::Destroy()
{
    m_board.reset();
    CBaseMinigame::Destroy();
}

void RegisterSokobanClasses()
{
    CSokobanTrap::GetStaticTypeInfo();
    CSokobanPlayer::GetStaticTypeInfo();
    CSokobanObject::GetStaticTypeInfo();
    CSokobanBlock::GetStaticTypeInfo();
    CSokobanBoard::GetStaticTypeInfo();
    CSokobanMinigame::GetStaticTypeInfo();
}

// Separate from the function above, yet a board needs both: ParseBoard creates its cells by the
// class name "CSokobanCell".
void RegisterSokobanCellClasses()
{
    CSokobanCell::GetStaticTypeInfo();
}
} // namespace Tarvo

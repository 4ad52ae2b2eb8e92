/*
 * Reads a grid of cells from a text drawing and lets the player slide blocks of several pieces
 * over it. Blocks register with the board, and ResetBlocks rebuilds which cell is claimed by which
 * block. A drag picks the block that claims the cell under the pointer, DragUpdate keeps it inside
 * the range from GetMoveRange and shifts its claims, and DragEnd centres it and tests for the
 * solution. Claims, grid position and board position must agree: picking reads the first, a
 * rebuild the second, and the range and the solved test the third.
 */
#include "minigames/slider/SliderBoard.h"

#include "core/KelmEnums.h"
#include "input/GestureEvents.h"
#include "kernel/Log.h"
#include "kernel/Utilities.h"
#include "minigames/core/DescriptionLimits.h"
#include "minigames/core/MinigameObject.h"
#include "minigames/debug_shapes/DebugShapes.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/DropDownList.h"
#include "reflection/FunctionImpl.h"
#include "reflection/TriggerImpl.h"
#include "widgets/WidgetSupport.h"

#include <algorithm>
#include <cmath>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CSliderBlock, 0)
TARVO_IMPLEMENT_CLASS(CSliderBoard, 0)

namespace
{
// The field names are also keys: OnPropertyChange compares with these same constants to decide
// what has to be parsed again.
constexpr const char* kSliderBoardLayout = "Board Layout";
constexpr const char* kSliderBlockLayout = "Block Layout";
// One name serves both a trigger and an action list; RegisterFields declares the two and
// FireSliderEvent fires the two.
constexpr const char* kSliderSlideBegin = "OnSlideBegin";
constexpr const char* kSliderSlideEnd = "OnSlideEnd";
constexpr const char* kSliderReset = "OnReset";
constexpr const char* kSliderSolved = "OnSolved";
// The normal draw priority: the board is not raised while a block moves.
constexpr int32_t kSliderNormalDrawPriority = 7;

// Written in the stored form, with a backslash and an n for each line break, so that the default
// passes through UnescapeSliderText like any other layout.
constexpr const char* kSliderDefaultBoard =
    "# Example 5 x 3 board.\\n\\n    XXXXXXX\\n    X     X\\n    X   XcX\\n    X   XcX\\n    XXXXXXX\\n\\n# "
    "Legend:\\n#\\n#   X - border/fixed block (restricted area)\\n#   - - horizontal movement only\\n#   h - "
    "horizontal movement only and must be covered\\n#   H - horizontal movement only and must be empty\\n#   | - "
    "vertical movement only\\n#   v - vertical movement only and must be covered\\n#   V - vertical movement only "
    "and must be empty\\n#   c - must be covered\\n#   C - must be empty\\n#\\n# Use # at the beginning of the line "
    "for comments.\\n#\\n# By default every block is a cross, which mean\\n# block can be moved horizontally or "
    "vertically\\n# trough them.\\n#\\n# Board must be enclosed with border build from\\n# from 'X' symbol.\\n#\\n# "
    "Each block may declare it's target state:\\n# 'covered', 'empty', 'whatever'. See legend for\\n# symbol "
    "description.\\n#\\n# Each block may limit movement possibilities to\\n# horizontal, vertical or none. By "
    "default allow\\n# to all possible movements.\\n#\\n";

constexpr const char* kSliderDefaultBlock =
    "# Example L block:\\n\\n  O\\n  X\\n  XX\\n\\n# Legend:\\n#   O - Block pivot\\n#   X - Block piece\\n#\\n# Use "
    "# at the beginning of the line for comments.\\n#\\n# Pivot piece is used to express position of whole "
    "block.\\n#\\n";

// Backslash-n becomes a line break and a doubled backslash one backslash;
// any other backslash stays.
std::string UnescapeSliderText(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        // Pairs are consumed whole from left to right: backslash, backslash, n gives one backslash
        // and a plain n, not a line break.
        if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == 'n' || text[i + 1] == '\\'))
        {
            out.push_back(text[i + 1] == 'n' ? '\n' : '\\');
            ++i;
            continue;
        }
        out.push_back(text[i]);
    }
    return out;
}

// The lines of a text split at line breaks, every line kept.
std::vector<std::string> SliderLines(const std::string& text)
{
    // An empty text gives one empty line, and a text ending in a line break gives an empty last
    // one; ParseShape skips both. Leading spaces stay, because the columns of the pieces are
    // counted from the start of the line.
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;)
    {
        const size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return lines;
}

// Splits a board symbol into move bits (1 across, 2 up and down, 3 both) and a target state. For
// c, h and v the lower case asks for a block on the cell and the upper case for none. An unknown
// symbol returns false with both outputs untouched, and ParseBoard then rejects the whole layout.
bool SliderCellType(char symbol, int& moveFlags, int& target)
{
    switch (symbol)
    {
    case ' ':
        moveFlags = 3, target = SliderTargetAny;
        return true;
    case '-':
        moveFlags = 1, target = SliderTargetAny;
        return true;
    case '|':
        moveFlags = 2, target = SliderTargetAny;
        return true;
    case 'X':
        moveFlags = 0, target = SliderTargetAny;
        return true;
    case 'c':
        moveFlags = 3, target = SliderTargetCovered;
        return true;
    case 'C':
        moveFlags = 3, target = SliderTargetEmpty;
        return true;
    case 'h':
        moveFlags = 1, target = SliderTargetCovered;
        return true;
    case 'H':
        moveFlags = 1, target = SliderTargetEmpty;
        return true;
    case 'v':
        moveFlags = 2, target = SliderTargetCovered;
        return true;
    case 'V':
        moveFlags = 2, target = SliderTargetEmpty;
        return true;
    default:
        return false;
    }
}

void FireSliderEvent(CHierarchyObject& object, const char* name)
{
    // Trigger listeners run before the actions of the property with the same name.
    object.FireTrigger(name);
    object.FireActionsOfProperty(name);
}
} // namespace

// ---- CSliderBlock

namespace
{
// The block kinds by value: bit 1 lets a block move across, bit 2 up and down.
std::shared_ptr<CDropDownList> ListSliderBlockTypes()
{
    // The order carries meaning: GetAllowedMoves tests the bits of the value, so Cross must stay 3
    // (1 + 2) and Fixed 0.
    return ListNamesInOrder({"Fixed", "Horizontal", "Vertical", "Cross"});
}
} // namespace

bool CSliderBlock::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CSliderBlock;
    SetFieldDescription(type->AddField(CreateClassField("", kSliderBlockLayout, &C::m_layout)), "Layout of the block.");
    SetFieldDescription(type->AddField(CreateClassField("", "Initial grid position (X)", &C::m_initialX)),
                        "Initial X position on the grid.");
    SetFieldDescription(type->AddField(CreateClassField("", "Initial grid position (Y)", &C::m_initialY)),
                        "Initial Y position on the grid.");
    SetFieldDescription(type->AddField(CreateClassField("", "Target grid position (X)", &C::m_targetX)),
                        "Target X position on the grid. Leave -1 if block does not have target position.");
    SetFieldDescription(type->AddField(CreateClassField("", "Target grid position (Y)", &C::m_targetY)),
                        "Target Y position on the grid. Leave -1 if block does not have target position.");
    SetFieldListProvider(
        SetFieldDescription(
            ApplyFieldFlags(type->AddField(CreateClassField("", "Block Type", &C::m_blockType)), kFieldEnumerated),
            "Type of the block."),
        &ListSliderBlockTypes);
    AddCellFields(type);
    AddActionListField(type, kSliderSlideBegin);
    AddActionListField(type, kSliderSlideEnd);
    type->AddTrigger(CreateTriggerDef<void()>(kSliderSlideBegin));
    type->AddTrigger(CreateTriggerDef<void()>(kSliderSlideEnd));
    return true;
}

CSliderBlock::CSliderBlock() : m_layout(kSliderDefaultBlock) {}
CSliderBlock::~CSliderBlock() = default;

// Turns the drawing into piece offsets from the pivot O, which is itself a piece. A first pass
// finds the pivot, a second one measures against it, since pieces may stand above or left of it.
// The default block gives (0, 0), (0, 1), (0, 2) and (1, 2).
bool CSliderBlock::ParseShape(const std::string& text, std::vector<SliderGridPoint>& pieces) const
{
    struct Row
    {
        std::string line;
        size_t first;
        size_t last;
    };
    if (!CheckDescriptionLength(*this, kSliderBlockLayout, text))
        return false;
    std::vector<Row> rows;
    for (const std::string& line : SliderLines(UnescapeSliderText(text)))
    {
        // A # starts a comment only in the first column; after spaces it is taken for a piece
        // symbol and fails the parse.
        if (line.empty() || line[0] == '#')
            continue;
        const size_t first = line.find_first_not_of(' ');
        if (first == std::string::npos)
            continue;
        rows.push_back({line, first, line.find_last_not_of(' ')});
    }
    int pivotRow = -1;
    int pivotColumn = 0;
    for (size_t r = 0; r < rows.size(); ++r)
    {
        const size_t at = rows[r].line.find('O', rows[r].first);
        if (at == std::string::npos || at > rows[r].last)
            continue;
        if (pivotRow >= 0)
        {
            TARVO_LOG_ERROR(0, "Failed to parse slider block %s. Two or more pivots are defined.",
                            GetFullName().c_str());
            return false;
        }
        pivotRow = int(r);
        pivotColumn = int(at);
    }
    if (pivotRow < 0)
    {
        TARVO_LOG_ERROR(0, "Failed to parse slider block %s. Pivot is not defined.", GetFullName().c_str());
        return false;
    }
    pieces.clear();
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = rows[r].first; c <= rows[r].last; ++c)
        {
            // Spaces before the first and after the last symbol never get here, but a space
            // between two pieces does and is refused: a row cannot have a gap.
            const char symbol = rows[r].line[c];
            if (symbol != 'X' && symbol != 'O')
            {
                TARVO_LOG_ERROR(0, "Failed to parse slider block %s. '%c' is not valid piece type.",
                                GetFullName().c_str(), symbol);
                return false;
            }
            pieces.emplace_back(int(c) - pivotColumn, int(r) - pivotRow);
        }
    return true;
}

void CSliderBlock::InitializeOnBoard()
{
    m_initialized = true;
    ParseShape(m_layout, m_pieces);
    RegisterOnBoard();
}

void CSliderBlock::RegisterOnBoard()
{
    if (const std::shared_ptr<CSliderBoard> board = GetBoard())
        board->RegisterBlock(SelfPiece());
}

void CSliderBlock::UnregisterFromBoard()
{
    if (const std::shared_ptr<CSliderBoard> board = GetBoard())
        board->UnregisterBlock(SelfPiece());
}

void CSliderBlock::NotifyBoardChanged()
{
    if (const std::shared_ptr<CSliderBoard> board = GetBoard())
        board->OnBlockChanged(SelfPiece());
}

void CSliderBlock::ReparseShape()
{
    // A parse can fail after some pieces were added, so the list is emptied. A block without
    // pieces claims no cell and cannot be dragged.
    if (!ParseShape(m_layout, m_pieces))
        m_pieces.clear();
    NotifyBoardChanged();
}

void CSliderBlock::SetBoardPosition(const vec2& point)
{
    // The board's range, grid and solved computations read this stored point. Rotation and scale
    // are put back with every placement, so a value set on the block elsewhere lasts only until
    // the next one.
    m_boardPosition = point;
    SetPosition(point);
    SetRotation(0.0f);
    SetScale(vec2(1.0f, 1.0f));
}

void CSliderBlock::NotifySlideBegin()
{
    FireSliderEvent(*this, kSliderSlideBegin);
}

void CSliderBlock::NotifySlideEnd()
{
    FireSliderEvent(*this, kSliderSlideEnd);
}

// A new layout must be parsed before the board hears of it. The positions and the type are read
// from the block when needed, so for them a notice to the board is enough; it places the blocks
// again.
void CSliderBlock::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CGameObject::OnPropertyChange(field);
    if (IsFieldNamed(field, kSliderBlockLayout))
        ReparseShape();
    else if (IsFieldNamed(field, "Initial grid position (X)") || IsFieldNamed(field, "Initial grid position (Y)") ||
             IsFieldNamed(field, "Target grid position (X)") || IsFieldNamed(field, "Target grid position (Y)") ||
             IsFieldNamed(field, "Block Type"))
        NotifyBoardChanged();
}

// ---- CSliderBoard

bool CSliderBoard::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CSliderBoard;
    SetFieldDescription(type->AddField(CreateClassField("", kSliderBoardLayout, &C::m_layout)), "Layout of the board.");
    for (const char* name : {kSliderSlideBegin, kSliderSlideEnd, kSliderReset, kSliderSolved})
    {
        AddActionListField(type, name);
        type->AddTrigger(CreateTriggerDef<void()>(name));
    }
    type->AddFunction(CreateFunctionDef("Skip", &C::Skip, 0));
    type->AddFunction(CreateFunctionDef("Reset", &C::Reset, 0));
    return true;
}

CSliderBoard::CSliderBoard() : m_layout(kSliderDefaultBoard) {}
CSliderBoard::~CSliderBoard() = default;

void CSliderBoard::FireBoardEvent(const char* name)
{
    FireSliderEvent(*this, name);
}

// Checks the whole text before touching the outputs: rows, columns and cells are written together
// at the end, or not at all when it returns false. RebuildBoard passes the live geometry and cell
// list, so a half-written result would leave a grid size that does not match its cells.
bool CSliderBoard::ParseBoard(const std::string& text, int& rows, int& columns, std::vector<CellPtr>& cells) const
{
    if (!CheckDescriptionLength(*this, kSliderBoardLayout, text))
        return false;
    std::vector<std::string> lines;
    Util::Split(UnescapeSliderText(text), lines, "\n", true);
    // Empty lines vanish here, also between two rows of the board; they do not count as empty
    // rows.
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [](const std::string& line) { return line.empty() || line[0] == '#'; }),
                lines.end());
    // A layout of nothing but comments is a valid board without cells, not an error.
    if (lines.empty())
    {
        rows = columns = 0;
        cells.clear();
        return true;
    }
    const size_t width = lines.front().size();
    bool border = width >= 1 && lines.size() >= 1;
    for (size_t i = 0; border && i < lines.size(); ++i)
    {
        // The length is compared first, so a ragged line fails before its ends are looked at. The
        // first and last line must be X throughout, the others only at both ends.
        const std::string& line = lines[i];
        const bool edge = i == 0 || i + 1 == lines.size();
        border = line.size() == width && line.front() == 'X' && line.back() == 'X' &&
                 (!edge || line.find_first_not_of('X') == std::string::npos);
    }
    if (!border)
    {
        TARVO_LOG_ERROR(0, "Failed to parse slider board %s. Border is malformed.", GetFullName().c_str());
        return false;
    }
    // The border is not part of the grid: 7 symbols by 5 lines give 5 columns and 3 rows. The test
    // for 2 keeps the unsigned size from wrapping when a board is a single line or column of X.
    const int newColumns = width >= 2 ? int(width) - 2 : 0;
    const int newRows = lines.size() >= 2 ? int(lines.size()) - 2 : 0;
    if (!CheckDescriptionGrid(*this, kSliderBoardLayout, size_t(newColumns), size_t(newRows)))
        return false;
    // Filled row by row, so cell (x, y) stands at index y * columns + x; in a grid of 5 columns,
    // cell (2, 1) is number 7.
    std::vector<CellPtr> parsed;
    parsed.reserve(size_t(newRows) * size_t(newColumns));
    for (int y = 0; y < newRows; ++y)
        for (int x = 0; x < newColumns; ++x)
        {
            // The + 1 steps over the border line and the border column.
            const char symbol = lines[size_t(y) + 1][size_t(x) + 1];
            auto cell = std::make_shared<Cell>();
            if (!SliderCellType(symbol, cell->moveFlags, cell->targetState))
            {
                TARVO_LOG_ERROR(0, "Failed to parse slider board %s. '%c' is not valid cell type.",
                                GetFullName().c_str(), symbol);
                return false;
            }
            cell->x = x;
            cell->y = y;
            // Taken from the geometry as it stood before this parse; UpdateGeometry puts in the
            // new centre when the grid is fitted again.
            cell->position = GetCellCenter(x, y);
            parsed.push_back(std::move(cell));
        }
    rows = newRows;
    columns = newColumns;
    cells = std::move(parsed);
    return true;
}

// Parses the layout and places the blocks on the result. A layout that fails leaves a board of no
// cells, on which nothing can be picked or solved.
void CSliderBoard::RebuildBoard(bool toStart)
{
    if (ParseBoard(m_layout, m_geometry.rows, m_geometry.columns, m_cells))
    {
        // Claims come first and sizes second: ResetBlocks still places the blocks by the old cell
        // size, and the layout step in UpdateGeometry then repeats the placement with the new one.
        ResetBlocks(toStart);
        UpdateGeometry();
        return;
    }
    m_geometry.rows = m_geometry.columns = 0;
    m_cells.clear();
    m_slideStarted = false;
}

void CSliderBoard::UpdateGeometry()
{
    // Cell centres are refreshed only when Fit returns true, but the blocks are laid out in either
    // case.
    if (m_geometry.Fit(GetWidth(), GetHeight()))
        for (const CellPtr& cell : m_cells)
            cell->position = GetCellCenter(cell->x, cell->y);
    LayoutBlocks();
}

std::vector<std::shared_ptr<CSliderBlock>> CSliderBoard::GetBlocks() const
{
    // The registry holds weak pointers. The strong copies made here keep the blocks alive while a
    // caller loops, even if the registry changes meanwhile.
    std::vector<std::shared_ptr<CSliderBlock>> living;
    for (const std::weak_ptr<CSliderBlock>& entry : m_blocks)
        if (std::shared_ptr<CSliderBlock> block = entry.lock())
            living.push_back(std::move(block));
    return living;
}

void CSliderBoard::LayoutBlocks()
{
    for (const std::shared_ptr<CSliderBlock>& block : GetBlocks())
    {
        // The extents start at 0, so the pivot cell is always counted in. The default block spans
        // 2 by 3 cells: with cells of 40 by 40 it becomes 80 wide and 120 high.
        int minX = 0, minY = 0, maxX = 0, maxY = 0;
        for (const SliderGridPoint& piece : block->GetPieces())
        {
            minX = std::min(minX, piece.first);
            minY = std::min(minY, piece.second);
            maxX = std::max(maxX, piece.first);
            maxY = std::max(maxY, piece.second);
        }
        block->SetWidth(float(maxX - minX + 1) * m_geometry.cellSize.x);
        block->SetHeight(float(maxY - minY + 1) * m_geometry.cellSize.y);
        block->SetPivot(vec2(m_geometry.cellSize.x / 2.0f, m_geometry.cellSize.y / 2.0f));
        // Placed from the grid position, so a block caught between two cells lands on the centre
        // of the one it has claimed.
        const SliderGridPoint at = block->GetGridPosition();
        block->SetBoardPosition(GetCellCenter(at.first, at.second));
    }
}

// Every piece needs an existing cell that nobody claims. The block's own old claims count as well,
// so they must be cleared before asking; a block without pieces fits anywhere.
bool CSliderBoard::FitsFreeCells(const CSliderBlock& block, SliderGridPoint at) const
{
    for (const SliderGridPoint& piece : block.GetPieces())
    {
        const CellPtr cell = FindCell(at.first + piece.first, at.second + piece.second);
        if (!cell || cell->block)
            return false;
    }
    return true;
}

// Rebuilds all claims from nothing in two passes, so a block that has to go back to its start
// cannot take a cell from one that may stay. With toStart set, no block stays and all go to their
// initial positions.
void CSliderBoard::ResetBlocks(bool toStart)
{
    for (const CellPtr& cell : m_cells)
        cell->block.reset();
    m_offGrid.clear();
    const std::vector<std::shared_ptr<CSliderBlock>> blocks = GetBlocks();
    // The blocks that keep their cells claim them first; a kept cell that no
    // longer fits the grid sends its block to its start.
    std::vector<SliderGridPoint> cells(blocks.size());
    std::vector<bool> kept(blocks.size(), false);
    for (size_t i = 0; i < blocks.size(); ++i)
    {
        cells[i] = blocks[i]->GetInitialGridPosition();
        // When two kept blocks want the same cell, the one registered earlier has it and the later
        // one goes to its start.
        if (toStart || !blocks[i]->IsPlaced() || !FitsFreeCells(*blocks[i], blocks[i]->GetGridPosition()))
            continue;
        kept[i] = true;
        cells[i] = blocks[i]->GetGridPosition();
        // The cells are used without a null test because FitsFreeCells has just found one for each
        // piece.
        for (const SliderGridPoint& piece : blocks[i]->GetPieces())
            FindCell(cells[i].first + piece.first, cells[i].second + piece.second)->block = blocks[i];
    }
    for (size_t i = 0; i < blocks.size(); ++i)
    {
        const std::shared_ptr<CSliderBlock>& block = blocks[i];
        const SliderGridPoint at = cells[i];
        block->SetGridPosition(at);
        block->SetBoardPosition(GetCellCenter(at.first, at.second));
        if (kept[i])
            continue;
        bool onGrid = true;
        for (const SliderGridPoint& piece : block->GetPieces())
        {
            const int x = at.first + piece.first;
            const int y = at.second + piece.second;
            const CellPtr cell = FindCell(x, y);
            if (!cell)
            {
                // A piece outside the grid does not stop the placement: the other pieces still
                // claim their cells, but the block is noted as off the grid and DragStart refuses
                // it.
                TARVO_LOG_ERROR(0, "Cell %d, %d is does not exists.", x, y);
                onGrid = false;
                continue;
            }
            if (cell->block)
                TARVO_LOG_ERROR(0, "Cell %d, %d is already occupied.", x, y);
            cell->block = block;
        }
        if (!onGrid)
            m_offGrid.push_back(block);
    }
    LayoutBlocks();
    // Cleared so that the next solved test can report again, even for the same arrangement.
    m_solved = false;
}

bool CSliderBoard::IsOnGrid(const std::shared_ptr<CSliderBlock>& block) const
{
    // Holds for the last ResetBlocks, which empties and refills this list.
    for (const std::weak_ptr<CSliderBlock>& entry : m_offGrid)
        if (entry.lock() == block)
            return false;
    return true;
}

void CSliderBoard::RegisterBlock(const std::shared_ptr<CSliderBlock>& block)
{
    if (!block)
        return;
    m_blocks.push_back(block);
    // A block that joins late must not disturb the others, so those already placed keep their
    // cells.
    ResetBlocks(false);
}

void CSliderBoard::UnregisterBlock(const std::shared_ptr<CSliderBlock>& block)
{
    // Entries of blocks that no longer exist are swept out in the same pass.
    m_blocks.erase(std::remove_if(m_blocks.begin(), m_blocks.end(),
                                  [&](const std::weak_ptr<CSliderBlock>& entry)
                                  { return entry.expired() || entry.lock() == block; }),
                   m_blocks.end());
    // With no dragged block, the rest of the gesture runs into the early returns of DragUpdate and
    // DragEnd.
    if (m_dragged == block)
        m_dragged.reset();
    ResetBlocks(false);
}

void CSliderBoard::OnBlockChanged(const std::shared_ptr<CSliderBlock>& /*block*/)
{
    ResetBlocks();
}

vec2 CSliderBoard::GetCellCenter(int x, int y) const
{
    return m_geometry.CellCenter(x, y);
}

SliderGridPoint CSliderBoard::PointToGrid(const vec2& point) const
{
    return m_geometry.PointToCell(point);
}

CSliderBoard::CellPtr CSliderBoard::FindCell(int x, int y) const
{
    return m_geometry.At(m_cells, x, y);
}

CSliderBoard::CellPtr CSliderBoard::FindCellAtPoint(const vec2& point) const
{
    const SliderGridPoint at = PointToGrid(point);
    return FindCell(at.first, at.second);
}

std::shared_ptr<CSliderBlock> CSliderBoard::FindBlock(int x, int y) const
{
    const CellPtr cell = FindCell(x, y);
    return cell ? cell->block : nullptr;
}

std::shared_ptr<CSliderBlock> CSliderBoard::FindBlockAtPoint(const vec2& point) const
{
    const CellPtr cell = FindCellAtPoint(point);
    return cell ? cell->block : nullptr;
}

CSliderBoard::CellPtr CSliderBoard::GetNeighbourCell(const Cell& cell, SliderGridPoint offset) const
{
    return FindCell(cell.x + offset.first, cell.y + offset.second);
}

SliderGridPoint CSliderBoard::GetDirectionOffset(int direction)
{
    // Rows are counted downwards, so up is -1 in y.
    switch (direction)
    {
    case SliderLeft:
        return {-1, 0};
    case SliderRight:
        return {1, 0};
    case SliderUp:
        return {0, -1};
    case SliderDown:
        return {0, 1};
    default:
        TARVO_LOG_ERROR(0, "Unknown move direction.");
        return {0, 0};
    }
}

CSliderBoard::CellPtr CSliderBoard::GetCell(int x, int y) const
{
    // FindCell with a log entry on a miss. Walks over the grid use FindCell itself, since stepping
    // past the edge is normal there.
    CellPtr cell = FindCell(x, y);
    if (!cell)
        TARVO_LOG_ERROR(0, "Failed to locate Cell at %d, %d.", x, y);
    return cell;
}

CSliderBoard::CellPtr CSliderBoard::GetCellAtPoint(const vec2& point) const
{
    CellPtr cell = FindCellAtPoint(point);
    if (!cell)
        TARVO_LOG_ERROR(0, "Failed to locate Cell at point (%f, %f).", double(point.x), double(point.y));
    return cell;
}

std::shared_ptr<CSliderBlock> CSliderBoard::GetBlock(int x, int y) const
{
    std::shared_ptr<CSliderBlock> block = FindBlock(x, y);
    if (!block)
        TARVO_LOG_ERROR(0, "Failed to locate Block at %d, %d.", x, y);
    return block;
}

std::shared_ptr<CSliderBlock> CSliderBoard::GetBlockAtPoint(const vec2& point) const
{
    std::shared_ptr<CSliderBlock> block = FindBlockAtPoint(point);
    if (!block)
        TARVO_LOG_ERROR(0, "Failed to locate Cell at point (%f, %f).", double(point.x), double(point.y));
    return block;
}

// ---- Play

int CSliderBoard::GetAllowedMoves(const Cell& where, const std::shared_ptr<CSliderBlock>& block) const
{
    // Gives the directions in which one piece on this cell may take a single step. Without a
    // block, occupied cells do not count as obstacles and both axes are open.
    const CellPtr cell = GetCell(where.x, where.y);
    if (!cell)
        return 0;
    int moves = 0;
    const auto test = [&](int direction, int axisBit)
    {
        // Both cells must allow the axis: from a '-' cell no step leads sideways onto a '|' cell
        // (2 & 1 is 0). A neighbour claimed by the same block is free, because that piece moves
        // along with this one.
        const CellPtr next = GetNeighbourCell(*cell, GetDirectionOffset(direction));
        if (next && (next->moveFlags & axisBit) && (!next->block || !block || next->block == block))
            moves |= direction;
    };
    if (cell->moveFlags & 1)
    {
        test(SliderLeft, 1);
        test(SliderRight, 1);
    }
    if (cell->moveFlags & 2)
    {
        test(SliderUp, 2);
        test(SliderDown, 2);
    }
    // The block's own kind narrows the result further: a Horizontal block (1) loses up and down
    // even on an open cell.
    const int type = block ? block->GetBlockType() : 3;
    if (!(type & 1))
        moves &= ~int(SliderHorizontal);
    if (!(type & 2))
        moves &= ~int(SliderVertical);
    return moves;
}

bool CSliderBoard::CanMove(const Cell& cell, int direction, const std::shared_ptr<CSliderBlock>& block) const
{
    return (GetAllowedMoves(cell, block) & direction) != 0;
}

// Counts how far the block can slide each way and returns the centres of the outermost pivot
// cells. The result holds the directions in which at least one piece can step, so a set bit may
// still go with a range of 0.
int CSliderBoard::GetMoveRange(const std::shared_ptr<CSliderBlock>& block, vec2& lowest, vec2& highest) const
{
    const SliderGridPoint c = PointToGrid(block->GetBoardPosition());
    int range[4] = {0, 0, 0, 0};
    int bits = 0;
    const int directions[4] = {SliderLeft, SliderRight, SliderUp, SliderDown};
    for (int d = 0; d < 4; ++d)
    {
        const SliderGridPoint offset = GetDirectionOffset(directions[d]);
        int smallest = -1;
        for (const SliderGridPoint& piece : block->GetPieces())
        {
            // Each piece walks alone until a step is refused, and the shortest walk decides. Two
            // pieces at columns 0 and 1 of an empty row of 5 can go 4 and 3 steps right, so the
            // pivot may reach column 3.
            CellPtr cell = FindCell(c.first + piece.first, c.second + piece.second);
            int steps = 0;
            while (cell && CanMove(*cell, directions[d], block))
            {
                ++steps;
                cell = GetNeighbourCell(*cell, offset);
            }
            if (steps > 0)
                bits |= directions[d];
            smallest = smallest < 0 ? steps : std::min(smallest, steps);
        }
        range[d] = std::max(smallest, 0);
    }
    // The two corners span a box, but only the row and the column through the block were counted.
    // The rest may be blocked, which is why DragUpdate holds the other axis still.
    lowest = GetCellCenter(c.first - range[0], c.second - range[2]);
    highest = GetCellCenter(c.first + range[1], c.second + range[3]);
    return bits;
}

void CSliderBoard::CheckSolved()
{
    // Solved means that the target state of the cells is met and each block with a target stands
    // on it. A board without blocks or cells is never solved.
    const std::vector<std::shared_ptr<CSliderBlock>> blocks = GetBlocks();
    if (blocks.empty() || m_cells.empty())
        return;
    bool solved = true;
    for (const CellPtr& cell : m_cells)
        if ((cell->targetState == SliderTargetCovered && !cell->block) ||
            (cell->targetState == SliderTargetEmpty && cell->block))
        {
            solved = false;
            break;
        }
    for (size_t i = 0; solved && i < blocks.size(); ++i)
    {
        // A target with no such cell, like the default -1, sets no condition. Both coordinates are
        // needed: (-1, 2) is ignored as well.
        const SliderGridPoint target = blocks[i]->GetTargetGridPosition();
        if (FindCell(target.first, target.second) && PointToGrid(blocks[i]->GetBoardPosition()) != target)
            solved = false;
    }
    // Only the change to solved is reported. The flag is stored before the event goes out, so a
    // handler that leads back here, as a finish through Skip does, does not fire it twice.
    const bool changed = solved && !m_solved;
    m_solved = solved;
    if (changed)
        FireBoardEvent(kSliderSolved);
}

void CSliderBoard::Skip()
{
    // The blocks stay where they are; the event follows only if they already stand in a solution
    // that was not reported yet.
    m_locked = true;
    CheckSolved();
}

void CSliderBoard::Reset()
{
    // Undoes the lock of an earlier Skip, so a skipped board can be played again. "OnReset" goes
    // out last, when the blocks are back in place.
    m_locked = false;
    m_solved = false;
    ResetBlocks();
    FireBoardEvent(kSliderReset);
}

// ---- Input

vec2 CSliderBoard::ToBoard(const vec2& global) const
{
    // Gestures arrive in global coordinates, while cells and blocks are placed in the board's own.
    vec2 local;
    GlobalToLocal(local, global, true);
    return local;
}

void CSliderBoard::GetExpectedGestures(std::set<int>& kinds)
{
    kinds.insert(kDragGesture);
}

void CSliderBoard::DragStart(SDragGestureEventInfo* info)
{
    if (!info)
        return;
    // Set before the lock is tested, so it also holds for a drag on a locked board.
    info->drawPriority = kSliderNormalDrawPriority;
    if (IsInputLocked())
        return;
    const vec2 point = ToBoard(info->position);
    m_dragged = FindBlockAtPoint(point);
    // A block with a piece off the grid has no range to count from.
    if (m_dragged && (!IsOnGrid(m_dragged) || m_dragged->GetPieces().empty()))
        m_dragged.reset();
    // No axis is chosen yet; once DragUpdate settles on one, it stays until the next press.
    m_dragAxis = 0;
    // Remembers where on the block it was grabbed, so that it does not jump with its pivot to the
    // pointer.
    m_grabOffset = m_dragged ? point - m_dragged->GetBoardPosition() : vec2(0.0f, 0.0f);
    m_slideStarted = false;
}

// Moves the block's claims from one pivot cell to another. All old claims go before any new one is
// set: for pieces on columns 1 and 2 moving to 2 and 3, a single pass would claim column 2 for the
// first piece and then clear it for the second.
void CSliderBoard::MoveClaim(const std::shared_ptr<CSliderBlock>& block, const Cell& from, const Cell& to)
{
    for (const SliderGridPoint& piece : block->GetPieces())
        if (const CellPtr cell = FindCell(from.x + piece.first, from.y + piece.second))
            cell->block.reset();
    for (const SliderGridPoint& piece : block->GetPieces())
        if (const CellPtr cell = FindCell(to.x + piece.first, to.y + piece.second))
            cell->block = block;
}

void CSliderBoard::DragUpdate(SDragGestureEventInfo* info)
{
    if (!info || !m_dragged)
        return;
    const std::shared_ptr<CSliderBlock> block = m_dragged;
    const vec2 local = ToBoard(info->position);
    vec2 lowest, highest;
    // Counted anew at each update, as the claims and the cell the block stands on change during a
    // drag.
    const int bits = GetMoveRange(block, lowest, highest);
    const CellPtr start = FindCellAtPoint(block->GetBoardPosition());
    // Cells of no size give no axis to measure against (a division by zero).
    if (!start || m_geometry.cellSize.x <= 0.0f || m_geometry.cellSize.y <= 0.0f)
        return;
    const vec2 position = block->GetBoardPosition();
    // The way still missing until the pivot sits at the grabbed distance from the pointer. Grabbed
    // at 130 with the pivot at 100 the offset is 30; with the pointer at 150 the block has 20 to
    // go.
    vec2 d = local - position - m_grabOffset;
    int axis = m_dragAxis;
    if (axis == 0)
    {
        // The distance from the cell centre in cells, not in pixels: 10 off in a cell 40 wide is
        // 0.25. An axis is chosen only near a centre.
        const vec2 off((position.x - start->position.x) / m_geometry.cellSize.x,
                       (position.y - start->position.y) / m_geometry.cellSize.y);
        if (std::sqrt(off.x * off.x + off.y * off.y) < kAxisChoiceRadius)
        {
            // A pull in which neither side outweighs the other by the dominance factor chooses
            // nothing. The mask leaves 0 when no piece can go that way, so the choice stays open
            // and the block waits.
            if (std::fabs(d.x) > kAxisDominance * std::fabs(d.y))
                axis = SliderHorizontal & bits;
            else if (std::fabs(d.y) > kAxisDominance * std::fabs(d.x))
                axis = SliderVertical & bits;
        }
        if (axis == 0)
            d = vec2(0.0f, 0.0f);
    }
    else if (axis & SliderHorizontal)
        d.y = 0.0f;
    else if (axis & SliderVertical)
        d.x = 0.0f;
    else
        d = vec2(0.0f, 0.0f);
    vec2 p = position + d;
    // The ranges are never negative, so lowest does not lie past highest, as std::clamp requires.
    // A fast pointer stops the block at the last free cell.
    p.x = std::clamp(p.x, lowest.x, highest.x);
    p.y = std::clamp(p.y, lowest.y, highest.y);
    // Pins the block to the centre line of its row or column, so it cannot drift off the axis it
    // slides along.
    if (axis & SliderHorizontal)
        p.y = start->position.y;
    else if (axis & SliderVertical)
        p.x = start->position.x;
    // One update may cross several cells; the range has shown the way to be free, so the claims go
    // straight from the first cell to the last.
    const CellPtr next = FindCellAtPoint(p);
    if (next && next != start)
    {
        MoveClaim(block, *start, *next);
        block->SetGridPosition({next->x, next->y});
    }
    block->SetBoardPosition(p);
    m_dragAxis = axis;
    // The begin events wait for the first update that gets this far: a press alone does not fire
    // them.
    if (!m_slideStarted)
    {
        FireBoardEvent(kSliderSlideBegin);
        block->NotifySlideBegin();
        m_slideStarted = true;
    }
}

void CSliderBoard::DragEnd(SDragGestureEventInfo* /*info*/)
{
    if (!m_dragged)
        return;
    // Keeps the block alive through the events below, whose handlers may unregister it and so
    // clear m_dragged.
    const std::shared_ptr<CSliderBlock> block = m_dragged;
    // Snaps to the centre of the cell the pivot is over, which DragUpdate has already claimed, so
    // the claims need no change.
    if (const CellPtr cell = FindCellAtPoint(block->GetBoardPosition()))
    {
        block->SetBoardPosition(cell->position);
        block->SetGridPosition({cell->x, cell->y});
    }
    m_slideStarted = false;
    block->NotifySlideEnd();
    FireBoardEvent(kSliderSlideEnd);
    // Comes after the snap and the end events, so listeners hear of the end of the slide before
    // "OnSolved".
    CheckSolved();
    m_dragged.reset();
}

void CSliderBoard::DragCancel(SDragGestureEventInfo* info)
{
    // A cancelled drag is not undone: the block stays on the cell it has reached, and the solved
    // test runs too.
    DragEnd(info);
}

// ---- Life cycle

void CSliderBoard::Update(float timeStep)
{
    CGameObject::Update(timeStep);
}

void CSliderBoard::Destroy()
{
    m_blocks.clear();
    m_offGrid.clear();
    m_dragged.reset();
    // The cells hold strong references; without this the blocks would live as long as the cells
    // do.
    for (const CellPtr& cell : m_cells)
        cell->block.reset();
    CGameObject::Destroy();
}

void CSliderBoard::OnCreate(bool loading)
{
    CGameObject::OnCreate(loading);
    m_debugShapes = CDebugShapes::Create(GetSharedSelf());
    // While loading, the rebuild is left to OnLoad, which lets placed blocks stay on their cells.
    if (!loading)
        RebuildBoard();
}

void CSliderBoard::OnLoad()
{
    CGameObject::OnLoad();
    // Blocks a save kept stay on their cells.
    RebuildBoard(false);
}

void CSliderBoard::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CGameObject::OnPropertyChange(field);
    // A new size only fits the grid again and keeps each block on its cell, whereas a new layout
    // replaces the cells and needs the full rebuild.
    if (IsFieldNamed(field, "Width") || IsFieldNamed(field, "Height"))
        UpdateGeometry();
    else if (IsFieldNamed(field, kSliderBoardLayout))
        RebuildBoard();
}

} // namespace Tarvo

/*
 * Runs a sliding puzzle in which a click swaps a block with the board's empty block. A click
 * travels from the block to its board, which asks the minigame whether it is active, swaps the two
 * and ends the game once the groups have changed sides. The board's grid of weak pointers is the
 * shared state: it is filled either by generating blocks from the authored field lists or by
 * loading the existing child blocks, and until one of these has run clicks move nothing. A block's
 * own board position and its grid cell must agree, so every move updates both.
 */
#include "minigames/jumping_blocks/JumpingBlocks.h"

#include "kernel/Log.h"
#include "minigames/core/DescriptionLimits.h"
#include "minigames/core/MinigameLookup.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "scene/Hierarchy.h"
#include "widgets/WidgetSupport.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <cstdlib>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CJumpingBlock, 0)
TARVO_IMPLEMENT_CLASS(CJumpingBlocksBoard, 0)
TARVO_IMPLEMENT_CLASS(CJumpingBlocksMinigame, 0)

namespace
{
// One constant serves both the field registration and OnPropertyChange, which recognises the
// switch by this name; the two must stay equal.
constexpr const char* kJumpingGenerateBoard = "Generate Board";
constexpr uint32_t kJumpingBlockFieldFlag = 1;

// To the nearest whole number; past int's range (or at no number) the
// nearest end of it (0).
int RoundJumpingField(float value)
{
    // Halves go up: 2.5 gives 3, -0.5 gives 0 and -0.6 gives -1.
    const float rounded = std::floor(value + 0.5f);
    // Only a NaN differs from itself. It has to be caught before the range tests, since it would
    // fail both and reach the cast, which is undefined for it.
    if (!(rounded == rounded))
        return 0;
    // The bound is 2 to the power 31, which a float holds exactly, while the largest int has no
    // exact float. The lower test is strict because -2147483648 itself still fits an int.
    if (rounded >= 2147483648.0f)
        return std::numeric_limits<int>::max();
    if (rounded < -2147483648.0f)
        return std::numeric_limits<int>::min();
    return int(rounded);
}
} // namespace

// ---- CJumpingBlock

bool CJumpingBlock::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CJumpingBlock;
    ApplyFieldFlags(type->AddField(CreateClassField("", "Block type", &C::m_type)), kJumpingBlockFieldFlag);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Board position X", &C::m_column)), kJumpingBlockFieldFlag);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Board position Y", &C::m_row)), kJumpingBlockFieldFlag);
    return true;
}

CJumpingBlock::CJumpingBlock() = default;
CJumpingBlock::~CJumpingBlock()
{
    m_board.reset();
}

void CJumpingBlock::SetBlock(int type, unsigned column, unsigned row)
{
    m_type = type;
    SetBoardPosition(column, row);
}

void CJumpingBlock::SetBoardPosition(unsigned column, unsigned row)
{
    m_column = column;
    m_row = row;
}

std::shared_ptr<CJumpingBlocksBoard> CJumpingBlock::GetBoard()
{
    return FindOwningMinigame(*this, m_board);
}

void CJumpingBlock::Click(int kind, const vec2& position)
{
    // The base class handles every kind of click first; only the left click and the touch go on to
    // the board.
    CWidget::Click(kind, position);
    if (kind != ClickLeft && kind != ClickTouch)
        return;
    if (const std::shared_ptr<CJumpingBlocksBoard> board = GetBoard())
        board->OnBlockClicked(std::static_pointer_cast<CJumpingBlock>(GetSharedSelf()));
}

// ---- CJumpingBlocksBoard

bool CJumpingBlocksBoard::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CJumpingBlocksBoard;
    SetFieldDescription(type->AddField(CreateClassField("", "Board Size", &C::m_boardSize)), "Size of the board");
    SetFieldDescription(type->AddField(CreateClassField("", "Block Size", &C::m_blockSize)), "Size of a single block");
    SetFieldDescription(type->AddField(CreateClassVectorField("", "First Group Fields", &C::m_firstFields)),
                        "Positions of blocks from the first group");
    SetFieldDescription(type->AddField(CreateClassVectorField("", "Second Group Fields", &C::m_secondFields)),
                        "Positions of blocks from the second group");
    SetFieldDescription(type->AddField(CreateClassField("", "Empty Field", &C::m_emptyField)),
                        "Positions of excluded Fields");
    SetFieldDescription(type->AddField(CreateClassField("", "Padding", &C::m_padding)), "Free space between blocks");
    AddImageFileField(type, CreateClassField("", "First Group Texture", &C::m_firstTexture),
                      "Name of the image files to be used as a textures for elements in first group.");
    AddImageFileField(type, CreateClassField("", "Second Group Texture", &C::m_secondTexture),
                      "Name of the image files to be used as a textures for elements in second group.");
    SetFieldDescription(type->AddField(CreateClassField("", kJumpingGenerateBoard, &C::m_generate)),
                        "Change this value to regenerate board.");
    return true;
}

CJumpingBlocksBoard::CJumpingBlocksBoard() = default;
CJumpingBlocksBoard::~CJumpingBlocksBoard() = default;

int CJumpingBlocksBoard::GetColumns() const
{
    // Held at 0 or above because ResizeGrid casts the count to size_t, where a negative number
    // would turn into a huge one.
    return std::max(0, RoundJumpingField(m_boardSize.x));
}

int CJumpingBlocksBoard::GetRows() const
{
    return std::max(0, RoundJumpingField(m_boardSize.y));
}

bool CJumpingBlocksBoard::RoundField(const vec2& point, int& column, int& row) const
{
    // On a board of 3 columns, x = 2.4 gives column 2 and passes, while x = 2.6 gives column 3 and
    // is refused. MakeBlocks, GenerateBoard and IsSolved all go through this test, so they agree
    // on which authored fields count.
    column = RoundJumpingField(point.x);
    row = RoundJumpingField(point.y);
    return column >= 0 && row >= 0 && column < GetColumns() && row < GetRows();
}

std::shared_ptr<CJumpingBlocksMinigame> CJumpingBlocksBoard::GetMinigame()
{
    return FindOwningMinigame(*this, m_minigame);
}

std::shared_ptr<CJumpingBlock> CJumpingBlocksBoard::GetBlockAt(int column, int row) const
{
    // The signs are tested before the casts to size_t. The real grid sizes are used instead of
    // "Board Size", so a grid not yet filled simply gives an empty result.
    if (column < 0 || row < 0 || size_t(column) >= m_grid.size() || size_t(row) >= m_grid[size_t(column)].size())
        return nullptr;
    return m_grid[size_t(column)][size_t(row)].lock();
}

std::shared_ptr<CJumpingBlock> CJumpingBlocksBoard::GetEmptyBlock()
{
    // The weak pointer serves as a cache that expires with the block; LoadBoard and GenerateBoard
    // also reset it, because the grid it was found in is rebuilt there.
    if (std::shared_ptr<CJumpingBlock> cached = m_emptyBlock.lock())
        return cached;
    std::shared_ptr<CJumpingBlock> found;
    // The scan runs to the end of the grid, so with several blocks of type 0 the one in the
    // highest column, and there in the highest row, is taken.
    for (const std::vector<std::weak_ptr<CJumpingBlock>>& column : m_grid)
        for (const std::weak_ptr<CJumpingBlock>& cell : column)
            if (const std::shared_ptr<CJumpingBlock> block = cell.lock(); block && block->GetBlockType() == 0)
                found = block;
    m_emptyBlock = found;
    return found;
}

void CJumpingBlocksBoard::ResizeGrid()
{
    // The size is checked before any memory is taken for it. A refused size is overwritten with 0
    // x 0, after which RoundField accepts no field and the grid stays empty.
    if (!CheckContentBoard(*this, "Board Size", double(GetColumns()), double(GetRows())))
        m_boardSize = vec2(0.0f, 0.0f);
    const size_t rows = size_t(GetRows());
    m_grid.resize(size_t(GetColumns()));
    // Resizing keeps the cells that still fit along with their blocks, which is why GenerateBoard
    // clears the grid beforehand.
    for (std::vector<std::weak_ptr<CJumpingBlock>>& column : m_grid)
        column.resize(rows);
}

void CJumpingBlocksBoard::LoadBoard()
{
    std::vector<std::shared_ptr<CJumpingBlock>> blocks;
    CollectOfClass<CJumpingBlock>(*this, blocks);
    ResizeGrid();
    m_emptyBlock.reset();
    for (const std::shared_ptr<CJumpingBlock>& block : blocks)
    {
        const auto [column, row] = block->GetBoardPosition();
        // Column and row are unsigned, so this single upper test covers every bad position. It
        // also guards the direct indexing below.
        if (column >= m_grid.size() || row >= size_t(GetRows()))
        {
            TARVO_LOG_WARNING(0, "Incorrect block found: %s stands at (%u, %u), off its %d x %d board",
                              block->GetFullName().c_str(), column, row, GetColumns(), GetRows());
            continue;
        }
        std::weak_ptr<CJumpingBlock>& cell = m_grid[column][row];
        // The first block collected keeps the field. Comparing with the block itself lets a
        // repeated load over a filled grid pass without a warning.
        if (const std::shared_ptr<CJumpingBlock> holder = cell.lock(); holder && holder != block)
        {
            TARVO_LOG_WARNING(0, "Duplicate block found: %s stands at (%u, %u), already held by %s",
                              block->GetFullName().c_str(), column, row, holder->GetFullName().c_str());
            continue;
        }
        cell = block;
    }
}

// The field must lie on the board, as the cell is written without a range test; both callers check
// it with RoundField after ResizeGrid. A field already in use is only logged: the new block is
// still made and takes over the cell.
std::shared_ptr<CJumpingBlock> CJumpingBlocksBoard::MakeBlock(int column, int row, int type, const std::string& texture,
                                                              int& number)
{
    if (std::shared_ptr<CJumpingBlock> holder = GetBlockAt(column, row))
        TARVO_LOG_WARNING(0, "Field already used (X = %d Y = %d) on %s by %s", column, row, GetFullName().c_str(),
                          holder->GetFullName().c_str());
    const std::shared_ptr<CJumpingBlock> block =
        std::dynamic_pointer_cast<CJumpingBlock>(CreateChild("JumpingBlock" + std::to_string(number), "CJumpingBlock"));
    // Counted on even when the creation failed, so no two blocks of one generation are given the
    // same name.
    ++number;
    if (!block)
    {
        TARVO_LOG_ERROR(0, "Jumping blocks board %s: a block could not be made", GetFullName().c_str());
        return nullptr;
    }
    if (!texture.empty())
        block->SetTextureName(texture);
    block->SetWidth(m_blockSize);
    block->SetHeight(m_blockSize);
    // With a block size of 50 and a padding of 4 the pitch is 54, so field (2, 1) stands at (108,
    // 54).
    block->SetPosition(vec2(float(column) * Pitch(), float(row) * Pitch()));
    block->SetBlock(type, unsigned(column), unsigned(row));
    m_grid[size_t(column)][size_t(row)] = block;
    return block;
}

void CJumpingBlocksBoard::MakeBlocks(const std::vector<vec2>& fields, int type, const std::string& texture, int& number)
{
    for (const vec2& field : fields)
    {
        int column = 0;
        int row = 0;
        if (RoundField(field, column, row))
            MakeBlock(column, row, type, texture, number);
    }
}

void CJumpingBlocksBoard::GenerateBoard()
{
    // The old blocks are gathered into a list first, so that destroying them does not disturb a
    // walk over the board's children.
    std::vector<std::shared_ptr<CJumpingBlock>> old;
    CollectOfClass<CJumpingBlock>(*this, old);
    if (const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy())
        for (const std::shared_ptr<CJumpingBlock>& block : old)
            hierarchy->DestroyObject(std::static_pointer_cast<IHierarchyObject>(block));
    m_grid.clear();
    m_emptyBlock.reset();
    // Must come before the blocks are made: it gives the grid its cells and may set the board size
    // to 0, which RoundField then reads.
    ResizeGrid();
    // One counter runs through both groups and the empty block, so the names follow on from each
    // other across the three steps.
    int number = 0;
    MakeBlocks(m_firstFields, CJumpingBlock::kFirstGroup, m_firstTexture, number);
    MakeBlocks(m_secondFields, CJumpingBlock::kSecondGroup, m_secondTexture, number);
    int column = 0;
    int row = 0;
    // The empty block is a real block of type 0 with a grid cell of its own, only hidden; without
    // it GetEmptyBlock finds nothing and no click can move a block.
    if (RoundField(m_emptyField, column, row))
        if (const std::shared_ptr<CJumpingBlock> empty =
                MakeBlock(column, row, CJumpingBlock::kEmptyBlock, std::string(), number))
            empty->SetVisible(false);
}

bool CJumpingBlocksBoard::HoldsAtOwnField(const CJumpingBlock& block) const
{
    // Besides finding blocks left out at load, a true result proves that the position is a valid
    // grid index, which OnBlockClicked relies on when it writes the cells.
    const auto [column, row] = block.GetBoardPosition();
    if (column >= m_grid.size() || row >= m_grid[column].size())
        return false;
    return m_grid[column][row].lock().get() == &block;
}

void CJumpingBlocksBoard::OnBlockClicked(const std::shared_ptr<CJumpingBlock>& block)
{
    const std::shared_ptr<CJumpingBlocksMinigame> minigame = GetMinigame();
    if (!minigame || !minigame->IsActive() || !block)
        return;
    const std::shared_ptr<CJumpingBlock> empty = GetEmptyBlock();
    // A block the grid does not hold where it says it stands names no field.
    if (!empty || !HoldsAtOwnField(*block) || !HoldsAtOwnField(*empty))
        return;
    // Both positions are copies, so they keep the old values while the blocks are given new ones
    // below.
    const auto [emptyColumn, emptyRow] = empty->GetBoardPosition();
    const auto [column, row] = block->GetBoardPosition();
    const int dx = std::abs(int(emptyColumn) - int(column));
    const int dy = std::abs(int(emptyRow) - int(row));
    // With the empty block at (2, 3), a block at (0, 3) has dx 2 and dy 0 and may jump; one at (1,
    // 2) has 1 and 1 and may not. What stands on the field between is not looked at.
    if (!((dy == 0 && dx <= 2) || (dx == 0 && dy <= 2)))
        return;
    // Kept before the empty block is moved, as its old place would otherwise be lost. Screen
    // place, board position and grid cell are then all exchanged, which keeps HoldsAtOwnField true
    // for both blocks.
    const vec2 emptyPlace = empty->GetPosition();
    empty->SetPosition(block->GetPosition());
    empty->SetBoardPosition(column, row);
    block->SetPosition(emptyPlace);
    block->SetBoardPosition(emptyColumn, emptyRow);
    m_grid[emptyColumn][emptyRow] = block;
    m_grid[column][row] = empty;
    if (IsSolved())
        minigame->FinishGame();
}

bool CJumpingBlocksBoard::IsSolved() const
{
    const auto holds = [this](const std::vector<vec2>& fields, int type)
    {
        for (const vec2& field : fields)
        {
            int column = 0;
            int row = 0;
            // A listed field off the board never received a block from MakeBlocks, so it is
            // skipped here; otherwise the board could not be solved. A field on the board without
            // a block does count as unsolved.
            if (!RoundField(field, column, row))
                continue;
            const std::shared_ptr<CJumpingBlock> block = GetBlockAt(column, row);
            if (!block || block->GetBlockType() != type)
                return false;
        }
        return true;
    };
    // The types are crossed on purpose: the first group's fields must hold the second group and
    // the other way round. The empty block's final field is not tested.
    return holds(m_firstFields, CJumpingBlock::kSecondGroup) && holds(m_secondFields, CJumpingBlock::kFirstGroup);
}

void CJumpingBlocksBoard::ArrangeSolved()
{
    std::vector<std::shared_ptr<CJumpingBlock>> blocks;
    CollectOfClass<CJumpingBlock>(*this, blocks);
    const auto place = [this, &blocks](const std::vector<vec2>& fields, int type)
    {
        // The cursor only moves forward, so each block is placed at most once. When the blocks of
        // the type run out, the remaining fields get none.
        size_t cursor = 0;
        for (const vec2& field : fields)
        {
            while (cursor < blocks.size() && blocks[cursor]->GetBlockType() != type)
                ++cursor;
            if (cursor == blocks.size())
                return;
            blocks[cursor++]->SetPosition(Pitch() * field);
        }
    };
    place(m_firstFields, CJumpingBlock::kSecondGroup);
    place(m_secondFields, CJumpingBlock::kFirstGroup);
}

void CJumpingBlocksBoard::Destroy()
{
    for (std::vector<std::weak_ptr<CJumpingBlock>>& column : m_grid)
        column.clear();
    m_grid.clear();
    m_firstFields.clear();
    m_secondFields.clear();
    CWidget::Destroy();
}

void CJumpingBlocksBoard::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CWidget::OnPropertyChange(field);
    // Lowering the switch is a change of the same field, so the test of its value keeps that
    // change from generating the board again.
    if (!IsFieldNamed(field, kJumpingGenerateBoard) || !m_generate)
        return;
    GenerateBoard();
    // Lowered before the change is announced, so a notification that comes back here stops at the
    // test above.
    m_generate = false;
    PropertyChanged(field);
}

// ---- CJumpingBlocksMinigame

bool CJumpingBlocksMinigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& /*type*/)
{
    return true;
}

CJumpingBlocksMinigame::CJumpingBlocksMinigame() = default;
CJumpingBlocksMinigame::~CJumpingBlocksMinigame() = default;

void CJumpingBlocksMinigame::InitializeGame()
{
    // The base set-up runs first; the boards are then looked up in the subtree and fill their
    // grids from their blocks.
    CBaseMinigame::InitializeGame();
    std::vector<std::shared_ptr<CJumpingBlocksBoard>> boards;
    CollectOfClass<CJumpingBlocksBoard>(*this, boards);
    for (const std::shared_ptr<CJumpingBlocksBoard>& board : boards)
        board->LoadBoard();
}

void CJumpingBlocksMinigame::AutoSolve()
{
    CBaseMinigame::AutoSolve();
    std::vector<std::shared_ptr<CJumpingBlocksBoard>> boards;
    CollectOfClass<CJumpingBlocksBoard>(*this, boards);
    for (const std::shared_ptr<CJumpingBlocksBoard>& board : boards)
        board->ArrangeSolved();
}

void RegisterJumpingBlocksClasses()
{
    // The returned type infos are dropped; the calls are made only for their effect.
    CJumpingBlock::GetStaticTypeInfo();
    CJumpingBlocksBoard::GetStaticTypeInfo();
    CJumpingBlocksMinigame::GetStaticTypeInfo();
}

std::shared_ptr<CJumpingBlocksBoard> CJumpingBlocksBoard::GetSelf()
{
    return std::dynamic_pointer_cast<CJumpingBlocksBoard>(GetSharedSelf());
}
} // namespace Tarvo

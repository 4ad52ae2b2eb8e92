/*
 * Runs a board game on shifted rows with six neighbours per block, where the player locks a free
 * block each turn and the prey steps towards the nearest border. A click makes the block the
 * pending selection; once the select scenario has ended, the block is locked and the prey's next
 * step is searched. A prey without a free neighbour finishes the game, while a step onto the
 * border leads through the game over scenario to a new board. The board holds weak pointers to
 * blocks that live in the hierarchy, so it has to be indexed before blocks can be looked up.
 */
#include "minigames/catch_prey/CatchPrey.h"

#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "kernel/Random.h"
#include "minigames/core/DescriptionLimits.h"
#include "minigames/core/MinigameLookup.h"
#include "objects/Scenario.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "widgets/Widget.h"
#include "widgets/WidgetSupport.h"

#include <cmath>
#include <deque>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CCatchPreyBlock, 0)
TARVO_IMPLEMENT_CLASS(CCatchPreyMinigame, 0)

namespace
{
constexpr const char* kPreyScenarioEnd = "OnEnd";
// These two names are used both to register the functions and to connect the scenarios' end
// triggers to them, so the two places cannot drift apart.
constexpr const char* kPreySelectEnd = "OnSelectObjectScenarioEnd";
constexpr const char* kPreyGameOverEnd = "OnGameOverScenarioEnd";

// The neighbour offsets of the six directions (upper left first, clockwise)
// for an even and an odd row.
constexpr int kPreyEven[6][2] = {{-1, -1}, {0, -1}, {1, 0}, {0, 1}, {-1, 1}, {-1, 0}};
constexpr int kPreyOdd[6][2] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 0}};
} // namespace

// ---- CCatchPreyBlock

bool CCatchPreyBlock::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CCatchPreyBlock;
    ApplyFieldFlags(type->AddField(CreateClassField("", "BoardPositionX", &C::m_x)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "BoardPositionY", &C::m_y)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "BlockType", &C::m_type)), kFieldReadOnly);
    return true;
}

CCatchPreyBlock::CCatchPreyBlock() = default;
CCatchPreyBlock::~CCatchPreyBlock() = default;

std::shared_ptr<CCatchPreyMinigame> CCatchPreyBlock::GetMinigame()
{
    return FindOwningMinigame(*this, m_owner);
}

void CCatchPreyBlock::SetBoardPosition(uint32_t x, uint32_t y)
{
    m_x = x;
    m_y = y;
}

void CCatchPreyBlock::Click(int kind, const vec2& position)
{
    CPanel::Click(kind, position);
    if (kind != ClickLeft && kind != ClickTouch)
        return;
    const std::shared_ptr<CCatchPreyMinigame> minigame = GetMinigame();
    // Locked blocks and the prey's own block ignore the click, so a turn is not spent on them.
    if (!minigame || !minigame->IsActive() || m_type != CatchPreyFree)
        return;
    minigame->OnBlockPressed(GetSelf());
}

// ---- CCatchPreyMinigame

bool CCatchPreyMinigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CCatchPreyMinigame;
    SetFieldDescription(type->AddField(CreateClassField("", "Block size", &C::m_blockSize)), "Size of a single block.");
    SetDefaultFieldGroup("Row Shift");
    SetFieldDescription(type->AddField(CreateClassField("", "Row Horizontal Shift", &C::m_rowShiftX)),
                        "Horizontal shift between first and second row.");
    SetFieldDescription(type->AddField(CreateClassField("", "Row Vertical Shift", &C::m_rowShiftY)),
                        "Additional vertical shift between rows.");
    SetDefaultFieldGroup("");
    SetFieldDescription(type->AddField(CreateClassField("", "Board Width", &C::m_width)), "Number of blocks in a row.");
    SetFieldDescription(type->AddField(CreateClassField("", "Board Height", &C::m_height)), "Number of rows on board.");
    SetDefaultFieldGroup("Textures");
    AddImageFileField(type, CreateClassField("", "Normal Block Texture", &C::m_normalTexture),
                      "Name of the image file to be used as a texture for normal blocks.");
    AddImageFileField(type, CreateClassField("", "Locked Block Texture", &C::m_lockedTexture),
                      "Name of the image file to be used as a texture for locked blocks.");
    AddImageFileField(type, CreateClassField("", "Runaway Block Texture", &C::m_runawayTexture),
                      "Name of the image file to be used as a texture for runaway block.");
    SetDefaultFieldGroup("");
    SetFieldDescription(type->AddField(CreateClassField("", "Blocks Locked At Start", &C::m_lockedAtStart)),
                        "Number of random blocks that should be locked at start.");
    SetFieldDescription(type->AddField(CreateClassField("", "Select Object Scenario", &C::m_selectScenario)),
                        "Scenario that should be played when player presses a normal block");
    SetFieldDescription(type->AddField(CreateClassField("", "Select Object Group", &C::m_selectGroup)),
                        "A widget which should be moved to the position of block pressed by player before playing "
                        "the Select Object Scenario.");
    SetFieldDescription(type->AddField(CreateClassField("", "Game Over Scenario", &C::m_gameOverScenario)),
                        "Scenario that should be played when player fails to catch the prey");
    type->AddFunction(CreateFunctionDef(kPreySelectEnd, &C::OnSelectObjectScenarioEnd, 0));
    type->AddFunction(CreateFunctionDef(kPreyGameOverEnd, &C::OnGameOverScenarioEnd, 0));
    return true;
}

CCatchPreyMinigame::CCatchPreyMinigame() = default;
CCatchPreyMinigame::~CCatchPreyMinigame() = default;

std::shared_ptr<IHierarchyObject> CCatchPreyMinigame::ElementGroup()
{
    if (std::shared_ptr<IHierarchyObject> group = FindChildByName(kElementsGroup))
        return group;
    return CreateChild(kElementsGroup, "CGroup");
}

// Rebuilds the board from the blocks found below the minigame, placing each by its own stored
// position. Blocks outside the current size are destroyed: on a board 9 wide, one with x = 9 goes.
// Refused dimensions turn into a 0 x 0 board, which removes all the blocks found. With report set,
// each removal from a valid board is logged.
void CCatchPreyMinigame::IndexBlocks(bool report)
{
    std::vector<std::shared_ptr<CCatchPreyBlock>> blocks;
    for (const std::shared_ptr<CHierarchyObject>& child : GetChildren())
        CollectOfClass<CCatchPreyBlock>(*child, blocks);
    if (!CheckContentBoard(*this, "Board Width", "Board Height", double(m_width), double(m_height)))
    {
        // The board is empty: its saved blocks go without a line each.
        m_width = 0;
        m_height = 0;
        report = false;
    }
    m_board.assign(m_width, std::vector<std::weak_ptr<CCatchPreyBlock>>(m_height));
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    for (const std::shared_ptr<CCatchPreyBlock>& block : blocks)
    {
        if (block->GetBoardX() < m_width && block->GetBoardY() < m_height)
        {
            m_board[block->GetBoardX()][block->GetBoardY()] = block;
            continue;
        }
        if (report)
            TARVO_LOG_ERROR(1, "Loading board error! Unknown elements found! %s stands at %u, %u outside the %u x %u board of %s.",
                            block->GetFullName().c_str(), block->GetBoardX(), block->GetBoardY(), m_width, m_height,
                            GetFullName().c_str());
        if (hierarchy)
            hierarchy->DestroyObject(std::static_pointer_cast<IHierarchyObject>(block));
    }
}

// Takes the saved board as it is, with its block types, and finds the prey by type. Cells without
// a block are logged and stay empty; the lookups return null for them.
void CCatchPreyMinigame::LoadBoard()
{
    ElementGroup();
    IndexBlocks(true);
    for (uint32_t x = 0; x < m_width; ++x)
        for (uint32_t y = 0; y < m_height; ++y)
        {
            const std::shared_ptr<CCatchPreyBlock> block = m_board[x][y].lock();
            if (!block)
                TARVO_LOG_ERROR(1, "Loading board error! Not all elements found! %s has no block at %u, %u.",
                                GetFullName().c_str(), x, y);
            else if (block->GetBlockType() == CatchPreyRunaway)
                m_runaway = block;
        }
}

// Odd rows are shifted right whatever the sign of the shift, as the neighbour tables expect. With
// blocks of 50 x 40, a row shift of 25 and a vertical shift of -10, cell (2, 3) lands at x = 2 *
// 50 + 25 = 125 and y = 3 * 30 = 90.
vec2 CCatchPreyMinigame::GetBlockPosition(uint32_t x, uint32_t y) const
{
    const float shift = (y % 2 == 1) ? std::fabs(m_rowShiftX) : 0.0f;
    return vec2(float(x) * m_blockSize.x + shift, float(y) * (m_blockSize.y + m_rowShiftY));
}

const std::string& CCatchPreyMinigame::TextureOf(int32_t type) const
{
    return type == CatchPreyLocked ? m_lockedTexture : type == CatchPreyRunaway ? m_runawayTexture : m_normalTexture;
}

// Type and texture are changed together here, so a block looks like what it is. A null block is
// ignored, which lets callers pass an empty cell or a missing neighbour.
void CCatchPreyMinigame::SetType(const std::shared_ptr<CCatchPreyBlock>& block, int32_t type)
{
    if (!block)
        return;
    block->SetBlockType(type);
    block->SetTextureName(TextureOf(type));
}

void CCatchPreyMinigame::GenerateBoard()
{
    const std::shared_ptr<IHierarchyObject> group = ElementGroup();
    // Indexing is silent here, because blocks left outside after the board was made smaller are
    // expected.
    IndexBlocks(false);
    for (uint32_t x = 0; x < m_width; ++x)
        for (uint32_t y = 0; y < m_height; ++y)
        {
            // Existing blocks are reused and reset, so a new round creates blocks just for the
            // empty cells.
            std::shared_ptr<CCatchPreyBlock> block = m_board[x][y].lock();
            if (!block && group)
            {
                block = std::dynamic_pointer_cast<CCatchPreyBlock>(
                    group->CreateChild("Element_" + std::to_string(x) + "_" + std::to_string(y), "CCatchPreyBlock"));
                m_board[x][y] = block;
            }
            if (!block)
                continue;
            block->SetBoardPosition(x, y);
            block->SetWidth(m_blockSize.x);
            block->SetHeight(m_blockSize.y);
            block->SetCenterPivot(true);
            block->SetPosition(GetBlockPosition(x, y));
            SetType(block, CatchPreyFree);
        }
    m_runaway.reset();
    // An empty board ends here, since the random cells below are taken modulo the width and
    // height.
    if (m_width == 0 || m_height == 0)
        return;
    if (!CheckContentCount(*this, "Blocks Locked At Start", double(m_lockedAtStart)))
        m_lockedAtStart = 0;
    // The same cell can be drawn twice, so the count is an upper limit for the locked blocks.
    for (uint32_t i = 0; i < m_lockedAtStart; ++i)
    {
        const uint32_t x = NextRandom() % m_width;
        const uint32_t y = NextRandom() % m_height;
        SetType(m_board[x][y].lock(), CatchPreyLocked);
    }
    // The prey is placed after the locks and overrides one that fell on the middle cell. On a
    // board of 11 x 10 the middle is (5, 5).
    const std::shared_ptr<CCatchPreyBlock> middle = m_board[m_width / 2][m_height / 2].lock();
    SetType(middle, CatchPreyRunaway);
    m_runaway = middle;
}

std::shared_ptr<CCatchPreyBlock> CCatchPreyMinigame::GetBlock(uint32_t x, uint32_t y) const
{
    // Tested against the board itself rather than the width and height fields, so a lookup before
    // indexing or after Destroy returns null.
    if (x >= m_board.size() || y >= m_board[x].size())
        return nullptr;
    return m_board[x][y].lock();
}

std::shared_ptr<CCatchPreyBlock> CCatchPreyMinigame::GetNeighbour(const std::shared_ptr<CCatchPreyBlock>& block,
                                                                  int direction) const
{
    if (!block || direction < 0 || direction >= kDirections)
        return nullptr;
    // The parity of the row picks the table. Upper left of (3, 2), in an even row, is (2, 1);
    // upper left of (3, 3), in an odd row, is (3, 2).
    const int(&offset)[2] = (block->GetBoardY() % 2 == 0 ? kPreyEven : kPreyOdd)[direction];
    // Signed arithmetic lets a step off the left or top edge show as -1; in uint32_t it would wrap
    // to a huge index.
    const int64_t x = int64_t(block->GetBoardX()) + offset[0];
    const int64_t y = int64_t(block->GetBoardY()) + offset[1];
    if (x < 0 || y < 0)
        return nullptr;
    return GetBlock(uint32_t(x), uint32_t(y));
}

bool CCatchPreyMinigame::IsBorderBlock(const std::shared_ptr<CCatchPreyBlock>& block) const
{
    if (!block)
        return false;
    const uint32_t x = block->GetBoardX();
    const uint32_t y = block->GetBoardY();
    // Adding one to the position, not subtracting it from the size, avoids an unsigned wrap when
    // the size is 0.
    return x == 0 || y == 0 || x + 1 >= m_width || y + 1 >= m_height;
}

// Finds the prey's next step by a breadth-first search over free blocks. The first border block
// reached is a nearest one, with ties going to the earlier direction in the tables. If no border
// can be reached, the prey moves to a random free neighbour. Getting the prey's own block back
// means that it is caught; null comes back just for a null argument.
std::shared_ptr<CCatchPreyBlock> CCatchPreyMinigame::GetNextRunningBlock(const std::shared_ptr<CCatchPreyBlock>& runaway)
{
    if (!runaway)
        return nullptr;
    for (const auto& column : m_board)
        for (const std::weak_ptr<CCatchPreyBlock>& cell : column)
            if (const std::shared_ptr<CCatchPreyBlock> block = cell.lock())
            {
                // The search marks live in the blocks, so those of the previous turn have to be
                // wiped, or blocks visited then would be skipped now.
                block->SetVisited(false);
                block->SetSearchParent(nullptr);
            }
    std::deque<std::shared_ptr<CCatchPreyBlock>> queue{runaway};
    runaway->SetVisited(true);
    std::shared_ptr<CCatchPreyBlock> exit;
    while (!queue.empty() && !exit)
    {
        const std::shared_ptr<CCatchPreyBlock> current = queue.front();
        queue.pop_front();
        for (int d = 0; d < kDirections && !exit; ++d)
        {
            const std::shared_ptr<CCatchPreyBlock> next = GetNeighbour(current, d);
            if (!next || next->GetBlockType() != CatchPreyFree || next->IsVisited())
                continue;
            next->SetVisited(true);
            next->SetSearchParent(current);
            queue.push_back(next);
            if (IsBorderBlock(next))
                exit = next;
        }
    }
    if (exit)
    {
        std::shared_ptr<CCatchPreyBlock> step = exit;
        // Walks back from the exit until the parent is the prey's block, leaving the first block
        // of the path. For prey, A, B, exit it returns A; if the exit is itself a neighbour, the
        // loop does not run.
        for (std::shared_ptr<CCatchPreyBlock> parent = step->GetSearchParent().lock(); parent && parent != runaway;
             parent = step->GetSearchParent().lock())
            step = parent;
        return step;
    }
    bool free = false;
    for (int d = 0; d < kDirections; ++d)
        if (const std::shared_ptr<CCatchPreyBlock> next = GetNeighbour(runaway, d))
            free = free || next->GetBlockType() == CatchPreyFree;
    if (!free)
        return runaway;
    // All six directions are tried from a random start, wrapping round: a start of 4 gives 4, 5,
    // 0, 1, 2, 3. As one neighbour is known to be free, the loop finds it.
    const int start = int(NextRandom() % kDirections);
    for (int k = 0; k < kDirections; ++k)
        if (const std::shared_ptr<CCatchPreyBlock> next = GetNeighbour(runaway, (start + k) % kDirections);
            next && next->GetBlockType() == CatchPreyFree)
            return next;
    TARVO_LOG_ERROR(0, "Something is wrong with finding next block");
    return runaway;
}

void CCatchPreyMinigame::OnBlockPressed(const std::shared_ptr<CCatchPreyBlock>& block)
{
    // A selection still pending blocks further presses, so one turn is settled before the next
    // begins.
    if (!block || m_selected.lock())
        return;
    if (const std::shared_ptr<CScenario> over = m_gameOverScenario.lock(); over && over->IsPlaying())
        return;
    m_selected = block;
    const std::shared_ptr<CWidget> group = m_selectGroup.lock();
    const std::shared_ptr<CScenario> select = m_selectScenario.lock();
    // The scenario is played if both it and the group are set; otherwise the turn is settled at
    // once.
    if (group && select)
    {
        group->SetPosition(block->GetPosition());
        select->Play();
        return;
    }
    OnSelectObjectScenarioEnd();
}

// Settles the turn, called by the scenario's end trigger or directly. Without a pending selection
// it does nothing, so an end that belongs to no press changes nothing.
void CCatchPreyMinigame::OnSelectObjectScenarioEnd()
{
    const std::shared_ptr<CCatchPreyBlock> selected = m_selected.lock();
    if (!selected)
        return;
    // The block is locked before the search, so the prey already has to go round it in this turn.
    SetType(selected, CatchPreyLocked);
    m_selected.reset();
    if (const std::shared_ptr<CWidget> group = m_selectGroup.lock())
        group->SetVisible(false);
    const std::shared_ptr<CCatchPreyBlock> runaway = m_runaway.lock();
    if (!runaway)
        return;
    const std::shared_ptr<CCatchPreyBlock> next = GetNextRunningBlock(runaway);
    if (next == runaway)
    {
        FinishGame();
        return;
    }
    SetType(runaway, CatchPreyFree);
    SetType(next, CatchPreyRunaway);
    // Stored before the border test: without a game over scenario the board is generated anew
    // right below, which picks a new prey block that a later assignment would overwrite.
    m_runaway = next;
    if (!IsBorderBlock(next))
        return;
    if (const std::shared_ptr<CScenario> over = m_gameOverScenario.lock())
        over->Play();
    else
        OnGameOverScenarioEnd();
}

void CCatchPreyMinigame::OnGameOverScenarioEnd()
{
    GenerateBoard();
}

void CCatchPreyMinigame::InitializeGame()
{
    CBaseMinigame::InitializeGame();
    if (const std::shared_ptr<CScenario> select = m_selectScenario.lock())
        select->ConnectUniqueTriggerTo(kPreyScenarioEnd, GetSharedSelf(), kPreySelectEnd);
    if (const std::shared_ptr<CScenario> over = m_gameOverScenario.lock())
        over->ConnectUniqueTriggerTo(kPreyScenarioEnd, GetSharedSelf(), kPreyGameOverEnd);
    LoadBoard();
}

void CCatchPreyMinigame::AutoSolve()
{
    // The select scenario goes first, because its end handler can start the game over scenario.
    // The prey is looked up after both, since those handlers can move it or generate a new board.
    if (const std::shared_ptr<CScenario> select = m_selectScenario.lock(); select && select->IsPlaying())
        select->FastForward();
    if (const std::shared_ptr<CScenario> over = m_gameOverScenario.lock(); over && over->IsPlaying())
        over->FastForward();
    // The prey shown caught: every neighbour locked, also in the saved board.
    const std::shared_ptr<CCatchPreyBlock> runaway = m_runaway.lock();
    for (int d = 0; runaway && d < kDirections; ++d)
        SetType(GetNeighbour(runaway, d), CatchPreyLocked);
    CBaseMinigame::AutoSolve();
}

// Missing neighbours and locked ones both count as closed, as in the search. A board without a
// prey does not count as solved.
bool CCatchPreyMinigame::StandsSolved() const
{
    const std::shared_ptr<CCatchPreyBlock> runaway = m_runaway.lock();
    if (!runaway)
        return false;
    for (int d = 0; d < kDirections; ++d)
        if (const std::shared_ptr<CCatchPreyBlock> next = GetNeighbour(runaway, d);
            next && next->GetBlockType() == CatchPreyFree)
            return false;
    return true;
}

void CCatchPreyMinigame::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CBaseMinigame::OnPropertyChange(field);
    // A change of layout generates the board again, which discards the present locks and draws new
    // ones. The number of locked blocks is not in the list, so a new value waits for the next
    // generation.
    for (const char* name : {"Board Width", "Board Height", "Block size", "Row Horizontal Shift", "Row Vertical Shift"})
        if (IsFieldNamed(field, name))
        {
            GenerateBoard();
            return;
        }
}

void CCatchPreyMinigame::Destroy()
{
    m_board.clear();
    m_selected.reset();
    m_runaway.reset();
    CBaseMinigame::Destroy();
}

void RegisterCatchPreyClasses()
{
    // The returned type info is not needed; the calls are made for their effect of setting up the
    // classes.
    CCatchPreyBlock::GetStaticTypeInfo();
    CCatchPreyMinigame::GetStaticTypeInfo();
}

std::shared_ptr<CCatchPreyBlock> CCatchPreyBlock::GetSelf()
{
    return std::dynamic_pointer_cast<CCatchPreyBlock>(GetSharedSelf());
}

std::shared_ptr<CCatchPreyMinigame> CCatchPreyMinigame::GetSelf()
{
    return std::dynamic_pointer_cast<CCatchPreyMinigame>(GetSharedSelf());
}
} // namespace Tarvo

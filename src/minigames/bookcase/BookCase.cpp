/*
 * Runs a sliding puzzle of books: a book moves one cell sideways, up or down into an empty cell
 * until the books stand on their home cells. InitializeGame gathers the pieces into rows, pads
 * short rows with empty cells, records home cells and, the first time, shuffles. A press or a drag
 * becomes a direction, which CheckMove tries as a probe and TryMoveInDirection carries out through
 * MoveSelected and MoveBlock. m_blocks owns the cells and m_board refers to them weakly by row and
 * column, so both are filled and cleared together. While the game is active, Update looks for the
 * solved state.
 */
#include "minigames/bookcase/BookCase.h"

#include "core/Kelm.h"
#include "game/services/CustomAction.h"
#include "input/GestureEvents.h"
#include "input/Input.h"
#include "kernel/Log.h"
#include "kernel/Random.h"
#include "minigames/core/MinigameObject.h"
#include "minigames/core/Tasks.h"
#include "minigames/object_grid/ObjectGrid.h"
#include "objects/Scenario.h"
#include "objects/Track.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "reflection/Trigger.h"
#include "values/IntRange.h"
#include "widgets/Widget.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>
#include <vector>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CBookCaseMinigame, 0)

namespace
{
constexpr int kShuffleMoves = 100;
// Bounds the draws, since many hit an empty cell, a fixed book or one with no free side; without a
// bound a case where nothing can move would loop for ever.
constexpr int kShuffleAttempts = 1000;
// Share of the first book's width by which a book may stand off its column and still count as in
// it.
constexpr float kGapTolerance = 0.75f;
// Farther than any screen reaches, and twice it still an int.
constexpr int kFarPixels = 1 << 29;

// The four directions in the order a free side is looked for.
constexpr int kBookDirections[4][2] = {{1, 0}, {0, -1}, {-1, 0}, {0, 1}};

int SignOf(int value)
{
    return (value > 0) - (value < 0);
}

// A draw of 0 .. count - 1 from the engine's random source, as a share of 10000.
int DrawBookIndex(size_t count)
{
    // 10000 is never drawn, so the share stays below 1 and the index below count: 9999 with 3
    // cells gives 2.9997, cut to 2. A count of 0 gives 0, which GetBlock turns down for an empty
    // row.
    const int draw = int(NextRandom() % 10000u);
    return int(float(draw) / 10000.0f * float(count));
}

// Empty while there is no engine object, so callers test the result before use.
std::shared_ptr<IInput> BookCaseInput()
{
    IKelm* const kelm = CKelm::Kelm();
    return kelm ? kelm->GetInput() : nullptr;
}
} // namespace

// ---- CBookBlock

TARVO_IMPLEMENT_CLASS(CBookBlock, kClassAbstract | kClassHiddenInLists)

bool CBookBlock::RegisterFields(const std::shared_ptr<CClassTypeInfo>& /*type*/)
{
    // There are no fields to register: the home cell is kept by the piece, through its saved
    // index.
    return true;
}

// With load set, the home cell comes from the piece's saved index, so SetCurrentCell does not take
// the shuffled place for the home.
CBookBlock::CBookBlock(const std::shared_ptr<CMinigameObject>& piece, bool load) : CBaseMinigameElement(piece)
{
    if (load)
        LoadHomeCell();
}

CBookBlock::~CBookBlock() = default;

// For a sliding book this is where the slide ends, not where the book is drawn. Moves, the key's
// entry and the skip therefore work with cell places even while books are under way. An empty cell
// has no piece and answers with its own stored position.
vec2 CBookBlock::GetPosition() const
{
    const std::shared_ptr<CMinigameObject> piece = GetOwner();
    if (!piece)
        return m_position;
    // Both answers are relative to the book's parent, so a board standing
    // anywhere on the screen compares like with like.
    if (const std::shared_ptr<CPathWalker> walker = GetMoveTask())
        return walker->GetLocalDestination();
    return piece->GetPosition();
}

void CBookBlock::SetPosition(vec2 position)
{
    if (const std::shared_ptr<CMinigameObject> piece = GetOwner())
        piece->SetPosition(position);
    else
        m_position = position;
}

// An empty cell counts as in place, so it never holds back the solved state. A book on its home
// cell that is still sliding does not count yet, which lets the last slide run out before the case
// is solved.
bool CBookBlock::IsInPlace() const
{
    if (IsObjectGone())
        return true;
    return m_row == m_homeRow && m_column == m_homeColumn && !GetMoveTask();
}

// Records where the book stands now; the first call for a book without a home (row -1) also makes
// that cell its home and saves it. A book first placed at row 0, column 2 and later moved to row
// 1, column 2 keeps 0, 2 as its home. Empty cells never get one.
void CBookBlock::SetCurrentCell(int row, int column)
{
    m_row = row;
    m_column = column;
    if (!IsObjectGone() && m_homeRow == -1)
    {
        m_homeRow = row;
        m_homeColumn = column;
        StoreHomeCell();
    }
}

void CBookBlock::LoadHomeCell()
{
    if (const std::shared_ptr<CMinigameObject> piece = GetOwner())
        piece->GetSavedIndex(m_homeRow, m_homeColumn);
}

void CBookBlock::StoreHomeCell() const
{
    if (const std::shared_ptr<CMinigameObject> piece = GetOwner())
        piece->SetSavedIndex(m_homeRow, m_homeColumn);
}

// A walker that has finished but still exists counts as none, so callers need only test for null
// to know whether the book is sliding.
std::shared_ptr<CPathWalker> CBookBlock::GetMoveTask() const
{
    std::shared_ptr<CPathWalker> walker = m_moveTask.lock();
    return walker && !walker->IsFinished() ? walker : nullptr;
}

// ---- CBookCaseMinigame

bool CBookCaseMinigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CBookCaseMinigame;
    SetFieldDescription(type->AddField(CreateClassField("", "Key object", &C::m_keyObject)), "Key object");
    SetFieldDescription(type->AddField(CreateClassField("", "Arrow scenario", &C::m_arrowScenario)),
                        "Select a scenario to be shown over the arrow on mouse over.");
    SetFieldDescription(type->AddField(CreateClassField("", "Action on move block", &C::m_moveAction)),
                        "Select a custom action to be fired when a block is moved.");
    // ConnectPiece names these functions by string when it connects the triggers, so a name
    // changed here must change there too.
    type->AddFunction(CreateFunctionDef("CursorOverBlock", &C::CursorOverBlock, 0));
    type->AddFunction(CreateFunctionDef("CursorLeaveBlock", &C::CursorLeaveBlock, 0));
    type->AddFunction(CreateFunctionDef("BlockPressed", &C::BlockPressed, 0));
    type->AddFunction(CreateFunctionDef("BlockDragStart", &C::BlockDragStart, 0));
    type->AddFunction(CreateFunctionDef("BlockDragged", &C::BlockDragged, 0));
    return true;
}

CBookCaseMinigame::CBookCaseMinigame() = default;
CBookCaseMinigame::~CBookCaseMinigame() = default;

void CBookCaseMinigame::Destroy()
{
    m_board.clear();
    m_blocks.clear();
    m_selected.reset();
    m_hovered.reset();
    m_dragPiece.reset();
    CBaseMinigame::Destroy();
}

// Looks a cell up by its piece and gives its row and column. The static cast relies on the board
// being filled with CBookBlock cells alone, as InitializeGame and FillRowGaps do.
std::shared_ptr<CBookBlock> CBookCaseMinigame::FindBlockOnBoard(const std::shared_ptr<CMinigameObject>& piece,
                                                                int& row, int& column) const
{
    return std::static_pointer_cast<CBookBlock>(FindElementOnBoard(piece, row, column, m_board));
}

// Any cell outside the board gives null, also one past the end of a shorter row, so callers may
// ask for neighbours without checking the edges first.
std::shared_ptr<CBookBlock> CBookCaseMinigame::GetBlock(int row, int column) const
{
    if (row < 0 || size_t(row) >= m_board.size() || column < 0 || size_t(column) >= m_board[size_t(row)].size())
        return nullptr;
    return std::static_pointer_cast<CBookBlock>(m_board[size_t(row)][size_t(column)].lock());
}

// ---- Set-up

void CBookCaseMinigame::InitializeGame()
{
    const std::shared_ptr<IInput> input = BookCaseInput();
    const bool touch = input && input->HasTouch();
    // A later set-up loads the home cells from the pieces and does not shuffle again, so the books
    // keep the places they have.
    const bool load = !IsFirstTimeInitialized();
    m_board.clear();
    m_blocks.clear();
    m_selected.reset();
    m_hovered.reset();
    m_dragPiece.reset();
    for (const std::vector<std::shared_ptr<CMinigameObject>>& row :
         GatherObjectGrid(std::static_pointer_cast<CHierarchyObject>(GetSharedSelf()), false))
    {
        std::vector<std::weak_ptr<CBaseMinigameElement>>& cells = m_board.emplace_back();
        for (const std::shared_ptr<CMinigameObject>& piece : row)
        {
            // A skipped piece moves the rest of its row one column to the left; FillRowGaps puts
            // the gap back from the books' x positions.
            if (!piece)
                continue;
            auto block = std::make_shared<CBookBlock>(piece, load);
            // m_blocks must hold the block, as the board's weak pointer alone would not keep it
            // alive.
            m_blocks.push_back(block);
            cells.push_back(block);
            ConnectPiece(piece, block, touch);
        }
    }
    HideArrow();
    // Must come before the shuffle: it makes the laid-out arrangement the home cells, and after
    // the shuffle the mixed one would become the solution.
    CompleteBoard();
    if (m_blocks.empty())
    {
        TARVO_LOG_ERROR(0, "Bookcase '%s' has no books: nothing to shuffle or solve", GetFullName().c_str());
        return;
    }
    if (IsFirstTimeInitialized())
        Shuffle();
}

void CBookCaseMinigame::ConnectPiece(const std::shared_ptr<CMinigameObject>& piece,
                                     const std::shared_ptr<CBookBlock>& block, bool touch)
{
    // Old connections go first, so that a second set-up does not make one press fire twice. This
    // also runs for pieces without input, which then keep none of these triggers.
    for (const char* event :
         {"OnMouseLeftButtonDown", "OnMouseEnter", "OnMouseLeave", "OnDragStart", "OnDragUpdate", "OnDragEnd"})
        piece->RemoveTrigger(event);
    // A piece that takes no input becomes a fixed book: it gets no triggers, and the shuffle
    // leaves it where it is.
    if (piece->GetNoInput())
    {
        block->SetFixed();
        return;
    }
    const std::shared_ptr<IHierarchyObject> self = GetSharedSelf();
    if (touch)
    {
        piece->SetDragEnabled(true);
        // The piece does not follow the finger itself; the drag only picks a direction, and the
        // move then slides the book by one cell.
        piece->SetMoveWithDrag(false);
        piece->SetDragDefaultRenderGroup(true);
        piece->ConnectTriggerTo("OnDragStart", self, "BlockDragStart");
        piece->ConnectTriggerTo("OnDragUpdate", self, "BlockDragged");
        // The drag's end runs the same handler as its updates, so a quick drag that passes the
        // needed length only at its end still moves the book.
        piece->ConnectTriggerTo("OnDragEnd", self, "BlockDragged");
        return;
    }
    piece->ConnectTriggerTo("OnMouseLeftButtonDown", self, "BlockPressed");
    piece->ConnectTriggerTo("OnMouseEnter", self, "CursorOverBlock");
    piece->ConnectTriggerTo("OnMouseLeave", self, "CursorLeaveBlock");
}

// Pads the rows shorter than the longest one (the first of equals) with empty cells, then tells
// each block its cell. The cells are numbered last because an inserted empty cell shifts the books
// behind it by one column.
void CBookCaseMinigame::CompleteBoard()
{
    size_t longest = 0;
    for (size_t row = 1; row < m_board.size(); ++row)
        if (m_board[row].size() > m_board[longest].size())
            longest = row;
    for (size_t row = 0; row < m_board.size(); ++row)
        if (m_board[row].size() < m_board[longest].size())
            FillRowGaps(longest, row);
    for (size_t row = 0; row < m_board.size(); ++row)
        for (size_t column = 0; column < m_board[row].size(); ++column)
            if (const std::shared_ptr<CBookBlock> block = GetBlock(int(row), int(column)))
                block->SetCurrentCell(int(row), int(column));
}

// Walks the columns of the longest row and inserts an empty cell where the shorter row has no book
// near that column's x. With books 40 wide the tolerance is 30: for columns at x 0, 40 and 80 and
// books at 0 and 80, the book at 80 is 40 away from the second column, so an empty cell goes in at
// 40 and the book becomes the third.
void CBookCaseMinigame::FillRowGaps(size_t longest, size_t row)
{
    std::vector<std::weak_ptr<CBaseMinigameElement>>& full = m_board[longest];
    std::vector<std::weak_ptr<CBaseMinigameElement>>& cells = m_board[row];
    if (full.empty())
        return;
    const std::shared_ptr<CBaseMinigameElement> first = full.front().lock();
    // A first book stored far too wide gives the tolerance at the end of the
    // int range, one of no number as its width none: it was converted to an
    // int it did not fit.
    const int tolerance = first ? FloatToIntWithin(kGapTolerance * first->GetWidth(), std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max(), 0)
                                : 0;
    // The row's y before any empty cell goes in (a row that has none has
    // the y of the longest row's cell above it). The key book may still
    // stand where it was authored, off its shelf, until the start slides it
    // in: the row's y is another book's where the row has one.
    const std::shared_ptr<CMinigameObject> key = m_keyObject.lock();
    std::shared_ptr<CBaseMinigameElement> head;
    for (const std::weak_ptr<CBaseMinigameElement>& entry : cells)
    {
        const std::shared_ptr<CBaseMinigameElement> cell = entry.lock();
        if (!cell)
            continue;
        if (!head || !key || cell->GetOwner() != key)
            head = cell;
        if (!key || cell->GetOwner() != key)
            break;
    }
    const float rowY = head ? head->GetPosition().y : 0.0f;
    // Stops as soon as the row is as long as the full one. Each pass either finds a cell at i or
    // inserts one there, so i never runs past the end of the row and the insert position stays
    // valid.
    for (size_t i = 0; i < full.size() && cells.size() < full.size(); ++i)
    {
        const std::shared_ptr<CBaseMinigameElement> column = full[i].lock();
        const float columnX = column ? column->GetPosition().x : 0.0f;
        const std::shared_ptr<CBaseMinigameElement> cell = i < cells.size() ? cells[i].lock() : nullptr;
        if (cell && std::fabs(cell->GetPosition().x - columnX) < float(tolerance))
            continue;
        auto empty = std::make_shared<CBookBlock>(nullptr, false);
        empty->SetPosition(vec2(columnX, cells.empty() && column ? column->GetPosition().y : rowY));
        // The owning pointer is stored here before the local one goes; the board's entry below is
        // weak.
        m_blocks.push_back(empty);
        cells.insert(cells.begin() + std::ptrdiff_t(i), empty);
    }
}

// Mixes the case with the same one-cell moves the player has, so the way back exists by undoing
// them. The key and fixed books are never drawn for a move, though an empty cell can be.
void CBookCaseMinigame::Shuffle()
{
    if (m_board.empty())
        return;
    const bool animate = m_animate;
    // Books are set on their new cells at once. With slides on, each would get a walker, and later
    // draws would move books that are still under way.
    m_animate = false;
    const std::shared_ptr<CMinigameObject> key = m_keyObject.lock();
    // A drawn cell's book, unless it is the key or fixed, goes to a free side.
    const auto moveDrawnBook = [&]
    {
        const size_t row = size_t(DrawBookIndex(m_board.size()));
        const int column = DrawBookIndex(m_board[row].size());
        const std::shared_ptr<CBookBlock> block = GetBlock(int(row), column);
        if (!block || block->IsObjectGone() || block->IsFixed() || (key && block->GetOwner() == key))
            return false;
        int dx = 0;
        int dy = 0;
        return TryMoveAnyDirection(block, dx, dy);
    };
    int moves = kShuffleMoves;
    // A draw that moves nothing uses up an attempt but not a move, so a case with few free sides
    // may end with fewer moves than kShuffleMoves.
    for (int attempt = 0; moves > 0 && attempt < kShuffleAttempts; ++attempt)
        if (moveDrawnBook())
            --moves;
    // On a small case the moves often bring every book home again; it does
    // not start solved: one more move takes a book off its cell.
    const auto allHome = [&]
    { return std::all_of(m_blocks.begin(), m_blocks.end(), [](const auto& block) { return block->IsInPlace(); }); };
    // The bound ends this where no book can move; the case then stays as it is.
    for (int attempt = 0; allHome() && attempt < kShuffleAttempts; ++attempt)
        moveDrawnBook();
    m_selected.reset();
    m_animate = animate;
    m_probe = false;
}

// ---- Moves

bool CBookCaseMinigame::TryMoveInDirection(const std::shared_ptr<CBookBlock>& block, int dx, int dy)
{
    if (!block)
        return false;
    // Selected even for a probe, because the MoveSelected methods work on m_selected and take no
    // block of their own.
    m_selected = block;
    const vec2 direction{float(dx), float(dy)};
    // Each acts only on its own direction, so at most one moves.
    return MoveSelectedRight(direction) || MoveSelectedLeft(direction) || MoveSelectedUp(direction) ||
           MoveSelectedDown(direction);
}

// Tries right, up, left, down and leaves in dx and dy the direction that worked. If none did, they
// hold the last one tried, down.
bool CBookCaseMinigame::TryMoveAnyDirection(const std::shared_ptr<CBookBlock>& block, int& dx, int& dy)
{
    for (const auto& direction : kBookDirections)
    {
        dx = direction[0];
        dy = direction[1];
        if (TryMoveInDirection(block, dx, dy))
            return true;
    }
    return false;
}

// Tells whether the book could move without moving it. dx and dy go in as the wanted direction and
// may come back changed: 0, 0 becomes right, and with tryAll a blocked direction is replaced by
// the first free one.
bool CBookCaseMinigame::CheckMove(const std::shared_ptr<CBookBlock>& block, int& dx, int& dy, bool tryAll)
{
    if (dx == 0 && dy == 0)
        dx = 1;
    m_probe = true;
    bool possible = TryMoveInDirection(block, dx, dy);
    if (!possible && tryAll)
        possible = TryMoveAnyDirection(block, dx, dy);
    // Must be cleared on the way out, or the real move that follows would report success and
    // change nothing.
    m_probe = false;
    return possible;
}

// Swaps a book with an empty cell, both in the board and in position, so that a board cell keeps
// its place on the screen whoever holds it. Refuses when either cell does not exist or the target
// still holds a book.
bool CBookCaseMinigame::MoveBlock(int row, int column, int targetRow, int targetColumn)
{
    const std::shared_ptr<CBookBlock> source = GetBlock(row, column);
    const std::shared_ptr<CBookBlock> target = GetBlock(targetRow, targetColumn);
    if (!source || !target || !target->IsObjectGone())
        return false;
    if (m_probe)
        return true;
    // Both places are read before either changes; otherwise the empty cell would be put where the
    // book has just gone.
    const vec2 from = source->GetPosition();
    const vec2 to = target->GetPosition();
    const std::shared_ptr<CMinigameObject> piece = source->GetOwner();
    // The path is given as an offset from the book's place: from x 40 to x 80 it runs by 40, not
    // to 80.
    if (m_animate && piece)
        source->SetMoveTask(MoveObjectOnPath(piece, CLinePath(kMoveSeconds, to - from), 0.0f));
    else
        source->SetPosition(to);
    target->SetPosition(from);
    std::swap(m_board[size_t(row)][size_t(column)], m_board[size_t(targetRow)][size_t(targetColumn)]);
    return true;
}

// Shared by the four directions: does nothing unless the wanted direction is the caller's own. For
// a book at row 1, column 2, up has a row step of -1 and asks for row 0, column 2. The exact float
// comparison works because the directions are built from the whole numbers -1, 0 and 1.
bool CBookCaseMinigame::MoveSelected(const vec2& direction, const vec2& own, int rowStep, int columnStep)
{
    if (direction != own || !m_selected)
        return false;
    int row = -1;
    int column = -1;
    if (!FindBlockOnBoard(m_selected->GetOwner(), row, column))
        return false;
    const int targetRow = row + rowStep;
    // Checked against the book's own row; for a move up or down into a shorter row, GetBlock turns
    // the missing cell down.
    const int targetColumn = column + columnStep;
    if (targetRow < 0 || size_t(targetRow) >= m_board.size() || targetColumn < 0 ||
        size_t(targetColumn) >= m_board[size_t(row)].size())
        return false;
    if (!MoveBlock(row, column, targetRow, targetColumn))
        return false;
    // After a probe the board is unchanged, so the book must keep its old cell numbers, or
    // IsInPlace would judge it by a cell it never reached.
    if (!m_probe)
        m_selected->SetCurrentCell(targetRow, targetColumn);
    return true;
}

bool CBookCaseMinigame::MoveSelectedLeft(const vec2& direction)
{
    return MoveSelected(direction, vec2(-1.0f, 0.0f), 0, -1);
}

bool CBookCaseMinigame::MoveSelectedRight(const vec2& direction)
{
    return MoveSelected(direction, vec2(1.0f, 0.0f), 0, 1);
}

bool CBookCaseMinigame::MoveSelectedUp(const vec2& direction)
{
    return MoveSelected(direction, vec2(0.0f, -1.0f), -1, 0);
}

bool CBookCaseMinigame::MoveSelectedDown(const vec2& direction)
{
    return MoveSelected(direction, vec2(0.0f, 1.0f), 1, 0);
}

// Gives the side of the book's centre the pointer is on, in the book's own coordinates. On a book
// of 40 by 120 with the pointer at 20, 10 the offsets are 0 and -50, so the result is 0, -1: up.
// At the exact centre it is 0, 0, which CheckMove reads as right.
void CBookCaseMinigame::GetPointerDirection(const std::shared_ptr<CBookBlock>& block, int& dx, int& dy) const
{
    dx = 0;
    dy = 0;
    const std::shared_ptr<CMinigameObject> piece = block ? block->GetOwner() : nullptr;
    const std::shared_ptr<IInput> input = BookCaseInput();
    if (!piece || !input)
        return;
    vec2 local;
    piece->GlobalToLocal(local, input->GetPointerPosition(), true);
    // A book stored far off or far too large has its point and centre held
    // far past any screen (no number at 0): both were converted to ints they
    // did not fit.
    const auto whole = [](float value) { return FloatToIntWithin(value, -kFarPixels, kFarPixels, 0); };
    dx = whole(local.x) - whole(block->GetWidth() * 0.5f);
    dy = whole(local.y) - whole(block->GetHeight() * 0.5f);
    // Only the dominant axis counts; on the diagonal the horizontal one.
    if (std::abs(dx) < std::abs(dy))
        dx = 0;
    else
        dy = 0;
    dx = SignOf(dx);
    dy = SignOf(dy);
}

// ---- The arrow

std::shared_ptr<CWidget> CBookCaseMinigame::GetArrowWidget()
{
    const std::shared_ptr<CScenario> scenario = m_arrowScenario.lock();
    if (!scenario || scenario->GetTrackCount() == 0)
        return nullptr;
    const std::shared_ptr<CTrack> track = scenario->GetTrack(0);
    return track ? std::dynamic_pointer_cast<CWidget>(track->GetTarget()) : nullptr;
}

void CBookCaseMinigame::ShowArrow(const std::shared_ptr<CBookBlock>& block)
{
    const std::shared_ptr<CScenario> scenario = m_arrowScenario.lock();
    const std::shared_ptr<CWidget> arrow = GetArrowWidget();
    if (!block || block->IsObjectGone() || !scenario || !arrow || block->GetMoveTask())
        return;
    const std::shared_ptr<CMinigameObject> piece = block->GetOwner();
    int dx = 0;
    int dy = 0;
    GetPointerDirection(block, dx, dy);
    // The arrow shows the direction a press at this point would take, as BlockPressed makes the
    // same choice with the same two calls.
    if (!CheckMove(block, dx, dy, true))
        return;
    const float width = block->GetWidth();
    const float height = block->GetHeight();
    vec2 at;
    // A quarter of the book's size off its centre towards the move: on a book of 40 by 120 going
    // up, the point is 20, 30.
    piece->LocalToGlobal(at,
                         vec2(width * 0.5f + float(dx) * width * 0.25f, height * 0.5f + float(dy) * height * 0.25f),
                         true);
    arrow->SetGlobalPosition(at);
    // The angle is 0 for right, a quarter turn for down and minus a quarter turn for up, added to
    // the book's own rotation; the arrow's picture therefore has to point right when unturned.
    arrow->SetRotation(piece->GetGlobalRotation() + std::atan2(float(dy), float(dx)));
    arrow->Show();
    // Update calls this every frame while a book is hovered, so a scenario already playing must
    // not be started again.
    if (!scenario->IsPlaying())
        scenario->Play();
}

void CBookCaseMinigame::HideArrow()
{
    if (const std::shared_ptr<CScenario> scenario = m_arrowScenario.lock())
        scenario->Stop();
    if (const std::shared_ptr<CWidget> arrow = GetArrowWidget())
        arrow->Hide();
}

// ---- Input

std::shared_ptr<CBookBlock> CBookCaseMinigame::PlayableBlockOf(const SEventCallInfo& info)
{
    if (!IsActive())
        return nullptr;
    int row = 0;
    int column = 0;
    std::shared_ptr<CBookBlock> block =
        FindBlockOnBoard(std::dynamic_pointer_cast<CMinigameObject>(info.sender), row, column);
    if (!block || block->IsObjectGone() || block->GetMoveTask())
        return nullptr;
    return block;
}

void CBookCaseMinigame::CursorOverBlock(const SEventCallInfo& info)
{
    const std::shared_ptr<CBookBlock> block = PlayableBlockOf(info);
    if (!block)
        return;
    // Kept so that Update can go on placing the arrow as the pointer moves about within the book.
    m_hovered = block;
    ShowArrow(block);
}

void CBookCaseMinigame::CursorLeaveBlock()
{
    HideArrow();
    m_hovered.reset();
}

void CBookCaseMinigame::FirePlayerMove()
{
    if (const std::shared_ptr<CCustomAction> action = m_moveAction.lock())
        action->Execute(false);
}

// Moves the pressed book towards the pointer or, if that side is blocked, to the first free one.
// The probe's result may be ignored: when no side is free, dx and dy hold a blocked direction and
// the real move fails as well, so no action fires.
void CBookCaseMinigame::BlockPressed(const SEventCallInfo& info)
{
    const std::shared_ptr<CBookBlock> block = PlayableBlockOf(info);
    if (!block)
        return;
    int dx = 0;
    int dy = 0;
    GetPointerDirection(block, dx, dy);
    CheckMove(block, dx, dy, true);
    if (TryMoveInDirection(block, dx, dy))
        FirePlayerMove();
}

// Only notes the piece and the starting point; whether the book may move is decided in
// BlockDragged, once the drag is long enough.
void CBookCaseMinigame::BlockDragStart(const SEventCallInfo& info, SDragGestureEventInfo* drag)
{
    m_dragPiece = std::dynamic_pointer_cast<CMinigameObject>(info.sender);
    m_dragStart = drag ? drag->position : vec2();
}

void CBookCaseMinigame::BlockDragged(const SEventCallInfo& info, SDragGestureEventInfo* drag)
{
    // Like every player move, only while the puzzle plays: a drag begun
    // while the last slide home ran would else move a book of the solved case.
    if (!IsActive() || !drag || !m_dragPiece || std::dynamic_pointer_cast<CMinigameObject>(info.sender) != m_dragPiece)
        return;
    // A drag reported far past any screen is held there (no number at 0): it
    // was converted to an int it did not fit, and its square overflowed.
    const auto whole = [](float value) { return FloatToIntWithin(value, -kFarPixels, kFarPixels, 0); };
    const int dx = whole(drag->position.x - m_dragStart.x);
    const int dy = whole(drag->position.y - m_dragStart.y);
    const double length = std::hypot(double(dx), double(dy));
    // The drag must be longer than a third of the book's width. At a width of 60 that is 20: a
    // drag by 15, -14 is about 20.5 long and counts. Written as a negated comparison, it also
    // turns away a width that is no number.
    if (!(double(m_dragPiece->GetWidth()) / 3.0 < length))
        return;
    int row = 0;
    int column = 0;
    const std::shared_ptr<CBookBlock> block = FindBlockOnBoard(m_dragPiece, row, column);
    // A book still sliding takes no second move (as a press): its first slide
    // would run on untracked, and a skip would add its walk home to it.
    if (!block || block->GetMoveTask())
        return;
    int moveX = 0;
    int moveY = 0;
    // An exactly diagonal drag counts as vertical here, unlike the pointer's side in
    // GetPointerDirection, where the horizontal wins.
    if (std::abs(dy) < std::abs(dx))
        moveX = SignOf(dx);
    else
        moveY = SignOf(dy);
    // Without tryAll the book goes the way it was dragged or not at all. A refused drag keeps its
    // piece, so dragging on in another direction can still move the book.
    if (!CheckMove(block, moveX, moveY, false) || !TryMoveInDirection(block, moveX, moveY))
        return;
    // Forgetting the piece limits a drag to one move; its later updates and its end are ignored
    // until a new drag starts.
    m_dragPiece.reset();
    FirePlayerMove();
}

// ---- Life cycle

void CBookCaseMinigame::Update(float timeStep)
{
    CBaseMinigame::Update(timeStep);
    if (!IsActive())
        return;
    // Repeated each frame because the free direction can change as the pointer crosses the book.
    if (m_hovered)
        ShowArrow(m_hovered);
    CheckSolved();
}

// Returns true only in the call that finishes the game; the IsFinished test keeps FinishGame from
// running again from here. Cells whose block is gone are passed over.
bool CBookCaseMinigame::CheckSolved()
{
    // A bookcase without books has nothing to put right.
    if (m_blocks.empty() || IsFinished())
        return false;
    for (const std::vector<std::weak_ptr<CBaseMinigameElement>>& cells : m_board)
        for (const std::weak_ptr<CBaseMinigameElement>& cell : cells)
        {
            const std::shared_ptr<CBaseMinigameElement> block = cell.lock();
            if (block && !block->IsSolved())
                return false;
        }
    FinishGame();
    return true;
}

bool CBookCaseMinigame::IsMinigameBusy() const
{
    for (const std::shared_ptr<CBookBlock>& block : m_blocks)
        if (block->GetMoveTask())
            return true;
    return false;
}

// Shows the key book and slides it from where it was laid out to its cell. The x comes from the
// book above or below and the y from the one beside it: for row 1, column 2, x from row 0, column
// 2 and y from row 1, column 1. In row 0 or column 0 the neighbour on the other side serves.
void CBookCaseMinigame::StartGame()
{
    const std::shared_ptr<CMinigameObject> key = m_keyObject.lock();
    if (!key)
        return;
    key->Show();
    int row = 0;
    int column = 0;
    const std::shared_ptr<CBookBlock> block = FindBlockOnBoard(key, row, column);
    if (!block)
        return;
    vec2 target;
    const std::shared_ptr<CBookBlock> beside =
        column > 0 ? GetBlock(row, column - 1) : GetBlock(row, column + 1);
    const std::shared_ptr<CBookBlock> over = row > 0 ? GetBlock(row - 1, column) : GetBlock(row + 1, column);
    if (over)
        target.x = over->GetPosition().x;
    if (beside)
        target.y = beside->GetPosition().y;
    const vec2 offset = target - block->GetPosition();
    // Already there: a walk of no length ends at once.
    if (offset == vec2())
        return;
    // Stored as the book's move task, so the key cannot be pressed and does not count as in place
    // until it has arrived.
    block->SetMoveTask(MoveObjectOnPath(key, CLinePath(kKeySeconds, offset), 0.0f));
}

void CBookCaseMinigame::AutoSolve()
{
    // CheckSolved never finishes a case without books, so a skip has to do it here.
    if (m_blocks.empty())
    {
        FinishGame();
        return;
    }
    // Each misplaced book goes where its home cell's occupant stands once its
    // own slide (if any) has ended, not where it stands mid-slide (the book
    // would stay off its cell); every place is read before anything moves,
    // and running slides end at once so that no two walks add up.
    std::vector<std::pair<std::shared_ptr<CBookBlock>, vec2>> homeward;
    for (const std::vector<std::weak_ptr<CBaseMinigameElement>>& cells : m_board)
        for (const std::weak_ptr<CBaseMinigameElement>& cell : cells)
        {
            const auto block = std::static_pointer_cast<CBookBlock>(cell.lock());
            if (!block || block->IsInPlace())
                continue;
            int homeRow = 0;
            int homeColumn = 0;
            block->GetHomeCell(homeRow, homeColumn);
            // With two books on each other's home cells, each gets the other's place, since
            // nothing has moved yet when the places are read.
            if (const std::shared_ptr<CBookBlock> home = GetBlock(homeRow, homeColumn))
                homeward.emplace_back(block, home->GetPosition());
        }
    for (const auto& [block, place] : homeward)
        if (const std::shared_ptr<CPathWalker> walker = block->GetMoveTask())
            walker->Finish();
    for (const auto& [block, place] : homeward)
    {
        int homeRow = 0;
        int homeColumn = 0;
        block->GetHomeCell(homeRow, homeColumn);
        // Changes the book's own cell numbers but not m_board. With its home already known, the
        // saved home cell stays as it is.
        block->SetCurrentCell(homeRow, homeColumn);
        // The finish is not called here: CheckSolved in a later Update does it when the walks have
        // ended.
        block->SetMoveTask(MoveObjectLocal(block->GetOwner(), place, kSkipSeconds));
    }
}

// Takes input from the books before the base class finishes; empty cells have no piece and are
// skipped.
void CBookCaseMinigame::FinishGame()
{
    for (const std::shared_ptr<CBookBlock>& block : m_blocks)
        if (const std::shared_ptr<CMinigameObject> piece = block->GetOwner())
            piece->SetNoInput(true);
    // The arrow is no longer moved once the case is solved: it would stay.
    HideArrow();
    m_hovered.reset();
    CBaseMinigame::FinishGame();
}

void RegisterBookCaseClasses()
{
    CBookCaseMinigame::GetStaticTypeInfo();
    CBookBlock::GetStaticTypeInfo();
}

// The cast is a checked one: the result is empty if the shared object is not a CBookCaseMinigame.
std::shared_ptr<CBookCaseMinigame> CBookCaseMinigame::GetSelf()
{
    return std::dynamic_pointer_cast<CBookCaseMinigame>(GetSharedSelf());
}
} // namespace Tarvo

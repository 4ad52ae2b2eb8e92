#pragma once
// The bookcase puzzle: books slid one cell at a time into the empty cells of
// a bookcase until each stands in its home cell again.
//
// The books are the minigame pieces anywhere under the minigame. At set-up
// they are filed into rows by their parent-relative positions (the object
// grid's rule); a row shorter than the longest one gets empty cells where the
// longest row has a column it lacks (an x farther than 0.75 of the longest
// row's first book's width). The first set-up makes the layout as authored
// the solution: each book's home cell goes into its "Index saved X" (row) and
// "Index saved Y" (column), and the board is then shuffled by 100 random
// legal moves (at most 1000 attempts) that never pick a fixed book (one with
// "No Input") or the "Key object". A later set-up (a saved game) reads the
// home cells back from the books and shuffles nothing.
//
// Play: with a mouse a press moves the book towards the side of it that was
// pressed, or else to the first free side in the order right, up, left,
// down; an arrow (the widget the first track of "Arrow scenario" animates)
// shows where a press would send the book under the pointer. On a touch
// device a drag longer than a third of the book's width moves it one cell in
// the drag's dominant direction (vertical on a tie), once per drag. A move
// slides the book for 0.3 s and fires "Action on move block". The start
// shows the "Key object" and slides it in 2 s into its cell. The puzzle
// finishes when every book stands in its home cell and none slides; the skip
// walks every misplaced book home in 1 s.
//
// A bookcase without books logs an error at set-up, is not shuffled and
// never finishes by itself (the skip still finishes it).
//
// Main thread only.
#include "minigames/core/BaseMinigame.h"
#include "minigames/core/MinigameElement.h"
#include "reflection/RttiClass.h"
#include "reflection/Reference.h"

#include <memory>

namespace Tarvo
{
class CCustomAction;
class CMinigameObject;
class CPathWalker;
class CScenario;
class CWidget;
struct SDragGestureEventInfo;
struct SEventCallInfo;

// One cell of the bookcase: a book, or an empty cell (no piece) with a place
// of its own. Positions are relative to the book's parent.
// Reflected under its own class name for the tools that list and name
// classes, but no scene object: content cannot make one, and it is never
// loaded or saved (the bookcase makes its cells from the pieces).
class CBookBlock : public CBaseMinigameElement, public CRttiClass
{
    TARVO_DECLARE_CLASS(CBookBlock, CRttiClass)

public:
    // With load, the home cell is read from the piece.
    CBookBlock(const std::shared_ptr<CMinigameObject>& piece, bool load);
    ~CBookBlock() override;

    // An empty cell's own place; while the book slides, where the slide ends;
    // else where the book stands.
    vec2 GetPosition() const override;
    void SetPosition(vec2 position) override;
    // An empty cell, or a book standing in its home cell with no slide running.
    bool IsSolved() const override { return IsInPlace(); }
    bool IsInPlace() const;

    void GetHomeCell(int& row, int& column) const
    {
        row = m_homeRow;
        column = m_homeColumn;
    }
    void GetCurrentCell(int& row, int& column) const
    {
        row = m_row;
        column = m_column;
    }
    // The first current cell of a book also becomes its home cell, written to
    // the piece.
    void SetCurrentCell(int row, int column);
    void LoadHomeCell();
    void StoreHomeCell() const;
    void SetMoveTask(const std::weak_ptr<CPathWalker>& task) { m_moveTask = task; }
    // Empty once the slide has ended.
    std::shared_ptr<CPathWalker> GetMoveTask() const;
    void SetFixed() { m_fixed = true; }
    bool IsFixed() const { return m_fixed; }

private:
    std::weak_ptr<CPathWalker> m_moveTask;
    int m_homeRow = -1;
    int m_homeColumn = -1;
    int m_row = -1;
    int m_column = -1;
    vec2 m_position;
    bool m_fixed = false;
};

class CBookCaseMinigame : public CBaseMinigame
{
    TARVO_DECLARE_CLASS(CBookCaseMinigame, CBaseMinigame)

public:
    static constexpr float kMoveSeconds = 0.3f;
    static constexpr float kKeySeconds = 2.0f;
    static constexpr float kSkipSeconds = 1.0f;

    CBookCaseMinigame();
    ~CBookCaseMinigame() override;

    // This object as its own class; empty when no shared pointer holds it.
    std::shared_ptr<CBookCaseMinigame> GetSelf();

    // ---- Content-wired handlers
    void CursorOverBlock(const SEventCallInfo& info);
    void CursorLeaveBlock();
    void BlockPressed(const SEventCallInfo& info);
    void BlockDragStart(const SEventCallInfo& info, SDragGestureEventInfo* drag);
    void BlockDragged(const SEventCallInfo& info, SDragGestureEventInfo* drag);

    // ---- The board
    // The first cell (rows, then columns) holding the piece's book; empty
    // (row and column untouched) when none does.
    std::shared_ptr<CBookBlock> FindBlockOnBoard(const std::shared_ptr<CMinigameObject>& piece, int& row,
                                                 int& column) const;
    // The block of a cell; empty outside the board.
    std::shared_ptr<CBookBlock> GetBlock(int row, int column) const;
    size_t GetRowCount() const { return m_board.size(); }
    size_t GetColumnCount() const { return m_board.empty() ? 0 : m_board.front().size(); }

    // ---- Moves. A move goes only into an empty cell. Under the probe
    // (CheckMove) nothing moves; the answer says whether it would.
    bool TryMoveInDirection(const std::shared_ptr<CBookBlock>& block, int dx, int dy);
    bool TryMoveAnyDirection(const std::shared_ptr<CBookBlock>& block, int& dx, int& dy);
    bool CheckMove(const std::shared_ptr<CBookBlock>& block, int& dx, int& dy, bool tryAll);
    // The swap of a book's cell with the empty target cell (false for a
    // target that is taken or off the board).
    bool MoveBlock(int row, int column, int targetRow, int targetColumn);
    // One step of the selected book, each only in its own direction.
    bool MoveSelectedLeft(const vec2& direction);
    bool MoveSelectedRight(const vec2& direction);
    bool MoveSelectedUp(const vec2& direction);
    bool MoveSelectedDown(const vec2& direction);
    // The side of the book under the pointer: one of (±1, 0), (0, ±1) or (0, 0).
    void GetPointerDirection(const std::shared_ptr<CBookBlock>& block, int& dx, int& dy) const;

    // ---- The arrow: the widget the first track of "Arrow scenario" animates.
    std::shared_ptr<CWidget> GetArrowWidget();
    void ShowArrow(const std::shared_ptr<CBookBlock>& block);
    void HideArrow();

    // Every cell in place: finishes the game (never for a board without books).
    bool CheckSolved();

    void Update(float timeStep) override;
    void FinishGame() override;
    void InitializeGame() override;
    void StartGame() override;
    void AutoSolve() override;
    void Destroy() override;
    bool IsMinigameBusy() const override;

private:
    void CompleteBoard();
    void FillRowGaps(size_t longest, size_t row);
    void Shuffle();
    bool MoveSelected(const vec2& direction, const vec2& own, int rowStep, int columnStep);
    void ConnectPiece(const std::shared_ptr<CMinigameObject>& piece, const std::shared_ptr<CBookBlock>& block,
                      bool touch);
    void FirePlayerMove();
    // The sender's block while the case plays, unless it is an empty cell or slides.
    std::shared_ptr<CBookBlock> PlayableBlockOf(const SEventCallInfo& info);

    reference_ptr<CMinigameObject> m_keyObject;
    reference_ptr<CScenario> m_arrowScenario;
    reference_ptr<CCustomAction> m_moveAction;

    std::shared_ptr<CBookBlock> m_selected;
    bool m_animate = true;
    std::shared_ptr<CBookBlock> m_hovered;
    bool m_probe = false;
    std::shared_ptr<CMinigameObject> m_dragPiece;
    vec2 m_dragStart;
    // Rows of cells; the blocks themselves are held in m_blocks.
    MinigameBoard m_board;
    std::vector<std::shared_ptr<CBookBlock>> m_blocks;
};

void RegisterBookCaseClasses();
} // namespace Tarvo

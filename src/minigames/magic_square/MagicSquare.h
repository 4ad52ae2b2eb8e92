#pragma once
// The magic-square puzzle: number pieces swapped between the free cells of a
// square board until every row, column and diagonal sums to "Magic Number".
//
// The board ("Size" x "Size" cells, row by row from the top left) fills the
// minigame's rectangle. "Board Layout" names each cell, fields split by
// commas and trimmed: "x" is a free cell, anything else a fixed number read
// like atoi ("X" and an empty field 0, "7abc" 7); a layout of another field
// count than Size x Size is refused ("Magic Square: Layout incorrect.") and
// not shuffled. The pieces (CMagicSquareMGElement, "Element Value") below
// the minigame fill the free cells in subtree order; that arrangement is the
// solution ("Solution Vector"). At the first entry the pieces are exchanged
// "Shuffle Steps" times at random (at most kMaxContentSteps, past which an
// error names the minigame); a shuffle that leaves the board solved is
// repeated, at most 100 times and kMaxContentSteps steps in all, after which
// the set-up ends with an error naming the minigame.
//
// Lines are numbered rows (top first), columns (left first), the diagonal
// from the top left, the diagonal from the bottom left. When line L becomes
// correct, entry L of "Correct Line Created" fires; when it stops being
// correct, entry L of "Correct Line Broken" (after the shuffle, a load and
// a skip every line fires one of the two). The game finishes on the frame
// after every line is correct.
//
// A piece is dragged or (with a mouse) grabbed: its cell shows the free-cell
// marker (-10000) while it is lifted ("Element Removed" fires). Let go over
// another piece's cell, a drag swaps the two (both fly "Flight Time"
// seconds), a grab puts the piece there and picks the other one up; let go
// anywhere else, the piece flies home. The end of a flight plays "Insert
// Sound" and fires "Element Inserted" when an insert sound is set.
//
// A game saved while a piece was lifted puts that piece back into its cell
// when it is loaded.
//
// In an editing hierarchy the board draws its cell lines (blue), each cell's
// number ("x" for a free cell, green) and, in red, "Incorrect board layout"
// for a refused layout and "Wrong number of elements connected. Need:N
// Have:M" when the pieces below it do not match the free cells.
//
// Main thread only.
#include "minigames/core/BaseMinigame.h"
#include "minigames/core/MinigameObject.h"
#include "reflection/Reference.h"
#include "values/MathTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class CCustomAction;
class CMagicSquareMinigame;

class CMagicSquareMGElement : public CMinigameObject
{
    TARVO_DECLARE_CLASS(CMagicSquareMGElement, CMinigameObject)

public:
    static constexpr int kRestingPriority = 7;
    static constexpr int kMovingPriority = 13;

    CMagicSquareMGElement();
    ~CMagicSquareMGElement() override;

    int GetValue() const { return m_value; }
    void SetValue(int value) { m_value = value; }
    bool IsDragging() const { return m_dragging; }

    void Update(float timeStep) override;
    void DragStart(SDragGestureEventInfo* info) override;
    void DragUpdate(SDragGestureEventInfo* info) override;
    void DragEnd(SDragGestureEventInfo* info) override;
    void DragCancel(SDragGestureEventInfo* info) override;
    void GrabStart(SGrabGestureEventInfo* info) override;
    void GrabUpdate(SGrabGestureEventInfo* info) override;
    void GrabEnd(SGrabGestureEventInfo* info) override;
    void GrabCancel(SGrabGestureEventInfo* info) override;
    void GetExpectedGestures(std::set<int>& kinds) override;
    // A piece that flies to a cell is taken where it lands: a quick hand
    // presses on the cell a swap sends it to before it is there.
    bool HitTest(float x, float y) override;

private:
    std::shared_ptr<CMagicSquareMinigame> Board() const;
    std::shared_ptr<CMagicSquareMGElement> Self();
    // A flight still running ends at once, so that a piece taken lifts from
    // the cell it was flying to; the carry's offset follows it there.
    void Land(vec2& offset);

    int m_value = 0;
    bool m_dragging = false;
};

class CMagicSquareMinigame : public CBaseMinigame
{
    TARVO_DECLARE_CLASS(CMagicSquareMinigame, CBaseMinigame)

public:
    using Piece = std::shared_ptr<CMagicSquareMGElement>;
    static constexpr int32_t kFreeCell = -10000;
    static constexpr int kMaxShuffleRounds = 100;

    CMagicSquareMinigame();
    ~CMagicSquareMinigame() override;

    // ---- The board
    void BuildBoard();
    // Records the solution and shuffles by the steps; false (logged) for an
    // invalid layout.
    bool PrepareBoard(unsigned steps);
    void UpdateLines(bool force);
    vec2 GetCellCenter(unsigned cell) const;
    int IndexOfElement(const Piece& piece);
    bool HasElementAt(unsigned column, unsigned row);
    Piece GetElementAt(unsigned column, unsigned row);
    // The cells of line L (rows, columns, the two diagonals).
    std::vector<unsigned> GetLineCells(unsigned line) const;
    unsigned GetLineCount() const { return 2 * m_size + 2; }
    bool IsLineCorrect(unsigned line) const { return line < m_lines.size() && m_lines[line]; }
    bool AreAllLinesCorrect() const;

    // ---- Moves (called by the pieces)
    void ElementRemoved(const Piece& piece);
    void ElementDropped(const Piece& piece, bool grabbed);
    void ReturnElement(const Piece& piece);
    void PlayInsertSound();

    void SetSize(unsigned size) { m_size = size; }
    void SetBoardLayout(const std::string& layout) { m_layout = layout; }
    const std::vector<int32_t>& GetCurrentState() const { return m_state; }
    bool IsLayoutValid() const { return m_layoutValid; }
    int GetRequiredPieceCount() const { return m_required; }
    bool IsRandomized() const { return m_randomized; }

    // ---- Overrides
    void Update(float timeStep) override;
    void UpdateDrawOrder() override;
    void EnterLocation() override;
    void OnCreate(bool loading) override;
    void OnLoad() override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;
    void AutoSolve() override;
    void ResetGame() override;

private:
    void ParseLayout();
    void FlyToCell(const Piece& piece, unsigned cell);
    void PlaceInCell(const Piece& piece, unsigned cell);
    void FireLineAction(std::vector<reference_ptr<CCustomAction>>& actions, unsigned line);
    bool IsInPlay() const;
    std::vector<Piece> CollectPieces() const;

    // ---- Reflected
    unsigned m_size = 3;
    int32_t m_magicNumber = 0;
    float m_flightTime = 0.3f;
    unsigned m_shuffleSteps = 100;
    std::string m_layout;
    std::vector<reference_ptr<CCustomAction>> m_lineCreated;
    std::vector<reference_ptr<CCustomAction>> m_lineBroken;
    std::string m_insertSound;
    std::string m_removeSound;
    std::vector<reference_ptr<CMagicSquareMGElement>> m_solution;
    std::vector<int32_t> m_state;
    std::vector<reference_ptr<CMagicSquareMGElement>> m_positions;
    bool m_randomized = false;

    // ---- Run-time
    std::vector<bool> m_lines;
    bool m_layoutValid = false;
    int m_required = 0;
    std::weak_ptr<CMagicSquareMGElement> m_handedOver;
};

void RegisterMagicSquareClasses();
} // namespace Tarvo

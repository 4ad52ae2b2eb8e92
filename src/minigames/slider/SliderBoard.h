#pragma once
// The sliding-block puzzle's board and its blocks (the minigame: Slider.h).
//
// CSliderBoard: a grid written as a text ("Board Layout", a line break
// written as backslash and n): a frame of "X" around the cells; a blank is a
// free cell, "-" and "|" allow one axis, "X" inside is fixed, "c" / "C" must
// end covered / empty, "h" "H" and "v" "V" the same on one axis; lines that
// are empty or begin with "#" are comments. The grid fills the board's
// rectangle. Blocks below the board register with it and stand on their
// initial cells after every reset; a block loaded from a save stands on the
// cell it stood on. The player drags a block along one axis
// through cells that allow it; on release it snaps to the nearer cell and the
// board tests the solution (every "covered" cell covered, every "empty" cell
// free, every block with an on-board target on it): "OnSolved" fires once on
// the change to solved. "Skip" locks the board and runs the test on the
// blocks as they stand; "Reset" unlocks and puts every block back.
// A block with a piece outside the grid is logged at reset and cannot be
// picked. The block list holds weak references; a block that is gone is
// skipped.
//
// CSliderBlock: one block of square pieces ("Block Layout": "O" the pivot,
// "X" a piece; columns as written), its initial and target cells and the
// axes it may move along ("Block Type": 0 fixed, 1 horizontal, 2 vertical,
// 3 both).
//
// Main thread only.
#include "minigames/core/BoardGrid.h"
#include "minigames/core/BoardLifecycle.h"
#include "objects/LogicObject.h"
#include "values/MathTypes.h"

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Tarvo
{
class CDebugShapes;
class CSliderBoard;

using SliderGridPoint = BoardGridPoint;

enum ESliderCellTarget
{
    SliderTargetAny = 0,
    SliderTargetEmpty = 1,
    SliderTargetCovered = 2,
};

enum ESliderDirection
{
    SliderLeft = 1,
    SliderRight = 2,
    SliderUp = 4,
    SliderDown = 8,
    SliderHorizontal = 3,
    SliderVertical = 12,
};

class CSliderBlock : public TBoardPiece<CSliderBlock, CSliderBoard>
{
    TARVO_DECLARE_CLASS(CSliderBlock, CGameObject)

public:
    CSliderBlock();
    ~CSliderBlock() override;

    // Parses a "Block Layout" text into grid offsets from the pivot piece;
    // errors name this block. The pieces change only once the pivot is known.
    bool ParseShape(const std::string& text, std::vector<SliderGridPoint>& pieces) const;
    void InitializeOnBoard();
    // Join and leave the board above (RegisterBlock, UnregisterBlock).
    void RegisterOnBoard();
    void UnregisterFromBoard();
    void NotifyBoardChanged();
    void ReparseShape();

    const std::vector<SliderGridPoint>& GetPieces() const { return m_pieces; }
    SliderGridPoint GetInitialGridPosition() const { return {m_initialX, m_initialY}; }
    SliderGridPoint GetTargetGridPosition() const { return {m_targetX, m_targetY}; }
    int GetBlockType() const { return m_blockType; }
    void SetBoardPosition(const vec2& point);
    void NotifySlideBegin();
    void NotifySlideEnd();

    // ---- Overrides
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;

private:
    std::string m_layout;
    int m_initialX = 0;
    int m_initialY = 0;
    int m_targetX = -1;
    int m_targetY = -1;
    int m_blockType = 3;
    std::vector<SliderGridPoint> m_pieces;
};

class CSliderBoard : public CGameObject
{
    TARVO_DECLARE_CLASS(CSliderBoard, CGameObject)

public:
    struct Cell
    {
        vec2 position{0.0f, 0.0f};
        int x = 0;
        int y = 0;
        int moveFlags = 0;
        int targetState = SliderTargetAny;
        std::shared_ptr<CSliderBlock> block;
    };
    using CellPtr = std::shared_ptr<Cell>;

    static constexpr int kDragGesture = 1;
    static constexpr float kAxisChoiceRadius = 0.3615f;
    static constexpr float kAxisDominance = 1.2720196f;

    CSliderBoard();
    ~CSliderBoard() override;

    // ---- The grid
    bool ParseBoard(const std::string& text, int& rows, int& columns, std::vector<CellPtr>& cells) const;
    // Reads the layout again, then ResetBlocks.
    void RebuildBoard(bool toStart = true);
    void UpdateGeometry();
    void LayoutBlocks();
    // Puts every block on its initial cell; unless toStart, a block already
    // placed (one a save kept) stays on its cell where that still fits.
    void ResetBlocks(bool toStart = true);
    void RegisterBlock(const std::shared_ptr<CSliderBlock>& block);
    void UnregisterBlock(const std::shared_ptr<CSliderBlock>& block);
    void OnBlockChanged(const std::shared_ptr<CSliderBlock>& block);

    int GetRows() const { return m_geometry.rows; }
    int GetColumns() const { return m_geometry.columns; }
    const vec2& GetCellSize() const { return m_geometry.cellSize; }
    const std::vector<CellPtr>& GetCells() const { return m_cells; }
    // The living registered blocks in registration order.
    std::vector<std::shared_ptr<CSliderBlock>> GetBlocks() const;

    vec2 GetCellCenter(int x, int y) const;
    SliderGridPoint PointToGrid(const vec2& point) const;
    CellPtr FindCell(int x, int y) const;
    CellPtr FindCellAtPoint(const vec2& point) const;
    std::shared_ptr<CSliderBlock> FindBlock(int x, int y) const;
    std::shared_ptr<CSliderBlock> FindBlockAtPoint(const vec2& point) const;
    CellPtr GetNeighbourCell(const Cell& cell, SliderGridPoint offset) const;
    static SliderGridPoint GetDirectionOffset(int direction);
    // The same lookups, logging an error when nothing is found.
    CellPtr GetCell(int x, int y) const;
    CellPtr GetCellAtPoint(const vec2& point) const;
    std::shared_ptr<CSliderBlock> GetBlock(int x, int y) const;
    std::shared_ptr<CSliderBlock> GetBlockAtPoint(const vec2& point) const;

    // ---- Play
    int GetAllowedMoves(const Cell& cell, const std::shared_ptr<CSliderBlock>& block) const;
    bool CanMove(const Cell& cell, int direction, const std::shared_ptr<CSliderBlock>& block) const;
    int GetMoveRange(const std::shared_ptr<CSliderBlock>& block, vec2& lowest, vec2& highest) const;
    void CheckSolved();
    bool IsInputLocked() const { return m_locked || m_solved; }
    bool IsLocked() const { return m_locked; }
    bool IsSolved() const { return m_solved; }
    const std::shared_ptr<CDebugShapes>& GetDebugShapes() const { return m_debugShapes; }
    // Every piece of the block lay on a cell at the last reset.
    bool IsOnGrid(const std::shared_ptr<CSliderBlock>& block) const;
    void Skip();
    void Reset();

    // ---- Overrides
    void Update(float timeStep) override;
    void Destroy() override;
    void OnCreate(bool loading) override;
    void OnLoad() override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;
    void DragStart(SDragGestureEventInfo* info) override;
    void DragUpdate(SDragGestureEventInfo* info) override;
    void DragEnd(SDragGestureEventInfo* info) override;
    void DragCancel(SDragGestureEventInfo* info) override;
    void GetExpectedGestures(std::set<int>& kinds) override;

private:
    void FireBoardEvent(const char* name);
    vec2 ToBoard(const vec2& global) const;
    void MoveClaim(const std::shared_ptr<CSliderBlock>& block, const Cell& from, const Cell& to);
    // Every piece of the block would lie on a free cell with its pivot at at.
    bool FitsFreeCells(const CSliderBlock& block, SliderGridPoint at) const;

    std::string m_layout;
    SBoardGrid m_geometry;
    std::vector<CellPtr> m_cells;
    std::vector<std::weak_ptr<CSliderBlock>> m_blocks;
    // Blocks with a piece outside the grid at the last reset.
    std::vector<std::weak_ptr<CSliderBlock>> m_offGrid;
    std::shared_ptr<CSliderBlock> m_dragged;
    int m_dragAxis = 0;
    vec2 m_grabOffset{0.0f, 0.0f};
    bool m_slideStarted = false;
    bool m_locked = false;
    bool m_solved = false;
    // Only with an editor attached; the board draws nothing with it.
    std::shared_ptr<CDebugShapes> m_debugShapes;
};
} // namespace Tarvo

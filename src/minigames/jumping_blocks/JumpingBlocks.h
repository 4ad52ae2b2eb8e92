#pragma once
// The jumping-blocks puzzle: two groups of blocks swap sides on a board of
// fields through one empty field.
//
// CJumpingBlocksBoard: a widget holding a grid of "Board Size" fields
// (columns x rows, each rounded as floor(v + 0.5)). An author lists the
// fields of the first group, of the second group and the empty field (field
// coordinates, not pixels) and sets "Generate Board": the board replaces its
// blocks by "JumpingBlock0", "JumpingBlock1", ... (first group, second group,
// then the invisible empty block), each "Block Size" square at (column, row)
// x ("Block Size" + "Padding"), and the switch falls back to false. In play
// the grid is rebuilt from the saved blocks' board positions; a block off
// the board ("Incorrect block found") or on a field already held ("Duplicate
// block found") is logged naming it and left out of the grid.
//
// A left click (or a touch) on a block one or two fields from the empty
// field along its row or column swaps the two; the board is solved when
// every first-group field holds a second-group block and every second-group
// field a first-group block, which finishes the minigame. A block the grid
// does not hold at its own board position (left out at load) moves nothing.
//
// CJumpingBlocksMinigame: loads every board of its subtree at set-up; a skip
// finishes and stands each group's blocks on the other group's fields (their
// places only: the grid and board positions stay).
//
// Main thread only.
#include "minigames/core/BaseMinigame.h"
#include "values/MathTypes.h"
#include "widgets/Panel.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Tarvo
{
class CJumpingBlocksBoard;
class CJumpingBlocksMinigame;

class CJumpingBlock : public CPanel
{
    TARVO_DECLARE_CLASS(CJumpingBlock, CPanel)

public:
    static constexpr int kEmptyBlock = 0;
    static constexpr int kFirstGroup = 1;
    static constexpr int kSecondGroup = 2;

    CJumpingBlock();
    ~CJumpingBlock() override;

    void SetBlock(int type, unsigned column, unsigned row);
    int GetBlockType() const { return m_type; }
    std::pair<unsigned, unsigned> GetBoardPosition() const { return {m_column, m_row}; }
    void SetBoardPosition(unsigned column, unsigned row);
    std::shared_ptr<CJumpingBlocksBoard> GetBoard();

    void Click(int kind, const vec2& position) override;

private:
    int m_type = kEmptyBlock;
    unsigned m_column = 0;
    unsigned m_row = 0;
    std::weak_ptr<CJumpingBlocksBoard> m_board;
};

class CJumpingBlocksBoard : public CWidget
{
    TARVO_DECLARE_CLASS(CJumpingBlocksBoard, CWidget)

public:
    CJumpingBlocksBoard();
    ~CJumpingBlocksBoard() override;

    // This object as its own class; empty when no shared pointer holds it.
    std::shared_ptr<CJumpingBlocksBoard> GetSelf();

    // Columns and rows of the board ("Board Size" rounded; below 0 is 0).
    int GetColumns() const;
    int GetRows() const;
    // The field the point rounds to lies on the board (false for a negative
    // component); the rounded field is written either way.
    bool RoundField(const vec2& point, int& column, int& row) const;

    void LoadBoard();
    void GenerateBoard();
    void ArrangeSolved();
    void OnBlockClicked(const std::shared_ptr<CJumpingBlock>& block);
    bool IsSolved() const;

    // The block the grid holds at the field (empty off the board).
    std::shared_ptr<CJumpingBlock> GetBlockAt(int column, int row) const;
    std::shared_ptr<CJumpingBlock> GetEmptyBlock();
    std::shared_ptr<CJumpingBlocksMinigame> GetMinigame();

    void Destroy() override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;

private:
    void ResizeGrid();
    float Pitch() const { return m_blockSize + m_padding; }
    // True when the grid holds exactly this block at its own board position.
    bool HoldsAtOwnField(const CJumpingBlock& block) const;
    void MakeBlocks(const std::vector<vec2>& fields, int type, const std::string& texture, int& number);
    std::shared_ptr<CJumpingBlock> MakeBlock(int column, int row, int type, const std::string& texture, int& number);

    vec2 m_boardSize{0.0f, 0.0f};
    float m_blockSize = 50.0f;
    std::vector<vec2> m_firstFields;
    std::vector<vec2> m_secondFields;
    vec2 m_emptyField{0.0f, 0.0f};
    float m_padding = 0.0f;
    std::string m_firstTexture;
    std::string m_secondTexture;
    bool m_generate = false;

    std::vector<std::vector<std::weak_ptr<CJumpingBlock>>> m_grid;
    std::weak_ptr<CJumpingBlock> m_emptyBlock;
    std::weak_ptr<CJumpingBlocksMinigame> m_minigame;
};

class CJumpingBlocksMinigame : public CBaseMinigame
{
    TARVO_DECLARE_CLASS(CJumpingBlocksMinigame, CBaseMinigame)

public:
    CJumpingBlocksMinigame();
    ~CJumpingBlocksMinigame() override;

    void InitializeGame() override;
    void AutoSolve() override;
};

void RegisterJumpingBlocksClasses();
} // namespace Tarvo

#pragma once
// The ball-drop puzzle: rows of cells shifted left and right so that balls
// fall through the holes, until every proper ball lies in the bottom row.
//
// The board is typed as a text ("Board description"; "\n" written as a
// backslash and n works too): one line per row from the top, "#" a block,
// "_" a hole, "@" a hole with a ball in it. Any other character is logged as
// a warning naming the minigame and left out, so the rest of its line moves
// one cell left. Changing the text generates the board below the minigame:
// the groups "Balls" (Ball<k>), "Rows" (Row<r>) and "Buttons"
// (ControllButtonL<r> left of each row, ControllButtonR<r> right of it),
// replacing what they held. Cells are "Block Size" pixels square; row r lies
// at y r x "Block Size", shifted by its "Current Shift" cells.
//
// CBDBlocksRow: one row. A click on its buttons shifts it one cell (0.5 s,
// never beyond "Max Row Shift" either way); a drag ("Allow Drag Controll")
// carries it and its balls freely within those bounds and snaps it to the
// nearest cell on release (a row half way snaps to the right).
// CBDBall: one ball; it moves with its row and falls, whenever nothing moves,
// through the holes below it until a block (or a ball on one) stops it, in
// 0.5 s. CBDControllButton: shifts its row while the minigame plays and no
// piece moves.
//
// CBallDropMinigame: every settled board is tested: a ball that is not
// "Proper Ball" on the bottom row fires "OnNotProperBallReachedBottomRow";
// otherwise, once every proper ball lies on the bottom row, the game
// finishes; so does a board started with it so (a game saved so), whose
// balls will not fall to be tested. "Reset" puts every row and ball back at
// its start (a movement it cuts short tests and drops nothing). A skip resets
// the board and lays the proper balls into the free cells of the bottom row
// from the left; those balls then count as standing there. Once finished no
// ball falls any more. The rows' shifts and the balls' cells are saved.
//
// Main thread only.
#include "minigames/core/BaseMinigame.h"
#include "reflection/Reference.h"
#include "widgets/Button.h"
#include "widgets/Panel.h"

#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class CBallDropMinigame;
class IGfxImage2D;

class CBDBlocksRow : public CPanel
{
    TARVO_DECLARE_CLASS(CBDBlocksRow, CPanel)

public:
    CBDBlocksRow();
    ~CBDBlocksRow() override;

    bool IsCellEmpty(int index) const;
    void AnimateShift(bool left);
    void ResetShift();
    void SetBlockTextures(const std::string& block, const std::string& edge);
    const std::vector<std::shared_ptr<IGfxImage2D>>& GetBlockImages() const { return m_blockImages; }
    void SetCells(std::vector<int> cells) { m_cells = std::move(cells); }
    const std::vector<int>& GetCells() const { return m_cells; }
    // The stored "Current Shift", at most kMaxBoardSide cells either way.
    int GetCurrentShift() const;
    int GetRowNumber() const { return m_rowNumber; }
    void SetRowNumber(int number) { m_rowNumber = number; }
    void SetMinigame(const std::shared_ptr<CBallDropMinigame>& minigame);
    size_t GetBlockImageCount() const { return m_blockImages.size(); }

    void OnLoad() override;
    void Destroy() override;
    void OnFlightFinished() override;
    void DragStart(SDragGestureEventInfo* info) override;
    void DragUpdate(SDragGestureEventInfo* info) override;
    void DragEnd(SDragGestureEventInfo* info) override;
    void DragCancel(SDragGestureEventInfo* info) override;
    void GetExpectedGestures(std::set<int>& kinds) override;

private:
    void BuildBlockImages();
    void ClearBlockImages();

    std::string m_blockTexture;
    std::string m_edgeTexture;
    std::vector<int> m_cells;
    int m_shift = 0;
    int m_rowNumber = 0;
    reference_ptr<CBallDropMinigame> m_minigame;
    int m_targetShift = 0;
    std::vector<std::shared_ptr<IGfxImage2D>> m_blockImages;
    vec2 m_lastDrag{0.0f, 0.0f};
    bool m_dragging = false;
};

class CBDBall : public CPanel
{
    TARVO_DECLARE_CLASS(CBDBall, CPanel)

public:
    CBDBall();
    ~CBDBall() override;

    void SetStartCell(int row, int position);
    void ResetToStart();
    void ShiftWithRow(bool left);
    void Fall();
    bool IsOnBottomRow(bool& proper);
    bool IsProper() const { return m_proper; }
    void SetProper(bool proper) { m_proper = proper; }
    int GetRow() const { return m_row; }
    int GetPositionInRow() const { return m_position; }
    // Puts the ball into the cell at once (its cell and its place).
    void PlaceInCell(int row, int position, const vec2& at);
    void SetMinigame(const std::shared_ptr<CBallDropMinigame>& minigame);
    const vec2& GetStartPosition() const { return m_startPosition; }

    void OnFlightFinished() override;

private:
    bool m_proper = true;
    int m_position = 0;
    int m_row = 0;
    reference_ptr<CBallDropMinigame> m_minigame;
    int m_startPositionInRow = 0;
    int m_startRow = 0;
    vec2 m_startPosition{0.0f, 0.0f};
    int m_targetRow = 0;
    int m_targetPosition = 0;
};

class CBDControllButton : public CButton
{
    TARVO_DECLARE_CLASS(CBDControllButton, CButton)

public:
    CBDControllButton();
    ~CBDControllButton() override;

    void Connect(const std::shared_ptr<CBDBlocksRow>& row, const std::shared_ptr<CBallDropMinigame>& minigame,
                 bool left);
    // The image becomes the up, down and over texture of the button.
    void SetTexture(const std::string& texture);
    void Click(int kind, const vec2& position) override;

private:
    reference_ptr<CBDBlocksRow> m_row;
    reference_ptr<CBallDropMinigame> m_minigame;
    bool m_left = true;
};

class CBallDropMinigame : public CBaseMinigame
{
    TARVO_DECLARE_CLASS(CBallDropMinigame, CBaseMinigame)

public:
    static constexpr float kMoveSeconds = 0.5f;

    CBallDropMinigame();
    ~CBallDropMinigame() override;

    // This object as its own class; empty when no shared pointer holds it.
    std::shared_ptr<CBallDropMinigame> GetSelf();

    void GenerateBoard();
    void Reset();
    // Empties both lists and gathers the rows and balls of the subtree.
    void CollectBoard();
    std::shared_ptr<CBDBlocksRow> GetRowByNumber(int number) const;
    bool IsBoardBusy() const;
    void ShiftRow(const std::shared_ptr<CBDBlocksRow>& row, bool left);
    void MoveBallsInRow(float dx, int rowNumber);
    bool IsCellFree(int rowNumber, int column, bool& ball) const;
    void DropBalls();
    void CheckBottomRow();
    size_t GetRowCount() const { return m_rows.size(); }
    size_t GetBallCount() const { return m_balls.size(); }
    float GetBlockSize() const { return m_blockSize; }
    // How many cells a row may shift either way: the size of "Max Row Shift",
    // at most kMaxBoardSide.
    int GetMaxRowShift() const;
    bool AllowsDrag() const { return m_allowDrag; }
    bool IsDragActive() const { return m_dragActive; }
    void SetDragActive(bool active) { m_dragActive = active; }

    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;
    void InitializeGame() override;
    void EnterLocation() override;
    void Destroy() override;
    void AutoSolve() override;
    bool IsMinigameBusy() const override { return IsBoardBusy(); }
    // A settled board with balls whose proper balls all lie on the bottom
    // row and no other ball there (a game saved so): it finishes as it is
    // brought in front, since no ball will fall to test it again.
    bool StandsSolved() const override;

private:
    // What the balls of the list show of the bottom row: the living balls,
    // whether one that is not proper lies on it, whether a proper one lies
    // off it.
    struct SBottomRow
    {
        size_t living = 0;
        bool lost = false;
        bool unsolved = false;
    };
    SBottomRow ReadBottomRow() const;

    float m_blockSize = 40.0f;
    std::string m_board;
    std::string m_blockTexture;
    std::string m_edgeTexture;
    std::string m_ballTexture;
    std::string m_buttonTexture;
    int m_maxRowShift = 2;
    bool m_allowDrag = true;
    bool m_dragActive = false;
    bool m_resetting = false;
    std::vector<std::weak_ptr<CBDBlocksRow>> m_rows;
    std::vector<std::weak_ptr<CBDBall>> m_balls;
};

void RegisterBallDropClasses();
} // namespace Tarvo

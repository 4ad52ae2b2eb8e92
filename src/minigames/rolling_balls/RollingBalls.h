#pragma once
// The rolling-balls puzzle: balls on a grid of square cells roll in a
// straight line until the next cell holds a wall or another ball or lies off
// the board; the puzzle is solved when every finish point holds a ball whose
// "Pattern" equals its "Correct Pattern" (exact, case-sensitive).
//
// The board is typed as text ("Board description"; "\n" written as a
// backslash and n works too): one line per row from the top, "#" a wall,
// "@" a ball, "_" a finish point, "." an empty cell. Any other character
// takes its column, makes nothing and is logged as a warning naming the
// minigame, its row and its column. Changing the text through the property
// interface (the editor) regenerates the board below the minigame: the
// groups "Obstacles", "FinishPoints", "Balls" and "MoveButtons" (the four
// arrows "MoveButton_Up", "_Down", "_Left", "_Right"), replacing what they
// held. A piece is named after its kind and the running number of its
// character over all rows from 1 ("Ball2"). "Board Height" becomes the
// number of rows; "Board Width" is raised to the longest row, never lowered;
// both are kept at 0 or above.
//
// Play: a left click (or a touch) on a ball selects it and shows each arrow
// on the neighbouring cell in its direction when that cell is free; a click
// on the selected ball deselects it. A click on an arrow rolls the selected
// ball at "Ball speed" pixels per second (kept positive at load and edit)
// to the cell before the nearest blocker; finish points never stop a ball.
// While a ball rolls, ball and arrow clicks are ignored. When it stops, its
// arrows show around its new cell and a solved board finishes the minigame.
// The selected ball ("Selected ball") survives a save; after a load its
// arrows show again.
// "ResetBoard" ends a running roll at once and puts every ball back on its
// start cell with nothing selected. A skip places, per finish point, the
// first unplaced ball of its pattern on it and finishes.
//
// Main thread only.
#include "minigames/core/BaseMinigame.h"
#include "reflection/Reference.h"
#include "values/MathTypes.h"
#include "widgets/Panel.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Tarvo
{
class CRollingBallsMinigame;

// A board piece: a panel on one cell ("Board position X", "Board position Y").
class CRBObject : public CPanel
{
    TARVO_DECLARE_CLASS(CRBObject, CPanel)

public:
    CRBObject();
    ~CRBObject() override;

    // This object as its own class; empty when no shared pointer holds it.
    std::shared_ptr<CRBObject> GetSelf();

    std::pair<int, int> GetBoardPosition() const { return {m_column, m_row}; }
    void SetBoardPosition(int column, int row);
    // The nearest rolling-balls minigame above the piece (cached).
    std::shared_ptr<CRollingBallsMinigame> GetMinigame();

protected:
    int m_column = 0;
    int m_row = 0;

private:
    std::weak_ptr<CRollingBallsMinigame> m_owner;
};

class CRBObstacle : public CRBObject
{
    TARVO_DECLARE_CLASS(CRBObstacle, CRBObject)

public:
    CRBObstacle();
    ~CRBObstacle() override;
};

class CRBBall : public CRBObject
{
    TARVO_DECLARE_CLASS(CRBBall, CRBObject)

public:
    CRBBall();
    ~CRBBall() override;

    const std::string& GetPattern() const { return m_pattern; }
    void SetPattern(const std::string& pattern) { m_pattern = pattern; }
    std::pair<int, int> GetStartCell() const { return {m_startColumn, m_startRow}; }
    void SetStartCell(int column, int row);
    std::pair<int, int> GetTargetCell() const { return {m_targetColumn, m_targetRow}; }
    void SetTargetCell(const std::pair<int, int>& cell);

    void OnFlightFinished() override;
    void Click(int kind, const vec2& position) override;

private:
    std::string m_pattern;
    int m_startColumn = 0;
    int m_startRow = 0;
    int m_targetColumn = 0;
    int m_targetRow = 0;
};

class CRBFinishPoint : public CRBObject
{
    TARVO_DECLARE_CLASS(CRBFinishPoint, CRBObject)

public:
    CRBFinishPoint();
    ~CRBFinishPoint() override;

    const std::string& GetCorrectPattern() const { return m_correctPattern; }
    void SetCorrectPattern(const std::string& pattern) { m_correctPattern = pattern; }

private:
    std::string m_correctPattern;
};

class CRBMoveButton : public CRBObject
{
    TARVO_DECLARE_CLASS(CRBMoveButton, CRBObject)

public:
    static constexpr int kUp = 0;
    static constexpr int kDown = 1;
    static constexpr int kLeft = 2;
    static constexpr int kRight = 3;

    CRBMoveButton();
    ~CRBMoveButton() override;

    int GetButtonType() const { return m_buttonType; }
    void SetButtonType(int type) { m_buttonType = type; }

    void Click(int kind, const vec2& position) override;

private:
    int m_buttonType = kDown;
};

class CRollingBallsMinigame : public CBaseMinigame
{
    TARVO_DECLARE_CLASS(CRollingBallsMinigame, CBaseMinigame)

public:
    // The slowest roll "Ball speed" is raised to (pixels per second).
    static constexpr float kMinBallSpeed = 1.0f;

    CRollingBallsMinigame();
    ~CRollingBallsMinigame() override;

    void GenerateBoard();
    // Empties the four lists and fills them from the subtree (depth first).
    void CollectPieces();
    bool IsCellFree(int column, int row) const;
    void ShowMoveButtons(int column, int row);
    void HideMoveButtons();
    void OnBallClicked(const std::shared_ptr<CRBBall>& ball);
    void MoveSelectedBall(const std::shared_ptr<CRBMoveButton>& button);
    // The cell where a ball starting on (column, row) stops in the direction;
    // the start cell for a direction outside 0 to 3.
    std::pair<int, int> FindRollTarget(int column, int row, int direction) const;
    void OnBallStopped(const std::shared_ptr<CRBBall>& ball);
    void ResetBoard();
    bool IsSolved() const;

    int GetBoardWidth() const { return m_boardWidth; }
    int GetBoardHeight() const { return m_boardHeight; }
    float GetObjectSize() const { return m_objectSize; }
    float GetBallSpeed() const { return m_ballSpeed; }
    bool IsRolling() const { return m_rolling; }
    std::shared_ptr<CRBBall> GetSelectedBall() const { return m_selected.lock(); }
    size_t GetObstacleCount() const { return m_obstacles.size(); }
    size_t GetBallCount() const { return m_balls.size(); }
    size_t GetFinishPointCount() const { return m_finishPoints.size(); }
    size_t GetMoveButtonCount() const { return m_moveButtons.size(); }
    // The local position of a cell: (column, row) x "Object size".
    vec2 CellPosition(int column, int row) const;

    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;
    void OnLoad() override;
    void InitializeGame() override;
    void AutoSolve() override;
    void Destroy() override;
    bool IsMinigameBusy() const override { return m_rolling; }

private:
    // Keeps the board size at 0 or above and the speed positive.
    void ClampFields();
    void ClearLists();
    void Select(const std::shared_ptr<CRBBall>& ball);

    std::string m_description;
    float m_objectSize = 30.0f;
    int m_boardWidth = 0;
    int m_boardHeight = 0;
    std::string m_obstacleTexture;
    std::string m_ballTexture;
    std::string m_finishTexture;
    std::string m_buttonTexture;
    float m_ballSpeed = 100.0f;

    bool m_rolling = false;
    std::vector<std::weak_ptr<CRBObstacle>> m_obstacles;
    std::vector<std::weak_ptr<CRBBall>> m_balls;
    std::vector<std::weak_ptr<CRBFinishPoint>> m_finishPoints;
    std::vector<std::weak_ptr<CRBMoveButton>> m_moveButtons;
    std::weak_ptr<CRBBall> m_selected;
    reference_ptr<CRBBall> m_selectedBall;
};

void RegisterRollingBallsClasses();
} // namespace Tarvo

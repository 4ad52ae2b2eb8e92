#pragma once
// The picture-logic puzzle (a nonogram).
//
// CPicrossMinigame: the content lays out minigame pieces under "Board" (or
// the minigame itself); at set-up they are filed into rows by position
// (GatherObjectGrid) and the top-left "Board Height" x "Board Width" of them
// become the tiles, the rest are hidden. A tile's filled state is its piece's
// "State 0", its locked state "State 1", so both are saved with the scene.
// The solution of the active stage comes from its definition text: rows from
// the top, "#" (or a line break, or the two characters "\n") between rows,
// "X"/"x" a filled cell, any other character an empty one; cells the text
// does not reach expect filled. The clue labels (CLabel below the container)
// left of tile (0, 0) are the rows' clues, the others the columns'; each
// shows the run lengths of its line's solution, the last run in the last
// label ("0" for a line without a filled cell).
//
// A click on "Cover button" is turned into a cell by arithmetic from tile
// (0, 0) and the pitches. An unlocked tile that is not animating toggles: a
// self-deleting copy of "Show tile scenario" or "Hide tile scenario" plays on
// its piece; then its row and its column are settled when they match the
// solution (their labels switched off, their tiles locked and coloured with
// "Solved tile color" when filled, else "Solved Disabled tile color"), and
// "OnTilePressed" fires. A locked tile flashes "Cross object" and plays
// "Error sound". Settling a line ends its tiles' animations at once (the
// clicked tile's too). The game finishes in the first update with every tile
// right and none animating (a board without rows or columns at once); each
// finish moves "Active Stage No" on once (0, 1, 2, 0).
// The three stages are shuffled with NextRandom at the first initialisation.
//
// A board narrower or lower than 2 tiles, with a pitch of 0, or with fewer
// pieces than its size logs an error at set-up and builds no board: clicks
// find no tile and it never stands solved (but for a board without rows or
// columns), a skip still finishes.
//
// Main thread only.
#include "minigames/core/BaseMinigame.h"
#include "minigames/core/MinigameElement.h"
#include "reflection/Reference.h"
#include "values/MathTypes.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class CLabel;
class CPanel;
class CScenario;
class CSimpleFader;
class CWidget;

class CPicrossTile : public CBaseMinigameElement
{
public:
    // With reset, the piece's filled and locked states are cleared.
    CPicrossTile(const std::shared_ptr<CMinigameObject>& owner, bool reset);

    bool GetSolution() const { return m_expected; }
    void SetSolution(bool expected) { m_expected = expected; }
    bool IsFilled() const;
    void SetFilled(bool filled);
    bool IsLocked() const;
    void Unlock();
    bool IsCorrect() const { return IsFilled() == m_expected; }
    bool IsSolved() const override { return IsCorrect(); }
    void SetScenario(const std::shared_ptr<CScenario>& scenario);
    // The remembered scenario copy still exists.
    bool IsAnimating() const;
    // The piece's colour.
    void SetColor(const color& tint);
    // Locks the tile, ends its running copy at once, shows the piece and
    // colours it: filledColor when filled, else emptyColor.
    void ShowSolved(const color& filledColor, const color& emptyColor);

private:
    bool m_expected = true;
    std::weak_ptr<CScenario> m_scenario;
};

class CPicrossMinigame : public CBaseMinigame
{
    TARVO_DECLARE_CLASS(CPicrossMinigame, CBaseMinigame)

public:
    static constexpr int kStageCount = 3;
    static constexpr float kCrossFadeTime = 0.5f;
    static constexpr float kCrossShowTime = 1.0f;

    CPicrossMinigame();
    ~CPicrossMinigame() override;

    // The minigame under its own class, the target of its trigger connections
    // and scenario copies; empty while no shared pointer holds it.
    std::shared_ptr<CPicrossMinigame> SharedFromThis();
    // Fetches the class descriptor once, as the library registers its classes.
    static void TouchTypeInfo();

    // ---- Play
    // The cover button's click at the global position.
    void TilePressed(const vec2& position);
    // The tile at the cell; empty outside the board.
    std::shared_ptr<CPicrossTile> GetTile(int row, int column) const;
    // The tile under the global position with its row and column (untouched
    // when there is none left of or above tile (0, 0)).
    std::shared_ptr<CPicrossTile> GetTileAtPosition(const vec2& position, int& row, int& column) const;
    int GetCellWidth() const;
    int GetCellHeight() const;
    // Every tile of the "Board Height" x "Board Width" board right and none
    // animating: true for a board without rows or columns, false when a
    // cell has no tile.
    bool IsBoardSolved() const;
    // The expected states from the active stage's definition.
    void LoadStageDefinition();
    // The filled state; a scenario copy on the piece (remembered unless
    // instant, then ended at once). True when a copy played.
    bool SetTileState(const std::shared_ptr<CPicrossTile>& tile, bool filled, bool instant);
    void ShowCross(const std::shared_ptr<CPicrossTile>& tile, int row, int column);
    // Settles the row, then the column, when it matches the solution.
    void CheckLines(int row, int column);
    // Settles every row and every column that matches the solution.
    void CheckAllLines();
    void SolveRow(int row);
    void SolveColumn(int column);

    // ---- State
    bool HasBoard() const { return !m_tiles.empty(); }
    int GetActiveStage() const { return m_activeStage; }
    const std::vector<std::vector<std::weak_ptr<CLabel>>>& GetRowClueLabels() const { return m_rowClueLabels; }
    const std::vector<std::vector<std::weak_ptr<CLabel>>>& GetColumnClueLabels() const { return m_columnClueLabels; }

    // ---- Overrides
    void Update(float timeStep) override;
    void Destroy() override;
    void FinishGame() override;
    void InitializeGame() override;
    void StartGame() override;
    void AutoSolve() override;
    void ResetGame() override;

private:
    void InitBoard();
    bool BuildBoard();
    void ClearBoard();
    std::shared_ptr<CHierarchyObject> GetBoardContainer();
    void CollectClueLabels();
    void FillClues();
    void FillRowClues();
    void FillColumnClues();
    // A clue label comes on (off) through a copy of "Digit activate scenario"
    // ("Digit deactivate scenario"), or is shown (hidden) without one.
    void ActivateDigit(const std::shared_ptr<CLabel>& label);
    void DeactivateDigit(const std::shared_ptr<CLabel>& label);
    void ActivateAllDigits();
    std::shared_ptr<CScenario> PlayCopyOn(reference_ptr<CScenario>& scenario,
                                          const std::shared_ptr<CHierarchyObject>& target);

    bool m_boardInitialized = false;
    std::shared_ptr<CSimpleFader> m_crossFadeIn;
    std::shared_ptr<CSimpleFader> m_crossFadeOut;
    std::vector<std::vector<std::shared_ptr<CPicrossTile>>> m_tiles;
    std::vector<std::vector<std::weak_ptr<CLabel>>> m_columnClueLabels;
    std::vector<std::vector<std::weak_ptr<CLabel>>> m_rowClueLabels;
    // The three stages (definition text, help image), one member each so
    // that each is a field of its own.
    std::string m_stageDefinition0;
    reference_ptr<CWidget> m_helpImage0;
    std::string m_stageDefinition1;
    reference_ptr<CWidget> m_helpImage1;
    std::string m_stageDefinition2;
    reference_ptr<CWidget> m_helpImage2;
    std::string& Definition(int stage);
    reference_ptr<CWidget>& HelpImage(int stage);
    int m_activeStage = 0;
    reference_ptr<CHierarchyObject> m_board;
    reference_ptr<CPanel> m_coverButton;
    reference_ptr<CScenario> m_showTileScenario;
    reference_ptr<CScenario> m_hideTileScenario;
    reference_ptr<CScenario> m_digitDeactivateScenario;
    reference_ptr<CScenario> m_digitActivateScenario;
    reference_ptr<CWidget> m_crossObject;
    color m_solvedTileColor;
    color m_solvedDisabledTileColor;
    bool m_initBoardOnLocEnter = false;
    std::string m_errorSound;
    uint32_t m_boardWidth = 0;
    uint32_t m_boardHeight = 0;
};

// Aims every track of the scenario at the target and plays it; false (and
// nothing done) without a scenario, a first track or a target.
bool PlayScenarioOnObject(const std::shared_ptr<CScenario>& scenario, const std::shared_ptr<CHierarchyObject>& target);

void RegisterPicrossClasses();
} // namespace Tarvo

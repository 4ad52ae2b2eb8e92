#pragma once
// The pipes puzzle.
//
// CPipesElement: one tile, a panel showing a pipe piece with up to four open
// sides ("Flow up/down/left/right" in its designed orientation). A left
// click (or a touch) while its minigame plays turns it a quarter turn
// clockwise in "Rotation time" seconds with an eased start and end;
// "rotation_state" (0 to 3, any other value closes every side) counts the
// quarter turns away from "initial_rotation". The first load of a tile not
// yet dealt ("loaded_from_save") stores its designed rotation and, unless
// "Is fixed", gives it a random orientation. Its tint shows the flow: a
// reached tile with an unmatched opening takes the minigame's "Bad pipe
// color", a reached sound one "Good pipes color", any other white.
//
// CPipesMinigame: files its tiles into a grid by their positions (rows top
// to bottom, columns left to right; a missing row or column inside the board
// becomes empty cells), traces the flow from the "Origin" tile through
// matching openings after every completed turn, tints the tiles, fires
// "OnSolved" when the flow reaches the "Outflow" tile with no reached tile
// leaking, then "OnPipeChanged", and finishes 2 s later. "OnSolved" fires
// once: turns that end during the countdown do not restart it. A skip turns
// the tiles of the solution ("Part of solution") back to their designed
// orientation, and the game finishes after them even if content left the
// board unsolvable. A board without an origin or an outflow is logged as an
// error at the start.
//
// Main thread only.
#include "minigames/core/BaseMinigame.h"
#include "widgets/Panel.h"

#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class CPipesMinigame;

class CPipesElement : public CPanel
{
    TARVO_DECLARE_CLASS(CPipesElement, CPanel)

public:
    CPipesElement();
    ~CPipesElement() override;

    // Open sides in the current orientation.
    bool IsOpenUp() const;
    bool IsOpenDown() const;
    bool IsOpenLeft() const;
    bool IsOpenRight() const;
    bool IsOrigin() const { return m_origin; }
    bool IsOutflow() const { return m_outflow; }
    bool IsFixed() const { return m_fixed; }
    bool IsPartOfSolution() const { return m_partOfSolution; }
    int GetRotationState() const { return m_rotationState; }
    // The start orientation has been chosen ("loaded_from_save").
    bool IsDealt() const { return m_loadedFromSave; }

    // ---- Flow marks, set by the minigame's flow check
    void MarkReached() { m_reached = true; }
    void MarkLeaking() { m_leaking = true; }
    void MarkVisited() { m_visited = true; }
    void ClearFlowMarks() { m_reached = m_leaking = m_visited = false; }
    bool IsVisited() const { return m_visited; }
    bool IsReached() const { return m_reached; }
    bool IsReachedAndLeaking() const { return m_reached && m_leaking; }
    void UpdateColor();
    void PlayFloodAnimation();

    bool IsRotating() const { return m_clock >= 0.0f; }
    // A quarter turn clockwise (not for a fixed tile).
    void StartRotation();
    // A random orientation at once (not for a fixed tile).
    void RandomizeRotation();
    // A tile of the solution turns back to its designed orientation.
    void RotateToSolution();
    std::shared_ptr<CPipesMinigame> GetMinigame();

    // ---- Overrides
    bool IsBusy() const override;
    using CPanel::IsBusy;
    void FastForward() override;
    void Update(float timeStep) override;
    void OnLoad() override;
    void Click(int kind, const vec2& position) override;

private:
    // The side open in the designed orientation that the current one turns
    // onto the side (0 up, 1 right, 2 down, 3 left).
    bool IsOpen(int side) const;
    void EndRotation(float angle);
    void DrawRandomState();

    std::weak_ptr<CPipesMinigame> m_owner;
    float m_clock = -1.0f;
    bool m_flowUp = false;
    bool m_flowDown = false;
    bool m_flowLeft = false;
    bool m_flowRight = false;
    std::string m_floodAnimation;
    bool m_origin = false;
    bool m_outflow = false;
    float m_startAngle = 0.0f;
    float m_targetAngle = 0.0f;
    int m_rotationState = 0;
    float m_initialRotation = 0.0f;
    bool m_loadedFromSave = false;
    bool m_reached = false;
    bool m_leaking = false;
    bool m_visited = false;
    bool m_partOfSolution = false;
    bool m_fixed = false;
};

class CPipesMinigame : public CBaseMinigame
{
    TARVO_DECLARE_CLASS(CPipesMinigame, CBaseMinigame)

public:
    using Grid = std::vector<std::vector<std::shared_ptr<CPipesElement>>>;
    static constexpr float kGridTolerance = 10.0f;
    static constexpr float kFinishDelay = 2.0f;

    CPipesMinigame();
    ~CPipesMinigame() override;

    // Files the tiles of the subtree into the grid by their positions.
    void BuildGrid();
    void FindFlowEnds();
    // (column, row) of the tile, (-1, -1) when it is not in the grid.
    vec2 FindElementCell(const CPipesElement& element) const;
    void CheckFlow();
    // A tile's turn has ended: the flow check, then "OnPipeChanged".
    void OnPipeRotated();

    float GetRotationTime() const { return m_rotationTime; }
    const color& GetBadPipeColor() const { return m_badColor; }
    const color& GetGoodPipesColor() const { return m_goodColor; }
    bool IsWaitingToFinish() const { return m_countdownRunning; }
    const Grid& GetGrid() const { return m_grid; }

    // ---- Overrides
    using CBaseMinigame::IsBusy;
    bool IsBusy(float* time) const override;
    bool IsMinigameBusy() const override;
    void FastForward() override;
    void Update(float timeStep) override;
    void Destroy() override;
    void OnLoad() override;
    void StartGame() override;
    void AutoSolve() override;
    void ResetGame() override;

private:
    void TraceFlow(const std::shared_ptr<CPipesElement>& element);
    bool AnyTileTurning() const;

    Grid m_grid;
    std::weak_ptr<CPipesElement> m_originTile;
    std::weak_ptr<CPipesElement> m_outflowTile;
    bool m_countdownRunning = false;
    float m_countdownTime = 0.0f;
    bool m_solving = false;
    color m_badColor{1.0f, 0.2f, 0.2f, 1.0f};
    color m_goodColor{0.85f, 1.0f, 0.85f, 1.0f};
    float m_rotationTime = 0.5f;
    bool m_keepColors = false;
};

void RegisterPipesClasses();
} // namespace Tarvo

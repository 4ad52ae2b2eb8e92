#pragma once
// The sokoban puzzle.
//
// CSokobanBoard: a grid written as a text ("Board Layout", a line break
// written as backslash and n). Lines that are empty or begin with ";" are
// skipped; the first and last of the other lines and the first and last
// column (after the common indentation) are the frame and never read. Inside:
// " " floor, "#" wall, "." a cell that must hold a block, "@" a cell the
// figure must end on, "$" the cell the figure walks to once the board is
// solved. The grid fills the board's rectangle. Objects below the board
// register with it and stand on their initial cells after every reset; those
// loaded from a save stand where they stood, as active as they were.
//
// Play: a tap on a cell walks the figure there along the shortest way over
// free cells; a tap on a movable block right next to the figure pushes it one
// cell; a drag from a block along its row or column walks the figure behind
// it and pushes it to the drag's end. A drag from one wall to another resets
// the pieces. The figure first turns towards its first step ("Rotation
// Speed" turns per second), then walks ("Walk Speed" cells per second). After
// a walk the board is solved when every "." holds a block and, where the
// layout has "@" cells, the figure stands on one; "OnSolved" fires once in
// the board's life. "Skip" locks the board and reports a solution only when
// the pieces already form one; "Reset" unlocks it and puts everything back.
//
// CSokobanObject: a game object standing on one or more cells ("Object
// Layout": "O" the pivot, "X" a covered cell, white space an empty place,
// lines beginning with ";" are comments that still count as rows).
// CSokobanPlayer is the figure, CSokobanBlock a block it pushes. With "Show
// While Activating" an object activated fades in over "Show Duration" (at
// once for 0), with "Hide While Deactivating" one deactivated fades out over
// "Hide Duration"; a board reset shows an active one at once and hides an
// inactive one with "Hide While Deactivating" at once.
//
// CSokobanTrap watches the cells of its "Trap Layout" ("O" its pivot, "X" a
// watched cell; blank and ";" lines skipped) around itself, never the cells
// it stands on; a watched cell on its row or column beyond an object with
// "Is Blocker" is hidden from it. A movable object placed on a watched cell
// triggers the trap; at the end of the figure's next walk it strikes along
// its row or column towards that cell and the first blocker on the line is
// hit ("OnAttacked"; deactivated unless "Is Immune"). With an "Attack
// Particle Effect" a copy of it flies to the struck cell ("Attack Speed"
// cells per second) and the hit lands on its arrival; without one, or with
// a speed of 0 or less, it lands at once. The way planner avoids watched
// cells where it can; a figure about to walk into one steps in, turns back
// ("OnScarePlayer", "OnEscape") and ends its walk where it came from.
//
// CSokobanMinigame: finds the first board of its subtree at set-up, resets it
// at every start, skips it on a skip or finish. Content wires the board's
// "OnSolved" to a finish action. "Create hidden" hides the minigame at its
// very first set-up only; the set-up a loaded game runs again keeps the
// visibility the save holds.
//
// Main thread only.
#include "minigames/core/BaseMinigame.h"
#include "minigames/core/BoardGrid.h"
#include "minigames/core/BoardLifecycle.h"
#include "objects/LogicObject.h"
#include "reflection/Reference.h"
#include "values/MathTypes.h"

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Tarvo
{
class CDebugShapes;
class CParticleEffect2D;
class CSokobanBoard;
class CSokobanCell;
class CSokobanTrap;
struct SEventCallInfo;

using SokobanGridPoint = BoardGridPoint;

enum ESokobanObjectType
{
    SokobanObject = 0,
    SokobanBlock = 1,
    SokobanTrap = 2,
    SokobanPlayer = 3,
    SokobanCell = 4,
};

class CSokobanObject : public TBoardPiece<CSokobanObject, CSokobanBoard>
{
    TARVO_DECLARE_CLASS(CSokobanObject, CGameObject)

public:
    CSokobanObject();
    ~CSokobanObject() override;

    virtual int GetObjectType() const { return SokobanObject; }
    virtual void InitializeOnBoard();
    // Join and leave the board above (NotifyBlockAdded, NotifyBlockRemoved).
    void RegisterOnBoard();
    void UnregisterFromBoard();

    // Parses an "Object Layout" text into grid offsets from the pivot; errors
    // name this object and leave the offsets as they were.
    bool ParseShape(const std::string& text, std::vector<SokobanGridPoint>& shape) const;
    void RequestBoardReset();
    void ReloadShape();
    void ResetActiveState();

    const std::vector<SokobanGridPoint>& GetShape() const { return m_shape; }
    SokobanGridPoint GetInitialCoordinates() const { return {m_initialX, m_initialY}; }
    void SetInitialCoordinates(SokobanGridPoint position)
    {
        m_initialX = position.first;
        m_initialY = position.second;
    }
    // The point becomes the object's position; its rotation is applied again
    // and its scale is one.
    void PlaceAt(const vec2& point);
    void SetFigureRotation(float angle);
    float GetFigureRotation() const { return m_rotation; }
    bool IsInitiallyActive() const { return m_initiallyActive; }
    bool IsSokobanActive() const { return m_active; }
    bool IsMovable() const { return m_movable; }
    void SetMovable(bool movable) { m_movable = movable; }
    bool IsImmune() const { return m_immune; }
    void SetImmune(bool immune) { m_immune = immune; }
    bool IsBlocker() const { return m_blocker; }
    void SetBlocker(bool blocker) { m_blocker = blocker; }

    void NotifyPushBegin();
    void NotifyPushEnd();
    void NotifyActivated();
    void NotifyDeacivated();
    void NotifyAttacked();

    // ---- Overrides
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;
    void Activate() override;
    void Deactivate() override;
    void SetActive(bool active) override;

protected:
    void FireSokobanEvent(const char* name);

    std::string m_layout;
    int m_initialX = 0;
    int m_initialY = 0;
    bool m_initiallyActive = true;
    bool m_movable = true;
    bool m_immune = true;
    bool m_blocker = true;
    bool m_showWhileActivating = false;
    float m_showDuration = 0.0f;
    bool m_hideWhileDeactivating = false;
    float m_hideDuration = 0.0f;
    bool m_active = true;
    float m_rotation = 0.0f;
    std::vector<SokobanGridPoint> m_shape;
};

class CSokobanBlock : public CSokobanObject
{
    TARVO_DECLARE_CLASS(CSokobanBlock, CSokobanObject)

public:
    int GetObjectType() const override { return SokobanBlock; }
    // A block placed fresh in the editor starts not movable.
    void OnCreate(bool loading) override;
};

class CSokobanPlayer : public CSokobanObject
{
    TARVO_DECLARE_CLASS(CSokobanPlayer, CSokobanObject)

public:
    int GetObjectType() const override { return SokobanPlayer; }
    void NotifyMoveBegin();
    void NotifyMoveEnd();
    void NotifyEscape();
};

// One grid position of a board: a scene object under the board's "Cells"
// group, made by the board from its layout. Its grid position is its initial
// coordinates; the layout sets the floor flag and turns the target flags on
// (never off, so flags set in the editor survive a new layout). Cells are
// never occupants, never pushed and never walked over as objects.
class CSokobanCell : public CSokobanObject
{
    TARVO_DECLARE_CLASS(CSokobanCell, CSokobanObject)

public:
    int GetObjectType() const override { return SokobanCell; }
    // A cell made fresh is not movable.
    void OnCreate(bool loading) override;

    int X() const { return GetGridPosition().first; }
    int Y() const { return GetGridPosition().second; }
    bool IsFloor() const { return m_floor; }
    void SetFloor(bool floor) { m_floor = floor; }
    bool IsFinal() const { return m_final; }
    void SetFinal(bool value) { m_final = value; }
    bool IsPlayerTarget() const { return m_playerTarget; }
    void SetPlayerTarget(bool value) { m_playerTarget = value; }
    bool IsBlockTarget() const { return m_blockTarget; }
    void SetBlockTarget(bool value) { m_blockTarget = value; }
    bool IsProtected() const { return m_protected; }
    void SetProtected(bool value) { m_protected = value; }

    std::shared_ptr<CSokobanObject> Occupant() const { return m_occupant.lock(); }
    void SetOccupant(const std::shared_ptr<CSokobanObject>& object) { m_occupant = object; }
    void ClearOccupant() { m_occupant.reset(); }
    bool HasOccupant() const { return !m_occupant.expired(); }
    bool IsFree() const { return m_floor && m_occupant.expired(); }
    bool HoldsMovable() const;
    bool HoldsType(int type) const;

private:
    bool m_final = false;
    bool m_playerTarget = false;
    bool m_blockTarget = false;
    bool m_protected = false;
    bool m_floor = false;
    std::weak_ptr<CSokobanObject> m_occupant;
};

class CSokobanBoard : public CGameObject
{
    TARVO_DECLARE_CLASS(CSokobanBoard, CGameObject)

public:
    using Cell = CSokobanCell;
    using CellPtr = std::shared_ptr<CSokobanCell>;

    static constexpr int kTapGesture = 0;
    static constexpr int kDragGesture = 1;

    CSokobanBoard();
    ~CSokobanBoard() override;

    // ---- The grid
    // The lines of a layout text (board or object shape), its escapes read.
    static std::vector<std::string> LayoutLines(const std::string& text);
    // Reads the layout into rows, columns and detached cells (row-major) that
    // carry the grid positions and flags; invalid characters are logged and
    // leave their cell a wall, marked false in valid when it is given. False
    // when the text holds no board line (only comments and blank lines): 0 x 0
    // and no cells.
    bool ParseBoard(const std::string& text, int& rows, int& columns, std::vector<CellPtr>& cells,
                    std::vector<bool>* valid = nullptr) const;
    // Applies the layout to the board's cell objects under its "Cells" group:
    // keeps the cells whose positions are still on the grid, makes the
    // missing ones through the scene hierarchy and destroys the others; a
    // cell under an invalid character keeps its floor as it was. A layout
    // without board lines keeps the cells as they are; one of one or two
    // lines has no rows and destroys them all.
    void ParseBoard(const std::string& text);
    // Reads the layout again, then ResetBoard.
    void RebuildBoard(bool toStart = true);
    void UpdateGeometry();
    void RefreshObjects();
    // Puts every piece on its initial cell, active as set up, and the figure
    // facing up; unless toStart, a piece already placed (one a save kept)
    // stays on its cell with its activity and the figure keeps its rotation.
    // The walk under way ends.
    void ResetBoard(bool toStart = true);
    void NotifyBlockAdded(const std::shared_ptr<CSokobanObject>& object);
    void NotifyBlockRemoved(const std::shared_ptr<CSokobanObject>& object);

    const std::string& GetLayout() const { return m_layout; }
    int GetRows() const { return m_geometry.rows; }
    int GetColumns() const { return m_geometry.columns; }
    const vec2& GetCellSize() const { return m_geometry.cellSize; }
    // The registered cells, in registration order.
    const std::vector<CellPtr>& GetCells() const { return m_cells; }
    const std::shared_ptr<CSokobanPlayer>& GetPlayer() const { return m_player; }
    float GetWalkSpeed() const { return m_walkSpeed; }
    float GetRotationSpeed() const { return m_rotationSpeed; }

    SokobanGridPoint PointToCell(const vec2& point) const;
    vec2 CellToPoint(SokobanGridPoint position) const;
    CellPtr FindCell(SokobanGridPoint position) const;
    CellPtr GetCell(SokobanGridPoint position) const;
    CellPtr FindCellAtPoint(const vec2& point) const;
    CellPtr GetCellAtPoint(const vec2& point) const;
    CellPtr GetNeighbourCell(const Cell& cell, SokobanGridPoint offset) const;
    // The cell the figure stands on; none without a figure.
    CellPtr PlayerCell() const;
    // Row-major, rows x columns: the cell FindCell answers at each position.
    const std::vector<CellPtr>& GetCellGrid() const { return m_cellGrid; }

    void SetObjectOnBoard(const std::shared_ptr<CSokobanObject>& object);
    void RemoveObjectFromBoard(const std::shared_ptr<CSokobanObject>& object);
    // Unless quiet, the traps then react to the cell (CheckTraps).
    void PlaceObjectAtCell(const std::shared_ptr<CSokobanObject>& object, const CellPtr& cell, bool quiet = false);
    void PlaceObjectAtPoint(const std::shared_ptr<CSokobanObject>& object, const vec2& point);
    void PlaceObjectAtPosition(const std::shared_ptr<CSokobanObject>& object, SokobanGridPoint position);
    void OnObjectActivityChanged(const std::shared_ptr<CSokobanObject>& object);

    // ---- Traps
    const std::vector<std::shared_ptr<CSokobanTrap>>& GetTraps() const { return m_traps; }
    // Whether an active trap watches the cell.
    bool IsCellThreatened(const CellPtr& cell) const;
    // The active traps that watch the cell try to trigger on its occupant.
    void CheckTraps(const CellPtr& cell);
    // Per cell (row-major), whether an active trap watches it.
    std::vector<char> ThreatenedCells() const;

    // ---- The way walked
    // Whether what stands on the block's cell can be pushed away from the
    // pusher's cell: the cell beyond is free or holds the figure (defined
    // with the way planning, SokobanWay.cpp).
    bool CanPushBlock(const CellPtr& pusher, const CellPtr& block) const;
    // Plans the way of a tap or drag (SokobanPlanMove, SokobanWay.h) as the
    // next walk; false while walking or when the move cannot be made.
    bool PlanMove(CellPtr from, const CellPtr& to);
    const std::vector<CellPtr>& GetPath() const { return m_path; }

    // ---- Walking and solving
    void StartWalk();
    void UpdateWalk(float timeStep);
    vec2 GetPathPoint(int index, float progress, vec2* tangent) const;
    void FinishWalk();
    void UpdateSolveState();
    bool IsSolved() const;
    void CommitSolveState();
    bool IsWalking() const { return m_walking; }
    bool IsTurning() const { return m_turning; }
    bool IsInputLocked() const { return m_skipped || m_solved; }
    bool IsSolvedFlag() const { return m_solved; }
    float GetFigureAngle() const { return m_angle; }
    SokobanGridPoint GetFacing() const { return m_facing; }
    void Skip();
    void Reset();

    const std::shared_ptr<CDebugShapes>& GetDebugShapes() const { return m_debugShapes; }

    // ---- Overrides
    void Update(float timeStep) override;
    void Destroy() override;
    void OnCreate(bool loading) override;
    void OnLoad() override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;
    void Click(int kind, const vec2& position) override;
    void DragStart(SDragGestureEventInfo* info) override;
    void DragUpdate(SDragGestureEventInfo* info) override;
    void DragEnd(SDragGestureEventInfo* info) override;
    void DragCancel(SDragGestureEventInfo* info) override;
    void GetExpectedGestures(std::set<int>& kinds) override;
    // Busy while the figure turns or walks; a fast forward lands the walk
    // (the figure and what it pushes at the way's end) and solves the board
    // when that solves it.
    using CGameObject::IsBusy;
    bool IsBusy(float* time) const override;
    void FastForward() override;
    virtual void InitializeBoard();
    // "Walk Speed" and "Rotation Speed" of 0 or less become 1.
    void ClampSpeeds();

private:
    vec2 ToBoard(const vec2& global) const;
    void CancelWalk();
    void EndPush();
    // Before the step into a watched cell: the walk is cut to go in and
    // come back.
    void LookAheadForThreat(const CellPtr& cur);
    void ScarePlayer(const Cell& cell);
    std::shared_ptr<CSokobanObject> Pushed() const { return m_pushed.lock(); }

    std::string m_layout;
    float m_walkSpeed = 10.0f;
    float m_rotationSpeed = 10.0f;
    SBoardGrid m_geometry;
    bool m_rebuilding = false;
    bool m_rebuildPending = true;
    // The stale cells of a rebuild are leaving: they are out of the lists.
    bool m_droppingCells = false;
    // Files every cell in the grid again (the first of each position).
    void IndexCells();
    // Files one cell, last in the list, where no cell stands yet.
    void IndexCell(const CellPtr& cell);

    std::vector<CellPtr> m_cells;
    // Row-major, rows x columns: the first registered cell of each position.
    std::vector<CellPtr> m_cellGrid;
    std::vector<std::shared_ptr<CSokobanObject>> m_blocks;
    std::vector<std::shared_ptr<CSokobanTrap>> m_traps;
    std::vector<std::shared_ptr<CSokobanObject>> m_objects;
    std::shared_ptr<CSokobanPlayer> m_player;
    bool m_skipped = false;
    bool m_solved = false;
    bool m_solveCommitted = false;
    std::vector<CellPtr> m_path;
    bool m_walking = false;
    bool m_turning = false;
    bool m_threatHandled = false;
    int m_pathIndex = 0;
    float m_walkProgress = 0.0f;
    float m_turnProgress = 0.0f;
    float m_angle = 0.0f;
    SokobanGridPoint m_step{0, 0};
    SokobanGridPoint m_facing{0, -1};
    std::weak_ptr<CSokobanObject> m_pushed;
    vec2 m_dragStart{0.0f, 0.0f};
    // Only with an editor attached; the board draws nothing with it.
    std::shared_ptr<CDebugShapes> m_debugShapes;
};

class CSokobanTrap : public CSokobanObject
{
    TARVO_DECLARE_CLASS(CSokobanTrap, CSokobanObject)

public:
    CSokobanTrap();
    ~CSokobanTrap() override;

    int GetObjectType() const override { return SokobanTrap; }
    void InitializeOnBoard() override;

    // Parses a "Trap Layout" text into the watched offsets from the pivot;
    // errors name this trap (the offsets then hold what was read before).
    bool ParseShape(const std::string& text, std::vector<SokobanGridPoint>& influence) const;
    void ReloadTrapShape();
    const std::vector<SokobanGridPoint>& GetInfluence() const { return m_influence; }
    bool CoversPosition(SokobanGridPoint position) const;
    void TryTrigger(const CSokobanBoard::CellPtr& cell);
    bool IsTriggered() const { return m_triggered; }
    virtual void Attack();
    virtual bool IsAttacking() const { return m_attacksInFlight > 0; }
    void FinishTrigger();
    // The flying copy of the effect has arrived.
    void OnAttactEffectFlightEnd(const SEventCallInfo& info);

    void NotifyOnTriggerBegin();
    void NotifyOnTriggerEnd();
    void NotifyOnAttackBegin();
    void NotifyOnAttackEnd();
    void NotifyOnScarePlayer();

    void Destroy() override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;

private:
    void LandHit();

    std::string m_trapLayout;
    reference_ptr<CParticleEffect2D> m_attackEffect;
    float m_attackSpeed = 1.0f;
    std::vector<SokobanGridPoint> m_influence;
    bool m_triggered = false;
    CSokobanBoard::CellPtr m_target;
    std::shared_ptr<CSokobanObject> m_hit;
    int m_attacksInFlight = 0;
};

class CSokobanMinigame : public CBaseMinigame
{
    TARVO_DECLARE_CLASS(CSokobanMinigame, CBaseMinigame)

public:
    CSokobanMinigame();
    ~CSokobanMinigame() override;

    const std::shared_ptr<CSokobanBoard>& GetBoard() const { return m_board; }

    void FinishGame() override;
    void InitializeGame() override;
    void StartGame() override;
    void AutoSolve() override;
    void ResetGame() override;
    void Destroy() override;

private:
    bool m_createHidden = false;
    bool m_showWhileStarting = false;
    bool m_hideWhileFinishing = false;
    std::shared_ptr<CSokobanBoard> m_board;
};

void RegisterSokobanClasses();
// The cell class comes later in the library's registration order.
void RegisterSokobanCellClasses();
} // namespace Tarvo

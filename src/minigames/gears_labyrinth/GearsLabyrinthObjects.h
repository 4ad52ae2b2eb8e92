#pragma once
// The pieces of the gears labyrinth.
//
// CGLPathpoint: one node of the labyrinth's track, a small panel (hidden in
// play, a 10 x 10 white square with a white line to each of its "Next
// pathpoints" in an editor hierarchy). At load its links become connections
// both ways (the shared rule of minigames/pathpoints/PathLinks.h). "Block"
// and "Unblock" switch "Blocked" and log "LAB: Block <name>" or "LAB: Unblock
// <name>" on every call, also one that changes nothing. A "Special pathpoint" rides on a gear: a segment
// touching it is refused while one of its ends is blocked, and a handle on
// such a segment is held on it. The labyrinth fires "OnPathpointPassed" when
// a handle reaches the point; the two other events are for content.
//
// CGearsLabyrinthHandle: the piece the player drags. It asks for the drag
// gesture only, never follows the pointer itself and only records that it is
// being dragged; the labyrinth steers it toward the last pointer position
// (or, before its first drag, toward the target the set-up gave it).
//
// CGearsLabyrinthGear: a panel that turns by a quarter or an eighth of a
// full turn over 0.5 s and carries three path points ("Pathpoint 1" and
// "Pathpoint 3" outside, "Pathpoint 2" in the middle). A handle stepping from
// an outer point onto the middle one blocks both and turns the gear right
// (from "Pathpoint 1") or left (from "Pathpoint 3"); when the turn ends the
// angle event of "gear_current_setting" fires and the far side opens. A left
// turn lowers "gear_current_setting" (wrapped once by 360), a right turn
// raises it. "ChangeDirectionOfNextRotation" makes the next rotation call turn
// the other way. A rotation asked for during a turn is logged and dropped.
// A turn under way is saved with the game and goes on when it is restored.
// A missing "Pathpoint 2" is skipped: only the points that resolve are
// blocked and unblocked.
//
// Main thread only.
#include "minigames/core/MinigameObject.h"
#include "reflection/Reference.h"
#include "widgets/Panel.h"

#include <memory>
#include <set>
#include <vector>

namespace Tarvo
{
namespace PathLinks
{
template <class C> void RegisterPathpointFields(const std::shared_ptr<CClassTypeInfo>& type);
} // namespace PathLinks

class CGLPathpoint : public CPanel
{
    TARVO_DECLARE_CLASS(CGLPathpoint, CPanel)
    template <class C> friend void PathLinks::RegisterPathpointFields(const std::shared_ptr<CClassTypeInfo>& type);

public:
    CGLPathpoint();
    ~CGLPathpoint() override;

    void Block();
    void Unblock();
    bool IsStart() const { return m_start; }
    bool IsEnd() const { return m_end; }
    bool IsSpecial() const { return m_special; }
    bool IsCheckpoint() const { return m_checkpoint; }
    bool IsBlocked() const { return m_blocked; }
    float GetProgress() const { return m_progress; }

    int GetConnectedPathpointsCount() const { return int(m_connections.size()); }
    // Empty at or past the count, or when the entry no longer resolves.
    std::shared_ptr<CGLPathpoint> GetConnectedPathpoint(int index);
    // Appends the point unless an entry already resolves to that very object.
    void AddConnectedPathpoint(const std::shared_ptr<CGLPathpoint>& point);

    // ---- Overrides
    void Update(float timeStep) override;
    void OnCreate(bool loading) override;
    void OnLoad() override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;

private:
    std::vector<reference_ptr<CGLPathpoint>> m_next;
    bool m_start = false;
    bool m_end = false;
    bool m_special = false;
    bool m_checkpoint = false;
    bool m_blocked = false;
    float m_progress = 0.0f;
    std::vector<reference_ptr<CGLPathpoint>> m_connections;
};

class CGearsLabyrinthHandle : public CMinigameObject
{
    TARVO_DECLARE_CLASS(CGearsLabyrinthHandle, CMinigameObject)

public:
    CGearsLabyrinthHandle();
    ~CGearsLabyrinthHandle() override;

    bool IsDragging() const { return m_dragging; }
    bool WasDragged() const { return m_dragged; }
    // The last pointer position once dragged, else the set-up's target.
    vec2 GetTargetPosition() const;
    void SetTargetPosition(float x, float y) { m_initialTarget = vec2(x, y); }
    // Jumps to "Skip pathpoint" when it resolves.
    void MoveToSkipPathpoint();

    // ---- Overrides
    void DragStart(SDragGestureEventInfo* info) override;
    void DragEnd(SDragGestureEventInfo* info) override;
    void DragCancel(SDragGestureEventInfo* info) override;
    void GetExpectedGestures(std::set<int>& kinds) override;

private:
    reference_ptr<CGLPathpoint> m_skipPathpoint;
    bool m_dragging = false;
    bool m_dragged = false;
    vec2 m_initialTarget;
};

class CGearsLabyrinthGear : public CPanel
{
    TARVO_DECLARE_CLASS(CGearsLabyrinthGear, CPanel)

public:
    static constexpr float kTurnSeconds = 0.5f;

    CGearsLabyrinthGear();
    ~CGearsLabyrinthGear() override;

    virtual void RotateLeft90();
    virtual void RotateRight90();
    virtual void RotateLeft45();
    virtual void RotateRight45();
    void ChangeDirectionOfNextRotation() { m_changeDirection = true; }

    // A handle stepped from previous to current.
    void CheckPath(const std::shared_ptr<CGLPathpoint>& previous, const std::shared_ptr<CGLPathpoint>& current);
    // The end of a turn: the angle event, then the armed unblocking.
    void CheckSolution();
    bool IsRotating() const { return m_rotating; }
    // The minigame's skip: shows "Skip rotation" where "Set skip rotation" asks.
    void ApplySkipRotation();
    int GetSetting() const { return m_setting; }

    // ---- Overrides
    bool IsBusy() const override;
    using CPanel::IsBusy;
    void FastForward() override;
    void Update(float timeStep) override;
    void OnLoad() override;

private:
    struct STurn;
    void Turn(const STurn& row);
    void EndTurnUnblock();
    // Unblocks the outer point and then "Pathpoint 2" (when each resolves).
    void UnblockPair(const char* function, const char* step, const std::shared_ptr<CGLPathpoint>& outer);

    reference_ptr<CGLPathpoint> m_blockPoint;
    int m_setting = 0;
    reference_ptr<CGLPathpoint> m_point1;
    reference_ptr<CGLPathpoint> m_point2;
    reference_ptr<CGLPathpoint> m_point3;
    bool m_unblockAutomatically = true;
    bool m_unblock1 = false;
    bool m_unblock3 = false;
    bool m_changeDirection = false;
    bool m_setSkipRotation = false;
    int m_skipRotation = 0;

    bool m_rotating = false;
    float m_turnTime = 0.0f;
    float m_turnDelta = 0.0f;
    float m_turnStart = 0.0f;
};

void RegisterGearsLabyrinthPieceClasses();
} // namespace Tarvo

#pragma once
// Blocks on path-point tracks: blocks slide along the links between path
// points, turntables carry them round.
//
// CBlock: stands on its "Start pathpoint" (rewritten as it moves, so a save
// keeps its place). A drag follows the pointer along the tracks from the
// current point to its linked points that take input; an update moves the
// block only when the track point is nearer than 60 units both to the
// pointer and to the block, and a step onto a point another block holds or
// into another block's rectangle is undone. The drag's end puts the block on
// its point and runs the solved test. No drag starts while a turntable turns.
//
// CBlocksRotator: a turntable with stops at its top, right, bottom and left
// connected path points; only the stop its "Rotator Angle" faces (0 top, 90
// right, 180 bottom, 270 left) takes input. A click turns it in quarter
// turns to its next stop (a whole turn without any) at half a turn a second,
// carrying every block on its stops to that stop. With "Steps To Change
// Rotation" above 0 the direction reverses after that many turns. A start
// angle that is no multiple of 90 loads as 0.
//
// CBlocksMinigame: the path points, blocks and turntables below it; when it
// holds no block, those of its scene that no other minigame holds (pieces
// laid out beside it), so that two puzzles in one scene stay apart. Solved
// at a drag end when every block stands on its "Correct pathpoint" turned to
// its "Correct rotation"; the finish takes input from blocks and turntables.
// A skip puts each block on its correct point and rotation. A puzzle
// without blocks, and a block whose "Correct rotation" lies outside 0 to
// 359 (no turn reaches it), are logged at its set-up.
//
// Positions are parent-relative: blocks, turntables and path points share a
// parent. Main thread only.
#include "minigames/core/BaseMinigame.h"
#include "reflection/Reference.h"
#include "widgets/Panel.h"

#include <memory>
#include <set>
#include <vector>

namespace Tarvo
{
class CBlocksMinigame;
class CPathpoint;

class CBlock : public CPanel
{
    TARVO_DECLARE_CLASS(CBlock, CPanel)

public:
    // Farther than this from the track or from the block, a pointer move is ignored.
    static constexpr float kMaxDragStep = 60.0f;

    CBlock();
    ~CBlock() override;

    void SetOwner(const std::shared_ptr<CBlocksMinigame>& owner) { m_owner = owner; }
    std::shared_ptr<CBlocksMinigame> GetOwner() const { return m_owner.lock(); }
    std::shared_ptr<CPathpoint> GetPathpoint() { return m_start.lock(); }
    std::shared_ptr<CPathpoint> GetNearestPathpoint(const vec2& point);
    vec2 GetConstrainedPosition(const vec2& point, const std::shared_ptr<CPathpoint>& from);
    static vec2 ClosestPointOnSegment(const vec2& point, const vec2& start, const vec2& end);
    bool IsOnPathpoint(const std::shared_ptr<CPathpoint>& point);
    bool IsCorrect();
    void PlaceCorrectly();
    void StartRotation(float radians, const vec2& centre, const std::shared_ptr<CPathpoint>& next,
                       bool counterclockwise);
    int32_t GetCorrectRotation() const { return m_correctRotation; }
    bool IsDragging() const { return m_dragging; }
    bool IsTurning() const { return m_angleToRotate > 0.0f; }

    // ---- Overrides
    void Update(float timeStep) override;
    void OnLoad() override;
    void DragStart(SDragGestureEventInfo* info) override;
    void DragUpdate(SDragGestureEventInfo* info) override;
    void DragEnd(SDragGestureEventInfo* info) override;
    void DragCancel(SDragGestureEventInfo* info) override;
    void GetExpectedGestures(std::set<int>& kinds) override;

private:
    void SetPathpoint(const std::shared_ptr<CPathpoint>& point);

    reference_ptr<CPathpoint> m_start;
    reference_ptr<CPathpoint> m_correct;
    int32_t m_correctRotation = 0;
    reference_ptr<CPathpoint> m_next;
    float m_angleToRotate = 0.0f;
    std::weak_ptr<CBlocksMinigame> m_owner;
    bool m_counterclockwise = false;
    bool m_dragging = false;
};

class CBlocksRotator : public CPanel
{
    TARVO_DECLARE_CLASS(CBlocksRotator, CPanel)

public:
    CBlocksRotator();
    ~CBlocksRotator() override;

    void SetOwner(const std::shared_ptr<CBlocksMinigame>& owner) { m_owner = owner; }
    // Degrees of the turn from the angle to the next stop (360 without any stop).
    float GetTurnAngle(int32_t degrees);
    std::shared_ptr<CPathpoint> GetNextStopPathpoint(int32_t degrees);
    void UpdatePathpointInput();
    bool IsTurning() const { return m_angleToRotate > 0.0f; }
    int32_t GetRotatorAngle() const { return m_angle; }
    bool IsCounterclockwise() const { return m_counterclockwise; }

    // ---- Overrides
    void Update(float timeStep) override;
    void OnLoad() override;
    void Click(int kind, const vec2& position) override;

private:
    // The stop at the angle (taken modulo 360): top 0, right 90, bottom 180, left 270.
    std::shared_ptr<CPathpoint> StopAt(int32_t degrees);
    // The number of quarter turns to the next stop (4 without any), and that stop.
    int StepsToNextStop(int32_t degrees, std::shared_ptr<CPathpoint>* stop);

    reference_ptr<CPathpoint> m_top;
    reference_ptr<CPathpoint> m_bottom;
    reference_ptr<CPathpoint> m_left;
    reference_ptr<CPathpoint> m_right;
    bool m_counterclockwise = false;
    uint32_t m_stepsToChange = 0;
    int32_t m_angle = 0;
    float m_angleToRotate = 0.0f;
    uint32_t m_turnsLeft = 0;
    std::weak_ptr<CBlocksMinigame> m_owner;
};

class CBlocksMinigame : public CBaseMinigame
{
    TARVO_DECLARE_CLASS(CBlocksMinigame, CBaseMinigame)

public:
    CBlocksMinigame();
    ~CBlocksMinigame() override;

    // This object as its own class; empty when no shared pointer holds it.
    std::shared_ptr<CBlocksMinigame> GetSelf();

    bool IsAnyRotatorTurning() const;
    bool IsOverlapping(const std::shared_ptr<CBlock>& block) const;
    std::shared_ptr<CBlock> FindBlockOnPathpoint(const std::shared_ptr<CPathpoint>& point) const;
    void CheckSolved();
    size_t GetBlockCount() const { return m_blocks.size(); }

    // ---- Overrides
    void Destroy() override;
    void FinishGame() override;
    void InitializeGame() override;
    // A board brought in front with every block right finishes at once.
    void StartGame() override;
    void AutoSolve() override;

private:
    std::vector<std::weak_ptr<CPathpoint>> m_pathpoints;
    std::vector<std::weak_ptr<CBlock>> m_blocks;
    std::vector<std::weak_ptr<CBlocksRotator>> m_rotators;
};

void RegisterBlocksClasses();
} // namespace Tarvo

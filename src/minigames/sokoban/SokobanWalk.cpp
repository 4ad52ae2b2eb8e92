// The sokoban board's moves: walking the way planned (SokobanWay.h) step by
// step (turning, pushing, meeting traps) and solving.
#include "minigames/sokoban/Sokoban.h"
#include "minigames/sokoban/SokobanWay.h"

#include "kernel/Log.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace Tarvo
{
namespace
{
constexpr float kSokobanWalkTwoPi = 2.0f * std::numbers::pi_v<float>;

// The facing angle of a direction in radians: 0 up, growing clockwise.
float SokobanAngle(const vec2& direction)
{
    // Board y grows downwards, hence the minus sign. Up (0,-1) gives 0, right pi/2, down pi and
    // left -pi/2: fmod keeps the sign, so results may be negative.
    return std::fmod(std::atan2(direction.x, -direction.y), kSokobanWalkTwoPi);
}

float SokobanAngle(SokobanGridPoint step)
{
    return SokobanAngle(vec2(float(step.first), float(step.second)));
}
} // namespace

// ---- Walking and solving

bool CSokobanBoard::PlanMove(CellPtr from, const CellPtr& to)
{
    // Refused during a walk, because the planner appends to the very path that is being walked.
    return !m_walking && SokobanPlanMove(*this, std::move(from), to, m_path);
}

// Needs a path from PlanMove. It puts the player on the first cell and resets the progress; the
// movement itself happens in UpdateWalk.
void CSokobanBoard::StartWalk()
{
    if (m_path.empty() || m_walking || !m_player)
        return;
    PlaceObjectAtCell(m_player, m_path.front());
    m_walkProgress = m_turnProgress = 0.0f;
    m_pathIndex = 0;
    m_walking = true;
    m_turning = false;
    m_threatHandled = false;
    if (m_path.size() >= 2)
    {
        m_step = SokobanOffset(*m_path[0], *m_path[1]);
        // The figure turns on the spot first if the opening step differs from where it faces.
        m_turning = m_step != m_facing;
    }
    else
        m_step = {0, 0};
    m_angle = SokobanAngle(m_facing);
    m_player->NotifyMoveBegin();
}

// Gives the point a fraction t of the way from cell index to the next, on a curve that rounds
// corners. Each cell owns a piece running from the midpoint before it to the midpoint after it,
// bent towards its centre. For unit cells (0,0), (1,0), (1,1), index 1 and t = 0 give (0.875,
// 0.125) instead of the corner (1,0).
vec2 CSokobanBoard::GetPathPoint(int index, float t, vec2* tangent) const
{
    if (m_path.size() < 2)
        return vec2(0.0f, 0.0f);
    const auto at = [&](int k) { return m_path[size_t(k)]->GetBoardPosition(); };
    const int last = int(m_path.size()) - 1;
    const vec2 p1 = at(index);
    // Neighbours missing at either end of the path are mirrored through the known cell, which
    // keeps the curve straight there and makes it start exactly on the first centre.
    const vec2 p2 = index + 1 <= last ? at(index + 1) : 2.0f * p1 - (index > 0 ? at(index - 1) : p1);
    const vec2 p0 = index > 0 ? at(index - 1) : 2.0f * p1 - p2;
    const vec2 p3 = index + 2 <= last ? at(index + 2) : 2.0f * p2 - p1;
    vec2 a, b, c, d;
    float s;
    if (t < 0.5f)
    {
        a = 0.5f * (p0 + p1), d = 0.5f * (p1 + p2);
        b = a + (1.0f / 3.0f) * (p1 - p0), c = d - (1.0f / 3.0f) * (p2 - p1);
        // The first half step is the second half of the piece around p1, the other half step is
        // the first half of the piece around p2. The two meet at the midpoint for t = 0.5.
        s = t + 0.5f;
    }
    else
    {
        a = 0.5f * (p1 + p2), d = 0.5f * (p2 + p3);
        b = a + (1.0f / 3.0f) * (p2 - p1), c = d - (1.0f / 3.0f) * (p3 - p2);
        s = t - 0.5f;
    }
    const float r = 1.0f - s;
    // This is the derivative of the curve and is not normalised; callers that need a unit vector
    // scale it themselves.
    if (tangent)
        *tangent = (3.0f * r * r) * (b - a) + (6.0f * r * s) * (c - b) + (3.0f * s * s) * (d - c);
    return (r * r * r) * a + (3.0f * r * r * s) * b + (3.0f * r * s * s) * c + (s * s * s) * d;
}

// Advances the walk by dt seconds: first the opening turn, then the cells, with time left over
// from the one spent on the other.
void CSokobanBoard::UpdateWalk(float dt)
{
    if (!m_walking || !m_player)
        return;
    if (m_turning)
    {
        // A share of the whole turn, so a quarter turn and a half turn take equally long.
        const float r = dt * m_rotationSpeed;
        if (r <= 0.0f)
            return;
        const float a0 = SokobanAngle(m_facing);
        const float a1 = SokobanAngle(m_step);
        const float t = m_turnProgress + r;
        if (t >= 1.0f)
        {
            // At a rotation speed of 4 and progress 0.9, a dt of 0.05 gives t = 1.1, and 0.1 / 4 =
            // 0.025 s remain for walking.
            dt = (t - 1.0f) / m_rotationSpeed;
            m_facing = m_step;
            m_turning = false;
            m_turnProgress = 1.0f;
            m_angle = a1;
            PlaceObjectAtPosition(m_player, m_path.front()->GetGridPosition());
        }
        else
        {
            // Adding a full turn makes the difference positive before fmod. From up (0) to left
            // (-pi/2) it is 3 pi/2, which the test below brings to -pi/2, the short way.
            float delta = std::fmod(a1 - a0 + kSokobanWalkTwoPi, kSokobanWalkTwoPi);
            // A half turn goes the negative way, also where rounding leaves
            // it a hair short of pi.
            if (delta >= std::numbers::pi_v<float> - 1e-4f)
                delta -= kSokobanWalkTwoPi;
            m_turnProgress = t;
            m_angle = a0 + delta * t;
            PlaceObjectAtPosition(m_player, m_path.front()->GetGridPosition());
            return;
        }
    }
    float w = dt * m_walkSpeed;
    if (w <= 0.0f)
        return;
    // One pass for each cell reached. From progress 0.75 with w = 1.5, p is 2.25 and 1.25 carries
    // over; the next pass leaves 0.25, and the last one places the player there and returns.
    while (w > 0.0f && m_walking)
    {
        const CellPtr cur = m_path[size_t(m_pathIndex)];
        // Has to run before the step is taken, as it may cut the path short right behind the next
        // cell.
        if (!m_threatHandled)
            LookAheadForThreat(cur);
        const float p = m_walkProgress + w;
        if (p >= 1.0f)
        {
            ++m_pathIndex;
            if (m_pathIndex >= int(m_path.size()) - 1)
            {
                FinishWalk();
                return;
            }
            w = p - 1.0f;
            m_walkProgress = 0.0f;
            const CellPtr n = m_path[size_t(m_pathIndex)];
            // Catches a block that a long frame would otherwise jump over: the push normally
            // begins further down, on the way into its cell.
            if (!Pushed() && n->HoldsMovable() && !n->HoldsType(SokobanPlayer))
            {
                m_pushed = n->Occupant();
                Pushed()->NotifyPushBegin();
                m_player->NotifyPushBegin();
            }
            m_step = SokobanOffset(*cur, *n);
            vec2 tangent(0.0f, 0.0f);
            const vec2 point = GetPathPoint(m_pathIndex, 0.0f, &tangent);
            m_angle = SokobanAngle(tangent);
            PlaceObjectAtPoint(m_player, point);
            if (const std::shared_ptr<CSokobanObject> pushed = Pushed())
                PlaceObjectAtPosition(pushed, {n->X() + m_step.first, n->Y() + m_step.second});
            // Exists because arrival at the last index has already left through FinishWalk.
            const CellPtr m = m_path[size_t(m_pathIndex) + 1];
            const SokobanGridPoint turn = SokobanOffset(*n, *m);
            if (turn != m_step)
            {
                // The block stays one cell ahead in the old direction, so a change of direction
                // has to let go of it.
                EndPush();
                // Straight back after a handled threat is the retreat that LookAheadForThreat put
                // into the path.
                if (m_threatHandled && turn == SokobanGridPoint{-m_step.first, -m_step.second})
                    ScarePlayer(*n);
            }
            continue;
        }
        m_walkProgress = p;
        const CellPtr next = m_path[size_t(m_pathIndex) + 1];
        m_step = SokobanOffset(*cur, *next);
        if (!Pushed() && next->HoldsMovable() && !next->HoldsType(SokobanPlayer))
        {
            m_pushed = next->Occupant();
            Pushed()->NotifyPushBegin();
            m_player->NotifyPushBegin();
        }
        vec2 tangent(0.0f, 0.0f);
        const vec2 point = GetPathPoint(m_pathIndex, p, &tangent);
        const float length = std::sqrt(tangent.x * tangent.x + tangent.y * tangent.y);
        if (length > 0.0f)
            tangent = (1.0f / length) * tangent;
        m_angle = std::fmod(std::atan2(tangent.x * m_geometry.cellSize.x, -tangent.y * m_geometry.cellSize.y),
                            kSokobanWalkTwoPi);
        PlaceObjectAtPoint(m_player, point);
        // The block keeps one cell ahead on a straight line, not on the curve: at p = 0.25 it
        // stands 1.25 cells from the current one.
        if (const std::shared_ptr<CSokobanObject> pushed = Pushed())
            PlaceObjectAtPoint(pushed, cur->GetBoardPosition() +
                                           (p + 1.0f) * (next->GetBoardPosition() - cur->GetBoardPosition()));
        return;
    }
}

// Settles the figures on their cells, then checks for a solve, and either starts the closing walk
// to the final cell or ends the move with the traps' attacks.
void CSokobanBoard::FinishWalk()
{
    if (!m_walking || !m_player)
        return;
    PlaceObjectAtCell(m_player, FindCell(m_player->GetGridPosition()));
    if (const std::shared_ptr<CSokobanObject> pushed = Pushed())
    {
        const SokobanGridPoint at = m_player->GetGridPosition();
        // Must happen before EndPush, while the block is still known, and before the solve check,
        // which looks at what the cells hold.
        PlaceObjectAtPosition(pushed, {at.first + m_step.first, at.second + m_step.second});
    }
    if (m_path.size() >= 2)
    {
        m_facing = SokobanOffset(*m_path[m_path.size() - 2], *m_path.back());
        m_angle = SokobanAngle(m_facing);
        // Applied at once: a load recovers the facing from the figure's
        // stored rotation, which would otherwise keep the last frame's.
        m_player->SetFigureRotation(m_angle);
    }
    // The facing above is read from the path, so it is emptied after that, yet before PlanMove
    // below can append a new one.
    m_path.clear();
    EndPush();
    // Input that becomes locked across the solve check marks the walk that solved the board. After
    // the closing walk it was locked before, so no third walk follows.
    const bool wasLocked = IsInputLocked();
    UpdateSolveState();
    // PlanMove refuses while the walking flag is set, so it is lowered before the closing walk is
    // planned.
    m_walking = m_turning = false;
    m_threatHandled = false;
    if (IsInputLocked() && !wasLocked)
    {
        CellPtr final;
        for (const CellPtr& cell : m_cells)
            if (cell->IsFinal())
            {
                final = cell;
                break;
            }
        if (final && PlanMove(GetCell(m_player->GetGridPosition()), final))
        {
            m_walkProgress = m_turnProgress = 0.0f;
            m_pathIndex = 0;
            m_walking = true;
            // The end of the move, the attacks and the solved event wait until the closing walk
            // finishes. It is started without StartWalk, so the move's begin is not announced
            // twice.
            return;
        }
    }
    m_player->NotifyMoveEnd();
    // Works on a copy, so events fired by an attack may change the board's list during the loop.
    const std::vector<std::shared_ptr<CSokobanTrap>> traps = m_traps;
    for (const std::shared_ptr<CSokobanTrap>& trap : traps)
        if (trap->IsSokobanActive())
            trap->Attack();
    CommitSolveState();
}

bool CSokobanBoard::IsBusy(float* time) const
{
    if (!m_walking)
        return CGameObject::IsBusy(time);
    if (time)
        *time = 0.0f;
    return true;
}

void CSokobanBoard::FastForward()
{
    CGameObject::FastForward();
    // The walk runs on in quarter steps, as frames would run it (a push
    // begins on the way into the block's cell); a solve may start one more
    // walk to the final cell, which runs out as well.
    const float quarter = 0.25f / std::max(m_walkSpeed, m_rotationSpeed);
    // Ends the loop when a speed of zero keeps the walk from getting any further.
    constexpr int kMostQuarters = 1 << 16;
    for (int pass = 0; m_walking && pass < kMostQuarters; ++pass)
        UpdateWalk(quarter);
}

// Checks whether the next cell is watched and, if so, rewrites the path into a retreat. A block
// about to be pushed is first moved ahead on trial, since it may cut the trap's line.
void CSokobanBoard::LookAheadForThreat(const CellPtr& cur)
{
    if (size_t(m_pathIndex) + 1 >= m_path.size())
        return;
    const CellPtr next = m_path[size_t(m_pathIndex) + 1];
    if (!IsCellThreatened(next))
        return;
    bool threatened = true;
    const CellPtr beyond = GetNeighbourCell(*next, SokobanOffset(*cur, *next));
    const std::shared_ptr<CSokobanObject> pushed = next->Occupant();
    if (pushed && pushed->IsMovable() && pushed->GetObjectType() != SokobanPlayer && beyond)
    {
        // Tried out quietly: the block pushed ahead may shield the cell.
        const std::shared_ptr<CSokobanObject> other = beyond->Occupant();
        // Whatever stands beyond is lifted first and put back last, so the two objects never share
        // the cell.
        if (other)
            RemoveObjectFromBoard(other);
        RemoveObjectFromBoard(pushed);
        PlaceObjectAtCell(pushed, beyond, true);
        threatened = IsCellThreatened(next);
        RemoveObjectFromBoard(pushed);
        PlaceObjectAtCell(pushed, next, true);
        if (other)
            PlaceObjectAtCell(other, beyond, true);
    }
    if (!threatened)
        return;
    // Into the watched cell and straight back.
    m_path.resize(size_t(m_pathIndex) + 2);
    // At index 2 of a seven-cell path the resize keeps four cells, and the current one is added as
    // the fifth: in, then back out.
    m_path.push_back(cur);
    m_threatHandled = true;
}

// The first active trap that covers the cell gets the event, the others stay silent; the player is
// told once.
void CSokobanBoard::ScarePlayer(const Cell& cell)
{
    for (const std::shared_ptr<CSokobanTrap>& trap : m_traps)
        if (trap->IsSokobanActive() && trap->CoversPosition(cell.GetGridPosition()))
        {
            trap->NotifyOnScarePlayer();
            break;
        }
    m_player->NotifyEscape();
}

void CSokobanBoard::UpdateSolveState()
{
    // A solve sticks until Reset, even if a block is moved off its target later. An empty board is
    // left out because IsSolved would find nothing missing there.
    if (!m_solved && !m_objects.empty() && !m_cells.empty())
        m_solved = IsSolved();
}

// Each block target must hold a block, whereas one occupied player target is enough among several.
// Without player targets the player's place does not matter.
bool CSokobanBoard::IsSolved() const
{
    bool playerTarget = false, onTarget = false;
    for (const CellPtr& cell : m_cells)
    {
        if (cell->IsBlockTarget() && !cell->HoldsType(SokobanBlock))
            return false;
        if (cell->IsPlayerTarget())
        {
            playerTarget = true;
            onTarget = onTarget || cell->HoldsType(SokobanPlayer);
        }
    }
    return !playerTarget || onTarget;
}

void CSokobanBoard::CommitSolveState()
{
    if (!m_solved || m_solveCommitted)
        return;
    // Set before the event fires, so a listener that leads back here does not announce the solve
    // twice.
    m_solveCommitted = true;
    TARVO_LOG_DEBUG(0, "Sokoban event: OnSolved");
    FireTrigger("OnSolved");
    FireActionsOfProperty("OnSolved");
}

void CSokobanBoard::Skip()
{
    m_skipped = true;
    UpdateSolveState();
    CommitSolveState();
}

void CSokobanBoard::Reset()
{
    m_skipped = false;
    m_solved = false;
    ResetBoard();
    // Fired after the board has been reset, so listeners do not meet the old layout.
    FireTrigger("OnReset");
    FireActionsOfProperty("OnReset");
}

} // namespace Tarvo

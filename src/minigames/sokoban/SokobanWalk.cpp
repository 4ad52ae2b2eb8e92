// The sokoban board's moves: planning a walk or a push from the player's cell,
// walking it step by step (turning, pushing, meeting traps) and solving.
#include "minigames/sokoban/Sokoban.h"

#include "kernel/Log.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>
#include <queue>

namespace Tarvo
{
namespace
{
constexpr float kSokobanWalkTwoPi = 2.0f * std::numbers::pi_v<float>;

// The facing angle of a step in radians: 0 up, growing clockwise.
float SokobanAngle(SokobanGridPoint step)
{
    return std::fmod(std::atan2(float(step.first), -float(step.second)), kSokobanWalkTwoPi);
}

// The step from one cell to another (a neighbour's is a unit step).
SokobanGridPoint SokobanOffset(const CSokobanCell& from, const CSokobanCell& to)
{
    return {to.X() - from.X(), to.Y() - from.Y()};
}
} // namespace

// ---- Planning

CSokobanBoard::CellPtr CSokobanBoard::PlayerCell() const
{
    return m_player ? FindCell(m_player->GetGridPosition()) : nullptr;
}

bool CSokobanBoard::CanPushBlock(const CellPtr& pusher, const CellPtr& block) const
{
    if (!pusher || !block)
        return false;
    const CellPtr beyond = GetNeighbourCell(*block, SokobanOffset(*pusher, *block));
    return beyond && (beyond->IsFree() || beyond->HoldsType(SokobanPlayer));
}

std::vector<char> CSokobanBoard::ThreatenedCells() const
{
    std::vector<char> threatened(m_cellGrid.size(), 0);
    for (const std::shared_ptr<CSokobanTrap>& trap : m_traps)
    {
        if (!trap->IsSokobanActive())
            continue;
        const SokobanGridPoint at = trap->GetGridPosition();
        for (const SokobanGridPoint& offset : trap->GetInfluence())
        {
            const SokobanGridPoint p{at.first + offset.first, at.second + offset.second};
            if (FindCell(p) && trap->CoversPosition(p))
                threatened[size_t(p.first) + size_t(p.second) * size_t(m_columns)] = 1;
        }
    }
    return threatened;
}

bool CSokobanBoard::FindPath(const CellPtr& from, const CellPtr& to, std::vector<CellPtr>& output,
                             bool includeStart) const
{
    // Only the cells the board finds at their positions take part (a second
    // cell written for a position is never walked over).
    if (!from || !to || FindCell(from->GetGridPosition()) != from || FindCell(to->GetGridPosition()) != to)
        return false;
    const size_t count = m_cellGrid.size();
    const auto index = [&](const Cell& cell) { return size_t(cell.X()) + size_t(cell.Y()) * size_t(m_columns); };
    // The board stands still while the way is planned: whether a trap
    // watches a cell is read once for all of them.
    const std::vector<char> threatened = ThreatenedCells();
    const float penalty = float(m_columns * m_rows + 1);
    std::vector<float> distance(count, FLT_MAX);
    std::vector<int> previous(count, -1);
    std::vector<char> visited(count, 0);
    // Nearest first, and of equally near cells the first in row-major order,
    // as a scan of the whole board for the nearest unvisited cell picks them.
    using SQueued = std::pair<float, size_t>;
    std::priority_queue<SQueued, std::vector<SQueued>, std::greater<SQueued>> queue;
    distance[index(*from)] = 0.0f;
    queue.emplace(0.0f, index(*from));
    const SokobanGridPoint directions[4] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    bool reached = false;
    while (!queue.empty())
    {
        const auto [d, best] = queue.top();
        queue.pop();
        if (visited[best] || d != distance[best])
            continue;
        if (m_cellGrid[best] == to)
        {
            reached = true;
            break;
        }
        visited[best] = 1;
        const Cell& u = *m_cellGrid[best];
        for (const SokobanGridPoint& direction : directions)
        {
            const CellPtr v = GetNeighbourCell(u, direction);
            if (!v || !v->IsFree())
                continue;
            const size_t vi = index(*v);
            // A watched cell costs more than any way round it.
            const float alt = d + (threatened[vi] ? penalty : 1.0f);
            if (alt < distance[vi])
            {
                distance[vi] = alt;
                previous[vi] = int(best);
                queue.emplace(alt, vi);
            }
        }
    }
    if (!reached)
        return false;
    const size_t start = output.size();
    for (int at = int(index(*to)); m_cellGrid[size_t(at)] != from; at = previous[size_t(at)])
        output.push_back(m_cellGrid[size_t(at)]);
    if (includeStart)
        output.push_back(from);
    std::reverse(output.begin() + std::ptrdiff_t(start), output.end());
    return true;
}

bool CSokobanBoard::PlanMove(CellPtr from, const CellPtr& to)
{
    if (m_walking || !from || !to || !m_player)
        return false;
    const CellPtr player = PlayerCell();
    if (from == to)
    {
        if (!from->IsFree())
            return false;
        from = player;
    }
    if (!from)
        return false;
    if (from == player)
    {
        const SokobanGridPoint d = SokobanOffset(*from, *to);
        if (std::abs(d.first) + std::abs(d.second) == 1 && to->HoldsMovable() && CanPushBlock(from, to))
        {
            m_path.push_back(from);
            m_path.push_back(to);
            return true;
        }
        return FindPath(from, to, m_path, true);
    }
    if (!from->HoldsMovable())
        return false;
    const SokobanGridPoint d = SokobanOffset(*from, *to);
    if ((d.first == 0) == (d.second == 0))
        return false;
    const int n = std::abs(d.first) + std::abs(d.second);
    const SokobanGridPoint u{d.first / n, d.second / n};
    const CellPtr behind = GetNeighbourCell(*from, {-u.first, -u.second});
    if (!CanPushBlock(behind, from))
        return false;
    std::vector<CellPtr> approach;
    if (behind == player)
        approach.push_back(behind);
    else if (!behind->IsFree() || !FindPath(player, behind, approach, true))
        return false;
    int length = n;
    for (int k = 1; k <= n; ++k)
    {
        const CellPtr c = GetNeighbourCell(*from, {k * u.first, k * u.second});
        if (!c || (!c->IsFree() && !c->HoldsType(SokobanPlayer)))
            return false;
        if (IsCellThreatened(c))
        {
            // The push ends on the first watched cell.
            length = k;
            break;
        }
    }
    m_path.insert(m_path.end(), approach.begin(), approach.end());
    for (int j = 0; j < length; ++j)
        m_path.push_back(GetNeighbourCell(*from, {j * u.first, j * u.second}));
    return true;
}

// ---- Walking and solving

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
        m_turning = m_step != m_facing;
    }
    else
        m_step = {0, 0};
    m_angle = SokobanAngle(m_facing);
    m_player->NotifyMoveBegin();
}

vec2 CSokobanBoard::GetPathPoint(int index, float t, vec2* tangent) const
{
    if (m_path.size() < 2)
        return vec2(0.0f, 0.0f);
    const auto at = [&](int k) { return m_path[size_t(k)]->GetBoardPosition(); };
    const int last = int(m_path.size()) - 1;
    const vec2 p1 = at(index);
    const vec2 p2 = index + 1 <= last ? at(index + 1) : 2.0f * p1 - (index > 0 ? at(index - 1) : p1);
    const vec2 p0 = index > 0 ? at(index - 1) : 2.0f * p1 - p2;
    const vec2 p3 = index + 2 <= last ? at(index + 2) : 2.0f * p2 - p1;
    vec2 a, b, c, d;
    float s;
    if (t < 0.5f)
    {
        a = 0.5f * (p0 + p1), d = 0.5f * (p1 + p2);
        b = a + (1.0f / 3.0f) * (p1 - p0), c = d - (1.0f / 3.0f) * (p2 - p1);
        s = t + 0.5f;
    }
    else
    {
        a = 0.5f * (p1 + p2), d = 0.5f * (p2 + p3);
        b = a + (1.0f / 3.0f) * (p2 - p1), c = d - (1.0f / 3.0f) * (p3 - p2);
        s = t - 0.5f;
    }
    const float r = 1.0f - s;
    if (tangent)
        *tangent = (3.0f * r * r) * (b - a) + (6.0f * r * s) * (c - b) + (3.0f * s * s) * (d - c);
    return (r * r * r) * a + (3.0f * r * r * s) * b + (3.0f * r * s * s) * c + (s * s * s) * d;
}

void CSokobanBoard::UpdateWalk(float dt)
{
    if (!m_walking || !m_player)
        return;
    if (m_turning)
    {
        const float r = dt * m_rotationSpeed;
        if (r <= 0.0f)
            return;
        const float a0 = SokobanAngle(m_facing);
        const float a1 = SokobanAngle(m_step);
        const float t = m_turnProgress + r;
        if (t >= 1.0f)
        {
            dt = (t - 1.0f) / m_rotationSpeed;
            m_facing = m_step;
            m_turning = false;
            m_turnProgress = 1.0f;
            m_angle = a1;
            PlaceObjectAtPosition(m_player, m_path.front()->GetGridPosition());
        }
        else
        {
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
    while (w > 0.0f && m_walking)
    {
        const CellPtr cur = m_path[size_t(m_pathIndex)];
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
            if (!Pushed() && n->HoldsMovable() && !n->HoldsType(SokobanPlayer))
            {
                m_pushed = n->Occupant();
                Pushed()->NotifyPushBegin();
                m_player->NotifyPushBegin();
            }
            m_step = SokobanOffset(*cur, *n);
            vec2 tangent(0.0f, 0.0f);
            const vec2 point = GetPathPoint(m_pathIndex, 0.0f, &tangent);
            m_angle = SokobanAngle(m_step);
            PlaceObjectAtPoint(m_player, point);
            if (const std::shared_ptr<CSokobanObject> pushed = Pushed())
                PlaceObjectAtPosition(pushed, {n->X() + m_step.first, n->Y() + m_step.second});
            const CellPtr m = m_path[size_t(m_pathIndex) + 1];
            const SokobanGridPoint turn = SokobanOffset(*n, *m);
            if (turn != m_step)
            {
                EndPush();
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
        m_angle = std::fmod(std::atan2(tangent.x * m_cellSize.x, -tangent.y * m_cellSize.y), kSokobanWalkTwoPi);
        PlaceObjectAtPoint(m_player, point);
        if (const std::shared_ptr<CSokobanObject> pushed = Pushed())
            PlaceObjectAtPoint(pushed, cur->GetBoardPosition() + (p + 1.0f) * (next->GetBoardPosition() - cur->GetBoardPosition()));
        return;
    }
}

void CSokobanBoard::FinishWalk()
{
    if (!m_walking || !m_player)
        return;
    PlaceObjectAtCell(m_player, FindCell(m_player->GetGridPosition()));
    if (const std::shared_ptr<CSokobanObject> pushed = Pushed())
    {
        const SokobanGridPoint at = m_player->GetGridPosition();
        PlaceObjectAtPosition(pushed, {at.first + m_step.first, at.second + m_step.second});
    }
    if (m_path.size() >= 2)
    {
        m_facing = SokobanOffset(*m_path[m_path.size() - 2], *m_path.back());
        m_angle = SokobanAngle(m_facing);
        m_player->SetFigureRotation(m_angle);
    }
    m_path.clear();
    EndPush();
    const bool wasLocked = IsInputLocked();
    UpdateSolveState();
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
            return;
        }
    }
    m_player->NotifyMoveEnd();
    const std::vector<std::shared_ptr<CSokobanTrap>> traps = m_traps;
    for (const std::shared_ptr<CSokobanTrap>& trap : traps)
        if (trap->IsSokobanActive())
            trap->Attack();
    CommitSolveState();
}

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
    m_path.push_back(cur);
    m_threatHandled = true;
}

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
    if (!m_solved && !m_objects.empty() && !m_cells.empty())
        m_solved = IsSolved();
}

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
    FireTrigger("OnReset");
    FireActionsOfProperty("OnReset");
}

} // namespace Tarvo

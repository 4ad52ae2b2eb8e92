/*
 * Traces laser beams over a grid of cells and works out how far past its last cell each beam is
 * drawn. TraceAll fires one beam to the right from each emitter cell; FollowBeam joins the
 * straight runs of TraceBeam into a list of corner cells, turning at mirrors through Reflect. The
 * cell marks are the shared state: a run stops at a marked cell, so the emitters' order decides
 * which beam is stopped first. TraceAll then cuts crossed beams, rebuilds the marks and lets beams
 * with a vanished obstacle run on. EndOffset reads the finished beams.
 */
#include "minigames/move_mirrors/LaserBoard.h"

#include <algorithm>
#include <cmath>

namespace Tarvo
{
namespace MoveMirrors
{
namespace
{
constexpr int kEntrySide[4] = {Down, Up, Right, Left}; // the side index a beam enters by

SCell Plus(const SCell& a, const SCell& b)
{
    return {a.x + b.x, a.y + b.y};
}

// Zero cross product means the three cells are in line, and the range tests keep e between a and
// b. Both ends count as inside, so the caller excludes them itself.
bool LiesInside(const SCell& e, const SCell& a, const SCell& b)
{
    const long long cross = (long long)(e.x - a.x) * (b.y - a.y) - (long long)(b.x - a.x) * (e.y - a.y);
    return cross == 0 && std::min(a.x, b.x) <= e.x && e.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= e.y &&
           e.y <= std::max(a.y, b.y);
}

// One arrival at a mirror, with the direction of travel before the turn.
struct SArrival
{
    SCell cell;
    int direction;
};

// Runs on from the beam's last cell until it is complete; a mirror cell
// reached again in a direction it was reached in before ends the beam there.
void FollowBeam(SLaserBoard& board, std::vector<SCell>& beam, std::vector<SArrival>& arrivals, SCell from,
                int direction)
{
    for (;;)
    {
        const STraceStop stop = TraceBeam(board, from, direction);
        from = stop.cell;
        // Stored before the tests below, so the beam gains its stop cell even when it goes no
        // further. A mirror facing a missing cell therefore leaves the same cell twice at the end,
        // which EndOffset looks for.
        beam.push_back(stop.cell);
        if (!stop.turned)
            return;
        for (const SArrival& seen : arrivals)
            if (seen.cell == stop.cell && seen.direction == direction)
                return;
        // At most four directions per mirror cell can be recorded, which bounds the loop.
        arrivals.push_back({stop.cell, direction});
        direction = stop.direction;
    }
}
} // namespace

SCell DirectionVector(int direction)
{
    switch (direction)
    {
    case Up: return {0, -1};
    case Down: return {0, 1};
    case Left: return {-1, 0};
    case Right: return {1, 0};
    default: return {0, 0};
    }
}

int DirectionFromStep(const SCell& step)
{
    for (int d = Up; d <= Right; ++d)
        if (DirectionVector(d) == step)
            return d;
    return None;
}

SCell StepBetween(const SCell& a, const SCell& b)
{
    if (a.x == b.x && a.y != b.y)
        return {0, b.y > a.y ? 1 : -1};
    if (a.y == b.y && a.x != b.x)
        return {b.x > a.x ? 1 : -1, 0};
    return {0, 0};
}

bool CanReflect(const SideSwitches& sides, int direction)
{
    // The range test must come first: None would index past the four entries of kEntrySide.
    return direction >= Up && direction <= Right && sides[size_t(kEntrySide[direction])];
}

// Travelling Right enters by Left, so with top and left open the beam leaves Up. With left alone
// open there is no way out and the result is None.
int Reflect(const SideSwitches& sides, int direction)
{
    const int entry = direction >= Up && direction <= Right ? kEntrySide[direction] : None;
    for (int side = Up; side <= Right; ++side)
        if (sides[size_t(side)] && side != entry)
            return side;
    return None;
}

// The cell count uses columns and rows, so these must stay declared before cells in the struct.
// Negative sizes give an empty board.
SLaserBoard::SLaserBoard(int boardWidth, int boardHeight, int cellColumns, int cellRows)
    : width(boardWidth), height(boardHeight), columns(std::max(cellColumns, boardWidth)),
      rows(std::max(cellRows, boardHeight)), cells(size_t(std::max(columns, 0)) * size_t(std::max(rows, 0)))
{
}

SBoardCell* SLaserBoard::At(const SCell& cell)
{
    if (cell.x < 0 || cell.y < 0 || cell.x >= columns || cell.y >= rows)
        return nullptr;
    SBoardCell& out = cells[size_t(cell.y) * size_t(columns) + size_t(cell.x)];
    return out.present ? &out : nullptr;
}

STraceStop TraceBeam(SLaserBoard& board, const SCell& start, int direction)
{
    const SCell step = DirectionVector(direction);
    SCell current = start;
    for (;;)
    {
        const SCell next = Plus(current, step);
        // A zero step would examine the same cell for ever, so it is treated like a missing box
        // and ends the run.
        SBoardCell* const box = step == SCell{0, 0} ? nullptr : board.At(next);
        if (!box)
            return {current, false, None};
        // A held mirror is not usable, so an otherwise plain cell with one lets the beam through.
        if (box->usable || box->mark || box->emitter || box->target)
        {
            STraceStop stop{next, false, None};
            if (!box->mark && box->mirror && CanReflect(box->sides, direction))
            {
                stop.direction = Reflect(box->sides, direction);
                // A mirror open on its entry side only ends the beam.
                stop.turned = stop.direction != None;
            }
            return stop;
        }
        // Only cells passed through are marked here; the stop cell is left as it was.
        box->mark = true;
        current = next;
    }
}

SBeams TraceAll(SLaserBoard& board, const std::vector<SCell>& emitters)
{
    SBeams out;
    for (SBoardCell& cell : board.cells)
        cell.mark = false;
    std::vector<std::vector<SArrival>> arrivals;
    for (const SCell& emitter : emitters)
    {
        std::vector<SCell> beam{emitter};
        arrivals.emplace_back();
        FollowBeam(board, beam, arrivals.back(), emitter, Right);
        out.beams.push_back(std::move(beam));
    }
    std::vector<std::vector<SCell>>& beams = out.beams;
    // A beam that stopped on another's path cuts that one there.
    for (size_t i = 0; i < beams.size(); ++i)
    {
        // With one beam from (0,1) to (5,1) and another stopped at (3,1) on its way up, the first
        // is cut to (0,1), (3,1), so both end at the crossing.
        const SCell end = beams[i].back();
        for (size_t j = 0; j < beams.size(); ++j)
        {
            if (j == i)
                continue;
            std::vector<SCell>& other = beams[j];
            for (size_t k = 1; k < other.size(); ++k)
                if (LiesInside(end, other[k - 1], other[k]) && end != other[k - 1] && end != other[k])
                {
                    // Keeps the corners before the crossing; the later legs are dropped, so there
                    // is nothing left of this beam to search.
                    other.resize(k);
                    other.push_back(end);
                    break;
                }
        }
    }
    // Cuts have freed cells that still carry marks, so the marks are rebuilt from the shortened
    // beams.
    for (SBoardCell& cell : board.cells)
        cell.mark = false;
    out.counters.assign(size_t(std::max(board.width, 0)) * size_t(std::max(board.height, 0)), 0u);
    const auto count = [&](const SCell& cell)
    {
        if (cell.x < 0 || cell.y < 0 || cell.x >= board.width || cell.y >= board.height)
            return;
        ++out.counters[size_t(board.width) * size_t(cell.y) + size_t(cell.x)];
    };
    const auto counter = [&](const SCell& cell) -> uint32_t
    {
        if (cell.x < 0 || cell.y < 0 || cell.x >= board.width || cell.y >= board.height)
            return 0;
        return out.counters[size_t(board.width) * size_t(cell.y) + size_t(cell.x)];
    };
    for (const std::vector<SCell>& beam : beams)
    {
        for (size_t k = 1; k < beam.size(); ++k)
        {
            const SCell step = StepBetween(beam[k - 1], beam[k]);
            // A leg counts its first cell but not its last, so a corner is counted once: (0,0),
            // (2,0), (2,2) gives five cells of one each. Consecutive corners must share a row or
            // column, or the step would be zero and the walk would not end.
            for (SCell cell = beam[k - 1];; cell = Plus(cell, step))
            {
                SBoardCell* const box = board.At(cell);
                if (!box)
                    break;
                box->mark = true;
                if (cell == beam[k])
                    break;
                count(cell);
            }
        }
        count(beam.back());
    }
    // A beam stopped at a crossing since cut short runs on.
    for (size_t i = 0; i < beams.size(); ++i)
    {
        std::vector<SCell>& beam = beams[i];
        if (beam.size() < 2)
            continue;
        const SCell end = beam.back();
        const SCell previous = beam[beam.size() - 2];
        SBoardCell* const box = board.At(end);
        // A count above one means some beam still crosses here, so the stop stands. Mirrors,
        // emitters and targets stop a beam by themselves.
        if (counter(end) > 1 || !box || box->usable || box->emitter || box->target)
            continue;
        const int direction = DirectionFromStep(StepBetween(previous, end));
        // TraceBeam does not examine its start, so the run resumes one cell back: a beam going up
        // from (3,3) that stopped at (3,1) restarts at (3,2). The end is unmarked and popped so
        // that it can be passed and stored anew.
        const SCell restart = Plus(end, StepBetween(end, previous));
        box->mark = false;
        beam.pop_back();
        FollowBeam(board, beam, arrivals[i], restart, direction);
    }
    return out;
}

vec2 EndOffset(SLaserBoard& board, const SBeams& beams, size_t i, const SMargins& margins)
{
    const std::vector<SCell>& beam = beams.beams[i];
    const SCell end = beam.back();
    SBoardCell* const box = board.At(end);
    if (!box || beam.size() < 2)
        return vec2(0.0f, 0.0f);
    const SCell u = StepBetween(beam[beam.size() - 2], end);
    const auto times = [](const SCell& step, float margin) { return vec2(float(step.x) * margin, float(step.y) * margin); };
    // The doubled end cell shows a mirror that turned the beam towards no cell. The last leg has
    // no direction then, so the one before it is reflected again: arriving Right and leaving Up
    // gives (0, -edge).
    if (box->usable && beam.size() >= 3 && beam[beam.size() - 2] == end)
    {
        const int incoming = DirectionFromStep(StepBetween(beam[beam.size() - 3], end));
        return times(DirectionVector(Reflect(box->sides, incoming)), margins.edge);
    }
    if (box->usable)
        return times(u, margins.mirror);
    if (box->emitter)
        return times(u, margins.emiter);
    if (box->target)
        return times(u, margins.target);
    const bool ring = end.x == 0 || end.y == 0 || end.x == board.width - 1 || end.y == board.height - 1;
    if (ring)
    {
        // Two beams ending on the same ring cell met there, so neither is drawn on towards the
        // edge.
        for (size_t j = 0; j < beams.beams.size(); ++j)
            if (j != i && beams.beams[j].back() == end)
                return vec2(0.0f, 0.0f);
        return times(u, margins.edge);
    }
    return vec2(0.0f, 0.0f);
}
} // namespace MoveMirrors
} // namespace Tarvo

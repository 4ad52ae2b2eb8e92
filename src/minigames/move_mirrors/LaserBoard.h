#pragma once
// The move-mirrors puzzle's plain board of cells and its beam tracing (the
// minigame and its scene objects: MoveMirrors.h).
//
// The tracing itself works on a plain board of cells (SLaserBoard) and is
// tested without a scene. A beam ends when it would reach a mirror cell
// again in a direction of travel it reached that cell in before, so a ring
// of mirrors cannot turn it for ever.
//
// Any thread; no state of its own.
#include "values/MathTypes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Tarvo
{
namespace MoveMirrors
{
// Directions of travel; the side switches of a mirror use the same order
// (top, bottom, left, right).
enum EDirection : int
{
    Up = 0,
    Down = 1,
    Left = 2,
    Right = 3,
    None = 4,
};

struct SCell
{
    int x = 0;
    int y = 0;
    friend bool operator==(const SCell& a, const SCell& b) { return a.x == b.x && a.y == b.y; }
    friend bool operator!=(const SCell& a, const SCell& b) { return !(a == b); }
};

using SideSwitches = std::array<bool, 4>;

// The unit step of a direction; (0, 0) for None.
SCell DirectionVector(int direction);
// (0, -1) up, (0, 1) down, (-1, 0) left, (1, 0) right; anything else None.
int DirectionFromStep(const SCell& step);
// The unit step from a toward b along a shared row or column; (0, 0) otherwise.
SCell StepBetween(const SCell& a, const SCell& b);
// The switch of the side a beam travelling that way enters by.
bool CanReflect(const SideSwitches& sides, int direction);
// The first open side (top, bottom, left, right) other than the entry side.
int Reflect(const SideSwitches& sides, int direction);

// One cell of the plain board.
struct SBoardCell
{
    bool present = false; // a box stands here
    bool mirror = false;  // the box names a mirror (held or not)
    bool usable = false;  // ... and it is not held
    SideSwitches sides{};
    bool emitter = false;
    bool target = false;
    bool mark = false;
};

struct SLaserBoard
{
    int width = 0; // the board's size (the outer ring)
    int height = 0;
    int columns = 0; // the cells held (at least the board's size)
    int rows = 0;
    std::vector<SBoardCell> cells;

    SLaserBoard(int boardWidth, int boardHeight, int cellColumns, int cellRows);
    // Null outside the cells or where no box stands.
    SBoardCell* At(const SCell& cell);
};

struct STraceStop
{
    SCell cell;
    bool turned = false;
    int direction = None;
};

// One straight run from the start cell (not examined itself); marks the
// cells it passes.
STraceStop TraceBeam(SLaserBoard& board, const SCell& start, int direction);

struct SBeams
{
    std::vector<std::vector<SCell>> beams;
    std::vector<uint32_t> counters; // board width x height, how many beams cover a cell
};

// The beams of the emitters' cells (in order): runs, collisions, re-marking
// and the release of stale stops.
SBeams TraceAll(SLaserBoard& board, const std::vector<SCell>& emitters);

struct SMargins
{
    float edge = 0.0f;
    float mirror = 0.0f;
    float emiter = 0.0f;
    float target = 0.0f;
};

// The offset in pixels past the centre of beam i's end box.
vec2 EndOffset(SLaserBoard& board, const SBeams& beams, size_t i, const SMargins& margins);
} // namespace MoveMirrors
} // namespace Tarvo

#pragma once
// The sizes the minigames' description texts may take.
//
// Boards, shapes, layouts and saved arrangements written as text are read
// into grids of cells, and several readers make a scene object or a picture
// for each cell. A text longer than kMaxDescriptionLength characters, or one
// that describes more than kMaxBoardSide rows, columns or layers or more than
// kMaxBoardCells cells in all, is refused whole: the reader logs an error
// naming the object and its property, and the minigame sets itself up as if
// the property were empty, so the game goes on. The cell limit keeps a
// board's set-up within a frame on the optimised build (every cell is a
// scene object with its picture, or several; at 4,096 cells the largest
// took two frames): a board of 64 x 32 or 45 x 45, or a strip of 128 x 16.
#include <cstddef>
#include <string>

namespace Tarvo
{
class CHierarchyObject;

inline constexpr size_t kMaxDescriptionLength = 64 * 1024;
inline constexpr size_t kMaxBoardSide = 128;
inline constexpr size_t kMaxBoardCells = 2048;

// The grid is within the limits (a side of 0 counts as 0 cells).
bool BoardGridFits(size_t columns, size_t rows, size_t layers = 1);

// The text is within kMaxDescriptionLength; if not, logs an error naming the
// object and the property.
bool CheckDescriptionLength(const CHierarchyObject& owner, const char* property, const std::string& text);
// The same for a property of several texts, by their length in all.
bool CheckDescriptionLength(const CHierarchyObject& owner, const char* property, size_t length);

// The grid is within the limits; if not, logs an error naming the object, the
// property and the grid's size.
bool CheckDescriptionGrid(const CHierarchyObject& owner, const char* property, size_t columns, size_t rows,
                          size_t layers = 1);

// Counts and sizes a scene sets as numbers that make objects or cells (a
// board's columns and rows, a ring's pieces, a tray's elements) take the same
// limits: a count of at most kMaxBoardCells, a board of at most kMaxBoardSide
// columns and rows and kMaxBoardCells cells. A count below 0 makes nothing
// and fits; one that is no number does not fit. Past the limits the check
// logs an error naming the object, the property and the value, and the caller
// makes nothing (the board reads as empty).
bool CheckContentCount(const CHierarchyObject& owner, const char* property, double count,
                       size_t limit = kMaxBoardCells);
// A board whose columns and rows two properties set. A side below 0 does
// not fit (it is no board: the sides feed the cells' arithmetic).
bool CheckContentBoard(const CHierarchyObject& owner, const char* columnsProperty, const char* rowsProperty,
                       double columns, double rows);
// A board whose columns and rows one property sets (a size "columns:rows").
bool CheckContentBoard(const CHierarchyObject& owner, const char* property, double columns, double rows);

// A board that files its pieces into rows and columns by their places (the
// empty lines between them counted) takes the same limits. Past them the
// check logs an error naming the board kind, the object, the pieces and the
// grid's size, and the caller leaves the board empty.
bool CheckLaidOutGrid(const CHierarchyObject& owner, const char* board, const char* pieces, double columns,
                      double rows);

// Steps a scene sets as a number that are all taken in one frame (the random
// exchanges of a shuffle) take at most kMaxContentSteps: 4294967295 of them
// held the game for minutes. Past the limit the check logs an error naming
// the object, the property and the value and answers the limit, which the
// caller takes instead.
inline constexpr unsigned kMaxContentSteps = 65536;
unsigned BoundContentSteps(const CHierarchyObject& owner, const char* property, unsigned steps,
                           unsigned limit = kMaxContentSteps);

// An angle a scene sets (a dial's or a piece's rotation) may be any number,
// while the loops that bring an angle into one turn take a turn a step: past
// about 2^27 a turn is lost in the float's rounding and such a loop never
// ends. The angle less its whole turns when it lies more than
// kMaxWrappedTurns turns either way (the same angle, within one turn), 0 for
// an angle that is no finite number, the angle itself otherwise; a wrapping
// loop then takes at most kMaxWrappedTurns steps.
inline constexpr float kMaxWrappedTurns = 64.0f;
float ReduceTurns(float angle, float turn);
} // namespace Tarvo

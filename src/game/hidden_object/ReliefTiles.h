#pragma once
// A piece of a relief board (a picture cut into cells whose pieces swap
// places): its home cell, its cell size, its drawable and its glide, and the
// board's "Save String" and picture-area helpers. Shared by the
// hidden-object relief and the relief minigame.
//
// Main thread only.
#include "values/MathTypes.h"

#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class IGfxImage2D;

// One piece of the board: its home cell, its cell size, its drawable and its glide.
class CHOReliefPiece
{
public:
    // The speed floor (at least 1 pixel per second) and the longest glide
    // (at least 0.1 s) a piece made afterwards starts with.
    static void SetMoveSettings(float speed, float maxTime);
    static float MinSpeed();
    static float MaxMoveTime();

    int column = 0;
    int row = 0;
    float width = 0.0f;
    float height = 0.0f;
    std::shared_ptr<IGfxImage2D> image;

    // This piece's own speed floor and longest glide, clamped as above.
    void SetMoveLimits(float speed, float maxTime);

    // Stands at the point at once, not moving.
    void PlaceAt(const vec2& point);
    // PlaceAt the top-left corner of the cell of the key (row * 256 + column,
    // each taken from its own byte), in this piece's cell size.
    void PlaceAtCell(int key);
    // Glides to the point: at the speed floor, faster when that would take
    // longer than the longest glide.
    void StartMove(const vec2& target);
    // StartMove unless the piece stands there already.
    void GlideTo(const vec2& target);
    // Both pieces glide to each other's place; nothing for itself, an empty
    // partner or while either glides.
    void SwapWith(const std::shared_ptr<CHOReliefPiece>& other);
    // One step of the glide; true when it arrived in this step.
    bool Update(float dt);
    // Lands on the target at once.
    void FinishMove();
    void SetColor(const color& value);

    bool IsMoving() const { return m_moving; }
    const vec2& GetPosition() const { return m_position; }
    const vec2& GetTarget() const { return m_target; }
    // The cell of the current position is the home cell.
    bool IsInPlace() const;
    // row * 256 + column of the target's cell.
    int GetCellKey() const;

private:
    void ApplyTransform(float scale);

    bool m_moving = false;
    float m_moveLength = 0.0f;
    float m_minSpeed = MinSpeed();
    float m_maxMoveTime = MaxMoveTime();
    float m_speed = 200.0f;
    vec2 m_position;
    vec2 m_target;
};

// The most columns and rows a relief board has (its cell keys hold each in a
// byte), and the most pieces in all: every piece is a picture of its own, and
// a board of 2,048 is made within a frame, as the minigames' other boards.
inline constexpr int kMaxReliefSide = 128;
inline constexpr int kMaxReliefPieces = 2048;
// A board of columns x rows pieces can be made: 1 to kMaxReliefSide each,
// kMaxReliefPieces in all.
inline bool ReliefGridFits(int columns, int rows)
{
    return columns >= 1 && rows >= 1 && columns <= kMaxReliefSide && rows <= kMaxReliefSide &&
           columns * rows <= kMaxReliefPieces;
}

// The cell keys (row * 256 + column) a "Save String" lists, when it names
// every cell of the columns x rows grid exactly once; false for any other text
// and for a grid that ReliefGridFits refuses.
// A part is a decimal number or, after "0x" or "0X", a hexadecimal one.
bool ParseReliefArrangement(const std::string& text, int columns, int rows, std::vector<int>& keys);
// The piece's cell size, and its drawable's size and part of the picture: the
// rectangle of its home cell inset by half the gap, on a board of the size.
void SetReliefPieceArea(CHOReliefPiece& piece, const vec2& cell, const vec2& board, int space, int columns, int rows);


using ReliefPieces = std::vector<std::shared_ptr<CHOReliefPiece>>;
using ReliefImages = std::vector<std::shared_ptr<IGfxImage2D>>;

// The first resting piece (other than the excluded one) whose position lies in
// the cell (column, row) of a grid of cells of the size; none for an empty size.
// The cell a coordinate falls in: coordinate / cell truncated toward zero,
// held within the int range; -1 (no cell) when it is not a number. (A board
// far narrower than a pixel puts its pieces past the int range, one
// infinitely wide at none.)
int ReliefCellOf(float coordinate, float cell);

std::shared_ptr<CHOReliefPiece> FindReliefPiece(const ReliefPieces& pieces, const vec2& cell, int column, int row,
                                                const std::shared_ptr<CHOReliefPiece>& excluded);
// The same for the cell of a local point (none left of or above the grid).
std::shared_ptr<CHOReliefPiece> FindReliefPieceAtPoint(const ReliefPieces& pieces, const vec2& cell,
                                                       const vec2& local,
                                                       const std::shared_ptr<CHOReliefPiece>& excluded);
// The "Save String" of the pieces: each target's row * 256 + column, in
// piece order, joined by ":".
std::string ReliefArrangementText(const ReliefPieces& pieces);
// Exchanges the pieces in random pairs (kernel/Random.h): at once, or gliding.
void ShuffleReliefPieces(const ReliefPieces& pieces, bool atOnce);
// Takes the pieces' images out of the list in one pass over it.
void RemoveReliefImages(ReliefImages& list, const ReliefPieces& pieces);
// Takes the images (empty ones skipped) out of the list and appends them in this order.
void MoveReliefImagesToTop(ReliefImages& list, const ReliefImages& images);
// The list's images take the draw numbers they hold, sorted, in list order
// (the last on top).
void RenumberReliefImages(const ReliefImages& list);
// Where a dragged piece stands with its centre on the local point, kept on
// the board, and the cell the point is over (column or row may equal the
// count: off the board).
struct SReliefDragPlace
{
    vec2 pieceAt;
    int column = 0;
    int row = 0;
};
SReliefDragPlace ReliefDragPlace(const vec2& local, const vec2& cell, int columns, int rows);
} // namespace Tarvo

/*
 * Holds the moving pieces of a relief board and the helpers that find, arrange, shuffle and order
 * them. A cell is written as one key, row * 256 + column, which PlaceAtCell, GetCellKey and the
 * arrangement text all share. A piece has a position, where it is drawn now, and a target, where
 * it will rest; hit tests use the first and stored arrangements the second. Draw order is kept as
 * a list with the topmost image last, and RenumberReliefImages carries that order over to the
 * images.
 */
#include "game/hidden_object/ReliefTiles.h"

#include "gfx/GfxImage2D.h"
#include "kernel/OrderedSubset.h"
#include "kernel/Random.h"
#include "kernel/Utilities.h"
#include "values/IntRange.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <unordered_set>

namespace Tarvo
{
namespace
{
constexpr float kReliefPi = 3.14159265358979f;

// The speed floor and longest glide a piece made afterwards starts with.
float g_reliefMinSpeed = 200.0f;
float g_reliefMaxMoveTime = 1.5f;

matrix4 ReliefTranslation(const vec2& at)
{
    matrix4 m;
    m.SetTranslation(vec3(at.x, at.y, 0.0f));
    return m;
}

float ReliefLength(const vec2& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// A draw in [0, 1).
float ReliefDraw()
{
    return static_cast<float>(NextRandom() % 10000u) / 10000.0f;
}

} // namespace

// ---- The piece

void CHOReliefPiece::SetMoveSettings(float speed, float maxTime)
{
    // The floors keep later glides finite: a speed of at least 1 always makes progress, and a time
    // of at least 0.1 can be divided by in StartMove.
    g_reliefMinSpeed = std::max(speed, 1.0f);
    g_reliefMaxMoveTime = std::max(maxTime, 0.1f);
}

float CHOReliefPiece::MinSpeed()
{
    return g_reliefMinSpeed;
}

float CHOReliefPiece::MaxMoveTime()
{
    return g_reliefMaxMoveTime;
}

// Affects this piece's next glide; one already running keeps the speed StartMove gave it.
void CHOReliefPiece::SetMoveLimits(float speed, float maxTime)
{
    m_minSpeed = std::max(speed, 1.0f);
    m_maxMoveTime = std::max(maxTime, 0.1f);
}

// Also ends a running glide. The target moves along with the position, so GetCellKey reports the
// new cell at once.
void CHOReliefPiece::PlaceAt(const vec2& point)
{
    m_position = point;
    m_target = point;
    m_moving = false;
    m_moveLength = 0.0f;
    m_speed = m_minSpeed;
    if (image)
        image->SetTransform(ReliefTranslation(point));
}

void CHOReliefPiece::PlaceAtCell(int key)
{
    // The low byte is the column and the next byte the row: key 258 is column 2, row 1, which for
    // cells of 64 x 64 gives the point (128, 64).
    PlaceAt(vec2(static_cast<float>(key & 255) * width, static_cast<float>((key >> 8) & 255) * height));
}

void CHOReliefPiece::StartMove(const vec2& target)
{
    m_target = target;
    m_moving = true;
    m_moveLength = ReliefLength(target - m_position);
    // Long glides speed up to finish in the longest allowed time, short ones keep the minimum
    // speed. With a minimum of 200 and a limit of 1.5, a distance of 600 runs at 400 for 1.5
    // seconds, and a distance of 100 at 200 for half a second.
    m_speed = std::max(m_moveLength / m_maxMoveTime, m_minSpeed);
}

void CHOReliefPiece::GlideTo(const vec2& target)
{
    if (target.x != m_position.x || target.y != m_position.y)
        StartMove(target);
}

void CHOReliefPiece::SwapWith(const std::shared_ptr<CHOReliefPiece>& other)
{
    // Both pieces must be at rest, since a position read in mid-glide would become the other's
    // target.
    if (!other || other.get() == this || m_moving || other->m_moving)
        return;
    const vec2 mine = m_position;
    GlideTo(other->m_position);
    other->GlideTo(mine);
}

// Returns true only in the call in which the piece arrives, so a caller can react to the arrival
// once.
bool CHOReliefPiece::Update(float dt)
{
    if (!m_moving)
        return false;
    const vec2 d = m_target - m_position;
    const float step = m_speed * dt;
    const float remaining = ReliefLength(d);
    bool arrived = false;
    float scale = 1.0f;
    // Landing exactly on the target avoids overshoot. It also covers a remaining distance of 0, so
    // the division below never sees zero.
    if (step >= remaining)
    {
        m_position = m_target;
        m_moving = false;
        arrived = true;
    }
    else
    {
        m_position = m_position + (step / remaining) * d;
        // The piece swells by up to a quarter at the middle of its way. With a length of 400, 300
        // remaining and a step of 100, the progress is 0.5, the sine is 1 and the scale 1.25.
        if (m_moveLength > 0.0f)
            scale = 1.0f + 0.25f * std::sin(kReliefPi * (step + m_moveLength - remaining) / m_moveLength);
    }
    ApplyTransform(scale);
    return arrived;
}

void CHOReliefPiece::FinishMove()
{
    // With the position already on the target, a step of 0 still meets the arrival test in Update,
    // which clears the moving flag and redraws a gliding piece at normal size.
    m_position = m_target;
    Update(0.0f);
}

void CHOReliefPiece::SetColor(const color& value)
{
    if (image)
        image->SetColor(value);
}

bool CHOReliefPiece::IsInPlace() const
{
    if (width <= 0.0f || height <= 0.0f)
        return true;
    // Tests where the piece is now, not its target, so a piece still on its way counts by the cell
    // it is crossing. A piece without a size counts as in place.
    return ReliefCellOf(m_position.x, width) == column && ReliefCellOf(m_position.y, height) == row;
}

int CHOReliefPiece::GetCellKey() const
{
    if (width <= 0.0f || height <= 0.0f)
        return 0;
    // Uses the target, so an arrangement stored right after a swap already holds the final cells.
    // Column 2, row 3 gives 3 * 256 + 2 = 770.
    return (ReliefCellOf(m_target.y, height) & 255) * 256 + (ReliefCellOf(m_target.x, width) & 255);
}

void CHOReliefPiece::ApplyTransform(float scale)
{
    if (!image)
        return;
    // T(-w/2, -h/2) * S(scale) * T(position + (w/2, h/2)) for row vectors:
    // the piece scales about its centre.
    const float x = m_position.x + width * 0.5f - width * 0.5f * scale;
    // Growing moves the corner back by half the growth: a height of 100 at y = 200 with scale 1.25
    // starts at 187.5, which keeps the centre at 250.
    const float y = m_position.y + height * 0.5f - height * 0.5f * scale;
    image->SetTransform(matrix4(scale, 0.0f, 0.0f, 0.0f, 0.0f, scale, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, x, y, 0.0f,
                                1.0f));
}

// ---- The board's helpers

bool ParseReliefArrangement(const std::string& text, int columns, int rows, std::vector<int>& keys)
{
    keys.clear();
    if (!ReliefGridFits(columns, rows))
        return false;
    const size_t count = static_cast<size_t>(columns) * static_cast<size_t>(rows);
    std::vector<bool> seen(count, false);
    size_t begin = 0;
    // The test includes the end of the text so that an empty text or a trailing colon yields an
    // empty part, which is refused. On failure keys may hold the parts read so far, so it is valid
    // only after true.
    while (begin <= text.size())
    {
        const size_t end = std::min(text.find(':', begin), text.size());
        const std::string part = text.substr(begin, end - begin);
        // Each part is a decimal number, or a hexadecimal one after "0x"
        // (or "0X"), as an arrangement written by hand may give it.
        long value = -1;
        const bool hexadecimal = part.size() > 2 && part[0] == '0' && (part[1] == 'x' || part[1] == 'X');
        if (hexadecimal)
        {
            int32_t read = 0;
            // Ten characters are the prefix and eight digits, as many as 32 bits hold. Longer
            // parts keep the value -1 and are refused.
            if (part.size() <= 10 && Util::ParseHex(part.c_str(), part.size(), read, true))
                value = read;
        }
        else if (!part.empty())
        {
            char* tail = nullptr;
            value = std::strtol(part.c_str(), &tail, 10);
            // A part with anything after the number is refused. An overflowing number comes back
            // from strtol at the limit of long and fails the range test below.
            if (*tail != '\0')
                value = -1;
        }
        if (value < 0 || value > 0xFFFF)
            return false;
        const int column = static_cast<int>(value & 255);
        const int row = static_cast<int>(value >> 8);
        if (column >= columns || row >= rows)
            return false;
        const size_t cell = static_cast<size_t>(row) * static_cast<size_t>(columns) + static_cast<size_t>(column);
        // Each cell may appear once. Together with the final count this makes the keys a full
        // permutation: for a 2 x 2 grid, 0:1:256:257 passes, while 0:1:1:257 stops at the second
        // 1.
        if (seen[cell])
            return false;
        seen[cell] = true;
        keys.push_back(static_cast<int>(value));
        begin = end + 1;
    }
    return keys.size() == count;
}

void SetReliefPieceArea(CHOReliefPiece& piece, const vec2& cell, const vec2& board, int space, int columns, int rows)
{
    piece.width = cell.x;
    piece.height = cell.y;
    if (!piece.image || columns < 1 || rows < 1)
        return;
    // Half the gap is trimmed from each side, as a share of the board. With a board 400 wide, 4
    // columns and a gap of 4, u is 0.005, so column 1 samples from 0.255 to 0.495 and is drawn 96
    // wide. The picture comes from the piece's home cell, not from where it stands.
    const float u = space != 0 && board.x > 0.0f ? static_cast<float>(space) * 0.5f / board.x : 0.0f;
    const float v = space != 0 && board.y > 0.0f ? static_cast<float>(space) * 0.5f / board.y : 0.0f;
    const float left = u + static_cast<float>(piece.column) / static_cast<float>(columns);
    const float right = static_cast<float>(piece.column + 1) / static_cast<float>(columns) - u;
    const float top = v + static_cast<float>(piece.row) / static_cast<float>(rows);
    const float bottom = static_cast<float>(piece.row + 1) / static_cast<float>(rows) - v;
    piece.image->SetTextureCoords(vec2(left, top), vec2(right, top), vec2(left, bottom), vec2(right, bottom));
    piece.image->SetSize(cell.x - static_cast<float>(space), cell.y - static_cast<float>(space));
}

int ReliefCellOf(float coordinate, float cell)
{
    // Casting a float beyond the range of int is undefined, so the quotient is converted within
    // given limits. The cell size must not be zero; callers test it first.
    return FloatToIntWithin(double(coordinate / cell), std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                            -1);
}

std::shared_ptr<CHOReliefPiece> FindReliefPiece(const ReliefPieces& pieces, const vec2& cell, int column, int row,
                                                const std::shared_ptr<CHOReliefPiece>& excluded)
{
    if (cell.x <= 0.0f || cell.y <= 0.0f)
        return nullptr;
    for (const std::shared_ptr<CHOReliefPiece>& piece : pieces)
    {
        // Gliding pieces are passed over, so only a resting piece can be picked or swapped. The
        // list must hold no null entries.
        if (piece->IsMoving() || piece == excluded)
            continue;
        const vec2& at = piece->GetPosition();
        if (ReliefCellOf(at.x, cell.x) == column && ReliefCellOf(at.y, cell.y) == row)
            return piece;
    }
    return nullptr;
}

std::shared_ptr<CHOReliefPiece> FindReliefPieceAtPoint(const ReliefPieces& pieces, const vec2& cell,
                                                       const vec2& local,
                                                       const std::shared_ptr<CHOReliefPiece>& excluded)
{
    // Points left of or above the board are refused before the conversion, so a small negative
    // value cannot be taken for cell 0. Points past the other edges simply match no piece.
    if (cell.x <= 0.0f || cell.y <= 0.0f || local.x < 0.0f || local.y < 0.0f)
        return nullptr;
    return FindReliefPiece(pieces, cell, ReliefCellOf(local.x, cell.x), ReliefCellOf(local.y, cell.y), excluded);
}

std::string ReliefArrangementText(const ReliefPieces& pieces)
{
    std::string text;
    for (const std::shared_ptr<CHOReliefPiece>& piece : pieces)
    {
        if (!text.empty())
            text += ':';
        // Keys follow the order of the list, not of the cells, so reading the text back relies on
        // the same piece order.
        text += std::to_string(piece->GetCellKey());
    }
    return text;
}

// Swaps pieces in random pairs. Each piece is taken out once drawn, so it moves at most once, and
// with an odd count one keeps its place.
void ShuffleReliefPieces(const ReliefPieces& pieces, bool atOnce)
{
    // The pieces not yet taken, in their order.
    COrderedSubset left(pieces.size());
    left.Fill();
    const auto take = [&](size_t rank)
    {
        const size_t entry = left.At(rank);
        left.Erase(entry);
        return pieces[entry];
    };
    while (left.Size() >= 2)
    {
        const size_t n = left.Size();
        // The draw stays below 1, so both ranks are valid: with 4 pieces left, the first rank is
        // at most 2, and the second at most 1 among the remaining 3.
        const std::shared_ptr<CHOReliefPiece> a = take(static_cast<size_t>(ReliefDraw() * static_cast<float>(n - 1)));
        const std::shared_ptr<CHOReliefPiece> b = take(static_cast<size_t>(ReliefDraw() * static_cast<float>(n - 2)));
        // A copy is needed, because PlaceAt changes the first piece's position before the second
        // one takes it.
        const vec2 at = a->GetPosition();
        if (atOnce)
        {
            a->PlaceAt(b->GetPosition());
            b->PlaceAt(at);
        }
        else
        {
            a->GlideTo(b->GetPosition());
            b->GlideTo(at);
        }
    }
}

void RemoveReliefImages(ReliefImages& list, const ReliefPieces& pieces)
{
    // Collecting the pointers first lets the list be cleaned in one pass. The images that remain
    // keep their order.
    std::unordered_set<const IGfxImage2D*> gone;
    gone.reserve(pieces.size());
    for (const std::shared_ptr<CHOReliefPiece>& piece : pieces)
        if (piece && piece->image)
            gone.insert(piece->image.get());
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&gone](const std::shared_ptr<IGfxImage2D>& image) { return gone.count(image.get()) > 0; }),
               list.end());
}

void MoveReliefImagesToTop(ReliefImages& list, const ReliefImages& images)
{
    // All the images are taken out before any is added, so the given order decides: A, B, C, D
    // with B, A given becomes C, D, B, A. Null entries are skipped, and an image not yet listed is
    // added.
    for (const std::shared_ptr<IGfxImage2D>& image : images)
        if (image)
            list.erase(std::remove(list.begin(), list.end(), image), list.end());
    for (const std::shared_ptr<IGfxImage2D>& image : images)
        if (image)
            list.push_back(image);
}

void RenumberReliefImages(const ReliefImages& list)
{
    // The images share out the numbers they already had, so the board keeps its layers among other
    // drawables. Numbers 12, 10, 11 along the list become 10, 11, 12.
    std::vector<uint32_t> numbers;
    numbers.reserve(list.size());
    for (const std::shared_ptr<IGfxImage2D>& image : list)
        numbers.push_back(image->GetDrawOrder());
    std::sort(numbers.begin(), numbers.end());
    for (size_t i = 0; i < list.size(); ++i)
        list[i]->SetDrawOrder(numbers[i]);
}

SReliefDragPlace ReliefDragPlace(const vec2& local, const vec2& cell, int columns, int rows)
{
    SReliefDragPlace place;
    // The upper bound is the count itself, one past the last cell, so the caller can tell a
    // pointer beyond the right or bottom edge.
    place.column = std::clamp(ReliefCellOf(local.x, cell.x), 0, columns);
    place.row = std::clamp(ReliefCellOf(local.y, cell.y), 0, rows);
    // Holds the piece's centre half a cell inside the board. With 4 columns of 100, a pointer at
    // 420 is held at 350, so the piece stands at 300 while the column reads 4. Counts must be at
    // least 1, or the clamp's bounds would cross.
    const float x = std::clamp(local.x, cell.x * 0.5f, cell.x * (static_cast<float>(columns) - 0.5f));
    const float y = std::clamp(local.y, cell.y * 0.5f, cell.y * (static_cast<float>(rows) - 0.5f));
    place.pieceAt = vec2(x - cell.x * 0.5f, y - cell.y * 0.5f);
    return place;
}
} // namespace Tarvo

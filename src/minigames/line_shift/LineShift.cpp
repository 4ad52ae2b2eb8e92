/*
 * Parses the text of the shifted-grid boards, deals shuffled picture types and glides a piece
 * panel to its target. Text is split at the colons first and each part is then parsed by itself,
 * so one bad part drops its whole entry. A piece leaves its motion to SPieceGlide, which keeps the
 * target, the speed and the moving and placed flags, and CShiftedPiece::Update advances it after
 * the panel's own update. Setting a picture or starting a move puts the piece back on side 0.
 */
#include "minigames/line_shift/LineShift.h"

#include "gfx/GfxImage2D.h"
#include "kernel/Random.h"
#include "scene2d/HierarchyObject2D.h"
#include "widgets/Panel.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace Tarvo
{
// An empty text gives one empty part and "a::b" gives "a", "" and "b", so callers can judge an
// entry by its count of parts.
std::vector<std::string> SplitShiftCommand(const std::string& text)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;)
    {
        const size_t end = text.find(':', start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

bool ParseShiftNumber(const std::string& text, int& value)
{
    size_t at = 0;
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
        ++at;
    int base = 10;
    // The base is chosen here because "010" has to read as 10; strtoll choosing for itself would
    // take it as octal 8.
    if (text.size() > at + 1 && text[at] == '0' && (text[at + 1] == 'x' || text[at + 1] == 'X'))
        base = 16;
    // strtoll skips leading blanks, so " 5" is refused here. A letter that passes under base 10
    // fails below, where the number does not reach the end of the text.
    if (at >= text.size() || !(std::isxdigit(static_cast<unsigned char>(text[at]))))
        return false;
    errno = 0;
    char* end = nullptr;
    const long long parsed = std::strtoll(text.c_str(), &end, base);
    if (errno != 0 || end != text.c_str() + text.size() || parsed < INT_MIN || parsed > INT_MAX)
        return false;
    value = int(parsed);
    return true;
}

std::vector<SRequiredCell> ParseRequiredCells(const std::vector<std::string>& entries)
{
    std::vector<SRequiredCell> cells;
    for (const std::string& entry : entries)
    {
        const std::vector<std::string> parts = SplitShiftCommand(entry);
        SRequiredCell cell;
        // "2:3:1" asks for type 1 at column 2, row 3. A cell half filled by a failed parse is
        // dropped with this loop turn.
        if (parts.size() == 3 && ParseShiftNumber(parts[0], cell.x) && ParseShiftNumber(parts[1], cell.y) &&
            ParseShiftNumber(parts[2], cell.type))
            cells.push_back(cell);
    }
    return cells;
}

int RandomPictureIndex(size_t count)
{
    return count == 0 ? 0 : int(NextRandom() % count);
}

int FindPictureIndex(const std::vector<std::string>& pictures, const std::string& name)
{
    const auto at = std::find(pictures.begin(), pictures.end(), name);
    return at == pictures.end() ? 0 : int(at - pictures.begin());
}

std::string PictureOfType(const std::vector<std::string>& pictures, int type)
{
    return type >= 0 && size_t(type) < pictures.size() ? pictures[size_t(type)] : std::string();
}

std::vector<int> MakeShuffledTypes(size_t count, size_t pictures)
{
    std::vector<int> types;
    types.reserve(count);
    // With 5 cells and 3 pictures the list starts as 0, 1, 2 and two random types. Without
    // pictures every type is 0.
    for (size_t i = 0; i < count; ++i)
        types.push_back(i < pictures ? int(i) : RandomPictureIndex(pictures));
    // Each pick takes a random entry of those not yet picked (kept at the
    // front) and appends it.
    for (size_t remaining = count; remaining > 0; --remaining)
    {
        const size_t pick = NextRandom() % remaining;
        const int type = types[pick];
        types.erase(types.begin() + std::ptrdiff_t(pick));
        types.push_back(type);
    }
    return types;
}

void SPieceGlide::PlaceAt(CHierarchyObject2D& piece, const vec2& point)
{
    target = point;
    piece.SetPosition(point);
    placed = true;
    moving = false;
}

void SPieceGlide::MoveTo(const vec2& point, float pixelsPerSecond)
{
    target = point;
    speed = pixelsPerSecond;
    moving = true;
}

void SPieceGlide::Step(CHierarchyObject2D& piece, float timeStep)
{
    if (!moving)
        return;
    const vec2 d = target - piece.GetPosition();
    const float distance = std::sqrt(d.LengthSquared());
    const float step = speed * timeStep;
    // This also catches a distance of 0, which the division below could not take. At speed 200 and
    // a frame of 0.1 the step is 20, so 50 units away the piece covers 0.4 of the way.
    if (step >= distance)
    {
        PlaceAt(piece, target);
        return;
    }
    piece.SetPosition(piece.GetPosition() + (step / distance) * d);
    // MoveTo leaves the placed flag alone, so a piece placed before counts as placed until this
    // first partial step.
    placed = false;
}

void SPieceGlide::Finish(CHierarchyObject2D& piece)
{
    if (moving)
        PlaceAt(piece, target);
}

void ShowPieceSide(CPanel& panel, bool twoPictures, bool side)
{
    std::array<float, 4> rect = panel.GetTextureCoords();
    if (twoPictures)
    {
        // For a texture spanning 0 to 1, side 0 shows 0 to 0.5 and side 1 shows 0.5 to 1.
        const float half = (rect[2] - rect[0]) * 0.5f;
        const float left = rect[0];
        rect[0] = left + half * (side ? 1.0f : 0.0f);
        rect[2] = left + half * (side ? 2.0f : 1.0f);
    }
    if (const std::shared_ptr<IGfxImage2D>& image = panel.GetImage())
        image->SetTextureRect(rect[0], rect[1], rect[2], rect[3]);
}

void CShiftedPiece::SetSide(bool side)
{
    m_side = side;
    ShowPieceSide(*this, m_gfxChanges, side);
}

void CShiftedPiece::StartMove(const vec2& target, float speed)
{
    SetSide(false);
    m_glide.MoveTo(target, speed);
}

void CShiftedPiece::SetTextureName(const std::string& name)
{
    CPanel::SetTextureName(name);
    SetSide(false);
}

void CShiftedPiece::Update(float timeStep)
{
    CPanel::Update(timeStep);
    m_glide.Step(*this, timeStep);
}

void CShiftedPiece::Initialize(const std::shared_ptr<IHierarchy>& hierarchy)
{
    CPanel::Initialize(hierarchy);
    SetMarked(true);
}

void CShiftedPiece::OnLoad()
{
    CPanel::OnLoad();
    // Without this the target would still be the default point and not the place the piece was
    // loaded at.
    m_glide.target = GetPosition();
    SetSide(m_side);
}
} // namespace Tarvo

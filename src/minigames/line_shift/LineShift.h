#pragma once
// What the shifted-grid puzzles share: boards of two-sided picture pieces
// whose rows and columns shift cyclically.
//
// Required cells are written "x:y:type" (three whole numbers; an entry with
// another count of parts or a part that is no number is skipped). A new
// board's types hold every picture once while the cells last, the other
// cells a random picture, the whole list shuffled. A piece glides to its
// target at a fixed speed and shows one half of a two-picture texture per
// side.
//
// Main thread only.
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "values/MathTypes.h"
#include "widgets/Panel.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace Tarvo
{
class CHierarchyObject2D;

struct SRequiredCell
{
    int x = 0;
    int y = 0;
    int type = 0;
};

// The text split at every ":" (every part kept, empty ones too).
std::vector<std::string> SplitShiftCommand(const std::string& text);
// A whole number in decimal, or hexadecimal after "0x", with an optional
// sign; false for anything else or a value outside int.
bool ParseShiftNumber(const std::string& text, int& value);
// The "x:y:type" entries that parse, in order.
std::vector<SRequiredCell> ParseRequiredCells(const std::vector<std::string>& entries);
// Types 0 .. pictures - 1 first, random ones for the remaining cells, then
// shuffled by picking a random remaining entry count times (NextRandom).
std::vector<int> MakeShuffledTypes(size_t count, size_t pictures);
// A random index below the count (0 for none).
int RandomPictureIndex(size_t count);
// The index of the first equal name (0 when none is equal).
int FindPictureIndex(const std::vector<std::string>& pictures, const std::string& name);
// The picture of the type (empty outside the list).
std::string PictureOfType(const std::vector<std::string>& pictures, int type);

// The saved fields every shifted piece class registers, in this order, each
// with field flag 1: "Fake", "Grid X", "Grid Y", "Type", "Grid W", "Grid H",
// "Gfx Changes". C names its members m_fake, m_gridX, m_gridY, m_type,
// m_gridW, m_gridH and m_gfxChanges.
template <class C, class TypeInfo> void RegisterShiftedPieceFields(const TypeInfo& type)
{
    constexpr uint32_t kSaved = 1;
    ApplyFieldFlags(type->AddField(CreateClassField("", "Fake", &C::m_fake)), kSaved);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Grid X", &C::m_gridX)), kSaved);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Grid Y", &C::m_gridY)), kSaved);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Type", &C::m_type)), kSaved);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Grid W", &C::m_gridW)), kSaved);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Grid H", &C::m_gridH)), kSaved);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Gfx Changes", &C::m_gfxChanges)), kSaved);
}

// Rotates the list cyclically: each positive step moves the last entry to
// the front; a negative count s makes (n + s) mod n such steps.
template <class T> void RotateCyclic(std::vector<T>& list, int steps)
{
    const int n = int(list.size());
    if (n == 0)
        return;
    const int count = steps >= 0 ? steps % n : (n + steps % n) % n;
    for (int i = 0; i < count; ++i)
    {
        T last = list.back();
        list.pop_back();
        list.insert(list.begin(), last);
    }
}

// The pieces of the list whose cell matches (-1 matches any), in list
// order; the first of them.
template <class Piece> bool SelectShiftedPieces(const std::vector<Piece>& pieces, int x, int y, std::vector<Piece>& out)
{
    for (const Piece& piece : pieces)
        if ((x == -1 || piece->GetGridX() == x) && (y == -1 || piece->GetGridY() == y))
            out.push_back(piece);
    return !out.empty();
}
template <class Piece> Piece FirstShiftedPiece(const std::vector<Piece>& pieces, int x, int y)
{
    for (const Piece& piece : pieces)
        if ((x == -1 || piece->GetGridX() == x) && (y == -1 || piece->GetGridY() == y))
            return piece;
    return nullptr;
}
// Every required cell holds its type (false without required cells). The
// piece on each required cell turns to its second side, whatever its type;
// a cell without a piece fails.
template <class Piece>
bool CheckRequiredShiftedCells(const std::vector<SRequiredCell>& cells, const std::vector<Piece>& pieces)
{
    if (cells.empty())
        return false;
    // The first piece of each cell, found once: a board of many cells and
    // many required cells is checked every frame.
    const auto key = [](int x, int y) { return (uint64_t(uint32_t(x)) << 32) | uint32_t(y); };
    std::unordered_map<uint64_t, Piece> first;
    first.reserve(pieces.size());
    for (const Piece& piece : pieces)
        first.try_emplace(key(piece->GetGridX(), piece->GetGridY()), piece);
    bool solved = true;
    for (const SRequiredCell& cell : cells)
    {
        Piece piece;
        if (cell.x == -1 || cell.y == -1)
            piece = FirstShiftedPiece(pieces, cell.x, cell.y);
        else if (const auto at = first.find(key(cell.x, cell.y)); at != first.end())
            piece = at->second;
        if (!piece)
        {
            solved = false;
            continue;
        }
        piece->SetSide(true);
        solved = solved && piece->GetType() == cell.type;
    }
    return solved;
}

// A piece's glide towards its target.
struct SPieceGlide
{
    vec2 target{0.0f, 0.0f};
    float speed = 200.0f;
    bool moving = false;
    bool placed = false;

    // On the point at once; the glide stops.
    void PlaceAt(CHierarchyObject2D& piece, const vec2& point);
    void MoveTo(const vec2& point, float pixelsPerSecond);
    // One frame of the glide; placed on the target once it is reached.
    void Step(CHierarchyObject2D& piece, float timeStep);
    void Finish(CHierarchyObject2D& piece);
};

// Shows the side's half of the panel's texture (the left half for side 0)
// when the texture holds two pictures, else the whole texture.
void ShowPieceSide(CPanel& panel, bool twoPictures, bool side);

// What the pieces of both shifted grids hold and do: their cell, type and
// two-picture flag (registered by RegisterShiftedPieceFields), the side they
// show and their glide. Each piece class derives from it and registers as a
// panel class of its own.
class CShiftedPiece : public CPanel
{
public:
    static constexpr float kGlideSpeed = 200.0f;

    // Stores the side and shows its half of the picture.
    void SetSide(bool side);
    bool GetSide() const { return m_side; }
    void PlaceAt(float x, float y) { m_glide.PlaceAt(*this, vec2(x, y)); }
    // Shows side 0, then glides to the point.
    void StartMove(const vec2& target, float speed);
    void FinishMove() { m_glide.Finish(*this); }
    bool IsMoving() const { return m_glide.moving; }
    bool IsPlaced() const { return m_glide.placed; }
    const vec2& GetTarget() const { return m_glide.target; }
    void StopGlide() { m_glide.moving = false; }
    // On the point at once, its glide dropped (target and all), placed or
    // not as before: a move taken back leaves the piece as it lay.
    void RestAt(float x, float y)
    {
        m_glide.target = vec2(x, y);
        m_glide.moving = false;
        SetPosition(m_glide.target);
    }

    int GetGridX() const { return m_gridX; }
    int GetGridY() const { return m_gridY; }
    void SetGridX(int x) { m_gridX = x; }
    void SetGridY(int y) { m_gridY = y; }
    void SetGrid(int x, int y) { m_gridX = x, m_gridY = y; }
    int GetType() const { return m_type; }
    void SetType(int type) { m_type = type; }
    bool IsFake() const { return m_fake; }
    void SetFake(bool fake) { m_fake = fake; }
    void SetTwoPictures(bool two) { m_gfxChanges = two; }
    void SetGridSize(float w, float h) { m_gridW = w, m_gridH = h; }

    // The picture, then side 0.
    void SetTextureName(const std::string& name) override;
    void Update(float timeStep) override;
    // The saved position is the target; the stored side is shown again.
    void OnLoad() override;
    // A new piece is marked as one its board makes: saved with the mark, and
    // in the editor it goes when its board's class is changed. A loaded piece
    // takes the mark its file gives (none in files written before).
    void Initialize(const std::shared_ptr<IHierarchy>& hierarchy) override;

protected:
    template <class C, class TypeInfo> friend void RegisterShiftedPieceFields(const TypeInfo& type);

    bool m_fake = false;
    int m_gridX = 0;
    int m_gridY = 0;
    int m_type = 0;
    float m_gridW = 0.0f;
    float m_gridH = 0.0f;
    bool m_gfxChanges = true;
    bool m_side = false;
    SPieceGlide m_glide;
};
} // namespace Tarvo

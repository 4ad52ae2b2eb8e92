/*
 * Runs a board whose rows and columns shift cyclically through a central area of big pieces, with
 * small pieces on the four arms around it. Moves come from a drag or from queued text commands;
 * both go through BeginLineMove, which gathers one line, and MoveLine, which counts the offset in
 * cells and renumbers the pieces once it passes a threshold. Six ghost pieces show the pictures
 * that enter or leave a section while the line is between cells. A piece's own grid cell is the
 * truth about where it belongs, since the list order stops matching the cells after the first
 * shift. Update tests for a solution once everything rests.
 */
#include "minigames/line_shift/Mosaic.h"

#include "input/GestureEvents.h"
#include "kernel/Log.h"
#include "minigames/core/DescriptionLimits.h"
#include "minigames/core/MinigameLookup.h"
#include "project/Project.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "scene/Hierarchy.h"
#include "widgets/WidgetSupport.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <unordered_set>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CMosaicMGPiece, 0)
TARVO_IMPLEMENT_CLASS(CSwitchableMosaicMinigame, 0)

namespace
{
constexpr uint32_t kMosaicSavedFieldFlag = 1;
constexpr uint32_t kMosaicImageFieldFlag = 4;
constexpr int kMosaicDragGesture = 1;

// A finite number written in full, else false.
bool ParseMosaicCells(const std::string& text, float& value)
{
    if (text.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    const float parsed = std::strtof(text.c_str(), &end);
    // strtof also reads "inf" and "nan", so the finite test is needed beside the check that the
    // whole text was used.
    if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

// Brings an index into 0 to count - 1, negative ones included: with 7 cells, -1 becomes 6 and 7
// becomes 0. The sum is made in long long so that it cannot overflow, and a count of 0 or less
// gives 0 with no division.
int MosaicWrap(int value, int count)
{
    return count > 0 ? int(((long long)(value) % count + count) % count) : 0;
}
} // namespace

// ---- CMosaicMGPiece

bool CMosaicMGPiece::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    RegisterShiftedPieceFields<CMosaicMGPiece>(type);
    return true;
}

CMosaicMGPiece::CMosaicMGPiece() = default;
CMosaicMGPiece::~CMosaicMGPiece() = default;

// Keeps the panel's size and the saved "Grid W" and "Grid H" fields equal, so resize a piece
// through here and not through the panel alone.
void CMosaicMGPiece::SetPieceSize(const vec2& size)
{
    SetWidth(size.x);
    SetHeight(size.y);
    SetGridSize(size.x, size.y);
}

// ---- CSwitchableMosaicMinigame

bool CSwitchableMosaicMinigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CSwitchableMosaicMinigame;
    // OnPropertyChange compares these field names as text to decide between a new layout and a new
    // board, so a renamed field has to be renamed there too.
    type->AddField(CreateClassField("", "Size of big piece", &C::m_bigSize));
    type->AddField(CreateClassField("", "Size of small piece", &C::m_smallSize));
    ApplyFieldFlags(AddImageFileField(type, CreateClassVectorField("", "Piece Textures", &C::m_textures)),
                    kMosaicImageFieldFlag);
    ApplyFieldFlags(AddImageFileField(type, CreateClassVectorField("", "Small Piece Textures", &C::m_smallTextures)),
                    kMosaicImageFieldFlag);
    type->AddField(CreateClassVectorField("", "Required Positions", &C::m_requiredPositions));
    type->AddField(CreateClassField("", "One Type", &C::m_oneType));
    type->AddField(CreateClassField("", "Rows", &C::m_rows));
    type->AddField(CreateClassField("", "Columns", &C::m_columns));
    type->AddField(CreateClassField("", "Pieces in row", &C::m_piecesInRow));
    type->AddField(CreateClassField("", "Pieces in column", &C::m_piecesInColumn));
    type->AddField(CreateClassField("", "First active cell", &C::m_firstActive));
    type->AddField(CreateClassField("", "Space", &C::m_space));
    type->AddField(CreateClassField("", "Margin Top", &C::m_marginTop));
    type->AddField(CreateClassField("", "Margin Left", &C::m_marginLeft));
    type->AddField(CreateClassField("", "Margin Bottom", &C::m_marginBottom));
    type->AddField(CreateClassField("", "Margin Right", &C::m_marginRight));
    ApplyFieldFlags(type->AddField(CreateClassField("", "Save String", &C::m_saveString)), kMosaicSavedFieldFlag);
    type->AddFunction(CreateFunctionDef("ReceiveCustomValue", &C::ReceiveCustomValue, 0));
    return true;
}

CSwitchableMosaicMinigame::CSwitchableMosaicMinigame() = default;
CSwitchableMosaicMinigame::~CSwitchableMosaicMinigame() = default;

// ---- Geometry

bool CSwitchableMosaicMinigame::BoundBoard()
{
    const double side = double(kMaxBoardSide);
    bool fits = CheckContentBoard(*this, "Pieces in row", "Pieces in column", double(m_piecesInRow),
                                  double(m_piecesInColumn)) &&
                CheckContentBoard(*this, "Columns", "Rows", double(m_columns), double(m_rows));
    // The test is written as a negated "within" so that a coordinate that is not a number fails as
    // well. The bound also keeps the later casts of the first active cell to int in range.
    if (fits && !(std::fabs(m_firstActive.x) <= side && std::fabs(m_firstActive.y) <= side))
    {
        TARVO_LOG_ERROR(1, "%s: its \"First active cell\" %g:%g lies more than %zu cells off the board; the board is "
                           "empty",
                        GetFullName().c_str(), double(m_firstActive.x), double(m_firstActive.y), kMaxBoardSide);
        fits = false;
    }
    if (fits)
        return true;
    m_piecesInRow = 0;
    m_piecesInColumn = 0;
    m_columns = 0;
    m_rows = 0;
    m_firstActive = vec2(0.0f, 0.0f);
    return false;
}

// The count matches, each piece lies in a band and no two share a cell; together these prove that
// every band cell has exactly one piece, without a second walk over the cells.
bool CSwitchableMosaicMinigame::HoldsOnePiecePerBandCell() const
{
    if (m_pieces.size() != GetBandCellCount())
        return false;
    std::unordered_set<int> cells;
    for (const PiecePtr& piece : m_pieces)
    {
        const int x = piece->GetGridX();
        const int y = piece->GetGridY();
        // The range is tested before the insert, since the key y * row length + x is unique only
        // for cells on the board: in rows of 7, cell 7:0 would share key 7 with cell 0:1.
        if (x < 0 || y < 0 || x >= m_piecesInRow || y >= m_piecesInColumn || !IsInBand(x, y) ||
            !cells.insert(y * m_piecesInRow + x).second)
            return false;
    }
    return true;
}

// The cell must lie in the active columns and in the active rows, the end not included: from 2
// with 3 columns, the cells 2, 3 and 4 count.
bool CSwitchableMosaicMinigame::IsInActiveArea(int x, int y) const
{
    const float fx = m_firstActive.x;
    const float fy = m_firstActive.y;
    return fx <= float(x) && float(x) < fx + float(m_columns) && fy <= float(y) && float(y) < fy + float(m_rows);
}

// One of the two ranges is enough here, so the bands form a cross: the active area and its four
// arms. The corner cells outside both hold no piece.
bool CSwitchableMosaicMinigame::IsInBand(int x, int y) const
{
    const float fx = m_firstActive.x;
    const float fy = m_firstActive.y;
    return (fx <= float(x) && float(x) < fx + float(m_columns)) || (fy <= float(y) && float(y) < fy + float(m_rows));
}

// Counting by the same test as the walk in GeneratePieces clips a band at the board's edge. A 7 by
// 7 board with a 3 by 3 area in its middle has 21 + 21 - 9 = 33 band cells.
size_t CSwitchableMosaicMinigame::GetBandCellCount() const
{
    size_t count = 0;
    for (int y = 0; y < m_piecesInColumn; ++y)
        for (int x = 0; x < m_piecesInRow; ++x)
            count += IsInBand(x, y) ? 1 : 0;
    return count;
}

// Gives the top left corner of a cell in the board's own coordinates. Indices outside the board
// wrap round, and a corner cell gives 0:0, so a caller that needs a real position has to ask for a
// band cell.
vec2 CSwitchableMosaicMinigame::GetCellPosition(int x, int y) const
{
    x = MosaicWrap(x, m_piecesInRow);
    y = MosaicWrap(y, m_piecesInColumn);
    if (!IsInBand(x, y))
        return vec2(0.0f, 0.0f);
    const int fx = int(m_firstActive.x);
    const int fy = int(m_firstActive.y);
    const float space = float(m_space);
    // Adds up the small cells before the active area, the big ones in it and the small ones after
    // it. At each border the margin takes the place of the usual space, which is why the space is
    // subtracted there. With space 5, small 40, big 100, first 2, extent 3 and margins 10 and 12,
    // index 1 lies at 45, index 2 at 90 + 10 - 5 = 95, index 4 at 305 and index 5 at 90 + 5 + 315
    // + 12 - 5 = 417.
    const auto along = [space](int index, int first, int extent, float small, float big, int before, int after)
    {
        float at = (space + small) * float(std::min(first, index));
        if (index >= first)
            at += float(before) - space + (big + space) * float(std::min(extent, index - first));
        if (index >= first + extent)
            at += float(after) - space + (space + small) * float(index - first - extent);
        return at;
    };
    vec2 at(along(x, fx, m_columns, m_smallSize.x, m_bigSize.x, m_marginLeft, m_marginRight),
            along(y, fy, m_rows, m_smallSize.y, m_bigSize.y, m_marginTop, m_marginBottom));
    // A small piece on an arm is centred across the wider line of big pieces: with sizes 100 and
    // 40 it moves in by 30. Only the axis across the arm is changed.
    if (!IsInActiveArea(x, y))
    {
        if (x >= fx && x < fx + m_columns)
            at.x += (m_bigSize.x - m_smallSize.x) * 0.5f;
        if (y >= fy && y < fy + m_rows)
            at.y += (m_bigSize.y - m_smallSize.y) * 0.5f;
    }
    return at;
}

vec2 CSwitchableMosaicMinigame::PieceSize(int x, int y) const
{
    return IsInActiveArea(x, y) ? m_bigSize : m_smallSize;
}

void CSwitchableMosaicMinigame::UpdateOwnSize()
{
    if (m_piecesInRow <= 0 || m_piecesInColumn <= 0)
        return;
    const int fx = int(m_firstActive.x);
    const int fy = int(m_firstActive.y);
    // The far edges are measured along the first active column and row because those cells lie in
    // a band; the last corner cell would give 0:0 and collapse the board's size.
    SetHeight(GetCellPosition(fx, m_piecesInColumn - 1).y + float(m_space) + m_smallSize.y);
    SetWidth(GetCellPosition(m_piecesInRow - 1, fy).x + float(m_space) + m_smallSize.x);
}

// PlaceAt ends a running glide, so after this call every piece rests on its cell. Sizes and places
// change here, the pictures do not.
void CSwitchableMosaicMinigame::LayoutPieces()
{
    if (m_pieces.empty() || m_piecesInRow <= 0 || m_piecesInColumn <= 0)
        return;
    // Each piece on its own cell: after line moves the list order is no
    // longer the order of the cells.
    for (const PiecePtr& piece : m_pieces)
    {
        piece->SetPieceSize(PieceSize(piece->GetGridX(), piece->GetGridY()));
        const vec2 at = GetCellPosition(piece->GetGridX(), piece->GetGridY());
        piece->PlaceAt(at.x, at.y);
    }
}

// ---- Pictures and lookups

int CSwitchableMosaicMinigame::GetTextureIndex(const std::string& name, bool big) const
{
    // The inverse of GetPieceTexture: a small piece's picture is looked up
    // among the small pictures first (sought in "Piece Textures" alone, every
    // small piece read back as type 0 and a saved board lost its order).
    if (!big)
    {
        const auto at = std::find(m_smallTextures.begin(), m_smallTextures.end(), name);
        if (at != m_smallTextures.end())
            return int(at - m_smallTextures.begin());
    }
    // A name found in neither list reads as type 0, and a picture listed twice reads back as its
    // first index.
    return FindPictureIndex(m_textures, name);
}

// A small piece falls back on the big picture of its type when the small list is shorter: with 3
// big and 2 small pictures, a small piece of type 2 shows the third big one. A type outside both
// lists, such as the -1 of a new ghost, gives an empty name.
std::string CSwitchableMosaicMinigame::GetPieceTexture(int type, bool big) const
{
    if (!big && type >= 0 && size_t(type) < m_smallTextures.size())
        return m_smallTextures[size_t(type)];
    return PictureOfType(m_textures, type);
}

// The point is in the board's coordinates and the edges count as hits; where two pieces touch, the
// earlier in the list wins. Gliding pieces are passed over, so a drag cannot begin on one, and
// ghosts are not searched at all.
CSwitchableMosaicMinigame::PiecePtr CSwitchableMosaicMinigame::FindPieceAtPoint(float x, float y) const
{
    for (const PiecePtr& piece : m_pieces)
    {
        if (piece->IsMoving())
            continue;
        const vec2& at = piece->GetPosition();
        if (x >= at.x && y >= at.y && x <= at.x + piece->GetWidth() && y <= at.y + piece->GetHeight())
            return piece;
    }
    return nullptr;
}

CSwitchableMosaicMinigame::PiecePtr CSwitchableMosaicMinigame::FindPieceByCell(int x, int y) const
{
    return FirstShiftedPiece(m_pieces, x, y);
}

// A table of the whole board, row after row, with null for a cell without a piece. It spares
// StartGame and ResetGame a search through the list for each cell. When two pieces claim a cell
// the first in the list is kept, as in FirstShiftedPiece.
std::vector<CSwitchableMosaicMinigame::PiecePtr> CSwitchableMosaicMinigame::PiecesByCell() const
{
    const size_t row = size_t(std::max(m_piecesInRow, 0));
    const size_t column = size_t(std::max(m_piecesInColumn, 0));
    std::vector<PiecePtr> cells(row * column);
    for (const PiecePtr& piece : m_pieces)
    {
        const int x = piece->GetGridX();
        const int y = piece->GetGridY();
        if (x < 0 || y < 0 || size_t(x) >= row || size_t(y) >= column)
            continue;
        PiecePtr& cell = cells[size_t(y) * row + size_t(x)];
        if (!cell)
            cell = piece;
    }
    return cells;
}

// Pass -1 for the axis that runs along the line: x = 2, y = -1 collects column 2. The pieces are
// appended in list order, so callers sort them before they rely on their positions.
bool CSwitchableMosaicMinigame::CollectLinePieces(int x, int y, std::vector<PiecePtr>& out) const
{
    return SelectShiftedPieces(m_pieces, x, y, out);
}

// ---- Pieces

CSwitchableMosaicMinigame::PiecePtr CSwitchableMosaicMinigame::CreatePiece(int x, int y, bool big, int type)
{
    const PiecePtr piece = std::dynamic_pointer_cast<CMosaicMGPiece>(CreateChild("MosaicPiece", "CMosaicMGPiece"));
    if (!piece)
    {
        TARVO_LOG_ERROR(0, "Mosaic %s: a piece could not be made", GetFullName().c_str());
        return nullptr;
    }
    piece->SetGridX(x);
    piece->SetGridY(y);
    // This has to come before SetTextureName, which shows side 0 at once and would cut the picture
    // in half while the flag is still set.
    piece->SetTwoPictures(false);
    piece->SetPieceSize(big ? m_bigSize : m_smallSize);
    piece->SetType(type);
    piece->SetTextureName(GetPieceTexture(type, big));
    // The pieces take no input of their own; DragStart finds the one under the pointer by its
    // place.
    piece->SetNoInput(true);
    piece->SetColor(GetGlobalColor());
    piece->SetVisible(IsVisible());
    const vec2 at = GetCellPosition(x, y);
    piece->PlaceAt(at.x, at.y);
    return piece;
}

// Fills up what the board lacks: band pieces when there are none at all, and ghosts up to their
// full count. Pieces already there are kept, so call DestroyPieces first for a new deal. A
// finished board is left as it is.
void CSwitchableMosaicMinigame::GeneratePieces()
{
    if (IsFinished() || !BoundBoard() || m_piecesInColumn < 1 || m_piecesInRow < 1)
        return;
    if (m_pieces.empty())
    {
        // One type per band cell the walk below meets: counted from the
        // bands' sizes, a band running past the grid's edge left cells
        // without a type to read.
        const std::vector<int> types = MakeShuffledTypes(GetBandCellCount(), m_textures.size());
        size_t next = 0;
        for (int y = 0; y < m_piecesInColumn; ++y)
            for (int x = 0; x < m_piecesInRow; ++x)
                if (IsInBand(x, y))
                    if (const PiecePtr piece = CreatePiece(x, y, IsInActiveArea(x, y), types[next++]))
                        m_pieces.push_back(piece);
    }
    // Six ghosts in all, however many a load found.
    while (m_ghosts.size() < size_t(kGhostCount))
    {
        const size_t index = m_ghosts.size();
        // A ghost's place in the list fixes its part. Numbers 2 and 3 slide into the active area
        // and are big, the other four are small. The type -1 leaves them without a picture until
        // PlaceGhosts gives them one.
        const PiecePtr ghost = CreatePiece(0, 0, index == 2 || index == 3, -1);
        // Leaving the loop matters: the list would not grow after a failure and the loop would not
        // end.
        if (!ghost)
            break;
        ghost->SetFake(true);
        ghost->SetVisible(false);
        m_ghosts.push_back(ghost);
    }
}

// Rebuilds the lists from the children the board has. The type is read back from the picture's
// name, whatever number was loaded, so the picture lists and the active area must be set before
// this runs.
void CSwitchableMosaicMinigame::CollectPieces()
{
    m_ghosts.clear();
    m_pieces.clear();
    m_moving.clear();
    std::vector<PiecePtr> found;
    CollectOfClass<CMosaicMGPiece>(*this, found);
    for (const PiecePtr& piece : found)
    {
        piece->SetType(GetTextureIndex(piece->GetTextureName(),
                                       !piece->IsFake() && IsInActiveArea(piece->GetGridX(), piece->GetGridY())));
        (piece->IsFake() ? m_ghosts : m_pieces).push_back(piece);
        // Overrides the loaded flag, as the pieces of this board show one whole picture.
        piece->SetTwoPictures(false);
    }
}

// The ghosts stay, since they belong to no cell and can serve the next board. m_moving goes first
// because it holds pieces that are about to be destroyed.
void CSwitchableMosaicMinigame::DestroyPieces()
{
    m_moving.clear();
    if (const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy())
        for (const PiecePtr& piece : m_pieces)
            hierarchy->DestroyObject(std::static_pointer_cast<IHierarchyObject>(piece));
    m_pieces.clear();
}

// ---- Line moves

void CSwitchableMosaicMinigame::RotateLine(std::vector<PiecePtr>& line, int steps)
{
    RotateCyclic(line, steps);
}

// Gathers the line in the order of its cells and sets the ghosts round it. When the line is not
// complete m_moving stays empty, and MoveLine then does nothing, so callers need no check of their
// own.
void CSwitchableMosaicMinigame::BeginLineMove(int index, bool vertical)
{
    m_moving.clear();
    std::vector<PiecePtr> line;
    if (!CollectLinePieces(vertical ? index : -1, vertical ? -1 : index, line))
        return;
    const int n = vertical ? m_piecesInColumn : m_piecesInRow;
    // A line outside its band holds only one arm's cells: it cannot wrap.
    if (int(line.size()) != n)
        return;
    std::stable_sort(line.begin(), line.end(),
                     [vertical](const PiecePtr& a, const PiecePtr& b)
                     { return vertical ? a->GetGridY() < b->GetGridY() : a->GetGridX() < b->GetGridX(); });
    const int start = int(vertical ? m_firstActive.y : m_firstActive.x);
    const int extent = vertical ? m_rows : m_columns;
    // e is the first active cell of the line and f the first one behind the active area, both
    // wrapped. With n = 7, start 2 and extent 3 they are 2 and 5, and the entries are the pieces
    // of cells 6, 2, 1, 5, 4 and 0: the ones whose pictures the ghosts 0 to 5 repeat.
    const int e = MosaicWrap(start, n);
    const int f = MosaicWrap(start + extent, n);
    const std::vector<PiecePtr> entries = {line[size_t(n - 1)],           line[size_t(e)],
                                           line[size_t((n + e - 1) % n)], line[size_t(f)],
                                           line[size_t((n + f - 1) % n)], line[0]};
    // The real pieces have to stay in front of the ghosts: MoveLine and TakeDragBack read the
    // line's number from the first entry, and a ghost's grid cell says nothing about the line.
    m_moving = line;
    if (m_ghosts.size() == size_t(kGhostCount))
        for (const int ghost : {5, 4, 1, 0, 3, 2})
            m_moving.push_back(m_ghosts[size_t(ghost)]);
    PlaceGhosts(entries, vertical);
}

// Each ghost repeats a piece that is about to cross a border, placed one step outside the section
// it will enter. Even numbers serve a move towards higher cells, odd ones the way back. Ghosts 0
// and 5 cover the wrap at the line's ends, 1 and 4 a big piece leaving the active area, 2 and 3 a
// small piece entering it.
void CSwitchableMosaicMinigame::PlaceGhosts(const std::vector<PiecePtr>& entries, bool vertical)
{
    if (entries.size() != size_t(kGhostCount) || m_ghosts.size() != size_t(kGhostCount))
        return;
    const int n = vertical ? m_piecesInColumn : m_piecesInRow;
    const int line = vertical ? entries[0]->GetGridX() : entries[0]->GetGridY();
    const auto indexOf = [vertical](const PiecePtr& piece) { return vertical ? piece->GetGridY() : piece->GetGridX(); };
    const float space = float(m_space);
    const float small = vertical ? m_smallSize.y : m_smallSize.x;
    const float big = vertical ? m_bigSize.y : m_bigSize.x;
    // (the cell along the line, the shift along it) of each ghost.
    const int cells[kGhostCount] = {0,
                                    MosaicWrap(indexOf(entries[1]) - 1, n),
                                    MosaicWrap(indexOf(entries[2]) + 1, n),
                                    MosaicWrap(indexOf(entries[3]) - 1, n),
                                    MosaicWrap(indexOf(entries[4]) + 1, n),
                                    n - 1};
    const float shifts[kGhostCount] = {-(space + small), space + small,    -(space + big),
                                       space + big,      -(space + small), space + small};
    for (size_t i = 0; i < size_t(kGhostCount); ++i)
    {
        const PiecePtr& ghost = m_ghosts[i];
        ghost->SetType(entries[i]->GetType());
        ghost->SetTextureName(GetPieceTexture(entries[i]->GetType(), i == 2 || i == 3));
        vec2 at = vertical ? GetCellPosition(line, cells[i]) : GetCellPosition(cells[i], line);
        (vertical ? at.y : at.x) += shifts[i];
        ghost->PlaceAt(at.x, at.y);
    }
}

// Only the sign of the offset counts, and 0 hides all ghosts. The axis comes from m_vertical,
// which must be set before a move begins.
void CSwitchableMosaicMinigame::UpdateGhostVisibility(float offset)
{
    for (const PiecePtr& ghost : m_ghosts)
        ghost->SetVisible(false);
    if (m_ghosts.size() != size_t(kGhostCount) || offset == 0.0f)
        return;
    const int start = int(m_vertical ? m_firstActive.y : m_firstActive.x);
    const int extent = m_vertical ? m_rows : m_columns;
    const int n = m_vertical ? m_piecesInColumn : m_piecesInRow;
    const bool forward = offset > 0.0f;
    m_ghosts[forward ? 2 : 3]->SetVisible(true);
    // Ghosts 0 and 1 belong to the small cells before the active area and 4 and 5 to those behind
    // it; where such a section has no cells its ghosts stay hidden.
    if (start != 0)
        m_ghosts[forward ? 0 : 1]->SetVisible(true);
    if (n > start + extent)
        m_ghosts[forward ? 4 : 5]->SetVisible(true);
}

// A shift can carry a piece across the border of the active area, so size and picture are set anew
// along with the place. Ghosts are left out because PlaceGhosts puts them beside their cells, not
// on them.
void CSwitchableMosaicMinigame::LayoutMovingLine()
{
    for (const PiecePtr& piece : m_moving)
    {
        if (piece->IsFake())
            continue;
        const vec2 at = GetCellPosition(piece->GetGridX(), piece->GetGridY());
        piece->PlaceAt(at.x, at.y);
        piece->SetPieceSize(PieceSize(piece->GetGridX(), piece->GetGridY()));
        piece->SetTextureName(
            GetPieceTexture(piece->GetType(), IsInActiveArea(piece->GetGridX(), piece->GetGridY())));
    }
}

void CSwitchableMosaicMinigame::MoveRowBy(float cells)
{
    MoveLine(cells, false);
}

void CSwitchableMosaicMinigame::MoveColumnBy(float cells)
{
    MoveLine(cells, true);
}

// Adds the amount to the line's offset and glides every piece of the line by it. Once the offset
// passes the threshold the pieces take new cells and the offset is counted from there. One call
// makes at most one step; anything beyond it stays in m_lineOffset.
void CSwitchableMosaicMinigame::MoveLine(float cells, bool vertical)
{
    if (m_moving.empty())
        return;
    // Read now, because BeginLineMove below rebuilds m_moving.
    const int line = vertical ? m_moving.front()->GetGridX() : m_moving.front()->GetGridY();
    m_lineOffset += cells;
    int shift = 0;
    if (m_lineOffset > kStepThreshold)
    {
        shift = 1;
        m_lineOffset -= 1.0f;
    }
    else if (m_lineOffset < -kStepThreshold)
    {
        shift = -1;
        m_lineOffset += 1.0f;
    }
    // After a step the pieces are laid on their new cells, so they must move by the whole offset
    // left and not by this call's amount. If an offset of 0.6 passes the threshold it becomes
    // -0.4: one cell on and 0.4 back is the same spot on the screen.
    if (shift != 0)
        cells = m_lineOffset;
    // The net count of steps is what TakeDragBack needs to turn the line back.
    if (m_dragging)
        m_dragSteps += shift;
    // When a released line glides home the offset is already 0. Moving by -0.3 from an offset of
    // 0.3 gives the direction 0.3, so the ghosts seen during the drag stay in view until the line
    // rests.
    const float ghostDirection = m_lineOffset != 0.0f ? m_lineOffset : -cells;
    if (shift != 0)
    {
        std::vector<PiecePtr> pieces;
        if (!CollectLinePieces(vertical ? line : -1, vertical ? -1 : line, pieces))
            return;
        std::stable_sort(pieces.begin(), pieces.end(),
                         [vertical](const PiecePtr& a, const PiecePtr& b)
                         { return vertical ? a->GetGridY() < b->GetGridY() : a->GetGridX() < b->GetGridX(); });
        // After the turn a piece's index in the list is its new cell: with shift 1 the last piece
        // comes to the front and gets cell 0.
        RotateLine(pieces, shift);
        for (size_t i = 0; i < pieces.size(); ++i)
        {
            if (vertical)
                pieces[i]->SetGridY(int(i));
            else
                pieces[i]->SetGridX(int(i));
        }
        // The new cells must be set before both calls. The layout works on the old m_moving, which
        // still holds the same pieces, and BeginLineMove then picks new pictures and places for
        // the ghosts.
        LayoutMovingLine();
        BeginLineMove(line, vertical);
    }
    UpdateGhostVisibility(ghostDirection);
    for (const PiecePtr& piece : m_moving)
    {
        // Each piece moves by its own step, so small and big ones cover the same share of a cell.
        // At 0.5 cells and space 5, a piece of 40 moves 22.5 and one of 100 moves 52.5.
        const float extent = vertical ? piece->GetHeight() : piece->GetWidth();
        const float distance = cells * (extent + float(m_space));
        // A big piece without a height jumps too: its speed came to no number.
        const float speed = shift != 0 || !(m_bigSize.y > 0.0f) ? kJumpSpeed : extent / m_bigSize.y * m_lineSpeed;
        piece->GlideBy(vertical ? 0.0f : distance, vertical ? distance : 0.0f, speed);
    }
}

// Takes commands such as "h:2:1", with the line's number and an amount in cells; parts after the
// third are ignored. While a piece is moving a command is dropped, not kept for later.
void CSwitchableMosaicMinigame::ReceiveCustomValue(const std::string& value)
{
    if (!IsActive() || AnyPieceMoving())
        return;
    const std::vector<std::string> parts = SplitShiftCommand(value);
    int line = 0;
    float cells = 0.0f;
    if (parts.size() < 3 || !ParseShiftNumber(parts[1], line) || !ParseMosaicCells(parts[2], cells))
        return;
    if (parts[0] != "v" && parts[0] != "h")
        return;
    const bool vertical = parts[0] == "v";
    // A move takes a line one cell at most; the rest of a larger amount only
    // glided it off its cells, for ages when it was huge (the board stayed
    // busy and no move came after).
    cells = std::clamp(cells, -1.0f, 1.0f);
    // One command queues two moves with the same number and amount, first along the named axis and
    // then along the other: "h:2:1" shifts row 2 and after it column 2.
    m_queue.push_back({line, cells, vertical});
    m_queue.push_back({line, cells, !vertical});
}

// Starts one move; the glides then run on in the pieces themselves. A number that names no
// complete line leaves m_moving empty, so that move is used up without effect.
void CSwitchableMosaicMinigame::ProcessQueuedMove()
{
    if (m_queue.empty())
        return;
    // Copied, because the erase below ends the life of the queue's entry.
    const SMove move = m_queue.front();
    m_queue.erase(m_queue.begin());
    // Each queued move starts from a line at rest on its cells: the fraction
    // of a cell one move left was carried into the next, and its line, often
    // another, stood off its cells.
    m_lineOffset = 0.0f;
    // Set before MoveLine, since UpdateGhostVisibility reads the axis from here.
    m_vertical = move.vertical;
    BeginLineMove(move.line, move.vertical);
    MoveLine(move.cells, move.vertical);
    m_moving.clear();
}

// ---- Solved tests and finishing

void CSwitchableMosaicMinigame::ParseRequiredPositions()
{
    // Cleared first, so a list over the limit leaves no required cells and the board cannot be
    // solved by them.
    m_required.clear();
    if (CheckContentCount(*this, "Required Positions", double(m_requiredPositions.size())))
        m_required = ParseRequiredCells(m_requiredPositions);
}

// More than a test: every piece on a required cell is turned to side 1. OnLoad and StartGame call
// it for that effect and ignore the result.
bool CSwitchableMosaicMinigame::CheckRequiredPositions()
{
    return CheckRequiredShiftedCells(m_required, m_pieces);
}

// Compares the pieces in the active area with the first one found there; the arms may hold
// anything. With a 3 by 3 area all nine must have one type.
bool CSwitchableMosaicMinigame::CheckOneType() const
{
    if (!m_oneType || m_pieces.empty())
        return false;
    bool haveReference = false;
    int reference = 0;
    for (const PiecePtr& piece : m_pieces)
    {
        if (!IsInActiveArea(piece->GetGridX(), piece->GetGridY()))
            continue;
        if (!haveReference)
        {
            reference = piece->GetType();
            haveReference = true;
        }
        else if (piece->GetType() != reference)
            return false;
    }
    return true;
}

// FinishGame is not called again for a board that is already finished.
void CSwitchableMosaicMinigame::FinishOnce()
{
    if (!IsFinished())
        FinishGame();
}

// ---- Play

bool CSwitchableMosaicMinigame::AnyPieceMoving() const
{
    const auto moving = [](const PiecePtr& piece) { return piece->IsMoving(); };
    return std::any_of(m_pieces.begin(), m_pieces.end(), moving) ||
           std::any_of(m_ghosts.begin(), m_ghosts.end(), moving);
}

// Brings resting pieces back onto their cells with the size and picture that belong there. A
// queued move too small for a step ends off the cells, and this returns the line. Pieces in mid
// glide are not placed and are left alone.
void CSwitchableMosaicMinigame::HoldPiecesOnCells()
{
    for (const PiecePtr& piece : m_pieces)
    {
        if (!piece->IsPlaced())
            continue;
        const vec2 at = GetCellPosition(piece->GetGridX(), piece->GetGridY());
        piece->PlaceAt(at.x, at.y);
        piece->SetPieceSize(PieceSize(piece->GetGridX(), piece->GetGridY()));
        piece->SetTextureName(
            GetPieceTexture(piece->GetType(), IsInActiveArea(piece->GetGridX(), piece->GetGridY())));
    }
}

void CSwitchableMosaicMinigame::Update(float timeStep)
{
    CBaseMinigame::Update(timeStep);
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    // During a drag the line lies between cells on purpose; going on would pull the pieces back
    // onto them.
    if ((hierarchy && hierarchy->IsEditorHierarchy()) || !IsActive() || m_dragging)
        return;
    m_somethingMoved = AnyPieceMoving();
    // Done before the queue is served, because a glide just begun by MoveTo still counts as placed
    // and PlaceAt would stop it. The moving state is read first, as this call changes it.
    HoldPiecesOnCells();
    for (const PiecePtr& ghost : m_ghosts)
        if (!ghost->IsMoving())
            ghost->SetVisible(false);
    if (m_somethingMoved)
        return;
    if (!m_queue.empty())
    {
        ProcessQueuedMove();
        // The solution is tested in a later frame, when the queue is empty and the glides have
        // ended.
        return;
    }
    if (CheckRequiredPositions() || CheckOneType())
        FinishGame();
}

bool CSwitchableMosaicMinigame::IsMinigameBusy() const
{
    return !m_queue.empty() || AnyPieceMoving() || CBaseMinigame::IsMinigameBusy();
}

// Queued moves count as well as glides, since between two moves nothing need be in motion. The
// time is reported as 0 and the pointer may be null.
bool CSwitchableMosaicMinigame::IsBusy(float* time) const
{
    if (!m_queue.empty() || AnyPieceMoving())
    {
        if (time)
            *time = 0.0f;
        return true;
    }
    return CBaseMinigame::IsBusy(time);
}

// Each turn ends the glides and starts the next queued move, whose glides the next turn ends.
// Every turn takes one entry off the queue, so the loop ends, and it leaves after the last move
// has been completed.
void CSwitchableMosaicMinigame::FastForward()
{
    CBaseMinigame::FastForward();
    for (;;)
    {
        for (const PiecePtr& piece : m_pieces)
            piece->FinishMove();
        for (const PiecePtr& ghost : m_ghosts)
            ghost->FinishMove();
        if (m_queue.empty())
            break;
        ProcessQueuedMove();
    }
    // A held line keeps its offset and its ghosts; DragEnd or TakeDragBack settles them.
    if (m_dragging)
        return;
    HoldPiecesOnCells();
    for (const PiecePtr& ghost : m_ghosts)
        ghost->SetVisible(false);
}

vec2 CSwitchableMosaicMinigame::ToLocal(const vec2& global) const
{
    vec2 local;
    GlobalToLocal(local, global, true);
    return local;
}

// Only a resting piece in the active area can be taken, so a drag moves a line that crosses that
// area. No line is chosen yet, as the axis depends on where the pointer goes.
void CSwitchableMosaicMinigame::DragStart(SDragGestureEventInfo* info)
{
    if (!info || !IsActive())
        return;
    const vec2 local = ToLocal(info->position);
    const PiecePtr piece = FindPieceAtPoint(local.x, local.y);
    if (!piece || !IsInActiveArea(piece->GetGridX(), piece->GetGridY()))
        return;
    m_lastDrag = local;
    m_dragStart = local;
    m_dragging = true;
    m_axisChosen = false;
    m_lineOffset = 0.0f;
    m_dragSteps = 0;
    m_moving.clear();
    // The ghosts are noted before the first BeginLineMove gives them other pictures and places, so
    // that TakeDragBack can restore them.
    m_ghostsAtDragStart.clear();
    for (const PiecePtr& ghost : m_ghosts)
        m_ghostsAtDragStart.push_back({ghost->GetPosition(), ghost->GetType(), ghost->GetTextureName()});
}

void CSwitchableMosaicMinigame::DragUpdate(SDragGestureEventInfo* info)
{
    if (!info || !IsActive() || !m_dragging)
        return;
    const vec2 local = ToLocal(info->position);
    info->localPosition = local;
    const vec2 d = local - m_lastDrag;
    if (!m_axisChosen)
    {
        // m_lastDrag is still the start point here, so short movements add up until the distance
        // is reached. The first move then covers the whole way and the line catches up with the
        // pointer.
        if (std::sqrt(d.LengthSquared()) < kAxisDistance)
            return;
        m_vertical = std::fabs(d.y) >= std::fabs(d.x);
        m_axisChosen = true;
        // The line comes from the piece under the start point, not under the pointer, which may be
        // over another line by now. If none is found the axis is left open and the next update
        // tries again.
        const PiecePtr piece = FindPieceAtPoint(m_dragStart.x, m_dragStart.y);
        if (!piece)
        {
            m_axisChosen = false;
            return;
        }
        BeginLineMove(m_vertical ? piece->GetGridX() : piece->GetGridY(), m_vertical);
    }
    // The drag counts in big pieces: without a size there is no cell to
    // count (the line went to no number), so the line stays.
    const float cell = m_vertical ? m_bigSize.y : m_bigSize.x;
    if (!(cell > 0.0f))
    {
        if (!m_sizeErrorLogged)
            TARVO_LOG_ERROR(1, "%s: its \"Size of big piece\" %g:%g is not above 0; a drag moves no line",
                            GetFullName().c_str(), double(m_bigSize.x), double(m_bigSize.y));
        // Logged once, because a drag calls this again and again.
        m_sizeErrorLogged = true;
        return;
    }
    // The pointer's way is turned into cells: 30 units with big pieces of 100 make 0.3. Small
    // pieces scale the same 0.3 to their own step in MoveLine.
    if (m_vertical)
        MoveColumnBy(d.y / cell);
    else
        MoveRowBy(d.x / cell);
    m_lastDrag = local;
}

// Steps made during the drag stay; only the leftover offset is taken back, so the line glides to
// the cells it was last given. m_moving can be emptied at once because the pieces finish their
// glides by themselves.
void CSwitchableMosaicMinigame::DragEnd(SDragGestureEventInfo* /*info*/)
{
    if (IsActive() && m_axisChosen)
    {
        if (m_vertical)
            MoveColumnBy(-m_lineOffset);
        else
            MoveRowBy(-m_lineOffset);
    }
    m_moving.clear();
    m_lineOffset = 0.0f;
    m_dragStart = vec2(0.0f, 0.0f);
    m_dragging = false;
    m_axisChosen = false;
}

void CSwitchableMosaicMinigame::DragCancel(SDragGestureEventInfo* info)
{
    // The hand-back of a dialog or of an exit's save is no release: the line
    // goes back at once to the cells the drag took it from.
    const std::shared_ptr<CProject> project = CProject::GetInstance();
    if (m_dragging && project && project->IsPuttingHeldAside())
    {
        TakeDragBack();
        return;
    }
    DragEnd(info);
}

// Puts the line and the ghosts back as they were when the drag began, at once and without a glide.
// The line's number is read from m_moving, which holds true after any number of steps, since they
// change only the cell along the line.
void CSwitchableMosaicMinigame::TakeDragBack()
{
    std::vector<PiecePtr> line;
    if (m_axisChosen && !m_moving.empty())
    {
        const int index = m_vertical ? m_moving.front()->GetGridX() : m_moving.front()->GetGridY();
        CollectLinePieces(m_vertical ? index : -1, m_vertical ? -1 : index, line);
    }
    if (m_dragSteps != 0 && !line.empty())
    {
        // The steps undone: each piece on the cell it came from, with its size.
        const bool vertical = m_vertical;
        std::stable_sort(line.begin(), line.end(),
                         [vertical](const PiecePtr& a, const PiecePtr& b)
                         { return vertical ? a->GetGridY() < b->GetGridY() : a->GetGridX() < b->GetGridX(); });
        // Two steps forward on a line of 7 are undone by -2, which RotateCyclic makes as 5 steps
        // forward. The sort above is needed because the turn works on list positions.
        RotateLine(line, -m_dragSteps);
        for (size_t i = 0; i < line.size(); ++i)
        {
            const PiecePtr& piece = line[i];
            if (vertical)
                piece->SetGridY(int(i));
            else
                piece->SetGridX(int(i));
            const vec2 at = GetCellPosition(piece->GetGridX(), piece->GetGridY());
            piece->PlaceAt(at.x, at.y);
            piece->SetPieceSize(PieceSize(piece->GetGridX(), piece->GetGridY()));
            piece->SetTextureName(
                GetPieceTexture(piece->GetType(), IsInActiveArea(piece->GetGridX(), piece->GetGridY())));
        }
    }
    else
        for (const PiecePtr& piece : line)
        {
            // Without a step the cells, sizes and pictures are still right, so the place alone is
            // restored. RestAt keeps the placed flag as it was, unlike PlaceAt.
            const vec2 at = GetCellPosition(piece->GetGridX(), piece->GetGridY());
            piece->RestAt(at.x, at.y);
        }
    // The ghosts hidden again as the drag found them.
    for (size_t i = 0; i < m_ghosts.size(); ++i)
    {
        const PiecePtr& ghost = m_ghosts[i];
        ghost->SetVisible(false);
        // A ghost without a note from the drag's start has no place to return to; it is stopped
        // where it is.
        if (i >= m_ghostsAtDragStart.size())
        {
            ghost->StopGlide();
            continue;
        }
        const SGhostRest& rest = m_ghostsAtDragStart[i];
        ghost->SetType(rest.type);
        ghost->SetTextureName(rest.texture);
        ghost->RestAt(rest.at.x, rest.at.y);
    }
    m_ghostsAtDragStart.clear();
    m_moving.clear();
    m_lineOffset = 0.0f;
    m_dragSteps = 0;
    m_dragStart = vec2(0.0f, 0.0f);
    m_dragging = false;
    m_axisChosen = false;
}

void CSwitchableMosaicMinigame::GetExpectedGestures(std::set<int>& kinds)
{
    kinds.insert(kMosaicDragGesture);
}

// ---- Life cycle

void CSwitchableMosaicMinigame::Destroy()
{
    // The lists share ownership of the pieces, so they let go before the base class runs its own
    // Destroy.
    m_moving.clear();
    m_ghosts.clear();
    m_pieces.clear();
    CBaseMinigame::Destroy();
}

// The order matters: the board is bounded before its cells are used, and the pieces are collected
// before they are compared with the bands. A saved board that does not match its bands is dropped
// and dealt anew, unless it is finished.
void CSwitchableMosaicMinigame::OnLoad()
{
    CBaseMinigame::OnLoad();
    // "Finished" stays as saved: cleared here, a board finished and saved came
    // back unfinished, built anew and playable again.
    BoundBoard();
    ParseRequiredPositions();
    CollectPieces();
    if (!HoldsOnePiecePerBandCell())
        DestroyPieces();
    // Builds the board when it is empty and tops the ghosts up to six.
    GeneratePieces();
    for (const PiecePtr& piece : m_pieces)
        piece->SetSide(false);
    CheckRequiredPositions();
}

void CSwitchableMosaicMinigame::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CBaseMinigame::OnPropertyChange(field);
    // The board itself must take input, since its pieces take none.
    SetNoInput(false);
    BoundBoard();
    UpdateOwnSize();
    // Changes of measure keep the pieces and only lay them out again. The names in the second list
    // change which cells or pictures exist, so there the old pieces go and a new shuffled board is
    // dealt.
    for (const char* name : {"Width", "Height", "Space", "Margin Bottom", "Margin Top", "Margin Left", "Margin Right",
                             "Size of big piece", "Size of small piece"})
        if (IsFieldNamed(field, name))
            LayoutPieces();
    for (const char* name : {"Pieces in row", "Pieces in column", "Rows", "Columns", "First active cell",
                             "Piece Textures", "Small Piece Textures"})
        if (IsFieldNamed(field, name))
        {
            DestroyPieces();
            GeneratePieces();
        }
    if (IsFieldNamed(field, "Required Positions"))
        ParseRequiredPositions();
}

// Notes the types row after row over the band cells, the order ResetGame reads them in.
void CSwitchableMosaicMinigame::StartGame()
{
    for (const PiecePtr& piece : m_pieces)
        piece->SetSide(false);
    CheckRequiredPositions();
    // The start type of every band cell, found by the piece's own cell.
    m_startTypes.clear();
    const std::vector<PiecePtr> cells = PiecesByCell();
    for (int y = 0; y < m_piecesInColumn; ++y)
        for (int x = 0; x < m_piecesInRow; ++x)
        {
            if (!IsInBand(x, y))
                continue;
            const PiecePtr& piece = cells[size_t(y) * size_t(m_piecesInRow) + size_t(x)];
            if (!piece)
            {
                // An incomplete list would shift the types of all later cells, so none is kept and
                // ResetGame then does nothing.
                m_startTypes.clear();
                return;
            }
            m_startTypes.push_back(piece->GetType());
        }
}

// Finishes the game without moving a piece into its required place.
void CSwitchableMosaicMinigame::AutoSolve()
{
    FinishOnce();
}

// Gives the pieces their start types cell by cell and leaves them where they are, so no line has
// to move back. The sizes are compared first because the bands may have changed since StartGame
// made the list.
void CSwitchableMosaicMinigame::ResetGame()
{
    if (IsFinished() || m_startTypes.empty() || m_startTypes.size() != GetBandCellCount())
        return;
    size_t k = 0;
    const std::vector<PiecePtr> cells = PiecesByCell();
    for (int y = 0; y < m_piecesInColumn; ++y)
        for (int x = 0; x < m_piecesInRow; ++x)
        {
            if (!IsInBand(x, y))
                continue;
            if (const PiecePtr& piece = cells[size_t(y) * size_t(m_piecesInRow) + size_t(x)])
            {
                piece->SetType(m_startTypes[k]);
                piece->SetTextureName(GetPieceTexture(m_startTypes[k], IsInActiveArea(x, y)));
            }
            // Counted for a cell without a piece too, so that k stays in step with the noted
            // cells.
            ++k;
        }
    TARVO_LOG_INFO(0, "Reset finished !");
}

void RegisterSwitchableMosaicClasses()
{
    CMosaicMGPiece::GetStaticTypeInfo();
    CSwitchableMosaicMinigame::GetStaticTypeInfo();
}
} // namespace Tarvo

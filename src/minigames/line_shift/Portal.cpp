/*
 * Runs a wall of pictured pieces whose rows and columns shift cyclically, one cell at a time, on
 * text commands. ReceiveCustomValue queues moves, and Update starts the next one through Shift
 * when nothing glides, so a second move works on the grid the first one left. During an animated
 * shift a hidden spare piece stands in for the wrapped one at the edge it leaves. Update ends the
 * game once the queue is empty, the wall rests and the required cells match. Moves and layout go
 * by each piece's grid index, while the start snapshot and the reset go by where the pieces stand.
 */
#include "minigames/line_shift/Portal.h"

#include "kernel/Log.h"
#include "minigames/core/DescriptionLimits.h"
#include "minigames/core/MinigameLookup.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "scene/Hierarchy.h"
#include "widgets/WidgetSupport.h"

#include <algorithm>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CPortalPiece, 0)
TARVO_IMPLEMENT_CLASS(CPortalMinigame, 0)

namespace
{
constexpr uint32_t kPortalSavedFieldFlag = 1;
constexpr uint32_t kPortalImageFieldFlag = 4;

// False for an object in no hierarchy, so such a wall is treated as being in play.
bool PortalHasEditor(const CHierarchyObject& object)
{
    const std::shared_ptr<IHierarchy> hierarchy = object.GetHierarchy();
    return hierarchy && hierarchy->IsEditorHierarchy();
}
} // namespace

// ---- CPortalPiece

bool CPortalPiece::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    RegisterShiftedPieceFields<CPortalPiece>(type);
    return true;
}

CPortalPiece::CPortalPiece() = default;
CPortalPiece::~CPortalPiece() = default;

// A slide to the very point the piece stands on stops its glide instead of starting one of no
// length. The comparison is exact, so the smallest difference still starts a move.
void CPortalPiece::SlideTo(float x, float y)
{
    const vec2& at = GetPosition();
    if (at.x == x && at.y == y)
    {
        StopGlide();
        return;
    }
    StartMove(vec2(x, y), kGlideSpeed);
}

// ---- CPortalMinigame

bool CPortalMinigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CPortalMinigame;
    // The field names are repeated as plain text in OnPropertyChange and in the content checks.
    // Renaming one here alone would cut its edits off from the relayout, rebuild or parse they
    // trigger.
    ApplyFieldFlags(AddImageFileField(type, CreateClassVectorField("", "Pieces Textures", &C::m_textures)),
                    kPortalImageFieldFlag);
    type->AddField(CreateClassVectorField("", "Required Positions", &C::m_requiredPositions));
    type->AddField(CreateClassField("", "Two sided pieces", &C::m_twoSided));
    ApplyFieldFlags(AddImageFileField(type, CreateClassField("", "Relief Image", &C::m_reliefImage)),
                    kPortalImageFieldFlag);
    type->AddField(CreateClassField("", "Horizontal Pieces", &C::m_columns));
    type->AddField(CreateClassField("", "Vertical Pieces", &C::m_rows));
    type->AddField(CreateClassField("", "Space", &C::m_space));
    type->AddField(CreateClassField("", "Move Animation", &C::m_moveAnimation));
    type->AddField(CreateClassField("", "Auto Feedback", &C::m_autoFeedback));
    ApplyFieldFlags(type->AddField(CreateClassField("", "Save String", &C::m_saveString)), kPortalSavedFieldFlag);
    type->AddFunction(CreateFunctionDef("ReceiveCustomValue", &C::ReceiveCustomValue, 0));
    return true;
}

CPortalMinigame::CPortalMinigame() = default;
CPortalMinigame::~CPortalMinigame() = default;

// 0 for a board without columns, which keeps the division valid after BoundBoard has emptied the
// board.
float CPortalMinigame::CellWidth() const
{
    return m_columns > 0 ? GetWidth() / float(m_columns) : 0.0f;
}

float CPortalMinigame::CellHeight() const
{
    return m_rows > 0 ? GetHeight() / float(m_rows) : 0.0f;
}

bool CPortalMinigame::AnyPieceMoving() const
{
    return std::any_of(m_pieces.begin(), m_pieces.end(), [](const PiecePtr& piece) { return piece->IsMoving(); });
}

// Takes a letter (h for a row, v for a column), a line index and a direction. A text with fewer
// parts, an unreadable number or another letter is dropped without a message. The index is not
// checked against the board until Shift runs the move.
void CPortalMinigame::ReceiveCustomValue(const std::string& value)
{
    // m_moving is the answer of the last Update, so a command arriving after a glide has ended but
    // before the next Update is still dropped. The queue itself is not tested: several commands
    // sent while the wall rests are all taken.
    if (!IsActive() || m_moving || AnyPieceMoving())
        return;
    const std::vector<std::string> parts = SplitShiftCommand(value);
    int index = 0;
    int direction = 0;
    if (parts.size() < 3 || !ParseShiftNumber(parts[1], index) || !ParseShiftNumber(parts[2], direction))
        return;
    bool column = false;
    if (parts[0] == "v")
        column = true;
    else if (parts[0] != "h")
        return;
    // With "Auto Feedback" one command makes two moves on the same index: v with 2 and 1 shifts
    // column 2 and then row 2, both by +1.
    m_queue.push_back({index, direction, column});
    if (m_autoFeedback)
        m_queue.push_back({index, direction, !column});
}

void CPortalMinigame::RotatePieces(std::vector<PiecePtr>& pieces, int steps)
{
    RotateCyclic(pieces, steps);
}

void CPortalMinigame::ShiftRow(int row, int direction)
{
    Shift(row, direction, false);
}

void CPortalMinigame::ShiftColumn(int column, int direction)
{
    Shift(column, direction, true);
}

// Shared by rows and columns. An index outside the board, a zero direction or a line without
// pieces leaves everything as it was.
void CPortalMinigame::Shift(int index, int direction, bool column)
{
    if (index < 0 || index >= (column ? m_columns : m_rows))
        return;
    // The direction gives only the sense of the step: 3 moves the line one cell, as 1 does, and -7
    // moves it as -1 does.
    direction = std::clamp(direction, -1, 1);
    if (direction == 0)
        return;
    std::vector<PiecePtr> line;
    if (!FindPieces(column ? index : -1, column ? -1 : index, line))
        return;
    const auto along = [column](const PiecePtr& piece) { return column ? piece->GetGridY() : piece->GetGridX(); };
    // m_pieces keeps its order while the grid indices change with every move, so the line must be
    // sorted along its axis before turning it. From here on the place in this list decides the
    // cell.
    std::stable_sort(line.begin(), line.end(),
                     [&along](const PiecePtr& a, const PiecePtr& b) { return along(a) < along(b); });
    RotatePieces(line, direction);
    const float cell = column ? CellHeight() : CellWidth();
    const float offset = float(m_space) * 0.5f;
    // The line stays where its first piece stands across it.
    const float fixed = column ? line.front()->GetPosition().x : line.front()->GetPosition().y;
    const auto point = [&](float alongPosition)
    { return column ? vec2(fixed, alongPosition) : vec2(alongPosition, fixed); };
    const auto setIndex = [&](const PiecePtr& piece, int i)
    {
        if (column)
            piece->SetGrid(index, i);
        else
            piece->SetGrid(i, index);
    };
    // Without the animation the pieces stand on their new cells at once and no spare is needed.
    if (!m_moveAnimation)
    {
        for (size_t i = 0; i < line.size(); ++i)
        {
            setIndex(line[i], int(i));
            const vec2 at = point(offset + cell * float(i));
            line[i]->PlaceAt(at.x, at.y);
        }
        return;
    }
    // Only the local list has been turned so far, so giving up here leaves each piece with its old
    // index and position.
    const PiecePtr spare = GetSparePiece();
    if (!spare)
        return;
    // A reference into the line, so it must be read before the spare is inserted, which may move
    // the elements.
    const PiecePtr& wrapped = direction > 0 ? line.front() : line.back();
    spare->SetType(wrapped->GetType());
    spare->SetTextureName(wrapped->GetTextureName());
    // The spare starts where the wrapped piece was and leaves over the edge;
    // the wrapped piece comes in from beyond the other edge.
    const int first = direction > 0 ? 0 : -1;
    if (direction > 0)
        line.push_back(spare);
    else
        line.insert(line.begin(), spare);
    // Pieces A B C stepped by 1 are now C A B and the spare: C glides from cell -1 to 0, A from 0
    // to 1, B from 1 to 2, the spare from 2 to 3. Stepped by -1 they are the spare, B, C, A on
    // cells -1 to 2, each coming from one cell higher. A piece carries its target's index from the
    // start of its glide.
    for (size_t i = 0; i < line.size(); ++i)
    {
        const int cellIndex = int(i) + first;
        setIndex(line[i], cellIndex);
        const vec2 from = point(offset + cell * float(cellIndex - direction));
        const vec2 to = point(offset + cell * float(cellIndex));
        line[i]->PlaceAt(from.x, from.y);
        line[i]->SlideTo(to.x, to.y);
    }
}

void CPortalMinigame::ProcessNextMove()
{
    if (m_queue.empty())
        return;
    // Copied, because the erase destroys the front element. The move leaves the queue before it
    // runs, so one that Shift refuses cannot block those behind it.
    const SMove move = m_queue.front();
    m_queue.erase(m_queue.begin());
    Shift(move.index, move.direction, move.column);
}

// Puts each piece on the cell of its grid index, whatever its position was. With a width of 300, 3
// columns and a space of 10 a cell is 100 wide; the pieces are 90 wide and start at 5, 105 and
// 205, leaving half a space at the border.
void CPortalMinigame::LayoutPieces()
{
    if (m_pieces.empty() || m_columns <= 0 || m_rows <= 0)
        return;
    const float w = CellWidth();
    const float h = CellHeight();
    const float offset = float(m_space) * 0.5f;
    for (const PiecePtr& piece : m_pieces)
    {
        piece->SetWidth(w - float(m_space));
        piece->SetHeight(h - float(m_space));
        piece->SetGridSize(w, h);
        piece->PlaceAt(offset + w * float(piece->GetGridX()), offset + h * float(piece->GetGridY()));
    }
}

void CPortalMinigame::MarkFinished()
{
    FinishGame();
}

void CPortalMinigame::FinishGameOnce()
{
    if (!IsFinished())
        FinishGame();
}

void CPortalMinigame::ParseRequiredPositions()
{
    // Cleared first, so a refused count leaves no requirements rather than the previous ones.
    m_required.clear();
    if (CheckContentCount(*this, "Required Positions", double(m_requiredPositions.size())))
        m_required = ParseRequiredCells(m_requiredPositions);
}

bool CPortalMinigame::IsSolved()
{
    return CheckRequiredShiftedCells(m_required, m_pieces);
}

CPortalMinigame::PiecePtr CPortalMinigame::CreatePiece(int gridX, int gridY, float cellWidth, float cellHeight,
                                                       int type)
{
    const PiecePtr piece = std::dynamic_pointer_cast<CPortalPiece>(CreateChild("PortalPiece", "CPortalPiece"));
    if (!piece)
    {
        TARVO_LOG_ERROR(0, "Portal %s: a piece could not be made", GetFullName().c_str());
        return nullptr;
    }
    piece->SetGrid(gridX, gridY);
    piece->SetTwoSided(m_twoSided);
    piece->SetWidth(cellWidth - float(m_space));
    piece->SetHeight(cellHeight - float(m_space));
    piece->SetGridSize(cellWidth, cellHeight);
    piece->SetType(type);
    piece->SetTextureName(GetPieceTexture(type));
    // The pieces take no input of their own; the wall is moved by commands.
    piece->SetNoInput(true);
    piece->SetColor(GetGlobalColor());
    piece->SetVisible(IsVisible());
    piece->PlaceAt(float(m_space) * 0.5f + cellWidth * float(gridX), float(m_space) * 0.5f + cellHeight * float(gridY));
    return piece;
}

CPortalMinigame::PiecePtr CPortalMinigame::CreateRandomPiece(int gridX, int gridY, float cellWidth, float cellHeight)
{
    return CreatePiece(gridX, gridY, cellWidth, cellHeight, GetRandomPieceType());
}

// A refused size is written back as 0 x 0, so the cell sizes become 0 and CreatePieces makes
// nothing.
bool CPortalMinigame::BoundBoard()
{
    if (CheckContentBoard(*this, "Horizontal Pieces", "Vertical Pieces", double(m_columns), double(m_rows)))
        return true;
    m_columns = 0;
    m_rows = 0;
    return false;
}

void CPortalMinigame::CreatePieces()
{
    // Existing pieces are never added to: a rebuild has to call DestroyPieces first. A finished
    // game gets no new pieces.
    if (IsFinished() || !m_pieces.empty() || !BoundBoard() || m_rows < 1 || m_columns < 1)
        return;
    const float w = CellWidth();
    const float h = CellHeight();
    // One type per cell, dealt row by row. The index advances even when a piece cannot be made, so
    // the later cells keep their types.
    const std::vector<int> types = MakeShuffledTypes(size_t(m_columns) * size_t(m_rows), m_textures.size());
    size_t next = 0;
    for (int row = 0; row < m_rows; ++row)
        for (int column = 0; column < m_columns; ++column)
            if (const PiecePtr piece = CreatePiece(column, row, w, h, types[next++]))
                m_pieces.push_back(piece);
}

void CPortalMinigame::CollectPieces()
{
    m_pieces.clear();
    m_spares.clear();
    std::vector<PiecePtr> found;
    CollectOfClass<CPortalPiece>(*this, found);
    for (const PiecePtr& piece : found)
    {
        // The type follows from the picture the piece shows, whatever type it carried before.
        piece->SetType(GetPieceTypeByTexture(piece->GetTextureName()));
        piece->SetTwoSided(m_twoSided);
        (piece->IsFake() ? m_spares : m_pieces).push_back(piece);
    }
}

// The spares stay, ready for later shifts. Without a hierarchy the pieces are only let go of, not
// destroyed.
void CPortalMinigame::DestroyPieces()
{
    if (const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy())
        for (const PiecePtr& piece : m_pieces)
            hierarchy->DestroyObject(std::static_pointer_cast<IHierarchyObject>(piece));
    m_pieces.clear();
}

int CPortalMinigame::GetPieceTypeByTexture(const std::string& name) const
{
    return FindPictureIndex(m_textures, name);
}

int CPortalMinigame::GetRandomPieceType() const
{
    return RandomPictureIndex(m_textures.size());
}

std::string CPortalMinigame::GetPieceTexture(int type) const
{
    return PictureOfType(m_textures, type);
}

// Finds the cell from the position, not from the grid index. False for an empty or sizeless wall,
// which also keeps the divisions below valid.
bool CPortalMinigame::CellOfPiece(const CPortalPiece& piece, int& column, int& row) const
{
    if (m_columns <= 0 || m_rows <= 0 || GetWidth() <= 0.0f || GetHeight() <= 0.0f)
        return false;
    // The added quarter lets a piece standing a little short of its corner still count for that
    // cell. With cells 100 wide, 190 gives 2.15 and column 2, while 170 gives 1.95 and column 1.
    const vec2& at = piece.GetPosition();
    const float x = at.x / CellWidth() + 0.25f;
    const float y = at.y / CellHeight() + 0.25f;
    // Whole cells towards 0, as the layout rounds them; a piece far off the
    // wall (or at no number) is on none.
    if (!(x > -1.0f && x < float(m_columns) && y > -1.0f && y < float(m_rows)))
        return false;
    column = int(x);
    row = int(y);
    return true;
}

// Goes by position and passes over gliding pieces, unlike GetPieceAt, which asks for the grid
// index.
CPortalMinigame::PiecePtr CPortalMinigame::GetPieceAtCell(int column, int row) const
{
    for (const PiecePtr& piece : m_pieces)
    {
        int x = 0, y = 0;
        if (!piece->IsMoving() && CellOfPiece(*piece, x, y) && x == column && y == row)
            return piece;
    }
    return nullptr;
}

std::vector<CPortalMinigame::PiecePtr> CPortalMinigame::PiecesByCell() const
{
    std::vector<PiecePtr> cells(size_t(std::max(m_columns, 0)) * size_t(std::max(m_rows, 0)));
    for (const PiecePtr& piece : m_pieces)
    {
        int x = 0, y = 0;
        if (piece->IsMoving() || !CellOfPiece(*piece, x, y) || x < 0 || y < 0)
            continue;
        // Cells run row by row: with 4 columns, column 1 of row 2 is entry 9. The first piece
        // found on a cell keeps it, and a cell with no resting piece stays null.
        PiecePtr& cell = cells[size_t(y) * size_t(m_columns) + size_t(x)];
        if (!cell)
            cell = piece;
    }
    return cells;
}

CPortalMinigame::PiecePtr CPortalMinigame::GetPieceAt(int gridX, int gridY) const
{
    return FirstShiftedPiece(m_pieces, gridX, gridY);
}

bool CPortalMinigame::FindPieces(int gridX, int gridY, std::vector<PiecePtr>& out) const
{
    return SelectShiftedPieces(m_pieces, gridX, gridY, out);
}

// Reuses the first spare at rest and makes one only when all are gliding or none exists. The fake
// mark is what lets CollectPieces tell it from the wall's own pieces.
CPortalMinigame::PiecePtr CPortalMinigame::GetSparePiece()
{
    for (const PiecePtr& spare : m_spares)
        if (!spare->IsMoving())
            return spare;
    const PiecePtr spare = CreateRandomPiece(0, 0, CellWidth(), CellHeight());
    if (!spare)
        return nullptr;
    spare->SetFake(true);
    spare->SetVisible(false);
    m_spares.push_back(spare);
    return spare;
}

bool CPortalMinigame::IsMinigameBusy() const
{
    return !m_queue.empty() || AnyPieceMoving() || CBaseMinigame::IsMinigameBusy();
}

bool CPortalMinigame::IsBusy(float* time) const
{
    if (!m_queue.empty() || AnyPieceMoving())
    {
        if (time)
            *time = 0.0f;
        return true;
    }
    return CBaseMinigame::IsBusy(time);
}

void CPortalMinigame::FastForward()
{
    CBaseMinigame::FastForward();
    // The moves landed here end as if they had run: the next frame checks.
    if (!m_queue.empty() || AnyPieceMoving())
        m_wasMoving = true;
    for (;;)
    {
        for (const PiecePtr& piece : m_pieces)
            piece->FinishMove();
        // The spares land too: one still gliding would make each further
        // queued move make a new spare (a new object and a random draw).
        for (const PiecePtr& spare : m_spares)
        {
            spare->FinishMove();
            spare->SetVisible(false);
        }
        // Tested after the landing above, so the last queued move gets one more pass that finishes
        // its glide. Each pass takes one move off the queue, which ends the loop.
        if (m_queue.empty())
            break;
        ProcessNextMove();
    }
}

void CPortalMinigame::Update(float timeStep)
{
    CBaseMinigame::Update(timeStep);
    if (PortalHasEditor(*this) || !IsActive())
        return;
    m_moving = AnyPieceMoving();
    for (const PiecePtr& spare : m_spares)
        spare->SetVisible(spare->IsMoving());
    // With the animation the test also needs a glide seen by the previous frame, so a wall that
    // already matches at the start does not finish before a move. Without it nothing glides, and
    // each resting frame with an empty queue tests. The check stands before m_wasMoving is
    // overwritten, as it needs the old value.
    if (!m_moving && m_queue.empty() && IsSolved() && (m_wasMoving || !m_moveAnimation))
        FinishGame();
    m_wasMoving = m_moving;
    if (!m_moving && !m_queue.empty())
        ProcessNextMove();
}

void CPortalMinigame::Destroy()
{
    m_spares.clear();
    m_pieces.clear();
    CBaseMinigame::Destroy();
}

void CPortalMinigame::OnLoad()
{
    CBaseMinigame::OnLoad();
    // "Finished" stays as saved: cleared here, a board finished and saved came
    // back unfinished, built anew and playable again.
    BoundBoard();
    ParseRequiredPositions();
    CollectPieces();
    // Only the number of pieces counts, not their places: a 4 x 3 wall keeps 12 saved pieces as
    // they stand, while 11 or 13 are thrown away. Spares are not counted.
    if (m_pieces.size() != size_t(std::max(m_columns, 0)) * size_t(std::max(m_rows, 0)))
    {
        DestroyPieces();
        CreatePieces();
    }
    for (const PiecePtr& piece : m_pieces)
        piece->SetSide(false);
    IsSolved();
}

void CPortalMinigame::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CBaseMinigame::OnPropertyChange(field);
    if (IsFieldNamed(field, "Width") || IsFieldNamed(field, "Height") || IsFieldNamed(field, "Space"))
        LayoutPieces();
    else if (IsFieldNamed(field, "Horizontal Pieces") || IsFieldNamed(field, "Vertical Pieces"))
    {
        DestroyPieces();
        CreatePieces();
    }
    else if (IsFieldNamed(field, "Required Positions"))
        ParseRequiredPositions();
}

void CPortalMinigame::StartGame()
{
    for (const PiecePtr& piece : m_pieces)
        piece->SetSide(false);
    IsSolved();
    m_startTypes.clear();
    for (const PiecePtr& piece : PiecesByCell())
    {
        // One empty cell discards the whole snapshot, and the size test in ResetGame then refuses
        // to restore a partial one.
        if (!piece)
        {
            m_startTypes.clear();
            return;
        }
        m_startTypes.push_back(piece->GetType());
    }
}

void CPortalMinigame::AutoSolve()
{
    FinishGameOnce();
}

// Nothing travels back: the piece now standing on each cell takes over the type and picture that
// cell had at the start. A piece still gliding is on no cell and keeps its own.
void CPortalMinigame::ResetGame()
{
    if (IsFinished() || m_startTypes.size() != size_t(std::max(m_columns, 0)) * size_t(std::max(m_rows, 0)))
        return;
    const std::vector<PiecePtr> cells = PiecesByCell();
    for (size_t k = 0; k < cells.size(); ++k)
        if (const PiecePtr& piece = cells[k])
        {
            // The type with the picture, so the solved test sees what the
            // player sees.
            piece->SetType(m_startTypes[k]);
            piece->SetTextureName(GetPieceTexture(m_startTypes[k]));
        }
    IsSolved();
    TARVO_LOG_INFO(0, "Reset finished !");
}

void RegisterPortalClasses()
{
    CPortalMinigame::GetStaticTypeInfo();
    CPortalPiece::GetStaticTypeInfo();
}
} // namespace Tarvo

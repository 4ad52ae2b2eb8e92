/*
 * Builds a board of picture tiles, scrambles or restores it, and finishes once all tiles rest at
 * home. OnLoad creates the marker and the pieces and then settles their arrangement; StartGame
 * scrambles only a board that has none yet. Taps and drags are handed to m_play, which works on
 * this object's pieces, marker and draw list through the IReliefBoard callbacks. Update advances
 * the glides and is the one place that detects the solved state, so swaps, skips and fast-forwards
 * need only move pieces. Piece order is fixed at creation, and the save string and the selected
 * index both rely on it.
 */
#include "minigames/relief/Relief.h"

#include "game/hidden_object/ReliefTiles.h"
#include "gfx/GfxImage2D.h"
#include "input/GestureEvents.h"
#include "kernel/Log.h"
#include "project/Project.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "widgets/WidgetSupport.h"

#include <algorithm>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CReliefMinigame, 0)

namespace
{
const char* const kReliefSwapSoundFilter = "Sounds (*.snd *.wav);; Sound script (*.snd);; WAV (*.wav)";
// White leaves a texture's own colours unchanged, so setting it removes the select tint from a
// piece.
const color kReliefWhite{1.0f, 1.0f, 1.0f, 1.0f};
// The all-zero transform draws nothing.
const matrix4 kReliefHidden(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                            0.0f);

} // namespace

bool CReliefMinigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CReliefMinigame;
    // OnPropertyChange compares against these literal names. A field renamed here but not there
    // would still be stored, but the board on screen would no longer follow its changes.
    AddImageFileField(type, CreateClassField("", "Relief Image", &C::m_reliefImage));
    AddImageFileField(type, CreateClassField("", "Select Image", &C::m_selectImage));
    type->AddField(CreateClassField("", "Horizontal Pieces", &C::m_columns));
    type->AddField(CreateClassField("", "Vertical Pieces", &C::m_rows));
    type->AddField(CreateClassField("", "Space", &C::m_space));
    type->AddField(CreateClassField("", "Randomize On Create", &C::m_randomizeOnCreate));
    type->AddField(CreateClassField("", "Additive Select Image", &C::m_additiveSelectImage));
    type->AddField(CreateClassField("", "Piece Move Speed", &C::m_pieceMoveSpeed));
    type->AddField(CreateClassField("", "Max Move Time", &C::m_maxMoveTime));
    SetFieldFileFilter(ApplyFieldFlags(type->AddField(CreateClassField("", "Swap Sound", &C::m_swapSound)),
                                       kFieldFileName),
                       kReliefSwapSoundFilter);
    // The solved state is the base's "Finished".
    ApplyFieldFlags(type->AddField(CreateClassField("", "Save String", &C::m_saveString)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Selected Piece", &C::m_selectedPiece)), kFieldReadOnly);
    type->AddField(CreateClassField("", "Select Color", &C::m_selectColor));
    // These lists are fired by name through FireReliefEvent, so the strings have to match the ones
    // the play passes, such as the "OnDeselect" in DragCancel.
    for (const char* event : {"OnSelect", "OnDeselect", "OnSwap"})
        AddActionListField(type, event);
    return true;
}

CReliefMinigame::CReliefMinigame() = default;
CReliefMinigame::~CReliefMinigame() = default;

// ---- Geometry

vec2 CReliefMinigame::CellSize() const
{
    // Guards the divisions below. Callers get a zero cell for a grid without columns or rows.
    if (m_columns < 1 || m_rows < 1)
        return vec2(0.0f, 0.0f);
    return vec2(GetWidth() / static_cast<float>(m_columns), GetHeight() / static_cast<float>(m_rows));
}

vec2 CReliefMinigame::HomePosition(const CHOReliefPiece& piece) const
{
    const vec2 cell = CellSize();
    // The gap is split evenly around a piece. With width 800, 4 columns and a space of 2, cells
    // are 200 wide and column 2 starts at 1 + 2 * 200 = 401. Converting to float before halving
    // keeps the half of an odd space: 3 gives 1.5.
    const float half = static_cast<float>(m_space) * 0.5f;
    return vec2(half + static_cast<float>(piece.column) * cell.x, half + static_cast<float>(piece.row) * cell.y);
}

vec2 CReliefMinigame::ToLocal(const vec2& global) const
{
    vec2 local;
    GlobalToLocal(local, global, true);
    return local;
}

CReliefMinigame::Piece CReliefMinigame::PieceAtPoint(const vec2& local, const Piece& excluded) const
{
    return FindReliefPieceAtPoint(m_pieces, CellSize(), local, excluded);
}

bool CReliefMinigame::TakesInput() const
{
    // Gliding pieces do not block input here; only a running skip or an inactive minigame does.
    // The play asks the same question through IsReliefPlayable.
    return IsMinigameActive() && !m_autoSolving;
}

bool CReliefMinigame::AnyPieceMoving() const
{
    return std::any_of(m_pieces.begin(), m_pieces.end(), [](const Piece& piece) { return piece->IsMoving(); });
}

// ---- Pieces

void CReliefMinigame::CreatePieces()
{
    // A finished relief still has its pieces: they are its picture.
    if (!m_pieces.empty())
        return;
    // Nothing is built for a grid that does not fit. A side that is too long is reported first,
    // then a total that is too large; a count below 1 that exceeds no side limit is passed over
    // without a log entry.
    if (!ReliefGridFits(m_columns, m_rows))
    {
        if (m_columns > kMaxReliefSide || m_rows > kMaxReliefSide)
            TARVO_LOG_ERROR(1, "Relief '%s' has %d x %d pieces, more than %d in a row or a column; it has none",
                            GetFullName().c_str(), m_columns, m_rows, kMaxReliefSide);
        else if (m_columns >= 1 && m_rows >= 1)
            TARVO_LOG_ERROR(1, "Relief '%s' has %d x %d pieces, more than the %d a board may hold; it has none",
                            GetFullName().c_str(), m_columns, m_rows, kMaxReliefPieces);
        return;
    }
    const vec2 cell = CellSize();
    // The marker covers a whole cell, gap included, and so is slightly larger than a piece.
    if (m_marker)
        m_marker->SetSize(cell.x, cell.y);
    // Row by row is the order that gives a piece its index, row * columns + column: with 4
    // columns, column 1 of row 2 is piece 9. The save string and "Selected Piece" count in this
    // order, so changing the loops would misread stored boards.
    for (int r = 0; r < m_rows; ++r)
        for (int c = 0; c < m_columns; ++c)
        {
            auto piece = std::make_shared<CHOReliefPiece>();
            piece->column = c;
            piece->row = r;
            piece->SetMoveLimits(m_pieceMoveSpeed, m_maxMoveTime);
            piece->image = AddImage2D();
            // A piece is kept even when no image could be made for it, which is why other loops
            // test piece->image before using it.
            if (piece->image)
            {
                piece->image->SetTextureName(m_reliefImage);
                piece->image->SetBlendMode(AlphaBlend::Transparent);
                piece->image->SetColor(GetGlobalColor());
                piece->image->SetVisible(IsVisible());
                m_drawList.push_back(piece->image);
            }
            SetReliefPieceArea(*piece, cell, vec2(GetWidth(), GetHeight()), m_space, m_columns, m_rows);
            // New pieces lie at home, showing the whole picture; Shuffle or ReadSaveString moves
            // them away afterwards.
            piece->PlaceAt(HomePosition(*piece));
            m_pieces.push_back(piece);
        }
}

void CReliefMinigame::DestroyPieces()
{
    // The play may still hold a selected or dragged piece, so it lets go before the pieces are
    // taken apart.
    m_play.Forget();
    for (const Piece& piece : m_pieces)
        if (piece->image)
            RemoveImage2D(piece->image);
    // This reads m_pieces to know which images to drop from the draw list, so it has to run before
    // the list is cleared.
    RemoveReliefImages(m_drawList, m_pieces);
    m_pieces.clear();
}

void CReliefMinigame::LayoutPieces()
{
    // Lays out the solved picture, not the current arrangement: after the areas are recomputed for
    // the new size or gap, each piece is put at its home position.
    if (m_pieces.empty() || m_columns < 1 || m_rows < 1)
        return;
    const vec2 cell = CellSize();
    for (const Piece& piece : m_pieces)
    {
        SetReliefPieceArea(*piece, cell, vec2(GetWidth(), GetHeight()), m_space, m_columns, m_rows);
        piece->PlaceAt(HomePosition(*piece));
    }
}

void CReliefMinigame::ApplyReliefImage()
{
    for (const Piece& piece : m_pieces)
        if (piece->image)
            piece->image->SetTextureName(m_reliefImage);
}

void CReliefMinigame::ApplySelectImage()
{
    // Only OnLoad creates the marker, so without one a new image name is merely stored until a
    // load uses it.
    if (m_marker)
        m_marker->SetTextureName(m_selectImage);
}

void CReliefMinigame::Shuffle()
{
    ShuffleReliefPieces(m_pieces, m_randomizeOnCreate);
    // An empty board does not count as arranged, so a later start may still shuffle once pieces
    // exist.
    m_arranged = !m_pieces.empty();
    WriteSaveString();
}

bool CReliefMinigame::IsSolved() const
{
    // An empty board counts as solved, since all_of over nothing is true. Update relies on this to
    // finish an active minigame that has no pieces.
    return std::all_of(m_pieces.begin(), m_pieces.end(), [](const Piece& piece) { return piece->IsInPlace(); });
}

void CReliefMinigame::OnSolved()
{
    WriteSaveString();
    m_selectedPiece = -1;
    if (m_play.GetSelection())
        m_play.GetSelection()->SetColor(kReliefWhite);
    // The board's own state is settled before the finish, so actions run by "OnFinished" find no
    // pending skip and an up-to-date save string.
    m_autoSolving = false;
    // The base's finish sets "Finished" and fires "OnFinished".
    FinishGame();
}

void CReliefMinigame::MovePiecesHome()
{
    // Only OnSolved clears m_autoSolving, and a finished board has no second solve to wait for, so
    // the flag must not be raised here.
    if (IsFinished())
        return;
    for (const Piece& piece : m_pieces)
        piece->GlideTo(HomePosition(*piece));
    m_selectedPiece = -1;
    if (m_play.GetSelection())
        m_play.GetSelection()->SetColor(kReliefWhite);
    // From here TakesInput refuses taps and drags. The glides run in Update, which calls OnSolved
    // when the last piece lands.
    m_autoSolving = true;
}

CReliefMinigame::Piece CReliefMinigame::FindPieceAtCell(int column, int row, const Piece& excluded) const
{
    return FindReliefPiece(m_pieces, CellSize(), column, row, excluded);
}

void CReliefMinigame::WriteSaveString()
{
    m_saveString = ReliefArrangementText(m_pieces);
}

bool CReliefMinigame::ReadSaveString()
{
    // A board without a stored arrangement is an ordinary case, so it fails without the warning
    // below.
    if (m_pieces.empty() || m_saveString.empty())
        return false;
    std::vector<int> keys;
    // A cell off the grid could never be correct, and two pieces in one cell
    // would leave another cell empty for good.
    if (!ParseReliefArrangement(m_saveString, m_columns, m_rows, keys) || keys.size() != m_pieces.size())
    {
        TARVO_LOG_WARNING(1, "Relief '%s': \"Save String\" '%s' does not name each of its %zu cells once; it is ignored",
                          GetFullName().c_str(), m_saveString.c_str(), m_pieces.size());
        return false;
    }
    // Each key is unpacked into a cell: the low 8 bits are the column, the rest the row. Key 513
    // is 2 * 256 + 1, so with 200 x 200 cells and a space of 2 the piece goes to (201, 401).
    // Pieces are moved only after the whole text has passed the check, so a refused string leaves
    // the board untouched.
    const vec2 cell = CellSize();
    const float half = static_cast<float>(m_space) * 0.5f;
    for (size_t i = 0; i < m_pieces.size(); ++i)
        m_pieces[i]->PlaceAt(vec2(half + static_cast<float>(keys[i] & 255) * cell.x,
                                  half + static_cast<float>(keys[i] >> 8) * cell.y));
    m_arranged = true;
    return true;
}

// ---- Play

void CReliefMinigame::StartGame()
{
    CBaseMinigame::StartGame();
    // With "Randomize On Create" the shuffle belongs to OnLoad. Otherwise the first start does it,
    // and m_arranged keeps later starts from scrambling a board already in play.
    if (!m_randomizeOnCreate && !m_arranged)
        Shuffle();
}

void CReliefMinigame::AutoSolve()
{
    MovePiecesHome();
    // Nothing to glide (an empty or finished board): the update's test finishes it.
}

bool CReliefMinigame::IsMinigameBusy() const
{
    return AnyPieceMoving();
}

bool CReliefMinigame::IsBusy(float* time) const
{
    // The board's own glides are answered before the base is asked. The time pointer is optional
    // and receives 0 rather than the remaining glide time.
    if (AnyPieceMoving())
    {
        if (time)
            *time = 0.0f;
        return true;
    }
    return CBaseMinigame::IsBusy(time);
}

void CReliefMinigame::FastForward()
{
    CBaseMinigame::FastForward();
    if (!AnyPieceMoving())
        return;
    // Ends the glides at once but does not test for a solution; the next Update does that.
    for (const Piece& piece : m_pieces)
        piece->FinishMove();
    WriteSaveString();
}

void CReliefMinigame::Update(float timeStep)
{
    CBaseMinigame::Update(timeStep);
    // Glides stand still in the editor and while the minigame is inactive.
    if (IsInEditorHierarchy() || !IsMinigameActive())
        return;
    for (const Piece& piece : m_pieces)
        piece->Update(timeStep);
    // Tested after the pieces have moved, so the board finishes in the same update in which the
    // last one lands. Waiting for all glides keeps it from finishing while a piece is still on its
    // way.
    if (!AnyPieceMoving() && IsSolved())
        OnSolved();
}

void CReliefMinigame::OnLoad()
{
    CBaseMinigame::OnLoad();
    // Created once, even if the load runs again, and put in the draw list ahead of the pieces, so
    // at first it lies beneath them.
    if (!m_marker && !m_selectImage.empty())
    {
        m_marker = AddImage2D();
        if (m_marker)
            m_drawList.push_back(m_marker);
    }
    if (m_marker)
    {
        m_marker->SetTextureName(m_selectImage);
        m_marker->SetBlendMode(m_additiveSelectImage ? AlphaBlend::Additive : AlphaBlend::Transparent);
        m_marker->SetColor(GetGlobalColor());
        // A provisional size; CreatePieces sets the cell size when it builds the board.
        m_marker->SetSize(100.0f, 100.0f);
        m_marker->SetVisible(IsVisible());
        m_marker->SetTransform(kReliefHidden);
    }
    // If a select image is named but no marker could be made, the load stops before any piece is
    // created. With no image named, the board is built without a marker.
    if (!m_selectImage.empty() && !m_marker)
        return;
    CreatePieces();
    // The editor shows the unscrambled picture and leaves the stored arrangement alone.
    if (IsInEditorHierarchy())
        return;
    if (IsFinished())
    {
        // The solved picture: every piece in its own cell, whatever was stored.
        LayoutPieces();
        WriteSaveString();
        m_arranged = true;
        return;
    }
    // A valid stored arrangement wins over "Randomize On Create". If neither applies, the pieces
    // stay at home until StartGame shuffles them.
    if (!ReadSaveString() && m_randomizeOnCreate)
        Shuffle();
    // A load keeps the player's pick.
    if (!IsFinished() && m_selectedPiece >= 0 && static_cast<size_t>(m_selectedPiece) < m_pieces.size())
        m_play.Select(m_pieces[static_cast<size_t>(m_selectedPiece)]);
}

void CReliefMinigame::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CBaseMinigame::OnPropertyChange(field);
    if (!field)
        return;
    const std::string& name = field->GetName();
    if (name == "Width" || name == "Height" || name == "Space")
        LayoutPieces();
    else if (name == "Relief Image")
        ApplyReliefImage();
    else if (name == "Select Image")
        ApplySelectImage();
    else if (name == "Horizontal Pieces" || name == "Vertical Pieces")
    {
        // The old pieces have to go first, because CreatePieces does nothing while any exist. The
        // new ones lie at home, unshuffled.
        DestroyPieces();
        CreatePieces();
    }
}

void CReliefMinigame::ApplyDrawOrder(bool changed)
{
    CBaseMinigame::ApplyDrawOrder(changed);
    // The base numbered the drawables in creation order; the draw list takes
    // the same numbers in its own order, the last on top.
    RenumberReliefImages(m_drawList);
}

void CReliefMinigame::PlaySwapSound()
{
    if (!m_swapSound.empty())
        PlaySound(m_swapSound);
}

void CReliefMinigame::NoteSelection()
{
    // No piece in the list is null, so an empty selection is not found and gives -1. An index is
    // kept instead of the pointer so that a load can find the piece again.
    const auto at = std::find(m_pieces.begin(), m_pieces.end(), m_play.GetSelection());
    m_selectedPiece = at == m_pieces.end() ? -1 : static_cast<int>(at - m_pieces.begin());
}

void CReliefMinigame::Click(int kind, const vec2& position)
{
    CBaseMinigame::Click(kind, position);
    if (kind == ClickLeft || kind == ClickTouch)
    {
        m_play.Tap(position);
        // Runs after every tap, because a tap may pick a piece, drop the pick or complete a swap,
        // and the index has to follow each outcome.
        NoteSelection();
    }
}

void CReliefMinigame::DragStart(SDragGestureEventInfo* info)
{
    if (info)
        info->drawPriority = GetDrawPriority();
    CBaseMinigame::DragStart(info);
    m_play.DragStart(info);
    // The drag let the pick go; the dragged piece is none.
    m_selectedPiece = -1;
    // Read after the play has handled the start, when its selection is the dragged piece, and
    // before any drag update moves it. DragCancel needs this position to put the piece back.
    if (const Piece& dragged = m_play.GetSelection())
        m_dragFrom = dragged->GetPosition();
}

void CReliefMinigame::DragUpdate(SDragGestureEventInfo* info)
{
    m_play.DragUpdate(info);
}

void CReliefMinigame::DragEnd(SDragGestureEventInfo* info)
{
    m_play.DragEnd(info);
}

void CReliefMinigame::DragCancel(SDragGestureEventInfo* info)
{
    // The hand-back of a dialog or of an exit's save swaps nothing: the
    // dragged piece lies where the drag took it from again.
    const std::shared_ptr<CProject> project = CProject::GetInstance();
    if (const Piece& dragged = m_play.GetSelection(); dragged && project && project->IsPuttingHeldAside())
    {
        // The reference names the play's own selection, so the piece is put back before Deselect
        // lets it go.
        dragged->PlaceAt(m_dragFrom);
        m_play.Deselect("OnDeselect");
        return;
    }
    // Any other cancel is treated as a normal drop, which may still swap pieces.
    DragEnd(info);
}

void CReliefMinigame::GetExpectedGestures(std::set<int>& kinds)
{
    if (!TakesInput())
        return;
    kinds.insert(EGestureType::Drag);
    kinds.insert(EGestureType::Tap);
}

void CReliefMinigame::Destroy()
{
    // The images are removed while the base is still intact; its own teardown comes last.
    DestroyPieces();
    if (m_marker)
        RemoveImage2D(m_marker);
    m_marker.reset();
    m_drawList.clear();
    CBaseMinigame::Destroy();
}

void RegisterReliefClasses()
{
    CReliefMinigame::GetStaticTypeInfo();
}
} // namespace Tarvo

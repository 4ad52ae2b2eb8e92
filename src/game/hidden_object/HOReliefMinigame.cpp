/*
 * Builds a grid of picture pieces, mixes them up and declares a win once they all rest at home.
 * OnLoad makes the pieces and then restores or shuffles them; a start can shuffle them gliding
 * instead. Clicks and drags go through m_play, which calls back into the board for cells, sounds,
 * events and saving. Update advances the glides and checks for the win. m_pieces keeps its
 * creation order for good, because the save text and the selected index count by it, while
 * m_images holds the same pictures in drawing order.
 */
#include "game/hidden_object/HOReliefMinigame.h"

#include "core/Kelm.h"
#include "game/hidden_object/HiddenObjectClasses.h"
#include "gfx/GfxImage2D.h"
#include "input/GestureEvents.h"
#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "widgets/Label.h"
#include "widgets/WidgetSupport.h"

#include <algorithm>
#include <cstdio>

namespace Tarvo
{
namespace
{
const char* const kReliefSoundFilter = "Sounds (*.snd *.wav);; Sound script (*.snd);; WAV (*.wav)";
const color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

// One counter for the whole process: boards share it, and it advances only in updates that have a
// debug label to write to.
int g_debugTick = 0;

// The all-zero transform draws nothing.
const matrix4 kHidden(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);

// A text field holding a file name, offered with the filter.
template <class C>
void AddFileField(const std::shared_ptr<CClassTypeInfo>& type, const char* name, std::string C::*member,
                  const char* filter)
{
    SetFieldFileFilter(ApplyFieldFlags(type->AddField(CreateClassField("", name, member)), kFieldFileName), filter);
}

// The board's three events, declared on the settings object too.
void AddReliefEvents(const std::shared_ptr<CClassTypeInfo>& type)
{
    for (const char* event : {"OnSelect", "OnDeselect", "OnSwap"})
        AddHOEventField(type, event);
}
} // namespace

TARVO_IMPLEMENT_CLASS(CHOReliefMinigameConfig, 0)
TARVO_IMPLEMENT_CLASS(CHOReliefMinigame, 0)

// ---- Configuration

bool CHOReliefMinigameConfig::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CHOReliefMinigameConfig;
    AddFileField(type, "Select Image", &C::m_selectImage, kImageFileFilter);
    type->AddField(CreateClassField("", "Additive Select Image", &C::m_additiveSelectImage));
    // CreatePieces reads the speed and the time limit when it builds a board.
    type->AddField(CreateClassField("", "Piece Move Speed", &C::m_pieceMoveSpeed));
    type->AddField(CreateClassField("", "Max Move Time", &C::m_maxMoveTime));
    AddFileField(type, "Swap Sound", &C::m_swapSound, kReliefSoundFilter);
    type->AddField(CreateClassField("", "Select Color", &C::m_selectColor));
    type->AddField(CreateClassField("", "Debug Label", &C::m_debugLabel));
    AddReliefEvents(type);
    return true;
}

CHOReliefMinigameConfig::CHOReliefMinigameConfig() = default;
CHOReliefMinigameConfig::~CHOReliefMinigameConfig() = default;

// ---- The board

bool CHOReliefMinigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CHOReliefMinigame;
    AddFileField(type, "Relief Image", &C::m_reliefImage, kImageFileFilter);
    type->AddField(CreateClassField("", "Horizontal Pieces", &C::m_columns));
    type->AddField(CreateClassField("", "Vertical Pieces", &C::m_rows));
    type->AddField(CreateClassField("", "Space", &C::m_space));
    type->AddField(CreateClassField("", "Randomize On Create", &C::m_randomizeOnCreate));
    // The solved state is the base's "Finished".
    // Writable in the editor too: a board loaded with an arrangement starts from it.
    type->AddField(CreateClassField("", "Save String", &C::m_saveString));
    // Read-only because the index follows from play: NoteSelection derives it from the picked
    // piece, and OnLoad uses the stored value to pick that piece again.
    ApplyFieldFlags(type->AddField(CreateClassField("", "Selected Piece", &C::m_selectedPiece)), kFieldReadOnly);
    AddReliefEvents(type);
    return true;
}

CHOReliefMinigame::CHOReliefMinigame() = default;
CHOReliefMinigame::~CHOReliefMinigame() = default;

// Looks up the configuration afresh on each call, so a replaced "Config Object" takes effect at
// the next use. The fallback is made once and kept. The result is never null, and callers use it
// unchecked.
std::shared_ptr<CHOReliefMinigameConfig> CHOReliefMinigame::GetReliefConfig()
{
    if (auto config = std::dynamic_pointer_cast<CHOReliefMinigameConfig>(GetConfig()))
        return config;
    if (!m_defaultConfig)
        m_defaultConfig = std::make_shared<CHOReliefMinigameConfig>();
    return m_defaultConfig;
}

// With 800 x 600 and 4 x 3 pieces a cell is 200 x 200. A count below 1 gives a zero size instead
// of a division by zero, and PlayFastForwardMoves refuses to play on such a size.
vec2 CHOReliefMinigame::CellSize() const
{
    if (m_columns < 1 || m_rows < 1)
        return vec2(0.0f, 0.0f);
    return vec2(GetWidth() / static_cast<float>(m_columns), GetHeight() / static_cast<float>(m_rows));
}

// With 200 x 200 cells and a space of 2, the piece of column 3, row 1 belongs at (1 + 600, 1 +
// 200) = (601, 201): half the space lies on either side of it.
vec2 CHOReliefMinigame::HomePosition(const CHOReliefPiece& piece) const
{
    const vec2 cell = CellSize();
    const float half = static_cast<float>(m_space) * 0.5f;
    return vec2(half + static_cast<float>(piece.column) * cell.x, half + static_cast<float>(piece.row) * cell.y);
}

vec2 CHOReliefMinigame::ToLocal(const vec2& global) const
{
    vec2 local;
    GlobalToLocal(local, global, true);
    return local;
}

// A board without a hierarchy counts as not edited.
bool CHOReliefMinigame::IsEdited() const
{
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    return hierarchy && hierarchy->IsEditorHierarchy();
}

// m_assembling closes the board to input while DoAutoSolve's glides run, a time in which the board
// is active and not yet finished.
bool CHOReliefMinigame::IsPlayable() const
{
    return !IsFinishedBoard() && IsMinigameActive() && !m_assembling;
}

void CHOReliefMinigame::SetPieceImageArea(CHOReliefPiece& piece, const vec2& cell)
{
    SetReliefPieceArea(piece, cell, vec2(GetWidth(), GetHeight()), m_space, m_columns, m_rows);
}

// Does nothing while pieces exist, so a rebuild has to call DestroyPieces first. A finished board
// gets no pieces either. The selection frame takes the cell size here, which is why OnLoad creates
// the frame before this call.
void CHOReliefMinigame::CreatePieces()
{
    if (IsFinishedBoard() || !m_pieces.empty() || !ReliefGridFits(m_columns, m_rows))
        return;
    const vec2 cell = CellSize();
    if (m_selectionFrame)
        m_selectionFrame->SetSize(cell.x, cell.y);
    const std::shared_ptr<CHOReliefMinigameConfig> config = GetReliefConfig();
    // Set on the piece class, not on single pieces, and before this board has a piece that could
    // glide.
    CHOReliefPiece::SetMoveSettings(config->m_pieceMoveSpeed, config->m_maxMoveTime);
    // Row by row, so a piece's index is row * columns + column: with 4 columns, column 1 of row 2
    // is index 9. The save text and m_selectedPiece depend on this order.
    for (int r = 0; r < m_rows; ++r)
        for (int c = 0; c < m_columns; ++c)
        {
            auto piece = std::make_shared<CHOReliefPiece>();
            piece->column = c;
            piece->row = r;
            piece->image = AddImage2D();
            // A piece whose image could not be made stays on the board, so the index order holds.
            // It is left out of m_images, which can therefore be shorter than m_pieces.
            if (piece->image)
            {
                piece->image->SetTextureName(m_reliefImage);
                piece->image->SetColor(GetGlobalColor());
                piece->image->SetVisible(IsVisible());
            }
            SetPieceImageArea(*piece, cell);
            piece->PlaceAt(HomePosition(*piece));
            m_pieces.push_back(piece);
            if (piece->image)
                m_images.push_back(piece->image);
        }
}

// The play forgets its pieces first, so that it holds none from the old grid. The drawing list is
// purged by comparing it with m_pieces, so m_pieces must be cleared last.
void CHOReliefMinigame::DestroyPieces()
{
    m_play.Forget();
    m_selectedPiece = -1;
    for (const std::shared_ptr<CHOReliefPiece>& piece : m_pieces)
        if (piece->image)
            RemoveImage2D(piece->image);
    RemoveReliefImages(m_images, m_pieces);
    m_pieces.clear();
}

// Recomputes picture part, size and position from the current width, height and space. Each piece
// goes to its home cell, whatever cell it stood in before.
void CHOReliefMinigame::LayoutPieces()
{
    if (m_pieces.empty() || m_columns < 1 || m_rows < 1)
        return;
    const vec2 cell = CellSize();
    for (const std::shared_ptr<CHOReliefPiece>& piece : m_pieces)
    {
        SetPieceImageArea(*piece, cell);
        piece->PlaceAt(HomePosition(*piece));
    }
}

void CHOReliefMinigame::ApplyReliefImage()
{
    for (const std::shared_ptr<CHOReliefPiece>& piece : m_pieces)
        if (piece->image)
            piece->image->SetTextureName(m_reliefImage);
}

// Has an effect only when OnLoad has made the frame, which it does for a non-empty image name.
void CHOReliefMinigame::ApplySelectImage()
{
    if (m_selectionFrame)
        m_selectionFrame->SetTextureName(GetReliefConfig()->m_selectImage);
}

// Saving right after the shuffle is correct even when the pieces have only begun to glide, because
// the text records target cells and not current positions.
void CHOReliefMinigame::ShufflePieces()
{
    ShuffleReliefPieces(m_pieces, m_randomizeOnCreate);
    SaveArrangement();
}

// True for an empty board as well, since all_of holds on an empty range; a board without pieces
// wins through this.
bool CHOReliefMinigame::IsPuzzleSolved() const
{
    return std::all_of(m_pieces.begin(), m_pieces.end(),
                       [](const std::shared_ptr<CHOReliefPiece>& piece) { return piece->IsInPlace(); });
}

// m_solved is set before WinMinigame, so whatever the win triggers already finds the board
// finished and cannot win it again through Update.
void CHOReliefMinigame::OnPuzzleSolved()
{
    m_solved = true;
    SaveArrangement();
    m_selectedPiece = -1;
    if (m_play.GetSelection())
        m_play.GetSelection()->SetColor(kWhite);
    WinMinigame();
}

void CHOReliefMinigame::AutoSolve()
{
    DoAutoSolve();
}

// Only sets the pieces off. Update moves them and calls OnPuzzleSolved when the last one has
// landed, so the win and the save happen there.
void CHOReliefMinigame::DoAutoSolve()
{
    if (IsFinishedBoard())
        return;
    for (const std::shared_ptr<CHOReliefPiece>& piece : m_pieces)
        piece->StartMove(HomePosition(*piece));
    m_selectedPiece = -1;
    if (m_play.GetSelection())
        m_play.GetSelection()->SetColor(kWhite);
    m_assembling = true;
}

std::shared_ptr<CHOReliefPiece> CHOReliefMinigame::GetPieceAt(int column, int row,
                                                              const std::shared_ptr<CHOReliefPiece>& exclude) const
{
    return FindReliefPiece(m_pieces, CellSize(), column, row, exclude);
}

void CHOReliefMinigame::SaveArrangement()
{
    m_saveString = ReliefArrangementText(m_pieces);
}

// The whole text is checked before a piece moves, so a refused text leaves the board as it was. An
// empty text returns false without a log line, being the normal state of a new board.
bool CHOReliefMinigame::LoadArrangement()
{
    if (m_pieces.empty() || m_saveString.empty())
        return false;
    std::vector<int> keys;
    if (!ParseReliefArrangement(m_saveString, m_columns, m_rows, keys) || keys.size() != m_pieces.size())
    {
        TARVO_LOG_WARNING(
            0, "Relief '%s': \"Save String\" '%s' does not name each of its %zu cells once; the pieces are shuffled",
            GetName().c_str(), m_saveString.c_str(), m_pieces.size());
        return false;
    }
    const float half = static_cast<float>(m_space) * 0.5f;
    for (size_t i = 0; i < m_pieces.size(); ++i)
    {
        // The key gives the cell's corner; adding half the space on both axes brings the piece to
        // the same offset HomePosition uses. Without it IsInPlace would compare against a shifted
        // spot.
        CHOReliefPiece& piece = *m_pieces[i];
        piece.PlaceAtCell(keys[i]);
        piece.PlaceAt(piece.GetPosition() + vec2(half, half));
    }
    return true;
}

bool CHOReliefMinigame::DoStartMinigame()
{
    // A board without pieces starts all the same and, solved, wins in its
    // first update, so that the run it ends goes on.
    if (!ReliefGridFits(m_columns, m_rows))
        TARVO_LOG_ERROR(0, "Relief '%s' has %d x %d pieces; it has none and counts as solved", GetName().c_str(),
                        m_columns, m_rows);
    // The gliding shuffle runs once: m_arranged blocks it after a restore, after a shuffle at load
    // and on a later start. With "Randomize On Create" OnLoad has done the work already.
    if (!IsMinigameActive() && !m_randomizeOnCreate && !m_arranged)
    {
        ShufflePieces();
        m_arranged = true;
    }
    return true;
}

// A gliding piece makes the board busy; otherwise the base decides.
bool CHOReliefMinigame::IsBusy() const
{
    for (const std::shared_ptr<CHOReliefPiece>& piece : m_pieces)
        if (piece->IsMoving())
            return true;
    return CHoMinigameBase::IsBusy();
}

// Looks for a moving piece first, so a resting board is neither touched nor saved again and the
// caller learns that nothing happened.
bool CHOReliefMinigame::LandPieces()
{
    const bool moving = std::any_of(m_pieces.begin(), m_pieces.end(),
                                    [](const std::shared_ptr<CHOReliefPiece>& piece) { return piece->IsMoving(); });
    if (!moving)
        return false;
    for (const std::shared_ptr<CHOReliefPiece>& piece : m_pieces)
        piece->FinishMove();
    SaveArrangement();
    return true;
}

// Landing does not declare the win itself; the next Update finds the pieces at rest and does so.
void CHOReliefMinigame::FastForward()
{
    CHoMinigameBase::FastForward();
    LandPieces();
}

// With 200 x 200 cells, column 1 of row 0 has its centre at local (300, 100). The result is global
// because Click expects a global point.
vec2 CHOReliefMinigame::CellCentre(int column, int row) const
{
    const vec2 cell = CellSize();
    vec2 global;
    LocalToGlobal(global, vec2((static_cast<float>(column) + 0.5f) * cell.x, (static_cast<float>(row) + 0.5f) * cell.y),
                  true);
    return global;
}

bool CHOReliefMinigame::PlayFastForwardMoves()
{
    if (!IsMinigameActive() || IsFinishedBoard())
        return false;
    const vec2 cell = CellSize();
    if (cell.x <= 0.0f || cell.y <= 0.0f)
        return false;
    // Gliding pieces are not found by a cell lookup, so they land before the first tap. A pick
    // left over from the player would also turn the first tap below into the second half of an
    // exchange.
    LandPieces();
    // A piece the player had chosen is put down first.
    if (const std::shared_ptr<CHOReliefPiece> selected = m_play.GetSelection())
        Click(ClickLeft, CellCentre(ReliefCellOf(selected->GetPosition().x, cell.x),
                                    ReliefCellOf(selected->GetPosition().y, cell.y)));
    // Each exchange puts the tapped piece into its own cell for good, so one
    // pass solves the board.
    for (const std::shared_ptr<CHOReliefPiece>& piece : m_pieces)
    {
        // Tested anew for each piece, since an earlier exchange may have brought this one home as
        // the other half of the pair.
        if (piece->IsInPlace() || !IsPlayable())
            continue;
        // A piece with home cell 2 standing in cell 5: the first tap picks it in 5, the second
        // taps 2, and the piece that was in 2 goes to 5. Landing afterwards lets the next taps
        // find both.
        Click(ClickLeft,
              CellCentre(ReliefCellOf(piece->GetPosition().x, cell.x), ReliefCellOf(piece->GetPosition().y, cell.y)));
        Click(ClickLeft, CellCentre(piece->column, piece->row));
        LandPieces();
    }
    LandPieces();
    // Declares the win at once instead of leaving it to the next Update, so the return value
    // already tells the outcome.
    if (!m_solved && IsPuzzleSolved())
        OnPuzzleSolved();
    return m_solved;
}

void CHOReliefMinigame::Update(float timeStep)
{
    CHoMinigameBase::Update(timeStep);
    if (IsEdited() || !IsMinigameActive() || IsFinishedBoard())
        return;
    const std::shared_ptr<CHOReliefMinigameConfig> config = GetReliefConfig();
    if (const std::shared_ptr<CLabel> label = config->m_debugLabel.lock())
    {
        char text[32];
        std::snprintf(text, sizeof text, "Tick %d", ++g_debugTick);
        label->SetText(text);
    }
    // Every piece is updated before the win is judged; the update is a statement of its own, so
    // the short-circuit below skips only the question, not the movement.
    bool moving = false;
    for (const std::shared_ptr<CHOReliefPiece>& piece : m_pieces)
    {
        piece->Update(timeStep);
        moving = moving || piece->IsMoving();
    }
    // Pieces setting off from their own cells (the start's shuffle) are no win.
    if (!moving && IsPuzzleSolved())
        OnPuzzleSolved();
}

void CHOReliefMinigame::OnLoad()
{
    CHoMinigameBase::OnLoad();
    const std::shared_ptr<CHOReliefMinigameConfig> config = GetReliefConfig();
    // A frame from an earlier load is reused instead of adding a second one.
    if (!m_selectionFrame && !config->m_selectImage.empty())
        m_selectionFrame = AddImage2D();
    if (m_selectionFrame)
    {
        m_selectionFrame->SetTextureName(config->m_selectImage);
        m_selectionFrame->SetBlendMode(config->m_additiveSelectImage ? AlphaBlend::Additive : AlphaBlend::Transparent);
        m_selectionFrame->SetColor(GetGlobalColor());
        // A provisional size: CreatePieces replaces it with the cell size when it builds pieces.
        // The frame is visible from the start but has the empty transform, so nothing shows before
        // a pick.
        m_selectionFrame->SetSize(100.0f, 100.0f);
        m_selectionFrame->SetVisible(IsVisible());
        m_selectionFrame->SetTransform(kHidden);
    }
    CreatePieces();
    // An edited board shows its pieces at home: it neither restores nor shuffles.
    if (IsEdited())
        return;
    if (LoadArrangement())
        m_arranged = true;
    else if (m_randomizeOnCreate || !m_saveString.empty())
    {
        // A stored text that does not fit is replaced by a fresh arrangement at once.
        const bool randomize = m_randomizeOnCreate;
        // ShufflePieces reads this flag to choose between an exchange at once and a glide. It is
        // raised for this one call and then put back, so the configured value survives.
        m_randomizeOnCreate = true;
        ShufflePieces();
        m_randomizeOnCreate = randomize;
        m_arranged = !m_pieces.empty();
    }
    // A load keeps the player's pick.
    if (!IsFinishedBoard() && m_selectedPiece >= 0 && static_cast<size_t>(m_selectedPiece) < m_pieces.size())
        m_play.Select(m_pieces[static_cast<size_t>(m_selectedPiece)]);
}

// The names compared here must match those given in RegisterFields; a field renamed there would no
// longer update the board.
void CHOReliefMinigame::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CHoMinigameBase::OnPropertyChange(field);
    if (!field)
        return;
    const std::string& name = field->GetName();
    if (name == "Width" || name == "Height" || name == "Space")
        LayoutPieces();
    else if (name == "Relief Image")
        ApplyReliefImage();
    else if (name == "Horizontal Pieces" || name == "Vertical Pieces")
    {
        // In this order, because CreatePieces returns early while old pieces are present.
        DestroyPieces();
        CreatePieces();
    }
}

void CHOReliefMinigame::ApplyDrawOrder(bool changed)
{
    CHoMinigameBase::ApplyDrawOrder(changed);
    // The base numbered the drawables in creation order; the drawing list
    // takes the same numbers in its own order, the last on top.
    RenumberReliefImages(m_images);
}

void CHOReliefMinigame::PlaySwapSound()
{
    const std::string& sound = GetReliefConfig()->m_swapSound;
    if (!sound.empty())
        PlaySound(sound);
}

color CHOReliefMinigame::GetReliefSelectColor()
{
    return GetReliefConfig()->m_selectColor;
}

// Saves before reporting the move, so whoever reacts to the move finds the new arrangement in the
// text.
void CHOReliefMinigame::OnReliefArranged(bool byTap)
{
    SaveArrangement();
    if (byTap)
        NotifyMinigameMove(0);
}

// With no selection the search is for null, which m_pieces never contains, so the index becomes -1
// without a separate test.
void CHOReliefMinigame::NoteSelection()
{
    const auto at = std::find(m_pieces.begin(), m_pieces.end(), m_play.GetSelection());
    m_selectedPiece = at == m_pieces.end() ? -1 : static_cast<int>(at - m_pieces.begin());
}

void CHOReliefMinigame::Click(int kind, const vec2& position)
{
    CHoMinigameBase::Click(kind, position);
    if (kind == ClickLeft || kind == ClickTouch)
    {
        // One tap may pick a piece, drop the pick or complete an exchange, so the index is read
        // back afterwards instead of being worked out here.
        m_play.Tap(position);
        NoteSelection();
    }
}

void CHOReliefMinigame::DragStart(SDragGestureEventInfo* info)
{
    if (info)
        info->drawPriority = GetDrawPriority();
    CHoMinigameBase::DragStart(info);
    m_play.DragStart(info);
    // The drag let the pick go; the dragged piece is none.
    m_selectedPiece = -1;
}

void CHOReliefMinigame::DragUpdate(SDragGestureEventInfo* info)
{
    m_play.DragUpdate(info);
}

void CHOReliefMinigame::DragEnd(SDragGestureEventInfo* info)
{
    m_play.DragEnd(info);
}

// A cancelled drag takes the same path as a finished one.
void CHOReliefMinigame::DragCancel(SDragGestureEventInfo* info)
{
    DragEnd(info);
}

// A board that is finished, inactive or assembling itself adds no gestures.
void CHOReliefMinigame::GetExpectedGestures(std::set<int>& kinds)
{
    if (!IsPlayable())
        return;
    kinds.insert(EGestureType::Drag);
    kinds.insert(EGestureType::Tap);
}

void RegisterHOReliefClasses()
{
    CHOReliefMinigameConfig::GetStaticTypeInfo();
    CHOReliefMinigame::GetStaticTypeInfo();
}
} // namespace Tarvo

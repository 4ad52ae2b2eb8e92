/*
 * Runs a puzzle in which number pieces trade cells on a square board until each line sums to a
 * target. The pieces turn drag and grab gestures into calls on their board, which decides what a
 * drop means and starts flights. The board keeps two arrays by cell index: m_positions tells which
 * piece belongs to a cell, m_state which number counts there, so a lifted piece keeps its home in
 * the first while the second shows the free marker. UpdateLines derives the line flags from
 * m_state after a move. BuildBoard runs before the shuffle, which needs its layout check.
 */
#include "minigames/magic_square/MagicSquare.h"

#include "core/Kelm.h"
#include "game/services/CustomAction.h"
#include "gfx/GfxRenderer.h"
#include "input/GestureEvents.h"
#include "input/Input.h"
#include "input/WidgetsInput.h"
#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "kernel/Random.h"
#include "kernel/Utilities.h"
#include "minigames/core/DescriptionLimits.h"
#include "minigames/core/MinigameLookup.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "scene2d/Object2DFlight.h"
#include "values/IntRange.h"
#include "widgets/WidgetSupport.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CMagicSquareMGElement, 0)
TARVO_IMPLEMENT_CLASS(CMagicSquareMinigame, 0)

namespace
{
// Used both to register the function and to connect a piece's flight trigger; the two must agree
// for a landing to reach PlayInsertSound.
constexpr const char* kPlayInsertSound = "PlayInsertSound";
constexpr const char* kLineActionsGroup = "Actions";
constexpr int kDragGestureKind = 1;
constexpr int kGrabGestureKind = 2;
constexpr int32_t kCancelledGrabPhase = 1;

IKelm* MagicSquareKelm()
{
    return CKelm::Kelm();
}

// The layout's fields: the whole text and every field trimmed, a trailing
// comma giving a last, empty field; a text of blanks only has no field.
std::vector<std::string> SplitLayoutFields(const std::string& text)
{
    std::vector<std::string> fields;
    Util::Split(text, fields, ",", true);
    return fields;
}
} // namespace

// ---- CMagicSquareMGElement

bool CMagicSquareMGElement::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Element Value", &CMagicSquareMGElement::m_value));
    return true;
}

CMagicSquareMGElement::CMagicSquareMGElement() = default;
CMagicSquareMGElement::~CMagicSquareMGElement() = default;

std::shared_ptr<CMagicSquareMinigame> CMagicSquareMGElement::Board() const
{
    return std::dynamic_pointer_cast<CMagicSquareMinigame>(GetParentObject());
}

std::shared_ptr<CMagicSquareMGElement> CMagicSquareMGElement::Self()
{
    return std::dynamic_pointer_cast<CMagicSquareMGElement>(GetSharedSelf());
}

void CMagicSquareMGElement::Update(float timeStep)
{
    CMinigameObject::Update(timeStep);
    // Worked out anew each frame, so a piece drops back to the resting priority by itself once it
    // has landed and left the hand.
    SetDrawPriority(IsFlying() || m_dragging ? kMovingPriority : kRestingPriority);
}

void CMagicSquareMGElement::GetExpectedGestures(std::set<int>& kinds)
{
    const std::shared_ptr<CMagicSquareMinigame> board = Board();
    if (!board || !board->IsActive() || board->IsFinished())
        return;
    kinds.insert(kDragGestureKind);
    IKelm* const kelm = MagicSquareKelm();
    const std::shared_ptr<IInput> input = kelm ? kelm->GetInput() : nullptr;
    if (input && input->HasMouse())
        kinds.insert(kGrabGestureKind);
}

bool CMagicSquareMGElement::HitTest(float x, float y)
{
    const std::shared_ptr<CObject2DFlight> flight = GetFlight();
    const std::shared_ptr<CMagicSquareMinigame> board = Board();
    // The shift below reads the flight's end as a point in the board's frame, so a global flight
    // takes the plain test, like a piece at rest.
    if (!IsFlying() || !flight || flight->IsGlobal() || !board)
        return CMinigameObject::HitTest(x, y);
    // A piece in flight stands in the cell it flies to (the board counts it
    // there already): the point as it stands to the piece landed, shifted by
    // the way left. Where the piece passes on its way takes nothing, so that
    // of two pieces a swap sends past each other the one landing is taken.
    vec2 now, end;
    board->LocalToGlobal(now, GetPosition(), false);
    board->LocalToGlobal(end, flight->GetEnd(), false);
    // Example: a piece now at x 40 flies to x 100. A press at 110 is tested at 110 + 40 - 100 =
    // 50, which is 10 right of the piece, just as 110 is 10 right of its landing point.
    return CMinigameObject::HitTest(x + now.x - end.x, y + now.y - end.y);
}

void CMagicSquareMGElement::Land(vec2& offset)
{
    if (!IsFlying())
        return;
    // Has to be read before FastForward moves the piece. Caught at x 40 and landed at x 100, the
    // offset grows by 60.
    const vec2 before = GetGlobalPosition();
    FastForward();
    // The carry's offset was taken from where the piece was in flight.
    offset += GetGlobalPosition() - before;
}

void CMagicSquareMGElement::DragStart(SDragGestureEventInfo* info)
{
    // Land corrects the offset inside info, so it has to come before the base class receives that
    // info.
    if (info)
        Land(info->offset);
    CMinigameObject::DragStart(info);
    m_dragging = true;
    if (const std::shared_ptr<CMagicSquareMinigame> board = Board())
        board->ElementRemoved(Self());
}

void CMagicSquareMGElement::GrabStart(SGrabGestureEventInfo* info)
{
    if (info)
        Land(info->offset);
    CMinigameObject::GrabStart(info);
    m_dragging = true;
    if (const std::shared_ptr<CMagicSquareMinigame> board = Board())
        board->ElementRemoved(Self());
}

void CMagicSquareMGElement::DragUpdate(SDragGestureEventInfo* info)
{
    CMinigameObject::DragUpdate(info);
}

void CMagicSquareMGElement::GrabUpdate(SGrabGestureEventInfo* info)
{
    CMinigameObject::GrabUpdate(info);
}

void CMagicSquareMGElement::DragEnd(SDragGestureEventInfo* info)
{
    CMinigameObject::DragEnd(info);
    m_dragging = false;
    if (const std::shared_ptr<CMagicSquareMinigame> board = Board())
        board->ElementDropped(Self(), false);
}

void CMagicSquareMGElement::GrabEnd(SGrabGestureEventInfo* info)
{
    CMinigameObject::GrabEnd(info);
    m_dragging = false;
    // A cancelled grab also arrives as an end, told apart by its phase. It must not reach
    // ElementDropped, which could swap it with a piece lying under it.
    if (info && info->grabPhase == kCancelledGrabPhase)
    {
        GrabCancel(info);
        return;
    }
    if (const std::shared_ptr<CMagicSquareMinigame> board = Board())
        board->ElementDropped(Self(), true);
}

void CMagicSquareMGElement::DragCancel(SDragGestureEventInfo* info)
{
    CMinigameObject::DragCancel(info);
    m_dragging = false;
    // The lift changed only the number shown for the cell, so the board still finds the piece's
    // home in m_positions.
    if (const std::shared_ptr<CMagicSquareMinigame> board = Board())
        board->ReturnElement(Self());
}

void CMagicSquareMGElement::GrabCancel(SGrabGestureEventInfo* info)
{
    CMinigameObject::GrabCancel(info);
    m_dragging = false;
    if (const std::shared_ptr<CMagicSquareMinigame> board = Board())
        board->ReturnElement(Self());
}

// ---- CMagicSquareMinigame

bool CMagicSquareMinigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CMagicSquareMinigame;
    type->AddField(CreateClassField("", "Size", &C::m_size));
    type->AddField(CreateClassField("", "Magic Number", &C::m_magicNumber));
    type->AddField(CreateClassField("", "Flight Time", &C::m_flightTime));
    type->AddField(CreateClassField("", "Shuffle Steps", &C::m_shuffleSteps));
    SetFieldDescription(type->AddField(CreateClassField("", "Board Layout", &C::m_layout)),
                        "Board layout represented as string \n Please insert commas (,) between fields \n eg. "
                        "x,5,x,10,x,x,2,x,8");
    // Entries follow the line numbers of GetLineCells: with size 3, entries 0 to 2 are rows, 3 to
    // 5 columns, 6 and 7 the diagonals.
    SetFieldDescription(SetFieldGroup(type->AddField(CreateClassVectorField("", "Correct Line Created", &C::m_lineCreated)), kLineActionsGroup),
                        "References to actions invoked when a line with correct sum is created.\n Rows starting from "
                        "top. \n Columns starting from left \n Diagonals: TL-BR, BL-TR ");
    SetFieldDescription(SetFieldGroup(type->AddField(CreateClassVectorField("", "Correct Line Broken", &C::m_lineBroken)), kLineActionsGroup),
                        "References to actions invoked when a line with correct sum is broken.\n Rows starting from "
                        "top. \n Columns starting from left \n Diagonals: TL-BR, BL-TR ");
    type->AddField(CreateClassField("", "Insert Sound", &C::m_insertSound));
    type->AddField(CreateClassField("", "Remove Sound", &C::m_removeSound));
    type->AddFunction(CreateFunctionDef(kPlayInsertSound, &C::PlayInsertSound, 0));
    ApplyFieldFlags(type->AddField(CreateClassVectorField("", "Solution Vector", &C::m_solution)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassVectorField("", "Current state ", &C::m_state)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassVectorField("", "Elements positions", &C::m_positions)),
                    kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Randomized", &C::m_randomized)), kFieldReadOnly);
    AddActionListField(type, "Element Inserted");
    AddActionListField(type, "Element Removed");
    return true;
}

CMagicSquareMinigame::CMagicSquareMinigame() = default;
CMagicSquareMinigame::~CMagicSquareMinigame() = default;

bool CMagicSquareMinigame::IsInPlay() const
{
    return GetHierarchy() && !IsInEditorHierarchy();
}

std::vector<CMagicSquareMinigame::Piece> CMagicSquareMinigame::CollectPieces() const
{
    std::vector<Piece> pieces;
    CollectOfClass<CMagicSquareMGElement>(const_cast<CMagicSquareMinigame&>(*this), pieces);
    return pieces;
}

vec2 CMagicSquareMinigame::GetCellCenter(unsigned cell) const
{
    // With size 0 the modulo below would divide by zero. With size 3 on a 300 by 300 board, cell 5
    // is column 2, row 1, and its centre is (250, 150).
    if (m_size == 0)
        return vec2();
    const float w = GetWidth() / float(m_size);
    const float h = GetHeight() / float(m_size);
    return vec2((float(cell % m_size) + 0.5f) * w, (float(cell / m_size) + 0.5f) * h);
}

int CMagicSquareMinigame::IndexOfElement(const Piece& piece)
{
    // Cells without a piece hold empty references, which a null piece would otherwise match.
    if (!piece)
        return -1;
    for (size_t i = 0; i < m_positions.size(); ++i)
        if (m_positions[i].lock() == piece)
            return int(i);
    return -1;
}

bool CMagicSquareMinigame::HasElementAt(unsigned column, unsigned row)
{
    return GetElementAt(column, row) != nullptr;
}

// Null for a cell without a piece, fixed numbers included. Only the combined index is checked:
// with size 3, column 3 of row 0 would read cell 3, the start of row 1, so callers keep the column
// below the size.
CMagicSquareMinigame::Piece CMagicSquareMinigame::GetElementAt(unsigned column, unsigned row)
{
    const size_t index = size_t(column) + size_t(row) * m_size;
    return index < m_positions.size() ? m_positions[index].lock() : nullptr;
}

std::vector<unsigned> CMagicSquareMinigame::GetLineCells(unsigned line) const
{
    std::vector<unsigned> cells;
    const unsigned n = m_size;
    for (unsigned k = 0; k < n; ++k)
    {
        if (line < n)
            cells.push_back(line * n + k);
        else if (line < 2 * n)
            cells.push_back(k * n + (line - n));
        else if (line == 2 * n)
            cells.push_back(k * (n + 1));
        else
            cells.push_back((n - 1 - k) * n + k);
    }
    return cells;
}

bool CMagicSquareMinigame::AreAllLinesCorrect() const
{
    // Before the first BuildBoard there are no flags, and an empty list must not pass for a solved
    // board.
    if (m_lines.empty())
        return false;
    for (const bool correct : m_lines)
        if (!correct)
            return false;
    return true;
}

// Moves the piece at once, without a flight, and counts its number. The caller keeps m_positions
// in step and passes a piece that is not null.
void CMagicSquareMinigame::PlaceInCell(const Piece& piece, unsigned cell)
{
    piece->SetPosition(GetCellCenter(cell));
    if (cell < m_state.size())
        m_state[cell] = piece->GetValue();
}

// Expects BuildBoard to have set the cells to the free marker and the count to zero, since an "x"
// only adds to the count and writes no cell.
void CMagicSquareMinigame::ParseLayout()
{
    if (!CheckDescriptionLength(*this, "Board Layout", m_layout))
        return;
    const std::vector<std::string> fields = SplitLayoutFields(m_layout);
    const size_t cells = size_t(m_size) * m_size;
    // A wrong field count does not stop the fill: with size 3, a text of 4 fields still sets cells
    // 0 to 3.
    m_layoutValid = fields.size() == cells;
    for (size_t i = 0; i < fields.size() && i < cells && i < m_state.size(); ++i)
    {
        if (fields[i] == "x")
        {
            ++m_required;
            continue;
        }
        m_state[i] = int32_t(std::atoi(fields[i].c_str()));
    }
}

// Brings the cell arrays in line with size and layout, then, in play, puts the pieces into the
// free cells. It runs on creation or load and again at the first entry, so its steps have to bear
// repeating.
void CMagicSquareMinigame::BuildBoard()
{
    const bool play = IsInPlay();
    std::vector<Piece> pieces;
    if (play)
    {
        pieces = CollectPieces();
        const std::shared_ptr<IHierarchyObject> self = GetSharedSelf();
        for (const Piece& piece : pieces)
        {
            piece->SetDragEnabled(true);
            piece->SetGrabEnabled(true);
            piece->SetChangeCursorOnGrab(true);
            // ElementDropped picks the cell from the piece's position, so with this pivot the
            // middle of the piece decides.
            piece->SetCenterPivot(true);
            if (!m_insertSound.empty())
                piece->ConnectUniqueTriggerTo("OnFlightFinished", self, kPlayInsertSound);
        }
    }
    m_layoutValid = false;
    m_required = 0;
    if (!CheckDescriptionGrid(*this, "Size", m_size, m_size))
        m_size = 0;
    const size_t cells = size_t(m_size) * m_size;
    // Only a board neither started nor shuffled is built from the layout. In play, a shuffled
    // board keeps its state and positions, as building it afresh would undo the player's moves.
    const bool fresh = !IsActive() && !m_randomized && !m_layout.empty();
    if (IsInEditorHierarchy() || fresh)
    {
        m_state.assign(cells, kFreeCell);
        m_positions.assign(cells, reference_ptr<CMagicSquareMGElement>());
    }
    m_lines.assign(GetLineCount(), false);
    if (fresh)
        ParseLayout();
    if (!play)
        return;
    // Pieces already standing for a cell keep it; the rest fill the free cells in order.
    std::vector<Piece> unplaced;
    for (const Piece& piece : pieces)
        if (IndexOfElement(piece) < 0)
            unplaced.push_back(piece);
    size_t next = 0;
    for (unsigned cell = 0; cell < m_state.size(); ++cell)
    {
        if (m_state[cell] != kFreeCell)
            continue;
        // A cell that already has a piece gets that one back; an empty one takes the next unplaced
        // piece. With too many pieces the surplus gets no cell, and with too few the remaining
        // cells stay free.
        Piece piece = cell < m_positions.size() ? m_positions[cell].lock() : nullptr;
        if (!piece)
        {
            if (next >= unplaced.size())
                continue;
            piece = unplaced[next++];
            if (cell < m_positions.size())
                m_positions[cell] = reference_ptr<CMagicSquareMGElement>(piece->GetGUID());
        }
        PlaceInCell(piece, cell);
    }
}

bool CMagicSquareMinigame::PrepareBoard(unsigned steps)
{
    if (!m_layoutValid)
    {
        TARVO_LOG_ERROR(0, "Magic Square: Layout incorrect.");
        return false;
    }
    // Each call records the arrangement it starts from. A repeated round starts from the last
    // shuffle, but it repeats only because all lines were correct there, so that is a solution
    // too.
    m_solution = m_positions;
    const size_t n = m_positions.size();
    for (unsigned step = 0; n > 0 && step < steps; ++step)
    {
        const size_t a = NextRandom() % n;
        const size_t b = NextRandom() % n;
        // A step that draws one cell twice, or a cell without a piece, is used up without a swap.
        // On 9 cells with 4 pieces, 4 * 3 = 12 of the 81 draws swap, so 100 steps make about 15
        // swaps.
        if (a == b)
            continue;
        const Piece pa = m_positions[a].lock();
        const Piece pb = m_positions[b].lock();
        if (!pa || !pb)
            continue;
        std::swap(m_positions[a], m_positions[b]);
        PlaceInCell(pb, unsigned(a));
        PlaceInCell(pa, unsigned(b));
    }
    UpdateLines(true);
    return true;
}

void CMagicSquareMinigame::FireLineAction(std::vector<reference_ptr<CCustomAction>>& actions, unsigned line)
{
    // The list may be shorter than the number of lines; a line past its end has no action.
    if (line >= actions.size())
        return;
    if (const std::shared_ptr<CCustomAction> action = actions[line].lock())
        action->Execute(false);
}

// Without force, only a line whose flag changes fires an action. With force each line reports its
// present state, whatever its flag was.
void CMagicSquareMinigame::UpdateLines(bool force)
{
    if (m_lines.size() != GetLineCount())
        m_lines.assign(GetLineCount(), false);
    for (unsigned line = 0; line < GetLineCount(); ++line)
    {
        int32_t sum = 0;
        // A lifted piece's cell adds its marker: 5, 10 and a free cell sum to -9985. The addition
        // is unsigned because that wraps on overflow, while signed overflow is undefined.
        for (const unsigned cell : GetLineCells(line))
            if (cell < m_state.size())
                sum = int32_t(uint32_t(sum) + uint32_t(m_state[cell]));
        const bool correct = sum == m_magicNumber;
        if (correct && (!m_lines[line] || force))
            FireLineAction(m_lineCreated, line);
        else if (!correct && (m_lines[line] || force))
            FireLineAction(m_lineBroken, line);
        m_lines[line] = correct;
    }
}

// ---- Life cycle

void CMagicSquareMinigame::OnCreate(bool loading)
{
    CBaseMinigame::OnCreate(loading);
    if (!loading)
        BuildBoard();
}

void CMagicSquareMinigame::OnLoad()
{
    // The panel's own after-load work (its image) runs first.
    CBaseMinigame::OnLoad();
    BuildBoard();
    // BuildBoard has just set all flags to false, so they have to be worked out again from the
    // loaded numbers.
    if (IsInPlay())
        UpdateLines(true);
}

void CMagicSquareMinigame::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CBaseMinigame::OnPropertyChange(field);
    // The names must match those in RegisterFields, or an edit would not rebuild the preview.
    if (IsInEditorHierarchy() && (IsFieldNamed(field, "Board Layout") || IsFieldNamed(field, "Size")))
        BuildBoard();
}

void CMagicSquareMinigame::EnterLocation()
{
    CBaseMinigame::EnterLocation();
    // The shuffle happens once; a later entry leaves the pieces where the player put them.
    if (m_randomized || !IsInPlay())
        return;
    BuildBoard();
    const unsigned steps = BoundContentSteps(*this, "Shuffle Steps", m_shuffleSteps);
    int rounds = 0;
    size_t taken = 0;
    // A refused layout ends the loop on its first test. Otherwise two limits hold: the round
    // count, which also ends it when steps is 0 and taken never grows, and the total of steps,
    // which can stop large shuffles sooner.
    while (PrepareBoard(steps) && AreAllLinesCorrect())
        if (++rounds >= kMaxShuffleRounds || (taken += steps) >= kMaxContentSteps)
        {
            TARVO_LOG_ERROR(0,
                            "Magic square '%s' stays solved after %d shuffles (too few pieces or \"Shuffle Steps\"); "
                            "it starts solved",
                            GetFullName().c_str(), rounds);
            break;
        }
    // Set even when the layout was refused or the board stayed solved, so the set-up does not run
    // again on the next entry.
    m_randomized = true;
}

void CMagicSquareMinigame::Update(float timeStep)
{
    CBaseMinigame::Update(timeStep);
    // FlyToCell counts a number when the flight starts, so the game can finish while the last
    // pieces are still in the air.
    if (IsActive() && !IsFinished() && AreAllLinesCorrect())
        FinishGame();
}

void CMagicSquareMinigame::UpdateDrawOrder()
{
    CBaseMinigame::UpdateDrawOrder();
    if (!GetHierarchy() || !IsInEditorHierarchy() || m_size == 0)
        return;
    IKelm* const kelm = MagicSquareKelm();
    const std::shared_ptr<IGfxRenderer> renderer = kelm ? kelm->GetRenderer() : nullptr;
    if (!renderer)
        return;
    // Board points are in the frame the pieces stand in.
    const auto global = [this](const vec2& local)
    {
        vec2 out;
        return LocalToGlobal(out, local, false);
    };
    const float w = GetWidth();
    const float h = GetHeight();
    const color blue{0.0f, 0.0f, 1.0f, 1.0f};
    const color red{1.0f, 0.0f, 0.0f, 1.0f};
    const color green{0.0f, 1.0f, 0.0f, 1.0f};
    // One line more than there are cells each way: size 3 draws at 0, 1/3, 2/3 and 1.
    for (unsigned i = 0; i <= m_size; ++i)
    {
        const float f = float(i) / float(m_size);
        renderer->AddDebugLine(global(vec2(f * w, 0.0f)), global(vec2(f * w, h)), blue);
        renderer->AddDebugLine(global(vec2(0.0f, f * h)), global(vec2(w, f * h)), blue);
    }
    if (!m_layoutValid)
        renderer->AddDebugTextDefault("Incorrect board layout", red);
    for (unsigned cell = 0; cell < m_state.size(); ++cell)
    {
        const int32_t value = m_state[cell];
        renderer->AddDebugTextCentered(global(GetCellCenter(cell)),
                                       value == kFreeCell ? std::string("x") : std::to_string(value), green);
    }
    const int found = int(CollectPieces().size());
    if (found != m_required)
        renderer->AddDebugTextDefault("Wrong number of elements connected. Need:" + std::to_string(m_required) +
                                          " Have:" + std::to_string(found),
                                      red);
}

// Goes back to the arrangement PrepareBoard recorded last. Without a record, as after a refused
// layout, no piece is moved.
void CMagicSquareMinigame::AutoSolve()
{
    for (size_t i = 0; i < m_solution.size() && i < m_positions.size(); ++i)
    {
        m_positions[i] = m_solution[i];
        if (const Piece piece = m_positions[i].lock())
        {
            // The flight ends before the piece is placed; left running, it would carry the piece
            // off its solution cell again.
            if (piece->IsFlying())
                piece->FastForward();
            PlaceInCell(piece, unsigned(i));
        }
    }
    UpdateLines(true);
    CBaseMinigame::AutoSolve();
}

void CMagicSquareMinigame::ResetGame()
{
    TARVO_LOG_INFO(0, "Reset Game not implemented in MagicSquareMinigame");
}

// ---- Moves

void CMagicSquareMinigame::FlyToCell(const Piece& piece, unsigned cell)
{
    piece->StartFlight(piece->GetPosition(), GetCellCenter(cell), m_flightTime, false, 0);
    piece->SetDrawPriority(CMagicSquareMGElement::kMovingPriority);
    // The cell counts the number from the start of the flight, not from the landing. Calling
    // UpdateLines is left to the caller, so that two flights of one swap are judged together.
    if (cell < m_state.size())
        m_state[cell] = piece->GetValue();
}

void CMagicSquareMinigame::ElementRemoved(const Piece& piece)
{
    // The piece a grab swap hands to the player keeps the marker of its new cell.
    if (piece && piece == m_handedOver.lock())
    {
        // That cell was marked free when the first piece was lifted from it, so no line changes
        // and no removal sound or action follows. Clearing the note makes the next lift of this
        // piece count in full.
        m_handedOver.reset();
        return;
    }
    const int i = IndexOfElement(piece);
    if (i < 0)
    {
        TARVO_LOG_INFO(0, "MagicSquareMinigame: Incorrect element");
        return;
    }
    // Only the number goes; the entry in m_positions stays as the piece's home for ReturnElement
    // and ElementDropped.
    m_state[size_t(i)] = kFreeCell;
    UpdateLines(false);
    if (!m_removeSound.empty())
        PlaySound(m_removeSound);
    FireActionsOfProperty("Element Removed");
}

void CMagicSquareMinigame::ElementDropped(const Piece& piece, bool grabbed)
{
    if (!piece || m_size == 0)
        return;
    const vec2 p = piece->GetPosition();
    const float w = GetWidth() / float(m_size);
    const float h = GetHeight() / float(m_size);
    // A piece far right of or below the board is on no cell: the cell was
    // converted to an int it did not fit.
    const int most = std::numeric_limits<int>::max();
    // With cells 100 wide, a position of 250 gives column 2, while 0 and anything left of the
    // board give -1.
    const int column = p.x > 0.0f && w > 0.0f ? FloatToIntWithin(std::floor(p.x / w), -1, most, -1) : -1;
    const int row = p.y > 0.0f && h > 0.0f ? FloatToIntWithin(std::floor(p.y / h), -1, most, -1) : -1;
    const bool onBoard = column >= 0 && row >= 0 && unsigned(column) < m_size && unsigned(row) < m_size;
    const Piece target = onBoard ? GetElementAt(unsigned(column), unsigned(row)) : nullptr;
    // A point off the board, a cell without a piece and the piece's own cell all count as no
    // target.
    if (!target || target == piece)
    {
        ReturnElement(piece);
        return;
    }
    // The cells are looked up before the entries in m_positions change places; afterwards the same
    // lookups would give the swapped homes.
    const int t = IndexOfElement(target);
    FlyToCell(piece, unsigned(t));
    if (!grabbed)
        if (const int o = IndexOfElement(piece); o >= 0)
            FlyToCell(target, unsigned(o));
    // Each entry is read once and rewritten from its old value, so the exchange cannot undo
    // itself. Example: a 5 from cell 0, dropped by a grab on the 7 in cell 4, leaves 5 in cell 4,
    // and cell 0 as the home of 7 but still marked free.
    for (reference_ptr<CMagicSquareMGElement>& entry : m_positions)
    {
        const Piece at = entry.lock();
        if (at == piece)
            entry = reference_ptr<CMagicSquareMGElement>(target->GetGUID());
        else if (at == target)
            entry = reference_ptr<CMagicSquareMGElement>(piece->GetGUID());
    }
    UpdateLines(false);
    if (!grabbed)
        return;
    IKelm* const kelm = MagicSquareKelm();
    const std::shared_ptr<IInput> input = kelm ? kelm->GetInput() : nullptr;
    // Noted only when the grab is accepted; ElementRemoved then takes the lift that follows as
    // part of this move.
    if (const std::shared_ptr<IWidgetsInputManager> manager = input ? input->GetWidgetsInputManager() : nullptr)
        if (manager->GrabWidget(target))
            m_handedOver = target;
}

void CMagicSquareMinigame::ReturnElement(const Piece& piece)
{
    const int i = IndexOfElement(piece);
    if (i < 0)
        return;
    // Writes the number back over the marker. A line that the lift broke becomes correct again, so
    // its created action fires once more.
    FlyToCell(piece, unsigned(i));
    UpdateLines(false);
}

// Reached from the flight trigger connected in BuildBoard, so a drag swap, which has two flights,
// can run it twice.
void CMagicSquareMinigame::PlayInsertSound()
{
    if (!m_insertSound.empty())
        PlaySound(m_insertSound);
    FireActionsOfProperty("Element Inserted");
}

void RegisterMagicSquareClasses()
{
    CMagicSquareMinigame::GetStaticTypeInfo();
    CMagicSquareMGElement::GetStaticTypeInfo();
}
} // namespace Tarvo

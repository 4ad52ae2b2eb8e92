/*
 * Builds a board of sliding block rows and balls from a text description and plays it until the
 * proper balls rest on the bottom row. A button or a drag moves a row together with its balls;
 * each piece keeps its old cell while it flies and takes the new one on landing. Every landing,
 * and the end of a drag, calls CheckBottomRow and then DropBalls, and the falls started there land
 * in the same way, so the chain runs until nothing can fall. Both calls do nothing while
 * IsBoardBusy reports a flight or a drag. A ball stores its cell within its row, and its board
 * column is that cell plus the row's shift.
 */
#include "minigames/ball_drop/BallDrop.h"

#include "gfx/GfxImage2D.h"
#include "input/GestureEvents.h"
#include "kernel/Log.h"
#include "kernel/Utilities.h"
#include "minigames/core/DescriptionLimits.h"
#include "minigames/core/MinigameLookup.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "scene/Hierarchy.h"
#include "values/IntRange.h"
#include "widgets/WidgetSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CBDControllButton, 0)
TARVO_IMPLEMENT_CLASS(CBDBall, 0)
TARVO_IMPLEMENT_CLASS(CBDBlocksRow, 0)
TARVO_IMPLEMENT_CLASS(CBallDropMinigame, 0)

namespace
{
// Serves as the field's registered name, as the name OnPropertyChange compares with and as the
// label for the description checks, so it has to stay one constant.
constexpr const char* kBoardDescription = "Board description";
constexpr const char* kNotProperEvent = "OnNotProperBallReachedBottomRow";
constexpr int kGeneratedField = 1;

template <class T> void SetReference(reference_ptr<T>& reference, const std::shared_ptr<T>& target)
{
    if (target)
        reference.SetGuid(target->GetGUID());
    else
        reference.Reset();
}

// Gives null both when the child cannot be made and when it is of another class, so callers test
// the result before use.
template <class T>
std::shared_ptr<T> MakeChild(CHierarchyObject& parent, const std::string& name, const char* className)
{
    return std::dynamic_pointer_cast<T>(parent.CreateChild(name, className));
}

// A stored cell or row index taken at most a board's side either way: one at
// the ends of the int range overflowed the sums of shifts and positions.
int WithinBoard(int value)
{
    const int side = int(kMaxBoardSide);
    return std::clamp(value, -side, side);
}

// A "Max Row Shift" beyond a board's side is logged (at the set-up and when edited).
void ReportMaxRowShift(const CBallDropMinigame& board, int shift)
{
    if (std::llabs(static_cast<long long>(shift)) > static_cast<long long>(kMaxBoardSide))
        TARVO_LOG_ERROR(1,
                        "Ball drop '%s': its \"Max Row Shift\" %d is more than the %zu cells a row may shift; it "
                        "shifts %zu",
                        board.GetFullName().c_str(), shift, kMaxBoardSide, kMaxBoardSide);
}
} // namespace

// ---- CBDControllButton

bool CBDControllButton::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CBDControllButton;
    ApplyFieldFlags(type->AddField(CreateClassField("", "Connected Row", &C::m_row)), kGeneratedField);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Connected Minigame", &C::m_minigame)), kGeneratedField);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Is Left", &C::m_left)), kGeneratedField);
    return true;
}

CBDControllButton::CBDControllButton() = default;
CBDControllButton::~CBDControllButton() = default;

void CBDControllButton::Connect(const std::shared_ptr<CBDBlocksRow>& row,
                                const std::shared_ptr<CBallDropMinigame>& minigame, bool left)
{
    SetReference(m_row, row);
    SetReference(m_minigame, minigame);
    m_left = left;
}

// The button looks the same at rest, pressed and under the cursor, as one image serves all three
// states.
void CBDControllButton::SetTexture(const std::string& texture)
{
    for (const int state : {kUpImage, kDownImage, kOverImage})
        SetStateImage(state, texture);
}

void CBDControllButton::Click(int kind, const vec2& position)
{
    CButton::Click(kind, position);
    if (kind != 0 && kind != 3)
        return;
    const std::shared_ptr<CBDBlocksRow> row = m_row.lock();
    const std::shared_ptr<CBallDropMinigame> minigame = m_minigame.lock();
    // ShiftRow does not test for a busy board itself, so the test has to stand here. A shift begun
    // during a flight would start from a cell or shift that is about to change.
    if (!row || !minigame || !minigame->IsActive() || minigame->IsBoardBusy())
        return;
    minigame->ShiftRow(row, m_left);
}

// ---- CBDBall

bool CBDBall::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CBDBall;
    SetFieldDescription(type->AddField(CreateClassField("", "Proper Ball", &C::m_proper)),
                        "Proper balls must reach the bottom row in order to finish the game.");
    ApplyFieldFlags(type->AddField(CreateClassField("", "Position In Row", &C::m_position)), kGeneratedField);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Current Row", &C::m_row)), kGeneratedField);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Connected Minigame", &C::m_minigame)), kGeneratedField);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Start Position In Row", &C::m_startPositionInRow)),
                    kGeneratedField);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Start Current Row", &C::m_startRow)), kGeneratedField);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Start Position", &C::m_startPosition)), kGeneratedField);
    return true;
}

CBDBall::CBDBall() = default;
CBDBall::~CBDBall() = default;

void CBDBall::SetMinigame(const std::shared_ptr<CBallDropMinigame>& minigame)
{
    SetReference(m_minigame, minigame);
}

// Takes the ball's present position as its start position, so the ball must already be placed when
// this is called.
void CBDBall::SetStartCell(int row, int position)
{
    m_row = m_startRow = row;
    m_position = m_startPositionInRow = position;
    m_startPosition = GetPosition();
}

// The running flight is completed first because its landing copies the target cell into the
// current one; done afterwards, it would overwrite the cell set here. The targets are set as well,
// so they agree with the cell the ball now has.
void CBDBall::PlaceInCell(int row, int position, const vec2& at)
{
    if (IsFlying())
        FastForward();
    m_row = m_targetRow = row;
    m_position = m_targetPosition = position;
    SetPosition(at);
}

void CBDBall::ResetToStart()
{
    // Landing writes the flight's target cell, so it has to happen before the start cell is
    // restored.
    if (IsFlying())
        FastForward();
    m_row = m_startRow;
    m_position = m_startPositionInRow;
    SetPosition(m_startPosition);
}

// The ball keeps its cell within the row, since the row's own shift carries it to the new column:
// cell 3 in a row going from shift 0 to -1 ends in column 2. The targets are still set, because
// landing copies them and they could hold the cell of an earlier fall.
void CBDBall::ShiftWithRow(bool left)
{
    m_targetRow = m_row;
    m_targetPosition = m_position;
    const vec2 from = GetPosition();
    const float dx = left ? -GetWidth() : GetWidth();
    StartFlight(from, vec2(from.x + dx, from.y), CBallDropMinigame::kMoveSeconds, false, 0);
}

// Finds the lowest cell the ball can reach in its column and starts one flight to it. Cells are
// read as they stand before the drop: a ball's row changes on landing, so the order in which the
// balls are asked does not matter.
void CBDBall::Fall()
{
    const std::shared_ptr<CBallDropMinigame> minigame = m_minigame.lock();
    if (!minigame)
        return;
    const std::shared_ptr<CBDBlocksRow> row = minigame->GetRowByNumber(m_row);
    if (!row)
        return;
    // Cell 2 of a row shifted by +1 stands in column 3.
    const int column = row->GetCurrentShift() + WithinBoard(m_position);
    const int rows = int(minigame->GetRowCount());
    int last = m_row;
    int below = 0;
    // Goes down until a wall, a row's side or a missing row stops it. Other balls do not stop it,
    // as they may fall too; they are counted instead.
    for (int i = WithinBoard(m_row) + 1; i < rows; ++i)
    {
        bool ball = false;
        if (minigame->IsCellFree(i, column, ball))
            last = i;
        else if (ball)
        {
            ++below;
            last = i;
        }
        else
            break;
    }
    // Leaves room for the balls underneath, which settle first in the same column. With a ball in
    // row 0, an empty cell in row 1, a ball in row 2, an empty cell in row 3 and a wall in row 4,
    // last is 3 and below is 1, so this ball goes to row 2 while the other goes to row 3.
    const int target = last - below;
    // A resting ball starts no flight. Without this test its landing would call DropBalls, which
    // would start it again without end.
    if (target <= m_row)
        return;
    const std::shared_ptr<CBDBlocksRow> targetRow = minigame->GetRowByNumber(target);
    if (!targetRow)
        return;
    m_targetRow = target;
    // The column stays the same but the target row may have another shift, so the cell is worked
    // out anew: column 3 in a row shifted by -1 is cell 4.
    m_targetPosition = column - targetRow->GetCurrentShift();
    const vec2 from = GetPosition();
    // The flight takes the same time whatever its depth. The row difference is taken in 64 bits
    // because a stored row can be any int.
    StartFlight(from, vec2(from.x, from.y + GetHeight() * float(static_cast<long long>(target) - m_row)),
                CBallDropMinigame::kMoveSeconds, false, 0);
}

// Writes proper only when the minigame is found, so the caller sets it beforehand. With 5 rows the
// bottom one is row 4.
bool CBDBall::IsOnBottomRow(bool& proper)
{
    const std::shared_ptr<CBallDropMinigame> minigame = m_minigame.lock();
    if (!minigame)
        return false;
    proper = m_proper;
    return int(minigame->GetRowCount()) == WithinBoard(m_row) + 1;
}

// The cell is stored before the two calls because both read it. While another piece is still
// flying they return at once, so the last piece to land does the work for the whole move.
void CBDBall::OnFlightFinished()
{
    const std::shared_ptr<CBallDropMinigame> minigame = m_minigame.lock();
    if (!minigame)
        return;
    m_position = m_targetPosition;
    m_row = m_targetRow;
    minigame->CheckBottomRow();
    minigame->DropBalls();
}

// ---- CBDBlocksRow

bool CBDBlocksRow::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CBDBlocksRow;
    AddImageFileField(type, CreateClassField("", "Block Texture", &C::m_blockTexture),
                      "Name of the image file to be used as a texture for blocks in row.");
    AddImageFileField(type, CreateClassField("", "Edge Block Texture", &C::m_edgeTexture),
                      "Name of the image file to be used as a texture for blocks in the edge in row.");
    ApplyFieldFlags(type->AddField(CreateClassVectorField("", "Blocks In Row", &C::m_cells)), kGeneratedField);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Current Shift", &C::m_shift)), kGeneratedField);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Row Number", &C::m_rowNumber)), kGeneratedField);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Connected Minigame", &C::m_minigame)), kGeneratedField);
    return true;
}

CBDBlocksRow::CBDBlocksRow() = default;
CBDBlocksRow::~CBDBlocksRow() = default;

void CBDBlocksRow::SetMinigame(const std::shared_ptr<CBallDropMinigame>& minigame)
{
    SetReference(m_minigame, minigame);
}

int CBDBlocksRow::GetCurrentShift() const
{
    return WithinBoard(m_shift);
}

// A cell outside the row counts as not empty, so no ball falls past the end of a shifted row: with
// a shift of +1, column 0 asks for index -1 and is blocked.
bool CBDBlocksRow::IsCellEmpty(int index) const
{
    return index >= 0 && index < int(m_cells.size()) && m_cells[size_t(index)] == 0;
}

void CBDBlocksRow::AnimateShift(bool left)
{
    // Also keeps the division below from dividing by zero.
    if (m_cells.empty())
        return;
    const float cell = GetWidth() / float(m_cells.size());
    // The new shift waits in m_targetShift until landing; until then the row still reports the old
    // one.
    m_targetShift = GetCurrentShift() + (left ? -1 : 1);
    const vec2 from = GetPosition();
    StartFlight(from, vec2(from.x + (left ? -cell : cell), from.y), CBallDropMinigame::kMoveSeconds, false, 0);
}

// The flight is completed first, since landing would otherwise put its target shift back over the
// zero. Only x returns to 0, the place of an unshifted row; y tells which line of the board the
// row is on and stays.
void CBDBlocksRow::ResetShift()
{
    if (IsFlying())
        FastForward();
    m_shift = 0;
    m_targetShift = 0;
    SetPosition(vec2(0.0f, GetPosition().y));
}

// Builds the images straight away, so the row's cells, width and height must be set before this
// call.
void CBDBlocksRow::SetBlockTextures(const std::string& block, const std::string& edge)
{
    m_blockTexture = block;
    m_edgeTexture = edge;
    BuildBlockImages();
}

void CBDBlocksRow::ClearBlockImages()
{
    for (const std::shared_ptr<IGfxImage2D>& image : m_blockImages)
        RemoveImage2D(image);
    m_blockImages.clear();
}

// Starts from nothing each time, so repeated calls leave no doubled images. Only wall cells get
// one; an empty cell shows whatever lies behind the row.
void CBDBlocksRow::BuildBlockImages()
{
    ClearBlockImages();
    const size_t count = m_cells.size();
    if (count == 0)
        return;
    const float cell = GetWidth() / float(count);
    for (size_t i = 0; i < count; ++i)
    {
        if (m_cells[i] == 0)
            continue;
        const std::shared_ptr<IGfxImage2D> image = AddImage2D();
        if (!image)
            continue;
        image->SetTransform(TranslationMatrix(float(i) * cell, 0.0f));
        // The first and last cells take the edge texture, and so does the single cell of a
        // one-cell row.
        image->SetTextureName(i == 0 || i + 1 == count ? m_edgeTexture : m_blockTexture);
        image->SetBlendMode(GetAlphaBlendMode());
        image->SetColor(GetGlobalColor());
        image->SetSize(cell, GetHeight());
        image->SetVisible(IsVisible());
        m_blockImages.push_back(image);
    }
}

// The images are not among the registered fields, so they are made again from the loaded cells.
void CBDBlocksRow::OnLoad()
{
    CPanel::OnLoad();
    BuildBlockImages();
}

// With the cells cleared first, a later build would make no images for a destroyed row.
void CBDBlocksRow::Destroy()
{
    m_cells.clear();
    ClearBlockImages();
    CPanel::Destroy();
}

void CBDBlocksRow::OnFlightFinished()
{
    const std::shared_ptr<CBallDropMinigame> minigame = m_minigame.lock();
    if (!minigame)
        return;
    // Has to precede the calls below, which work out columns from the row's shift.
    m_shift = m_targetShift;
    minigame->CheckBottomRow();
    minigame->DropBalls();
}

void CBDBlocksRow::GetExpectedGestures(std::set<int>& kinds)
{
    kinds.insert(1);
}

void CBDBlocksRow::DragStart(SDragGestureEventInfo* info)
{
    if (!info)
        return;
    // Set before the tests, so it is filled in even when the drag is refused.
    info->drawPriority = 7;
    const std::shared_ptr<CBallDropMinigame> minigame = m_minigame.lock();
    if (!minigame || minigame->IsDragActive() || !minigame->AllowsDrag() || !minigame->IsActive() ||
        minigame->IsBoardBusy())
        return;
    // The board's flag makes IsBoardBusy true, which holds back clicks, checks and drops until
    // DragEnd clears it. m_dragging marks this row as the one that owns the drag.
    minigame->SetDragActive(true);
    m_dragging = true;
    m_lastDrag = info->position;
}

// Moves only the positions on screen; the row's shift and the balls' cells stay as they were until
// DragEnd.
void CBDBlocksRow::DragUpdate(SDragGestureEventInfo* info)
{
    const std::shared_ptr<CBallDropMinigame> minigame = m_minigame.lock();
    // Only the row whose drag was taken follows the pointer: with the board's
    // flag alone, a second row touched during a drag moved as well.
    if (!info || !minigame || !m_dragging || !minigame->AllowsDrag())
        return;
    const float dx = info->position.x - m_lastDrag.x;
    // Stored even when the row is held at its limit, so the row follows as soon as the pointer
    // turns back, without first making up the distance it overshot.
    m_lastDrag = info->position;
    const float limit = float(minigame->GetMaxRowShift()) * minigame->GetBlockSize();
    const vec2 at = GetPosition();
    float x = at.x + dx;
    x = x < -limit ? -limit : (x > limit ? limit : x);
    // The balls get the distance the row really moves, not the pointer's. At x 90 with a limit of
    // 100, a pointer step of 30 moves the row and its balls by 10; passing dx would push the balls
    // out of their cells.
    minigame->MoveBallsInRow(x - at.x, m_rowNumber);
    SetPosition(vec2(x, at.y));
}

// Snaps the dragged row to a whole number of cells, stores that as its shift and lets the board
// react, as a landing does after a button click.
void CBDBlocksRow::DragEnd(SDragGestureEventInfo* /*info*/)
{
    const std::shared_ptr<CBallDropMinigame> minigame = m_minigame.lock();
    if (!minigame)
        return;
    const bool dragging = m_dragging;
    m_dragging = false;
    // A refused drag ends without touching the board: clearing the flag let
    // clicks shift rows while another row was still held, and snapping moved
    // a row in the middle of its shift.
    if (!dragging)
        return;
    // Must come before the check and the drop at the end, because both return while a drag is
    // active.
    minigame->SetDragActive(false);
    const float size = minigame->GetBlockSize();
    // Without a block size there is nothing to snap to or divide by, so the row stays where it was
    // let go.
    if (size <= 0.0f)
        return;
    const int maxShift = minigame->GetMaxRowShift();
    const float limit = float(maxShift) * size;
    const vec2 at = GetPosition();
    // A row stored off its shifts snaps to the nearest one it may take, and
    // one at no number to no shift: the cell converted to an int it did not fit.
    const int k = FloatToIntWithin(std::floor((at.x + limit) / size + 0.5f), 0, 2 * maxShift, maxShift);
    // k counts cells from the leftmost shift allowed, so it runs from 0 to twice the maximum. With
    // blocks of 50, a maximum of 2 and the row at x 37, (37 + 100) / 50 + 0.5 is 3.24, k is 3, the
    // shift is 1 and the row snaps to x 50.
    m_shift = m_targetShift = k - maxShift;
    const float snapped = float(k) * size - limit;
    // Gives the balls the same correction, 13 in that example. Their cells need no change, as the
    // row's new shift already accounts for the move.
    minigame->MoveBallsInRow(snapped - at.x, m_rowNumber);
    SetPosition(vec2(snapped, at.y));
    minigame->CheckBottomRow();
    minigame->DropBalls();
}

// A cancelled drag is not undone: the row snaps where it is and the move counts.
void CBDBlocksRow::DragCancel(SDragGestureEventInfo* info)
{
    DragEnd(info);
}

// ---- CBallDropMinigame

bool CBallDropMinigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CBallDropMinigame;
    SetFieldDescription(type->AddField(CreateClassField("", "Block Size", &C::m_blockSize)), "Description");
    SetFieldDescription(type->AddField(CreateClassField("", kBoardDescription, &C::m_board)),
                        "Description of the board. Your board will be generated automatically after changing this "
                        "field.\nLegend:\n# - wall\n@ - ball\n_ - empty field");
    AddImageFileField(type, CreateClassField("", "Block Texture", &C::m_blockTexture),
                      "Name of the image file to be used as a texture for blocks in row.");
    AddImageFileField(type, CreateClassField("", "Edge Block Texture", &C::m_edgeTexture),
                      "Name of the image file to be used as a texture for blocks in the edge in row.");
    AddImageFileField(type, CreateClassField("", "Ball Texture", &C::m_ballTexture),
                      "Name of the image file to be used as a texture for balls.");
    AddImageFileField(type, CreateClassField("", "Button Texture", &C::m_buttonTexture),
                      "Name of the image file to be used as a texture for buttons.");
    SetFieldDescription(type->AddField(CreateClassField("", "Max Row Shift", &C::m_maxRowShift)),
                        "The maximum shift of blocks in a row (number of blocks).");
    SetFieldDescription(type->AddField(CreateClassField("", "Allow Drag Controll", &C::m_allowDrag)),
                        "Set to false if you want to disable the drag mechanism.");
    type->AddFunction(CreateFunctionDef("Reset", &C::Reset, 0));
    AddActionListField(type, kNotProperEvent);
    return true;
}

CBallDropMinigame::CBallDropMinigame() = default;
CBallDropMinigame::~CBallDropMinigame() = default;

// Replaces the whole board with one read from the description. The groups are remade before the
// text is looked at, so an empty or refused description leaves a board without pieces, not the
// previous one.
void CBallDropMinigame::GenerateBoard()
{
    // The pieces of an earlier board are gone with their groups.
    m_rows.clear();
    m_balls.clear();
    const std::shared_ptr<CHierarchyObject> balls = RemakeChildGroup(*this, "Balls");
    const std::shared_ptr<CHierarchyObject> rows = RemakeChildGroup(*this, "Rows");
    const std::shared_ptr<CHierarchyObject> buttons = RemakeChildGroup(*this, "Buttons");
    if (!balls || !rows || !buttons)
    {
        TARVO_LOG_ERROR(1, "Ball drop '%s': the board's groups could not be made", GetFullName().c_str());
        return;
    }
    const std::shared_ptr<CBallDropMinigame> self = GetSelf();
    std::string text = m_board;
    // Comes before the split, which looks for real line breaks.
    Util::Unescape(text);
    std::vector<std::string> lines;
    if (!text.empty() && CheckDescriptionLength(*this, kBoardDescription, m_board))
        Util::Split(text, lines, "\n", false);
    size_t widest = 0;
    for (const std::string& line : lines)
        widest = std::max(widest, line.size());
    // A grid that is refused is dropped whole; no part of it is built.
    if (!CheckDescriptionGrid(*this, kBoardDescription, widest, lines.size()))
        lines.clear();
    const float size = m_blockSize;
    int ballCount = 0;
    for (size_t r = 0; r < lines.size(); ++r)
    {
        const float y = float(r) * size;
        const std::string number = std::to_string(r);
        const std::shared_ptr<CBDBlocksRow> row = MakeChild<CBDBlocksRow>(*rows, "Row" + number, "CBDBlocksRow");
        // The balls of this line are left out with it. Later rows keep their line numbers, so the
        // numbering may have a gap.
        if (!row)
            continue;
        std::vector<int> cells;
        // The line "#_@#" gives the cells 1, 0, 0, 1 and a ball in cell 2. An unknown character
        // adds no cell, so what follows it moves one cell to the left.
        for (const char character : lines[r])
        {
            const int c = int(cells.size());
            if (character == '#')
                cells.push_back(1);
            else if (character == '_')
                cells.push_back(0);
            else if (character == '@')
            {
                // The cell is added before the ball is made, so a ball that cannot be made leaves
                // an empty cell and the rest of the line keeps its place.
                cells.push_back(0);
                const std::shared_ptr<CBDBall> ball =
                    MakeChild<CBDBall>(*balls, "Ball" + std::to_string(ballCount), "CBDBall");
                if (!ball)
                    continue;
                ball->SetWidth(size);
                ball->SetHeight(size);
                ball->SetPosition(vec2(float(c) * size, y));
                ball->SetTextureName(m_ballTexture);
                // Follows SetPosition because it records the current position as the one Reset
                // returns to.
                ball->SetStartCell(int(r), c);
                ball->SetMinigame(self);
                m_balls.push_back(ball);
                ++ballCount;
            }
            else
                // The character as a code, so that a control character (a
                // carriage return) never breaks the log line.
                TARVO_LOG_WARNING(0, "Unknown character found while parsing ball drop board. (%s, line %zu: 0x%02X)",
                                  GetFullName().c_str(), r + 1, unsigned(static_cast<unsigned char>(character)));
        }
        // Read before the cells are moved into the row, as the vector cannot be relied on
        // afterwards; the width and the right button's place need it.
        const int count = int(cells.size());
        row->SetCells(std::move(cells));
        row->SetWidth(float(count) * size);
        row->SetHeight(size);
        row->SetPosition(vec2(0.0f, y));
        // Comes after the cells and the size, from which it builds the images.
        row->SetBlockTextures(m_blockTexture, m_edgeTexture);
        row->SetRowNumber(int(r));
        row->SetMinigame(self);
        m_rows.push_back(row);
        for (const bool left : {true, false})
        {
            const std::shared_ptr<CBDControllButton> button = MakeChild<CBDControllButton>(
                *buttons, std::string(left ? "ControllButtonL" : "ControllButtonR") + number, "CBDControllButton");
            if (!button)
                continue;
            button->SetWidth(size);
            button->SetHeight(size);
            // The left button stands one block before the row and the right one just past its last
            // cell. Both belong to the buttons' own group, so they stay put when the row shifts.
            button->SetPosition(vec2(left ? -size : float(count) * size, y));
            button->Connect(row, self, left);
            button->SetTexture(m_buttonTexture);
        }
    }
}

// An edited description rebuilds the board at once; for a new texture this method rebuilds
// nothing, and pieces take it when a board is next generated.
void CBallDropMinigame::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CBaseMinigame::OnPropertyChange(field);
    if (IsFieldNamed(field, kBoardDescription))
        GenerateBoard();
    else if (IsFieldNamed(field, "Max Row Shift"))
        ReportMaxRowShift(*this, m_maxRowShift);
}

// The two lists are not registered fields, so after a load the pieces exist as children while the
// lists are empty. They hold weak pointers, and the children's own tree decides how long the
// pieces live.
void CBallDropMinigame::CollectBoard()
{
    m_rows.clear();
    m_balls.clear();
    CollectOfClass<CBDBall>(*this, m_balls);
    CollectOfClass<CBDBlocksRow>(*this, m_rows);
}

int CBallDropMinigame::GetMaxRowShift() const
{
    // Taken in 64 bits: the smallest int has no size in an int.
    const long long size = std::llabs(static_cast<long long>(m_maxRowShift));
    return int(std::min<long long>(size, static_cast<long long>(kMaxBoardSide)));
}

// The pieces are collected before the drop, which goes through the list of balls and looks rows up
// in the other.
void CBallDropMinigame::InitializeGame()
{
    CBaseMinigame::InitializeGame();
    ReportMaxRowShift(*this, m_maxRowShift);
    CollectBoard();
    DropBalls();
}

void CBallDropMinigame::EnterLocation()
{
    CBaseMinigame::EnterLocation();
    // Changes nothing on a settled board, as a ball with nowhere to fall starts no flight.
    DropBalls();
}

void CBallDropMinigame::Destroy()
{
    m_rows.clear();
    m_balls.clear();
    CBaseMinigame::Destroy();
}

// Searches by the stored number and not by list index, because the two can differ when a row is
// missing. Gives null for a number no living row has, which Fall and IsCellFree treat as the end
// of the way down.
std::shared_ptr<CBDBlocksRow> CBallDropMinigame::GetRowByNumber(int number) const
{
    for (const std::weak_ptr<CBDBlocksRow>& entry : m_rows)
        if (const std::shared_ptr<CBDBlocksRow> row = entry.lock(); row && row->GetRowNumber() == number)
            return row;
    return nullptr;
}

// The one gate for clicks, new drags, drops and checks: true while a row is held or any ball or
// row is in flight.
bool CBallDropMinigame::IsBoardBusy() const
{
    if (m_dragActive)
        return true;
    for (const std::weak_ptr<CBDBall>& entry : m_balls)
        if (const std::shared_ptr<CBDBall> ball = entry.lock(); ball && ball->IsFlying())
            return true;
    for (const std::weak_ptr<CBDBlocksRow>& entry : m_rows)
        if (const std::shared_ptr<CBDBlocksRow> row = entry.lock(); row && row->IsFlying())
            return true;
    return false;
}

// Expects a board at rest. The row and its balls fly for the same time and so move as one.
void CBallDropMinigame::ShiftRow(const std::shared_ptr<CBDBlocksRow>& row, bool left)
{
    if (!row)
        return;
    // With a maximum of 2, a row at shift 2 refuses another step to the right (3) but takes one to
    // the left (1).
    const int shift = row->GetCurrentShift() + (left ? -1 : 1);
    if (std::abs(shift) > GetMaxRowShift())
        return;
    row->AnimateShift(left);
    for (const std::weak_ptr<CBDBall>& entry : m_balls)
        if (const std::shared_ptr<CBDBall> ball = entry.lock(); ball && ball->GetRow() == row->GetRowNumber())
            ball->ShiftWithRow(left);
}

// Shifts positions on screen only. The balls' cells are counted within the row, so they stay right
// when the whole row moves.
void CBallDropMinigame::MoveBallsInRow(float dx, int rowNumber)
{
    for (const std::weak_ptr<CBDBall>& entry : m_balls)
        if (const std::shared_ptr<CBDBall> ball = entry.lock(); ball && ball->GetRow() == rowNumber)
            ball->SetPosition(ball->GetPosition() + vec2(dx, 0.0f));
}

// Takes a board column, not a cell of the row. When the answer is false, ball tells a cell held by
// another ball from one that is blocked, and Fall needs that difference to count balls and stop at
// walls.
bool CBallDropMinigame::IsCellFree(int rowNumber, int column, bool& ball) const
{
    ball = false;
    const std::shared_ptr<CBDBlocksRow> row = GetRowByNumber(rowNumber);
    if (!row || !row->IsCellEmpty(column - row->GetCurrentShift()))
        return false;
    for (const std::weak_ptr<CBDBall>& entry : m_balls)
    {
        const std::shared_ptr<CBDBall> other = entry.lock();
        if (!other)
            continue;
        const std::shared_ptr<CBDBlocksRow> otherRow = GetRowByNumber(other->GetRow());
        if (!otherRow)
            return false;
        // Both sides are board columns: a ball in cell 2 of a row shifted by +1 holds column 3.
        if (other->GetRow() == rowNumber &&
            column == WithinBoard(other->GetPositionInRow()) + otherRow->GetCurrentShift())
        {
            ball = true;
            return false;
        }
    }
    return true;
}

void CBallDropMinigame::DropBalls()
{
    // A finished board stays as it was left.
    if (m_resetting || IsFinished() || IsBoardBusy())
        return;
    // The busy test is made once, before the loop. Asked again for each ball, it would let the
    // first falling ball hold back all the others.
    for (const std::weak_ptr<CBDBall>& entry : m_balls)
        if (const std::shared_ptr<CBDBall> ball = entry.lock())
            ball->Fall();
}

// Sums up the living balls in one pass. A ball that is not proper on the bottom row means lost, a
// proper one elsewhere means unsolved; the two other cases leave no mark.
CBallDropMinigame::SBottomRow CBallDropMinigame::ReadBottomRow() const
{
    SBottomRow result;
    for (const std::weak_ptr<CBDBall>& entry : m_balls)
    {
        const std::shared_ptr<CBDBall> ball = entry.lock();
        if (!ball)
            continue;
        ++result.living;
        bool proper = false;
        const bool bottom = ball->IsOnBottomRow(proper);
        if (bottom && !proper)
            result.lost = true;
        else if (!bottom && proper)
            result.unsolved = true;
    }
    return result;
}

void CBallDropMinigame::CheckBottomRow()
{
    if (m_resetting || IsFinished() || IsBoardBusy())
        return;
    const SBottomRow row = ReadBottomRow();
    // A wrong ball at the bottom outweighs everything else: the event fires and the game is not
    // finished, even if all proper balls have arrived.
    if (row.lost)
    {
        FireActionsOfProperty(kNotProperEvent);
        return;
    }
    if (!row.unsolved || row.living == 0)
        FinishGame();
}

// Only reports and fires nothing. Unlike CheckBottomRow, it asks for at least one living ball, so
// a board without balls does not stand solved.
bool CBallDropMinigame::StandsSolved() const
{
    if (IsBoardBusy())
        return false;
    const SBottomRow row = ReadBottomRow();
    return row.living > 0 && !row.lost && !row.unsolved;
}

void CBallDropMinigame::Reset()
{
    if (m_resetting)
        return;
    // Resetting a flying piece completes its flight, and the landing calls CheckBottomRow and
    // DropBalls. The flag keeps both quiet while some pieces are back at the start and others are
    // not, and it also turns away a nested Reset.
    m_resetting = true;
    for (const std::weak_ptr<CBDBlocksRow>& entry : m_rows)
        if (const std::shared_ptr<CBDBlocksRow> row = entry.lock())
            row->ResetShift();
    for (const std::weak_ptr<CBDBall>& entry : m_balls)
        if (const std::shared_ptr<CBDBall> ball = entry.lock())
            ball->ResetToStart();
    m_resetting = false;
}

void CBallDropMinigame::AutoSolve()
{
    // Finished first, so the flights the reset completes test and drop nothing.
    CBaseMinigame::AutoSolve();
    // Puts every row at shift 0, so below a cell's index is also its board column and gives its x
    // directly: cell 3 with blocks of 50 is at x 150.
    Reset();
    const int bottom = int(m_rows.size()) - 1;
    const std::shared_ptr<CBDBlocksRow> row = GetRowByNumber(bottom);
    if (!row)
        return;
    // Kept across the balls and not restarted, so each search goes on after the last cell tried.
    // On a bottom row "#__#" free of balls, the first proper ball takes cell 1 and the second cell
    // 2.
    int cell = 0;
    const int count = int(row->GetCells().size());
    for (const std::weak_ptr<CBDBall>& entry : m_balls)
    {
        const std::shared_ptr<CBDBall> ball = entry.lock();
        if (!ball || !ball->IsProper())
            continue;
        // When the free cells run out, the remaining proper balls stay at their start cells.
        while (cell < count)
        {
            bool occupied = false;
            const int index = cell++;
            if (!IsCellFree(bottom, index, occupied))
                continue;
            // The ball counts as standing there, so no later entry lets it
            // fall below the board.
            ball->PlaceInCell(bottom, index, vec2(float(index) * m_blockSize, float(bottom) * m_blockSize));
            break;
        }
    }
}

void RegisterBallDropClasses()
{
    CBDControllButton::GetStaticTypeInfo();
    CBDBall::GetStaticTypeInfo();
    CBDBlocksRow::GetStaticTypeInfo();
    CBallDropMinigame::GetStaticTypeInfo();
}

std::shared_ptr<CBallDropMinigame> CBallDropMinigame::GetSelf()
{
    return std::dynamic_pointer_cast<CBallDropMinigame>(GetSharedSelf());
}
} // namespace Tarvo

/*
 * Runs a puzzle on a grid where a selected ball rolls in a straight line until something stops it,
 * and the board is solved when each finish point holds a ball of its pattern. GenerateBoard builds
 * the pieces from a text, and CollectPieces finds them again at set-up. Clicks travel from a piece
 * to its minigame: OnBallClicked selects a ball and shows arrows, MoveSelectedBall starts the
 * flight, and the ball's OnFlightFinished writes its new cell before OnBallStopped tests for the
 * finish. The grid rules read the cells stored in the pieces, not their places on screen.
 * m_rolling blocks clicks while a ball is under way.
 */
#include "minigames/rolling_balls/RollingBalls.h"

#include "kernel/Log.h"
#include "kernel/Utilities.h"
#include "minigames/core/DescriptionLimits.h"
#include "minigames/core/MinigameLookup.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "scene/Hierarchy.h"
#include "widgets/WidgetSupport.h"

#include <algorithm>
#include <cmath>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CRBObject, 0)
TARVO_IMPLEMENT_CLASS(CRBObstacle, 0)
TARVO_IMPLEMENT_CLASS(CRBBall, 0)
TARVO_IMPLEMENT_CLASS(CRBFinishPoint, 0)
TARVO_IMPLEMENT_CLASS(CRBMoveButton, 0)
TARVO_IMPLEMENT_CLASS(CRollingBallsMinigame, 0)

namespace
{
// Serves as the field's name, as the name OnPropertyChange compares and as the label in log
// messages, so these have to stay one constant.
constexpr const char* kRollingBoardDescription = "Board description";
constexpr const char* kRollingBoardWidth = "Board Width";
constexpr const char* kRollingBoardHeight = "Board Height";
constexpr const char* kRollingBallSpeed = "Ball speed";
constexpr const char* kRollingUnknownCharacter = "Unknown character found while parsing rolling balls board.";
// GenerateBoard gives the button made from entry i the type i, so this order has to stay in step
// with the direction values of CRBMoveButton.
constexpr const char* kRollingButtonNames[4] = {"MoveButton_Up", "MoveButton_Down", "MoveButton_Left",
                                                "MoveButton_Right"};

template <class T>
std::shared_ptr<T> MakeRollingPiece(CHierarchyObject& parent, const std::string& name, const char* className)
{
    // Empty when the child was not made or is of another class; GenerateBoard tests for that
    // before it lists or places the piece.
    return std::dynamic_pointer_cast<T>(parent.CreateChild(name, className));
}

// The pieces of a list that are still on the board, in its order: one
// deleted (by hand, in the editor) is gone or has left the tree.
template <class T> std::vector<std::shared_ptr<T>> LiveRollingPieces(const std::vector<std::weak_ptr<T>>& list)
{
    // The result holds shared pointers, so the pieces stay alive while a caller walks the list,
    // even if the tree lets go of one meanwhile.
    std::vector<std::shared_ptr<T>> out;
    out.reserve(list.size());
    for (const std::weak_ptr<T>& entry : list)
        if (std::shared_ptr<T> piece = entry.lock(); piece && piece->GetParentObject())
            out.push_back(std::move(piece));
    return out;
}

// A left click or a touch on a piece goes to its minigame's handler; other
// buttons and a piece without a minigame do nothing.
template <class Piece>
void PassRollingClick(Piece& piece, int kind, void (CRollingBallsMinigame::*handler)(const std::shared_ptr<Piece>&))
{
    if (kind != ClickLeft && kind != ClickTouch)
        return;
    if (const std::shared_ptr<CRollingBallsMinigame> minigame = piece.GetMinigame())
        ((*minigame).*handler)(std::static_pointer_cast<Piece>(piece.GetSharedSelf()));
}

// The text's rows: "\n" (typed as backslash and n too) separates them, so a
// text ending in a line break has a last, empty row and an empty text none.
std::vector<std::string> RollingBoardRows(std::string text)
{
    // Unescaping has to come before the split, or a text with typed line breaks would stay a
    // single row. Typed as "#.@\n.._" it gives two rows of three cells.
    Util::Unescape(text);
    std::vector<std::string> rows;
    Util::Split(text, rows, "\n", false);
    return rows;
}
} // namespace

// ---- CRBObject

bool CRBObject::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CRBObject;
    type->AddField(CreateClassField("", "Board position X", &C::m_column));
    type->AddField(CreateClassField("", "Board position Y", &C::m_row));
    return true;
}

CRBObject::CRBObject() = default;
CRBObject::~CRBObject()
{
    m_owner.reset();
}

// Changes the stored cell alone; the widget stays where it is drawn. Callers that move a piece at
// once set its position as well.
void CRBObject::SetBoardPosition(int column, int row)
{
    m_column = column;
    m_row = row;
}

std::shared_ptr<CRollingBallsMinigame> CRBObject::GetMinigame()
{
    return FindOwningMinigame(*this, m_owner);
}

// ---- CRBObstacle

bool CRBObstacle::RegisterFields(const std::shared_ptr<CClassTypeInfo>& /*type*/)
{
    // An obstacle adds no fields to the cell it inherits. Its class is what sets it apart when
    // CollectPieces sorts the pieces into lists.
    return true;
}

CRBObstacle::CRBObstacle() = default;
CRBObstacle::~CRBObstacle() = default;

// ---- CRBBall

bool CRBBall::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CRBBall;
    SetFieldDescription(type->AddField(CreateClassField("", "Pattern", &C::m_pattern)),
                        "This pattern must match finish point correct pattern to finish the game.");
    type->AddField(CreateClassField("", "Board start position X", &C::m_startColumn));
    type->AddField(CreateClassField("", "Board start position Y", &C::m_startRow));
    return true;
}

CRBBall::CRBBall() = default;
CRBBall::~CRBBall() = default;

// The cell ResetBoard puts the ball back on; rolling never changes it.
void CRBBall::SetStartCell(int column, int row)
{
    m_startColumn = column;
    m_startRow = row;
}

// Set before a flight starts, because OnFlightFinished takes the ball's new cell from here.
void CRBBall::SetTargetCell(const std::pair<int, int>& cell)
{
    m_targetColumn = cell.first;
    m_targetRow = cell.second;
}

// Until this runs, the ball still counts as standing on the cell it left. The new cell has to be
// written before OnBallStopped, which places the arrows and tests for the finish from it. Without
// a minigame the cell stays as it was.
void CRBBall::OnFlightFinished()
{
    const std::shared_ptr<CRollingBallsMinigame> minigame = GetMinigame();
    if (!minigame)
        return;
    SetBoardPosition(m_targetColumn, m_targetRow);
    minigame->OnBallStopped(std::static_pointer_cast<CRBBall>(GetSharedSelf()));
}

void CRBBall::Click(int kind, const vec2& position)
{
    // The widget's own click handling runs first and for every kind of click; the filter for left
    // click and touch applies to the puzzle's part alone.
    CWidget::Click(kind, position);
    PassRollingClick(*this, kind, &CRollingBallsMinigame::OnBallClicked);
}

// ---- CRBFinishPoint

bool CRBFinishPoint::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetFieldDescription(type->AddField(CreateClassField("", "Correct Pattern", &CRBFinishPoint::m_correctPattern)),
                        "This pattern must match ball pattern to finish the game.");
    return true;
}

CRBFinishPoint::CRBFinishPoint() = default;
CRBFinishPoint::~CRBFinishPoint() = default;

// ---- CRBMoveButton

bool CRBMoveButton::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Button Type", &CRBMoveButton::m_buttonType));
    return true;
}

CRBMoveButton::CRBMoveButton() = default;
CRBMoveButton::~CRBMoveButton() = default;

void CRBMoveButton::Click(int kind, const vec2& position)
{
    CWidget::Click(kind, position);
    PassRollingClick(*this, kind, &CRollingBallsMinigame::MoveSelectedBall);
}

// ---- CRollingBallsMinigame

bool CRollingBallsMinigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CRollingBallsMinigame;
    SetFieldDescription(type->AddField(CreateClassField("", kRollingBoardDescription, &C::m_description)),
                        "Description of the board. Your board will be generated automatically after changing this "
                        "field.\nLegend:\n# - wall\n@ - ball\n_ - finish point\n. - empty field");
    SetFieldDescription(type->AddField(CreateClassField("", "Object size", &C::m_objectSize)),
                        "Size of a single object on board.");
    type->AddField(CreateClassField("", kRollingBoardWidth, &C::m_boardWidth));
    type->AddField(CreateClassField("", kRollingBoardHeight, &C::m_boardHeight));
    AddImageFileField(type, CreateClassField("", "Obstacle Textures", &C::m_obstacleTexture),
                      "Default texture for obstacles objects.");
    AddImageFileField(type, CreateClassField("", "Ball Textures", &C::m_ballTexture),
                      "Default texture for ball objects.");
    AddImageFileField(type, CreateClassField("", "Finish Point Textures", &C::m_finishTexture),
                      "Default texture for finish point objects.");
    AddImageFileField(type, CreateClassField("", "Move Button Textures", &C::m_buttonTexture),
                      "Default texture for move button objects.");
    SetFieldDescription(type->AddField(CreateClassField("", kRollingBallSpeed, &C::m_ballSpeed)),
                        "Speed of the ball in pixels per second.");
    // The selection survives a save: after a load its arrows show again.
    ApplyFieldFlags(type->AddField(CreateClassField("", "Selected ball", &C::m_selectedBall)), kFieldReadOnly);
    // Makes the reset callable by name through reflection.
    type->AddFunction(CreateFunctionDef("ResetBoard", &C::ResetBoard, 0));
    return true;
}

CRollingBallsMinigame::CRollingBallsMinigame() = default;
CRollingBallsMinigame::~CRollingBallsMinigame() = default;

// The one place where cells become positions: with an object size of 64, column 3 and row 2 give
// (192, 128). Rows grow with y, so a roll up lowers the row number.
vec2 CRollingBallsMinigame::CellPosition(int column, int row) const
{
    return vec2(float(column) * m_objectSize, float(row) * m_objectSize);
}

// Negative sizes become 0, which leaves no cell inside the board. The speed test is written as
// "not at least the minimum" because a comparison with NaN is false, so NaN is raised too, which a
// plain "less than" would let through.
void CRollingBallsMinigame::ClampFields()
{
    m_boardWidth = std::max(0, m_boardWidth);
    m_boardHeight = std::max(0, m_boardHeight);
    // A speed that is not above the minimum (or not a number) would start no
    // roll at all.
    if (!(m_ballSpeed >= kMinBallSpeed))
    {
        TARVO_LOG_WARNING(0, "Rolling balls %s: \"%s\" %g is raised to %g", GetFullName().c_str(), kRollingBallSpeed,
                          double(m_ballSpeed), double(kMinBallSpeed));
        m_ballSpeed = kMinBallSpeed;
    }
}

// Drops the weak references and nothing else; the pieces themselves belong to the tree.
void CRollingBallsMinigame::ClearLists()
{
    m_obstacles.clear();
    m_balls.clear();
    m_finishPoints.clear();
    m_moveButtons.clear();
}

// Rebuilds the whole board from the text: new groups, four hidden arrows, then one piece for each
// cell that needs one. Running state is cleared before anything can return early, so a failed
// build leaves no selection and no roll behind.
void CRollingBallsMinigame::GenerateBoard()
{
    const std::shared_ptr<CHierarchyObject> obstacles = RemakeChildGroup(*this, "Obstacles");
    const std::shared_ptr<CHierarchyObject> finishPoints = RemakeChildGroup(*this, "FinishPoints");
    const std::shared_ptr<CHierarchyObject> balls = RemakeChildGroup(*this, "Balls");
    const std::shared_ptr<CHierarchyObject> buttons = RemakeChildGroup(*this, "MoveButtons");
    ClearLists();
    // The old pieces are gone: a roll under way lost its ball, whose end would
    // never come and would leave every later click ignored.
    Select(nullptr);
    m_rolling = false;
    if (!obstacles || !finishPoints || !balls || !buttons)
    {
        TARVO_LOG_ERROR(0, "Rolling balls %s: the board's groups could not be made", GetFullName().c_str());
        return;
    }
    const float size = m_objectSize;
    for (int i = 0; i < 4; ++i)
    {
        const std::shared_ptr<CRBMoveButton> button =
            MakeRollingPiece<CRBMoveButton>(*buttons, kRollingButtonNames[i], "CRBMoveButton");
        if (!button)
            continue;
        button->SetButtonType(i);
        button->SetWidth(size);
        button->SetHeight(size);
        // The arrows are parked in a column, one object size apart, and stay hidden;
        // ShowMoveButtons moves one to its cell before showing it.
        button->SetPosition(vec2(0.0f, float(i) * size));
        button->SetTextureName(m_buttonTexture);
        button->SetVisible(false);
        m_moveButtons.push_back(button);
    }
    std::vector<std::string> rows;
    // A refused text leaves the rows empty, so the board is built with its arrows but without
    // pieces, and its height becomes 0.
    if (CheckDescriptionLength(*this, kRollingBoardDescription, m_description))
        rows = RollingBoardRows(m_description);
    // The widest row is measured before any piece is made, so that a grid that is refused creates
    // none.
    size_t widest = 0;
    for (const std::string& row : rows)
        widest = std::max(widest, row.size());
    if (!CheckDescriptionGrid(*this, kRollingBoardDescription, widest, rows.size()))
        rows.clear();
    // The height follows the text exactly, while the width only grows: a text five characters wide
    // on a board of width 8 leaves it at 8. A line break at the end adds an empty row, so "#@."
    // followed by one gives a height of 2.
    m_boardHeight = int(rows.size());
    for (const std::string& row : rows)
        m_boardWidth = std::max(m_boardWidth, int(row.size()));
    // Counts every character, empty fields and unknown ones too, so the names are unique on the
    // board: "#.@" makes Obstacle1 and Ball3.
    int number = 0;
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c)
        {
            ++number;
            const char character = rows[r][c];
            const std::string suffix = std::to_string(number);
            // The branches below fill in the piece and its texture, so that size, place and cell
            // are set once for all three kinds. The texture is set in each branch that can give a
            // piece, so it is not null when it is used.
            std::shared_ptr<CRBObject> piece;
            const std::string* texture = nullptr;
            if (character == '#')
            {
                auto obstacle = MakeRollingPiece<CRBObstacle>(*obstacles, "Obstacle" + suffix, "CRBObstacle");
                if (obstacle)
                    m_obstacles.push_back(obstacle);
                piece = obstacle;
                texture = &m_obstacleTexture;
            }
            else if (character == '_')
            {
                auto point = MakeRollingPiece<CRBFinishPoint>(*finishPoints, "FinishPoint" + suffix, "CRBFinishPoint");
                if (point)
                    m_finishPoints.push_back(point);
                piece = point;
                texture = &m_finishTexture;
            }
            else if (character == '@')
            {
                auto ball = MakeRollingPiece<CRBBall>(*balls, "Ball" + suffix, "CRBBall");
                if (ball)
                {
                    // Remembers the cell from the text for ResetBoard; the current cell is set
                    // further down with the other pieces.
                    ball->SetStartCell(int(c), int(r));
                    m_balls.push_back(ball);
                }
                piece = ball;
                texture = &m_ballTexture;
            }
            else if (character != '.')
            {
                // A control character (a carriage return, a tab) is named by
                // its code so that the log line stays one clean line.
                const unsigned char code = static_cast<unsigned char>(character);
                const std::string shown = code >= 32 && code < 127 ? std::string("'") + character + "'"
                                                                   : "character " + std::to_string(code);
                TARVO_LOG_WARNING(0, "%s (rolling balls %s, row %zu, column %zu: %s)", kRollingUnknownCharacter,
                                  GetFullName().c_str(), r, c, shown.c_str());
                // An unknown character is treated as an empty field after its warning: it keeps
                // its column, so the pieces to its right do not shift.
                continue;
            }
            if (!piece)
                continue;
            piece->SetWidth(size);
            piece->SetHeight(size);
            piece->SetPosition(CellPosition(int(c), int(r)));
            piece->SetBoardPosition(int(c), int(r));
            piece->SetTextureName(*texture);
        }
}

// Rebuilds the lists from the tree, which also covers a board that was loaded and not generated in
// this run. The arrows start hidden, and InitializeGame shows them again if a selection was kept.
void CRollingBallsMinigame::CollectPieces()
{
    // A board regenerated earlier in the same run listed its pieces already.
    ClearLists();
    CollectOfClass<CRBObstacle>(*this, m_obstacles);
    CollectOfClass<CRBBall>(*this, m_balls);
    CollectOfClass<CRBFinishPoint>(*this, m_finishPoints);
    CollectOfClass<CRBMoveButton>(*this, m_moveButtons);
    HideMoveButtons();
}

// Cells outside the board are not free, which keeps arrows off the edges. Finish points are not
// asked about, since a ball may stand on one.
bool CRollingBallsMinigame::IsCellFree(int column, int row) const
{
    if (column < 0 || column >= m_boardWidth || row < 0 || row >= m_boardHeight)
        return false;
    // Generic so that it takes both the list of obstacles and the list of balls, which differ in
    // their element type.
    const auto holds = [column, row](const auto& list)
    {
        for (const auto& piece : LiveRollingPieces(list))
            if (piece->GetBoardPosition() == std::make_pair(column, row))
                return true;
        return false;
    };
    return !holds(m_obstacles) && !holds(m_balls);
}

// Sets all four arrows anew for the given cell, so none is left over from an earlier one. For a
// ball at column 0 the left arrow would stand at column -1, which is not free, and it is hidden.
void CRollingBallsMinigame::ShowMoveButtons(int column, int row)
{
    for (const std::shared_ptr<CRBMoveButton>& button : LiveRollingPieces(m_moveButtons))
    {
        int c = column;
        int r = row;
        switch (button->GetButtonType())
        {
        case CRBMoveButton::kUp: --r; break;
        case CRBMoveButton::kDown: ++r; break;
        case CRBMoveButton::kLeft: --c; break;
        case CRBMoveButton::kRight: ++c; break;
        default:
            // An arrow of no direction has no neighbour to show on.
            button->SetVisible(false);
            continue;
        }
        if (IsCellFree(c, r))
        {
            button->SetPosition(CellPosition(c, r));
            button->SetVisible(true);
        }
        else
            button->SetVisible(false);
    }
}

void CRollingBallsMinigame::HideMoveButtons()
{
    for (const std::shared_ptr<CRBMoveButton>& button : LiveRollingPieces(m_moveButtons))
        button->SetVisible(false);
}

void CRollingBallsMinigame::OnBallClicked(const std::shared_ptr<CRBBall>& ball)
{
    if (!IsActive() || !ball || m_rolling)
        return;
    // A second click on the selected ball takes the selection back. A click on another ball moves
    // the selection there without the need to clear it first.
    if (m_selected.lock() == ball)
    {
        Select(nullptr);
        HideMoveButtons();
        return;
    }
    Select(ball);
    const auto [column, row] = ball->GetBoardPosition();
    ShowMoveButtons(column, row);
}

// Starts from the board's edge and lets each blocker in the way pull the target nearer. On a board
// 8 wide, a ball at (2, 1) rolling right starts with column 7; an obstacle at (5, 1) makes it 4,
// and a ball at (4, 1) makes it 3. The order of the blockers does not matter. Finish points do not
// stop a roll.
std::pair<int, int> CRollingBallsMinigame::FindRollTarget(int x, int y, int direction) const
{
    std::pair<int, int> target{x, y};
    // A blocker counts if it is in the same row or column, strictly ahead of the ball and not
    // beyond the target found so far. The strict test also leaves out the rolling ball itself,
    // which is in the list of balls.
    const auto visit = [&](const std::pair<int, int>& blocker)
    {
        const auto [bx, by] = blocker;
        switch (direction)
        {
        case CRBMoveButton::kUp:
            if (bx == x && by < y && by >= target.second)
                target.second = by + 1;
            break;
        case CRBMoveButton::kDown:
            if (bx == x && by > y && by <= target.second)
                target.second = by - 1;
            break;
        case CRBMoveButton::kLeft:
            if (by == y && bx < x && bx >= target.first)
                target.first = bx + 1;
            break;
        case CRBMoveButton::kRight:
            if (by == y && bx > x && bx <= target.first)
                target.first = bx - 1;
            break;
        default: break;
        }
    };
    // Only the coordinate along the direction changes; the other keeps the ball's value. An
    // unknown direction answers the starting cell.
    switch (direction)
    {
    case CRBMoveButton::kUp: target.second = 0; break;
    case CRBMoveButton::kDown: target.second = m_boardHeight - 1; break;
    case CRBMoveButton::kLeft: target.first = 0; break;
    case CRBMoveButton::kRight: target.first = m_boardWidth - 1; break;
    default: return target;
    }
    for (const std::shared_ptr<CRBObstacle>& obstacle : LiveRollingPieces(m_obstacles))
        visit(obstacle->GetBoardPosition());
    for (const std::shared_ptr<CRBBall>& ball : LiveRollingPieces(m_balls))
        visit(ball->GetBoardPosition());
    return target;
}

// Ignored without a selected ball, while a ball rolls or when the game is not active. The ball's
// stored cell stays the old one during the flight; the target waits in the ball until the flight
// ends.
void CRollingBallsMinigame::MoveSelectedBall(const std::shared_ptr<CRBMoveButton>& button)
{
    const std::shared_ptr<CRBBall> ball = m_selected.lock();
    if (!IsActive() || !button || !ball || m_rolling)
        return;
    const int direction = button->GetButtonType();
    // An arrow of no direction rolls nothing.
    if (direction < CRBMoveButton::kUp || direction > CRBMoveButton::kRight)
        return;
    HideMoveButtons();
    const auto [column, row] = ball->GetBoardPosition();
    const std::pair<int, int> target = FindRollTarget(column, row, direction);
    // Both the flag and the target have to be set before the flight starts, because the end of the
    // flight clears the one and reads the other.
    m_rolling = true;
    ball->SetTargetCell(target);
    ball->StartFlight(ball->GetPosition(), CellPosition(target.first, target.second), m_ballSpeed, false, 1);
    // If the flight had already ended inside StartFlight, OnBallStopped would have cleared
    // m_rolling. A ball that is not flying while the flag is still set therefore never started.
    if (!ball->IsFlying() && m_rolling && m_selected.lock() == ball)
    {
        // No flight means no end of flight: the roll ends here, the ball
        // stays on its cell.
        TARVO_LOG_ERROR(0, "Rolling balls %s: %s could not roll from (%d, %d) to (%d, %d) at \"%s\" %g",
                        GetFullName().c_str(), ball->GetName().c_str(), column, row, target.first, target.second,
                        kRollingBallSpeed, double(m_ballSpeed));
        // The target is put back to the ball's own cell, so it does not keep one it never reached.
        // The direct call then clears m_rolling, which would otherwise block every later click.
        ball->SetTargetCell({column, row});
        OnBallStopped(ball);
    }
}

// Works from the selection and not from the ball passed in: the arrows go round the selected
// ball's new cell, ready for the next move. With nothing selected no arrows are shown, but the
// roll still ends and the finish is still tested.
void CRollingBallsMinigame::OnBallStopped(const std::shared_ptr<CRBBall>& /*ball*/)
{
    if (const std::shared_ptr<CRBBall> selected = m_selected.lock())
    {
        const auto [column, row] = selected->GetBoardPosition();
        ShowMoveButtons(column, row);
    }
    m_rolling = false;
    if (IsSolved())
    {
        // Takes back the arrows shown a moment ago, so that none is left on a finished board.
        HideMoveButtons();
        FinishGame();
    }
}

void CRollingBallsMinigame::ResetBoard()
{
    // A roll still running ends first, with all it brings: the roll that
    // solves the board finishes the game.
    for (const std::shared_ptr<CRBBall>& ball : LiveRollingPieces(m_balls))
    {
        if (ball->IsFlying())
            ball->FastForward();
        // Read and written after the fast forward, because the end of a roll stores its target as
        // the ball's cell and would overwrite the start cell.
        const auto [column, row] = ball->GetStartCell();
        ball->SetBoardPosition(column, row);
        ball->SetPosition(CellPosition(column, row));
    }
    // Comes after the loop, since a roll ended there shows the arrows round the selected ball
    // again.
    Select(nullptr);
    HideMoveButtons();
}

// Each finish point needs a ball on its own cell with an equal pattern. Balls left over may stand
// anywhere, and a ball on a point of another pattern does not count. With no finish points left
// there is nothing to fail, and the answer is true.
bool CRollingBallsMinigame::IsSolved() const
{
    // Fetched once, so that the list is not built again for each finish point.
    const std::vector<std::shared_ptr<CRBBall>> balls = LiveRollingPieces(m_balls);
    for (const std::shared_ptr<CRBFinishPoint>& point : LiveRollingPieces(m_finishPoints))
    {
        const bool held = std::any_of(balls.begin(), balls.end(),
                                      [&point](const std::shared_ptr<CRBBall>& ball)
                                      {
                                          return ball->GetBoardPosition() == point->GetBoardPosition() &&
                                                 ball->GetPattern() == point->GetCorrectPattern();
                                      });
        if (!held)
            return false;
    }
    return true;
}

void CRollingBallsMinigame::AutoSolve()
{
    const std::vector<std::shared_ptr<CRBBall>> balls = LiveRollingPieces(m_balls);
    // Rolls under way are ended first, or a flight would go on moving a ball after it has been
    // placed.
    for (const std::shared_ptr<CRBBall>& ball : balls)
        if (ball->IsFlying())
            ball->FastForward();
    // Marks balls already given to a point. With two points and two balls of the same pattern, the
    // first point takes the first ball and the second point the other; without the marks both
    // would take the first. A point with no ball left for its pattern stays empty.
    std::vector<bool> placed(balls.size(), false);
    for (const std::shared_ptr<CRBFinishPoint>& point : LiveRollingPieces(m_finishPoints))
        for (size_t i = 0; i < balls.size(); ++i)
            if (!placed[i] && balls[i]->GetPattern() == point->GetCorrectPattern())
            {
                const auto [column, row] = point->GetBoardPosition();
                balls[i]->SetPosition(CellPosition(column, row));
                placed[i] = true;
                break;
            }
    HideMoveButtons();
    CBaseMinigame::AutoSolve();
}

void CRollingBallsMinigame::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CBaseMinigame::OnPropertyChange(field);
    // Comes before GenerateBoard, which takes the present width as the least width of the new
    // board.
    ClampFields();
    if (IsFieldNamed(field, kRollingBoardDescription))
        GenerateBoard();
}

// Loaded values get the same limits as edited ones. The board is not generated again here, so
// pieces changed by hand and balls that have moved are kept.
void CRollingBallsMinigame::OnLoad()
{
    CBaseMinigame::OnLoad();
    ClampFields();
}

void CRollingBallsMinigame::InitializeGame()
{
    // The base class goes first and the pieces are collected next, because the selection below is
    // checked against the list of balls.
    CBaseMinigame::InitializeGame();
    CollectPieces();
    // A load keeps the selected ball: its arrows show around its cell again,
    // unless the board's finish came while the game was saved (its last roll
    // ended it; it finishes at its first frame, with no arrows).
    const std::shared_ptr<CRBBall> kept = IsFirstTimeInitialized() ? nullptr : m_selectedBall.lock();
    const std::vector<std::shared_ptr<CRBBall>> balls = LiveRollingPieces(m_balls);
    if (IsFinishDue())
        HideMoveButtons();
    else if (kept && std::find(balls.begin(), balls.end(), kept) != balls.end())
    {
        // Assigned directly and not through Select, since m_selectedBall already refers to this
        // ball.
        m_selected = kept;
        const auto [column, row] = kept->GetBoardPosition();
        ShowMoveButtons(column, row);
    }
    else
        Select(nullptr);
}

// The lists and the selection are dropped before the base class takes the object down.
void CRollingBallsMinigame::Destroy()
{
    ClearLists();
    m_selected.reset();
    CBaseMinigame::Destroy();
}

// Keeps the two forms of the selection in step: m_selected is what the play code reads, and
// m_selectedBall is the field a save carries, written by GUID. Passing nullptr clears both. The
// arrows are left to the caller.
void CRollingBallsMinigame::Select(const std::shared_ptr<CRBBall>& ball)
{
    m_selected = ball;
    m_selectedBall.Reset();
    if (ball)
        m_selectedBall.SetGuid(ball->GetGUID());
}

// Fetching each descriptor registers its class. GenerateBoard and the editor's content name these
// classes by text, so a new kind of piece needs a line here too.
void RegisterRollingBallsClasses()
{
    CRBObject::GetStaticTypeInfo();
    CRBObstacle::GetStaticTypeInfo();
    CRBBall::GetStaticTypeInfo();
    CRBFinishPoint::GetStaticTypeInfo();
    CRBMoveButton::GetStaticTypeInfo();
    CRollingBallsMinigame::GetStaticTypeInfo();
}

// The cast is checked at run time, so an object of another class gives an empty pointer.
std::shared_ptr<CRBObject> CRBObject::GetSelf()
{
    return std::dynamic_pointer_cast<CRBObject>(GetSharedSelf());
}
} // namespace Tarvo

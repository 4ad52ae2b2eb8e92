// The sokoban's pieces: objects with a shape on the board, the blocks the
// player pushes and the player's figure.
#include "minigames/sokoban/Sokoban.h"

#include "kernel/Log.h"
#include "kernel/Utilities.h"
#include "minigames/core/DescriptionLimits.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "reflection/TriggerImpl.h"
#include "widgets/WidgetSupport.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CSokobanPlayer, 0)
TARVO_IMPLEMENT_CLASS(CSokobanObject, 4)
TARVO_IMPLEMENT_CLASS(CSokobanBlock, 0)

namespace
{
constexpr const char* kSokobanObjectLayout = "Object Layout";

// The doubled backslashes put a backslash and an "n" into the text, which LayoutLines reads as a
// line break. Only the first line holds a cell: the "O" and "X" of the legend stand on lines that
// begin with ";". The parsed shape is therefore the single offset (0, 0).
constexpr const char* kSokobanDefaultObject =
    "O\\n\\n; Legend:\\n;   O - Pivot\\n;   X - Influence field\\n;   <space> - Empty space\\n;\\n; Use ; at "
    "the beginning of the line for comments.\\n;\\n; Pivot is used to express position of the object.\\n;\\n";
} // namespace

// ---- CSokobanObject

bool CSokobanObject::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CSokobanObject;
    // The two coordinate names and "Is Initially Active" are repeated as literals in
    // OnPropertyChange. A rename here must be made there too, or an edit of the field no longer
    // reaches the board or the piece.
    SetFieldDescription(type->AddField(CreateClassField("", "Initial coordinate (X)", &C::m_initialX)),
                        "Initial X position on the grid.");
    SetFieldDescription(type->AddField(CreateClassField("", "Initial coordinate (Y)", &C::m_initialY)),
                        "Initial Y position on the grid.");
    SetFieldDescription(type->AddField(CreateClassField("", kSokobanObjectLayout, &C::m_layout)),
                        "Layout of the object.");
    SetFieldDescription(type->AddField(CreateClassField("", "Is Initially Active", &C::m_initiallyActive)),
                        "If checked, object is active by default.");
    SetFieldDescription(type->AddField(CreateClassField("", "Is Movable", &C::m_movable)),
                        "If checked, block can be moved.");
    SetFieldDescription(type->AddField(CreateClassField("", "Is Immune", &C::m_immune)),
                        "If checked, block should be immune to attacks.");
    SetFieldDescription(type->AddField(CreateClassField("", "Is Blocker", &C::m_blocker)),
                        "If checked, block stops attacks and sight of traps.");
    SetFieldDescription(type->AddField(CreateClassField("", "Show While Activating", &C::m_showWhileActivating)),
                        "If checked, object will be shown while activating.");
    SetFieldDescription(type->AddField(CreateClassField("", "Show Duration", &C::m_showDuration)),
                        "Time duration for show action.");
    SetFieldDescription(type->AddField(CreateClassField("", "Hide While Deactivating", &C::m_hideWhileDeactivating)),
                        "If checked, object will be hidden while deactivating.");
    SetFieldDescription(type->AddField(CreateClassField("", "Hide Duration", &C::m_hideDuration)),
                        "Time duration for hide action.");
    // Where the play has brought the piece: a save keeps it.
    AddCellFields(type);
    // m_active is the state in play and m_initiallyActive the set-up value. ResetActiveState
    // copies the second into the first, SetActive changes only the first.
    ApplyFieldFlags(type->AddField(CreateClassField("", "Active on board", &C::m_active)), kSavedStateFlags);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Figure rotation", &C::m_rotation)),
                    kSavedStateFlags | kFieldAngle);
    // Each name gets both an action list and a trigger, because FireSokobanEvent fires the two by
    // the same string. The Notify methods pass these strings as literals, so both places must
    // agree.
    for (const char* name : {"OnPushBegin", "OnPushEnd", "OnActivate", "OnDeactivate", "OnAttacked"})
    {
        AddActionListField(type, name);
        type->AddTrigger(CreateTriggerDef<void()>(name));
    }
    // Content switches the piece on and off the board.
    type->AddFunction(CreateFunctionDef("Activate", &C::Activate, 0));
    type->AddFunction(CreateFunctionDef("Deactivate", &C::Deactivate, 0));
    return true;
}

CSokobanObject::CSokobanObject() : m_layout(kSokobanDefaultObject) {}
CSokobanObject::~CSokobanObject() = default;

void CSokobanObject::FireSokobanEvent(const char* name)
{
    TARVO_LOG_DEBUG(0, "Sokoban event: %s", name);
    FireTrigger(name);
    FireActionsOfProperty(name);
}

// Works in two passes, since cells may come before the pivot: absolute positions are collected
// first, then the pivot is subtracted from each. With rows "XO" and "X" the cells are (0, 0), (1,
// 0) and (0, 1), the pivot is (1, 0), and the offsets become (-1, 0), (0, 0) and (-1, 1).
bool CSokobanObject::ParseShape(const std::string& text, std::vector<SokobanGridPoint>& shape) const
{
    if (!CheckDescriptionLength(*this, kSokobanObjectLayout, text))
        return false;
    int pivotX = -1, pivotY = -1;
    std::vector<SokobanGridPoint> found;
    int row = 0;
    for (const std::string& line : CSokobanBoard::LayoutLines(text))
    {
        // Only a ";" in the first column makes a comment; after a leading space it is an invalid
        // character and the parse fails. Skipped lines still reach the row count below, so "O", a
        // comment and "X" on three rows give the offset (0, 2) for the "X".
        if (!line.empty() && line[0] != ';')
            for (size_t column = 0; column < line.size(); ++column)
            {
                const char symbol = line[column];
                if (symbol == 'O')
                {
                    if (pivotX >= 0 || pivotY >= 0)
                    {
                        TARVO_LOG_ERROR(0, "Failed to parse sokoban object %s. Two or more pivots are defined.",
                                        GetFullName().c_str());
                        return false;
                    }
                    pivotX = int(column), pivotY = row;
                    // The pivot is a covered cell itself, so a successful parse yields at least
                    // the offset (0, 0).
                    found.emplace_back(int(column), row);
                }
                else if (symbol == 'X')
                    found.emplace_back(int(column), row);
                else if (!std::isspace(static_cast<unsigned char>(symbol)))
                {
                    TARVO_LOG_ERROR(0, "Failed to parse sokoban object %s. '%c' is not valid cell type.",
                                    GetFullName().c_str(), symbol);
                    return false;
                }
            }
        ++row;
    }
    // An empty text, or one of comments and blank lines only, also ends here as a failure.
    if (pivotX < 0)
    {
        TARVO_LOG_ERROR(0, "Failed to parse sokoban object %s. Pivot is not defined.", GetFullName().c_str());
        return false;
    }
    // The caller's offsets are touched only now, after every check has passed.
    shape.clear();
    for (const SokobanGridPoint& cell : found)
        shape.emplace_back(cell.first - pivotX, cell.second - pivotY);
    return true;
}

void CSokobanObject::InitializeOnBoard()
{
    m_initialized = true;
    // The result is not looked at: after a failed parse m_shape keeps what it held, whereas
    // ReloadShape empties it.
    ParseShape(m_layout, m_shape);
    // A piece a save kept stays on its cell. One read from the scene goes to
    // its initial cell but is not marked placed, so that the board's first
    // reset gives it its initial activity too (marked here, an inactive piece
    // stood on its cells until the minigame started, and a scene compiled
    // ahead kept the mark as if a save had made it).
    if (!IsPlaced())
    {
        m_cellX = m_initialX;
        m_cellY = m_initialY;
    }
    // Registration comes last, so the board is handed a piece whose shape and grid position are
    // already set.
    RegisterOnBoard();
}

void CSokobanObject::RegisterOnBoard()
{
    if (const std::shared_ptr<CSokobanBoard> board = GetBoard())
        board->NotifyBlockAdded(SelfPiece());
}

void CSokobanObject::UnregisterFromBoard()
{
    if (const std::shared_ptr<CSokobanBoard> board = GetBoard())
        board->NotifyBlockRemoved(SelfPiece());
}

void CSokobanObject::RequestBoardReset()
{
    // Called without an argument this is a reset to the start: pieces that a save kept on other
    // cells go back as well.
    if (const std::shared_ptr<CSokobanBoard> board = GetBoard())
        board->ResetBoard();
}

void CSokobanObject::ReloadShape()
{
    // A layout that fails to parse leaves no offsets at all, not even the pivot's, instead of the
    // previous shape.
    if (!ParseShape(m_layout, m_shape))
        m_shape.clear();
    RequestBoardReset();
}

// Writes the flag directly rather than through SetActive, so a reset fires neither "OnActivate"
// nor "OnDeactivate" and does not call back into the board. Without the matching show or hide
// option the visibility stays as it is.
void CSokobanObject::ResetActiveState()
{
    m_active = m_initiallyActive;
    if (m_active && m_showWhileActivating)
    {
        // Fully visible at once, whatever fade was running.
        StopFade();
        FadeIn(0.0f);
    }
    else if (!m_active && m_hideWhileDeactivating)
    {
        // Hidden at once, whatever fade was running: a piece shown while it
        // was active would otherwise stay in sight standing on no cell.
        StopFade();
        Hide();
    }
}

// Moves the piece on screen only; m_cellX and m_cellY are left alone.
void CSokobanObject::PlaceAt(const vec2& point)
{
    m_boardPosition = point;
    SetPosition(point);
    SetRotation(m_rotation);
    SetScale(vec2(1.0f, 1.0f));
}

void CSokobanObject::SetFigureRotation(float angle)
{
    // Kept in the field as well, because PlaceAt applies m_rotation again and a save stores it.
    m_rotation = angle;
    SetRotation(angle);
}

// The Notify methods change no state of the piece, they only fire the event. SetActive, for one,
// sets the flag before it calls them.
void CSokobanObject::NotifyPushBegin()
{
    FireSokobanEvent("OnPushBegin");
}
void CSokobanObject::NotifyPushEnd()
{
    FireSokobanEvent("OnPushEnd");
}
void CSokobanObject::NotifyActivated()
{
    FireSokobanEvent("OnActivate");
}
void CSokobanObject::NotifyDeacivated()
{
    FireSokobanEvent("OnDeactivate");
}
// Only reports the hit: m_immune is not consulted and the piece is not deactivated here.
void CSokobanObject::NotifyAttacked()
{
    FireSokobanEvent("OnAttacked");
}

void CSokobanObject::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CGameObject::OnPropertyChange(field);
    if (IsFieldNamed(field, kSokobanObjectLayout))
        ReloadShape();
    else if (IsFieldNamed(field, "Is Initially Active"))
        m_active = m_initiallyActive;
    else if (IsFieldNamed(field, "Initial coordinate (X)") || IsFieldNamed(field, "Initial coordinate (Y)"))
        RequestBoardReset();
}

void CSokobanObject::Activate()
{
    SetActive(true);
}

void CSokobanObject::Deactivate()
{
    SetActive(false);
}

void CSokobanObject::SetActive(bool active)
{
    // A repeated call does nothing, so events do not fire twice and a running fade is not
    // restarted.
    if (active == m_active)
        return;
    // The flag changes first and the board hears of it before the event fires. Actions wired to
    // the event therefore run with the new state in place, and one that asks for the same state
    // again returns at once.
    m_active = active;
    if (const std::shared_ptr<CSokobanBoard> board = GetBoard())
        board->OnObjectActivityChanged(SelfPiece());
    if (active)
    {
        NotifyActivated();
        if (!m_showWhileActivating)
            return;
        // Ends a fade-out still running, so that the two do not compete. A duration of 0 or less
        // shows the piece immediately.
        StopFade();
        if (m_showDuration > 0.0f)
            FadeIn(m_showDuration);
        else
            Show();
    }
    else
    {
        NotifyDeacivated();
        if (!m_hideWhileDeactivating)
            return;
        StopFade();
        if (m_hideDuration > 0.0f)
            FadeOut(m_hideDuration);
        else
            Hide();
    }
}

// ---- CSokobanBlock and CSokobanPlayer

bool CSokobanBlock::RegisterFields(const std::shared_ptr<CClassTypeInfo>& /*type*/)
{
    return true;
}

void CSokobanBlock::OnCreate(bool loading)
{
    CSokobanObject::OnCreate(loading);
    // The member starts out true in CSokobanObject, so a fresh block has to be switched off here.
    // When loading, the value is left alone.
    if (!loading)
        m_movable = false;
}

bool CSokobanPlayer::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    for (const char* name : {"OnMoveBegin", "OnMoveEnd", "OnEscape"})
    {
        AddActionListField(type, name);
        type->AddTrigger(CreateTriggerDef<void()>(name));
    }
    return true;
}

void CSokobanPlayer::NotifyMoveBegin()
{
    FireSokobanEvent("OnMoveBegin");
}
void CSokobanPlayer::NotifyMoveEnd()
{
    FireSokobanEvent("OnMoveEnd");
}
void CSokobanPlayer::NotifyEscape()
{
    FireSokobanEvent("OnEscape");
}
} // namespace Tarvo

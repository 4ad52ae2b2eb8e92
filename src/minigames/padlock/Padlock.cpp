/*
 * Runs a dial that flips numbered lamps until all of them are on. A button press reaches the
 * minigame as an event and becomes a turn request on the dial, which works out the start and end
 * angles once and then moves between them frame by frame. Arrival flips a lamp; the minigame
 * notices the result by polling the dial in its own update. The dial knows its lamps only after
 * they have been gathered, at a start or a load, and until then it counts as not open.
 */
#include "minigames/padlock/Padlock.h"

#include "kernel/Log.h"
#include "minigames/core/DescriptionLimits.h"
#include "minigames/core/MinigameLookup.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "widgets/WidgetSupport.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CPadlockMinigame, 0)
TARVO_IMPLEMENT_CLASS(CPadlockObject, 0)
TARVO_IMPLEMENT_CLASS(CPadlockPiece, 0)
TARVO_IMPLEMENT_CLASS(CPadlockButton, 0)

namespace
{
constexpr float kPadlockFullTurn = 6.2831855f;
// The registration and the button connections both use this constant, so the two names cannot
// drift apart.
constexpr const char* kPadlockButtonPressed = "PadlockButtonPressed";
} // namespace

// ---- CPadlockPiece

bool CPadlockPiece::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CPadlockPiece;
    // Arrival positions run from 0 to "Pieces count" - 1, so a turn never reaches a lamp numbered
    // outside that range.
    type->AddField(CreateClassField("", "Piece number", &C::m_pieceNumber));
    AddImageFileField(type, CreateClassField("", "Texture - state 0", &C::m_textureOff));
    AddImageFileField(type, CreateClassField("", "Texture - state 1", &C::m_textureOn));
    type->AddField(CreateClassField("", "Initial state", &C::m_initialState));
    ApplyFieldFlags(type->AddField(CreateClassField("", "Current state", &C::m_currentState)), kFieldReadOnly);
    return true;
}

CPadlockPiece::CPadlockPiece() = default;
CPadlockPiece::~CPadlockPiece() = default;

void CPadlockPiece::ApplyStateTexture()
{
    SetTextureName(m_currentState == 0 ? m_textureOff : m_textureOn);
}

void CPadlockPiece::Toggle()
{
    m_currentState = m_currentState == 1 ? 0 : 1;
    ApplyStateTexture();
}

void CPadlockPiece::SetOn()
{
    m_currentState = 1;
    ApplyStateTexture();
}

void CPadlockPiece::OnLoad()
{
    CPanel::OnLoad();
    // The -1 marks the initial state as used up. As it is a field like the current state, a lamp
    // restored with -1 keeps the state it had reached in play instead of being reset.
    if (m_initialState >= 0)
    {
        m_currentState = m_initialState == 0 ? 0 : 1;
        m_initialState = -1;
    }
    ApplyStateTexture();
}

bool ComparePieceNumbers(const std::shared_ptr<CPadlockPiece>& a, const std::shared_ptr<CPadlockPiece>& b)
{
    return a && b && a->GetPieceNumber() < b->GetPieceNumber();
}

// ---- CPadlockObject

bool CPadlockObject::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CPadlockObject;
    type->AddField(CreateClassField("", "Pieces count", &C::m_piecesCount));
    ApplyFieldFlags(type->AddField(CreateClassField("", "Current piece", &C::m_currentPiece)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Target piece", &C::m_targetPiece)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Base rotation", &C::m_baseRotation)), kFieldReadOnly);
    type->AddField(CreateClassField("", "Piece rotation time", &C::m_pieceRotationTime));
    ApplyFieldFlags(type->AddField(CreateClassField("", "loaded", &C::m_loaded)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Start rotation", &C::m_startRotation)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "End rotation", &C::m_endRotation)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "AnimationTime", &C::m_animationTime)), kFieldReadOnly);
    return true;
}

CPadlockObject::CPadlockObject() = default;
CPadlockObject::~CPadlockObject() = default;

void CPadlockObject::GatherPieces(CHierarchyObject& root)
{
    m_pieces.clear();
    CollectOfClass<CPadlockPiece>(root, m_pieces);
    // The sort is stable, so lamps sharing a number keep the order in which they were collected.
    // That decides which one flips, since an arrival toggles just the first match.
    std::stable_sort(m_pieces.begin(), m_pieces.end(), ComparePieceNumbers);
}

bool CPadlockObject::AreAllPiecesOn() const
{
    // Without this test the loop would pass on an empty list, and a dial with no lamps would count
    // as open at once.
    if (m_pieces.empty())
        return false;
    for (const std::shared_ptr<CPadlockPiece>& piece : m_pieces)
        if (!piece->IsOn())
            return false;
    return true;
}

void CPadlockObject::SetAllPiecesOn()
{
    for (const std::shared_ptr<CPadlockPiece>& piece : m_pieces)
        piece->SetOn();
}

// Sets up a turn and leaves the motion to Update. The target position is kept unwrapped for
// timing, while the end angle is shifted by whole turns until it lies on the side the dial must
// turn to.
void CPadlockObject::Rotate(bool left, int steps)
{
    if (m_piecesCount < 1)
    {
        if (!m_countReported)
            TARVO_LOG_ERROR(1, "Padlock '%s' has \"Pieces count\" %d: the dial cannot turn", GetFullName().c_str(),
                            m_piecesCount);
        m_countReported = true;
        return;
    }
    if (IsTurning() || AreAllPiecesOn())
        return;
    // Counted from the position on the dial and in 64 bits: a stored position
    // or a button's count at the ends of the int range overflowed the sum.
    int from = m_currentPiece % m_piecesCount;
    // The remainder keeps the sign of the stored position: with 10 positions, -1 gives -1, which
    // becomes 9 here.
    if (from < 0)
        from += m_piecesCount;
    // The wrapped value is stored because Update takes the turn's length from the target minus
    // this field.
    m_currentPiece = from;
    // Not wrapped to the dial: from 8, a left turn of 3 on 10 positions aims at 11, not 1. A full
    // turn of 10 steps therefore still differs from the current position and counts as turning.
    // Zero steps start no turn.
    const long long target = left ? static_cast<long long>(from) + steps : static_cast<long long>(from) - steps;
    m_targetPiece =
        int(std::clamp<long long>(target, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    m_startRotation = ReduceTurns(GetRotation(), kPadlockFullTurn);
    m_endRotation =
        ReduceTurns(m_baseRotation - kPadlockFullTurn / float(m_piecesCount) * float(m_targetPiece), kPadlockFullTurn);
    // A left turn must end at or below the start angle, a right turn at or above it. With base
    // rotation 0 and 10 positions, going left from 8 to 11 starts at about 1.257 and ends at about
    // -0.628: three positions of 0.628 down, rather than the long way up to 5.655.
    if (left)
        while (m_endRotation > m_startRotation)
            m_endRotation -= kPadlockFullTurn;
    else
        while (m_endRotation < m_startRotation)
            m_endRotation += kPadlockFullTurn;
    // Extra revolutions are cut from the angle only. Twelve steps on 10 positions move the dial by
    // two, but the turn still takes the time of twelve.
    while (m_endRotation - m_startRotation > kPadlockFullTurn)
        m_endRotation -= kPadlockFullTurn;
    while (m_endRotation - m_startRotation < -kPadlockFullTurn)
        m_endRotation += kPadlockFullTurn;
    m_animationTime = 0.0f;
}

void CPadlockObject::Update(float timeStep)
{
    CPanel::Update(timeStep);
    // Once every lamp is on (a skip during a turn) the dial stops where it
    // is: its arrival would switch a lamp off again.
    if (!IsTurning() || m_piecesCount < 1 || AreAllPiecesOn())
        return;
    m_animationTime += timeStep;
    // From 8 to 11 at 0.2 seconds per position gives 0.6 seconds. The difference is taken in 64
    // bits because the target may sit at either end of the int range.
    const float duration =
        float(std::llabs(static_cast<long long>(m_targetPiece) - m_currentPiece)) * m_pieceRotationTime;
    // With a rotation time of 0 the duration is 0, so the dial arrives on its next update and the
    // division is not reached.
    if (m_animationTime < duration)
    {
        SetRotation(m_startRotation + (m_endRotation - m_startRotation) * (m_animationTime / duration));
        return;
    }
    // The last frame usually overshoots the duration, so the exact end angle is set instead of an
    // interpolated one.
    SetRotation(m_endRotation);
    int position = m_targetPiece;
    position %= m_piecesCount;
    if (position < 0)
        position += m_piecesCount;
    // Making both fields equal ends the turn, and the next press is accepted again. A target of 11
    // on 10 positions becomes 1, and -2 becomes 8.
    m_currentPiece = m_targetPiece = position;
    float angle = ReduceTurns(GetRotation(), kPadlockFullTurn);
    while (angle > kPadlockFullTurn)
        angle -= kPadlockFullTurn;
    while (angle < 0.0f)
        angle += kPadlockFullTurn;
    SetRotation(angle);
    // The lamp numbered with the arrival position; none flips nothing.
    for (const std::shared_ptr<CPadlockPiece>& piece : m_pieces)
        if (piece->GetPieceNumber() == position)
        {
            piece->Toggle();
            break;
        }
}

void CPadlockObject::OnLoad()
{
    CPanel::OnLoad();
    // The flag is a field of its own so that a restored dial keeps its first base rotation. Taking
    // the angle again after some turns would shift the place of every position.
    if (m_loaded)
        return;
    m_baseRotation = GetRotation();
    m_loaded = true;
}

void CPadlockObject::Destroy()
{
    m_pieces.clear();
    CPanel::Destroy();
}

// ---- CPadlockButton

bool CPadlockButton::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Left rotation", &CPadlockButton::m_leftRotation));
    type->AddField(CreateClassField("", "Element count", &CPadlockButton::m_elementCount));
    return true;
}

CPadlockButton::CPadlockButton() = default;
CPadlockButton::~CPadlockButton() = default;

// ---- CPadlockMinigame

bool CPadlockMinigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CPadlockMinigame;
    ApplyFieldFlags(type->AddField(CreateClassField("", "Padlock", &C::m_padlock)), kFieldReadOnly);
    type->AddFunction(CreateFunctionDef(kPadlockButtonPressed, &C::PadlockButtonPressed, 0));
    return true;
}

CPadlockMinigame::CPadlockMinigame() = default;
CPadlockMinigame::~CPadlockMinigame() = default;

void CPadlockMinigame::PadlockButtonPressed(const SEventCallInfo& info)
{
    // The dial itself refuses a turn while it turns or once it is open: the
    // press asks nothing of the minigame.
    const auto button = std::dynamic_pointer_cast<CPadlockButton>(info.sender);
    // Direction and step count are read from the sender, so an event from anything but a padlock
    // button is dropped.
    if (!button)
        return;
    if (const std::shared_ptr<CPadlockObject> padlock = m_padlock.lock())
        padlock->Rotate(button->IsLeftRotation(), button->GetElementCount());
}

void CPadlockMinigame::StartGame()
{
    // OnLoad searches from the same root, so the lamps found after a load come from the same place
    // as those found here.
    CHierarchyObject& root = PieceSearchRoot<CPadlockObject, CPadlockButton, CPadlockPiece>(*this);
    std::vector<std::shared_ptr<CPadlockObject>> locks;
    CollectOfClass<CPadlockObject>(root, locks);
    if (locks.empty())
    {
        TARVO_LOG_ERROR(1, "Padlock minigame '%s' holds no padlock", GetFullName().c_str());
        return;
    }
    m_padlock.SetGuid(locks.front()->GetGUID());
    std::vector<std::shared_ptr<CPadlockButton>> buttons;
    CollectOfClass<CPadlockButton>(root, buttons);
    const std::shared_ptr<IHierarchyObject> self = GetSharedSelf();
    for (const std::shared_ptr<CPadlockButton>& button : buttons)
        button->ConnectUniqueTriggerTo("OnClick", self, kPadlockButtonPressed);
    // Lamps are gathered from the search root, not from below the dial, so they may sit beside it
    // in the tree.
    locks.front()->GatherPieces(root);
    if (locks.front()->GetLampCount() == 0)
        TARVO_LOG_ERROR(1, "Padlock '%s' has no lamps: it never opens by play", locks.front()->GetFullName().c_str());
    if (locks.front()->GetPiecesCount() < 1)
        TARVO_LOG_ERROR(1, "Padlock '%s' has \"Pieces count\" %d: the dial cannot turn",
                        locks.front()->GetFullName().c_str(), locks.front()->GetPiecesCount());
}

void CPadlockMinigame::OnLoad()
{
    CBaseMinigame::OnLoad();
    // The lamp list is not a registered field and has to be rebuilt after a load. While no dial
    // has been set, there is nothing to gather for.
    if (const std::shared_ptr<CPadlockObject> padlock = m_padlock.lock())
        padlock->GatherPieces(PieceSearchRoot<CPadlockObject, CPadlockButton, CPadlockPiece>(*this));
}

void CPadlockMinigame::Update(float timeStep)
{
    CBaseMinigame::Update(timeStep);
    const std::shared_ptr<CPadlockObject> padlock = m_padlock.lock();
    // Open whether or not the dial still stands in a turn (every lamp switched
    // on during one stops it where it is).
    if (padlock && padlock->AreAllPiecesOn())
        FinishGame();
}

void CPadlockMinigame::AutoSolve()
{
    if (const std::shared_ptr<CPadlockObject> padlock = m_padlock.lock())
        padlock->SetAllPiecesOn();
    // Called directly rather than left to the poll in Update, which would never finish a minigame
    // without a dial or without lamps.
    FinishGame();
}

void RegisterPadlockClasses()
{
    CPadlockMinigame::GetStaticTypeInfo();
    CPadlockObject::GetStaticTypeInfo();
    CPadlockPiece::GetStaticTypeInfo();
    CPadlockButton::GetStaticTypeInfo();
}

std::shared_ptr<CPadlockObject> CPadlockObject::GetSelf()
{
    return std::dynamic_pointer_cast<CPadlockObject>(GetSharedSelf());
}
} // namespace Tarvo

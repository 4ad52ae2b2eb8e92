/*
 * A part turns in two stages: an angle still to turn is loaded into m_rotate, and Update pays it
 * out frame by frame, moving m_position on only when nothing is left. Clicks and the skip both use
 * that path and differ only in how much angle they load. The minigame keeps no progress of its
 * own: on each Update it asks its parts whether all rest at 0. The first deal runs over the list
 * that OnLoad fills, so the parts must be collected before InitializeGame.
 */
#include "minigames/lantern/Lantern.h"

#include "core/Kelm.h"
#include "input/Cursor.h"
#include "kernel/Random.h"
#include "minigames/core/MinigameLookup.h"
#include "minigames/core/MinigameObject.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CLanternPart, 0)
TARVO_IMPLEMENT_CLASS(CLanternMinigame, 0)

namespace
{
constexpr float kPi = 3.1415927f;
constexpr float kLanternTwoPi = 6.2831855f;

// Null when the engine object does not exist, so callers test the result.
std::shared_ptr<ICursor> Cursor()
{
    IKelm* const kelm = CKelm::Kelm();
    return kelm ? kelm->GetCursor() : nullptr;
}
} // namespace

// ---- CLanternPart

bool CLanternPart::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CLanternPart;
    SetFieldDescription(type->AddField(CreateClassField("", "States count", &C::m_states)), "Rotation states");
    SetFieldDescription(type->AddField(CreateClassField("", "Rotate speed", &C::m_speed)),
                        "Rotation speed expressed in degrees per second");
    ApplyFieldFlags(type->AddField(CreateClassField("", "Current position", &C::m_position)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Current rotate", &C::m_rotate)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Initial Pos", &C::m_initialPos)), kFieldReadOnly);
    MarkCursorKindField(type->AddField(CreateClassField("", "Over cursor", &C::m_overCursor)));
    return true;
}

CLanternPart::CLanternPart() = default;
CLanternPart::~CLanternPart() = default;

// In radians: 6 states give 2 pi / 6, about 1.047 (60 degrees). GetStatesCount never returns less
// than 1, which keeps the division valid.
float CLanternPart::StepAngle() const
{
    return (kPi + kPi) / float(GetStatesCount());
}

std::shared_ptr<CLanternMinigame> CLanternPart::GetMinigame()
{
    return FindOwningMinigame(*this, m_owner);
}

void CLanternPart::Click(int kind, const vec2& position)
{
    CPanel::Click(kind, position);
    if (kind != ClickLeft && kind != ClickTouch)
        return;
    // Only a lantern in play turns: not before its launch, nor once solved.
    const std::shared_ptr<CLanternMinigame> owner = GetMinigame();
    if (!owner || !owner->IsMinigameActive() || IsTurning())
        return;
    // A value above 0 makes IsTurning true, so further clicks are refused until Update has used it
    // up.
    m_rotate = StepAngle();
}

void CLanternPart::Update(float timeStep)
{
    CPanel::Update(timeStep);
    if (!IsTurning())
        return;
    // A speed that is not above 0 would never end the step: it ends at once.
    float step = m_speed > 0.0f ? m_speed * kPi / 180.0f * timeStep : m_rotate;
    // The last frame turns only what is left, so the part stops exactly on its state. At 180
    // degrees per second and 0.1 s frames, a 60 degree step goes 18, 18, 18, then 6.
    if (step > m_rotate)
        step = m_rotate;
    m_rotate -= step;
    if (m_rotate <= 0.0f)
    {
        m_rotate = 0.0f;
        // Past the last state it comes back to 0 (a stored largest int had
        // no int after it).
        m_position = m_position >= GetStatesCount() - 1 ? 0 : m_position + 1;
    }
    RotateBy(step);
}

void CLanternPart::RandomizePosition()
{
    const int states = GetStatesCount();
    // The fraction stays below 1, so position 0, the solved one, is not dealt when there are
    // several states. With 6 states, 0.5 gives int(2.5) + 1 = 3, turned by pi, and 0.9999 gives
    // int(4.9995) + 1 = 5.
    const float fraction = float(NextRandom() % 10000) / 10000.0f;
    m_position = int(float(states - 1) * fraction) + 1;
    m_initialPos = kLanternTwoPi * float(m_position) / float(states);
    SetRotation(m_initialPos);
}

void CLanternPart::TurnOnToZero()
{
    if (m_position == 0 && !IsTurning())
        return;
    const int states = GetStatesCount();
    // What the running step has turned already counts towards the way.
    const float turned = IsTurning() ? StepAngle() - m_rotate : 0.0f;
    // Counted in 64 bits: a stored smallest int overflowed the way left.
    const long long left = m_position == 0 ? states : static_cast<long long>(states) - m_position;
    // With 6 states, a part resting at 4 has 2 steps left, 120 degrees; if it has already turned
    // 20 degrees of a step, 100 remain. A second call during the long turn leaves the remaining
    // angle as it is, because the position is then states - 1 and the terms cancel.
    m_rotate = StepAngle() * float(left) - turned;
    // Update advances the position once per turn, however long, so starting from the last state
    // makes it wrap to 0.
    m_position = states - 1;
}

void CLanternPart::MouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position)
{
    CPanel::MouseEnter(previous, position);
    if (m_overCursor != 0)
        if (const std::shared_ptr<ICursor> cursor = Cursor())
            cursor->SetLayerCursorById(kOverCursorLayer, m_overCursor);
}

void CLanternPart::MouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position)
{
    CPanel::MouseLeave(next, position);
    if (m_overCursor != 0)
        if (const std::shared_ptr<ICursor> cursor = Cursor())
            cursor->SetLayerCursor(kOverCursorLayer, std::string());
}

// ---- CLanternMinigame

bool CLanternMinigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    ApplyFieldFlags(type->AddField(CreateClassField("", "Is loaded", &CLanternMinigame::m_isLoaded)), kFieldReadOnly);
    return true;
}

CLanternMinigame::CLanternMinigame() = default;
CLanternMinigame::~CLanternMinigame() = default;

void CLanternMinigame::CollectParts()
{
    // A second load finds the same parts again: the list starts empty.
    m_parts.clear();
    CollectOfClass<CLanternPart>(*this, m_parts);
}

void CLanternMinigame::OnLoad()
{
    CBaseMinigame::OnLoad();
    CollectParts();
}

void CLanternMinigame::Destroy()
{
    m_parts.clear();
    CBaseMinigame::Destroy();
}

void CLanternMinigame::InitializeGame()
{
    CBaseMinigame::InitializeGame();
    // Positions already dealt are kept when the game is set up again.
    if (m_isLoaded)
        return;
    for (const std::shared_ptr<CLanternPart>& part : m_parts)
        part->RandomizePosition();
    m_isLoaded = true;
}

// The turning test is needed because the position changes only at the end of a step: a part just
// clicked at 0 still reports 0 while it moves away.
bool CLanternMinigame::IsSolved() const
{
    for (const std::shared_ptr<CLanternPart>& part : m_parts)
        if (part->GetCurrentPosition() != 0 || part->IsTurning())
            return false;
    return true;
}

bool CLanternMinigame::IsRotating() const
{
    for (const std::shared_ptr<CLanternPart>& part : m_parts)
        if (part->IsTurning())
            return true;
    return false;
}

bool CLanternMinigame::IsMinigameBusy() const
{
    return IsRotating() || CBaseMinigame::IsMinigameBusy();
}

void CLanternMinigame::Update(float timeStep)
{
    CBaseMinigame::Update(timeStep);
    // The finish comes once, while the game plays.
    if (IsMinigameActive() && !m_parts.empty() && IsSolved())
        FinishGame();
}

void CLanternMinigame::FinishGame()
{
    for (const std::shared_ptr<CLanternPart>& part : m_parts)
        part->SetNoInput(true);
    CBaseMinigame::FinishGame();
}

// Only loads the turns. The finish comes later from Update, once IsSolved sees the parts at rest.
void CLanternMinigame::AutoSolve()
{
    for (const std::shared_ptr<CLanternPart>& part : m_parts)
        part->TurnOnToZero();
}

void RegisterLanternClasses()
{
    CLanternMinigame::GetStaticTypeInfo();
    CLanternPart::GetStaticTypeInfo();
}
} // namespace Tarvo

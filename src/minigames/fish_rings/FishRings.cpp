#include "minigames/fish_rings/FishRings.h"

#include "kernel/Log.h"
#include "kernel/Random.h"
#include "minigames/core/DescriptionLimits.h"
#include "minigames/core/Tasks.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "values/IntRange.h"

#include <cmath>
#include <limits>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CFishMinigame, 0)

namespace
{
constexpr float kTwoPi = 6.2831855f;
// How far below a whole position an angle may fall (in positions) and still
// read as that position: the turns' float arithmetic can leave one there.
constexpr float kPositionSlack = 1e-3f;
} // namespace

// The fields of the four rings, in ring order.
#define TARVO_FISH_RING(prefix, text, member)                                                                     \
    SRingFields{prefix, text, &CFishMinigame::m_##member, &CFishMinigame::m_##member##Clockwise,                 \
                &CFishMinigame::m_##member##Steps}

bool CFishMinigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CFishMinigame;
    for (const SRingFields& fields : RingFields())
    {
        SetFieldDescription(type->AddField(CreateClassField(fields.name, fields.name, fields.ring)), fields.description);
        SetFieldDescription(type->AddField(CreateClassField(fields.name, "Rotates clockwise", fields.clockwise)),
                            "False, if ring should rotate counterclockwise");
        SetFieldDescription(type->AddField(CreateClassField(fields.name, "Possible steps", fields.steps)),
                            "Number of steps possible for this ring");
    }
    SetFieldDescription(type->AddField(CreateClassField("", "Rotation speed", &C::m_speed)),
                        "How fast should rings rotate [rotations per second]");
    type->AddFunction(CreateFunctionDef("RotateOutmost", &C::RotateOutmost, 0));
    type->AddFunction(CreateFunctionDef("RotateOuter", &C::RotateOuter, 0));
    type->AddFunction(CreateFunctionDef("RotateInner", &C::RotateInner, 0));
    type->AddFunction(CreateFunctionDef("RotateInmost", &C::RotateInmost, 0));
    return true;
}

const std::array<CFishMinigame::SRingFields, CFishMinigame::kRingCount>& CFishMinigame::RingFields()
{
    static const std::array<SRingFields, CFishMinigame::kRingCount> fields = {
        TARVO_FISH_RING("Outmost Ring", "Object which represents the outermost ring", outmost),
        TARVO_FISH_RING("Outer Ring", "Object which represents almost outermost ring", outer),
        TARVO_FISH_RING("Inner Ring", "Object which represents almost innermost ring", inner),
        TARVO_FISH_RING("Inmost Ring", "Object which represents the innermost ring", inmost)};
    return fields;
}
#undef TARVO_FISH_RING

CFishMinigame::CFishMinigame() = default;
CFishMinigame::~CFishMinigame() = default;

std::shared_ptr<CWidget> CFishMinigame::Ring(int ring) const
{
    return (const_cast<CFishMinigame*>(this)->*RingFields()[size_t(ring)].ring).lock();
}

bool CFishMinigame::IsClockwise(int ring) const
{
    return this->*RingFields()[size_t(ring)].clockwise;
}

int CFishMinigame::GetSteps(int ring) const
{
    const int steps = this->*RingFields()[size_t(ring)].steps;
    return steps < 2 ? 2 : steps;
}

int CFishMinigame::GetRingPosition(int ring) const
{
    const std::shared_ptr<CWidget> object = Ring(ring);
    if (!object)
        return 0;
    return StepIndex(object->GetRotation(), GetSteps(ring));
}

int CFishMinigame::StepIndex(float angle, int steps)
{
    // Within a few turns first, and held where a press can still count one on:
    // a stored rotation of countless turns (or at no number), or a ring of
    // countless steps, converted to an int it did not fit.
    const float positions = ReduceTurns(angle, kTwoPi) / (kTwoPi / float(steps));
    constexpr int kMostPositions = std::numeric_limits<int>::max() - 1;
    return FloatToIntWithin(positions + (positions < 0.0f ? -kPositionSlack : kPositionSlack), -kMostPositions,
                            kMostPositions, 0);
}

void CFishMinigame::Turn(CWidget& ring, float delta)
{
    m_judged = false;
    if (m_speed <= 0.0f)
    {
        // No speed to turn at: the ring stands there at once.
        ring.SetRotation(ring.GetRotation() + delta);
        return;
    }
    const float time = std::fabs(delta / (m_speed * kTwoPi));
    m_turns.push_back(RotateObject(ring.GetSelf(), delta, time, 0.0f));
    m_busyTime = std::max(m_busyTime, time);
}

void CFishMinigame::RotateRing(int ring)
{
    // Rings turn while the game plays: not before its launch, nor once solved.
    const std::shared_ptr<CWidget> object = Ring(ring);
    if (!object || !IsMinigameActive())
        return;
    const int index = GetRingPosition(ring) + (IsClockwise(ring) ? 1 : -1);
    const float delta = kTwoPi / float(GetSteps(ring)) * float(index) - object->GetRotation();
    Turn(*object, delta);
}

bool CFishMinigame::IsRingSolved(int ring) const
{
    if (!Ring(ring))
        return true;
    return GetRingPosition(ring) % GetSteps(ring) == 0;
}

bool CFishMinigame::IsSolved() const
{
    for (int ring = 0; ring < kRingCount; ++ring)
        if (!IsRingSolved(ring))
            return false;
    return true;
}

void CFishMinigame::SolveRing(int ring)
{
    const std::shared_ptr<CWidget> object = Ring(ring);
    if (!object)
        return;
    const float rotation = object->GetRotation();
    const float within = rotation - std::trunc(rotation / kTwoPi) * kTwoPi;
    Turn(*object, IsClockwise(ring) ? kTwoPi - within : -kTwoPi - within);
}

void CFishMinigame::StartGame()
{
    // The rings are scrambled at the board's first start only: a board put
    // aside and taken up again is the one the player left.
    if (!IsFirstTimeStarted())
        return;
    for (int ring = 0; ring < kRingCount; ++ring)
    {
        const std::shared_ptr<CWidget> object = Ring(ring);
        if (!object)
        {
            TARVO_LOG_WARNING(1, "Fish rings '%s': \"%s\" names no ring; it counts as solved", GetFullName().c_str(),
                              RingFields()[size_t(ring)].name);
            continue;
        }
        const int steps = GetSteps(ring);
        const int position = int(NextRandom() % uint32_t(steps - 1)) + 1;
        const float angle = float(position) * (kTwoPi / float(steps));
        object->SetRotation(IsClockwise(ring) ? angle : -angle);
    }
}

bool CFishMinigame::IsMinigameBusy() const
{
    return IsRotating() || CBaseMinigame::IsMinigameBusy();
}

void CFishMinigame::Update(float timeStep)
{
    CBaseMinigame::Update(timeStep);
    if (m_busyTime > 0.0f)
    {
        m_busyTime -= timeStep;
        return;
    }
    if (m_judged)
        return;
    m_judged = true;
    m_turns.clear();
    if (IsSolved())
        FinishGame();
}

void CFishMinigame::FastForward()
{
    CBaseMinigame::FastForward();
    if (m_busyTime <= 0.0f)
        return;
    for (const std::shared_ptr<CRotator>& turn : m_turns)
        turn->Finish();
    m_turns.clear();
    m_busyTime = 0.0f;
    // The turns have ended: the win test judges them (an unsolved board plays on).
    m_judged = true;
    if (IsSolved())
        FinishGame();
}

void CFishMinigame::FinishGame()
{
    CBaseMinigame::FinishGame();
    for (int ring = 0; ring < kRingCount; ++ring)
        if (const std::shared_ptr<CWidget> object = Ring(ring))
            object->SetNoInput(true);
}

void CFishMinigame::AutoSolve()
{
    for (int ring = 0; ring < kRingCount; ++ring)
        SolveRing(ring);
}

void RegisterFishRingsClasses()
{
    CFishMinigame::GetStaticTypeInfo();
}
} // namespace Tarvo

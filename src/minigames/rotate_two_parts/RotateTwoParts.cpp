/*
 * Runs a puzzle in which a left and a right group of yellow and blue parts turn in fixed steps
 * until each part stands at its correct angle. A rotate call starts a step on the parts of the
 * unsolved colours that take part in the current state; the per-frame update then turns each part.
 * When a part's step ends, it rounds its angle to whole degrees and has its minigame check the
 * lists. A solved colour is latched and no longer turned, and the game finishes once both are
 * latched.
 */
#include "minigames/rotate_two_parts/RotateTwoParts.h"

#include "kernel/Random.h"
#include "minigames/core/DescriptionLimits.h"
#include "minigames/core/MinigameLookup.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "widgets/WidgetSupport.h"

#include <cmath>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CRotatingPart, 0)
TARVO_IMPLEMENT_CLASS(CRotateTwoPartsMinigame, 0)

namespace
{
constexpr float kTwoPartsPi = 3.1415927f;
// A fast forward ends a running step at once.
constexpr float kFastForwardStep = 1000.0f;

// Holds a shared pointer while the action runs, so the part outlives the call. Entries that
// resolve to nothing are passed over here, whereas in AllCorrect such an entry makes the whole
// list wrong.
template <class F> void ForEachLive(CRotateTwoPartsMinigame::PartList& list, F&& action)
{
    for (reference_ptr<CRotatingPart>& entry : list)
        if (const std::shared_ptr<CRotatingPart> part = entry.lock())
            action(*part);
}

// Every entry resolves to a part at its correct angle (an empty list is right).
bool AllCorrect(CRotateTwoPartsMinigame::PartList& list)
{
    for (reference_ptr<CRotatingPart>& entry : list)
    {
        const std::shared_ptr<CRotatingPart> part = entry.lock();
        if (!part || !part->IsAtCorrectAngle())
            return false;
    }
    return true;
}
} // namespace

// ---- CRotatingPart

bool CRotatingPart::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    ApplyFieldFlags(type->AddField(CreateClassField("", "Current Angle", &CRotatingPart::m_currentAngle)),
                    kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Correct Angle", &CRotatingPart::m_correctAngle)),
                    kFieldReadOnly);
    return true;
}

CRotatingPart::CRotatingPart() = default;
CRotatingPart::~CRotatingPart() = default;

// A call during a running step is dropped, not queued, so neither the direction nor the remaining
// angle can change halfway.
void CRotatingPart::StartRotation(bool clockwise)
{
    if (IsRotating())
        return;
    m_remaining = kStep;
    m_clockwise = clockwise;
}

// Angles are kept in whole degrees while the panel turns in radians: 90 is stored as 90 and sets a
// rotation of about 1.571. A step already running is not cancelled here.
void CRotatingPart::SetAngles(int current, int correct)
{
    m_currentAngle = current;
    m_correctAngle = correct;
    SetRotation(float(current) * kTwoPartsPi / 180.0f);
}

// Clearing the remaining angle ends a running step without OnRotationFinished, so no solution
// check follows and the caller has to settle the result itself.
void CRotatingPart::SnapToCorrectAngle()
{
    m_currentAngle = m_correctAngle;
    SetRotation(float(m_correctAngle) * kTwoPartsPi / 180.0f);
    m_remaining = 0.0f;
}

bool CRotatingPart::IsBusy() const
{
    return IsRotating() || CPanel::IsBusy();
}

void CRotatingPart::FastForward()
{
    CPanel::FastForward();
    AdvanceRotation(kFastForwardStep);
}

void CRotatingPart::Update(float timeStep)
{
    CPanel::Update(timeStep);
    AdvanceRotation(timeStep);
}

// The time step is used unscaled as the angle to turn, so the remaining angle is also the
// remaining time.
void CRotatingPart::AdvanceRotation(float step)
{
    if (!IsRotating())
        return;
    // Clipping makes the last move land exactly on the end of the step: with 0.1 left and a step
    // of 0.25, the part turns 0.1 and the remainder becomes exactly 0. The oversized fast-forward
    // step relies on this too.
    if (m_remaining < step)
        step = m_remaining;
    m_remaining -= step;
    RotateBy(m_clockwise ? step : -step);
    if (m_remaining <= 0.0f)
        OnRotationFinished();
}

void CRotatingPart::OnRotationFinished()
{
    m_remaining = 0.0f;
    // Within a few turns first: a stored rotation of countless turns, or one
    // that is not a number, converted to an int it did not fit.
    const int degrees = int(std::floor(ReduceTurns(GetRotation(), 2.0f * kTwoPartsPi) * 180.0f / kTwoPartsPi + 0.5f));
    // The remainder of a negative number is negative in C++, so a full turn is added before the
    // second remainder. A part at -45 degrees gives -45, then 315, and stays 315; one at 405 gives
    // 45, then 405, then 45. The result is always 0 to 359. Only this stored angle is rounded; the
    // panel's rotation is left as it is.
    m_currentAngle = ((degrees % 360) + 360) % 360;
    if (const std::shared_ptr<CRotateTwoPartsMinigame> owner = GetMinigame())
        owner->CheckSolution();
}

std::shared_ptr<CRotateTwoPartsMinigame> CRotatingPart::GetMinigame()
{
    return FindOwningMinigame(*this, m_owner);
}

// ---- CRotateTwoPartsMinigame

bool CRotateTwoPartsMinigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CRotateTwoPartsMinigame;
    type->AddField(CreateClassVectorField("", "Left Yellow Parts", &C::m_leftYellow));
    type->AddField(CreateClassVectorField("", "Right Yellow Parts", &C::m_rightYellow));
    type->AddField(CreateClassVectorField("", "Left Blue Parts", &C::m_leftBlue));
    type->AddField(CreateClassVectorField("", "Right Blue Parts", &C::m_rightBlue));
    type->AddField(CreateClassField("", "Left Yellow Correct Rotation", &C::m_leftYellowCorrect));
    type->AddField(CreateClassField("", "Right Yellow Correct Rotation", &C::m_rightYellowCorrect));
    type->AddField(CreateClassField("", "Left Blue Correct Rotation", &C::m_leftBlueCorrect));
    type->AddField(CreateClassField("", "Right Blue Correct Rotation", &C::m_rightBlueCorrect));
    type->AddField(CreateClassField("", "Rotate Left Clockwise", &C::m_leftClockwise));
    type->AddField(CreateClassField("", "Rotate Right Clockwise", &C::m_rightClockwise));
    for (const auto& [name, member] : {std::pair{"Yellow Correct", &C::m_yellowCorrect},
                                       std::pair{"Blue Correct", &C::m_blueCorrect}})
        ApplyFieldFlags(type->AddField(CreateClassField("", name, member)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Current State", &C::m_state)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Loaded", &C::m_loaded)), kFieldReadOnly);
    type->AddFunction(CreateFunctionDef("RotateLeftPart", &C::RotateLeftPart, 0));
    type->AddFunction(CreateFunctionDef("RotateRightPart", &C::RotateRightPart, 0));
    type->AddFunction(CreateFunctionDef("SetStateYellow", &C::SetStateYellow, 0));
    type->AddFunction(CreateFunctionDef("SetStateBlue", &C::SetStateBlue, 0));
    type->AddFunction(CreateFunctionDef("SetStateBoth", &C::SetStateBoth, 0));
    // These two names must match the strings CheckSolution passes to FireActionsOfProperty.
    AddActionListField(type, "OnBlueSolved");
    AddActionListField(type, "OnYellowSolved");
    return true;
}

CRotateTwoPartsMinigame::CRotateTwoPartsMinigame() = default;
CRotateTwoPartsMinigame::~CRotateTwoPartsMinigame() = default;

void CRotateTwoPartsMinigame::Rotate(PartList& yellow, PartList& blue, bool clockwise)
{
    if (!IsActive())
        return;
    // A latched colour is left out, so later turns cannot move it away from its solution, and a
    // colour outside the current state does not turn either.
    if (!m_yellowCorrect && YellowTakesPart())
        ForEachLive(yellow, [&](CRotatingPart& part) { part.StartRotation(clockwise); });
    if (!m_blueCorrect && BlueTakesPart())
        ForEachLive(blue, [&](CRotatingPart& part) { part.StartRotation(clockwise); });
}

void CRotateTwoPartsMinigame::RotateLeftPart()
{
    Rotate(m_leftYellow, m_leftBlue, m_leftClockwise);
}

void CRotateTwoPartsMinigame::RotateRightPart()
{
    Rotate(m_rightYellow, m_rightBlue, m_rightClockwise);
}

void CRotateTwoPartsMinigame::SetState(int state)
{
    if (!IsActive())
        return;
    m_state = state;
    UpdatePartsVisibility();
}

void CRotateTwoPartsMinigame::UpdatePartsVisibility()
{
    const bool yellow = YellowTakesPart();
    const bool blue = BlueTakesPart();
    ForEachLive(m_leftYellow, [&](CRotatingPart& part) { part.SetVisible(yellow); });
    ForEachLive(m_rightYellow, [&](CRotatingPart& part) { part.SetVisible(yellow); });
    ForEachLive(m_leftBlue, [&](CRotatingPart& part) { part.SetVisible(blue); });
    ForEachLive(m_rightBlue, [&](CRotatingPart& part) { part.SetVisible(blue); });
}

void CRotateTwoPartsMinigame::CheckSolution()
{
    // Both colours are judged before any action fires, so what the blue actions do cannot alter
    // the yellow result of this check. A colour with no parts counts as right.
    const bool yellow = AllCorrect(m_rightYellow) && AllCorrect(m_leftYellow);
    const bool blue = AllCorrect(m_rightBlue) && AllCorrect(m_leftBlue);
    if (!m_blueCorrect && blue)
    {
        // The flag is set ahead of the actions, so a check started from within them does not
        // announce the colour again. Nothing here clears it afterwards.
        m_blueCorrect = true;
        FireActionsOfProperty("OnBlueSolved");
    }
    if (!m_yellowCorrect && yellow)
    {
        m_yellowCorrect = true;
        FireActionsOfProperty("OnYellowSolved");
    }
    if (m_blueCorrect && m_yellowCorrect)
        FinishGame();
}

void CRotateTwoPartsMinigame::StartGame()
{
    CBaseMinigame::StartGame();
    // Only a dial standing wholly solved is checked here (it finishes at
    // once); otherwise the first check waits for the end of a step, so a
    // group with no parts, or one standing right, is not announced at the
    // start.
    if (m_rightYellow.empty() && m_leftYellow.empty() && m_rightBlue.empty() && m_leftBlue.empty())
        return;
    if (AllCorrect(m_rightYellow) && AllCorrect(m_leftYellow) && AllCorrect(m_rightBlue) && AllCorrect(m_leftBlue))
        CheckSolution();
}

void CRotateTwoPartsMinigame::InitializeGame()
{
    // Scrambling happens once; a repeated call keeps the angles the parts have reached.
    if (m_loaded)
        return;
    for (auto [list, correct] : {std::pair{&m_rightYellow, m_rightYellowCorrect},
                                 std::pair{&m_leftYellow, m_leftYellowCorrect},
                                 std::pair{&m_rightBlue, m_rightBlueCorrect},
                                 std::pair{&m_leftBlue, m_leftBlueCorrect}})
    {
        // One start angle is drawn per list, so its parts begin aligned. It is a multiple of 45
        // from 0 to 315, drawn again while it equals the correct one: with 90 as the target, a
        // draw of 2 is rejected and a draw of 3 starts the list at 135.
        uint32_t start = 0;
        do
            start = (NextRandom() % 8) * 45;
        while (start == correct);
        const int target = int(correct);
        ForEachLive(*list, [&](CRotatingPart& part) { part.SetAngles(int(start), target); });
    }
    m_loaded = true;
}

void CRotateTwoPartsMinigame::AutoSolve()
{
    for (PartList* list : {&m_rightYellow, &m_leftYellow, &m_rightBlue, &m_leftBlue})
        ForEachLive(*list, [](CRotatingPart& part) { part.SnapToCorrectAngle(); });
    // Set by hand because snapping runs no check; as a result, a skip does not fire the solved
    // actions of either colour from here.
    m_yellowCorrect = true;
    m_blueCorrect = true;
    SetStateBoth();
    FinishGame();
}

void RegisterRotateTwoPartsClasses()
{
    // The results are dropped; the calls are made only to have the type information of both
    // classes set up.
    CRotatingPart::GetStaticTypeInfo();
    CRotateTwoPartsMinigame::GetStaticTypeInfo();
}
} // namespace Tarvo

/*
 * Drives a letter-wheel lock as a state machine polled from Update. Rotate stores the steps and
 * direction as pending values and starts the wheel; when the turn is over, UpdateWheel passes them
 * to SlideFields, which moves the fields and advances m_index. CheckCode reports once the index
 * has passed the last field and nothing moves. InitializeGame must run first, because the other
 * methods work on the field list it gathers.
 */
#include "minigames/basement_safe/BasementSafe.h"

#include "audio/SoundManager.h"
#include "core/Kelm.h"
#include "kernel/Log.h"
#include "minigames/MinigamesLibrary.h"
#include "minigames/cipher/CipherSlideField.h"
#include "minigames/core/DescriptionLimits.h"
#include "minigames/core/MinigameLookup.h"
#include "minigames/core/Tasks.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "widgets/WidgetSupport.h"

#include <cmath>
#include <string>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CBasementSafeMinigame, 0)

namespace
{
constexpr float kSafePi = 3.1415927f;
constexpr float kSafeTwoPi = 6.2831855f;
constexpr int32_t kSafeResetSound = 4;
} // namespace

bool CBasementSafeMinigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CBasementSafeMinigame;
    type->AddField(CreateClassField("", "Wheel", &C::m_wheel));
    type->AddField(CreateClassField("", "Letter count", &C::m_letterCount));
    type->AddField(CreateClassField("", "Wheel Speed", &C::m_wheelSpeed));
    type->AddField(CreateClassField("", "Cipher parent", &C::m_cipherParent));
    // FireCodeResult fires these two lists by name, so the strings in both places must stay equal.
    AddActionListField(type, "OnBadCode");
    AddActionListField(type, "OnGoodCode");
    ApplyFieldFlags(type->AddField(CreateClassField("", "Current digit index", &C::m_index)), kFieldReadOnly);
    type->AddFunction(CreateFunctionDef("Rotate3Right", &C::Rotate3Right, 0));
    type->AddFunction(CreateFunctionDef("Rotate3Left", &C::Rotate3Left, 0));
    type->AddFunction(CreateFunctionDef("Rotate2Right", &C::Rotate2Right, 0));
    type->AddFunction(CreateFunctionDef("Rotate2Left", &C::Rotate2Left, 0));
    type->AddFunction(CreateFunctionDef("Rotate4Right", &C::Rotate4Right, 0));
    type->AddFunction(CreateFunctionDef("Rotate4Left", &C::Rotate4Left, 0));
    type->AddFunction(CreateFunctionDef("Rotate7Right", &C::Rotate7Right, 0));
    type->AddFunction(CreateFunctionDef("Rotate7Left", &C::Rotate7Left, 0));
    return true;
}

CBasementSafeMinigame::CBasementSafeMinigame() = default;
CBasementSafeMinigame::~CBasementSafeMinigame() = default;

void CBasementSafeMinigame::GatherFields()
{
    m_fields.clear();
    if (const std::shared_ptr<CHierarchyObject> parent = m_cipherParent.lock())
        CollectOfClass<CCipherSlideField>(*parent, m_fields);
}

void CBasementSafeMinigame::InitializeGame()
{
    GatherFields();
    if (m_letterCount == 0)
        m_letterCount = 1;
    if (m_fields.empty())
    {
        TARVO_LOG_ERROR(1, "Basement safe '%s' finds no letter fields under its \"Cipher parent\"; it checks no code",
                        GetFullName().c_str());
        return;
    }
    // An index equal to the field count is kept: it means all letters are entered and the check is
    // still due. With four fields, 4 stays and 5 becomes 0.
    if (m_index > m_fields.size())
        m_index = 0;
    if (IsFirstTimeInitialized())
        for (const std::shared_ptr<CCipherSlideField>& field : m_fields)
            field->FadeOut(0.0f);
}

bool CBasementSafeMinigame::IsTurning() const
{
    // A turn made at once counts as running until its fields slide; otherwise a second Rotate
    // before the next update would overwrite the pending steps.
    if (m_turn || m_turnedAtOnce)
        return true;
    for (const std::shared_ptr<CCipherSlideField>& field : m_fields)
        if (field->IsSlideRunning())
            return true;
    return false;
}

bool CBasementSafeMinigame::AreAllFieldsCorrect() const
{
    for (const std::shared_ptr<CCipherSlideField>& field : m_fields)
        if (!field->IsCorrect())
            return false;
    return true;
}

void CBasementSafeMinigame::Rotate(int32_t steps, bool right)
{
    // An index at the field count means the code awaits its check, so no further turn is taken.
    if (!IsActive() || IsTurning() || !m_wheel.lock() || m_index >= m_fields.size())
        return;
    m_pendingSteps = steps;
    m_pendingRight = right;
    // With 12 letters one letter is 0.524 radians, so 3 steps to the right turn the wheel by
    // 1.571, a quarter turn.
    const float letter = kSafeTwoPi / float(m_letterCount == 0 ? 1 : m_letterCount);
    RotateWheel((right ? letter : -letter) * float(steps));
    PlayWheelSound(steps);
}

void CBasementSafeMinigame::RotateWheel(float angle)
{
    // Only ResetGame can get here with a turn running, since Rotate refuses while one does.
    if (m_turn)
    {
        // The running turn stops where it is.
        m_turn->ReleaseTarget();
        m_turn.reset();
    }
    const std::shared_ptr<CWidget> wheel = m_wheel.lock();
    if (!wheel)
        return;
    if (m_wheelSpeed <= 0.0f)
    {
        wheel->SetRotation(wheel->GetRotation() + angle);
        m_turnedAtOnce = true;
        return;
    }
    // The speed is converted from degrees to radians a second: a quarter turn at 90 takes 1
    // second. Left turns have a negative angle, hence the absolute value.
    const float seconds = std::fabs(angle / (m_wheelSpeed * kSafePi / 180.0f));
    m_turn = RotateObject(wheel, angle, seconds, 0.0f);
}

void CBasementSafeMinigame::PlayWheelSound(int32_t steps)
{
    IKelm* const kelm = TarvoMinigamesObjectsLibrary::GetKelm();
    if (const std::shared_ptr<ISoundManager> sounds = kelm ? kelm->GetSoundManager() : nullptr)
        sounds->Play("minigame_BasementSafe_RotateWheel_" + std::to_string(steps) + ".snd");
}

void CBasementSafeMinigame::Update(float timeStep)
{
    CBaseMinigame::Update(timeStep);
    // The wheel goes first, so that CheckCode sees the index and the slides as a turn ending in
    // this update leaves them.
    UpdateWheel();
    CheckCode();
}

void CBasementSafeMinigame::UpdateWheel()
{
    if (m_turnedAtOnce)
    {
        m_turnedAtOnce = false;
        SlideFields(m_pendingSteps, m_pendingRight);
        return;
    }
    if (m_turn && m_turn->IsFinished())
    {
        // IsTurning takes any held rotator for a running turn, so keeping a finished one would
        // block both Rotate and CheckCode.
        m_turn.reset();
        SlideFields(m_pendingSteps, m_pendingRight);
    }
}

void CBasementSafeMinigame::SlideFields(int32_t steps, bool right)
{
    // After ResetGame the pending steps are 0, so the end of the wheel's return neither slides a
    // field nor advances the index.
    if (steps <= 0 || m_index >= m_fields.size())
        return;
    // Fields before the index keep their letter, while later ones add up every turn. With 3 right
    // and then 2 left, field 0 moves 3 up, and field 1 moves 3 up and then 2 down.
    for (size_t i = m_index; i < m_fields.size(); ++i)
    {
        const std::shared_ptr<CCipherSlideField>& field = m_fields[i];
        if (right)
            field->SlideUpBy(steps);
        else
            field->SlideDownBy(steps);
        if (i == m_index)
            field->FadeIn(field->GetFadeTime());
    }
    ++m_index;
}

void CBasementSafeMinigame::CheckCode()
{
    // A safe without elements has no code: it would report a good one every frame.
    if (m_fields.empty() || IsTurning() || m_index < m_fields.size())
        return;
    // The index is cleared before the actions fire, so they find the safe ready for a new code and
    // the result is reported once.
    m_index = 0;
    FireCodeResult();
}

void CBasementSafeMinigame::FireCodeResult()
{
    FireActionsOfProperty(AreAllFieldsCorrect() ? "OnGoodCode" : "OnBadCode");
}

void CBasementSafeMinigame::ResetGame()
{
    if (!IsActive())
        return;
    m_index = 0;
    m_pendingSteps = 0;
    for (const std::shared_ptr<CCipherSlideField>& field : m_fields)
    {
        field->FastForward();
        field->SlideToInitialPosition();
        field->FadeOut(field->GetFadeTime());
    }
    const std::shared_ptr<CWidget> wheel = m_wheel.lock();
    float rotation = wheel ? ReduceTurns(wheel->GetRotation(), kSafeTwoPi) : 0.0f;
    // Brings the angle into the range above -pi up to pi, so the way back is at most half a turn:
    // 270 degrees becomes -90, and the wheel turns +90.
    while (rotation > kSafePi)
        rotation -= kSafeTwoPi;
    while (rotation <= -kSafePi)
        rotation += kSafeTwoPi;
    RotateWheel(-rotation);
    PlayWheelSound(kSafeResetSound);
}

void CBasementSafeMinigame::AutoSolve()
{
    for (const std::shared_ptr<CCipherSlideField>& field : m_fields)
    {
        field->FastForward();
        field->SlideToSolution();
        field->FadeIn(field->GetFadeTime());
    }
    // Lets CheckCode report as soon as the slides rest, and makes a wheel turn still running slide
    // nothing when it ends.
    m_index = uint32_t(m_fields.size());
}

void CBasementSafeMinigame::Destroy()
{
    m_fields.clear();
    m_turn.reset();
    CBaseMinigame::Destroy();
}

void RegisterBasementSafeClasses()
{
    CBasementSafeMinigame::GetStaticTypeInfo();
}
} // namespace Tarvo

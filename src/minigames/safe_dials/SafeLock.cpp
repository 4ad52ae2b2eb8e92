#include "minigames/safe_dials/SafeLock.h"

#include "core/Kelm.h"
#include "input/Input.h"
#include "minigames/MinigamesLibrary.h"
#include "minigames/core/BaseMinigame.h"
#include "minigames/core/ArrayFields.h"
#include "minigames/core/DescriptionLimits.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "widgets/WidgetSupport.h"
#include "widgets/Label.h"

#include <cmath>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CSafeLock, 0)

namespace
{
constexpr float kSafeLockTwoPi = 6.2831855f;
constexpr int kSafeLockLeftButton = 1;

vec2 SafeLockUnit(const vec2& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    return length > 0.0f ? vec2(v.x / length, v.y / length) : v;
}

std::shared_ptr<IInput> SafeLockInput()
{
    IKelm* const kelm = TarvoMinigamesObjectsLibrary::GetKelm();
    return kelm ? kelm->GetInput() : nullptr;
}
} // namespace

bool CSafeLock::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CSafeLock;
    AddArrayElementFields(type, "", "Label", &C::m_labels);
    AddArrayElementFields(type, "", "Solution", &C::m_solution);
    type->AddField(CreateClassField("", "Step sound", &C::m_stepSound));
    SetFieldIntOption(
        ApplyFieldFlags(type->AddField(CreateClassField("", "FirstRotation", &C::m_firstDirection)), kFieldEnumerated),
        0);
    // The sequence as far as it is entered, kept with the game.
    ApplyFieldFlags(type->AddField(CreateClassField("", "Entered Length", &C::m_entered)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Current Step", &C::m_position)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Turn Direction", &C::m_direction)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Sequence Corrupted", &C::m_corrupted)), kFieldReadOnly);
    type->AddFunction(CreateFunctionDef("Reset", &C::Reset, 0));
    for (const char* event : {"OnCorrectSymbolSet", "OnIncorrectSymbolSet", "OnSequenceCompleted", "OnSequenceCorrupted"})
        AddActionListField(type, event);
    return true;
}

CSafeLock::CSafeLock() = default;
CSafeLock::~CSafeLock() = default;

void CSafeLock::OnLoad()
{
    CMinigameObject::OnLoad();
    m_dialAngle = GetGlobalRotation();
    // What a save holds is taken as far as it makes sense: a count or a
    // position out of range starts the sequence again.
    if (m_entered < 0 || m_entered > kSymbols || m_position < 0 || m_position >= m_positionCount ||
        (m_direction != 0 && m_direction != kRight && m_direction != kLeft))
    {
        m_entered = 0;
        m_position = 0;
        m_direction = 0;
        m_corrupted = false;
    }
}

void CSafeLock::MouseButtonDown(int key, const vec2& position)
{
    CMinigameObject::MouseButtonDown(key, position);
    if (key != kSafeLockLeftButton)
        return;
    // The dial of a finished puzzle turns no more.
    if (const std::shared_ptr<CBaseMinigame> minigame = GetParentMinigame(); minigame && minigame->IsFinished())
        return;
    const std::shared_ptr<IInput> input = SafeLockInput();
    // A turn whose release came in this frame before this press, unheard by
    // the dial, ends first.
    if (m_pressed && input && input->WasKeyReleased(kSafeLockLeftButton) && !m_pressedAfterRelease)
        EndTurn();
    m_pressed = true;
    m_pressedAfterRelease = input && input->WasKeyReleased(kSafeLockLeftButton);
    if (input)
        m_lastPointer = input->GetPointerPosition();
}

void CSafeLock::MouseButtonUp(int key, const vec2& position)
{
    CMinigameObject::MouseButtonUp(key, position);
    // Only the button let go ends the turn: a press called off (the input
    // reset while it is held, as a dialog opens) is not, and its turn ends
    // at the real release.
    const std::shared_ptr<IInput> input = SafeLockInput();
    if (key != kSafeLockLeftButton || !m_pressed || !input || !input->WasKeyReleased(kSafeLockLeftButton))
        return;
    // The turn goes on to where the button is let go: with a quick hand the
    // pointer's last step, in the frame of the release, is a large part of it.
    TurnTowards(input->GetPointerPosition());
    EndTurn();
}

void CSafeLock::EndTurn()
{
    m_pressed = false;
    m_pressedAfterRelease = false;
    m_dialAngle = GetRotation();
    if (m_direction == 0)
        m_direction = kLeft;
    EnterSymbol(10 - m_position, m_direction);
}

void CSafeLock::Update(float timeStep)
{
    CMinigameObject::Update(timeStep);
    const std::shared_ptr<IInput> input = SafeLockInput();
    // A press after a release in the same frame begins a turn: that release
    // is the last turn's.
    const bool releaseOfThisTurn = !m_pressedAfterRelease;
    m_pressedAfterRelease = false;
    if (!input || !m_pressed)
        return;
    // A release the dial did not hear (it came to no widget of the dial).
    if (releaseOfThisTurn && input->WasKeyReleased(kSafeLockLeftButton))
    {
        EndTurn();
        return;
    }
    TurnTowards(input->GetPointerPosition());
}

void CSafeLock::TurnTowards(const vec2& pointer)
{
    const vec2& centre = GetGlobalPosition();
    const vec2 before = SafeLockUnit(m_lastPointer - centre);
    const vec2 now = SafeLockUnit(pointer - centre);
    m_lastPointer = pointer;
    float delta = std::atan2(before.x, before.y) - std::atan2(now.x, now.y);
    // The pointer's angle jumps by a whole circle straight above the dial's
    // centre. A sample across that line is the small step the pointer made:
    // read as it comes it would be a step of nearly a circle the other way,
    // dropped from the turn, or, as the turn's first, giving it the wrong way.
    if (delta > kSafeLockTwoPi / 2.0f)
        delta -= kSafeLockTwoPi;
    else if (delta < -kSafeLockTwoPi / 2.0f)
        delta += kSafeLockTwoPi;
    if (m_direction == 0)
        m_direction = delta < 0.0f ? kLeft : (delta > 0.0f ? kRight : 0);
    if ((delta < 0.0f && m_direction == kLeft) || (delta > 0.0f && m_direction == kRight))
    {
        m_dialAngle += delta;
        SnapToSymbol();
    }
}

void CSafeLock::SnapToSymbol()
{
    m_dialAngle = ReduceTurns(m_dialAngle, kSafeLockTwoPi);
    while (m_dialAngle > kSafeLockTwoPi)
        m_dialAngle -= kSafeLockTwoPi;
    while (m_dialAngle < 0.0f)
        m_dialAngle += kSafeLockTwoPi;
    const float step = kSafeLockTwoPi / float(m_positionCount);
    float best = 5.0f;
    int index = 0;
    for (int i = 0; i < m_positionCount; ++i)
    {
        const float distance = std::fabs(m_dialAngle - step * float(i));
        if (distance < best)
        {
            best = distance;
            index = i;
        }
    }
    SetRotation(step * float(index));
    if (index != m_position && !m_stepSound.empty())
        PlaySound(m_stepSound);
    m_position = index;
}

void CSafeLock::EnterSymbol(int symbol, int direction)
{
    if (symbol == 10)
        symbol = 0;
    if (m_entered >= kSymbols)
        return;
    const std::string text = (direction == kLeft ? "L" : "R") + std::to_string(symbol);
    if (const std::shared_ptr<CLabel> label = m_labels[size_t(m_entered)].lock())
        label->SetTranslatedText(text);
    if (m_entered == 0 && direction != m_firstDirection)
    {
        m_corrupted = true;
        FireActionsOfProperty("OnSequenceCorrupted");
    }
    if (m_corrupted)
        FireActionsOfProperty("OnIncorrectSymbolSet");
    else if (symbol != m_solution[size_t(m_entered)])
    {
        m_corrupted = true;
        FireActionsOfProperty("OnSequenceCorrupted");
        FireActionsOfProperty("OnIncorrectSymbolSet");
    }
    else
        FireActionsOfProperty("OnCorrectSymbolSet");
    ++m_entered;
    if (m_entered == kSymbols && !m_corrupted)
        FireActionsOfProperty("OnSequenceCompleted");
    m_direction = direction == kLeft ? kRight : kLeft;
}

void CSafeLock::Reset()
{
    m_direction = 0;
    SetRotation(0.0f);
    m_dialAngle = 0.0f;
    m_position = 0;
    m_entered = 0;
    for (reference_ptr<CLabel>& entry : m_labels)
        if (const std::shared_ptr<CLabel> label = entry.lock())
            label->SetTranslatedText("");
    m_corrupted = false;
}

void RegisterSafeLockClasses()
{
    CSafeLock::GetStaticTypeInfo();
}
} // namespace Tarvo

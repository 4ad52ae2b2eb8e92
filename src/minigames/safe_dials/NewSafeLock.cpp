/*
 * Turns drags and rotation gestures into rotation of the dial and, when the gesture ends, into one
 * symbol of a five-part code. Both gesture paths go through BeginTurn, TurnBy and StartSnap;
 * Update then plays out the snap over its frames, and FinishTurn counts the positions passed and
 * hands the stop to EnterSymbol, which labels, judges and counts it. Rotation and position run
 * opposite ways: position p stands at rotation -p * kDialStep. The motion flags keep the stages
 * apart, so neither kind of gesture starts a turn during a snap, a reset or a turn of the other
 * kind. OnLoad computes the steps that EnterSymbol compares with, so it has to come first.
 */
#include "minigames/safe_dials/NewSafeLock.h"

#include "input/GestureEvents.h"
#include "kernel/Log.h"
#include "minigames/core/ArrayFields.h"
#include "minigames/core/DescriptionLimits.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "widgets/WidgetSupport.h"
#include "widgets/Label.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <set>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CNewSafeLockMinigame, 0)

namespace
{
constexpr float kDialPi = 3.1415927f;
constexpr float kDialTwoPi = 6.2831855f;
// A tenth of a full turn, 36 degrees. It has to change together with kPositions, since rotation is
// divided by it to count positions.
constexpr float kDialStep = 0.62831855f;
// In seconds, like the timeStep that Update takes off it.
constexpr float kDialClickCooldown = 0.1f;
constexpr int kDialDragGesture = 1;
constexpr int kDialRotationGesture = 4;

// Removes float error before a truncation.
float SnapNearInteger(float value)
{
    // A cast to int cuts towards zero, so a turn measured as 2.9995 positions would count as 2; it
    // is lifted to 3 here. A value just past an integer, such as 3.0004, needs no help, as the
    // cast already gives 3.
    if (value > 0.0f && std::ceil(value) - value < 0.001f)
        return std::ceil(value);
    // The mirror case: -2.9995 becomes -3, where the cast alone would give -2.
    if (value <= 0.0f && std::floor(value) - value > -0.001f)
        return std::floor(value);
    return value;
}

void DialStateField(const std::shared_ptr<CClassField>& field)
{
    ApplyFieldFlags(field, kFieldReadOnly);
}

// A loaded position outside the dial's ten becomes the position of the same
// angle, logged with the dial's name and the property.
void BringOntoDial(const CNewSafeLockMinigame& dial, const char* property, int& position, int positions)
{
    if (position >= 0 && position < positions)
        return;
    // The remainder of a negative number is negative or zero in C++, hence the added turn and
    // second remainder: -3 gives -3, then 7, and stays 7; 23 gives 3.
    const int kept = int(((int64_t(position) % positions) + positions) % positions);
    TARVO_LOG_ERROR(1, "%s: its \"%s\" is %d, not one of the dial's positions 0 to 9; it stands at %d",
                    dial.GetFullName().c_str(), property, position, kept);
    position = kept;
}
} // namespace

bool CNewSafeLockMinigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CNewSafeLockMinigame;
    AddArrayElementFields(type, "", "Label", &C::m_labels);
    AddArrayElementFields(type, "", "Solution", &C::m_solution);
    // The names count from 1 but the index is the position, so "Text1" is the text for position 0
    // and "Text10" the one for position 9.
    for (size_t i = 0; i < kPositions; ++i)
        ApplyFieldFlags(type->AddField(CreateClassArrayElementField("Left Texts", "Text" + std::to_string(i + 1),
                                                                    &C::m_leftTexts, i)),
                        kFieldDisplayText);
    for (size_t i = 0; i < kPositions; ++i)
        ApplyFieldFlags(type->AddField(CreateClassArrayElementField("Right Texts", "Text" + std::to_string(i + 1),
                                                                    &C::m_rightTexts, i)),
                        kFieldDisplayText);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Step sound", &C::m_stepSound)), kFieldFileName);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Reset sound", &C::m_resetSound)), kFieldFileName);
    DialStateField(type->AddField(CreateClassField("", "Is locked", &C::m_locked)));
    // Derived values: OnLoad works them out again from the codes, so a loaded value does not last.
    for (size_t i = 0; i < kSymbols; ++i)
        DialStateField(type->AddField(
            CreateClassArrayElementField("", "Solution2_" + std::to_string(i), &C::m_solutionSteps, i)));
    DialStateField(type->AddField(CreateClassField("", "LastSymbol", &C::m_lastSymbol)));
    type->AddFunction(CreateFunctionDef("Reset", &C::Reset, 0));
    type->AddFunction(CreateFunctionDef("ForceSolve", &C::ForceSolve, 0));
    // FireActionsOfProperty looks for its events by these same strings, so a name changed here has
    // to change at its call too.
    for (const char* event : {"OnCorrectSymbolSet", "OnIncorrectSymbolSet", "OnSequenceCompleted",
                              "OnWrongSequenceCompleted", "OnSequenceCorrupted", "OnSafeBlocked", "OnClickWhenAllSet"})
        AddActionListField(type, event);
    DialStateField(type->AddField(CreateClassField("", "Entered Length", &C::m_entered)));
    DialStateField(type->AddField(CreateClassField("", "Sequence Corrupted", &C::m_corrupted)));
    DialStateField(type->AddField(CreateClassField("", "Current Step", &C::m_position)));
    return true;
}

CNewSafeLockMinigame::CNewSafeLockMinigame() = default;
CNewSafeLockMinigame::~CNewSafeLockMinigame() = default;

// Gives each code the signed number of positions from the previous stop, starting at 0, with left
// turns from 0 to 9 and right turns from -9 to 0. "L3" then "R7" gives 3, then 7 - 3 = 4, which a
// right turn reaches as 4 - 10 = -6. EnterSymbol measures the player's turn by the same rule, and
// the two must stay alike for the comparison to hold.
void CNewSafeLockMinigame::ComputeSolutionSteps()
{
    int previous = 0;
    for (size_t k = 0; k < kSymbols; ++k)
    {
        const std::string& code = m_solution[k];
        if (code.size() < 2)
        {
            // A code too short to hold a direction and a digit moves nothing: previous stays, so
            // the next code is measured from the last usable stop.
            m_solutionSteps[k] = 0;
            continue;
        }
        const int digit = code[1] - '0';
        int step = digit - previous;
        if (code[0] == 'L')
        {
            if (step < 0)
                step += kPositions;
        }
        else if (step > 0)
            step -= kPositions;
        m_solutionSteps[k] = step;
        previous = digit;
    }
}

void CNewSafeLockMinigame::OnLoad()
{
    CMinigameObject::OnLoad();
    // A loaded step or count out of range would stand for no position and no
    // label or code (an index outside the arrays): the step becomes the
    // position of the same angle, the count is brought within 0 to 5.
    BringOntoDial(*this, "Current Step", m_position, kPositions);
    if (m_entered < 0 || m_entered > kSymbols)
    {
        const int kept = m_entered < 0 ? 0 : kSymbols;
        TARVO_LOG_ERROR(1, "%s: its \"Entered Length\" is %d, outside 0 to 5; it counts %d", GetFullName().c_str(),
                        m_entered, kept);
        m_entered = kept;
    }
    // The next turn is measured from the last stop: one outside the dial
    // overflowed the difference at the ends of the int range.
    BringOntoDial(*this, "LastSymbol", m_lastSymbol, kPositions);
    // Comes after the position is brought onto the dial, so that the picture and the count agree.
    // Position 3 stands at -1.885 radians.
    SetRotation(-float(m_position) * kDialStep);
    ComputeSolutionSteps();
}

// Judges a symbol in two separate ways. The sequence is corrupted by the first code that differs
// from the solution's text, while the correct or incorrect event depends on the distance turned
// from the last stop. With "L3", "R7" asked for, entering L4 and then R7 makes the second symbol
// incorrect: its code matches, but its step is -7 and not -6.
void CNewSafeLockMinigame::EnterSymbol(int position, int direction)
{
    if (position == kPositions)
        position = 0;
    // m_entered indexes the labels, codes and steps below, so a sixth symbol has to be dropped
    // here.
    if (m_entered >= kSymbols || position < 0 || position >= kPositions)
        return;
    const std::string code = (direction == kLeft ? "L" : "R") + std::to_string(position);
    const std::string& text = direction == kLeft ? m_leftTexts[size_t(position)] : m_rightTexts[size_t(position)];
    // A label that is not there is passed over; the symbol still counts.
    if (const std::shared_ptr<CLabel> label = m_labels[size_t(m_entered)].lock())
        label->SetTranslatedText(text.empty() ? code : text);
    // The flag stays set until Reset or ForceSolve clears it, so the corruption event fires once
    // for a sequence.
    if (!m_corrupted && code != m_solution[size_t(m_entered)])
    {
        m_corrupted = true;
        FireActionsOfProperty("OnSequenceCorrupted");
    }
    int step = position - m_lastSymbol;
    if (direction == kLeft)
    {
        if (step < 0)
            step += kPositions;
    }
    else if (step > 0)
        step -= kPositions;
    m_lastSymbol = position;
    // m_entered still has to be this symbol's index here, so it goes up only afterwards.
    FireActionsOfProperty(step == m_solutionSteps[size_t(m_entered)] ? "OnCorrectSymbolSet" : "OnIncorrectSymbolSet");
    ++m_entered;
    if (m_entered < kSymbols)
        return;
    // Set for a wrong sequence as well as a right one. Only m_opened tells them apart, and it is
    // what makes Reset refuse.
    m_locked = true;
    if (m_corrupted)
        FireActionsOfProperty("OnWrongSequenceCompleted");
    else
    {
        m_opened = true;
        FireActionsOfProperty("OnSequenceCompleted");
    }
}

// Feeds the codes straight to EnterSymbol, firing the same events as played turns. The dial is not
// rotated and m_position keeps its value.
void CNewSafeLockMinigame::ForceSolve()
{
    m_entered = 0;
    m_corrupted = false;
    for (const std::string& code : m_solution)
    {
        if (code.size() != 2)
            continue;
        const int digit = code[1] >= '0' && code[1] <= '9' ? code[1] - '0' : 0;
        EnterSymbol(digit, code[0] == 'L' ? kLeft : kRight);
    }
}

void CNewSafeLockMinigame::Click(int kind, const vec2& position)
{
    CMinigameObject::Click(kind, position);
    if (m_locked)
        FireActionsOfProperty("OnClickWhenAllSet");
}

// Adds to the caller's set and leaves what is already in it.
void CNewSafeLockMinigame::GetExpectedGestures(std::set<int>& kinds)
{
    kinds.insert(kDialDragGesture);
    kinds.insert(kDialRotationGesture);
}

// Starts the measurements that FinishTurn and the click sound rely on. m_direction is not touched:
// it is already 0 from the last FinishTurn or Reset, and TurnBy sets it from the first movement.
void CNewSafeLockMinigame::BeginTurn()
{
    // The turn is measured in the dial's own rotation, the one it snaps and
    // ends in: a dial in a turned group counts its positions the same.
    m_turnStartRotation = GetRotation();
    m_turnTotal = 0.0f;
    m_lastClickTotal = 0.0f;
}

void CNewSafeLockMinigame::DragStart(SDragGestureEventInfo* info)
{
    if (!info)
        return;
    // Given before the checks below, so the event carries the dial's draw priority even when the
    // dial refuses the drag.
    info->drawPriority = GetDrawPriority();
    if (m_resetting || m_rotating || m_locked || m_snapping)
        return;
    m_dragging = true;
    m_lastPointer = info->position;
    BeginTurn();
}

void CNewSafeLockMinigame::DragUpdate(SDragGestureEventInfo* info)
{
    if (!info || !m_dragging || m_snapping || m_rotating || m_locked)
        return;
    const vec2& c = GetGlobalPosition();
    const vec2 q = m_lastPointer;
    const vec2 p = info->position;
    m_lastPointer = p;
    // The angle's reading wraps by a full turn where the pointer passes
    // straight above the centre; the change between two samples is taken the
    // short way round, so that the dial follows the pointer both ways. Left as
    // read, that sample would be refused and the dial fall behind the pointer
    // by its change: a quick turn of three positions across the top entered
    // two.
    float change = std::atan2(q.x - c.x, q.y - c.y) - std::atan2(p.x - c.x, p.y - c.y);
    // Readings of 3.1 and then -3.1 differ by 6.2, which becomes about -0.08, the small step
    // really made.
    if (change > kDialPi)
        change -= 2.0f * kDialPi;
    else if (change < -kDialPi)
        change += 2.0f * kDialPi;
    TurnBy(change);
}

void CNewSafeLockMinigame::DragEnd(SDragGestureEventInfo* /*info*/)
{
    if (!m_dragging || m_snapping || m_rotating || m_locked)
        return;
    // Has to be cleared for the snap to run, as Update holds it back while a drag or rotation is
    // on.
    m_dragging = false;
    StartSnap();
}

// A cancelled drag ends like a released one: the dial snaps and the turn can still enter a symbol.
void CNewSafeLockMinigame::DragCancel(SDragGestureEventInfo* info)
{
    DragEnd(info);
}

void CNewSafeLockMinigame::RotateStart(const SRotationGestureEventInfo& /*gesture*/)
{
    if (m_resetting || m_dragging || m_locked || m_snapping)
        return;
    m_rotating = true;
    BeginTurn();
}

void CNewSafeLockMinigame::RotateUpdate(const SRotationGestureEventInfo& gesture)
{
    if (!m_rotating || m_snapping || m_dragging || m_locked)
        return;
    TurnBy(gesture.rotationChange);
}

void CNewSafeLockMinigame::RotateEnd(const SRotationGestureEventInfo& /*gesture*/)
{
    if (!m_rotating || m_snapping || m_dragging || m_locked)
        return;
    m_rotating = false;
    StartSnap();
}

void CNewSafeLockMinigame::RotateCancel(const SRotationGestureEventInfo& gesture)
{
    RotateEnd(gesture);
}

// Common to both gestures. A change of half a turn or more is dropped whole, since its direction
// cannot be told.
void CNewSafeLockMinigame::TurnBy(float change)
{
    if (std::fabs(change) >= kDialPi)
        return;
    m_turnTotal += change;
    // Taken from the first movement that is not zero and then kept for the rest of the turn. It
    // only decides the snap's sound; FinishTurn sets the direction again from the net total before
    // entering the symbol.
    if (m_direction == 0)
        m_direction = m_turnTotal > 0.0f ? kRight : (m_turnTotal < 0.0f ? kLeft : 0);
    RotateBy(change);
}

// Picks the nearer position and leaves the motion to Update. Both distances are held as negatives,
// so the greater is the nearer. At 2.3 steps, up is -0.44 and down -0.19, so m_snapRemaining is
// 0.19: positive means the rotation has to fall, negative that it has to rise. A tie goes up.
void CNewSafeLockMinigame::StartSnap()
{
    const float a = GetRotation() / kDialStep;
    const float up = (a - std::ceil(a)) * kDialStep;
    const float down = (std::floor(a) - a) * kDialStep;
    m_snapRemaining = down > up ? -down : up;
    m_snapping = true;
    // Kept apart from m_snapRemaining because it serves the sound only and is cleared after the
    // snap's first frame.
    m_snapAmount = m_snapRemaining;
}

// Counts the positions between the rotation at the start of the turn and now, positive for left. A
// turn that comes back to its start enters nothing, but a full circle does: n is 10, r is 0 and
// the same position is entered again.
void CNewSafeLockMinigame::FinishTurn()
{
    const float x = (m_turnStartRotation - GetRotation()) / kDialStep;
    const int n = int(SnapNearInteger(x));
    if (n != 0)
    {
        const int r = n % kPositions;
        if (r != 0)
            m_atZero = false;
        // Since r lies between -9 and 9, one correction is enough: 8 and 3 to the left gives 11,
        // then 1; 1 and 3 to the right gives -2, then 8.
        m_position += r;
        if (m_position >= kPositions)
            m_position -= kPositions;
        if (m_position < 0)
            m_position += kPositions;
        if (m_position == 0)
            m_atZero = true;
        // The net total decides, so a turn begun a little to the right and then carried left
        // counts as left.
        m_direction = m_turnTotal < 0.0f ? kLeft : kRight;
        EnterSymbol(m_position, m_direction);
    }
    m_turnTotal = 0.0f;
    m_direction = 0;
}

void CNewSafeLockMinigame::PlayStep()
{
    if (!m_stepSound.empty())
        PlaySound(m_stepSound);
}

void CNewSafeLockMinigame::Update(float timeStep)
{
    if (m_resetting)
    {
        // The last hundredth of a radian is skipped and the rotation set to exactly 0, so no float
        // error stays in it.
        if (std::fabs(m_resetRemaining) < 0.01f)
        {
            SetRotation(0.0f);
            m_resetting = false;
            m_atZero = true;
            m_resetRemaining = 0.0f;
            return;
        }
        const float speed = kDialPi * timeStep;
        const float step = m_resetRemaining > 0.0f ? std::min(speed, m_resetRemaining)
                                                   : std::max(-speed, m_resetRemaining);
        const float old = m_resetRemaining;
        m_resetRemaining -= step;
        // Ticks when the remaining angle passes a multiple of the step: from 1.30 to 1.25 radians
        // the quotient falls from 2 to 1.
        if (int(old / kDialStep) != int(m_resetRemaining / kDialStep))
            PlayStep();
        RotateBy(step);
        // While the dial turns back, the base class's Update, the snap and the turn clicks below
        // are all left out.
        return;
    }
    CMinigameObject::Update(timeStep);
    if (m_snapping && !m_dragging && !m_rotating)
    {
        float speed = kDialPi * timeStep;
        if (m_snapRemaining > 0.0f)
        {
            // The last stretch is cut to what remains, so the dial lands on the position and does
            // not run past it.
            if (m_snapRemaining < speed)
            {
                m_snapping = false;
                speed = m_snapRemaining;
            }
            m_snapRemaining -= speed;
            RotateBy(-speed);
        }
        else
        {
            if (m_snapRemaining > -speed)
            {
                m_snapping = false;
                speed = -m_snapRemaining;
            }
            m_snapRemaining += speed;
            RotateBy(speed);
        }
        // Catches a remainder that equals the frame's step exactly, and a dial already on its
        // position in a frame of zero length.
        if (m_snapRemaining == 0.0f)
            m_snapping = false;
        if (!m_snapping)
            FinishTurn();
        // Sounds when the snap carries on in the turn's direction. FinishTurn sets m_direction to
        // 0, so a snap that ends within its first frame makes no sound here.
        if ((m_snapAmount < 0.0f && m_direction == kRight) || (m_snapAmount > 0.0f && m_direction == kLeft))
            PlayStep();
        m_snapAmount = 0.0f;
    }
    if (m_clickCooldown > 0.0f)
        m_clickCooldown -= timeStep;
    // m_clickAngle is in degrees; its default of 36 is one position. The total is stored whole
    // below, so a frame that passes several positions gives one click.
    if (m_clickCooldown <= 0.0f && std::fabs(m_lastClickTotal - m_turnTotal) >= m_clickAngle / 180.0f * kDialPi)
    {
        m_lastClickTotal = m_turnTotal;
        if (!m_stepSound.empty())
        {
            PlaySound(m_stepSound);
            m_clickCooldown = kDialClickCooldown;
        }
    }
}

// Clears the sequence at once, while the picture takes until later frames of Update to turn back;
// m_resetting keeps new turns out until then.
void CNewSafeLockMinigame::Reset()
{
    if (m_opened)
        return;
    // Has to be tested before the position and m_atZero are cleared below.
    if (!m_atZero && !m_resetSound.empty() && m_position != 0)
    {
        TARVO_LOG_INFO(1, "#### RESET SOUND");
        PlaySound(m_resetSound);
    }
    // ReduceTurns first: past 2^27 radians a step of a turn changes nothing
    // and the wrapping below would never end.
    float r = ReduceTurns(GetRotation(), kDialTwoPi);
    while (r < 0.0f)
        r += kDialTwoPi;
    while (r > kDialTwoPi)
        r -= kDialTwoPi;
    // Here a positive value means the rotation has to rise, the opposite of m_snapRemaining.
    // Position 3 stands at -1.885, wrapped to 4.398, so the way back is +1.885; position 8 wraps
    // to 1.257 and goes back by -1.257.
    m_resetRemaining = r < kDialPi ? -r : kDialTwoPi - r;
    m_resetting = true;
    m_direction = 0;
    m_position = 0;
    m_entered = 0;
    for (reference_ptr<CLabel>& entry : m_labels)
        if (const std::shared_ptr<CLabel> label = entry.lock())
            label->SetTranslatedText("");
    m_snapping = false;
    m_turnTotal = 0.0f;
    m_dragging = false;
    m_rotating = false;
    m_corrupted = false;
    m_locked = false;
    m_snapRemaining = 0.0f;
    m_atZero = true;
    // The first turn is measured from 0 again, as ComputeSolutionSteps assumes.
    m_lastSymbol = 0;
}

bool CNewSafeLockMinigame::IsBusy() const
{
    // The turn back after a reset is not counted here; for it the base class's answer stands.
    return IsSnapping() || CMinigameObject::IsBusy();
}

void CNewSafeLockMinigame::FastForward()
{
    CMinigameObject::FastForward();
    // Leaves the same state as the last frame of a reset in Update.
    if (m_resetting)
    {
        SetRotation(0.0f);
        m_resetRemaining = 0.0f;
        m_resetting = false;
        m_atZero = true;
    }
    if (m_snapping)
    {
        m_snapRemaining = 0.0f;
        m_snapping = false;
        FinishTurn();
    }
}

// Pairs each label font with the texts EnterSymbol may show in it. The set keeps a font shared by
// several labels from being listed again.
void CNewSafeLockMinigame::GatherFontTexts(std::vector<std::pair<std::string, std::string>>& pairs)
{
    CMinigameObject::GatherFontTexts(pairs);
    std::set<std::string> fonts;
    for (reference_ptr<CLabel>& entry : m_labels)
        if (const std::shared_ptr<CLabel> label = entry.lock())
            fonts.insert(label->GetFontName());
    for (const std::string& font : fonts)
    {
        // These characters make up every code from "L0" to "R9", shown where a position has no
        // text of its own.
        pairs.emplace_back(font, "LR0123456789");
        for (size_t i = 0; i < kPositions; ++i)
        {
            if (!m_leftTexts[i].empty())
                pairs.emplace_back(font, m_leftTexts[i]);
            if (!m_rightTexts[i].empty())
                pairs.emplace_back(font, m_rightTexts[i]);
        }
    }
}

void RegisterNewSafeLockClasses()
{
    CNewSafeLockMinigame::GetStaticTypeInfo();
}
} // namespace Tarvo

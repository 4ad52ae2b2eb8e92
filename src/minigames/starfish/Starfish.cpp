/*
 * Runs a board of five-armed pieces whose presented gems must agree in pairs. A click changes the
 * target step and fires a trigger; the notifiers connected to it at load start a fade that runs on
 * their own timer, but over the starfish's rotation time. When the turn lands, the starfish asks
 * the board to compare the pairs. The board compares the pictures the notifiers show, not the
 * steps, so a notifier has to have swapped in its arriving gem before the check. Loads and fast
 * forwards therefore put the check off to the board's next update.
 */
#include "minigames/starfish/Starfish.h"

#include "io/IHierarchy.h"
#include "kernel/Random.h"
#include "minigames/core/MinigameLookup.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "reflection/TriggerImpl.h"
#include "scene/ObjectCollection.h"
#include "widgets/WidgetSupport.h"

#include <algorithm>
#include <utility>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CStarfishObject, 0)
TARVO_IMPLEMENT_CLASS(CStarfishNotifier, 0)
TARVO_IMPLEMENT_CLASS(CStarfishMinigame, 0)

namespace
{
// A fifth of a full turn in radians, about 1.2566 (72 degrees): the angle between neighbouring
// arms.
constexpr float kStep = 6.2831855f / 5.0f;
constexpr const char* kRotationStarted = "OnRotationStarted";
} // namespace

// ---- CStarfishObject

bool CStarfishObject::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CStarfishObject;
    ApplyFieldFlags(type->AddField(CreateClassField("", "current_gem", &C::m_current)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "target_gem", &C::m_target)), kFieldReadOnly);
    type->AddField(CreateClassField("", "State element", &C::m_stateElement));
    ApplyFieldFlags(type->AddField(CreateClassField("", "base_rotation", &C::m_baseRotation)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "current_rot_time", &C::m_rotTime)), kFieldReadOnly);
    type->AddField(CreateClassField("", "Rotation time", &C::m_rotationTime));
    AddImageFileField(type, CreateClassField("", "First gem", &C::m_gem0));
    AddImageFileField(type, CreateClassField("", "Second gem", &C::m_gem1));
    AddImageFileField(type, CreateClassField("", "Third gem", &C::m_gem2));
    AddImageFileField(type, CreateClassField("", "Fourth gem", &C::m_gem3));
    AddImageFileField(type, CreateClassField("", "Fifth gem", &C::m_gem4));
    type->AddField(CreateClassField("", "Solution gem", &C::m_solutionGem));
    type->AddField(CreateClassField("", "First connection", &C::m_firstConnection));
    type->AddField(CreateClassField("", "Second connection", &C::m_secondConnection));
    type->AddField(CreateClassField("", "Initial state", &C::m_initialState));
    type->AddField(CreateClassField("", "initialized_starfish", &C::m_initialized));
    // One name serves two channels: the action list that FireActionsOfProperty runs, and the
    // trigger the notifiers connect their FadeStart to. Click fires both.
    AddActionListField(type, kRotationStarted);
    type->AddTrigger(CreateTriggerDef<void()>(kRotationStarted));
    AddActionListField(type, "OnRotationFinished");
    return true;
}

CStarfishObject::CStarfishObject() = default;
CStarfishObject::~CStarfishObject() = default;

std::shared_ptr<CStarfishMinigame> CStarfishObject::GetMinigame()
{
    return FindOwningMinigame(*this, m_owner);
}

// Example: arm 1 at step 3 gives -2, which folds to (-2 + 5) % 5 = 3, so the fourth gem shows
// there. The second % 5 matters for exact multiples: -5 % 5 is 0, and 0 + 5 has to come back to 0.
const std::string& CStarfishObject::GemAt(int arm, int step) const
{
    // Taken in 64 bits and round the arms at once: a stored step at the ends
    // of the int range overflowed the difference, or walked it back for long.
    long long gem = static_cast<long long>(arm) - step;
    if (gem < 0)
        gem = (gem % kArms + kArms) % kArms;
    switch (gem)
    {
    case 1:
        return m_gem1;
    case 2:
        return m_gem2;
    case 3:
        return m_gem3;
    case 4:
        return m_gem4;
    default:
        return m_gem0; // also an arm set above 4
    }
}

// Takes a fractional step so that a turn under way uses the same formula as a resting piece: with
// a base of 0, step 2.5 gives about 3.1416, half a turn.
float CStarfishObject::StepAngle(float step) const
{
    return m_baseRotation + step * kStep;
}

// Making the current step equal the target also ends a turn under way, without its finish actions
// and without a match check; the callers arrange the check themselves.
void CStarfishObject::ApplyRotation()
{
    SetGlobalRotation(StepAngle(float(m_target)));
    m_current = m_target;
}

void CStarfishObject::CheckMatches()
{
    if (const std::shared_ptr<CStarfishMinigame> owner = GetMinigame())
        owner->CheckMatches();
}

void CStarfishObject::Click(int kind, const vec2& position)
{
    CMinigameObject::Click(kind, position);
    const std::shared_ptr<CStarfishMinigame> owner = GetMinigame();
    if (!owner || !owner->IsActive() || owner->IsMinigameBusy())
        return;
    if (kind != ClickLeft && kind != ClickTouch)
        return;
    // Past this point the current and target steps are equal, so the turn below covers exactly one
    // step.
    if (IsRotating())
        return;
    // The timer starts again before the handlers run. Step 3 goes to 2, and step 0 goes to 4
    // rather than -1, which keeps the steps a player can reach within 0..4.
    m_rotTime = 0.0f;
    // Below step 0 it goes round the arms (a stored smallest int had no int
    // below it).
    m_target = m_target > 0 ? m_target - 1 : int(static_cast<long long>(m_target) - 1 + kArms);
    // Fired after the target has changed, so a handler that asks IsRotating is told true.
    FireActionsOfProperty(kRotationStarted);
    FireTrigger(kRotationStarted);
}

void CStarfishObject::Update(float timeStep)
{
    CMinigameObject::Update(timeStep);
    const std::shared_ptr<CStarfishMinigame> owner = GetMinigame();
    if (!owner || !owner->IsActive() || !IsRotating())
        return;
    // The timer stands still while the minigame is not active, because the return above comes
    // first; the turn goes on from the same angle later.
    m_rotTime += timeStep;
    // A rotation time that is not above 0 ends the turn in its first frame.
    if (m_rotTime > m_rotationTime || m_rotationTime <= 0.0f)
    {
        // The turn lands before the board is asked, since CheckMatches gives up while a starfish
        // still rotates.
        LandTurn();
        owner->CheckMatches();
        return;
    }
    // Moves from the current step towards the one below it: at step 3, 0.4 s into a 1 s turn, the
    // angle is that of step 2.6.
    SetGlobalRotation(StepAngle(float(m_current) - m_rotTime / m_rotationTime));
}

void CStarfishObject::LandTurn()
{
    if (!IsRotating())
        return;
    // The finish actions run while the current step is still the old one, so a handler sees
    // IsRotating true and the step the turn began from.
    FireActionsOfProperty("OnRotationFinished");
    m_rotTime = m_rotationTime;
    // Uses the current step less one, not the target. From step 0 the target is 4, but the
    // movement ran towards -1; both look the same, yet are a full turn apart as angles, and -1
    // continues from the last frame. The 64-bit subtraction keeps the smallest int from
    // overflowing.
    SetGlobalRotation(StepAngle(float(static_cast<long long>(m_current) - 1)));
    m_current = m_target;
}

bool CStarfishObject::IsBusy(float* time) const
{
    if (IsRotating())
    {
        // The caller may pass no time. A running turn reports 0 here, not the seconds it has left.
        if (time)
            *time = 0.0f;
        return true;
    }
    return CMinigameObject::IsBusy(time);
}

void CStarfishObject::FastForward()
{
    CMinigameObject::FastForward();
    if (!IsRotating())
        return;
    LandTurn();
    if (const std::shared_ptr<CStarfishMinigame> owner = GetMinigame())
        owner->CheckMatchesAtNextFrame();
}

void CStarfishObject::OnLoad()
{
    CMinigameObject::OnLoad();
    // An editor's or inspection's hierarchy shows the starfish as placed.
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (hierarchy && hierarchy->IsEditorHierarchy())
        return;
    // Done once per starfish. On a later load the piece may already stand turned, and taking that
    // rotation as the base would shift what step 0 means.
    if (GetMinigame() && !m_initialized)
    {
        m_baseRotation = GetGlobalRotation();
        // The random draw is a fraction from 0 to 0.9999, so 3 times it truncates to 0, 1 or 2 and
        // the start is step 1, 2 or 3, not the solved step 0. A draw of 5000 gives 1.5, then 1,
        // then step 2.
        if (m_initialState >= 0)
            m_target = m_initialState;
        else
            m_target = 1 + int(3.0 * double(NextRandom() % 10000) / 10000.0);
        m_initialized = true;
    }
    // Also run for a start restored from a save: a turn saved half way comes back resting at its
    // target step.
    ApplyRotation();
    if (const std::shared_ptr<CStarfishMinigame> owner = GetMinigame())
        owner->CheckMatchesAtNextFrame();
}

// Fires neither the turn's actions nor its trigger, so no notifier fades to the new gem; AutoSolve
// refreshes their pictures afterwards.
void CStarfishObject::Solve()
{
    m_target = 0;
    ApplyRotation();
    CheckMatches();
}

// ---- CStarfishNotifier

bool CStarfishNotifier::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CStarfishNotifier;
    type->AddField(CreateClassField("", "Starfish object", &C::m_starfish));
    type->AddField(CreateClassField("", "Starfish connection", &C::m_connection));
    ApplyFieldFlags(type->AddField(CreateClassField("", "is_fading", &C::m_fading)), kFieldReadOnly);
    AddActionListField(type, "OnMatchGained");
    AddActionListField(type, "OnMatchLost");
    // OnLoad connects the starfish's trigger to this function by the same text, so the two names
    // have to change together.
    type->AddFunction(CreateFunctionDef("FadeStart", &C::FadeStart, 0));
    return true;
}

CStarfishNotifier::CStarfishNotifier() = default;
CStarfishNotifier::~CStarfishNotifier() = default;

// The reference points into the starfish, so it is good only while the caller holds that starfish
// locked.
const std::string& CStarfishNotifier::GemShown(const CStarfishObject& starfish, bool target) const
{
    if (m_connection == 0)
        return target ? starfish.GetFirstConnectionTargetGem() : starfish.GetFirstConnectionGem();
    return target ? starfish.GetSecondConnectionTargetGem() : starfish.GetSecondConnectionGem();
}

void CStarfishNotifier::ShowCurrentGem()
{
    if (const std::shared_ptr<CStarfishObject> starfish = m_starfish.lock())
        SetTextureName(std::string(GemShown(*starfish, false)));
}

// Restarts the timer even when a fade is under way. Clearing m_gemSwapped lets Update set the
// arriving picture once in this fade.
void CStarfishNotifier::FadeStart()
{
    if (!m_starfish.lock())
        return;
    m_fading = true;
    m_gemSwapped = false;
    m_fadeTime = 0.0f;
}

// The actions run on a change only, and before m_matched is updated, so a handler that asks
// IsMatched gets the former state. The state starts as false: a first check without a match fires
// nothing, one with a match fires "OnMatchGained".
void CStarfishNotifier::SetMatched(bool matched)
{
    if (matched != m_matched)
        FireActionsOfProperty(matched ? "OnMatchGained" : "OnMatchLost");
    m_matched = matched;
}

void CStarfishNotifier::EndFade()
{
    if (!m_fading)
        return;
    m_fading = false;
    m_gemSwapped = true;
    // If the starfish is gone, the picture stays as it was and just the alpha is restored.
    if (const std::shared_ptr<CStarfishObject> starfish = m_starfish.lock())
    {
        m_fadeTime = starfish->GetRotationTime();
        SetTextureName(std::string(GemShown(*starfish, true)));
    }
    SetAlpha(1.0f);
}

bool CStarfishNotifier::IsBusy(float* time) const
{
    if (m_fading)
    {
        if (time)
            *time = 0.0f;
        return true;
    }
    return CPanel::IsBusy(time);
}

void CStarfishNotifier::FastForward()
{
    CPanel::FastForward();
    EndFade();
}

void CStarfishNotifier::OnLoad()
{
    CPanel::OnLoad();
    ShowCurrentGem();
    if (const std::shared_ptr<CStarfishObject> starfish = m_starfish.lock())
        starfish->ConnectUniqueTriggerTo(kRotationStarted, GetSharedSelf(), "FadeStart");
}

void CStarfishNotifier::Update(float timeStep)
{
    CPanel::Update(timeStep);
    if (!m_fading)
        return;
    const std::shared_ptr<CStarfishObject> starfish = m_starfish.lock();
    // Without its starfish the fade cannot go on: the notifier shows again.
    const float total = starfish ? starfish->GetRotationTime() : 0.0f;
    // For a 1 s turn: at 0.2 s alpha is 0.6, at 0.5 s it is 0 and the picture is swapped, at 0.75
    // s it is 0.5 again.
    const float half = total * 0.5f;
    m_fadeTime += timeStep;
    float alpha = 1.0f;
    if (m_fadeTime < half)
        alpha = 1.0f - m_fadeTime / half;
    else
    {
        if (m_fadeTime > total || total <= 0.0f)
        {
            // Cutting the timer back to the total makes the last alpha exactly 1, however far the
            // frame overshot.
            m_fading = false;
            m_fadeTime = total;
        }
        // The swap waits for the second half, when the old gem has faded out. The target gem is
        // right even if the starfish has landed first, as landing makes both steps equal.
        if (!m_gemSwapped && starfish)
        {
            SetTextureName(std::string(GemShown(*starfish, true)));
            m_gemSwapped = true;
        }
        // No time to fade in (0 / 0): the arriving gem shows at once.
        alpha = half > 0.0f ? (m_fadeTime - half) / half : 1.0f;
    }
    SetAlpha(alpha);
}

// ---- CStarfishMinigame

bool CStarfishMinigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CStarfishMinigame;
    type->AddField(CreateClassField("", "StarfishNotifier1a", &C::m_notifier1a));
    type->AddField(CreateClassField("", "StarfishNotifier1b", &C::m_notifier1b));
    type->AddField(CreateClassField("", "StarfishNotifier2a", &C::m_notifier2a));
    type->AddField(CreateClassField("", "StarfishNotifier2b", &C::m_notifier2b));
    type->AddField(CreateClassField("", "StarfishNotifier3a", &C::m_notifier3a));
    type->AddField(CreateClassField("", "StarfishNotifier3b", &C::m_notifier3b));
    return true;
}

CStarfishMinigame::CStarfishMinigame() = default;
CStarfishMinigame::~CStarfishMinigame() = default;

void CStarfishMinigame::CollectStarfish()
{
    // Emptied first, so loading again does not list a starfish twice.
    m_starfish.clear();
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (!hierarchy)
        return;
    const std::shared_ptr<IHierarchyObjectCollection> found =
        hierarchy->FindObjectsOfType(CStarfishObject::GetStaticTypeInfo());
    for (int index = 0; index < found->GetCount(); ++index)
        if (auto starfish = std::dynamic_pointer_cast<CStarfishObject>(found->GetObject(index)))
            m_starfish.push_back(starfish);
}

void CStarfishMinigame::OnLoad()
{
    CBaseMinigame::OnLoad();
    CollectStarfish();
    CheckMatchesAtNextFrame();
}

void CStarfishMinigame::StartGame()
{
    CBaseMinigame::StartGame();
    CheckMatches();
}

void CStarfishMinigame::Update(float timeStep)
{
    CBaseMinigame::Update(timeStep);
    // The flag is cleared before the check runs, so a request made by one of its actions is kept
    // for the next frame.
    if (std::exchange(m_checkDue, false))
        CheckMatches();
}

void CStarfishMinigame::CheckMatches()
{
    const std::shared_ptr<CStarfishNotifier> pairs[3][2] = {{m_notifier1a.lock(), m_notifier1b.lock()},
                                                            {m_notifier2a.lock(), m_notifier2b.lock()},
                                                            {m_notifier3a.lock(), m_notifier3b.lock()}};
    // With one of the six notifiers missing, no pair is told anything and the board does not
    // finish this way.
    for (const auto& pair : pairs)
        if (!pair[0] || !pair[1])
            return;
    for (const std::weak_ptr<CStarfishObject>& entry : m_starfish)
        if (const std::shared_ptr<CStarfishObject> starfish = entry.lock(); starfish && starfish->IsRotating())
            return;
    // The picture names as they are (letter case counts).
    const auto same = [](const auto& pair) { return pair[1]->GetTextureName() == pair[0]->GetTextureName(); };
    // This loop has no early exit: the later pairs must hear their state even when the first does
    // not match. The comparison is taken once per pair, so both notifiers get the same answer even
    // if the first one's actions change a picture.
    for (const auto& pair : pairs)
    {
        const bool matched = same(pair);
        pair[0]->SetMatched(matched);
        pair[1]->SetMatched(matched);
    }
    // The match actions may have changed a picture: compared afresh.
    for (const auto& pair : pairs)
        if (!same(pair))
            return;
    FinishGame();
}

void CStarfishMinigame::AutoSolve()
{
    // The starfish go first, because ShowCurrentGem reads their current step; the other way round
    // the panels would keep the gems of the old steps. The finish that follows does not depend on
    // a comparison.
    for (const std::weak_ptr<CStarfishObject>& entry : m_starfish)
        if (const std::shared_ptr<CStarfishObject> starfish = entry.lock())
            starfish->Solve();
    for (reference_ptr<CStarfishNotifier>* notifier :
         {&m_notifier1a, &m_notifier1b, &m_notifier2a, &m_notifier2b, &m_notifier3a, &m_notifier3b})
        if (const std::shared_ptr<CStarfishNotifier> shown = notifier->lock())
            shown->ShowCurrentGem();
    FinishGame();
}

void RegisterStarfishClasses()
{
    CStarfishMinigame::GetStaticTypeInfo();
    CStarfishObject::GetStaticTypeInfo();
    CStarfishNotifier::GetStaticTypeInfo();
}
} // namespace Tarvo

/*
 * Runs a puzzle in which connectors are turned by quarter turns until power from the source
 * fragments reaches three target fragments. On load a connector enters itself in the fragments at
 * its sides, and those entries are the paths that power walks later. A click starts a turn, Update
 * animates it, and its end makes the minigame work out all power anew: marks are cleared, spread
 * from the sources, then applied with their events. When all targets have power, the connectors
 * lose their input and the game finishes after a short delay. Pieces must be collected before the
 * first power update, which StartGame sees to.
 */
#include "minigames/circuit/Circuit.h"

#include "core/Kelm.h"
#include "gfx/GfxRenderer.h"
#include "input/Cursor.h"
#include "io/IHierarchy.h"
#include "minigames/MinigamesLibrary.h"
#include "minigames/core/MinigameLookup.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "widgets/WidgetSupport.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CCircuitFragment, 0)
TARVO_IMPLEMENT_CLASS(CCircuitConnector, 0)
TARVO_IMPLEMENT_CLASS(CCircuitMinigame, 0)

namespace
{
constexpr float kCircuitQuarterTurn = 1.5707964f;
constexpr float kCircuitFullTurn = 6.2831855f;
// These names serve both to register the action lists and to fire them in ApplyPowerState, so the
// two uses must stay the same.
constexpr const char* kOnPowerOn = "OnPowerTurnedOn";
constexpr const char* kOnPowerOff = "OnPowerTurnedOff";
// The order in which power leaves a connector.
constexpr int kCircuitSpreadOrder[] = {CCircuitConnector::kUp, CCircuitConnector::kDown, CCircuitConnector::kLeft,
                                       CCircuitConnector::kRight};
} // namespace

// ---- CCircuitFragment

bool CCircuitFragment::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CCircuitFragment;
    SetFieldDescription(type->AddField(CreateClassField("", "Is Power Source", &C::m_powerSource)),
                        "Determines if this part of circuit generates voltage");
    ApplyFieldFlags(type->AddField(CreateClassField("", "Is Powered", &C::m_powered)), kFieldReadOnly);
    AddActionListField(type, kOnPowerOn);
    AddActionListField(type, kOnPowerOff);
    return true;
}

CCircuitFragment::CCircuitFragment() = default;
CCircuitFragment::~CCircuitFragment() = default;

void CCircuitFragment::AddConnector(const std::shared_ptr<CCircuitConnector>& connector)
{
    m_connectors.push_back(connector);
}

// A source keeps its mark between passes. Power from another source therefore stops at it, and it
// spreads its own in PropagateFromSource.
void CCircuitFragment::ResetPowerMark()
{
    if (!m_powerSource)
        m_markedThisPass = false;
}

// Expects the starting fragment to be marked by the caller; only the fragments reached from it are
// marked here. Passing null for the connector lets the power leave through every conducting one.
void CCircuitFragment::SpreadThroughConnectors(const CCircuitConnector* except)
{
    // Walked with a list of its own, not by recursion: a long chain of pieces
    // must not run the stack out. The fragments reached are the same: each
    // spreads once, through every conducting connector but the one the power
    // came by, whose other sides that connector has served already.
    struct SStep
    {
        std::shared_ptr<CCircuitFragment> fragment;
        const CCircuitConnector* through;
    };
    std::vector<SStep> pending{{std::dynamic_pointer_cast<CCircuitFragment>(GetSharedSelf()), except}};
    std::vector<std::shared_ptr<CCircuitFragment>> receivers;
    while (!pending.empty())
    {
        const SStep step = std::move(pending.back());
        // The newest entry is taken first, so one branch is followed to its end before the others.
        // The order has no effect on which fragments end up marked.
        pending.pop_back();
        if (!step.fragment)
            continue;
        for (const std::weak_ptr<CCircuitConnector>& entry : step.fragment->m_connectors)
        {
            const std::shared_ptr<CCircuitConnector> connector = entry.lock();
            // Fragments hold their connectors weakly, so an entry may have expired. ConductsFrom
            // is needed because CollectReceivers does not check that the connector is open toward
            // the fragment the power comes from.
            if (!connector || connector.get() == step.through || !connector->ConductsFrom(*step.fragment))
                continue;
            receivers.clear();
            connector->CollectReceivers(step.fragment, receivers);
            for (const std::shared_ptr<CCircuitFragment>& next : receivers)
                if (!next->m_markedThisPass)
                {
                    // Marked when queued, not when taken out: a ring of fragments, or two
                    // connectors leading to the same one, would otherwise queue it again, and a
                    // ring would never end.
                    next->m_markedThisPass = true;
                    pending.push_back(SStep{next, connector.get()});
                }
        }
    }
}

void CCircuitFragment::PropagateFromSource()
{
    m_markedThisPass = true;
    SpreadThroughConnectors(nullptr);
}

// A fragment already marked in this pass does not spread again, which ends the mutual calls with
// PassPowerOn in a ring. The answer comes from the state last applied, not from the new mark,
// since m_powered changes only in ApplyPowerState.
bool CCircuitFragment::ReceivePower(const std::shared_ptr<CCircuitConnector>& through)
{
    if (m_markedThisPass)
        return IsPoweredOrSource();
    m_markedThisPass = true;
    SpreadThroughConnectors(through.get());
    return IsPoweredOrSource();
}

// Compares the mark of the finished pass with the state of the one before, so an event fires only
// on a change. A fragment that loses one feed but is still reached by another fires nothing.
void CCircuitFragment::ApplyPowerState()
{
    if (m_markedThisPass == m_powered)
        return;
    // Fired before m_powered changes: content run by the event still finds the old state in "Is
    // Powered".
    FireActionsOfProperty(m_markedThisPass ? kOnPowerOn : kOnPowerOff);
    m_powered = m_markedThisPass;
}

void CCircuitFragment::OnLoad()
{
    CMinigameObject::OnLoad();
    // A source starts out as powered, so its first pass finds no change and does not fire the
    // power-on event.
    if (m_powerSource)
        m_powered = true;
}

// ---- CCircuitConnector

bool CCircuitConnector::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CCircuitConnector;
    SetFieldDescription(type->AddField(CreateClassField("", "Up Side", &C::m_upSide)),
                        "Neighbouring fragment of circuit, above connector");
    SetFieldDescription(type->AddField(CreateClassField("", "Right Side", &C::m_rightSide)),
                        "Neighbouring fragment of circuit, right of connector");
    SetFieldDescription(type->AddField(CreateClassField("", "Down Side", &C::m_downSide)),
                        "Neighbouring fragment of circuit, below connector");
    SetFieldDescription(type->AddField(CreateClassField("", "Left Side", &C::m_leftSide)),
                        "Neighbouring fragment of circuit, left of connector");
    type->AddField(CreateClassField("", "Flow up", &C::m_flowUp));
    type->AddField(CreateClassField("", "Flow down", &C::m_flowDown));
    type->AddField(CreateClassField("", "Flow left", &C::m_flowLeft));
    type->AddField(CreateClassField("", "Flow right", &C::m_flowRight));
    type->AddField(CreateClassField("", "Rotations to solve", &C::m_rotationsToSolve));
    ApplyFieldFlags(type->AddField(CreateClassField("", "loaded_from_save", &C::m_loadedFromSave)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "initial_rotation", &C::m_initialRotation)),
                    kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "rotation_state", &C::m_rotationState)), kFieldReadOnly);
    return true;
}

CCircuitConnector::CCircuitConnector() = default;
CCircuitConnector::~CCircuitConnector() = default;

std::shared_ptr<CCircuitFragment> CCircuitConnector::Neighbour(int side)
{
    switch (side)
    {
    case kUp: return m_upSide.lock();
    case kRight: return m_rightSide.lock();
    case kDown: return m_downSide.lock();
    default: return m_leftSide.lock();
    }
}

// Answers for the side as it lies after the turns made so far, while the flow flags describe the
// unturned connector. After one quarter turn, asking for kUp reads m_flowLeft. A state outside 0
// .. 3 conducts nowhere, so "Rotations to solve", which RotateToSolution stores as it is, must lie
// in that range for a solved connector to carry power.
bool CCircuitConnector::IsOpenToward(int side) const
{
    if (m_rotationState < 0 || m_rotationState > 3)
        return false;
    // Each quarter turn moves every opening one side on (left to up).
    switch ((side - m_rotationState + 4) % 4)
    {
    case kUp: return m_flowUp;
    case kRight: return m_flowRight;
    case kDown: return m_flowDown;
    default: return m_flowLeft;
    }
}

bool CCircuitConnector::ConductsFrom(const CCircuitFragment& fragment)
{
    // Both must hold for the same side: the opening and the fragment lying there. A neighbour
    // behind a closed side gets no power and gives none.
    for (const int side : kCircuitSpreadOrder)
        if (IsOpenToward(side) && Neighbour(side).get() == &fragment)
            return true;
    return false;
}

void CCircuitConnector::CollectReceivers(const std::shared_ptr<CCircuitFragment>& from,
                                         std::vector<std::shared_ptr<CCircuitFragment>>& out)
{
    for (const int side : kCircuitSpreadOrder)
    {
        if (!IsOpenToward(side))
            continue;
        std::shared_ptr<CCircuitFragment> next = Neighbour(side);
        // The giving fragment is left out even if it lies at a second open side. Another fragment
        // at two open sides is listed twice, which the marks of the walk make harmless.
        if (next && next != from)
            out.push_back(std::move(next));
    }
}

void CCircuitConnector::PassPowerOn(const std::shared_ptr<CCircuitFragment>& from)
{
    const auto self = std::dynamic_pointer_cast<CCircuitConnector>(GetSharedSelf());
    std::vector<std::shared_ptr<CCircuitFragment>> receivers;
    CollectReceivers(from, receivers);
    for (const std::shared_ptr<CCircuitFragment>& next : receivers)
        next->ReceivePower(self);
}

std::shared_ptr<CCircuitMinigame> CCircuitConnector::GetMinigame()
{
    return FindOwningMinigame(*this, m_owner);
}

void CCircuitConnector::Click(int kind, const vec2& position)
{
    CMinigameObject::Click(kind, position);
    const std::shared_ptr<CCircuitMinigame> owner = GetMinigame();
    // While the finish delay runs the minigame is busy, so no late click can break the solved
    // circuit. A connector without a minigame never turns.
    if (!owner || !owner->IsMinigameActive() || owner->IsBusy(nullptr))
        return;
    // A click made while the cursor is hidden (a cutscene, a dialog) turns nothing.
    IKelm* const kelm = TarvoMinigamesObjectsLibrary::GetKelm();
    if (const std::shared_ptr<ICursor> cursor = kelm ? kelm->GetCursor() : nullptr)
        if (!cursor->GetCurrentCursor().visible)
            return;
    if (kind != ClickLeft && kind != ClickTouch)
        return;
    // A click during a turn is dropped, not queued.
    if (IsRotating())
        return;
    StartRotation();
}

// The new state counts for conduction at once, though the picture still turns and power is only
// worked out in EndRotation. If another connector ends its turn meanwhile, this one already
// conducts in its new position.
void CCircuitConnector::StartRotation()
{
    m_timer = 0.0f;
    m_startAngle = GetRotation();
    // Past the last quarter it comes back to 0; a state below 0 (a negative
    // "Rotations to solve" after a skip) counts up towards it (a stored
    // largest int had no int after it).
    m_rotationState = m_rotationState >= 3 ? 0 : m_rotationState + 1;
    m_targetAngle = float(m_rotationState) * kCircuitQuarterTurn + m_initialRotation;
    // A turn always goes towards growing angle.
    if (m_targetAngle < m_startAngle)
        m_targetAngle += kCircuitFullTurn;
}

// Unlike StartRotation it adds no full turn, so it may turn backwards: from state 3 to a solution
// of 1 the angle falls from about 4.71 to 1.57. It starts from the angle shown now, so a turn
// under way goes on without a jump.
void CCircuitConnector::RotateToSolution()
{
    m_timer = 0.0f;
    m_startAngle = GetRotation();
    m_rotationState = m_rotationsToSolve;
    m_targetAngle = float(m_rotationsToSolve) * kCircuitQuarterTurn + m_initialRotation;
}

void CCircuitConnector::EndRotation()
{
    // Takes the timer out of the 0 .. kTurnDuration range of a running turn. This comes before
    // UpdatePower, whose events may run content that asks whether the connector is busy.
    m_timer = -1.0f;
    if (m_targetAngle >= kCircuitFullTurn)
        m_targetAngle -= kCircuitFullTurn;
    // Sets the exact target instead of the last eased angle, so small errors do not add up over
    // many turns.
    SetRotation(m_targetAngle);
    if (const std::shared_ptr<CCircuitMinigame> owner = GetMinigame())
        owner->UpdatePower();
}

void CCircuitConnector::DrawLinks()
{
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    // The lines show the author of a scene which fragments are linked; in a played hierarchy
    // nothing is drawn.
    if (!hierarchy || !hierarchy->IsEditorHierarchy() || !IsVisible())
        return;
    IKelm* const kelm = TarvoMinigamesObjectsLibrary::GetKelm();
    const std::shared_ptr<IGfxRenderer> renderer = kelm ? kelm->GetRenderer() : nullptr;
    if (!renderer)
        return;
    for (const int side : {kUp, kRight, kDown, kLeft})
        if (const std::shared_ptr<CCircuitFragment> fragment = Neighbour(side))
            renderer->AddDebugLine(GetGlobalPosition(), fragment->GetGlobalPosition(), color(1.0f, 1.0f, 1.0f, 1.0f));
}

void CCircuitConnector::Update(float timeStep)
{
    CMinigameObject::Update(timeStep);
    DrawLinks();
    if (!IsRotating())
        return;
    m_timer += timeStep;
    // A time step longer than the rest of the turn ends it here, so the easing below only sees a
    // progress under 1.
    if (kTurnDuration <= m_timer)
    {
        EndRotation();
        return;
    }
    const float progress = m_timer / kTurnDuration;
    // The curve passes through its two middle values, 0 and kTurnDuration, as progress goes from 0
    // to 1. Divided by the duration it gives the share of the turn done; the outer values only
    // shape the speed at both ends.
    const float eased = CatmullRomFloat(-0.02f, 0.0f, kTurnDuration, kTurnDuration + 0.02f, progress);
    SetRotation(m_startAngle + (m_targetAngle - m_startAngle) * (eased / kTurnDuration));
}

void CCircuitConnector::FastForward()
{
    CMinigameObject::FastForward();
    // Ending the turn also updates the power, so a skipped turn has the same effect on the circuit
    // as one played out.
    if (IsRotating())
        EndRotation();
}

bool CCircuitConnector::IsBusy() const
{
    return IsRotating() || CMinigameObject::IsBusy();
}

void CCircuitConnector::OnLoad()
{
    CMinigameObject::OnLoad();
    const auto self = std::dynamic_pointer_cast<CCircuitConnector>(GetSharedSelf());
    if (!self)
        return;
    // Without these entries a fragment would know no connectors and pass no power, as the walk
    // starts from the fragment's own list.
    for (const int side : {kUp, kRight, kDown, kLeft})
        if (const std::shared_ptr<CCircuitFragment> fragment = Neighbour(side))
            fragment->AddConnector(self);
}

// ---- CCircuitMinigame

bool CCircuitMinigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CCircuitMinigame;
    SetFieldDescription(type->AddField(CreateClassField("", "Target 1", &C::m_target1)),
                        "First target to check for power");
    SetFieldDescription(type->AddField(CreateClassField("", "Target 2", &C::m_target2)),
                        "Second target to check for power");
    SetFieldDescription(type->AddField(CreateClassField("", "Target 3", &C::m_target3)),
                        "Third target to check for power");
    type->AddFunction(CreateFunctionDef("CheckIfFinished", &C::CheckIfFinished, 0));
    return true;
}

CCircuitMinigame::CCircuitMinigame() = default;
CCircuitMinigame::~CCircuitMinigame() = default;

void CCircuitMinigame::CollectConnectors(std::vector<std::shared_ptr<CCircuitConnector>>& list, CHierarchyObject& node)
{
    CollectOfClass<CCircuitConnector>(node, list);
}

void CCircuitMinigame::CollectFragments(std::vector<std::shared_ptr<CCircuitFragment>>& list, CHierarchyObject& node)
{
    CollectOfClass<CCircuitFragment>(node, list);
}

// Takes the pieces found under the minigame's own node. Sources are listed a second time on their
// own, read from "Is Power Source" at this moment, so a fragment made a source later does not feed
// the circuit until the next collection.
void CCircuitMinigame::CollectPieces()
{
    // Emptied first: a second set-up would hold every piece twice.
    m_connectors.clear();
    m_fragments.clear();
    m_sources.clear();
    CollectConnectors(m_connectors, *this);
    CollectFragments(m_fragments, *this);
    for (const std::shared_ptr<CCircuitFragment>& fragment : m_fragments)
        if (fragment->IsPowerSource())
            m_sources.push_back(fragment);
    m_collected = true;
}

void CCircuitMinigame::InitializeGame()
{
    CollectPieces();
}

void CCircuitMinigame::StartGame()
{
    // A game restored from a save is not initialised again: its pieces are
    // collected here.
    if (!m_collected)
        CollectPieces();
    // Lights what the starting position already connects, before any click. If that reaches all
    // targets, the finish delay starts right here.
    UpdatePower();
}

// Works in three full passes. Marks left over from the last time would keep power behind a broken
// link. Applying them before every source has spread would switch a fragment fed by a later source
// off and on again, firing both events.
void CCircuitMinigame::UpdatePower()
{
    // Copies: content run by the events may change the lists.
    const auto fragments = m_fragments;
    const auto sources = m_sources;
    for (const std::shared_ptr<CCircuitFragment>& fragment : fragments)
        fragment->ResetPowerMark();
    for (const std::shared_ptr<CCircuitFragment>& source : sources)
        source->PropagateFromSource();
    for (const std::shared_ptr<CCircuitFragment>& fragment : fragments)
        fragment->ApplyPowerState();
    CheckIfFinished();
}

void CCircuitMinigame::CheckIfFinished()
{
    for (reference_ptr<CCircuitFragment>* target : {&m_target1, &m_target2, &m_target3})
    {
        const std::shared_ptr<CCircuitFragment> fragment = target->lock();
        // An unset target stops the check just as an unpowered one does, so all three must be set
        // for the game to finish.
        if (!fragment || !fragment->IsPoweredOrSource())
            return;
    }
    m_finishPending = true;
    // Each check that succeeds starts the delay from 0 again, as when several turns end one after
    // another.
    m_finishTimer = 0.0f;
    for (const std::shared_ptr<CCircuitConnector>& connector : m_connectors)
        connector->SetNoInput(true);
}

void CCircuitMinigame::Update(float timeStep)
{
    CBaseMinigame::Update(timeStep);
    if (!m_finishPending)
        return;
    m_finishTimer += timeStep;
    // The delay leaves the powered circuit in view for a moment before the game finishes.
    if (m_finishTimer > kFinishDelay)
    {
        m_finishPending = false;
        FinishGame();
    }
}

void CCircuitMinigame::FastForward()
{
    CBaseMinigame::FastForward();
    if (!m_finishPending)
        return;
    // Cleared before FinishGame, so the game is not finished a second time by the next Update.
    m_finishPending = false;
    FinishGame();
}

bool CCircuitMinigame::IsBusy(float* time) const
{
    if (m_finishPending)
    {
        // The time is given as 0 although part of the delay may still lie ahead.
        if (time)
            *time = 0.0f;
        return true;
    }
    return CBaseMinigame::IsBusy(time);
}

// Only starts the turns; Update or FastForward ends them. All connectors take their solved state
// here, so the first one to end its turn already has the power worked out for the whole solution.
void CCircuitMinigame::AutoSolve()
{
    const auto connectors = m_connectors;
    for (const std::shared_ptr<CCircuitConnector>& connector : connectors)
        connector->RotateToSolution();
}

void CCircuitMinigame::Destroy()
{
    CBaseMinigame::Destroy();
    m_fragments.clear();
    m_sources.clear();
    m_connectors.clear();
    // With the lists emptied, this lets a later StartGame collect the pieces again instead of
    // running on none.
    m_collected = false;
}

void RegisterCircuitClasses()
{
    CCircuitMinigame::GetStaticTypeInfo();
    CCircuitConnector::GetStaticTypeInfo();
    CCircuitFragment::GetStaticTypeInfo();
}
} // namespace Tarvo

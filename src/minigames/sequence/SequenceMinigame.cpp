/*
 * Runs a puzzle in which a sequence of objects is shown and must then be clicked in the same
 * order. A start draws one sequence list and binds its objects together with the scenario found
 * under each. The show is a chain of end events: a scenario plays forward, PlayReversed sends it
 * back, and PlayNext starts the following one. Clicks only record progress or a mistake; Update
 * acts on them once no bound scenario is playing, and there ends the show, resets a failed attempt
 * or finishes the game. The step and the chosen list are registered fields, while the bindings are
 * rebuilt.
 */
#include "minigames/sequence/SequenceMinigame.h"

#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "kernel/Random.h"
#include "objects/Scenario.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/DropDownList.h"
#include "reflection/FunctionImpl.h"
#include "reflection/Trigger.h"
#include "reflection/TriggerImpl.h"
#include "scene/ObjectCollection.h"
#include "scene/PropertyGroups.h"
#include "widgets/Widget.h"
#include "widgets/WidgetSupport.h"

#include <algorithm>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CSequenceList, 0)
TARVO_IMPLEMENT_CLASS(CSequenceMinigame, 0)

namespace
{
constexpr const char* kSequencesGroup = "Sequences";
constexpr const char* kSequenceGoodMove = "OnGoodMove";
constexpr const char* kSequenceWrongMove = "OnWrongMove";
constexpr const char* kScenarioEnd = "OnEnd";
constexpr float kSequenceBusyTime = 1000.0f;

// Reaches both kinds of listener, trigger connections and the action list of the property.
// RegisterFields has to declare both under this same name.
void FireSequenceEvent(CHierarchyObject& object, const char* name)
{
    object.FireTrigger(name);
    object.FireActionsOfProperty(name);
}
} // namespace

// ---- CSequenceList

bool CSequenceList::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassVectorField("", "Sequence", &CSequenceList::m_sequence));
    type->AddField(CreateClassField("", "Used Count", &CSequenceList::m_usedCount));
    return true;
}

CSequenceList::CSequenceList() = default;
CSequenceList::~CSequenceList() = default;

// ---- CSequenceMinigame

bool CSequenceMinigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CSequenceMinigame;
    SetFieldListProvider(ApplyFieldFlags(type->AddField(CreateTriggerField("", kSequencesGroup)), kFieldDropDown),
                         &C::FillSequenceClassList);
    type->AddField(CreateClassField("", "Show Sequence After Reset", &C::m_showAfterReset));
    type->AddField(CreateClassField("", "Rewind Objects After Finish", &C::m_rewindAfterFinish));
    type->AddField(CreateClassField("", "Sequence Show Delay", &C::m_showDelay));
    // The step and the chosen list are fields although they are read-only: StartGame and OnLoad
    // rely on them to take up an attempt where it stood.
    ApplyFieldFlags(type->AddField(CreateClassField("", "Sequence Step", &C::m_sequenceStep)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Selected Sequence", &C::m_selected)), kFieldReadOnly);
    type->AddFunction(CreateFunctionDef("OnClickObject", &C::OnClickObject, 0));
    type->AddFunction(CreateFunctionDef("PlayNext", &C::PlayNext, 0));
    type->AddFunction(CreateFunctionDef("PlayReversed", &C::PlayReversed, 0));
    type->AddFunction(CreateFunctionDef("ShowSequence", &C::ShowSequence, 0));
    for (const char* name : {kSequenceWrongMove, kSequenceGoodMove})
    {
        AddActionListField(type, name);
        type->AddTrigger(CreateTriggerDef<void()>(name));
    }
    return true;
}

std::shared_ptr<CDropDownList> CSequenceMinigame::FillSequenceClassList()
{
    std::shared_ptr<CDropDownList> list = CDropDownList::CreateShared(11);
    if (list)
        FillClassDropDownList(list, "CSequenceList");
    return list;
}

CSequenceMinigame::CSequenceMinigame() = default;
CSequenceMinigame::~CSequenceMinigame() = default;

// Returns the first scenario among the direct children; deeper ones are not searched. An object
// without one gives an empty result, which BindSelected records.
std::shared_ptr<CScenario> CSequenceMinigame::FindObjectScenario(const std::shared_ptr<IHierarchyObject>& object)
{
    if (!object)
        return nullptr;
    for (int i = 0; i < object->GetChildCount(); ++i)
        if (auto scenario = std::dynamic_pointer_cast<CScenario>(object->GetChild(i)))
            return scenario;
    return nullptr;
}

// The gate for nearly everything Update does. It covers the show, the rings of clicked objects and
// the rewind alike, and includes list objects beyond the used count.
bool CSequenceMinigame::IsAnyScenarioPlaying() const
{
    for (const std::weak_ptr<CScenario>& entry : m_scenarios)
        if (const std::shared_ptr<CScenario> scenario = entry.lock(); scenario && scenario->IsPlaying())
            return true;
    return false;
}

// Rebuilds m_elements and m_scenarios from the chosen list. The two run in parallel: the same
// index means the same object, and an object without a scenario still takes a slot with an empty
// entry. On failure it returns false and fills problem with the words StartGame puts after the
// minigame's name in its log line.
bool CSequenceMinigame::BindSelected(std::string& problem)
{
    m_allHaveScenarios = false;
    m_elements.clear();
    m_scenarios.clear();
    const std::shared_ptr<CSequenceList> list = m_selected.lock();
    if (!list)
    {
        problem = "has no sequence list under \"Sequences\"";
        return false;
    }
    const std::shared_ptr<IHierarchyObject> self = GetSharedSelf();
    bool allHaveScenarios = true;
    for (reference_ptr<CWidget>& entry : list->GetSequence())
    {
        const std::shared_ptr<CWidget> object = entry.lock();
        if (!object)
            continue;
        // The old click connection is removed first, so binding again, or an object listed twice,
        // still gives one call per click.
        object->RemoveTrigger("OnClick");
        object->ConnectUniqueTriggerTo("OnClick", self, "OnClickObject");
        const std::shared_ptr<CScenario> scenario = FindObjectScenario(object);
        allHaveScenarios = allHaveScenarios && scenario;
        m_elements.push_back(object);
        m_scenarios.push_back(scenario);
    }
    // Kept apart from the result: objects without scenarios prevent the show at the start but not
    // the play, so the list can still be playable.
    m_allHaveScenarios = allHaveScenarios;
    if (m_elements.empty())
        problem = "has a sequence list '" + list->GetName() + "' without objects";
    else if (list->GetUsedCount() < 1)
        problem = "has a sequence list '" + list->GetName() + "' whose \"Used Count\" is below 1";
    else
        return true;
    return false;
}

void CSequenceMinigame::StartGame()
{
    CBaseMinigame::StartGame();
    // The tune is drawn at the board's first start only: a board put aside
    // and taken up again plays the tune the player was repeating, at the
    // step reached (the bells rung so far light again after the show).
    if (IsFirstTimeStarted() || !m_selected.lock())
    {
        const std::shared_ptr<IHierarchyObjectCollection> lists =
            CollectGroupChildren(GetSharedSelf(), GetStaticTypeInfo()->FindField(kSequencesGroup, ""));
        // Emptied before the draw, so that a board without any list ends up with no selection and
        // BindSelected reports it. The count check also keeps the random number from being divided
        // by 0.
        m_selected.Reset();
        if (lists->GetCount() > 0)
            if (const auto drawn = std::dynamic_pointer_cast<CSequenceList>(
                    lists->GetObject(int(NextRandom() % unsigned(lists->GetCount())))))
                m_selected.SetGuid(drawn->GetGUID());
    }
    m_relightAfterShow = m_sequenceStep > 0;
    std::string problem;
    m_playable = BindSelected(problem);
    // The game stays active, but m_playable keeps Update from taking it as solved; without that an
    // empty list would count as complete at step 0.
    if (!m_playable)
    {
        TARVO_LOG_ERROR(0, "Sequence minigame '%s' %s; it is never solved by play", GetFullName().c_str(),
                        problem.c_str());
        return;
    }
    // Still played by clicks, only nothing is shown.
    if (!m_allHaveScenarios)
    {
        TARVO_LOG_ERROR(0, "%s: Not all sequence objects have scenarios !", GetFullName().c_str());
        return;
    }
    // Exactly 0 shows at once. Any other delay is counted down by Update; a negative one runs out
    // on the first Update.
    if (m_showDelay == 0.0f)
        ShowSequence();
    else
        m_countdown = m_showDelay;
}

void CSequenceMinigame::OnLoad()
{
    CBaseMinigame::OnLoad();
    if (m_selected.lock())
    {
        std::string problem;
        m_playable = BindSelected(problem);
        // The player sees the tune again before the attempt goes on at its
        // kept step: no bell takes a click until the show has played. A save
        // made during a show cut the tune short (with no show after a reset
        // its rest was never seen) and kept the objects' "No Input" set,
        // which nothing else clears: the show's end gives their input back.
        if (m_playable && !m_allHaveScenarios && IsActive() && !IsFinished())
            SetSequenceInput(true); // no show to wait for
        else if (m_playable && IsActive() && !IsFinished())
        {
            // The show is not started here but left pending: Update first settles the scenarios
            // and then starts it. Until the show has ended, the objects take no input.
            SetSequenceInput(false);
            m_showPending = true;
            m_settleAfterLoad = true;
            m_relightAfterShow = m_sequenceStep > 0;
        }
    }
}

// Applies to all bound objects, also to those the used count leaves out of the show.
void CSequenceMinigame::SetSequenceInput(bool on)
{
    for (const std::weak_ptr<CWidget>& entry : m_elements)
        if (const std::shared_ptr<CWidget> object = entry.lock())
            object->SetNoInput(!on);
}

// Takes the end events off the scenarios, so that one still playing from an earlier show cannot
// push the chain on.
void CSequenceMinigame::UnhookScenarios()
{
    for (const std::weak_ptr<CScenario>& entry : m_scenarios)
        if (const std::shared_ptr<CScenario> scenario = entry.lock())
            scenario->RemoveTrigger(kScenarioEnd);
}

// Starts the show from the first object, also in the middle of another show. If it returns early,
// a pending show stays pending and Update tries again.
void CSequenceMinigame::ShowSequence()
{
    if (!IsActive())
        return;
    // Bound again when the objects were loaded after the minigame.
    if ((m_elements.empty() || m_scenarios.empty() || !m_scenarios.front().lock()) && m_selected.lock())
    {
        std::string problem;
        m_playable = BindSelected(problem);
    }
    if (m_elements.empty() || m_scenarios.empty())
        return;
    TARVO_LOG_WARNING(0, "  >> show sequence");
    const std::shared_ptr<CScenario> first = m_scenarios.front().lock();
    if (!first)
        return;
    UnhookScenarios();
    // Input goes off here and comes back in Update when the show has ended. m_showing closes
    // OnClickObject as well, for clicks that arrive some other way.
    SetSequenceInput(false);
    m_showing = true;
    m_showPending = false;
    m_showIndex = 0;
    // Stopped before the end event is connected, so nothing the stop may set off can enter the
    // chain. PlayReversed and PlayNext keep the same order by removing the old connection first.
    first->Stop();
    first->ConnectUniqueTriggerTo(kScenarioEnd, GetSharedSelf(), "PlayReversed");
    first->PlayForward();
}

// The first half of an element has ended, so the same scenario now runs back, and its next end
// leads to PlayNext. The scenario is taken from the sender, and an end that arrives outside a show
// is ignored.
void CSequenceMinigame::PlayReversed(const SEventCallInfo& info)
{
    const auto scenario = std::dynamic_pointer_cast<CScenario>(info.sender);
    if (!m_showing || !IsActive() || !scenario)
        return;
    scenario->RemoveTrigger(kScenarioEnd);
    scenario->Stop();
    scenario->ConnectUniqueTriggerTo(kScenarioEnd, GetSharedSelf(), "PlayNext");
    scenario->PlayBackward();
}

void CSequenceMinigame::PlayNext(const SEventCallInfo& info)
{
    const auto scenario = std::dynamic_pointer_cast<CScenario>(info.sender);
    if (!m_showing || !IsActive() || !scenario)
        return;
    scenario->RemoveTrigger(kScenarioEnd);
    // The index of the show is tried before the search because an object may be listed twice. In
    // the list A, B, A, C the third ring has index 2 and leads to C; a search for A's scenario
    // would find index 0 and play B again, without end.
    if (m_showIndex < m_scenarios.size() && m_scenarios[m_showIndex].lock() == scenario)
    {
        PlayElement(m_showIndex + 1);
        return;
    }
    for (size_t i = 0; i < m_scenarios.size(); ++i)
        if (m_scenarios[i].lock() == scenario)
        {
            PlayElement(i + 1);
            return;
        }
}

// Plays one element of the show, or lets the show run out. With five objects and a used count of
// 3, indexes 0 to 2 play and index 3 returns.
void CSequenceMinigame::PlayElement(size_t index)
{
    const std::shared_ptr<CSequenceList> list = m_selected.lock();
    // Returning starts nothing and leaves m_showing set; the next Update finds no scenario playing
    // and closes the show there. A missing scenario below ends it the same way, after a log line.
    if (!m_showing || !list || index >= m_elements.size() || index >= size_t(std::max(list->GetUsedCount(), 0)))
        return; // the show ends
    const std::shared_ptr<CScenario> scenario = m_scenarios[index].lock();
    if (!scenario)
    {
        const std::shared_ptr<CWidget> object = m_elements[index].lock();
        TARVO_LOG_ERROR(0, "No scenario for sequence element %s", object ? object->GetFullName().c_str() : "(gone)");
        return;
    }
    m_showIndex = index;
    scenario->Stop();
    scenario->ConnectUniqueTriggerTo(kScenarioEnd, GetSharedSelf(), "PlayReversed");
    scenario->PlayForward();
}

// Judges one click against the object expected at the current step. After a mistake m_allCorrect
// is false, so further clicks are ignored until ResetGame sets it again.
void CSequenceMinigame::OnClickObject(const SEventCallInfo& info)
{
    if (m_showing || !m_allCorrect || !IsActive())
        return;
    // Every element is entered: a late click before the solution is seen
    // has nothing to be compared with.
    if (m_sequenceStep < 0 || size_t(m_sequenceStep) >= m_elements.size())
        return;
    // A call from something that is no widget is no move.
    const auto clicked = std::dynamic_pointer_cast<CWidget>(info.sender);
    if (!clicked)
        return;
    const std::shared_ptr<CWidget> expected = m_elements[size_t(m_sequenceStep)].lock();
    m_allCorrect = expected == clicked;
    if (m_allCorrect)
    {
        // The event is fired before the step goes up, so an action that reads the step still sees
        // the one just answered.
        FireSequenceEvent(*this, kSequenceGoodMove);
        ++m_sequenceStep;
    }
    else
        FireSequenceEvent(*this, kSequenceWrongMove);
    TARVO_LOG_WARNING(0, "  >>> %s move", m_allCorrect ? "good" : "bad");
    // Clicked again while it still plays, it plays on.
    if (const std::shared_ptr<CScenario> scenario = FindObjectScenario(clicked); scenario && !scenario->IsPlaying())
        scenario->PlayForward();
}

// Runs the bound scenarios back to their start from wherever they stand. Their end events are
// removed first, so that a rewind is not taken for part of the show.
void CSequenceMinigame::RewindObjects()
{
    for (const std::weak_ptr<CScenario>& entry : m_scenarios)
    {
        const std::shared_ptr<CScenario> scenario = entry.lock();
        if (!scenario)
            continue;
        scenario->RemoveTrigger(kScenarioEnd);
        scenario->SetPlayForward(false);
        const float length = scenario->CalculateDuration();
        // Read before Stop and put back after PlayBackward, so the way back begins at the point on
        // screen: a scenario 2 seconds long caught at 1.5 runs back from 1.5. The clamp keeps the
        // time within the scenario's length.
        const float time = std::clamp(scenario->GetTime(), 0.0f, length);
        scenario->Stop();
        scenario->PlayBackward();
        scenario->SetTime(time);
    }
}

// The show leaves its scenarios played back, so those the player had already answered are played
// forward again. At step 2 these are indexes 0 and 1. The step is limited to the number of
// scenarios, and a negative one counts as 0.
void CSequenceMinigame::RelightRungObjects()
{
    m_relightAfterShow = false;
    const size_t rung = std::min(size_t(std::max(m_sequenceStep, 0)), m_scenarios.size());
    for (size_t i = 0; i < rung; ++i)
        if (const std::shared_ptr<CScenario> scenario = m_scenarios[i].lock())
        {
            scenario->RemoveTrigger(kScenarioEnd);
            scenario->Stop();
            scenario->PlayForward();
            // After PlayForward, so that the ring starts at the beginning and runs its full
            // length.
            scenario->Rewind();
        }
}

// The order matters: settle after a load, count down to the show, wait for the scenarios, then
// judge. A mistake is handled before the solution, and a solution before a pending show, so a game
// loaded with all its steps done finishes without showing again.
void CSequenceMinigame::Update(float timeStep)
{
    CBaseMinigame::Update(timeStep);
    if (!IsActive())
        return;
    if (m_settleAfterLoad)
    {
        // A ring the save cut is played to its end before the show.
        m_settleAfterLoad = false;
        // Unhooked before the fast-forward, so that the ends it reaches do not start further
        // scenarios.
        UnhookScenarios();
        for (const std::weak_ptr<CScenario>& entry : m_scenarios)
            if (const std::shared_ptr<CScenario> scenario = entry.lock(); scenario && scenario->IsPlaying())
                scenario->FastForward();
    }
    if (m_countdown != 0.0f)
    {
        m_countdown -= timeStep;
        if (m_countdown <= 0.0f)
        {
            // Set to exactly 0, which means no countdown; a remainder such as -0.01 would start
            // the show again on the next frame.
            m_countdown = 0.0f;
            ShowSequence();
        }
    }
    if (IsAnyScenarioPlaying())
        return;
    // The end events start the following scenario themselves, so if none is playing the chain has
    // run out. The same branch ends the rewind of ResetGame, which sets m_showing too.
    if (m_showing)
    {
        SetSequenceInput(true);
        m_showing = false;
        if (m_relightAfterShow)
            RelightRungObjects();
    }
    // Reached only when the ring of the wrong click is over, so the player sees it to its end
    // before everything runs back.
    if (!m_allCorrect)
    {
        ResetGame();
        return;
    }
    const std::shared_ptr<CSequenceList> list = m_selected.lock();
    // Either limit is enough. With a used count of 4 but only 3 objects found, step 3 solves it;
    // with 5 objects and a used count of 4, step 4 does. A list that could not be bound is never
    // solved here.
    const bool solved = m_playable && (size_t(std::max(m_sequenceStep, 0)) >= m_elements.size() ||
                         (list && m_sequenceStep >= list->GetUsedCount()));
    if (solved)
        FinishGame();
    else if (m_showPending)
        ShowSequence();
}

void CSequenceMinigame::ResetGame()
{
    if (!IsActive())
        return;
    // Closes the board to clicks while the objects run back, although no show is on. Update opens
    // it when the last scenario has stopped and then starts the pending show, if one was asked
    // for.
    m_showing = true;
    m_showPending = m_showAfterReset;
    m_relightAfterShow = false;
    RewindObjects();
    m_sequenceStep = 0;
    m_allCorrect = true;
    // A reset in the middle of a show would otherwise leave the objects without input.
    SetSequenceInput(true);
}

// Tells a caller whether to wait. At step 2 with nothing playing, a fast-forward that is not a
// play-through gets the base class's answer; in any other case the begun attempt counts as busy.
// The time may be null when only the answer is wanted.
bool CSequenceMinigame::IsBusy(float* time) const
{
    // Only while it plays: a finished puzzle keeps its step but holds
    // nothing up. A save or a leave only waits for the playing scenarios;
    // only the play-through puts a begun attempt back.
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    const bool settleOnly = hierarchy && hierarchy->IsFastForwarding() && !IsPlayThroughFastForward();
    if (IsMinigameActive() && (IsAnyScenarioPlaying() || (m_sequenceStep != 0 && !settleOnly)))
    {
        if (time)
            *time = kSequenceBusyTime;
        return true;
    }
    return CBaseMinigame::IsBusy(time);
}

// Puts a begun attempt back during a play-through, since IsBusy would go on reporting it for as
// long as the step is not 0.
void CSequenceMinigame::FastForward()
{
    CBaseMinigame::FastForward();
    if (m_sequenceStep != 0 && IsPlayThroughFastForward())
    {
        ResetGame();
        // ResetGame returns at once when the game is not active, so the step is cleared here in
        // any case.
        m_sequenceStep = 0;
    }
}

void CSequenceMinigame::FinishGame()
{
    if (!IsActive())
        return;
    // Removed even when nothing is rewound, so that a scenario still playing, for example when a
    // show is skipped, cannot call back into the finished game.
    UnhookScenarios();
    if (m_rewindAfterFinish)
        RewindObjects();
    CBaseMinigame::FinishGame();
}

// Finishes without entering the remaining steps; the step stays where the player left it, which
// IsBusy allows for by asking whether the game is active.
void CSequenceMinigame::AutoSolve()
{
    if (IsActive())
        FinishGame();
}

// Drops the bindings before the base class takes the object down. They are weak pointers, so the
// objects and scenarios themselves are not released by this.
void CSequenceMinigame::Destroy()
{
    m_elements.clear();
    m_scenarios.clear();
    CBaseMinigame::Destroy();
}

void RegisterSequenceMinigameClasses()
{
    CSequenceMinigame::GetStaticTypeInfo();
    CSequenceList::GetStaticTypeInfo();
}

std::shared_ptr<CSequenceList> CSequenceList::GetSelf()
{
    return std::dynamic_pointer_cast<CSequenceList>(GetSharedSelf());
}

std::shared_ptr<CSequenceMinigame> CSequenceMinigame::GetSelf()
{
    return std::dynamic_pointer_cast<CSequenceMinigame>(GetSharedSelf());
}
} // namespace Tarvo

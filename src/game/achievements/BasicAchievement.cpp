/*
 * Counts matching game events towards an achievement and completes it once enough have arrived. An
 * event goes through Notify, which asks the virtual Accept for a verdict, picks a DoHandle method
 * from that verdict and the stored run state, and stores the state that comes back. The handlers
 * share the repetition count and two start times, which OnProgressChanged clears together. The
 * names given in RegisterFields are also compared as strings when a property changes, so both
 * places must agree. CEventAchievement keeps no such run: its Collect posts an event that its own
 * Notify recognises.
 */
#include "game/achievements/BasicAchievement.h"

#include "core/AchievementEvents.h"
#include "core/KelmEnums.h"
#include "game/achievements/AchievementContainer.h"
#include "kernel/Log.h"
#include "project/GameContent.h"
#include "project/Project.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"

namespace Tarvo
{
namespace
{
using State = EAchievementState;

const std::shared_ptr<CClassField>& Enumerated(const std::shared_ptr<CClassField>& field)
{
    return SetFieldIntOption(ApplyFieldFlags(field, 0x40), 0);
}
} // namespace

// RegisterFields fills these three references; the setters hand them to PropertyChanged to say
// which field changed.
CStaticFieldRef CBasicAchievement::s_typeField;
CStaticFieldRef CBasicAchievement::s_attributeField;
CStaticFieldRef CBasicAchievement::s_categoryField;

TARVO_IMPLEMENT_CLASS(CBasicAchievement, 0)

bool CBasicAchievement::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CBasicAchievement;
    SetStaticFieldRef(s_typeField,
                      SetFieldGroup(Enumerated(type->AddField(CreateClassField("", "Type", &C::m_patternType))), "Event"));
    SetStaticFieldRef(s_attributeField, SetFieldGroup(Enumerated(type->AddField(CreateClassField("", "Attribute",
                                                                                                  &C::m_patternAttribute))),
                                                      "Event"));
    // Two lists are called "Objects"; the first argument, "Event" here and "Context" below, tells
    // them apart.
    SetFieldGroup(type->AddField(CreateClassVectorField("Event", "Objects", &C::m_eventObjects)), "Event");
    SetStaticFieldRef(s_categoryField, SetFieldGroup(Enumerated(type->AddField(CreateClassField("", "Category",
                                                                                                 &C::m_patternCategory))),
                                                     "Context"));
    SetFieldGroup(type->AddField(CreateClassVectorField("Context", "Objects", &C::m_contextObjects)), "Context");
    SetFieldDescription(SetFieldGroup(type->AddField(CreateClassField("", "Strict", &C::m_strict)), "Context"),
                        "When checked, only events from listed objects will be accepted.");
    SetFieldGroup(type->AddField(CreateClassField("", "Count", &C::m_count)), "Repetition");
    SetFieldGroup(type->AddField(CreateClassField("", "In Order", &C::m_inOrder)), "Repetition");
    // The counting in this class does not read this flag. The finish achievements ask for it
    // through IsContinuous to choose between Rejected, which drops the repetitions made so far,
    // and Cancelled, which keeps them.
    SetFieldGroup(type->AddField(CreateClassField("", "Continuous", &C::m_continuous)), "Repetition");
    SetFieldGroup(type->AddField(CreateClassField("", "Overall", &C::m_overall)), "Time Constrain");
    SetFieldGroup(type->AddField(CreateClassField("", "Instance", &C::m_instance)), "Time Constrain");
    // From here on the fields hold the progress of a run, not its rules, and each carries flag 1.
    SetFieldGroup(ApplyFieldFlags(type->AddField(CreateClassField("", "Last State", &C::m_runState)), 1), "State");
    SetFieldGroup(ApplyFieldFlags(type->AddField(CreateClassField("", "Repetition Count", &C::m_repetitionCount)), 1),
                  "State");
    SetFieldGroup(ApplyFieldFlags(type->AddField(CreateClassField("", "Start Time", &C::m_startTime)), 1), "State");
    SetFieldGroup(ApplyFieldFlags(type->AddField(CreateClassField("", "Instance Start Time", &C::m_instanceStartTime)),
                                  1),
                  "State");
    return true;
}

CBasicAchievement::CBasicAchievement()
{
    // IgnoresAtOnce relies on this flag to dismiss an event by the pattern alone. A subclass whose
    // Accept reacts to other events must clear it in its own constructor, which runs after this
    // one; otherwise a waiting finish achievement, whose pattern is Finish, would count as
    // ignoring the Start it waits for.
    m_plainPattern = true;
}
CBasicAchievement::~CBasicAchievement() = default;

int CBasicAchievement::Notify(const std::shared_ptr<CAchievementContainer>& container, const SAchievementEvent& event)
{
    // Accept runs before the state is touched, because overrides read GetLastState to know whether
    // a play-through is open.
    const int verdict = Accept(container, event);
    const int last = m_runState;
    int next = State::Pending;
    bool valid = true;
    if (last == State::Pending)
    {
        if (verdict == State::Accepted)
            next = DoHandleAcceptedState(event, true);
        else if (verdict == State::Possible)
            next = DoHandlePossibleState(event);
        else if (verdict != State::Pending)
            valid = false;
    }
    else if (last == State::Possible)
    {
        // An open instance needs an explicit verdict for every event: Possible keeps it open,
        // while Pending is no legal answer here and ends in the error branch.
        if (verdict == State::Accepted)
            next = DoHandleAcceptedState(event, false);
        else if (verdict == State::Rejected)
            next = DoHandleRejectedState();
        else if (verdict == State::Cancelled)
            next = DoHandleCancelledState();
        else if (verdict == State::Possible)
            next = State::Possible;
        else
            valid = false;
    }
    else
        valid = false;
    // A pair with no rule, including any event that arrives while the state is Completed, wipes
    // the run and sets it back to Pending.
    if (!valid)
    {
        TARVO_LOG_ERROR(0, "%s: Invalid transition from %s state to %s.", GetName().c_str(),
                        EAchievementState::ToString(last).c_str(), EAchievementState::ToString(verdict).c_str());
        OnProgressChanged();
        next = State::Pending;
    }
    m_runState = next;
    return next;
}

int CBasicAchievement::Accept(const std::shared_ptr<CAchievementContainer>& container, const SAchievementEvent& event)
{
    // A match is answered with Accepted at once, never Possible, so a basic achievement stays
    // Pending between repetitions. The object lookup comes last because it may walk the scope and
    // the list.
    if (event.event == m_patternType && event.attribute == m_patternAttribute && event.category == m_patternCategory &&
        IsObjectInContext(container, event.object))
        return State::Accepted;
    return State::Pending;
}

bool CBasicAchievement::IsObjectInContext(const std::shared_ptr<CAchievementContainer>& container,
                                          const std::shared_ptr<CHierarchyObject>& object) const
{
    // With no context objects listed, a non-strict achievement takes an event about anything,
    // while a strict one takes just events that carry no object.
    if (m_contextObjects.empty())
        return !m_strict || !object;
    if (m_strict)
    {
        // Strict demands both tests: the object must be a subject of the innermost scope and also
        // be in the list below. The empty check must come first, since back() on an empty stack is
        // undefined.
        if (!container || container->GetScopeStack().empty())
            return false;
        const CAchievementContainer::Scope& innermost = container->GetScopeStack().back();
        bool found = false;
        for (const SAchievementEvent& subject : innermost)
            found = found || (object && subject.object == object);
        if (!found)
            return false;
    }
    if (!object)
        return false;
    // GUIDs are compared, so a listed reference need not be locked to match.
    for (const reference_ptr<CHierarchyObject>& reference : m_contextObjects)
        if (reference.GetGuid() == object->GetGUID())
            return true;
    return false;
}

int CBasicAchievement::DoHandleAcceptedState(const SAchievementEvent& event, bool fromPending)
{
    // A run fed straight from Pending starts its clocks here; one opened by a Possible verdict had
    // them set in DoHandlePossibleState. For a first event at 100 both clocks become 100, the
    // elapsed time is 0, and neither time limit can fail it.
    if (fromPending && m_repetitionCount == 0)
    {
        m_startTime = event.time;
        m_instanceStartTime = event.time;
    }
    // A run already at its Count (a save may hold one) completes with this
    // repetition: counting past the Count never completed, and a Count of the
    // largest int had no int after it.
    int n = m_repetitionCount < m_count ? m_repetitionCount + 1 : m_count;
    if (m_inOrder)
    {
        if (n >= int(m_eventObjects.size()))
        {
            TARVO_LOG_ERROR(0,
                            "%s: Invalid achievement repetition count. List of event object is incomplete or "
                            "repetition count is too high.",
                            GetName().c_str());
            OnProgressChanged();
            return State::Pending;
        }
        reference_ptr<CHierarchyObject> expected = m_eventObjects[size_t(n)];
        if (expected.lock() != event.object)
        {
            // A wrong object costs the whole run, not just this repetition: with 2 of 4 done, the
            // count returns to 0.
            OnProgressChanged();
            TARVO_LOG_DEBUG(0, "%s: Progress was made not in order.", GetName().c_str());
            return State::Pending;
        }
    }
    bool failed = false;
    // A limit of 0 switches the check off. The time runs from the opening of the instance, or from
    // the previous repetition when events are accepted straight from Pending. With a limit of 10
    // and repetitions at 100 and 115, 15 exceeds 10 and the run fails.
    if (m_instance > 0.0f && event.time - m_instanceStartTime > m_instance)
    {
        OnProgressChanged();
        TARVO_LOG_DEBUG(0, "%s: Instance time constrain failed.", GetName().c_str());
        // With a Count of 1 the late event cannot begin a new run: n would be set to 1 below,
        // equal the Count and complete the achievement in spite of the missed limit.
        if (m_count == 1)
            return State::Pending;
        failed = true;
    }
    // The overall limit is tested at the last repetition alone. With a Count of 3, a limit of 60
    // and repetitions at 100, 130 and 170, the first two pass and the third fails, as 70 exceeds
    // 60.
    if (n == m_count && m_overall > 0.0f && event.time - m_startTime > m_overall)
    {
        OnProgressChanged();
        TARVO_LOG_DEBUG(0, "%s: Overall time constrain failed.", GetName().c_str());
        if (m_count == 1)
            return State::Pending;
        failed = true;
    }
    // The late event is not lost: it becomes repetition 1 of a new run. OnProgressChanged has just
    // zeroed the count and the clocks, so a run fed from Pending takes its start times from this
    // event.
    if (failed)
    {
        if (fromPending && m_repetitionCount == 0)
        {
            m_startTime = event.time;
            m_instanceStartTime = event.time;
        }
        n = 1;
    }
    m_repetitionCount = n;
    // The second of 4 repetitions reports 0.5. The test keeps a Count of 0 from dividing.
    if (m_count > 0)
        SetProgress(float(n) / float(m_count));
    m_instanceStartTime = event.time;
    if (n == m_count)
        return State::Completed;
    TARVO_LOG_DEBUG(0, "%s: %d/%d repetitions are done.", GetName().c_str(), m_repetitionCount, m_count);
    return State::Pending;
}

int CBasicAchievement::DoHandlePossibleState(const SAchievementEvent& event)
{
    // The overall clock starts with the first instance only, the instance clock with each one.
    // After a repetition opened at 100, a new start at 200 moves the instance clock to 200 and
    // leaves the overall clock at 100.
    if (m_repetitionCount == 0)
        m_startTime = event.time;
    m_instanceStartTime = event.time;
    return State::Possible;
}

int CBasicAchievement::DoHandleRejectedState()
{
    // The call is virtual, so a subclass can clear its own counters along with the run.
    OnProgressChanged();
    return State::Pending;
}

int CBasicAchievement::DoHandleCancelledState()
{
    return State::Pending;
}

void CBasicAchievement::OnProgressChanged()
{
    // The run state is left alone: during an event Notify stores it after the handler returns.
    m_repetitionCount = 0;
    m_startTime = 0.0f;
    m_instanceStartTime = 0.0f;
}

void CBasicAchievement::OnLoad()
{
    // The Count must be put right first, because the repetition check below measures against it. A
    // saved Count of -2 with 3 repetitions becomes 1, and then 3 lies outside the range and turns
    // to 0.
    if (m_count <= 0)
    {
        TARVO_LOG_WARNING(0, "Achievement %s: its Count %d is not a positive number; 1 is used", GetName().c_str(),
                          m_count);
        m_count = 1;
    }
    if (m_runState < EAchievementState::Accepted || m_runState > EAchievementState::Completed)
    {
        TARVO_LOG_WARNING(0, "Achievement %s: its Last State %d names no state; Pending is used", GetName().c_str(),
                          m_runState);
        m_runState = EAchievementState::Pending;
    }
    // The repetitions of a run lie between 0 and the Count: one below 0 read
    // an event object before the list, and one past the Count never ended.
    if (m_repetitionCount < 0 || m_repetitionCount > m_count)
    {
        TARVO_LOG_WARNING(0, "Achievement %s: its Repetition Count %d lies outside 0 to its Count %d; the run starts over",
                          GetName().c_str(), m_repetitionCount, m_count);
        m_repetitionCount = 0;
    }
    CAchievement::OnLoad();
}

void CBasicAchievement::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    if (field && field->GetName() == "Count")
    {
        if (m_count <= 0)
        {
            // Assigned directly, without another change report. Any change of Count, valid or not,
            // then drops the run, whose repetitions were made towards the old number.
            m_count = 1;
            TARVO_LOG_ERROR(0, "%s: Repetition count must be positive number.", GetName().c_str());
        }
        OnProgressChanged();
    }
    CAchievement::OnPropertyChange(field);
}

void CBasicAchievement::SetType(int type)
{
    // The early return and the assignment before the report matter to subclasses that set a value
    // back from OnPropertyChange: the report they cause meets the corrected value, so the calls
    // come to an end.
    if (m_patternType == type)
        return;
    m_patternType = type;
    PropertyChanged(s_typeField.Get());
}

void CBasicAchievement::SetAttribute(int attribute)
{
    if (m_patternAttribute == attribute)
        return;
    m_patternAttribute = attribute;
    PropertyChanged(s_attributeField.Get());
}

void CBasicAchievement::SetCategory(int category)
{
    if (m_patternCategory == category)
        return;
    m_patternCategory = category;
    PropertyChanged(s_categoryField.Get());
}

// ---- CEventAchievement

TARVO_IMPLEMENT_CLASS(CEventAchievement, 0)

bool CEventAchievement::RegisterFields(const std::shared_ptr<CClassTypeInfo>& /*type*/)
{
    return true;
}

int CEventAchievement::Notify(const std::shared_ptr<CAchievementContainer>& /*container*/,
                              const SAchievementEvent& event)
{
    // The null test is needed because GetSelf can be empty too, and two empty pointers compare
    // equal.
    if (event.event == EAchievementEvent::Collect && event.category == EAchievementCategory::Achievement &&
        event.object && event.object == GetSelf())
    {
        SetProgress(1.0f);
        return State::Completed;
    }
    return State::Pending;
}

void CEventAchievement::Collect()
{
    if (IsCompleted())
        return;
    // Without a CProject or current content the event is still posted, with time 0; Notify of this
    // class does not read the time.
    const auto project = std::dynamic_pointer_cast<CProject>(GetProject());
    const std::shared_ptr<CProject_GameContent> content = project ? project->GetCurrentGameContent() : nullptr;
    const float seconds = content ? content->GetPlayedSeconds() : 0.0f;
    NotifyAchievementEvent(EAchievementEvent::Collect, EAchievementCategory::Achievement,
                           std::dynamic_pointer_cast<CHierarchyObject>(GetSelf()), seconds);
}

std::shared_ptr<CEventAchievement> CEventAchievement::GetSelf()
{
    return std::dynamic_pointer_cast<CEventAchievement>(GetSharedSelf());
}
} // namespace Tarvo

/*
 * Judges a play-through event by event. While the run is Pending, Accept waits for a Start about a
 * context object, stores the scope depth and answers Possible; from then on it tests each event
 * against the conditions until one ends the instance. It returns a verdict only:
 * CBasicAchievement::Notify applies it and stores the run state that the next Accept reads through
 * GetLastState. Accepted adds a repetition, Cancelled drops the instance but keeps earlier
 * repetitions, and Rejected drops those as well. The order of the tests in Accept decides which
 * rule wins.
 */
#include "game/achievements/FinishAchievements.h"

#include "core/AchievementEvents.h"
#include "core/KelmEnums.h"
#include "game/achievements/AchievementContainer.h"
#include "game/services/HiddenObjectService.h"
#include "kernel/Log.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"

namespace Tarvo
{
namespace
{
using State = EAchievementState;
using Event = EAchievementEvent;
using Category = EAchievementCategory;
using Attribute = EAchievementEventAttribute;

// The depth an event is judged at: that of the innermost scope its subject
// was entered in, or the whole stack's for an event about no entered subject.
// A run and the board it hosts enter in either order (the run first when it
// starts, the board first when the game goes on from a save), so the one
// entered first finishes while the other is still entered: its finish is
// judged at the depth of its own start all the same.
int Depth(const std::shared_ptr<CAchievementContainer>& container, const SAchievementEvent& event)
{
    // No container counts as depth 0, the same as an empty stack.
    if (!container)
        return 0;
    const std::vector<CAchievementContainer::Scope>& scopes = container->GetScopeStack();
    // The search goes from the innermost scope outwards and counts from 1. With a run entered in
    // scopes[0] and its board in scopes[1], an event about the run gives 1 and one about the board
    // 2. The category must match too, so one object entered under two categories keeps two depths.
    if (event.object)
        for (size_t depth = scopes.size(); depth > 0; --depth)
            for (const SAchievementEvent& subject : scopes[depth - 1])
                if (subject.category == event.category && subject.object == event.object)
                    return int(depth);
    // An event about something never entered, such as a hint without an object, belongs to the
    // innermost scope: 2 for a stack of two.
    return int(scopes.size());
}

// Whether the start concerns an HO minigame whose instance was already
// played (the hidden-object area answers).
bool IsPlayedHoInstance(const std::shared_ptr<CHierarchyObject>& object)
{
    return GetHiddenObjectService().IsPlayedHoMinigameInstance(object);
}

// The fixed event pattern: Finish, no attribute, the category.
void GuardPattern(CBasicAchievement& achievement, const std::shared_ptr<CClassField>& field, int category,
                  const char* categoryName)
{
    // The names below must equal those CBasicAchievement registers, or a changed pattern would
    // pass unnoticed.
    if (!field)
        return;
    const std::string& name = field->GetName();
    if (name == "Type" && achievement.GetType() != Event::Finish)
    {
        // The setter reports a change of its own, which brings the same field back to this
        // function. By then the value matches, so nothing more happens and the calls end there.
        achievement.SetType(Event::Finish);
        TARVO_LOG_ERROR(0, "%s: For this achievement, Finish event type must be set.", achievement.GetName().c_str());
    }
    else if (name == "Attribute" && achievement.GetAttribute() != Attribute::None)
    {
        achievement.SetAttribute(Attribute::None);
        TARVO_LOG_ERROR(0, "%s: For this achievement, event attribute must not be set.",
                        achievement.GetName().c_str());
    }
    else if (name == "Category" && achievement.GetCategory() != category)
    {
        achievement.SetCategory(category);
        TARVO_LOG_ERROR(0, "%s: For this achievement, only valid context category is %s.",
                        achievement.GetName().c_str(), categoryName);
    }
}
} // namespace

// ---- CFinishHiddenObjectAchievement

TARVO_IMPLEMENT_CLASS(CFinishHiddenObjectAchievement, 0)

bool CFinishHiddenObjectAchievement::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CFinishHiddenObjectAchievement;
    SetFieldGroup(SetFieldDescription(type->AddField(CreateClassField("", "Allowed Mistakes", &C::m_allowedMistakes)),
                                      "Set to number greater than zero, to limit number of allowed mistakes or to "
                                      "zero to ignore them."),
                  "Condition");
    SetFieldGroup(SetFieldDescription(type->AddField(CreateClassField("", "Allow Hints", &C::m_allowHints)),
                                      "If checked, achievement will accept hints."),
                  "Condition");
    SetFieldGroup(SetFieldDescription(type->AddField(CreateClassField("", "Allow Skip", &C::m_allowSkip)),
                                      "If checked, achievement will accept skips."),
                  "Condition");
    SetFieldGroup(SetFieldDescription(type->AddField(CreateClassField("", "Allow Continue", &C::m_allowContinue)),
                                      "If not checked, only new instances will be accepted."),
                  "Condition");
    SetFieldGroup(ApplyFieldFlags(type->AddField(CreateClassField("", "Mistake Count", &C::m_mistakeCount)), 1),
                  "State");
    SetFieldGroup(ApplyFieldFlags(type->AddField(CreateClassField("", "Context Depth", &C::m_contextDepth)), 1),
                  "State");
    return true;
}

void CFinishHiddenObjectAchievement::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    // The pattern is set right before the base class hears of the change, so the base does not
    // work with a foreign value.
    GuardPattern(*this, field, Category::HiddenObject, "HiddenObject");
    CBasicAchievement::OnPropertyChange(field);
}

// Reached through the virtual call whenever the run is wiped. Mistakes belong to the whole run: a
// cancelled instance or an accepted repetition leaves their number as it is. The depth needs no
// clearing, since the next accepted start overwrites it.
void CFinishHiddenObjectAchievement::OnProgressChanged()
{
    CBasicAchievement::OnProgressChanged();
    m_mistakeCount = 0;
}

// Returns the verdict so that Accept can clear and answer in one statement. From an open instance,
// Notify then wipes the repetitions too.
int CFinishHiddenObjectAchievement::Reset()
{
    m_mistakeCount = 0;
    m_contextDepth = 0;
    return State::Rejected;
}

// Unlike the base version, this Accept changes members: it stores the depth and counts mistakes.
// It must be called once per event, as a second call with the same wrong move would count it
// twice.
int CFinishHiddenObjectAchievement::Accept(const std::shared_ptr<CAchievementContainer>& container,
                                           const SAchievementEvent& event)
{
    const char* name = GetName().c_str();
    const int depth = Depth(container, event);
    if (GetLastState() == State::Pending)
    {
        if (event.event != Event::Start || event.category != Category::HiddenObject ||
            !IsObjectInContext(container, event.object))
            return State::Pending;
        if (IsPlayedHoInstance(event.object))
        {
            TARVO_LOG_DEBUG(0, "%s: Only new HO instances are accepted.", name);
            return State::Pending;
        }
        // Later events are measured against this depth, so it is stored only once the start has
        // passed the tests above.
        m_contextDepth = depth;
        return State::Possible;
    }
    // Only Pending and Possible have rules here. For any other state Notify has no transition
    // either and sets the run back to Pending.
    if (GetLastState() != State::Possible)
        return Reset();
    const bool sameDepth = depth == m_contextDepth;
    // Leaving counts at the depth of the start or further out. For a start at depth 2, a Leave at
    // 2 or 1 ends the instance, while one at 3 concerns something nested and does not.
    if (event.event == Event::Leave && depth <= m_contextDepth && IsObjectInContext(container, event.object))
    {
        TARVO_LOG_DEBUG(0, "%s: Context lost.", name);
        return State::Cancelled;
    }
    if (event.event == Event::Finish && sameDepth && IsObjectInContext(container, event.object))
    {
        // A finish without attribute always counts and a skip only when allowed. A cancelled
        // finish ends the instance alone, whatever Continuous says.
        if (event.attribute == Attribute::None || (event.attribute == Attribute::Skip && m_allowSkip))
            return State::Accepted;
        if (event.attribute == Attribute::Cancel)
            return State::Cancelled;
        TARVO_LOG_DEBUG(0, "%s: Skips are not accepted.", name);
        // With 2 of 3 repetitions done, a refused skip takes a continuous run back to 0; otherwise
        // the 2 stay and the next start may add the third.
        return IsContinuous() ? Reset() : int(State::Cancelled);
    }
    // With Strict, hints and wrong moves from another depth are not held against the player. This
    // has to follow the Leave test, which must also see outer depths.
    if (!sameDepth && IsStrict())
        return State::Possible;
    // A limit of 0 turns the rule off. With a limit of 2, the first two wrong moves raise the
    // count to 1 and 2, and the third finds 2 and rejects the run.
    if (m_allowedMistakes > 0 && event.category == Category::Action && event.event == Event::Move &&
        event.attribute == Attribute::Wrong)
    {
        // Judged before it is counted: a stored count of the largest int had
        // no int after it.
        if (m_mistakeCount >= m_allowedMistakes)
        {
            TARVO_LOG_DEBUG(0, "%s: Wrong moves are not accepted.", name);
            return Reset();
        }
        ++m_mistakeCount;
    }
    if (!m_allowHints && event.category == Category::Hint)
    {
        if (IsContinuous())
        {
            TARVO_LOG_DEBUG(0, "%s: Hints are not accepted. Rejecting...", name);
            return Reset();
        }
        TARVO_LOG_DEBUG(0, "%s: Hints are not accepted. Cancelling...", name);
        return State::Cancelled;
    }
    // An event that breaks no rule must answer Possible: Pending would be an invalid transition in
    // Notify and wipe the run.
    return State::Possible;
}

// ---- CFinishMiniGameAchievement

TARVO_IMPLEMENT_CLASS(CFinishMiniGameAchievement, 0)

bool CFinishMiniGameAchievement::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CFinishMiniGameAchievement;
    SetFieldGroup(type->AddField(CreateClassField("", "Allow Hints", &C::m_allowHints)), "Condition");
    SetFieldGroup(type->AddField(CreateClassField("", "Allow Wrong Moves", &C::m_allowWrongMoves)), "Condition");
    SetFieldGroup(type->AddField(CreateClassField("", "Allow Skip", &C::m_allowSkip)), "Condition");
    SetFieldGroup(type->AddField(CreateClassField("", "Allow Retry", &C::m_allowRetry)), "Condition");
    SetFieldGroup(ApplyFieldFlags(type->AddField(CreateClassField("", "Context Depth", &C::m_contextDepth)), 1),
                  "State");
    return true;
}

void CFinishMiniGameAchievement::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    GuardPattern(*this, field, Category::Minigame, "Minigame");
    CBasicAchievement::OnPropertyChange(field);
}

// Follows the same course as the hidden-object version but keeps no mistake count, so a single
// wrong move decides. The depth is the one member it writes.
int CFinishMiniGameAchievement::Accept(const std::shared_ptr<CAchievementContainer>& container,
                                       const SAchievementEvent& event)
{
    const char* name = GetName().c_str();
    const int depth = Depth(container, event);
    if (GetLastState() == State::Pending)
    {
        if (event.event == Event::Start && event.category == Category::Minigame &&
            IsObjectInContext(container, event.object))
        {
            // Stored with the accepted start alone, so events that arrive while waiting leave it
            // untouched.
            m_contextDepth = depth;
            return State::Possible;
        }
        return State::Pending;
    }
    if (GetLastState() != State::Possible)
        return State::Rejected;
    const bool sameDepth = depth == m_contextDepth;
    if (event.event == Event::Leave && depth <= m_contextDepth && IsObjectInContext(container, event.object))
    {
        TARVO_LOG_DEBUG(0, "%s: Context lost.", name);
        return State::Cancelled;
    }
    // Tested ahead of the depth and Strict checks, and without looking at the object, so a retry
    // at any depth falls under this rule.
    if (event.event == Event::Retry)
    {
        if (m_allowRetry)
            return State::Possible;
        if (IsContinuous())
        {
            TARVO_LOG_DEBUG(0, "%s: Retries are not accepted. Rejecting...", name);
            return State::Rejected;
        }
        TARVO_LOG_DEBUG(0, "%s: Retries are not accepted. Cancelling...", name);
        return State::Cancelled;
    }
    if (event.event == Event::Finish && sameDepth && IsObjectInContext(container, event.object))
    {
        if (event.attribute == Attribute::None || (event.attribute == Attribute::Skip && m_allowSkip))
            return State::Accepted;
        if (event.attribute == Attribute::Cancel)
            return State::Cancelled;
        // Reached by a skip that is not allowed. Continuous decides whether earlier repetitions go
        // too.
        if (IsContinuous())
        {
            TARVO_LOG_DEBUG(0, "%s: Skips are not accepted. Rejecting...", name);
            return State::Rejected;
        }
        TARVO_LOG_DEBUG(0, "%s: Skips are not accepted. Cancelling...", name);
        return State::Cancelled;
    }
    if (!sameDepth && IsStrict())
        return State::Possible;
    // A wrong move rejects whether or not Continuous is set, so earlier repetitions are lost.
    if (!m_allowWrongMoves && event.category == Category::Action && event.event == Event::Move &&
        event.attribute == Attribute::Wrong)
    {
        TARVO_LOG_DEBUG(0, "%s: Wrong moves are not accepted.", name);
        return State::Rejected;
    }
    // A hint, in contrast, only cancels: the instance is dropped and earlier repetitions stay,
    // again without asking Continuous.
    if (!m_allowHints && event.category == Category::Hint)
    {
        TARVO_LOG_DEBUG(0, "%s: Hints are not accepted.", name);
        return State::Cancelled;
    }
    return State::Possible;
}

// ---- CFinishHOMiniGameAchievement

TARVO_IMPLEMENT_CLASS(CFinishHOMiniGameAchievement, 0)

bool CFinishHOMiniGameAchievement::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetFieldGroup(SetFieldDescription(type->AddField(CreateClassField("", "Allow Continue",
                                                                      &CFinishHOMiniGameAchievement::m_allowContinue)),
                                      "If not checked, only new instances will be accepted."),
                  "Condition");
    return true;
}

// Narrows the parent's verdict and adds no rule for an instance already open.
int CFinishHOMiniGameAchievement::Accept(const std::shared_ptr<CAchievementContainer>& container,
                                         const SAchievementEvent& event)
{
    const int verdict = CFinishMiniGameAchievement::Accept(container, event);
    // Possible while the state is still Pending can only mean that this event opens an instance,
    // because Accept never changes the run state itself. The parent has stored the depth by then,
    // but Accept does not read it before the next accepted start overwrites it.
    if (!m_allowContinue && verdict == State::Possible && GetLastState() == State::Pending &&
        IsPlayedHoInstance(event.object))
    {
        TARVO_LOG_DEBUG(0, "%s: Only new HO instances are accepted.", GetName().c_str());
        return State::Pending;
    }
    return verdict;
}
} // namespace Tarvo

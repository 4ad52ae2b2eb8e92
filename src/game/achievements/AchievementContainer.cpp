/*
 * Delivers game events to the registered achievements and presents the completed ones one after
 * another as clones of a scenario. NotifyAchievements picks the achievements an event can concern
 * from an index: groups that wait for a pattern, and all others. Deliver notifies one, files it
 * anew by its answer and queues it when completed; PresentNextAchievement and
 * PresentNextAchievementEnd work the queue off by calling each other. The active list, the index
 * and running deliveries share ascending order numbers. Notifying can change lists or raise
 * further events, so change counters and list snapshots keep a running delivery correct.
 */
#include "game/achievements/AchievementContainer.h"

#include "core/Kelm.h"
#include "core/KelmEnums.h"
#include "game/achievements/Achievement.h"
#include "game/achievements/BasicAchievement.h"
#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "objects/Scenario.h"
#include "project/GameContent.h"
#include "project/Project.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "widgets/Label.h"
#include "widgets/Panel.h"
#include "widgets/Widget.h"

#include <algorithm>
#include <functional>
#include <iterator>

namespace Tarvo
{
namespace
{
// Also stands in for the content type when there is no project, so that case is treated as being
// outside a game.
constexpr int kNoContent = 4;
constexpr int kExtras = 2;

// Erases the first match and does nothing when there is none; the lists here hold an item at most
// once.
template <class T> void Remove(std::vector<T>& list, const T& item)
{
    const auto found = std::find(list.begin(), list.end(), item);
    if (found != list.end())
        list.erase(found);
}
} // namespace

TARVO_IMPLEMENT_CLASS(CAchievementContainer, 0)

bool CAchievementContainer::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CAchievementContainer;
    SetFieldDescription(type->AddField(CreateClassField("", "Enabled", &C::m_enabled)),
                        "If set, achievements will be tracked.");
    SetFieldGroup(SetFieldDescription(type->AddField(CreateClassField("", "Enabled In Extras", &C::m_enabledInExtras)),
                                      "If set, achievements will be collected in extra game content."),
                  "Content");
    const char* presentation = "Achievement Presentation";
    SetFieldGroup(SetFieldDescription(type->AddField(CreateClassField("", "Scenario Target", &C::m_scenarioTarget)),
                                      "Reference to widget under whom scenario should be played."),
                  presentation);
    SetFieldGroup(SetFieldDescription(type->AddField(CreateClassField("", "Secondary Scenario Target",
                                                                      &C::m_secondaryScenarioTarget)),
                                      "Reference to widget under whom scenario should be played if and only if "
                                      "\"Scenario Target\" is not valid."),
                  presentation);
    SetFieldGroup(type->AddField(CreateClassField("", "Scenario", &C::m_scenario)), presentation);
    SetFieldGroup(type->AddField(CreateClassField("", "Title Label", &C::m_titleLabel)), presentation);
    SetFieldGroup(type->AddField(CreateClassField("", "Description Label", &C::m_descriptionLabel)), presentation);
    SetFieldGroup(type->AddField(CreateClassField("", "Completed Description Label", &C::m_completedDescriptionLabel)),
                  presentation);
    SetFieldGroup(type->AddField(CreateClassField("", "Icon", &C::m_icon)), presentation);
    SetFieldGroup(type->AddField(CreateClassField("", "Completed Icon", &C::m_completedIcon)), presentation);
    // Scripts and triggers reach these methods by name: the banner's "OnEnd" trigger is connected
    // to the string "PresentNextAchievementEnd", so the two spellings must agree.
    type->AddFunction(CreateFunctionDef("PresentNextAchievement", &C::PresentNextAchievement, 0));
    type->AddFunction(CreateFunctionDef("PresentNextAchievementEnd", &C::PresentNextAchievementEnd, 0));
    type->AddFunction(CreateFunctionDef("DebugPresentFirstAchievement", &C::DebugPresentFirstAchievement, 0));
    return true;
}

CAchievementContainer::CAchievementContainer() = default;

CAchievementContainer::~CAchievementContainer()
{
    // Achievements can outlive the container and hold a plain pointer to it in m_waitingIn, which
    // has to be cleared here. After Destroy the active list is empty and this does nothing.
    ReleaseIndex();
}

std::shared_ptr<CProject> CAchievementContainer::Project() const
{
    return std::dynamic_pointer_cast<CProject>(GetProject());
}

int CAchievementContainer::GetLastState(const std::shared_ptr<CAchievement>& achievement) const
{
    // A state reported to another container says nothing about this one, so it reads as Pending.
    return achievement && achievement->m_reportedTo == this ? achievement->m_reportedState
                                                             : int(EAchievementState::Pending);
}

size_t CAchievementContainer::SPatternHash::operator()(const SPattern& pattern) const
{
    // Event, attribute and category start at bits 40, 20 and 0: the pattern (1, 2, 3) becomes
    // 1·2^40 + 2·2^20 + 3. The step through uint32_t keeps a negative value from filling all the
    // upper bits with its sign.
    return std::hash<uint64_t>()((uint64_t(uint32_t(pattern.event)) << 40) ^
                                 (uint64_t(uint32_t(pattern.attribute)) << 20) ^ uint64_t(uint32_t(pattern.category)));
}

// A newly registered achievement has not reported to this container yet, so it starts among the
// others and can move to a group only after its first delivery.
bool CAchievementContainer::IsWaiting(const CAchievement& achievement) const
{
    // The condition under which an event outside the pattern is passed by
    // (see Deliver), for an achievement that no other container notifies.
    return achievement.m_activeIn == 1 && achievement.m_plainPattern && achievement.m_reportedTo == this &&
           achievement.m_reportedState == EAchievementState::Pending &&
           achievement.m_runState == EAchievementState::Pending;
}

namespace
{
template <class Entry> typename std::vector<Entry>::iterator FindOrder(std::vector<Entry>& list, uint64_t order)
{
    const auto found =
        std::lower_bound(list.begin(), list.end(), order, [](const Entry& entry, uint64_t o) { return entry.order < o; });
    // lower_bound gives the first entry that is not below the number, which may be a later one:
    // looking for 4 among 2, 3, 5 stops at 5. The comparison turns that into "not found".
    return found != list.end() && found->order == order ? found : list.end();
}

// Keeps the list ascending by order. An achievement that moves between groups thus returns to its
// old place, and both the merge in NotifyAchievements and the binary search in FindOrder depend on
// that.
template <class Entry> void InsertOrdered(std::vector<Entry>& list, const Entry& entry)
{
    const auto at = std::lower_bound(list.begin(), list.end(), entry.order,
                                     [](const Entry& each, uint64_t o) { return each.order < o; });
    list.insert(at, entry);
}
} // namespace

void CAchievementContainer::AddToIndex(CAchievement* achievement, uint64_t order)
{
    if (IsWaiting(*achievement))
    {
        const SPattern pattern{achievement->m_patternType, achievement->m_patternAttribute,
                               achievement->m_patternCategory};
        InsertOrdered(m_waiting[pattern], SIndexEntry{achievement, order});
        achievement->m_waitingIn = this;
        // The pattern is remembered as filed, because the achievement's own fields may change
        // before it is taken out again; RemoveFromIndex could not find the group by the new
        // values.
        achievement->m_waitingPattern[0] = pattern.event;
        achievement->m_waitingPattern[1] = pattern.attribute;
        achievement->m_waitingPattern[2] = pattern.category;
    }
    else
        InsertOrdered(m_others, SIndexEntry{achievement, order});
}

void CAchievementContainer::RemoveFromIndex(CAchievement* achievement, uint64_t order)
{
    std::vector<SIndexEntry>* list = &m_others;
    if (achievement->m_waitingIn == this)
    {
        const SPattern pattern{achievement->m_waitingPattern[0], achievement->m_waitingPattern[1],
                               achievement->m_waitingPattern[2]};
        const auto group = m_waiting.find(pattern);
        // A group that becomes empty stays in the map, so a group that is found may hold no
        // entries.
        list = group != m_waiting.end() ? &group->second : nullptr;
        achievement->m_waitingIn = nullptr;
    }
    if (!list)
        return;
    const auto found = FindOrder(*list, order);
    if (found != list->end())
        list->erase(found);
}

// Files an achievement anew when its place no longer fits, and returns whether it moved. The order
// number stays the same. With outside set, the move is counted, which tells a running delivery
// that its candidate list may miss someone.
bool CAchievementContainer::Reindex(CAchievement* achievement, uint64_t order, bool outside)
{
    const bool waiting = IsWaiting(*achievement);
    if (achievement->m_waitingIn == this)
    {
        // Still waiting under the same three values: nothing to move. Waiting under other values
        // falls through and changes groups.
        if (waiting && achievement->m_waitingPattern[0] == achievement->m_patternType &&
            achievement->m_waitingPattern[1] == achievement->m_patternAttribute &&
            achievement->m_waitingPattern[2] == achievement->m_patternCategory)
            return false;
    }
    else if (!waiting)
        return false;
    RemoveFromIndex(achievement, order);
    AddToIndex(achievement, order);
    if (outside)
        ++m_indexChanges;
    return true;
}

// The result 0 means "not in the active list", and callers test for it, so a listed achievement
// must never carry the number 0. The search is linear and compares addresses without touching the
// achievement.
uint64_t CAchievementContainer::OrderOf(const CAchievement* achievement) const
{
    for (size_t i = 0; i < m_active.size(); ++i)
        if (m_active[i].get() == achievement)
            return m_activeOrders[i];
    return 0;
}

void CAchievementContainer::OnAchievementChanged(CAchievement& achievement)
{
    // An achievement that has left the active list has order 0 and is not filed again.
    if (const uint64_t order = OrderOf(&achievement))
        Reindex(&achievement, order, true);
}

size_t CAchievementContainer::GetDeliveryCount(int event, int attribute, int category) const
{
    const auto group = m_waiting.find(SPattern{event, attribute, category});
    // With 4 achievements among the others and 3 waiting for this pattern the count is 7; those
    // waiting for other patterns are not counted.
    return m_others.size() + (group != m_waiting.end() ? group->second.size() : 0);
}

// Has to run before m_active changes. Each running delivery gets one copy of the list as it stood,
// and the kept flag stops a later change from overwriting it. Without a running delivery nothing
// is copied.
void CAchievementContainer::KeepActiveLists()
{
    for (SDelivery* delivery : m_deliveries)
    {
        if (delivery->kept)
            continue;
        delivery->kept = true;
        delivery->list.resize(m_active.size());
        for (size_t i = 0; i < m_active.size(); ++i)
            delivery->list[i] = SIndexEntry{m_active[i].get(), m_activeOrders[i]};
    }
}

void CAchievementContainer::ReleaseIndex()
{
    // Goes through m_active, so it must run before that list is cleared; otherwise the
    // achievements would keep their count and a pointer to this container.
    for (const std::shared_ptr<CAchievement>& achievement : m_active)
    {
        --achievement->m_activeIn;
        if (achievement->m_waitingIn == this)
            achievement->m_waitingIn = nullptr;
    }
    m_waiting.clear();
    m_others.clear();
}

// Notifies one achievement and returns true only when its answer newly became Completed. The
// changes argument is the value of m_listChanges at the start of the event; while it is equal,
// nobody has left and the search through m_active can be skipped.
bool CAchievementContainer::Deliver(CAchievement* achievement, uint64_t order, const SAchievementEvent& event,
                                    uint64_t changes, std::shared_ptr<CAchievementContainer>& self,
                                    const std::shared_ptr<CProject>& project)
{
    // Plain pointers: no achievement goes while an event is delivered unless
    // it unregisters, which the change count shows.
    if (m_listChanges != changes &&
        std::none_of(m_active.begin(), m_active.end(), [&](const auto& each) { return each.get() == achievement; }))
        return false; // left the list while others were notified
    // An event a waiting basic achievement does not match changes nothing.
    if (achievement->m_plainPattern && achievement->m_reportedTo == this &&
        achievement->m_reportedState == EAchievementState::Pending &&
        static_cast<const CBasicAchievement*>(achievement)->IgnoresAtOnce(event))
    {
        // The event is ignored, but the place may be out of date: an achievement that two
        // containers notified and one has since released can start waiting here. The cast above is
        // unchecked, so m_plainPattern may be set only in a CBasicAchievement or a class derived
        // from it.
        Reindex(achievement, m_listChanges != changes ? OrderOf(achievement) : order, false);
        return false;
    }
    if (achievement->IsCompleted())
        return false;
    // Fetched once per event and shared through the reference, so an event that everyone ignores
    // never needs it.
    if (!self)
        self = std::static_pointer_cast<CAchievementContainer>(GetSelf());
    const int state = achievement->Notify(self, event);
    // The first answer to this container is compared with Pending, not with what another container
    // was told.
    if (achievement->m_reportedTo != this)
    {
        achievement->m_reportedTo = this;
        achievement->m_reportedState = EAchievementState::Pending;
    }
    const int old = achievement->m_reportedState;
    bool result = false;
    if (state != old)
    {
        TARVO_LOG_DEBUG(0, "Achievement \"%s\": %s -> %s", achievement->GetName().c_str(),
                        EAchievementState::ToString(old).c_str(), EAchievementState::ToString(state).c_str());
        if (state == EAchievementState::Completed)
        {
            // Completion is itself announced as a Collect event about an achievement. An
            // achievement completed by such an event announces nothing more, which keeps
            // announcements from setting off one another without end.
            if (event.event != EAchievementEvent::Collect || event.category != EAchievementCategory::Achievement)
            {
                const std::shared_ptr<CProject_GameContent> content =
                    project ? project->GetCurrentGameContent() : nullptr;
                // In seconds, as every other game event: in tenths, the time
                // limits over Collect events would count ten times too long.
                const float seconds = content ? content->GetPlayedSeconds() : 0.0f;
                NotifyAchievementEvent(EAchievementEvent::Collect, EAchievementCategory::Achievement,
                                       std::dynamic_pointer_cast<CHierarchyObject>(GetSelf()), seconds);
            }
            result = true;
        }
    }
    achievement->m_reportedState = state;
    // Its place in the index follows what it reported (when it is still in
    // the list: it may have left during its own turn).
    if (const uint64_t now = m_listChanges != changes ? OrderOf(achievement) : order)
        Reindex(achievement, now, false);
    if (state == EAchievementState::Completed)
    {
        // The queue owns its entries, so the achievement stays alive until it has been presented,
        // even if it unregisters meanwhile.
        m_queue.push_back(std::static_pointer_cast<CAchievement>(achievement->GetSharedSelf()));
        CKelm* const core = CKelm::GetCurrent(); // none (no error) before the core starts
        // Without a core, services or a reporter the completion is still queued and presented;
        // just the report is left out.
        if (const std::shared_ptr<IPlatformServices> services = core ? core->GetPlatformServices() : nullptr)
            if (const std::shared_ptr<ICompletionReporter> reporter = services->GetCompletionReporter())
                reporter->ReportCompleted(achievement->GetIdentifier());
    }
    return result;
}

bool CAchievementContainer::NotifyAchievements(const SAchievementEvent& event)
{
    const std::shared_ptr<CProject> project = Project();
    const int contentType = project ? project->GetCurrentContentType() : kNoContent;
    // A disabled container ignores the event altogether: no scope is opened or closed and no
    // waiting banner is started.
    if (!m_enabled || (!m_enabledInExtras && contentType == kExtras))
        return false;
    const bool inGame = contentType != kNoContent;
    bool result = false;

    if (inGame && event.event == EAchievementEvent::Enter)
    {
        // Neighbouring Enter events of one category share a scope and another category opens a new
        // one: A and B of category 1, then C of category 2, give [A, B], [C]. A scope is never
        // left empty, which the call to front() relies on. The subject is entered before the
        // delivery, so it is already in scope while achievements are notified.
        if (m_scopes.empty() || m_scopes.back().front().category != event.category)
            m_scopes.emplace_back();
        m_scopes.back().push_back(event);
        m_entered = true;
    }

    std::shared_ptr<CAchievementContainer> self; // taken when first needed
    // The event visits the achievements that are not waiting and the waiting
    // ones of its pattern, in the order of the active list; the others would
    // pass it by unchanged.
    std::vector<SIndexEntry> candidates;
    // The candidates are a copy because Deliver files achievements anew and so changes m_others
    // and the groups. A nested event finds m_candidates empty and works with a list of its own.
    candidates.swap(m_candidates); // reuses the list's memory
    candidates.clear();
    const auto group = m_waiting.find(SPattern{event.event, event.attribute, event.category});
    if (group != m_waiting.end() && !group->second.empty())
        std::merge(m_others.begin(), m_others.end(), group->second.begin(), group->second.end(),
                   std::back_inserter(candidates),
                   [](const SIndexEntry& a, const SIndexEntry& b) { return a.order < b.order; });
    else
        candidates.assign(m_others.begin(), m_others.end());

    SDelivery delivery;
    // Registered by address so that KeepActiveLists can fill it from anywhere below; it is a local
    // object and must be taken off the list before the method returns.
    m_deliveries.push_back(&delivery);
    const uint64_t changes = m_listChanges;
    const uint64_t indexChanges = m_indexChanges;
    uint64_t done = 0; // the order of the last achievement visited
    bool whole = false;
    for (const SIndexEntry& entry : candidates)
    {
        // Deliver stands on the left of the ||; the other way round, the first completion would
        // keep the remaining achievements from being notified.
        result = Deliver(entry.achievement, entry.order, event, changes, self, project) || result;
        done = entry.order;
        if (m_indexChanges != indexChanges)
        {
            // An achievement changed groups behind the event's back: the rest
            // of the list as it stood is visited one by one.
            whole = true;
            break;
        }
    }
    if (whole)
    {
        // Takes the snapshot now unless a list change has already done so. Achievements that
        // joined during the event are therefore absent from it and do not hear this event.
        KeepActiveLists();
        const std::vector<SIndexEntry> list = delivery.list;
        // Numbers up to done have had their turn or were waiting for another pattern. With
        // candidates 1, 3, 5 and a change during 3, the loop goes on with 4 and 5.
        for (const SIndexEntry& entry : list)
            if (entry.order > done)
                result = Deliver(entry.achievement, entry.order, event, changes, self, project) || result;
    }
    m_deliveries.erase(std::find(m_deliveries.begin(), m_deliveries.end(), &delivery));
    // Hands the memory back for the next event, emptied so that no plain pointers to achievements
    // stay behind.
    candidates.clear();
    m_candidates.swap(candidates);

    if (inGame && event.event == EAchievementEvent::Leave && !m_scopes.empty())
    {
        // Runs after the delivery, so the subject is still in scope while its Leave is notified.
        // Just the innermost scope is searched: in [A, B], [C], leaving C removes that scope,
        // while leaving A at that point changes nothing.
        Scope& top = m_scopes.back();
        const auto found = std::find_if(top.begin(), top.end(), [&](const SAchievementEvent& subject)
                                        { return subject.category == event.category && subject.object == event.object; });
        if (found != top.end())
        {
            top.erase(found);
            if (top.empty())
                m_scopes.pop_back();
        }
    }

    // Runs after every handled event, so queued achievements that had to wait for the right scene
    // or an Enter get another chance.
    PresentNextAchievement();
    return result;
}

void CAchievementContainer::PushAllProgress()
{
    // Works on a copy, as the calls are virtual and may lead to registering or unregistering; the
    // copied pointers also keep the achievements alive. Taken from m_registered, so those not yet
    // initialised are included.
    const auto list = m_registered;
    for (const auto& achievement : list)
        achievement->PushProgress();
}

void CAchievementContainer::PullAllProgress()
{
    const auto list = m_registered;
    for (const auto& achievement : list)
        achievement->PullProgress();
}

void CAchievementContainer::ResetIncompleteProgress()
{
    const auto list = m_registered;
    for (const auto& achievement : list)
        if (!achievement->IsCompleted())
            achievement->ResetProgress();
}

void CAchievementContainer::CompleteAllAchievements()
{
    // Each Complete sends an event that can alter the registration lists, hence the copy.
    // Completed achievements return at once.
    const auto list = m_registered;
    for (const auto& achievement : list)
        achievement->Complete();
}

void CAchievementContainer::RegisterAchievement(const std::shared_ptr<CAchievement>& achievement)
{
    if (!achievement)
        return;
    // Listed once however often it registers (initialised again, it registers
    // again): listed twice it would hear and count every event twice, and an
    // unregistration would leave the other entry notifying a gone one.
    if (std::find(m_registered.begin(), m_registered.end(), achievement) == m_registered.end())
        m_registered.push_back(achievement);
    // An achievement that is not initialised stays in m_registered alone and hears no events until
    // it registers again.
    if (achievement->IsInitialized() && std::find(m_active.begin(), m_active.end(), achievement) == m_active.end())
    {
        // The snapshot comes before the insertion, so a running delivery does not include the
        // newcomer.
        KeepActiveLists();
        const uint64_t order = ++m_nextOrder;
        m_active.push_back(achievement);
        m_activeOrders.push_back(order);
        // Notified by two containers, it waits in neither.
        if (++achievement->m_activeIn > 1 && achievement->m_waitingIn)
            achievement->m_waitingIn->OnAchievementChanged(*achievement);
        // Must follow the increase of m_activeIn, since IsWaiting asks for exactly one container.
        AddToIndex(achievement.get(), order);
        ++m_listChanges;
    }
}

void CAchievementContainer::UnregisterAchievement(const std::shared_ptr<CAchievement>& achievement)
{
    Remove(m_registered, achievement);
    const auto found = std::find(m_active.begin(), m_active.end(), achievement);
    if (found != m_active.end())
    {
        // Snapshot and index removal both need the entry in place: the order number is read from
        // the same position in m_activeOrders, and the two lists must lose that position together.
        KeepActiveLists();
        const size_t at = size_t(found - m_active.begin());
        RemoveFromIndex(achievement.get(), m_activeOrders[at]);
        --achievement->m_activeIn;
        m_active.erase(found);
        m_activeOrders.erase(m_activeOrders.begin() + ptrdiff_t(at));
    }
    // Makes running deliveries check the active list before they touch an achievement, so the
    // plain pointer of one that left is never followed.
    ++m_listChanges;
}

std::shared_ptr<CWidget> CAchievementContainer::Target()
{
    std::shared_ptr<CWidget> target = m_scenarioTarget.lock();
    // The secondary target counts only when the first no longer exists, not when it lies in
    // another scene.
    return target ? target : m_secondaryScenarioTarget.lock();
}

bool CAchievementContainer::InActiveScene(const std::shared_ptr<CWidget>& target) const
{
    const std::shared_ptr<CProject> project = Project();
    const std::shared_ptr<IHierarchy> hierarchy = target ? target->GetHierarchy() : nullptr;
    // The test for an existing hierarchy matters: without it, a target with none and a project
    // with no active scene would compare equal.
    return hierarchy && project && hierarchy == project->GetActiveSceneHierarchy();
}

void CAchievementContainer::PresentNextAchievement()
{
    // One banner at a time: while the clone of a presentation plays, the next
    // one waits for its end (started at once, it would be drawn over the one
    // still playing, from the same template).
    const std::shared_ptr<CScenario> playing = m_playing.lock();
    if (m_presenting && playing && playing->IsPlaying())
        return;
    // Arriving here with m_presenting set means the last banner no longer plays.
    // PresentNextAchievementEnd lowers the flag and, if the queue allows it, comes back here to
    // start the next one.
    if (m_queue.empty() || m_presenting)
    {
        PresentNextAchievementEnd();
        return;
    }
    m_presenting = true;
    const std::shared_ptr<CWidget> target = Target();
    const std::shared_ptr<CScenario> scenario = m_scenario.lock();
    // With no target or scenario nothing can be shown, so the queue is dropped instead of growing.
    // The next call finds it empty and lowers m_presenting.
    if (!target || !scenario)
    {
        m_queue.clear();
        return;
    }
    const std::shared_ptr<CAchievement> achievement = m_queue.front();
    m_queue.pop_front();
    // Goes to the back of the queue so that others can pass. With A waiting for an Enter and B
    // not, the queue A, B becomes B, A, and the next round shows B.
    if ((!m_entered && achievement->IsPresentOnNextEnterEvent()) || !InActiveScene(target))
    {
        m_queue.push_back(achievement);
        PresentNextAchievementEnd();
        return;
    }
    const std::shared_ptr<CLabel> title = m_titleLabel.lock();
    const std::shared_ptr<CLabel> description = m_descriptionLabel.lock();
    const std::shared_ptr<CLabel> completedDescription = m_completedDescriptionLabel.lock();
    const std::shared_ptr<CPanel> icon = m_icon.lock();
    const std::shared_ptr<CPanel> completedIcon = m_completedIcon.lock();
    // The texts and icons are written to the referenced widgets before the scenario is cloned and
    // emptied right afterwards, so the clone has to be made between the two steps. Each widget is
    // optional.
    if (title)
        title->SetTranslatedText(achievement->GetTitle());
    if (description)
        description->SetTranslatedText(achievement->GetDescription());
    if (completedDescription)
        completedDescription->SetTranslatedText(achievement->GetCompletedDescription());
    if (icon)
        icon->SetTextureName(achievement->GetIconName());
    if (completedIcon)
        completedIcon->SetTextureName(achievement->GetCompletedIconName());
    const std::shared_ptr<IHierarchy> hierarchy = scenario->GetHierarchy();
    const auto clone = std::dynamic_pointer_cast<CScenario>(
        hierarchy ? hierarchy->CloneObject(scenario->GetSharedSelf(), target->GetSharedSelf()) : nullptr);
    if (title)
        title->SetTranslatedText("");
    if (description)
        description->SetTranslatedText("");
    if (completedDescription)
        completedDescription->SetTranslatedText("");
    if (icon)
        icon->SetTextureName("");
    if (completedIcon)
        completedIcon->SetTextureName("");
    if (!clone)
        return;
    clone->SetAutoDelete(true);
    clone->SetAutoLoop(false);
    // A banner is nothing the scene waits for: a scene switch, which plays
    // out what the scene waits for, lets it play on (the play-out before a
    // save still ends it).
    clone->SetBusyOnlyInFastForward(true);
    // Connected, and remembered in m_playing, before Play, so an end that comes during Play itself
    // already finds both in place.
    clone->ConnectUniqueTriggerTo("OnEnd", GetSharedSelf(), "PresentNextAchievementEnd");
    m_playing = clone;
    clone->Play();
}

// Finishes a presentation and decides whether another may start. An empty queue also ends the
// effect of the last Enter, so later achievements marked for the next Enter wait for a new one.
void CAchievementContainer::PresentNextAchievementEnd()
{
    m_presenting = false;
    m_playing.reset();
    if (m_queue.empty())
    {
        m_entered = false;
        return;
    }
    // The queue is kept while the target is outside the active scene; a later event tries again.
    if (!InActiveScene(Target()))
        return;
    if (m_entered)
    {
        PresentNextAchievement();
        return;
    }
    // When everyone left waits for an Enter, stopping here is essential: PresentNextAchievement
    // would move the first to the back and call this method again, without end.
    const bool allWait = std::all_of(m_queue.begin(), m_queue.end(),
                                     [](const auto& achievement) { return achievement->IsPresentOnNextEnterEvent(); });
    if (!allWait)
        PresentNextAchievement();
}

void CAchievementContainer::DebugPresentFirstAchievement()
{
    // Appended at the back, so achievements already queued are shown first. Lowering m_presenting
    // also lets a new banner start while another is still playing.
    if (!m_active.empty())
        m_queue.push_back(m_active.front());
    m_presenting = false;
    PresentNextAchievement();
}

void CAchievementContainer::AttachToProject()
{
    const std::shared_ptr<CProject> project = Project();
    const std::shared_ptr<CProject_Achievements> node = project ? project->GetAchievements() : nullptr;
    // Replaces whatever container the project node held before.
    if (node)
        node->SetContainer(std::dynamic_pointer_cast<CAchievementContainer>(GetSelf()));
}

void CAchievementContainer::GatherFontTexts(std::vector<std::pair<std::string, std::string>>& pairs)
{
    CHierarchyObject::GatherFontTexts(pairs);
    const std::shared_ptr<CLabel> title = m_titleLabel.lock();
    const std::shared_ptr<CLabel> description = m_descriptionLabel.lock();
    const std::shared_ptr<CLabel> completedDescription = m_completedDescriptionLabel.lock();
    // Pairs each label's font with the texts it can show later, because the labels themselves hold
    // them only while a banner is being prepared. Labels without a font name are skipped.
    for (const auto& achievement : m_registered)
    {
        if (title && !title->GetFontName().empty())
            pairs.emplace_back(title->GetFontName(), achievement->GetTitle());
        if (description && !description->GetFontName().empty())
            pairs.emplace_back(description->GetFontName(), achievement->GetDescription());
        if (completedDescription && !completedDescription->GetFontName().empty())
            pairs.emplace_back(completedDescription->GetFontName(), achievement->GetCompletedDescription());
    }
}

void CAchievementContainer::Destroy()
{
    const std::shared_ptr<CProject> project = Project();
    // Detaches only itself: if another container has since been attached to the node, that one
    // stays.
    if (const std::shared_ptr<CProject_Achievements> node = project ? project->GetAchievements() : nullptr)
        if (node->GetContainer().get() == static_cast<IAchievementContainer*>(this))
            node->SetContainer(nullptr);
    m_queue.clear();
    CHierarchyObject::Destroy();
    // What registered by hand and stayed: a container that went notifies no one.
    KeepActiveLists();
    // The order matters: snapshot first, then the index, which still needs m_active, then the
    // lists. The raised counter stops a delivery that is still running from touching its remaining
    // entries.
    ReleaseIndex();
    m_active.clear();
    m_activeOrders.clear();
    m_registered.clear();
    ++m_listChanges;
}

void CAchievementContainer::OnCreate(bool loading)
{
    CHierarchyObject::OnCreate(loading);
    // Attaches here for a newly created container; one being loaded does so in OnLoad.
    if (!loading)
        AttachToProject();
}

void CAchievementContainer::OnLoad()
{
    CHierarchyObject::OnLoad();
    AttachToProject();
}
} // namespace Tarvo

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

namespace Tarvo
{
namespace
{
constexpr int kNoContent = 4;
constexpr int kExtras = 2;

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
    type->AddFunction(CreateFunctionDef("PresentNextAchievement", &C::PresentNextAchievement, 0));
    type->AddFunction(CreateFunctionDef("PresentNextAchievementEnd", &C::PresentNextAchievementEnd, 0));
    type->AddFunction(CreateFunctionDef("DebugPresentFirstAchievement", &C::DebugPresentFirstAchievement, 0));
    return true;
}

CAchievementContainer::CAchievementContainer() = default;

CAchievementContainer::~CAchievementContainer() = default;

std::shared_ptr<CProject> CAchievementContainer::Project() const
{
    return std::dynamic_pointer_cast<CProject>(GetProject());
}

int CAchievementContainer::GetLastState(const std::shared_ptr<CAchievement>& achievement) const
{
    return achievement && achievement->m_reportedTo == this ? achievement->m_reportedState
                                                             : int(EAchievementState::Pending);
}

bool CAchievementContainer::NotifyAchievements(const SAchievementEvent& event)
{
    const std::shared_ptr<CProject> project = Project();
    const int contentType = project ? project->GetCurrentContentType() : kNoContent;
    if (!m_enabled || (!m_enabledInExtras && contentType == kExtras))
        return false;
    const bool inGame = contentType != kNoContent;
    bool result = false;

    if (inGame && event.event == EAchievementEvent::Enter)
    {
        if (m_scopes.empty() || m_scopes.back().front().category != event.category)
            m_scopes.emplace_back();
        m_scopes.back().push_back(event);
        m_entered = true;
    }

    std::shared_ptr<CAchievementContainer> self; // taken when first needed
    // A copy of the active list (plain pointers: no achievement goes while it
    // is notified unless it unregisters, which the change count shows).
    std::vector<CAchievement*> active;
    active.swap(m_notifying); // reuses the list's memory
    active.resize(m_active.size());
    for (size_t i = 0; i < m_active.size(); ++i)
        active[i] = m_active[i].get();
    const uint64_t changes = m_listChanges;
    for (size_t i = 0; i < active.size(); ++i)
    {
        CAchievement* const achievement = active[i];
        if (i + 8 < active.size())
            __builtin_prefetch(&active[i + 8]->m_reportedTo); // the next ones' quick test

        if (m_listChanges != changes &&
            std::none_of(m_active.begin(), m_active.end(), [&](const auto& each) { return each.get() == achievement; }))
            continue; // left the list while others were notified
        // An event a waiting basic achievement does not match changes nothing.
        if (achievement->m_plainPattern && achievement->m_reportedTo == this &&
            achievement->m_reportedState == EAchievementState::Pending &&
            static_cast<const CBasicAchievement*>(achievement)->IgnoresAtOnce(event))
            continue;
        if (achievement->IsCompleted())
            continue;
        if (!self)
            self = std::static_pointer_cast<CAchievementContainer>(GetSelf());
        const int state = achievement->Notify(self, event);
        if (achievement->m_reportedTo != this)
        {
            achievement->m_reportedTo = this;
            achievement->m_reportedState = EAchievementState::Pending;
        }
        const int old = achievement->m_reportedState;
        if (state != old)
        {
            TARVO_LOG_DEBUG(0, "Achievement \"%s\": %s -> %s", achievement->GetName().c_str(),
                            EAchievementState::ToString(old).c_str(), EAchievementState::ToString(state).c_str());
            if (state == EAchievementState::Completed)
            {
                if (event.event != EAchievementEvent::Collect || event.category != EAchievementCategory::Achievement)
                {
                    const std::shared_ptr<CProject_GameContent> content =
                        project ? project->GetCurrentGameContent() : nullptr;
                    const float seconds = content ? float(content->GetPlayedTime()) * 0.001f : 0.0f;
                    NotifyAchievementEvent(EAchievementEvent::Collect, EAchievementCategory::Achievement,
                                           std::dynamic_pointer_cast<CHierarchyObject>(GetSelf()), seconds);
                }
                result = true;
            }
        }
        achievement->m_reportedState = state;
        if (state == EAchievementState::Completed)
        {
            m_queue.push_back(std::static_pointer_cast<CAchievement>(achievement->GetSharedSelf()));
            CKelm* const core = CKelm::GetCurrent(); // none (no error) before the core starts
            if (const std::shared_ptr<IPlatformServices> services = core ? core->GetPlatformServices() : nullptr)
                if (const std::shared_ptr<ICompletionReporter> reporter = services->GetCompletionReporter())
                    reporter->ReportCompleted(achievement->GetIdentifier());
        }
    }
    m_notifying.swap(active);

    if (inGame && event.event == EAchievementEvent::Leave && !m_scopes.empty())
    {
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

    PresentNextAchievement();
    return result;
}

void CAchievementContainer::PushAllProgress()
{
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
    const auto list = m_registered;
    for (const auto& achievement : list)
        achievement->Complete();
}

void CAchievementContainer::RegisterAchievement(const std::shared_ptr<CAchievement>& achievement)
{
    if (!achievement)
        return;
    if (std::find(m_registered.begin(), m_registered.end(), achievement) == m_registered.end())
        m_registered.push_back(achievement);
    if (achievement->IsInitialized() && std::find(m_active.begin(), m_active.end(), achievement) == m_active.end())
    {
        m_active.push_back(achievement);
        ++m_listChanges;
    }
}

void CAchievementContainer::UnregisterAchievement(const std::shared_ptr<CAchievement>& achievement)
{
    Remove(m_registered, achievement);
    Remove(m_active, achievement);
    ++m_listChanges;
}

std::shared_ptr<CWidget> CAchievementContainer::Target()
{
    std::shared_ptr<CWidget> target = m_scenarioTarget.lock();
    return target ? target : m_secondaryScenarioTarget.lock();
}

bool CAchievementContainer::InActiveScene(const std::shared_ptr<CWidget>& target) const
{
    const std::shared_ptr<CProject> project = Project();
    const std::shared_ptr<IHierarchy> hierarchy = target ? target->GetHierarchy() : nullptr;
    return hierarchy && project && hierarchy == project->GetActiveSceneHierarchy();
}

void CAchievementContainer::PresentNextAchievement()
{
    // One banner at a time: while the clone of a presentation plays, the next
    // one waits for its end.
    const std::shared_ptr<CScenario> playing = m_playing.lock();
    if (m_presenting && playing && playing->IsPlaying())
        return;
    if (m_queue.empty() || m_presenting)
    {
        PresentNextAchievementEnd();
        return;
    }
    m_presenting = true;
    const std::shared_ptr<CWidget> target = Target();
    const std::shared_ptr<CScenario> scenario = m_scenario.lock();
    if (!target || !scenario)
    {
        m_queue.clear();
        return;
    }
    const std::shared_ptr<CAchievement> achievement = m_queue.front();
    m_queue.pop_front();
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
    clone->ConnectUniqueTriggerTo("OnEnd", GetSharedSelf(), "PresentNextAchievementEnd");
    m_playing = clone;
    clone->Play();
}

void CAchievementContainer::PresentNextAchievementEnd()
{
    m_presenting = false;
    m_playing.reset();
    if (m_queue.empty())
    {
        m_entered = false;
        return;
    }
    if (!InActiveScene(Target()))
        return;
    if (m_entered)
    {
        PresentNextAchievement();
        return;
    }
    const bool allWait = std::all_of(m_queue.begin(), m_queue.end(),
                                     [](const auto& achievement) { return achievement->IsPresentOnNextEnterEvent(); });
    if (!allWait)
        PresentNextAchievement();
}

void CAchievementContainer::DebugPresentFirstAchievement()
{
    if (!m_active.empty())
        m_queue.push_back(m_active.front());
    m_presenting = false;
    PresentNextAchievement();
}

void CAchievementContainer::AttachToProject()
{
    const std::shared_ptr<CProject> project = Project();
    const std::shared_ptr<CProject_Achievements> node = project ? project->GetAchievements() : nullptr;
    if (node)
        node->SetContainer(std::dynamic_pointer_cast<CAchievementContainer>(GetSelf()));
}

void CAchievementContainer::GatherFontTexts(std::vector<std::pair<std::string, std::string>>& pairs)
{
    CHierarchyObject::GatherFontTexts(pairs);
    const std::shared_ptr<CLabel> title = m_titleLabel.lock();
    const std::shared_ptr<CLabel> description = m_descriptionLabel.lock();
    const std::shared_ptr<CLabel> completedDescription = m_completedDescriptionLabel.lock();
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
    if (const std::shared_ptr<CProject_Achievements> node = project ? project->GetAchievements() : nullptr)
        if (node->GetContainer().get() == static_cast<IAchievementContainer*>(this))
            node->SetContainer(nullptr);
    m_queue.clear();
    CHierarchyObject::Destroy();
}

void CAchievementContainer::OnCreate(bool loading)
{
    CHierarchyObject::OnCreate(loading);
    if (!loading)
        AttachToProject();
}

void CAchievementContainer::OnLoad()
{
    CHierarchyObject::OnLoad();
    AttachToProject();
}
} // namespace Tarvo

/*
 * Judges one play-through by its profile events and its achievement events, and hands out the
 * result later than it is reached. The monitor made in the constructor hears nothing until
 * InitializePlatformAchievement adds it to the profile manager; Destroy and the destructor take it
 * out again. A start stores the content type and clears the count, Notify raises the count, and
 * the matching finish leaves its decision in m_pendingVerdict. The next Finish/Game event collects
 * that decision, so the profile's finish has to reach this object before the event does.
 */
#include "game/achievements/FinishGameAchievement.h"

#include "core/AchievementEvents.h"
#include "core/Kelm.h"
#include "core/KelmEnums.h"
#include "kernel/Log.h"
#include "project/Profile.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/DropDownList.h"

#include <limits>

namespace Tarvo
{
namespace
{
// Stands in m_gameContentType for "no run is being watched". The member's initial 4 in the header
// is this same value, so the two must change together.
constexpr int kNotWatched = 4;

// The editor's choices of "Game Mode".
std::shared_ptr<CDropDownList> GameModeList()
{
    std::shared_ptr<CDropDownList> list = CDropDownList::CreateShared(7);
    if (list)
    {
        // These values are compared with the mode worked out in NotifyGameFinished: 0 accepts
        // every mode, 1 to 3 only their own.
        list->AddItem(0, "Any");
        list->AddItem(1, "Casual");
        list->AddItem(2, "Advanced");
        list->AddItem(3, "Expert");
    }
    return list;
}

std::shared_ptr<IProfileManager> Profiles()
{
    CKelm* const core = CKelm::GetCurrent(); // none (no error) before the core starts
    std::shared_ptr<IProfileManager> manager = core ? core->GetProfileManager() : nullptr;
    // Falls back to the shared manager both when there is no core and when the core has no
    // manager.
    return manager ? manager : CProfileManager::GetInstance();
}
} // namespace

TARVO_IMPLEMENT_CLASS(CFinishGameAchievement, 0)

bool CFinishGameAchievement::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CFinishGameAchievement;
    SetFieldListProvider(
        SetFieldIntOption(ApplyFieldFlags(type->AddField(CreateClassField("", "Game Mode", &C::m_gameMode)), 0x40), 0),
        &GameModeList);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Game Content Type", &C::m_gameContentType)), 1);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Difficulty Change Count", &C::m_difficultyChangeCount)), 1);
    return true;
}

CFinishGameAchievement::CFinishGameAchievement()
    : m_monitor(std::make_shared<FinishGameAchievementProfileMonitor>(this))
{
}

CFinishGameAchievement::~CFinishGameAchievement()
{
    // Also for an achievement freed without Destroy: the manager never drops
    // an expired monitor, so its list would grow with every such achievement.
    if (const std::shared_ptr<IProfileManager> profiles = Profiles())
        profiles->RemoveProfileMonitor(m_monitor);
    m_monitor.reset();
}

int CFinishGameAchievement::Notify(const std::shared_ptr<CAchievementContainer>& /*container*/,
                                   const SAchievementEvent& event)
{
    if (event.event == EAchievementEvent::Finish && event.category == EAchievementCategory::Game)
    {
        // Read and cleared in one go, so a verdict serves one event: a second Finish/Game event
        // without another finished run gets Pending.
        const int result = m_pendingVerdict;
        m_pendingVerdict = EAchievementState::Pending;
        if (result == EAchievementState::Completed)
            SetProgress(1.0f);
        return result;
    }
    // Only whether it changed counts: a stored count of the largest int stays.
    if (event.event == EAchievementEvent::Change && event.category == EAchievementCategory::Difficulty &&
        m_difficultyChangeCount < std::numeric_limits<int>::max())
        ++m_difficultyChangeCount;
    return EAchievementState::Pending;
}

void CFinishGameAchievement::InitializePlatformAchievement()
{
    CAchievement::InitializePlatformAchievement();
    if (const std::shared_ptr<IProfileManager> profiles = Profiles())
    {
        profiles->RemoveProfileMonitor(m_monitor); // once, however often initialised
        profiles->AddProfileMonitor(m_monitor);
    }
}

void CFinishGameAchievement::OnProgressChanged()
{
    // The finish of the current run then no longer matches: started with content 1, changed to 4
    // here, a finish with 1 is ignored. A later start can be watched again.
    m_gameContentType = kNotWatched;
}

void CFinishGameAchievement::Destroy()
{
    if (const std::shared_ptr<IProfileManager> profiles = Profiles())
        profiles->RemoveProfileMonitor(m_monitor);
    CAchievement::Destroy();
}

void CFinishGameAchievement::NotifyGameStarted(const std::shared_ptr<IProfile>& /*profile*/, int32_t contentType)
{
    // The first start wins. If content 0 is being watched and content 1 starts, the run of 0 and
    // its count stay, and the finish of 1 is passed over.
    if (m_gameContentType != kNotWatched)
        return;
    m_gameContentType = contentType;
    // Notify counts difficulty changes outside a run as well, so this reset is what limits the
    // count to the run.
    m_difficultyChangeCount = 0;
}

void CFinishGameAchievement::NotifyGameFinished(const std::shared_ptr<IProfile>& /*profile*/, int32_t contentType)
{
    if (contentType != m_gameContentType)
        return;
    // Cleared before the checks below, so a rejected run also leaves the way open for the next
    // start.
    m_gameContentType = kNotWatched;
    if (m_difficultyChangeCount > 0)
    {
        TARVO_LOG_DEBUG(0, "%s: Difficulty was changed during gameplay. Rejecting achievement...", GetName().c_str());
        m_pendingVerdict = EAchievementState::Pending;
        return;
    }
    const std::shared_ptr<IProfileManager> profiles = Profiles();
    const std::shared_ptr<IProfile> profile = profiles ? profiles->GetCurrentProfile() : nullptr;
    int mode = 2; // advanced: no player, and a difficulty outside the known ones
    if (profile)
    {
        // Profile difficulties map to modes as 0 to 1, 1 to 2, and 2 or 3 to 3. With "Game Mode"
        // 3, difficulty 2 gives mode 3 and completes; with "Game Mode" 1 it does not.
        const int32_t difficulty = profile->GetDifficulty();
        if (difficulty == 0)
            mode = 1;
        else if (difficulty == 2 || difficulty == 3)
            mode = 3;
    }
    // Only stores the verdict. Progress is set when Notify collects it.
    if (m_gameMode == 0 || m_gameMode == mode)
        m_pendingVerdict = EAchievementState::Completed;
}
} // namespace Tarvo

void FinishGameAchievementProfileMonitor::OnGameStarted(const std::shared_ptr<Tarvo::IProfile>& profile,
                                                        int32_t content)
{
    m_achievement->NotifyGameStarted(profile, content);
}

void FinishGameAchievementProfileMonitor::OnGameFinished(const std::shared_ptr<Tarvo::IProfile>& profile,
                                                         int32_t content)
{
    m_achievement->NotifyGameFinished(profile, content);
}

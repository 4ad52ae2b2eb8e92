// Saving the running game: explicit saves, the save when the application goes
// to the background, and the final save when the project closes.
#include "audio/SoundManager.h"
#include "core/Kelm.h"
#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "kernel/Profiler.h"
#include "project/Achievements.h"
#include "project/GameContent.h"
#include "project/Profile.h"
#include "project/ProfileManager.h"
#include "project/Project.h"

namespace Tarvo
{
std::string CProject::GetSaveFileName(int contentType, bool backup)
{
    const std::shared_ptr<IProfileManager> manager = CProfileManager::GetInstance();
    if (!manager)
    {
        TARVO_LOG_ERROR(1, "No save name: there is no profile manager");
        return std::string();
    }
    std::shared_ptr<IProfile> profile = manager->GetCurrentProfile();
    if (!profile)
    {
        profile = manager->CreateNewProfile("developer");
        if (profile && !manager->GetCurrentProfile())
            manager->SetCurrentProfile(profile);
        profile = manager->GetCurrentProfile();
        if (!profile)
        {
            TARVO_LOG_ERROR(1, "No save name: there is no player and the player \"developer\" could not be made");
            return std::string();
        }
    }
    return backup ? profile->GetBackupSaveFileName(contentType) : profile->GetSaveFileName(contentType);
}

void CProject::RequestAutoSave()
{
    const std::shared_ptr<CProject_GameContent> content = GetCurrentGameContent();
    if (content && content->GetContentType() == 2)
        return;
    if (!IsFastForwarding())
        m_autoSaveRequested = true;
}

bool CProject::SaveGame(bool skipPreparation, bool background)
{
    m_autoSaveRequested = false;
    const std::shared_ptr<CProject_GameContent> content = GetCurrentGameContent();
    // Preparing the start location of the next session (playing the scene
    // chain forward through cut scenes, hidden-object scenes and minigames)
    // comes with location switching; the save records the current location.
    (void)skipPreparation;

    if (const std::shared_ptr<CSoundManager> sounds = CSoundManager::GetInstance())
        sounds->ForceEndAllSounds();
    // The played time enters the profile before the profiles are written, so
    // the profile on disk carries the time of this save.
    if (content)
        content->StorePlayedTime();
    bool saved = true;
    if (const std::shared_ptr<IProfileManager> manager = CProfileManager::GetInstance())
        saved = manager->SaveProfiles();
    if (content && !content->SaveGame(background))
        saved = false;
    // Then the player's achievements (a failed write logs and keeps the
    // previous file).
    if (m_achievements)
        m_achievements->SaveAchievements();
    if (!saved)
        TARVO_LOG_ERROR(1, "The game was not saved completely; the previous files are kept");
    return saved;
}

void CProject::SaveProgress()
{
    if (m_currentNode && IsInGameContent(m_currentNode))
        SaveGame(false, false);
    if (const std::shared_ptr<IProfileManager> manager = CProfileManager::GetInstance())
        if (!m_loaded.empty())
            manager->SaveProfiles();
}

void CProject::EnterBackground(bool /*showMenuSnapshot*/)
{
    TARVO_LOG_INFO(1, "Save game progress.");
    SaveProgress();
}

void CProject::FinalSave()
{
    const std::shared_ptr<CProject_GameContent> content = GetCurrentGameContent();
    const bool inContent = m_currentNode && IsInGameContent(m_currentNode);
    if (inContent && !m_savesDisabled)
    {
        SaveGame(false, false);
        if (content)
            content->UnloadGame();
    }
    else if (m_currentNode && !inContent && m_gameStarted && !m_savesDisabled)
    {
        // Between locations (a cut scene or a loading screen): the game of
        // the content is still loaded and is saved as it stands.
        SaveGame(true, false);
        if (content)
            content->UnloadGame();
    }
    else if (m_savesDisabled && m_gameStarted && content)
        content->UnloadGame();
    m_currentNode.reset();
    if (const std::shared_ptr<IProfileManager> manager = CProfileManager::GetInstance())
    {
        if (!m_loaded.empty())
            manager->SaveProfiles();
    }
    else
        TARVO_LOG_ERROR(1, "Failed to save profiles - lack of profile manager!");
}
} // namespace Tarvo

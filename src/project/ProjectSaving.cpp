// Saving the running game: explicit saves, the save when the application goes
// to the background, and the final save when the project closes.
#include "audio/SoundManager.h"
#include "core/Kelm.h"
#include "input/Input.h"
#include "input/WidgetsInput.h"
#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "kernel/Profiler.h"
#include "project/Achievements.h"
#include "project/GameContent.h"
#include "project/Profile.h"
#include "project/ProfileManager.h"
#include "project/Project.h"
#include "scene/Hierarchy.h"
#include "widgets/Dialog.h"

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
    if (!skipPreparation && m_activeScene && !(content && content->IsGameCompleted()))
    {
        Profiler::Scope section("Prepare save");
        PutHeldAside();
        PrepareSaveLocation();
    }

    // The cursor's object is the session's own: it leaves the scene while
    // the scene is written and comes back after.
    const bool cursorAttached = !m_cursorObject.expired();
    if (cursorAttached)
        DetachCursorObject();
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
    // previous file), with the game events of the save's own play-out (a
    // finish it landed) handed on first: no frame may follow (the exit save)
    // to hand them on.
    if (m_achievements)
    {
        m_achievements->Broadcast();
        m_achievements->SaveAchievements();
    }
    if (cursorAttached && m_activeScene)
        AttachCursorObject(m_activeScene);
    if (!saved)
        TARVO_LOG_ERROR(1, "The game was not saved completely; the previous files are kept");
    return saved;
}

void CProject::PutHeldAside()
{
    m_puttingHeldAside = true;
    FireTrigger("OnOpenDialog");
    const std::shared_ptr<IInput> input = GetInputService();
    if (m_activeScene && input)
        if (const std::shared_ptr<IWidgetsInputManager> manager = input->GetWidgetsInputManager())
            manager->Reset();
    // Inside the input's own handling (a key or a click that opened a
    // dialog) the reset waits for the end of the input frame: the hand-back
    // lasts until its call-offs are done.
    m_puttingHeldAside = m_inInputFrame;
}

void CProject::PrepareSaveLocation()
{
    // The current scene is played out: a cut scene's end uses its switcher.
    if (m_sceneEntered)
    {
        m_activeScene->FastForward(3);
        {
            Profiler::Scope section("LeaveLocation");
            m_activeScene->LeaveLocation();
            m_activeScene->FastForward(5);
        }
        m_activeScene->UnloadResources();
        m_sceneEntered = false;
    }
    SSwitchRequest local;
    local.target = m_pendingSwitch.target;
    local.switcher = m_pendingSwitch.switcher;
    if ((local.switcher.expired() || !IsInGameContent(local.target)) && !GetActiveSwitcher(local, true))
        return;
    // Through cut scenes, hidden-object scenes and minigames (and from a
    // location into a cut scene) to the next plain location; a chain that
    // loops ends after a bounded number of steps.
    constexpr int kMaxSteps = 64;
    for (int step = 0; step < kMaxSteps; ++step)
    {
        const std::shared_ptr<CProject_Hierarchy> target = local.target;
        const std::string current = m_currentNode ? m_currentNode->GetClassName() : std::string();
        const bool passThrough = current == "CProject_CutScene" || current == "CProject_HOGame" ||
                                 current == "CProject_MiniGame" ||
                                 (current == "CProject_Location" && target && target->GetClassName() == "CProject_CutScene");
        if (!passThrough || !target)
            return;
        DoRemoveZooms(IsInGameContent(target) && !target->GetCustomZoomScene() &&
                      target->GetClassName() != "CProject_CutScene");
        m_currentNode = target;
        if (!target->GetFileName().empty())
            m_activeScene = GetHierarchy(target);
        CollectSwitchers();
        TARVO_LOG_INFO(1, "Save: next time game will start from %s", target->GetFileName().c_str());
        if (target->GetClassName() != "CProject_CutScene")
            MoveHUDToScene(true, true);
        PlayFader(0, target);
        if (m_activeScene)
        {
            m_activeScene->EnterLocation();
            m_activeScene->FastForward(3);
            m_activeScene->LeaveLocation();
            m_activeScene->FastForward(5);
        }
        local = SSwitchRequest();
        if (!GetActiveSwitcher(local, true))
            return;
    }
    TARVO_LOG_WARNING(1, "Save: the scene chain did not reach a location after %d steps", kMaxSteps);
}

void CProject::SaveProgress()
{
    if (m_currentNode && IsInGameContent(m_currentNode))
        SaveGame(false, false);
    if (const std::shared_ptr<IProfileManager> manager = CProfileManager::GetInstance())
        if (!m_loaded.empty())
            manager->SaveProfiles();
}

void CProject::EnterBackground(bool showMenuSnapshot)
{
    // The picture the system keeps of the game shows the in-game menu: one
    // frame is drawn with it open, then it closes again. The menu's state is
    // taken from the menu update alone, not a whole frame: this runs inside a
    // frame when a developer key simulates it.
    RecordPermanentDialogs();
    if (showMenuSnapshot && m_permanentDialogs.empty())
    {
        ShowInGameMenuDialog(true);
        m_inGameMenuActive = UpdateInGameMenu(0.0f);
        RenderProject();
        HideInGameMenuDialog();
    }
    TARVO_LOG_INFO(1, "Save game progress.");
    SaveProgress();
    // In the background the game holds no more of the graphics memory than
    // it uses: cached textures load again when shown.
    if (CKelm* const core = CKelm::GetCurrent())
        core->FreeRendererBuffers();
}

void CProject::RecordPermanentDialogs()
{
    m_permanentDialogs.clear();
    const auto scene = std::dynamic_pointer_cast<CHierarchy>(m_activeScene);
    if (!scene)
        return;
    // Bottom first; everything up to the topmost permanent dialog comes back.
    std::vector<std::weak_ptr<CDialog>> open;
    size_t kept = 0;
    for (size_t i = 0; i < scene->GetDialogCount(); ++i)
    {
        const auto dialog = std::dynamic_pointer_cast<CDialog>(scene->GetDialog(i));
        if (!dialog)
            continue;
        open.push_back(dialog);
        if (dialog->IsPermanent())
            kept = open.size();
    }
    open.resize(kept);
    TARVO_LOG_INFO(1, "Found %d active dialogs, %d permanent", int(scene->GetDialogCount()), int(kept));
    m_permanentDialogs = std::move(open);
}

void CProject::FinalSave()
{
    // No background job of a content outlives the project: each is waited
    // for before the final save.
    for (const std::weak_ptr<CProject_GameContent>& slot : m_contents)
        if (const std::shared_ptr<CProject_GameContent> waiting = slot.lock())
            waiting->WaitForAsyncTask();
    const std::shared_ptr<CProject_GameContent> content = GetCurrentGameContent();
    const bool inContent = m_currentNode && IsInGameContent(m_currentNode);
    // The session's cursor object leaves for good: neither the save nor the
    // dump holds it.
    DetachCursorObject();
    bool saved = false;
    if (inContent && !m_savesDisabled)
    {
        SaveGame(false, false);
        saved = true;
    }
    else if (m_currentNode && !inContent && m_gameStarted && !m_savesDisabled)
    {
        // Between locations (a cut scene or a loading screen): the game of
        // the content is still loaded and is saved as it stands.
        SaveGame(true, false);
        saved = true;
    }
    // The developer's dump shows the scene as it was saved, before the
    // content's maps are unloaded.
    DumpSceneAtExit();
    if (content && (saved || (m_savesDisabled && m_gameStarted)))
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

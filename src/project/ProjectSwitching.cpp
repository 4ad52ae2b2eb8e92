// Location switching: taking up the switch the player asked for, the switch
// sequence itself, the HUD's move into the entered scene and the back node.
#include "core/Kelm.h"
#include "core/PlatformServices.h"
#include "gfx/GfxImageResource.h"
#include "gfx/GfxRenderer.h"
#include "input/ActiveWidgetsFilter.h"
#include "input/Input.h"
#include "input/WidgetsInput.h"
#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "kernel/Platform.h"
#include "kernel/Profiler.h"
#include "objects/DebugConsole.h"
#include "objects/HierarchySwitcher.h"
#include "project/GameContent.h"
#include "project/Project.h"
#include "project/ProjectSettings.h"
#include "project/ZoomInterfaces.h"
#include "reflection/Property.h"
#include "reflection/Trigger.h"
#include "scene/Hierarchy.h"
#include "scene/ObjectCollection.h"
#include "values/TextUtils.h"

#include <cstring>
#include <string>
#include <vector>

namespace Tarvo
{
namespace
{
// Achievement events and the category of locations.
constexpr int kAchievementEnter = 1;
constexpr int kAchievementLeave = 2;
constexpr int kAchievementLevel = 8;

bool IsWorkingThreadNode(const std::shared_ptr<CProject_Hierarchy>& node)
{
    // The loading-screen node kind is looked up by name: nothing qualifies
    // until it is registered.
    IKelm* const kelm = CKelm::Kelm();
    const std::shared_ptr<CClassTypeInfo> type =
        kelm != nullptr ? kelm->GetClassTypeInfo("CProject_CutSceneWorkingThread") : nullptr;
    return node && type && node->IsKindOf(type);
}

// The image files the scene's objects name in their file-name fields, in
// the order of the scene (the order its load meets them).
std::vector<std::string> ImageFilesOf(const std::shared_ptr<IHierarchy>& scene)
{
    std::vector<std::string> files;
    const std::shared_ptr<CHierarchyObject> root =
        scene ? std::dynamic_pointer_cast<CHierarchyObject>(scene->GetRoot()) : nullptr;
    if (!root)
        return files;
    static const char* const kImageExtensions[] = {".png", ".jpg", ".jpeg", ".bmp", ".tga"};
    for (CHierarchyIterator walk(root); walk.Current(); walk.Advance())
    {
        const std::shared_ptr<CHierarchyObject> object = walk.Current();
        const int count = object->GetPropertyCount();
        for (int i = 0; i < count; ++i)
        {
            const std::shared_ptr<IProperty> property = object->GetProperty(i);
            if (!property || property->GetEditorKind() != kEditorFileName)
                continue;
            std::string name = property->GetValueAsString();
            std::string lower = name;
            Util::ToLowerAscii(lower);
            for (const char* extension : kImageExtensions)
            {
                const size_t length = std::strlen(extension);
                if (lower.size() > length && lower.compare(lower.size() - length, length, extension) == 0)
                {
                    files.push_back(std::move(name));
                    break;
                }
            }
        }
    }
    return files;
}

void ClearInputFilter()
{
    IKelm* const kelm = CKelm::Kelm();
    if (const std::shared_ptr<IInput> input = kelm != nullptr ? kelm->GetInput() : nullptr)
        if (const std::shared_ptr<IWidgetsInputManager> widgets = input->GetWidgetsInputManager())
            widgets->GetActiveWidgetsFilter().ClearAll();
}
} // namespace

std::shared_ptr<IHierarchy> CProject::LoadedSceneOf(const std::shared_ptr<CProject_Hierarchy>& target) const
{
    if (!target)
        return nullptr;
    if (const SLoadedHierarchy* record = FindLoadedRecord(target))
        return record->loaded && !record->loadPending ? record->hierarchy : nullptr;
    const std::shared_ptr<CProject_GameContent> content = FindGameContentOf(target);
    return content && content->IsLoaded() ? content->GetLoadedHierarchy(target) : nullptr;
}

void CProject::PrefetchSceneImages(const std::shared_ptr<IHierarchy>& scene)
{
    CGfxImage::PrefetchTextures(ImageFilesOf(scene));
}

bool CProject::GetActiveSwitcher(SSwitchRequest& request, bool forSave)
{
    // A background job being polled holds every switch back.
    if (const std::shared_ptr<CTrigger> jobs = FindTrigger("UpdateWorkingThread");
        jobs && jobs->GetConnectionCount() > 0)
        return false;
    for (const std::weak_ptr<CHierarchySwitcher>& entry : m_sceneSwitchers)
    {
        const std::shared_ptr<CHierarchySwitcher> switcher = entry.lock();
        if (!switcher)
            continue;
        const std::shared_ptr<IProperty> active = switcher->FindProperty("Active", "");
        bool used = false;
        if (!active || !active->GetValue(used) || !used)
            continue;
        // The use is taken once.
        request.switchOnSave = switcher->IsSwitchOnSaveAllowed();
        active->SetValue(false);
        request.switcher = switcher;
        request.target = std::dynamic_pointer_cast<CProject_Hierarchy>(switcher->GetTarget());
        if (request.target)
        {
            request.firstNode.reset();
            if (!forSave || IsInGameContent(request.target))
                return true;
            request.target.reset();
            request.switcher.reset();
            continue;
        }
        if (switcher->IsExitGameSwitcher())
            return true;
        request.switcher.reset();
    }
    return false;
}

void CProject::CollectSwitchers()
{
    m_sceneSwitchers.clear();
    if (!m_activeScene)
        return;
    const std::shared_ptr<IHierarchyObjectCollection> found =
        m_activeScene->FindObjectsOfType(CHierarchySwitcher::GetStaticTypeInfo());
    for (int i = 0; found && i < found->GetCount(); ++i)
        if (auto switcher = std::dynamic_pointer_cast<CHierarchySwitcher>(found->GetObject(i)))
            m_sceneSwitchers.push_back(switcher);
}

void CProject::DoFindBackHierarchy()
{
    for (const std::weak_ptr<CHierarchySwitcher>& entry : m_sceneSwitchers)
    {
        const std::shared_ptr<CHierarchySwitcher> switcher = entry.lock();
        if (!switcher || !switcher->IsBackSwitcher())
            continue;
        m_backNode = std::dynamic_pointer_cast<CProject_Hierarchy>(switcher->GetTarget());
        if (m_backNode)
        {
            TARVO_LOG_INFO(1, "BackHierarchy: %s", m_backNode->GetName().c_str());
            return;
        }
    }
}

void CProject::UpdateBackSwitchers()
{
    if (!m_backNode)
        DoFindBackHierarchy();
    if (!m_backNode || m_backNode == m_currentNode)
        return;
    for (const std::weak_ptr<CHierarchySwitcher>& entry : m_sceneSwitchers)
        if (const std::shared_ptr<CHierarchySwitcher> switcher = entry.lock(); switcher && switcher->IsBackSwitcher())
            switcher->SetTarget(m_backNode);
}

bool CProject::RequestSwitchTo(const std::shared_ptr<CProject_Hierarchy>& node)
{
    if (!node || IsSwitchPending() || !m_cheatTarget.expired())
        return false;
    m_cheatTarget = node;
    return true;
}

void CProject::SwitchNow(const std::shared_ptr<CProject_Hierarchy>& node)
{
    if (!node || IsSwitchPending() || m_fadeOutPending)
        return;
    m_pendingSwitch = SSwitchRequest();
    m_pendingSwitch.target = node;
    DoSwitchMap();
}

void CProject::GoToMainMenu()
{
    m_mainMenuRequested = true;
}

bool CProject::CanEnter(const std::shared_ptr<CProject_Hierarchy>& target)
{
    if (!target)
        return false;
    if (const SLoadedHierarchy* record = FindLoadedRecord(target))
    {
        if (record->loadPending)
        {
            WaitForLoading();
            record = FindLoadedRecord(target);
        }
        return record && record->loaded && record->hierarchy;
    }
    const std::shared_ptr<CProject_GameContent> content = FindGameContentOf(target);
    if (!content)
        return false;
    if (content->IsLoaded())
        return content->GetLoadedHierarchy(target) != nullptr;
    // The content's game loads on the way in: the node must be one of its maps.
    const auto& maps = content->GetMaps();
    const auto found = maps.find(target.get());
    return found != maps.end() && !found->second.fileName.empty();
}

void CProject::LeaveActiveScene()
{
    if (!m_activeScene)
        return;
    {
        Profiler::Scope section("Call FastForward");
        m_activeScene->FastForward(2);
    }
    if (m_sceneEntered)
    {
        Profiler::Scope section("Call LeaveLocation");
        m_activeScene->LeaveLocation();
        m_sceneEntered = false;
    }
    {
        Profiler::Scope section("Call FastForward");
        m_activeScene->FastForward(4);
    }
    ClearInputFilter();
    UpdateDebugDisplay(false);
    m_activeScene->UnloadResources();
    CKelm* const core = CKelm::GetCurrent();
    if (const std::shared_ptr<IGfxRenderer> renderer = core ? core->GetRenderer() : nullptr)
        renderer->FreeUnreferenced(false);
}

bool CProject::RemovesHUDZooms(const std::shared_ptr<CProject_Hierarchy>& target) const
{
    if (!IsInGameContent(m_currentNode))
        return true;
    if (!IsInGameContent(target) || target->GetCustomZoomScene())
        return false;
    if (target->GetClassName() != "CProject_CutScene")
        return true;
    return target->IsStrategyGuide();
}

void CProject::CloseZoomsForSwitch()
{
    if (!m_currentNode || !IsInGameContent(m_currentNode))
        return;
    const std::shared_ptr<CProject_Hierarchy>& target = m_pendingSwitch.target;
    const bool targetHasOwn = target && target->GetCustomZoomScene() != nullptr;
    const std::shared_ptr<CHierarchyObject> zoomScene = GetZoomScene(m_currentNode);
    if (auto* zooms = dynamic_cast<IZoomScene*>(zoomScene.get()))
        zooms->HideOnSwitch(targetHasOwn);
}

void CProject::DoSwitchMap()
{
    // 1. The exit kind ends the game instead.
    if (const std::shared_ptr<CHierarchySwitcher> used = m_pendingSwitch.switcher.lock();
        used && used->IsExitGameSwitcher())
    {
        ExitGame();
        return;
    }

    TARVO_LOG_INFO(1, "Starting switch map");
    Profiler::PushQuery("DoSwitchMap");
    // A switch that found no scene to enter did not happen: the log says so
    // instead of calling it done.
    const auto finish = [this](bool done)
    {
        ResetRenderToBitmapCountdown();
        Profiler::PopQuery();
        if (done)
            TARVO_LOG_INFO(1, "Switch done!");
        else
            TARVO_LOG_INFO(1, "Switch abandoned: there is no scene to enter");
    };

    // 3. The open close-up of the location closes.
    CloseZoomsForSwitch();

    // 4. The request is taken.
    const std::weak_ptr<CHierarchySwitcher> switcher = m_pendingSwitch.switcher;
    std::shared_ptr<CProject_Hierarchy> target = m_pendingSwitch.target;
    m_pendingSwitch = SSwitchRequest();
    const bool toMainMenu = target && target == GetMainMenuNode();
    const bool returningToMainMenu = m_mainMenuRequested;
    if (toMainMenu)
    {
        m_mainMenuRequested = false;
        if (IKelm* const kelm = CKelm::Kelm())
            if (const std::shared_ptr<IPlatformServices> services = kelm->GetPlatformServices())
                services->NotifyMainMenu();
    }
    const auto noFade = [&switcher]
    {
        const std::shared_ptr<CHierarchySwitcher> used = switcher.lock();
        return used && used->GetNoFade();
    };

    // The target's scene is known before anything is left: without one the
    // player stays where they are, and the fade-out is undone.
    if (!CanEnter(target))
    {
        TARVO_LOG_ERROR(1, "Next map not found");
        // The door's target and its file, so that the author can mend them.
        if (target)
            TARVO_LOG_ERROR(1, "  %s (%s) has no scene to enter", target->GetFullName().c_str(),
                            target->GetFileName().c_str());
        if (!toMainMenu && returningToMainMenu && !GetMainMenuNode())
            m_mainMenuRequested = false;
        if (!noFade())
            PlayFader(0, m_currentNode);
        finish(false);
        return;
    }
    m_currentIsMainMenu = target->IsMainMenu();
    // Where the switch goes, so that an author can follow a door in the log.
    TARVO_LOG_INFO(1, "Switch to %s (%s) from %s", target->GetFullName().c_str(), target->GetFileName().c_str(),
                   m_currentNode ? m_currentNode->GetFullName().c_str() : "no scene");
    const std::shared_ptr<CHierarchySwitcher> kind = switcher.lock();
    const bool forceNewGame = kind && kind->IsForceNewGameSwitcher();

    // 5. The old scene is left and unloaded.
    const std::shared_ptr<CProject_Hierarchy> previous = m_currentNode;
    LeaveActiveScene();

    // 6. Zooms leave the HUD unless the HUD stays with them.
    {
        Profiler::Scope section("Remove zooms");
        DoRemoveZooms(RemovesHUDZooms(target));
    }

    // 7.
    DetachCursorObject();
    if (previous && IsInGameContent(previous))
        previous->NotifyAchievementEvent(kAchievementLeave, kAchievementLevel, -1.0f);

    // 8. Loads and saves at the borders of a game content; the back node.
    const std::shared_ptr<CProject_GameContent> targetContent = FindGameContentOf(target);
    if (IsGameContentChange(target))
    {
        if (targetContent)
        {
            m_backNode.reset();
            m_currentContent = targetContent;
            if (!forceNewGame && !m_savesDisabled)
            {
                TARVO_LOG_INFO(1, "Load saves");
                if (std::shared_ptr<CProject_Hierarchy> saved = targetContent->LoadGame(true))
                {
                    // The line "Switch to" above names the content's door;
                    // the saved game goes on where it was left.
                    if (saved != target)
                        TARVO_LOG_INFO(1, "Switch goes on to the saved place %s (%s) instead of %s",
                                       saved->GetFullName().c_str(), saved->GetFileName().c_str(),
                                       target->GetFullName().c_str());
                    target = saved;
                }
            }
            else
            {
                targetContent->LoadGame(false);
            }
            m_gameStarted = true;
        }
        else
        {
            if (IsWorkingThreadNode(target) && !m_savesDisabled && !returningToMainMenu)
            {
                SaveGame(false, true);
            }
            else
            {
                TARVO_LOG_INFO(1, "Save saves");
                if (!m_savesDisabled && !returningToMainMenu)
                    SaveGame(false, false);
                UnloadCurrentGame();
            }
            m_backNode.reset();
        }
    }
    else if (!targetContent && !IsStrategyGuideNode(target))
    {
        m_backNode.reset();
    }
    else if (IsStrategyGuideNode(previous) && !IsStrategyGuideNode(target))
    {
        // Out of the guide: the guide is never a back target. Back where it
        // was opened, the place gets its own back target again; elsewhere
        // the way goes on as if the guide had not been opened.
        const std::shared_ptr<CProject_Hierarchy> openedFrom = m_guideOpenedFrom.lock();
        m_backNode = m_backBeforeGuide.lock();
        if (openedFrom && target != openedFrom && !openedFrom->IsForceNoBack())
            m_backNode = openedFrom;
        m_guideOpenedFrom.reset();
        m_backBeforeGuide.reset();
    }
    else if (previous && IsStrategyGuideNode(target) && !IsStrategyGuideNode(previous))
    {
        // The guide leads back to the place it was opened from, also from a
        // place that is otherwise no back target ("Force No Back").
        m_guideOpenedFrom = previous;
        m_backBeforeGuide = m_backNode;
        m_backNode = previous;
    }
    else if (previous && !previous->IsForceNoBack())
    {
        m_backNode = previous;
    }

    // 9. The target becomes the current location.
    m_activeScene.reset();
    m_sceneSwitchers.clear();
    m_currentNode = target;
    RenewWorkingThreadScene(target);
    m_activeScene = GetHierarchy(target);

    // 10.
    if (!m_activeScene)
    {
        TARVO_LOG_ERROR(1, "Next map not found");
        finish(false);
        return;
    }

    // 11. The new scene is entered.
    const std::string targetClass = target->GetClassName();
    if (targetClass != "CProject_Hierarchy" && targetClass != "CProject_CutScene" && IsInGameContent(target))
    {
        Profiler::Scope section("Move HUD and InGameMenu");
        MoveHUDToScene(true, true);
    }
    AttachCursorObject(m_activeScene);
    // A fast-forward run without resources loads them when it ends.
    if (!IsFastForwardingWithoutResources())
    {
        Profiler::Scope section("Call LoadRes");
        // The scene's pictures are decoded side by side on the worker pool
        // while its load goes through its objects.
        PrefetchSceneImages(m_activeScene);
        m_activeScene->LoadResources();
    }
    // What was decoded ahead and not loaded (the fade-out's guess) goes.
    CGfxImage::ClearPrefetchedTextures();
    {
        Profiler::Scope section("FindSwitchers");
        CollectSwitchers();
        UpdateBackSwitchers();
    }
    if (const std::shared_ptr<CHierarchySwitcher> used = switcher.lock(); used && used->GetHierarchy())
        used->FireTrigger("AfterEnterTarget");
    if (!m_savesDisabled && m_autoSaveRequested && !IsFastForwarding())
    {
        TARVO_LOG_INFO(1, "Auto save");
        SaveGame(true, false);
        m_autoSaveRequested = false;
    }
    if (IsInGameContent(m_currentNode))
        m_currentNode->NotifyAchievementEvent(kAchievementEnter, kAchievementLevel, -1.0f);
    m_currentNode->OnEnter(GetCurrentGameContent());
    MarkWorkingThreadSceneForReload(m_currentNode);
    {
        Profiler::Scope section("Call EnterLocation");
        m_activeScene->EnterLocation();
        m_sceneEntered = true;
    }
    RequestInputReset();
    if (!noFade())
        PlayFader(0, m_currentNode);
    // The developer console browses the scene on screen.
    CConsole::GetInstance()->SetHierarchy(m_activeScene);
    finish(true);
}

void CProject::MoveHUDToScene(bool loadIfMissing, bool moveZooms)
{
    const std::shared_ptr<CProject_GameContent> content = GetCurrentGameContent();
    const std::shared_ptr<IHierarchyObject> hud = content ? content->GetHUDScene() : nullptr;
    if (hud && m_activeScene)
    {
        const std::shared_ptr<IHierarchy> from = hud->GetHierarchy();
        if (from != m_activeScene)
        {
            if (from)
                from->MoveObject(hud, m_activeScene->GetRoot(), false);
            if (const std::shared_ptr<IHierarchyObject> top = m_activeScene->FindObjectByPath("TopScene2D"))
                while (top->MoveDown())
                {
                }
            content->ReleaseHUD();
        }
        if (moveZooms)
            DoMoveZoomsOnHUD();
        return;
    }
    if (m_activeScene && loadIfMissing && content)
    {
        content->DoLoadHUD();
        MoveHUDToScene(false, moveZooms);
    }
}

void CProject::DoMoveZoomsOnHUD()
{
    const std::shared_ptr<CProject_GameContent> content = GetCurrentGameContent();
    if (content && FindGameContentOf(m_currentNode) == content)
        content->MoveZoomsOnHUD(m_currentNode);
    else
        TARVO_LOG_WARNING(1, "Try to move zooms to map out of current game");
}

void CProject::ExitGame()
{
    // The switcher and its target are let go; the node asked for directly
    // and the switch-on-save allowance stay as they are.
    m_pendingSwitch.switcher.reset();
    m_pendingSwitch.target.reset();
    CKelm* const core = CKelm::GetCurrent();
    Platform::CloseHostWindow(core ? core->GetHost() : nullptr);
}

void CProject::UnloadCurrentGame()
{
    if (!m_gameStarted)
        return;
    if (const std::shared_ptr<CProject_GameContent> content = GetCurrentGameContent())
        content->UnloadGame();
    // The dialog mode that a dialog of the game turned on ends with the game.
    if (IKelm* const kelm = CKelm::Kelm())
        if (const std::shared_ptr<IInput> input = kelm->GetInput())
            if (IActiveWidgetsFilter* const filter = input->GetActiveWidgetsFilter())
                filter->SetDisabled(false);
    m_currentContent.reset();
    m_gameStarted = false;
}

std::shared_ptr<IHierarchy> CProject::GetNodeHierarchy(const std::shared_ptr<IHierarchyObject>& node)
{
    return GetHierarchy(std::dynamic_pointer_cast<CProject_Hierarchy>(node));
}

bool CProject::AreSwitcherTouchEffectsEnabled()
{
    const std::shared_ptr<CProject_TapSettings> settings = GetTapSettings();
    return !settings || settings->AreTouchEffectsOnSwitchersEnabled();
}
} // namespace Tarvo

#pragma once
// CProject: the root object of a game project. The engine core loads the
// project file into a scene hierarchy whose root must be the game's single
// CProject. The project lists its scenes as CProject_Hierarchy nodes (each
// names a scene file), loads them, enters the start-up scene, and answers the
// application shell's frame, focus and screen-mode calls.
//
// The project is the project of every scene it loads (and of its own
// hierarchy): it destroys the objects the scenes hand it in its next update
// and fires "OnHideDialog" when a scene's dialog stack becomes empty.
//
// What is here is the part of the project that starting, running and closing
// the game needs; game contents, saves, dialogs, the HUD and the automatic
// play-through belong to the game-flow code that grows on it.
#include "values/MathTypes.h"
#include "io/IHierarchy.h"
#include "project/LoadedHierarchy.h"
#include "project/ProjectNodes.h"
#include "project/ShellProject.h"
#include "reflection/Reference.h"
#include "scene/HierarchyRoot.h"

#include <array>

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Tarvo
{
class CDialog;
class CFaderScenario;
struct SEventCallInfo;
class CHierarchySwitcher;
class CProject_Achievements;
class CProject_GameContent;
class CProject_Settings;
class CProject_TapSettings;
struct SHintData;
class IAsyncTask;
class IGfxChart2D;
class IHierarchy;

class CProject : public CHierarchyRoot, public IShellProject, public IHierarchyProject
{
    TARVO_DECLARE_CLASS(CProject, CHierarchyRoot)

public:
    // Content types: 0 Standard, 1 CE, 2 Extras; 4 when there is no content;
    // 5, as the content argument of a scene's copy of a template, the current
    // content's type (the copy asks the one-argument FindTemplate then).
    static constexpr int kContentTypeCount = 3;
    static constexpr int kNoContentType = 4;
    static constexpr int kCurrentContentType = 5;

    CProject();
    ~CProject() override;

    // The live project of the process (set by Initialize), or empty.
    static std::shared_ptr<CProject> GetInstance();

    // ==== Object (Project.cpp)
    // Base initialisation; the project becomes the process's project and the
    // hierarchy's project; "USE_SAVE" (0 or missing: saves disabled) is read.
    void Initialize(const std::shared_ptr<IHierarchy>& hierarchy) override;
    // Leaves the widgets input manager's global listeners, then the base.
    void Destroy() override;
    // The project is never hit by a pick: no object, nothing found.
    std::shared_ptr<CHierarchyObject> PickObjectAtPoint(const vec2& point, bool all, bool& found) override;

    // ---- IHierarchyProject
    // Queued; UpdateProject destroys, in the order queued, each queued object
    // that still belongs to a hierarchy (objects queued meanwhile included).
    void AddObjectToDestroy(const std::shared_ptr<IHierarchyObject>& object) override;
    size_t GetDestroyQueueSize() const;
    // A dialog opened in a scene (first: the scene's stack was empty) or the
    // last one closed: ProjectKeys.cpp.
    void OnDialogStackOpened(bool first) override;
    void OnDialogStackClosed(bool last) override;
    // The comments' current voice-over stops (ended at once when immediately).
    void StopCurrentVoiceover(bool immediately) override;
    // The "Version" field ("0.1" unless content sets it).
    std::string GetVersion() const override { return m_version; }
    // The game window's size, once known (SetScreenSize); false before.
    bool GetScreenSize(float& width, float& height) const override;
    // 2 (1366x768) or 1 (1280x768) for a widescreen project on a wide screen, else 0.
    int GetWidescreenMode() const override;
    bool IsWidescreen() const override;
    bool IsInGameMenuActive() const override { return m_inGameMenuActive; }
    bool GetOverrideSceneDeformation() const override { return m_overrideSceneDeformation; }
    void SetOverrideSceneDeformation(bool value) { m_overrideSceneDeformation = value; }
    std::shared_ptr<IHierarchyObject> FindTemplate(const std::string& name, int contentType) override;
    int GetCurrentContentType() const override;
    // A scene object's game event for the achievements node (Achievements.cpp):
    // a time below 0 means none given (the node stamps the event).
    void NotifyAchievementEvent(int event, int attribute, int category,
                                const std::shared_ptr<IHierarchyObject>& object, float time) override;
    // The current game content marks itself finished (nothing without one);
    // PlayerFinishedGameAction.cpp.
    void FinishCurrentGameContent();

    // ---- Reflected fields
    std::shared_ptr<CProject_Hierarchy> GetStartUpNode();
    const std::string& GetGameName() const { return m_gameName; }
    const std::string& GetCompanyName() const { return m_companyName; }
    bool IsSurvey() const { return m_survey; }
    bool IsWidescreenProject() const { return m_widescreenProject; }
    unsigned GetNativeResolution() const { return m_nativeResolution; }
    int GetDefaultCredentials() const { return m_defaultCredentials; }
    const std::string& GetInGameMenuClassName() const { return m_inGameMenuClassName; }
    std::shared_ptr<CHierarchyObject> GetCommonZoomScene() { return m_commonZoomScene.lock(); }

    // ---- Run-time state
    float GetTimeScale() const { return m_timeScale; }
    void SetTimeScale(float scale) { m_timeScale = scale; }
    // The flag handed to every hierarchy the project creates.
    virtual void SetHierarchyFlag(bool flag) { m_hierarchyFlag = flag; }
    bool GetHierarchyFlag() const { return m_hierarchyFlag; }
    bool AreSavesDisabled() const { return m_savesDisabled; }
    bool IsGameStarted() const { return m_gameStarted; }
    virtual bool IsInMainMenu() const { return m_currentIsMainMenu; }
    // Fast forward runs (the application keeps updating an inactive window).
    virtual bool IsForcedRunning() const { return m_fastForwardRunning; }

    // ---- Fast forward: the automatic play-through
    // Each frame of a run the hint search names the next useful action, the
    // project performs it and the scene is brought to rest at once, until a
    // stop rule ends the run. A run is started by content (FastForward), by
    // the command line (StartAutomaticFastForward) or by keys (Shift+F resumes
    // the last run, Shift+N single-steps, S stops).
    //
    // Logs "FastForward!!", keeps the content action that started the run
    // (weakly: before each step, when it still exists and is an
    // IFastForwardStopTest whose stop conditions hold, the run ends and the
    // action is forgotten) and starts running; with or without rendering and
    // scene resources.
    bool FastForward(const std::weak_ptr<CHierarchyObject>& action, bool withResources);
    // The scene objects' FastForward (finish the running animation) stays
    // the root object's.
    using CHierarchyRoot::FastForward;
    // The command-line run: the profile "seed<hint seed>" is made afresh
    // (an old one is deleted with its saves) and made current, then a run
    // without resources starts whose seeded steps stop at stepLimit
    // (-1: no limit).
    bool StartAutomaticFastForward(int stepLimit);
    // Sets the hint search's seed.
    bool SetFastForwardSeed(int seed);
    // Logs "Next fast forward step" and runs until the next step that acts.
    virtual void InvokeNextFastForwardStep();
    // Logs "Try to restore last fast forward" and resumes the last run (its
    // action, limit and counters) without single-stepping.
    void ResumeFastForward();
    // Logs "Stop fast forward", ends the run and loads the location's resources.
    void StopFastForward();
    bool IsFastForwardingWithoutResources() const { return m_fastForwardRunning && !m_fastForwardWithResources; }
    // One step of a run (called once per frame while running, after the scene
    // update); true when the scene should then be brought to rest.
    bool DoFastForwardStep();
    // Performs one hint as a player would; a hint of an unknown kind, or one
    // whose object is missing or cannot play it, ends the run with an error.
    void ExecuteFastForwardStep(const std::shared_ptr<SHintData>& hint);
    // The run state (for tests and the developer overlay).
    bool IsFastForwardSingleStep() const { return m_fastForwardNextStep; }
    bool IsFastForwardAutomatic() const { return m_fastForwardAutomatic; }
    bool IsFastForwardWithResources() const { return m_fastForwardWithResources; }
    int GetFastForwardStepCount() const { return m_fastForwardStepCount; }
    int GetFastForwardNoActionCount() const { return m_fastForwardNoActionCount; }
    int GetFastForwardStepLimit() const { return m_fastForwardStepLimit; }
    void SetApplication(ITarvoApp* application) { m_application = application; }
    ITarvoApp* GetApplication() const { return m_application; }
    // The GUID-scope flag of the project's hierarchy (false at construction).
    void SetGuidScope(bool guidScope) { m_guidScope = guidScope; }
    bool GetGuidScope() const { return m_guidScope; }

    // ==== Display (ProjectDisplay.cpp)
    // Base width over base height for a widescreen project, else 4:3 (the
    // application sizes its window by it).
    float GetPreferredAspectRatio();
    // The application's window size (many scene objects read it).
    void SetScreenSize(const vec2& size) { m_screenSize = size; }
    const vec2& GetScreenSize() const { return m_screenSize; }
    // The start-up options force the game window size (and whether full
    // screen is allowed); the third value is kept, unused.
    void SetSizeOverride(int width, int height, int third, bool fullscreenAllowed);
    // Settles the base screen size and the full-screen permission
    // ("DISABLE_FULLSCREEN"), then the window layout (loading runs both).
    void InitScreenSettings();
    void UpdateWindowLayout();
    // Chooses the game window and full-screen sizes and sets the renderer's
    // full-screen mode.
    void SetupDisplaySizes();
    // Re-reads screen and work area, picks the full-screen mode and whether
    // windowed mode is available. Logged.
    void UpdateFullscreenDimensions();
    void SetFullscreen(bool fullscreen);
    bool RequestRendererModeSwitch() override;
    void OnModeSwitched(bool switched) override;
    // The two letterbox requesters; the renderer letterboxes when either is set.
    bool SetAspectCorrection(bool value);
    bool SetForcedAspectCorrection(bool value);
    // Points the input's position transform at the game window.
    void UpdateInputTransform();
    bool HasAspectMismatch() const;
    bool IsAspectCorrectionRequested() const { return m_aspectCorrection; }
    bool IsForcedAspectCorrectionRequested() const { return m_forcedAspectCorrection; }
    bool IsFullscreenDisabled() const { return m_fullscreenDisabled; }
    int GetBaseWidth() const;
    int GetBaseHeight() const;
    vec2 GetBaseSize() const;
    vec2 GetDisplaySize() const;
    // Replaces the full-screen size, as a display that changed under the
    // project does, and rebuilds the input transform.
    void SetFullscreenSize(int width, int height);
    int GetGameWindowWidth() const { return m_gameWindowWidth; }
    int GetGameWindowHeight() const { return m_gameWindowHeight; }
    // Asks the renderer to render the next frame into a bitmap.
    void QueryRenderToBitmap();
    // Asks the renderer for a screenshot of the next frame; always true.
    // With the developer setting "Debug.DumpSceneAtScreenshot" (a file name
    // stem) the active scene's XML is written as well, to the stem followed
    // by the number of the dump (000, 001, ...) and ".xml": what the player
    // sees at that frame, where the renderer draws no picture (Null).
    bool TakeScreenshot() override;
    static constexpr const char* kDumpSceneAtScreenshotKey = "Debug.DumpSceneAtScreenshot";
    // Counts down the 2 s after a location entry; at 0 QueryRenderToBitmap, once.
    void UpdateRenderToBitmapCountdown(float dt);
    float GetRenderToBitmapCountdown() const { return m_renderToBitmapCountdown; }
    // The three statistics of the last measured scene render: pre-render and
    // render milliseconds, the renderer's draw count.
    const uint64_t* GetRenderStatistics() const { return m_renderStats; }
    void ResetRenderToBitmapCountdown() { m_renderToBitmapCountdown = 2.0f; }
    int64_t GetLastRenderTime() const { return m_lastRenderTime; }

    // ==== Loading (ProjectLoading.cpp)
    // Prepares the profile folder and the display, makes a scene for every
    // node outside the game contents and loads the start-up, main-menu and
    // templates scenes at once; the other files are read on a background task
    // (Sync loading without one). Scene objects are made on the main thread
    // only: the task reads files, PollLoading or WaitForLoading builds them.
    virtual void LoadProject();
    // The whole background part of the load on the calling (main) thread:
    // what LoadProject does when no task can be made.
    void DoLoadProject();
    // Called once per update: when the loading task has read its files, makes
    // their scenes, registers dialogs and achievements, caches the game
    // contents' maps and drops the task. Nothing otherwise.
    void PollLoading();
    // Waits for the loading task when one runs, then finishes the load as
    // PollLoading does.
    void WaitForLoading();
    // True from the start of the loading task until the load is finished.
    bool IsLoading() const;
    // Enters the start-up node; returns the active scene (empty without one).
    // A node without a file name, or whose scene did not load, enters nothing.
    virtual std::shared_ptr<IHierarchy> LoadStartUpHierarchy();
    // Makes the node whose "Cheat", name or full name (in that order) equals
    // the name the start-up node; false (nothing changed) when none does.
    virtual bool SetStartUpHierarchy(const std::string& name);
    virtual std::shared_ptr<IHierarchy> GetActiveSceneHierarchy() const { return m_activeScene; }
    std::shared_ptr<CProject_Hierarchy> GetCurrentNode() const { return m_currentNode; }
    // The loaded hierarchy the project keeps for a node, or empty.
    std::shared_ptr<IHierarchy> GetLoadedHierarchy(const std::shared_ptr<CProject_Hierarchy>& node);
    // The project's own record of a node (scenes outside the game contents), or null.
    const SLoadedHierarchy* FindLoadedRecord(const std::shared_ptr<CProject_Hierarchy>& node) const;
    std::shared_ptr<CProject_GameContent> GetGameContent(int contentType) const;
    std::shared_ptr<CProject_GameContent> GetCurrentGameContent() const { return m_currentContent.lock(); }
    std::shared_ptr<CProject_Hierarchy> GetMainMenuNode() const { return m_mainMenuNode.lock(); }
    // The project's achievements node (kept alive by the project), or empty
    // before the loading stored one; storing another releases the first.
    std::shared_ptr<CProject_Achievements> GetAchievements() const { return m_achievements; }
    std::shared_ptr<IHierarchyObject> GetAchievementsNode() const override;
    void SetAchievements(const std::shared_ptr<CProject_Achievements>& achievements) { m_achievements = achievements; }
    // Waits for loading, writes the developer's scene dump, ends the game
    // contents' maps and every scene the project loaded, and reports the run.
    void Close(int reason);
    // The developer setting "Debug.DumpSceneAtExit": the active scene's XML
    // is written to that file name at Close (off when missing or empty).
    static constexpr const char* kDumpSceneAtExitKey = "Debug.DumpSceneAtExit";

    // ==== Lookups and location entry services (ProjectLookups.cpp)
    // Closes the dialog on top of the active location's dialog stack (none
    // open: nothing); ProjectMapNodes.cpp.
    void HideLocationDialog();
    // ---- Saving (ProjectSaving.cpp)
    // Saves the running game: the current content's played time enters the
    // player's profile, the profiles are written, then the content's save
    // package (background: the content's job writes it). Clears the auto-save
    // request. False (logged) when a write failed; what was on disk stays.
    // Playing the scene chain forward to the next session's start location
    // (unless skipPreparation) comes with location switching.
    bool SaveGame(bool skipPreparation, bool background);
    // What the player holds goes back by the one step a dialog's opening
    // takes: the boards of the location put the piece in their hand aside
    // (the "OnOpenDialog" trigger), to take it up again when the game goes
    // on, and the grabs and drags are called off (an item taken from a box
    // goes back into it, to be taken up again). The preparation of every save
    // that leaves the location (each exit's) runs it before the scene is
    // written.
    void PutHeldAside();
    // True while PutHeldAside runs (called inside the frame's input, until
    // that input is handled): a call-off then is one that keeps the piece
    // for the player, as under a dialog.
    bool IsPuttingHeldAside() const { return m_puttingHeldAside; }
    // The save when the application leaves the foreground: the game when the
    // current location lies in a content, then the profiles.
    virtual void SaveProgress();
    // Logs "Save game progress." and saves the progress (SaveProgress).
    void EnterBackground(bool showMenuSnapshot);
    // Remembers the open dialogs of the active scene, bottom first, up to the
    // topmost permanent one (none without a permanent dialog).
    void RecordPermanentDialogs();
    // The current player's save name for the content ("Save_01", with backup
    // "Save_01_bak"), without folder or extension. Without a current player
    // the player "developer" is made first; "" (logged) when that fails.
    std::string GetSaveFileName(int contentType, bool backup);
    void RequestAutoSave();
    bool IsAutoSaveRequested() const { return m_autoSaveRequested; }

    std::string GetHierarchyFileName(const std::shared_ptr<IHierarchy>& hierarchy);
    void AddTemplatesHierarchy(const std::shared_ptr<IHierarchy>& hierarchy);
    std::shared_ptr<IHierarchy> GetTemplatesHierarchy() const { return m_templates; }
    // The one-argument form uses the current content type (4 without content).
    std::shared_ptr<IHierarchyObject> FindTemplate(const std::string& name);
    void AddDialogHierarchy(int contentType, const std::shared_ptr<IHierarchy>& hierarchy);
    std::shared_ptr<CDialog> FindDialog(const std::string& className);
    std::shared_ptr<IHierarchyObject> FindDialogObject(const std::string& className) override;
    std::shared_ptr<CDialog> GetInGameMenuDialog();
    // Makes the active scene's "CCursorObject" the cursor's owner (none
    // without a 2D scene).
    void AttachCursorObject(const std::shared_ptr<IHierarchy>& hierarchy);
    void DetachCursorObject();
    // Shows helper outlines on the location's widgets while the process-wide
    // debug overlay and the argument are both on.
    void UpdateDebugDisplay(bool wanted);
    static void SetDebugOverlay(bool on);
    static bool GetDebugOverlay();
    bool IsGameContentChange(const std::shared_ptr<CProject_Hierarchy>& target);
    static bool IsStrategyGuideNode(const std::shared_ptr<CProject_Hierarchy>& node);
    void MarkWorkingThreadSceneForReload(const std::shared_ptr<CProject_Hierarchy>& node);
    void RenewWorkingThreadScene(const std::shared_ptr<CProject_Hierarchy>& node);
    static std::shared_ptr<CProject_GameContent> FindGameContentOf(const std::shared_ptr<CHierarchyObject>& node);
    static bool IsInGameContent(const std::shared_ptr<CHierarchyObject>& node);
    static int GetContentTypeOf(const std::shared_ptr<CHierarchyObject>& object);
    std::shared_ptr<IHierarchy> GetHierarchy(const std::shared_ptr<CProject_Hierarchy>& node);
    using CHierarchyRoot::GetHierarchy;
    // Whether the current node is a hidden-object scene.
    bool IsInHOGame() const;

    // ==== Switching (ProjectSwitching.cpp)
    // A location switch asked for: by a switcher the player used, by a cheat
    // or by the main-menu request.
    struct SSwitchRequest
    {
        // The switcher the player used (empty for other requests).
        std::weak_ptr<CHierarchySwitcher> switcher;
        // The node to switch to (empty: none; the exit kind needs none).
        std::shared_ptr<CProject_Hierarchy> target;
        // A node asked for directly (a cheat's target); emptied when a
        // switcher with a target is taken.
        std::shared_ptr<CProject_Hierarchy> firstNode;
        // The switcher's switch-on-save allowance, copied when taken.
        bool switchOnSave = false;
    };
    // Takes the first collected switcher whose "Active" is set: clears it
    // and fills the request. Nothing while a background job is polled
    // ("UpdateWorkingThread" connected). forSave: only targets inside a
    // game content are taken (others lose "Active" and are passed).
    bool GetActiveSwitcher(SSwitchRequest& request, bool forSave);
    // Empties the switcher list and collects the active scene's switchers.
    void CollectSwitchers();
    const std::vector<std::weak_ptr<CHierarchySwitcher>>& GetSceneSwitchers() const { return m_sceneSwitchers; }
    // The back node from the first back switcher with a target ("BackHierarchy: %s").
    void DoFindBackHierarchy();
    // Finds the back node when there is none, then points every back
    // switcher at it (not when it is the current node).
    void UpdateBackSwitchers();
    std::shared_ptr<CProject_Hierarchy> GetBackNode() const { return m_backNode; }
    // The pending switch ("SwitchMap" runs it once the fade-out has ended).
    const SSwitchRequest& GetPendingSwitch() const { return m_pendingSwitch; }
    bool IsSwitchPending() const { return m_pendingSwitch.target != nullptr || !m_pendingSwitch.switcher.expired(); }
    // Asks for a switch to the node, as a cheat does (false: no node, or a
    // switch is already pending).
    bool RequestSwitchTo(const std::shared_ptr<CProject_Hierarchy>& node);
    // Switches to the node at once, without fades or waiting for a frame (a
    // developer's jump): the node becomes the pending target and the switch
    // runs. Nothing while another switch is pending.
    void SwitchNow(const std::shared_ptr<CProject_Hierarchy>& node);
    // Asks for the main menu; the next update leaves the content without saving.
    void GoToMainMenu();
    bool IsMainMenuRequested() const { return m_mainMenuRequested; }
    // The switch itself, registered as "DoSwitchMap": leaves and unloads the
    // old scene, loads or saves at content borders, enters the target with
    // the HUD and its zooms, auto-saves and fades in. The target's scene is
    // resolved before the old scene is left: a missing one logs "Next map
    // not found" and the old scene stays active.
    void DoSwitchMap();
    // Places the current content's HUD object into the active scene (loading
    // the HUD when it is missing and loadIfMissing is set), then its zooms.
    void MoveHUDToScene(bool loadIfMissing, bool moveZooms);
    void DoMoveZoomsOnHUD();
    // Ends the game through the normal shutdown (the window's close request);
    // the pending switch is cleared.
    void ExitGame();
    // Unloads the current content's game when one was started (no save).
    void UnloadCurrentGame();
    // Whether a switch to the node can enter a scene: its loaded scene, or,
    // for a content whose game is not loaded yet, one of the content's maps.
    bool CanEnter(const std::shared_ptr<CProject_Hierarchy>& target);
    // Whether a switch to the target takes the zooms off the HUD: always
    // when leaving a place outside the contents; never for a target outside
    // them or with its own zoom scene; else unless the target is a plain
    // cut scene (which keeps the HUD behind).
    bool RemovesHUDZooms(const std::shared_ptr<CProject_Hierarchy>& target) const;
    // Whether the active scene has been entered and not left since.
    bool IsSceneEntered() const { return m_sceneEntered; }

    // ==== Faders (ProjectFaders.cpp)
    // The fader table: [direction 0 in, 1 out][type 0 location, 1 cut scene,
    // 2 main menu], held weakly.
    void RegisterFader(const std::shared_ptr<IHierarchyObject>& fader) override;
    void UnregisterFader(const std::shared_ptr<IHierarchyObject>& fader) override;
    std::shared_ptr<CFaderScenario> GetFader(int direction, int type) const;
    float GetFaderDuration(int direction, int type) override;
    // Plays the fader of the direction for the kind of the node's scene
    // (fade-out: the switch follows its "OnEnd" through NotifyOnFadeOutEnd).
    void PlayFader(int direction, const std::shared_ptr<CProject_Hierarchy>& node);
    // Registered as "NotifyOnFadeOutEnd": arms "SwitchMap" for "DoSwitchMap".
    void NotifyOnFadeOutEnd(const SEventCallInfo& info);
    bool IsFadeOutPending() const { return m_fadeOutPending; }

    // ==== Zoom scenes (ProjectZooms.cpp)
    // The node's "Custom ZoomScene", else the "Common ZoomScene", else the
    // first zoom scene under "HUDScene" of the active scene (logged).
    std::shared_ptr<CHierarchyObject> GetZoomScene(const std::shared_ptr<CProject_Hierarchy>& node);
    // Hides the current node's zoom scene; with removeContents and a HUD,
    // returns its zoom contents to their places. Returns the "HUDScene" object.
    std::shared_ptr<IHierarchyObject> DoRemoveZooms(bool removeContents);

    // ---- IHierarchyProject (switching)
    std::shared_ptr<IHierarchy> GetNodeHierarchy(const std::shared_ptr<IHierarchyObject>& node) override;
    bool AreSwitcherTouchEffectsEnabled() override;

    // ==== Settings nodes (ProjectSettings.cpp)
    // The project's CProject_Settings node, made as the child "Settings" when
    // the tree has none.
    std::shared_ptr<CProject_Settings> GetSettings();
    // Keeps the first live registration; a second is refused, logged.
    void RegisterTapSettings(const std::shared_ptr<CProject_TapSettings>& settings);
    std::shared_ptr<CProject_TapSettings> GetTapSettings() const { return m_tapSettings.lock(); }

    // ==== Keys, dialogs and the in-game menu (ProjectKeys.cpp)
    // Key codes and modifier bits of the engine's keys used here.
    static constexpr int kModAlt = 1, kModShift = 2, kModControl = 4;
    // The developer switch (setting "Cheats.Enabled", off unless set; read by
    // LoadProject): the console keys, typed characters (taken only while the
    // console is open), console lines, cheat keys, commands and words, and the
    // developer keys work only while it is on.
    void SetCheatsEnabled(bool enabled) { m_cheatsEnabled = enabled; }
    bool AreCheatsEnabled() const { return m_cheatsEnabled; }
    // Every key of the game (the widgets input manager's global listener call):
    // OnSystemKey first, then the console and developer keys.
    void GlobalInputOnKeyDown(int key, int modifiers) override;
    // A typed character for the console's input line.
    void GlobalInputOnChar(uint32_t character) override;
    // Enter, Escape and the device's Back key: dialogs, cutscenes, panels,
    // the in-game menu and the quit question.
    virtual void OnSystemKey(int key, int modifiers);
    // Whether a console line waits for ExecuteCheats.
    bool IsConsoleCommandRequested() const { return m_consoleCommandRequested; }
    // (ShowInGameMenuDialog(noFade) is the IShellProject operation below: in
    // a running game content, with no dialog open, a location that allows it
    // and no fade-out pending, the dialog of "In Game Menu Class Name" opens
    // over the location, at once or fading in over 0.125 s.)
    // Closes the in-game menu when it is open (cancelled, at once).
    void HideInGameMenuDialog();
    // The menu dialog last shown (empty when it is gone).
    std::shared_ptr<CDialog> GetShownInGameMenuDialog() const { return m_inGameMenuDialog.lock(); }
    // Registered as "OnInGameMenuDialogHide": the shown menu's "OnHide".
    void OnInGameMenuDialogHide(const SEventCallInfo& info);
    // The game returns from the background: the location is entered again
    // (when it was left), then the permanent dialogs (or, with showMenu and
    // none recorded, the in-game menu) are shown.
    void EnterForeground(bool showMenu);
    // The dialogs EnterBackground records to show again on return.
    void SetPermanentDialogs(const std::vector<std::weak_ptr<CDialog>>& dialogs) { m_permanentDialogs = dialogs; }
    // 0 location, 1 hidden-object scene, 2 cut scene, 3 minigame, 4 diary,
    // 5 zoom, 6 main menu, 7 dialogs, 8 anything else or no current node.
    int GetCurrentHierarchyKind() const;

    // ==== Cheats (ProjectCheats.cpp)
    // Leaves the running content for the main menu in a later update (after
    // its background job and with its top dialog closed); nothing without one.
    void ReturnToMainMenu();
    // Raises the console command request (the key handling does on Enter):
    // the next ExecuteCheats runs the console's input line.
    void RequestConsoleCommand() { m_consoleCommandRequested = true; }
    // The frame-time chart F6 toggles (empty while off); the update feeds it
    // the five frame timings.
    bool HasFrameTimeChart() const { return m_frameTimeChart != nullptr; }
    const std::shared_ptr<IGfxChart2D>& GetFrameTimeChart() const { return m_frameTimeChart; }
    // The process-wide hidden-object debug display F4 flips.
    static bool GetHODebugDisplay();
    static void SetHODebugDisplay(bool on);

    // ==== Taps (ProjectTaps.cpp)
    // A tap on an object (or on nothing): the tap or miss-tap indicator, the
    // miss count, the switcher highlights.
    void GlobalInputOnTap(const std::shared_ptr<CHierarchyObject>& widget, const vec2& position) override;
    void GlobalInputOnGestureStart(const std::shared_ptr<CHierarchyObject>& widget, const SGestureInfo& gesture) override;
    // A four-finger tap (gesture kind 10) toggles the time scale between 1 and
    // 0; every gesture clears the switcher highlights but the target's.
    void GlobalInputOnGesture(const std::shared_ptr<CHierarchyObject>& widget, const SGestureInfo& gesture) override;
    // (CollectSwitchers, the list's refill, is with switching above.)
    // Highlights the active location switchers (not in a hidden-object scene,
    // outside a content or under a tutorial).
    void HighlightSwitchers();
    // Removes the highlight of every active switcher but the one to keep.
    void ClearSwitcherHighlights(const std::shared_ptr<CHierarchyObject>& keep);
    // Plays the project template of the name as "TapIndicator" at the
    // position in the top scene; false when nothing played.
    bool ShowTapIndicator(const std::string& templateName, const vec2& position);
    int GetMissTapCount() const { return m_missTapCount; }

    // ==== Frames (ProjectUpdate.cpp)
    // A receiver of the frame timings (nothing in the engine attaches one).
    class IFrameStatistics
    {
    public:
        virtual ~IFrameStatistics() = default;
        virtual void SetValue(int index, uint64_t milliseconds) = 0;
        virtual void Commit(int value) = 0;
    };
    void SetFrameStatistics(IFrameStatistics* receiver) { m_frameStatistics = receiver; }
    // The five timings in milliseconds: update total, scene update, render
    // total and the two render parts.
    const uint64_t* GetFrameTimings() const { return m_frameTimings; }
    // Set at the end of a switch and when the focus returns; the next update
    // resets the input (held modifiers kept) unless fast forward runs.
    static void RequestInputReset();
    static bool IsInputResetRequested();
    // The steps of the update that belong to the game flow (cheats, switchers,
    // faders, zooms, fast forward, achievements): each is called at its place
    // in UpdateProject and does nothing until that flow is built.
    // Runs the cheat and console commands queued since the last frame.
    void ExecuteCheats();
    // Follows whether the pointer left the game area (the cursor's layer 18).
    void UpdateCursorVisibility();

    // ---- Developer switch for crash-report tests
    // The settings key "Debug.CrashOnUpdate" (int N; missing or 0: off), read
    // by LoadProject, makes the N-th UpdateProject write through a null
    // pointer: a real memory fault inside a frame, not an exception, so that
    // tests can check the fatal-signal report and that nothing is saved
    // afterwards. Never set it in a shipped settings file.
    static constexpr const char* kCrashOnUpdateKey = "Debug.CrashOnUpdate";
    void SetCrashOnUpdate(int update) { m_crashOnUpdate = update > 0 ? update : 0; }
    int GetCrashOnUpdate() const { return m_crashOnUpdate; }

    // ---- Developer switch for save-safety tests
    // The settings key "Debug.SaveEveryUpdates" (int N; missing or 0: off),
    // read by LoadProject, makes every N-th UpdateProject save the game (as
    // SaveGame does) while a game content is current and its saves are on, so
    // that tests can kill the game at any moment of a save loop. Never set it
    // in a shipped settings file.
    static constexpr const char* kSaveEveryUpdatesKey = "Debug.SaveEveryUpdates";
    void SetSaveEveryUpdates(int updates) { m_saveEveryUpdates = updates > 0 ? updates : 0; }
    int GetSaveEveryUpdates() const { return m_saveEveryUpdates; }

    // ---- Frame statistics
    int GetUpdateCount() const { return m_updates; }
    int GetRenderCount() const { return m_renders; }
    double GetLongestStep() const { return m_longestStep; }
    bool HasFocus() const { return m_focused; }
    // Whether the world stands still this frame: the in-game menu, or a
    // dialog that pauses the game, is open in a game content. The open menu
    // (or else the top dialog) is updated with dt meanwhile. Reads the
    // location's dialog stack only.
    bool UpdateInGameMenu(float dt);

    // ---- IShellProject
    void UpdateProject(double delta) override;
    void RenderProject() override;
    bool IsFastForwarding() const override { return m_fastForwardRunning; }
    void PaintWindow() override;
    void OnApplicationFocus(bool gained) override;
    void ShowInGameMenuDialog(bool noFade) override;
    void ShowBadScreenSizeDialog() override;
    bool IsFullscreen() override { return m_fullscreen; }
    // The full-screen size; the game window size until SetupDisplaySizes ran.
    int GetFullscreenWidth() override { return m_fullscreenWidth > 0 ? m_fullscreenWidth : m_gameWindowWidth; }
    int GetFullscreenHeight() override { return m_fullscreenHeight > 0 ? m_fullscreenHeight : m_gameWindowHeight; }
    bool IsWindowedModeAvailable() override;

private:
    // The objects of class T below the project, depth first in tree order.
    template <class T>
    std::vector<std::shared_ptr<T>> CollectBelow();
    std::vector<std::shared_ptr<CProject_Hierarchy>> CollectNodes() { return CollectBelow<CProject_Hierarchy>(); }
    std::shared_ptr<IHierarchyProject> GetSelfProject() const;
    void DestroyQueuedObjects();

    // ---- Reflected fields
    reference_ptr<CProject_Hierarchy> m_startUp;
    // A zoom scene ("CZoomScene" in content); typed by its base here because
    // the zoom classes live in a higher layer.
    reference_ptr<CHierarchyObject> m_commonZoomScene;
    bool m_survey = false;
    bool m_widescreenProject = false;
    unsigned m_nativeResolution = 1;
    std::string m_gameName = "UNKNOWN_GAME_NAME";
    std::string m_companyName = "Halcyon Forge";
    std::string m_version = "0.1";
    bool m_overrideSceneDeformation = false;
    int m_defaultCredentials = 0;
    std::string m_inGameMenuClassName = "CInGameMenuDialog";

    // ---- Object state
    bool m_guidScope = false;
    bool m_hierarchyFlag = false;
    bool m_savesDisabled = false;
    float m_timeScale = 1.0f;
    ITarvoApp* m_application = nullptr;
    bool m_focused = true;
    bool m_inGameMenuActive = false;
    bool m_currentIsMainMenu = false;
    bool m_gameStarted = false;
    bool m_autoSaveRequested = false;
    void FinalSave();
    // The fast-forward run (see FastForward).
    void EndFastForward();
    bool m_fastForwardRunning = false;
    bool m_fastForwardNextStep = false;
    bool m_fastForwardWithResources = true;
    bool m_fastForwardAutomatic = false;
    int32_t m_fastForwardNoActionCount = 0;
    // The step just performed found nothing to do.
    bool m_fastForwardStepIdle = false;
    int32_t m_fastForwardStepCount = 0;
    int32_t m_fastForwardStepLimit = 0;
    std::weak_ptr<CHierarchyObject> m_fastForwardAction;
    int m_crashOnUpdate = 0;
    int m_saveEveryUpdates = 0;
    int m_developerSaves = 0;

    // ---- Display (ProjectDisplay.cpp)
    vec2 m_screenSize{0.0f, 0.0f};
    int m_gameWindowWidth = 0;
    int m_gameWindowHeight = 0;
    int m_fullscreenWidth = 0;
    int m_fullscreenHeight = 0;
    bool m_windowedAvailable = true;
    bool m_fullscreenDisabled = false;
    bool m_fullscreen = false;
    bool m_aspectCorrection = false;
    bool m_forcedAspectCorrection = false;
    bool m_sizeOverride = false;
    int m_overrideWidth = 0;
    int m_overrideHeight = 0;
    int m_overrideThird = 0;
    bool m_overrideFullscreenAllowed = true;
    // The device's widescreen test: -1 not made yet, else 0 or 1.
    mutable int m_deviceWide = -1;
    float m_renderToBitmapCountdown = 2.0f;
    int64_t m_lastRenderTime = 0;
    uint64_t m_renderStats[3] = {0, 0, 0};

    // ---- Loading (ProjectLoading.cpp): scenes by node; the loading task
    // reads the files of pending entries, the main thread builds them.
    struct SLoadingJob;
    void FinishLoading(const std::shared_ptr<SLoadingJob>& job, bool async);
    void BuildPendingHierarchies(const std::shared_ptr<SLoadingJob>& job);
    void DumpSceneAtExit();
    // Writes the active scene's XML to the file; the key names the setting
    // in the log lines.
    void WriteActiveScene(const std::string& target, const char* key);
    int m_sceneDumps = 0;
    mutable std::mutex m_loadLock;
    std::shared_ptr<SLoadingJob> m_loadingJob;
    std::map<const CProject_Hierarchy*, SLoadedHierarchy> m_loaded;
    std::shared_ptr<IAsyncTask> m_loadingTask;
    std::shared_ptr<IHierarchy> m_activeScene;
    std::shared_ptr<CProject_Hierarchy> m_currentNode;
    std::weak_ptr<CProject_GameContent> m_contents[kContentTypeCount];
    std::weak_ptr<CProject_GameContent> m_currentContent;
    std::weak_ptr<CProject_Hierarchy> m_mainMenuNode;
    std::shared_ptr<CProject_Achievements> m_achievements;

    // ---- Lookups (ProjectLookups.cpp)
    std::shared_ptr<IHierarchy> m_templates;
    std::map<int, std::shared_ptr<IHierarchy>> m_dialogs;
    std::weak_ptr<IHierarchyObject> m_cursorObject;
    bool m_debugOverlayApplied = false;

    // ---- Switching (ProjectSwitching.cpp)
    SSwitchRequest m_pendingSwitch;
    std::vector<std::weak_ptr<CHierarchySwitcher>> m_sceneSwitchers;
    std::shared_ptr<CProject_Hierarchy> m_backNode;
    // The place the strategy guide was opened from and that place's back
    // target then, given back to it when the guide leads back there.
    std::weak_ptr<CProject_Hierarchy> m_guideOpenedFrom;
    std::weak_ptr<CProject_Hierarchy> m_backBeforeGuide;
    bool m_mainMenuRequested = false;
    // A node asked for by RequestSwitchTo, taken up by the next update.
    std::weak_ptr<CProject_Hierarchy> m_cheatTarget;
    bool m_sceneEntered = false;
    bool m_puttingHeldAside = false;
    // True while the frame's input is handled (see PutHeldAside).
    bool m_inInputFrame = false;
    // Step 5 of a switch (and of a save's preparation): the active scene is
    // played out, left (when entered) and unloaded.
    void LeaveActiveScene();
    // Before a save: plays the scene chain forward from a cut scene to the
    // location where the next session starts.
    void PrepareSaveLocation();

    // ---- Faders (ProjectFaders.cpp)
    std::array<std::array<std::weak_ptr<CFaderScenario>, 3>, 2> m_faders;
    bool m_fadeOutPending = false;
    // The fader of the running fade-out.
    std::weak_ptr<CFaderScenario> m_fadeOutFader;

    // ---- Settings (ProjectSettings.cpp)
    std::weak_ptr<CProject_TapSettings> m_tapSettings;

    // ---- Keys, dialogs and the in-game menu (ProjectKeys.cpp)
    bool m_cheatsEnabled = false;
    bool m_consoleCommandRequested = false;
    bool m_pointerInside = true;
    std::vector<std::weak_ptr<CDialog>> m_permanentDialogs;
    std::weak_ptr<CDialog> m_inGameMenuDialog;
    // Has the music manager ask IsInGameMenuActive (LoadProject).
    void InstallInGameMenuProbe();

    // ---- Cheats (ProjectCheats.cpp)
    std::shared_ptr<IGfxChart2D> m_frameTimeChart;
    // F6: makes the chart in the renderer's debug scene, or takes it away.
    void ToggleFrameTimeChart();
    // The cheat keys released in this frame (the first combination that
    // matches takes the frame).
    void ExecuteCheatKeys();
    // A console line after the console's own commands: the project's
    // commands, cheat words, then every object's OnCheat.
    void ExecuteCheatLine(const std::string& line);
    // The project's commands; false when the line ends with them.
    bool ExecuteCheatCommands(const std::string& line);
    // "clear achievements": the platform services the argument selects.
    void ClearPlatformAchievements(const std::string& argument);
    // The loaded scenes of the project's own nodes, in the order of the tree.
    std::vector<std::pair<std::shared_ptr<CProject_Hierarchy>, std::shared_ptr<IHierarchy>>> GetLoadedMapTable();

    // ---- Taps (ProjectTaps.cpp)
    int m_missTapCount = 0;

    // ---- Frames (ProjectUpdate.cpp)
    // Step 11: takes up a location switch (a cheat's request, the main-menu
    // request, an activated switcher); true when one is pending.
    bool TakeUpSwitch();
    // Steps 12 and 13: zooms close before leaving, then the fade-out starts
    // (or, for a switcher without fade, the switch is connected at once).
    void CloseZoomsForSwitch();
    void StartSwitchFade();
    // The scene of the place when it is loaded already (nothing is loaded or
    // waited for here), else empty.
    std::shared_ptr<IHierarchy> LoadedSceneOf(const std::shared_ptr<CProject_Hierarchy>& target) const;
    // Starts decoding the pictures the scene's objects name on the worker pool.
    static void PrefetchSceneImages(const std::shared_ptr<IHierarchy>& scene);
    // A fade-out whose fader was destroyed meanwhile ends at once.
    void CheckFadeOut();
    // Step 17: the achievements node hands on its queued game events.
    void BroadcastAchievements();
    static uint64_t ElapsedMilliseconds(uint64_t start);

    mutable std::mutex m_destroyLock;
    std::deque<std::weak_ptr<IHierarchyObject>> m_destroyQueue;
    uint64_t m_frameTimings[5] = {0, 0, 0, 0, 0};
    IFrameStatistics* m_frameStatistics = nullptr;
    int m_updates = 0;
    int m_renders = 0;
    double m_longestStep = 0.0;
};

// ==== Display (ProjectDisplay.cpp), continued
// The logical resolution for the live project's "Native Resolution": 1024x768
// (0, and without a project), 1280x768 (1, and any value without an entry),
// 1366x768 (2). It does not ask whether the project is widescreen.
vec2 GetBaseResolution();
template <class T>
std::vector<std::shared_ptr<T>> CProject::CollectBelow()
{
    std::vector<std::shared_ptr<T>> found;
    std::vector<std::shared_ptr<CHierarchyObject>> stack;
    for (int i = GetChildCount() - 1; i >= 0; --i)
        stack.push_back(GetChildObject(i));
    while (!stack.empty())
    {
        const std::shared_ptr<CHierarchyObject> object = stack.back();
        stack.pop_back();
        if (!object)
            continue;
        if (auto match = std::dynamic_pointer_cast<T>(object))
            found.push_back(std::move(match));
        for (int i = object->GetChildCount() - 1; i >= 0; --i)
            stack.push_back(object->GetChildObject(i));
    }
    return found;
}
} // namespace Tarvo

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
#include "project/ShellProject.h"
#include "reflection/Reference.h"
#include "scene/HierarchyRoot.h"

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Tarvo
{
class IAsyncTask;
class IHierarchy;

// One scene of the project: a node of the project tree naming its file.
class CProject_Hierarchy : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CProject_Hierarchy, CHierarchyObject)

public:
    CProject_Hierarchy() = default;

    const std::string& GetFilename() const { return m_filename; }
    const std::string& GetCheat() const { return m_cheat; }
    // The names from below the project down to this node, joined by '.'.
    std::string GetFullName() const override;

private:
    std::string m_filename;
    std::string m_cheat;
};

class CProject : public CHierarchyRoot, public IShellProject, public IHierarchyProject
{
    TARVO_DECLARE_CLASS(CProject, CHierarchyRoot)

public:
    CProject();
    ~CProject() override;

    // Base initialisation, then the project becomes the hierarchy's project.
    void Initialize(const std::shared_ptr<IHierarchy>& hierarchy) override;

    // ---- IHierarchyProject
    // Queued weakly; UpdateProject destroys, in the order queued, each queued
    // object that still exists through its hierarchy (objects queued meanwhile
    // included) and drops the others.
    void AddObjectToDestroy(const std::shared_ptr<IHierarchyObject>& object) override;
    size_t GetDestroyQueueSize() const;
    // Fires "OnHideDialog" when the last dialog of a scene closed.
    void OnDialogHidden(bool last) override;
    // The "Version" field ("0.1" unless content sets it).
    std::string GetVersion() const override { return m_version; }
    // The game window's size, once known (SetScreenSize); false before.
    bool GetScreenSize(float& width, float& height) const override;
    // 1 (1280x768) when the settings make the game widescreen ("WIDESCREEN"), else 0.
    int GetWidescreenMode() const override;
    // The in-game menu was asked for and not closed since.
    bool IsInGameMenuActive() const override { return m_inGameMenuRequested; }
    // The "Override Scene Deformation" field (false unless content sets it).
    bool GetOverrideSceneDeformation() const override { return m_overrideSceneDeformation; }
    void SetOverrideSceneDeformation(bool value) { m_overrideSceneDeformation = value; }

    // The GUID-scope flag of the project's hierarchy (false at construction).
    void SetGuidScope(bool guidScope) { m_guidScope = guidScope; }
    bool GetGuidScope() const { return m_guidScope; }

    // ---- Start-up and shutdown (in the application's order)
    void SetApplication(ITarvoApp* application) { m_application = application; }
    // Base width over base height for a widescreen project ("WIDESCREEN"), else 4:3.
    float GetAspectRatio();
    void SetScreenSize(const vec2& size) { m_screenSize = size; }
    // The screen's size becomes the full-screen size (or the display mode the
    // renderer finds closest to it), and windowed mode is available when the
    // desktop's work area holds the game window. Logged.
    void UpdateFullscreenDimensions();
    // UpdateFullscreenDimensions, then tells the renderer the full-screen size
    // (front) and the game window size (back). Project loading runs it.
    void SetupDisplaySizes();
    // Points the input's position transform at the game window: the identity
    // in windowed mode; in full screen, window pixels of the display (the
    // renderer's display size, else the full-screen size) map onto the game
    // window size, past the black bars when the renderer keeps the aspect.
    void UpdateInputTransform();
    const vec2& GetScreenSize() const { return m_screenSize; }
    // The command line forced the screen: its size and scale, and whether the
    // device is a desktop.
    void SetForcedScreen(int width, int height, float scale, bool desktop);
    bool IsScreenForced() const { return m_screenForced; }
    // Makes the node whose "Cheat" text, name or full name (in that order)
    // equals the name the start-up scene; false (nothing changed) when none
    // does. Nodes are tried in tree order; an empty name matches nothing.
    bool SetStartUpHierarchy(const std::string& name);
    std::shared_ptr<CProject_Hierarchy> GetStartUpNode();
    // Creates a hierarchy for every scene node with a file; the start-up scene
    // and main menus load at once, the others on a background task (or at once
    // when no task can run). Also reads the developer switch below.
    void LoadProject();
    // Loads the remaining scenes (on the loading task's thread, or directly).
    void DoLoadProject();
    // Waits for the loading task when one runs.
    void WaitForLoading();
    // Enters the start-up scene: loads its resources and makes it the active
    // scene, which it returns (empty without a start-up scene).
    std::shared_ptr<IHierarchy> LoadStartUpHierarchy();
    const std::shared_ptr<IHierarchy>& GetActiveScene() const { return m_activeScene; }
    // The loaded hierarchy of a node, or empty.
    std::shared_ptr<IHierarchy> GetLoadedHierarchy(const std::shared_ptr<CProject_Hierarchy>& node);
    void SetFastForwardSeed(int seed) { m_fastForwardSeed = seed; }
    // The automatic play-through needs the game flow, which is not built yet:
    // logs that it is unavailable.
    void StartFastForward(int step);
    // Waits for loading, ends every loaded scene and reports the run.
    void Close(int reason);

    // ---- Developer switch for crash-report tests
    // The settings key "Debug.CrashOnUpdate" (int N; missing or 0: off), read
    // by LoadProject, makes the N-th UpdateProject write through a null
    // pointer: a real memory fault inside a frame, not an exception, so that
    // tests can check the fatal-signal report and that nothing is saved
    // afterwards. Never set it in a shipped settings file.
    static constexpr const char* kCrashOnUpdateKey = "Debug.CrashOnUpdate";
    void SetCrashOnUpdate(int update) { m_crashOnUpdate = update > 0 ? update : 0; }
    int GetCrashOnUpdate() const { return m_crashOnUpdate; }

    // ---- Frame statistics
    int GetUpdateCount() const { return m_updates; }
    int GetRenderCount() const { return m_renders; }
    double GetLongestStep() const { return m_longestStep; }
    // The in-game menu was asked for (on focus loss) and not closed since; the
    // menu stays open when the focus comes back, until ShowInGameMenuDialog(false).
    bool IsInGameMenuRequested() const { return m_inGameMenuRequested; }
    bool HasFocus() const { return m_focused; }

    // ---- IShellProject
    void UpdateProject(double delta) override;
    void RenderProject() override;
    bool IsFastForwarding() override { return false; }
    void PaintWindow() override;
    void OnApplicationFocus(bool gained) override;
    void ShowInGameMenuDialog(bool show) override;
    void ShowBadScreenSizeDialog() override;
    void RequestScreenshot() override;
    bool IsFullscreen() override { return m_fullscreen; }
    // The full-screen size; the game window size until SetupDisplaySizes ran.
    int GetFullscreenWidth() override { return m_fullscreenWidth > 0 ? m_fullscreenWidth : int(m_screenSize.x); }
    int GetFullscreenHeight() override
    {
        return m_fullscreenHeight > 0 ? m_fullscreenHeight : int(m_screenSize.y);
    }
    bool IsWindowedModeAvailable() override;
    bool ToggleRendererFullscreen() override;
    void OnFullscreenToggled(bool success) override;

private:
    // Makes the running scene's "CCursorObject" and gives it to the cursor
    // manager as the owner of drawn cursors (none when it cannot be made).
    void AttachCursorObject();
    struct SLoadedHierarchy
    {
        std::shared_ptr<IHierarchy> hierarchy;
        std::string fileName;
        bool loadPending = true;
        // The file loaded whole (known once loadPending is false).
        bool loaded = false;
    };

    std::vector<std::shared_ptr<CProject_Hierarchy>> CollectNodes();
    std::shared_ptr<IHierarchyProject> GetSelfProject() const;
    void DestroyQueuedObjects();

    bool m_guidScope = false;
    std::string m_gameName;
    std::string m_version = "0.1";
    bool m_overrideSceneDeformation = false;
    reference_ptr<CProject_Hierarchy> m_startUp;

    ITarvoApp* m_application = nullptr;
    vec2 m_screenSize{0.0f, 0.0f};
    int m_fullscreenWidth = 0;
    int m_fullscreenHeight = 0;
    bool m_windowedAvailable = true;
    bool m_screenForced = false;
    bool m_desktop = true;
    float m_forcedScale = 1.0f;
    bool m_fullscreen = false;
    bool m_focused = true;
    bool m_inGameMenuRequested = false;
    int m_fastForwardSeed = 0;
    int m_crashOnUpdate = 0;

    // Scenes by node; the loading task fills pending entries.
    std::mutex m_loadLock;
    std::map<const CProject_Hierarchy*, SLoadedHierarchy> m_loaded;
    std::shared_ptr<IAsyncTask> m_loadingTask;
    std::shared_ptr<IHierarchy> m_activeScene;

    mutable std::mutex m_destroyLock;
    std::deque<std::weak_ptr<IHierarchyObject>> m_destroyQueue;

    int m_updates = 0;
    int m_renders = 0;
    double m_longestStep = 0.0;
};
} // namespace Tarvo

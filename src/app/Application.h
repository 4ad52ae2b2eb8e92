#pragma once
// The game application: owns the main window, the engine core, the loaded
// project, the input source and the single-instance lock. Initialize runs the
// whole start-up in a fixed order; destroying the object shuts the game down
// in reverse. It is the engine's host (window handle and size) and the
// project's way to ask for the full-screen switch.
#include "app/CommandLine.h"
#include "app/WindowProcedure.h"
#include "app/WindowSize.h"
#include "kernel/HostInterface.h"
#include "platform/win32/InstanceLock.h"
#include "platform/win32/Window.h"
#include "project/ShellProject.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Tarvo
{
class CProject;
class IDeviceTypeInfo;
class IHierarchy;
class IKelm;
class Win32LowLevelInputSource;


class Application final : public ITarvoApp, public IHost
{
public:
    // A started application, or empty when start-up failed (what was made is
    // already shut down then).
    static std::shared_ptr<Application> Create(const std::vector<std::string>& arguments);

    Application();
    // Shutdown: closes the project, releases the input source, finalises the
    // engine core and releases the single-instance lock.
    ~Application() override;
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    bool Initialize(const std::vector<std::string>& arguments);
    // The message loop; the exit code that the quit message carries.
    int Run();

    // The title: the "GAME_TITLE" text as it is (an empty one too); without
    // that text the project object's own name (not its file's) with its first
    // ASCII letter upper-cased.
    std::string GetWindowTitle();
    // Takes the process-wide lock of this game; false (after telling the
    // player) when another instance holds it.
    bool IsUniqueGameInstance();
    SWindowSize ChooseWindowSize(float aspectRatio);
    bool IsWindowed();

    // ---- IHost
    void* GetWindowHandle() override { return m_window.GetHandle(); }
    int GetWidth() override { return m_windowSize.width; }
    int GetHeight() override { return m_windowSize.height; }

    // ---- ITarvoApp
    bool RequestFullscreenToggle() override;

    // ---- State for tests and the play script
    const std::shared_ptr<CProject>& GetProject() const { return m_project; }
    const std::shared_ptr<IHierarchy>& GetStartUpHierarchy() const { return m_startUpHierarchy; }
    WindowProcedure& GetProcedure() { return m_procedure; }
    Os::Window& GetWindow() { return m_window; }
    const SWindowSize& GetWindowSize() const { return m_windowSize; }

private:
    // The frame loop's developer settings (fixed step, frame limit,
    // screenshot frames) from the settings file and the command line.
    void ApplyDeveloperSettings();

    Os::Window m_window;
    WindowProcedure m_procedure{m_window};
    Os::InstanceLock m_instanceLock;
    IKelm* m_core = nullptr;
    std::shared_ptr<CProject> m_project;
    std::shared_ptr<IHierarchy> m_startUpHierarchy;
    std::shared_ptr<IDeviceTypeInfo> m_device;
    std::shared_ptr<Win32LowLevelInputSource> m_inputSource;
    CommandLineOptions m_options;
    // With "-write_used_lists": the lists' outcome, which Run returns at once.
    std::optional<int> m_listsResult;
    SWindowSize m_windowSize;
    std::string m_title = "ExtApp";
};

// The body of the program's entry point: makes the application and runs its
// loop. -1 when start-up failed, else the loop's exit code.
int RunApplication(const std::vector<std::string>& arguments);
} // namespace Tarvo

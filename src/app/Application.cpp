#include "app/Application.h"

#include "app/DeveloperSettings.h"
#include "app/ObjectsLibrary.h"
#include "app/StartupReport.h"
#include "audio/AudioDevice.h"
#include "audio/SoundManager.h"
#include "core/DeviceTypes.h"
#include "core/Kelm.h"
#include "values/MathTypes.h"
#include "input/Input.h"
#include "input/Win32LowLevelInputSource.h"
#include "io/Config.h"
#include "io/FileSystem.h"
#include "io/LocaleSystem.h"
#include "kernel/Log.h"
#include "kernel/LoggerImpl.h"
#include "kernel/Platform.h"
#include "minigames/MinigamesLibrary.h"
#include "platform/win32/CrashSignals.h"
#include "platform/win32/MessageBox.h"
#include "project/GameContent.h"
#include "project/Project.h"
#include "project/ProjectNodes.h"
#include "resources/ReleaseLists.h"
#include "io/IHierarchy.h"

#include <filesystem>
#include <system_error>

namespace Tarvo
{
namespace
{
constexpr const char* kSource = "GameApp";
constexpr const char* kDefaultProject = "project_test.kelmproject";
// The null renderer waits for no display: frames are paced as on a 60 Hz one.
// (A renderer that waits for the display leaves the pacing nothing to wait.)
constexpr int kDisplayFrameRate = 60;

// With a fixed frame step the played time follows the game time the frame
// loop hands out, so that a run played again gives the same profile.
const MainLoop* g_fixedStepLoop = nullptr;

uint32_t FixedStepPlayedClock()
{
    return g_fixedStepLoop ? uint32_t(g_fixedStepLoop->GetGameTime() * 1000.0) : 0;
}

// The text of a key through the locale system: the key itself when it has none.
std::string LocalText(IKelm* core, const char* key)
{
    const std::shared_ptr<ILocaleSystem> locale = core ? core->GetLocaleSystem() : nullptr;
    std::string text = key;
    if (locale)
        locale->TryGetText(key, text);
    return text;
}

std::string Quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

// What was wrong with the settings file, or empty when it was read whole.
std::string SettingsProblem(IKelm* core)
{
    const std::shared_ptr<CConfig> config = core ? std::dynamic_pointer_cast<CConfig>(core->GetConfig()) : nullptr;
    if (!config)
        return {};
    const std::string name = Quoted(config->GetFileName());
    switch (config->GetFileState())
    {
    case CConfig::EFileState::Missing: return "the settings file " + name + " does not exist";
    case CConfig::EFileState::Unreadable: return "the settings file " + name + " cannot be read";
    case CConfig::EFileState::Malformed: return "the settings file " + name + " is not well-formed XML";
    default: return {};
    }
}

// What is wrong with the game data: a game package that was refused, a data
// folder that does not exist (other folders, such as a language folder, may
// still hold files), or no files at all; empty when nothing is.
std::string DataProblem(IKelm* core)
{
    const std::shared_ptr<IFileSystem> files = core ? core->GetFileSystem() : nullptr;
    if (!files)
        return {};
    // A refused package explains the failure when the game found no files or
    // no project without it.
    const std::vector<std::string> refused = files->GetRefusedPackages();
    if (!refused.empty() && (files->GetFileCount() == 0 || files->GetProjectName().empty()))
    {
        std::string list;
        for (const std::string& package : refused)
            list += (list.empty() ? "" : ", ") + package;
        return (refused.size() == 1 ? "the game package " : "the game packages ") + list +
               (refused.size() == 1 ? " was refused" : " were refused");
    }
    std::vector<std::string> roots;
    files->GetRootPaths(roots);
    std::string list;
    for (const std::string& root : roots)
    {
        const std::string path = Platform::ResolvePath(root);
        std::error_code error;
        if (!path.empty() && !std::filesystem::is_directory(path, error))
            return "the data folder " + Quoted(path) + " does not exist";
        list += (list.empty() ? "" : ", ") + Quoted(path.empty() ? root : path);
    }
    if (files->GetFileCount() > 0)
        return {};
    if (list.empty())
        return "no data folder is set";
    return "the data folders " + list + " hold no game files";
}

// The cause of a failed start-up: what went wrong upstream (the settings file,
// the data folders), when something did, and then what failed.
std::string Cause(IKelm* core, const std::string& failure)
{
    std::string upstream = SettingsProblem(core);
    if (upstream.empty())
        upstream = DataProblem(core);
    return upstream.empty() ? failure : upstream + ", so " + failure;
}

// A message box; where none can be shown, the caption and the text go into the log.
void ShowMessage(const char* caption, const char* text, Os::MessageBoxIcon icon)
{
    if (Os::ShowMessageBox(caption, text, icon))
        return;
    if (icon == Os::MessageBoxIcon::Error)
        LogError(kSource, __LINE__, "Application::ShowMessage", 0, "%s: %s", caption, text);
    else
        LogInfo(kSource, __LINE__, "Application::ShowMessage", 0, "%s: %s", caption, text);
}
} // namespace

std::shared_ptr<Application> Application::Create(const std::vector<std::string>& arguments)
{
    auto application = std::make_shared<Application>();
    if (!application->Initialize(arguments))
        return nullptr;
    return application;
}

Application::Application() = default;

Application::~Application()
{
    if (g_fixedStepLoop == &m_procedure.GetLoop())
    {
        CProject_GameContent::SetClock(nullptr);
        CProject_CustomMap::SetLoadsWithinFrame(false);
        g_fixedStepLoop = nullptr;
    }
    if (m_project)
    {
        m_project->Close(0);
        m_procedure.SetProject(nullptr);
        // The project's own document ends with the project.
        const std::shared_ptr<IHierarchy> projectDocument = m_project->GetHierarchy();
        m_project.reset();
        if (projectDocument)
            projectDocument->Finalize();
    }
    m_startUpHierarchy.reset();
    m_procedure.SetInputSource(nullptr);
    m_inputSource.reset();
    if (m_core)
    {
        CKelm::Finalize();
        m_core = nullptr;
    }
    m_instanceLock.Release();
}

bool Application::Initialize(const std::vector<std::string>& arguments)
{
    // The lock comes first: a second instance that got as far as loading the
    // project would close it when it ends and so save its stale copy of the
    // player profiles over those of the running game. Its key is the
    // installation, not the title: a game started in another language would
    // otherwise run beside the first on the same saves.
    if (!IsUniqueGameInstance())
    {
        ReportStartupFailure("another instance of the game is already running");
        return false;
    }
    // A fatal signal reports into the text log too (when the signal handlers
    // are installed, as the game's entry point does).
    Os::SetCrashReportDescriptor(GetLogger()->GetTextFileDescriptor());

    std::string error;
    if (!m_window.Create(m_title, kFallbackWindowSize.width, kFallbackWindowSize.height, &error))
    {
        LogError(kSource, __LINE__, "Application::Initialize", 0, "Failed to create window.");
        if (!error.empty())
            LogError(kSource, __LINE__, "Application::Initialize", 0, "%s", error.c_str());
        ReportStartupFailure("the window could not be created" + (error.empty() ? std::string() : ": " + error));
        return false;
    }

    std::vector<std::string> warnings;
    ParseCommandLine(arguments, m_options, &warnings);
    for (const std::string& warning : warnings)
        ReportStartupWarning(warning, true);
    if (m_window.IsHeadlessFallback())
    {
        // Nothing can be seen: the null renderer draws nothing and needs no graphics driver.
        m_options.rendererName = "Null";
        ReportStartupWarning("there is no display (DISPLAY is not set or cannot be opened): the game runs "
                             "headless with the Null renderer until it is interrupted (Ctrl+C).",
                             false);
    }
    m_procedure.SetFocusTest(m_options.focusTest);
    m_procedure.GetLoop().SetFrameRate(kDisplayFrameRate);
    const SKelmStartupParams record = MakeStartupParameters(m_options, this);
    CKelm::Create(m_core, record);
    if (m_core == nullptr)
    {
        const bool noPacks = CKelm::GetStartupStatus() == "no_packs";
        if (noPacks)
            ShowMessage("Error", "Data corrupted. Please reinstall the application.", Os::MessageBoxIcon::Error);
        // A half-built core is finalised by the shutdown.
        m_core = CKelm::GetCurrent();
        // A refused package is named as the cause; a missing one is said so.
        const std::shared_ptr<IFileSystem> files = m_core ? m_core->GetFileSystem() : nullptr;
        const bool refused = files && !files->GetRefusedPackages().empty();
        ReportStartupFailure(Cause(m_core, !noPacks ? "the engine core could not start"
                                           : refused ? "the game cannot start without it"
                                                     : "the game data is damaged (an obligatory package is missing)"));
        return false;
    }
    LogInfo(kSource, __LINE__, "Application::Initialize", 0, "Core was successfully initialized.");
    // The sound library's own complaints on the terminal do not say what
    // they mean for the game: one line does.
    if (!GetGlobalAudioDevice())
        ReportStartupWarning("no sound output could be opened: the game runs without sound", false);
    ApplyDeveloperSettings();

    m_device = m_core->GetDeviceTypeInfo();
    if (m_options.deviceOrBuildForced &&
        (!m_device || (!m_options.deviceName.empty() && m_options.deviceName != m_device->GetName())))
        LogError(kSource, __LINE__, "Application::Initialize", 0,
                 "Failed to override device. \"%s\" is probably not valid device name.",
                 m_options.deviceName.c_str());
    if (!m_device)
    {
        LogError(kSource, __LINE__, "Application::Initialize", 0, "Device is not set.");
        ReportStartupFailure(Cause(m_core, "no device configuration matches " +
                                               Quoted(m_options.deviceOrBuildForced && !m_options.deviceName.empty()
                                                          ? m_options.deviceName
                                                          : std::string("windows"))));
        return false;
    }

    m_inputSource = CreateWin32LowLevelInputSource(&m_window);
    if (m_inputSource)
    {
        m_procedure.SetInputSource(m_inputSource);
        if (const std::shared_ptr<IInput> input = m_core->GetInput())
            input->SetLowLevelInputSource(m_inputSource);
    }

    m_core->LoadExternalObjectsStaticLibrary(CreateMinigamesObjectsLibrary(m_core));
    RegisterExternalObjectsLibrary(m_core);

    std::string projectName = kDefaultProject;
    if (const std::shared_ptr<IConfig> config = m_core->GetConfig())
    {
        int useDdls = 0;
        if (!config->GetInt("USE_DDLS", useDdls))
            config->SetInt("USE_DDLS", 0);
        std::string configured;
        if (config->GetString("STARTUP_PROJECT", configured) && !configured.empty())
            projectName = configured;
        else
            config->SetString("STARTUP_PROJECT", projectName);
        // The developer switch for this run (the project reads it as it loads).
        if (m_options.cheats >= 0)
            config->SetBool("Cheats.Enabled", m_options.cheats != 0);
    }

    m_project = m_core->LoadProject(projectName, false, false);
    if (!m_project)
    {
        LogError(kSource, __LINE__, "Application::Initialize", 1, "Failed to load project \"%s\".",
                 projectName.c_str());
        const std::shared_ptr<IFileSystem> files = m_core->GetFileSystem();
        const bool present = files && files->FileExists(projectName);
        // Without its settings file the game does not know its project: the
        // file is the cause, not the default project it fell back to.
        const std::string settings = SettingsProblem(m_core);
        if (!settings.empty() && !present)
            ReportStartupFailure(settings + ", so the game does not know which project to load (the default " +
                                 Quoted(projectName) + " is not in the game data)");
        else
            ReportStartupFailure(Cause(m_core, "the project " + Quoted(projectName) +
                                                   (present ? " could not be loaded (its file is not a valid project)"
                                                            : " could not be loaded (no such file in the game data)")));
        return false;
    }
    m_project->SetApplication(this);
    m_procedure.SetProject(m_project.get());

    m_windowSize = ChooseWindowSize(m_project->GetPreferredAspectRatio());
    m_window.SetClientSize(m_windowSize.width, m_windowSize.height, true);
    m_project->SetScreenSize(vec2{float(m_windowSize.width), float(m_windowSize.height)});
    // A forced device or build, or a size asked for on the command line, is
    // the game window's size too: the scenes draw at the window's size, so the
    // back buffer must have it. Touch devices have no full screen to switch to.
    if (m_options.deviceOrBuildForced || (m_options.requestedWidth > 0 && m_options.requestedHeight > 0))
    {
        const int type = m_device->GetDeviceType();
        m_project->SetSizeOverride(m_windowSize.width, m_windowSize.height, 0,
                                   !(type >= 2 && type <= 5));
    }

    if (!m_options.forcedLocation.empty() && !m_project->SetStartUpHierarchy(m_options.forcedLocation))
    {
        LogError(kSource, __LINE__, "Application::Initialize", 2, "Failed to load forced hierarchy \"%s\".",
                 m_options.forcedLocation.c_str());
        ReportStartupWarning("Failed to load forced hierarchy " + Quoted(m_options.forcedLocation) +
                                 ": the project has no scene of that name (-location).",
                             true);
    }

    m_title = GetWindowTitle();
    m_window.SetTitle(m_title);
    m_procedure.SetWindowTitle(m_title);

    LogInfo(kSource, __LINE__, "Application::Initialize", 0, "Project file \"%s\" was loaded successfully.",
            projectName.c_str());
    if (m_options.writeUsedLists)
    {
        // The release's resource lists into the working folder; the game ends.
        const std::shared_ptr<IHierarchy> hierarchy = m_project->GetHierarchy();
        const SReleaseLists lists = hierarchy ? WriteReleaseLists(*hierarchy, {}, ".") : SReleaseLists();
        if (lists.written)
            LogInfo(kSource, __LINE__, "Application::Initialize", 0,
                    "Used resource lists written: %zu textures, %zu sounds, %zu textures missing.", lists.textures,
                    lists.sounds, lists.missing);
        else
            LogError(kSource, __LINE__, "Application::Initialize", 0, "Used resource lists were not written.");
        m_listsResult = lists.written ? 0 : 1;
        return true;
    }
    m_project->LoadProject();
    m_startUpHierarchy = m_project->LoadStartUpHierarchy();
    const std::shared_ptr<CProject_Hierarchy> startUp = m_project->GetStartUpNode();
    if (!m_startUpHierarchy && startUp && !startUp->GetFileName().empty())
        ReportStartupWarning("The start-up scene " + startUp->GetFullName() + " (" + startUp->GetFileName() +
                                 ") failed to load; the window stays empty. " + DescribeLogLocation(),
                             true);

    if (m_options.fastForwardSeed != 0)
        m_project->SetFastForwardSeed(m_options.fastForwardSeed);
    if (m_options.fastForwardStep != 0)
        m_project->StartAutomaticFastForward(m_options.fastForwardStep);
    return true;
}

void Application::ApplyDeveloperSettings()
{
    std::vector<std::string> problems;
    const SDeveloperSettings settings =
        ReadDeveloperSettings(m_core ? m_core->GetConfig().get() : nullptr, m_options, &problems);
    for (const std::string& problem : problems)
        ReportStartupWarning(problem, true);
    MainLoop& loop = m_procedure.GetLoop();
    loop.SetFixedFrameStep(settings.fixedFrameStep);
    if (loop.GetFixedFrameStep() > 0.0f)
    {
        g_fixedStepLoop = &loop;
        CProject_GameContent::SetClock(&FixedStepPlayedClock);
        // Nor does a scene loaded into a running one wait for the machine,
        // nor a sound or a song for the device: it ends when its length of game time is past.
        CProject_CustomMap::SetLoadsWithinFrame(true);
        if (const std::shared_ptr<CSoundManager> sounds = CSoundManager::GetInstance())
            sounds->SetFollowsGameClock(true);
    }
    loop.SetFrameLimit(settings.frameLimit);
    loop.SetScreenshotFrames(settings.screenshotFrames);
    loop.SetFrameClicks(settings.clicks);
    for (const SFrameClick& click : settings.clicks)
        LogInfo(kSource, __LINE__, "Application::ApplyDeveloperSettings", 0,
                "Developer run: a left click at %d,%d is to follow frame %llu.", click.x, click.y,
                static_cast<unsigned long long>(click.frame));
    loop.SetFrameKeys(settings.keys);
    for (const SFrameKey& key : settings.keys)
        LogInfo(kSource, __LINE__, "Application::ApplyDeveloperSettings", 0,
                "Developer run: the key %s is to follow frame %llu.", key.name.c_str(),
                static_cast<unsigned long long>(key.frame));
    loop.SetFrameInputs(ScheduleFrameInput(settings.drags, settings.holds));
    for (const SFrameDrag& drag : settings.drags)
        LogInfo(kSource, __LINE__, "Application::ApplyDeveloperSettings", 0,
                "Developer run: a %s-button drag through %zu points is to follow frames %llu to %llu.",
                drag.button == 1 ? "right" : "left", drag.points.size(),
                static_cast<unsigned long long>(drag.from), static_cast<unsigned long long>(drag.to));
    for (const SFrameHold& hold : settings.holds)
        LogInfo(kSource, __LINE__, "Application::ApplyDeveloperSettings", 0,
                "Developer run: the key %s is to be held from frame %llu to frame %llu.", hold.name.c_str(),
                static_cast<unsigned long long>(hold.from), static_cast<unsigned long long>(hold.to));
    // A run that is stepped or played by a script, or plays itself, is no
    // player's: losing the focus does not stop it.
    const bool developerRun = settings.IsScripted() || m_options.fastForwardStep != 0;
    m_procedure.SetDeveloperRun(developerRun);
    if (developerRun)
        LogInfo(kSource, __LINE__, "Application::ApplyDeveloperSettings", 0,
                "Developer run: the game does not pause when the window loses the focus.");
    if (settings.fixedFrameStep > 0.0f || settings.frameLimit > 0 || !settings.screenshotFrames.empty())
    {
        std::string frames;
        for (uint64_t frame : settings.screenshotFrames)
        {
            if (!frames.empty())
                frames += ';';
            frames += std::to_string(frame);
        }
        LogInfo(kSource, __LINE__, "Application::ApplyDeveloperSettings", 0,
                "Developer run: fixed frame step %.9g s (0: measured), frame limit %llu (0: none), "
                "screenshot frames \"%s\".",
                double(settings.fixedFrameStep), static_cast<unsigned long long>(settings.frameLimit),
                frames.c_str());
    }
}

int Application::Run()
{
    if (m_listsResult)
        return *m_listsResult;
    return m_procedure.GetLoop().Run(m_window);
}

std::string Application::GetWindowTitle()
{
    std::string title = LocalText(m_core, "GAME_TITLE");
    if (title != "GAME_TITLE")
        return title;
    title.clear();
    if (m_project)
    {
        // The object's own name: a project root otherwise answers with the
        // name of the file it was loaded from.
        title = m_project->CHierarchyObject::GetName();
        if (!title.empty() && title[0] >= 'a' && title[0] <= 'z')
            title[0] = char(title[0] - 'a' + 'A');
    }
    return title;
}

bool Application::IsUniqueGameInstance()
{
    // One game per installation: the key is the executable's own path.
    const std::string key = "TARVO|" + Platform::GetExecutableFolder() + Platform::GetExecutableName(true);
    std::string error;
    const Os::InstanceLock::Result result = m_instanceLock.Acquire(key, &error);
    if (result == Os::InstanceLock::Result::Acquired)
        return true;
    if (result == Os::InstanceLock::Result::Failed)
    {
        // Without a lock file the game still runs; only the guard is missing.
        LogError(kSource, __LINE__, "Application::IsUniqueGameInstance", 0,
                 "The single-instance lock could not be taken: %s", error.c_str());
        return true;
    }
    LogInfo(kSource, __LINE__, "Application::IsUniqueGameInstance", 0,
            "Another instance of an application is already running. Application will be closed.");
    ShowMessage(m_title.c_str(), "Another instance of application is running!", Os::MessageBoxIcon::Information);
    return false;
}

SWindowSize Application::ChooseWindowSize(float aspectRatio)
{
    std::vector<SScreenMode> modes;
    if (m_device)
    {
        for (const DisplayMode& mode : m_device->GetDisplayModes())
            modes.push_back({mode.Width, mode.Height, mode.Dpi > 0.0f ? mode.Dpi : 1.0f});
    }
    return Tarvo::ChooseWindowSize(aspectRatio, m_options.requestedWidth, m_options.requestedHeight, modes);
}

bool Application::IsWindowed()
{
    return !m_project || !m_project->IsFullscreen();
}

bool Application::RequestFullscreenToggle()
{
    m_procedure.GetLoop().RequestFullscreenToggle();
    return true;
}

int RunApplication(const std::vector<std::string>& arguments)
{
    const std::shared_ptr<Application> application = Application::Create(arguments);
    if (!application)
        return -1;
    return application->Run();
}
} // namespace Tarvo

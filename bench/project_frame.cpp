// The project's own cost around its scenes, on the whole engine core with the
// null renderer over a plain game folder: a project whose start-up location
// holds 2,000 2D objects (a tree four children wide under a 2D stage) and a
// main menu of 200.
//
//   BM_ProjectFrame     one game frame through the project (UpdateProject then
//                       RenderProject) against the location's own Update and
//                       RenderWithStats alone, in interleaved rounds of
//                       processor time of the thread; goal 1.2
//   BM_ProjectFrameKeys the game frame (UpdateProject) with the developer
//                       switch on and a key pressed and released in every
//                       frame through the real input path (SDL events of a
//                       window on the dummy video driver, the platform input
//                       source, the input's frame processing, the widgets
//                       input manager, the project's key handling), keys the
//                       project ignores ('A') and handles (Page Up) in turn,
//                       against the same frame without key events; goal 1.1.
//                       The in-game menu step runs inside both frames, so it
//                       is measured on its own against the frame without keys
//                       ("menu_share"); "with_without" = ratio / (1 -
//                       menu_share) is the frame with both against one with
//                       neither, goal 1.1 ("with_without_met")
//   BM_ProjectStartup   the project from its file to the first frame (project
//                       file loaded, every scene loaded, the start-up location
//                       entered, one update and render) against loading the
//                       same scene files into fresh scenes alone, wall time
//                       (the project loads on a worker too); goal 1.5
// Counters: "ratio" ours / reference with its range and "goal", "met"
// (BenchTiming.h). The core start-up itself is measured by core_startup.
// The data is generated below /tmp and removed when the program ends.
#include "BenchTiming.h"
#include "core/Kelm.h"
#include "core/StartupParams.h"
#include "input/Input.h"
#include "input/Win32LowLevelInputSource.h"
#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "platform/win32/Messages.h"
#include "platform/win32/Window.h"
#include "project/Project.h"
#include "scene/Hierarchy.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace Tarvo;
namespace fs = std::filesystem;

namespace
{
constexpr int kLocationObjects = 2000;
constexpr int kMenuObjects = 200;
constexpr int kChildren = 4;
constexpr float kStep = 1.0f / 60.0f;

std::string Guid(int scene, int index)
{
    return "4400:" + std::to_string(scene) + ":0:0:0:0:0:0:0:" + std::to_string(index) + ":0";
}

// A scene file: a root, a 2D stage, and count 2D objects in a complete tree
// (object i's parent is (i - 1) / 4), each placed and turned a little.
std::string SceneXml(int scene, const std::string& name, int count)
{
    std::vector<std::vector<int>> children(static_cast<size_t>(count));
    for (int i = 1; i < count; ++i)
        children[size_t((i - 1) / kChildren)].push_back(i);
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<HIERARCHY>\n";
    xml += "<OBJECT NAME=\"" + name + "\" CLASSNAME=\"CHierarchyRoot\" GUID=\"" + Guid(scene, count + 1) + "\">\n";
    xml += "<OBJECT NAME=\"Stage\" CLASSNAME=\"CBaseScene2D\" GUID=\"" + Guid(scene, count + 2) + "\">\n";
    // Depth first, so that every object is written inside its parent.
    const auto write = [&](auto& self, int i) -> void
    {
        xml += "<OBJECT NAME=\"O" + std::to_string(i) + "\" CLASSNAME=\"CHierarchyObject2D\" GUID=\"" +
               Guid(scene, i + 1) + "\"><SCHEMA>";
        xml += "<PROPERTY NAME=\"Transformation.Position\">" + std::to_string(i % 7) + ":" +
               std::to_string(i % 5) + "</PROPERTY>";
        xml += "<PROPERTY NAME=\"Transformation.Rotation\">" + std::to_string(0.01 * (i % 11)) + "</PROPERTY>";
        xml += "</SCHEMA>\n";
        for (const int child : children[size_t(i)])
            self(self, child);
        xml += "</OBJECT>\n";
    };
    if (count > 0)
        write(write, 0);
    xml += "</OBJECT>\n</OBJECT>\n</HIERARCHY>\n";
    return xml;
}

const char* const kProjectXml = R"(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY>
  <OBJECT NAME="benchGame" CLASSNAME="CProject" GUID="4400:0:0:0:0:0:0:0:0:1:0">
    <SCHEMA>
      <PROPERTY NAME="StartUp Hierarchy">4400:0:0:0:0:0:0:0:0:2:0</PROPERTY>
    </SCHEMA>
    <OBJECT NAME="Room" CLASSNAME="CProject_Hierarchy" GUID="4400:0:0:0:0:0:0:0:0:2:0">
      <SCHEMA><PROPERTY NAME="Filename">room.kelmmap</PROPERTY></SCHEMA>
    </OBJECT>
    <OBJECT NAME="MainMenu" CLASSNAME="CProject_Hierarchy" GUID="4400:0:0:0:0:0:0:0:0:3:0">
      <SCHEMA><PROPERTY NAME="Filename">menu.kelmmap</PROPERTY></SCHEMA>
    </OBJECT>
  </OBJECT>
</HIERARCHY>
)";

const char* const kSceneFiles[] = {"room.kelmmap", "menu.kelmmap"};

// The game folder and a running core over it, made once and let go when the
// program ends.
class Game
{
public:
    Game()
    {
        std::string pattern = (fs::temp_directory_path() / "tarvo-bench-project-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        m_base = pattern;
        m_root = (m_base / "Game").string();
        fs::create_directories(m_root);
        m_settings = (m_base / "settings").string();
        std::ofstream(m_settings + ".kelm", std::ios::binary)
            << "<?xml version=\"1.0\"?>\n<Config><OPTION NAME=\"FileSystem\"><OPTION NAME=\"NoPacks\">1</OPTION>"
               "</OPTION></Config>\n";
        std::ofstream(m_root + "/bench.kelmproject", std::ios::binary) << kProjectXml;
        std::ofstream(m_root + "/room.kelmmap", std::ios::binary) << SceneXml(1, "Room", kLocationObjects);
        std::ofstream(m_root + "/menu.kelmmap", std::ios::binary) << SceneXml(2, "Menu", kMenuObjects);

        SKelmStartupParams record;
        record.configurationPath = m_settings.c_str();
        record.rootPaths = m_root.c_str();
        record.deviceName = "windows";
        record.rendererName = "Null";
        // The frames log nothing worth keeping; the start-up's lines are not measured.
        if (CKelm::Create(m_core, record) == nullptr || m_core == nullptr)
        {
            std::fprintf(stderr, "project_frame: the engine core did not start\n");
            std::abort();
        }
    }
    ~Game()
    {
        CKelm::Finalize();
        std::error_code ignored;
        fs::remove_all(m_base, ignored);
    }

    IKelm* Core() const { return m_core; }

private:
    fs::path m_base;
    std::string m_root;
    std::string m_settings;
    IKelm* m_core = nullptr;
};

Game& TheGame()
{
    static Game game;
    return game;
}

// A project loaded from the file, its scenes loaded and the start-up
// location entered; closed and let go by Close.
std::shared_ptr<CProject> StartProject()
{
    const std::shared_ptr<CProject> project = TheGame().Core()->LoadProject("bench.kelmproject", false, false);
    if (!project)
        return nullptr;
    project->LoadProject();
    project->LoadStartUpHierarchy();
    project->WaitForLoading();
    return project->GetActiveSceneHierarchy() ? project : nullptr;
}

void CloseProject(const std::shared_ptr<CProject>& project)
{
    project->Close(0);
    if (const std::shared_ptr<IHierarchy> hierarchy = project->GetHierarchy())
        hierarchy->Finalize();
}

void BM_ProjectFrame(benchmark::State& state)
{
    TheGame();
    const std::shared_ptr<CProject> project = StartProject();
    if (!project)
    {
        state.SkipWithError("the project did not start");
        return;
    }
    const auto scene = std::dynamic_pointer_cast<CHierarchy>(project->GetActiveSceneHierarchy());
    if (!scene)
    {
        state.SkipWithError("the active scene is not a scene document");
        return;
    }
    uint64_t preRender = 0;
    uint64_t render = 0;
    int64_t draws = 0;
    const auto ours = [&]
    {
        project->UpdateProject(kStep);
        project->RenderProject();
    };
    const auto reference = [&]
    {
        scene->Update(kStep);
        scene->RenderWithStats(&preRender, &render, &draws);
    };
    const Bench::SComparison result = Bench::Compare(state, ours, reference, {Bench::Timer::ThreadCpu});
    for (auto _ : state)
        ours();
    result.Report(state, "ratio", "the location's own Update and RenderWithStats", 1.2);
    // What the location really holds (the 2,000 objects, the stage and the root).
    std::vector<std::shared_ptr<IHierarchyObject>> objects;
    scene->GetAllObjects(objects);
    state.counters["objects"] = double(objects.size());
    CloseProject(project);
}

// A window on the dummy video driver whose SDL events reach the core's input
// through the platform input source, as the game's window procedure hands
// them on.
class KeyWindow
{
public:
    bool Open(IInput& input)
    {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        if (!m_window.Create("keys", 800, 600, nullptr))
            return false;
        m_source = CreateWin32LowLevelInputSource(&m_window);
        if (!m_source)
            return false;
        input.SetLowLevelInputSource(m_source);
        Pump();
        return true;
    }
    void Close(IInput& input)
    {
        input.SetLowLevelInputSource(nullptr);
        m_source.reset();
    }
    // A press and a release of the key, handed to the source.
    void Press(SDL_Keycode key, SDL_Scancode scancode)
    {
        for (const bool down : {true, false})
        {
            SDL_Event event{};
            event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
            event.key.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(m_window.GetHandle()));
            event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
            event.key.keysym.sym = key;
            event.key.keysym.scancode = scancode;
            SDL_PushEvent(&event);
        }
        Pump();
    }
    void Pump()
    {
        Os::Message message;
        while (m_window.PeekMessage(message))
        {
            m_source->HandleMessage(message);
            if (message.id == Os::MsgActivateApp)
            {
                if (message.wParam != 0)
                    m_source->NotifyFocusGained();
                else
                    m_source->NotifyFocusLost();
            }
        }
    }

private:
    Os::Window m_window;
    std::shared_ptr<Win32LowLevelInputSource> m_source;
};

void BM_ProjectFrameKeys(benchmark::State& state)
{
    TheGame();
    const std::shared_ptr<IInput> input = TheGame().Core()->GetInput();
    KeyWindow window;
    if (!input || !window.Open(*input))
    {
        state.SkipWithError("no input or no window on the dummy video driver");
        return;
    }
    const std::shared_ptr<CProject> project = StartProject();
    if (!project)
    {
        state.SkipWithError("the project did not start");
        return;
    }
    project->SetCheatsEnabled(true);
    // The keys must really arrive: 'A' (key code 36) is seen as pressed in the frame.
    window.Press(SDLK_a, SDL_SCANCODE_A);
    project->UpdateProject(kStep);
    if (!input->WasKeyPressed(36))
    {
        state.SkipWithError("a key pushed as an SDL event did not reach the input");
        window.Close(*input);
        CloseProject(project);
        return;
    }
    int frame = 0;
    const auto ours = [&]
    {
        if (++frame % 2 == 0)
            window.Press(SDLK_a, SDL_SCANCODE_A);
        else
            window.Press(SDLK_PAGEUP, SDL_SCANCODE_PAGEUP);
        project->UpdateProject(kStep);
    };
    const auto reference = [&]
    {
        window.Pump();
        project->UpdateProject(kStep);
    };
    const auto menu = [&] { benchmark::DoNotOptimize(project->UpdateInGameMenu(kStep)); };
    const Bench::SComparison keys = Bench::Compare(state, ours, reference, {Bench::Timer::ThreadCpu});
    const Bench::SComparison share = Bench::Compare(state, menu, reference, {Bench::Timer::ThreadCpu});
    for (auto _ : state)
        ours();
    keys.Report(state, "ratio", "the same frame without key events", 1.1);
    share.Report(state, "menu_share", "the frame without key events", 0.0);
    const double withWithout = share.ratio < 1.0 ? keys.ratio / (1.0 - share.ratio) : 0.0;
    state.counters["with_without"] = withWithout;
    state.counters["with_without_goal"] = 1.1;
    state.counters["with_without_met"] = withWithout > 0.0 && withWithout <= 1.1 ? 1.0 : 0.0;
    window.Close(*input);
    CloseProject(project);
}

void BM_ProjectStartup(benchmark::State& state)
{
    IKelm* const core = TheGame().Core();
    const auto ours = [&]
    {
        const double start = Bench::TimerSeconds(Bench::Timer::Wall);
        const std::shared_ptr<CProject> project = StartProject();
        if (project)
        {
            project->UpdateProject(kStep);
            project->RenderProject();
        }
        const double seconds = Bench::TimerSeconds(Bench::Timer::Wall) - start;
        if (project)
            CloseProject(project);
        return seconds;
    };
    const auto reference = [&]
    {
        const double start = Bench::TimerSeconds(Bench::Timer::Wall);
        std::vector<std::shared_ptr<IHierarchy>> scenes;
        for (const char* file : kSceneFiles)
        {
            const std::shared_ptr<IHierarchy> scene = core->CreateHierarchy(false);
            scene->Load(file, true);
            scenes.push_back(scene);
        }
        const double seconds = Bench::TimerSeconds(Bench::Timer::Wall) - start;
        for (const auto& scene : scenes)
            scene->Finalize();
        return seconds;
    };
    const Bench::SComparison result = Bench::CompareTimed(state, ours, reference, {Bench::Timer::Wall});
    for (auto _ : state)
        benchmark::DoNotOptimize(result.ratio);
    result.Report(state, "ratio", "loading the project's scene files alone", 1.5);
}
} // namespace

BENCHMARK(BM_ProjectFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProjectFrameKeys)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProjectStartup)->Unit(benchmark::kMillisecond)->Iterations(1);

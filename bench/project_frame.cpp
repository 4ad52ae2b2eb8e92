// The project's own cost around its scenes, on the whole engine core with the
// null renderer over a plain game folder: a project whose start-up location
// holds 2,000 2D objects (a tree four children wide under a 2D stage) and a
// main menu of 200.
//
//   BM_ProjectFrame     one game frame through the project (UpdateProject then
//                       RenderProject) against the location's own Update and
//                       RenderWithStats alone, in interleaved rounds of
//                       processor time of the thread; goal 1.2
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
#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "project/Project.h"
#include "scene/Hierarchy.h"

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
    return project->GetActiveScene() ? project : nullptr;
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
    const auto scene = std::dynamic_pointer_cast<CHierarchy>(project->GetActiveScene());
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
BENCHMARK(BM_ProjectStartup)->Unit(benchmark::kMillisecond)->Iterations(1);

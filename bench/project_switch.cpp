// Location switching.
//
// BM_SwitchMap: the project's switch between two locations of one content,
// each grown to 2,000 objects (fades excluded: the switch runs at once), back
// and forth, against the scene calls a switch makes done directly on the two
// scenes (LeaveLocation and UnloadResources of the one, LoadResources and
// EnterLocation of the other); goal <= 1.3.
#include "BenchTiming.h"
#include "core/Kelm.h"
#include "core/StartupParams.h"
#include "io/IHierarchy.h"
#include "project/GameContent.h"
#include "project/Project.h"
#include "reflection/Property.h"
#include "support/TempDir.h"
#include "support/ProjectTree.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

using namespace Tarvo;

namespace
{
namespace fs = std::filesystem;

std::shared_ptr<CProject_Hierarchy> FindNode(const std::shared_ptr<CHierarchyObject>& top, const std::string& name)
{
    return Tarvo::Test::FindNamedBelow<CProject_Hierarchy>(top, name);
}

void BM_SwitchMap(benchmark::State& state)
{
    Test::TempDir dir;
    // The run works on a scratch copy, so the shared fixture stays as it was.
    fs::copy(std::string(TARVO_TEST_FIXTURES) + "/switching", dir.Path() / "fixture", fs::copy_options::recursive);
    setenv("XDG_DATA_HOME", (dir.Path() / "home").string().c_str(), 1);
    const std::string configuration = (dir.Path() / "fixture" / "tarvo_game").string();
    const std::string root = (dir.Path() / "fixture" / "Game").string();
    SKelmStartupParams record;
    // The record takes bare character pointers, so both strings are named locals that outlive the
    // Create call.
    record.configurationPath = configuration.c_str();
    record.rootPaths = root.c_str();
    record.deviceName = "windows";
    record.rendererName = "Null";
    IKelm* core = nullptr;
    CKelm::Create(core, record);
    std::shared_ptr<CProject> project = core ? core->LoadProject("switching.kelmproject", false, false) : nullptr;
    if (!project)
    {
        state.SkipWithError("the project did not load");
        // Creation itself may have failed, so the core is finalized only if there is a current
        // one.
        if (CKelm::GetCurrent())
            CKelm::Finalize();
        return;
    }
    project->LoadProject();
    // The nodes and their scenes are looked up only after this wait, once the load has finished.
    project->WaitForLoading();
    project->LoadStartUpHierarchy();
    const std::shared_ptr<CProject_Hierarchy> room1 = FindNode(project, "room1");
    const std::shared_ptr<CProject_Hierarchy> room2 = FindNode(project, "room2");
    // Room1 is the starting point that both lambdas below count from, as index 0.
    project->SwitchNow(room1);
    std::shared_ptr<IHierarchy> scenes[2] = {project->GetHierarchy(room1), project->GetHierarchy(room2)};
    bool ready = project->GetCurrentNode() == room1 && scenes[0] && scenes[1];
    // Even numbers make a CHierarchyObject2D and odd ones a CWidget, 1,000 of each per scene. A
    // location without a "Scene" child gets no objects and clears ready, which also ends the loop.
    for (int s = 0; ready && s < 2; ++s)
    {
        const std::shared_ptr<IHierarchyObject> scene = scenes[s]->GetRoot()->FindChildByName("Scene");
        for (int n = 0; scene && n < 2000; ++n)
            scene->CreateChild("Object" + std::to_string(n), n % 2 == 0 ? "CHierarchyObject2D" : "CWidget");
        ready = scene != nullptr;
    }
    // The common zoom scene is set, as content sets it (a lookup logs nothing).
    if (ready)
    {
        // The panel lives in the scene of room1, and the project property stores only its GUID.
        const std::shared_ptr<IHierarchyObject> panel =
            scenes[0]->CreateObject("Zooms", "CWidget", scenes[0]->GetRoot()->FindChildByName("Scene"));
        ready = panel && project->FindProperty("Common ZoomScene", "") &&
                project->FindProperty("Common ZoomScene", "")->SetValue(panel->GetGUID());
    }
    if (!ready)
    {
        state.SkipWithError("the two locations could not be prepared");
    }
    else
    {
        // Each call goes to the other location.
        int at = 0;
        // The index is captured by reference and so carries on from the timed loop into Compare's
        // rounds: the first call sets 1 and goes to room2, the second sets 0 and goes back to
        // room1.
        auto ours = [&]
        {
            at = 1 - at;
            project->SwitchNow(at == 1 ? room2 : room1);
        };
        int refAt = 0;
        auto direct = [&]
        {
            // The scene to leave is picked before the index flips: with refAt at 0, room1 is left
            // and room2 entered, and the next call does the reverse. Binding references avoids
            // copying the shared pointers inside the measured work.
            const std::shared_ptr<IHierarchy>& from = scenes[refAt];
            refAt = 1 - refAt;
            const std::shared_ptr<IHierarchy>& to = scenes[refAt];
            from->LeaveLocation();
            from->UnloadResources();
            to->LoadResources();
            to->EnterLocation();
        };
        for (auto _ : state)
            ours();
        // Looked at once after the loop, outside the timing, so the check adds nothing to the
        // measured switches.
        if (project->GetCurrentNode() != room1 && project->GetCurrentNode() != room2)
            state.SkipWithError("the switch did not stay between the two locations");
        Bench::SCompareOptions options;
        options.rounds = 9;
        Bench::Compare(state, ours, direct, options)
            .Report(state, "ratio", "the scene calls of a switch made directly", 1.3);
    }
    // Reached after a failed preparation too, since that branch does not return. The project is
    // closed, its hierarchy finalized and this pointer to it dropped while the core still exists;
    // the core goes last.
    project->Close(0);
    if (const std::shared_ptr<IHierarchy> hierarchy = project->GetHierarchy())
        hierarchy->Finalize();
    project.reset();
    CKelm::Finalize();
    unsetenv("XDG_DATA_HOME");
}
BENCHMARK(BM_SwitchMap)->Unit(benchmark::kMillisecond);
} // namespace

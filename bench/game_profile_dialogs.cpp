// The profile box and the options dialog.
//
// BM_RefreshProfileBox: the profile box's refresh with 10 profiles and 10
// labels (names written, selection and active name, the profiles saved)
// against its two costs done by hand: the 10 label texts set and one
// SaveProfiles of the same manager, processor time of the thread. Goal at
// most 1.1.
//
// BM_OptionsDialogFrame: one frame's update of an open options dialog of 18
// widgets (it writes the full-screen check box and shows or hides the
// aspect-correction object after the panel's update); one dialog updates per
// frame: budget 20 µs (0.12 % of a 60 Hz frame, median of rounds).
//
// Both measure processor time of the thread (BenchTiming.h).
#include "BenchTiming.h"
#include "core/Kelm.h"
#include "game/dialogs/OptionsDialog.h"
#include "game/dialogs/ProfileDialog.h"
#include "kernel/Log.h"
#include "project/ProfileManager.h"
#include "project/Project.h"
#include "reflection/Property.h"
#include "reflection/RttiSystem.h"
#include "scene/Hierarchy.h"
#include "support/TempDir.h"
#include "widgets/Label.h"
#include "widgets/Panel.h"
#include "widgets/WidgetSupport.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace Tarvo;

namespace
{
struct Core
{
    Core()
    {
        static const bool registered = []
        {
            CKelm::RegisterEngineClasses();
            return CRTTISystem::Get()._RegisterStaticTypes();
        }();
        (void)registered;
        core = CKelm::CreateCore();
        DisableLogSinks(GetLogSinks());
    }
    ~Core() { CKelm::DestroyCore(); }
    CKelm* core = nullptr;
};

void BM_RefreshProfileBox(benchmark::State& state)
{
    Core core;
    Test::TempDir dir;
    setenv("XDG_DATA_HOME", dir.Path().string().c_str(), 1);
    if (!CProfileManager::GetManager())
        CProfileManager::CreateInstance();
    const std::shared_ptr<CProfileManager> manager = CProfileManager::GetManager();
    auto project = std::make_shared<CProject>();
    manager->SetCompanyFolder("Co");
    manager->SetGameFolder("Game");
    manager->SetProject(project);
    for (int i = 0; i < 10; ++i)
        manager->CreateNewProfile("player" + std::to_string(i));

    const std::shared_ptr<CHierarchy> hierarchy = CreateHierarchy(false);
    const auto box = std::dynamic_pointer_cast<CProfileDialog>(hierarchy->CreateObject("Box", "CProfileDialog", nullptr));
    std::vector<std::shared_ptr<CLabel>> labels;
    const std::shared_ptr<IProperty> list = box ? box->FindProperty("Profile Labels", "") : nullptr;
    for (int i = 0; box && list && i < 10; ++i)
    {
        labels.push_back(
            std::dynamic_pointer_cast<CLabel>(hierarchy->CreateObject("Slot" + std::to_string(i), "CLabel", box)));
        list->InsertElementFromReference(unsigned(i), labels.back()->GetGUID());
    }
    if (!box || labels.size() != 10 || box->GetVisibleSlotCount() != 10)
    {
        state.SkipWithError("the profile box could not be made");
        return;
    }
    // The start-up check: from then on every refresh saves the profiles.
    box->RunProfileCheck(nullptr);
    if (box->GetProfileCount() != 10 || labels[9]->GetText() != "player0")
    {
        state.SkipWithError("the profile box shows no profiles");
        return;
    }
    std::vector<std::string> names;
    for (int i = 0; i < 10; ++i)
        names.push_back(manager->GetProfile(i)->GetName());

    const auto ours = [&] { box->UpdateProfilesFromManager(); };
    const auto reference = [&]
    {
        for (size_t i = 0; i < labels.size(); ++i)
            labels[i]->SetText(names[i]);
        benchmark::DoNotOptimize(manager->SaveProfiles());
    };
    for (auto _ : state)
        ours();
    // Processor time of the thread: the waits for the disk, the same in
    // both, would only add their noise.
    Bench::SCompareOptions options;
    options.timer = Bench::Timer::ThreadCpu;
    options.rounds = 15;
    Bench::Compare(state, ours, reference, options)
        .Report(state, "ratio", "10 label texts set and one SaveProfiles", 1.1);
    hierarchy->Finalize();
    CProfileManager::ReleaseInstance();
    unsetenv("XDG_DATA_HOME");
}
BENCHMARK(BM_RefreshProfileBox)->Unit(benchmark::kMillisecond);

void BM_OptionsDialogFrame(benchmark::State& state)
{
    Core core;
    auto project = std::make_shared<CProject>();
    const std::shared_ptr<CHierarchy> hierarchy = CreateHierarchy(false);
    hierarchy->SetProject(project);
    const auto options =
        std::dynamic_pointer_cast<COptionsDialog>(hierarchy->CreateObject("Options", "COptionsDialog", nullptr));
    if (!options)
    {
        state.SkipWithError("the dialogs could not be made");
        return;
    }
    const char* const kinds[] = {"CScrollBar", "CScrollBar", "CScrollBar", "CCheckbox", "CCheckbox", "CPanel",
                                 "CCheckbox", "CCheckbox", "CWidget", "CLabel", "CToggleButton", "CToggleButton",
                                 "CToggleButton", "CWidget", "CWidget", "CWidget", "CWidget", "CWidget"};
    std::vector<std::shared_ptr<IHierarchyObject>> children;
    int n = 0;
    for (const char* kind : kinds)
        children.push_back(hierarchy->CreateObject(std::string("c").append(std::to_string(n++)), kind, options));
    options->FindProperty("Fullscreen checkbox", "")->SetValue(children[3]->GetGUID());
    options->FindProperty("Aspect correction parent", "")->SetValue(children[5]->GetGUID());
    options->Show();
    const float step = 1.0f / 64.0f;
    const auto ours = [&] { options->Update(step); };
    for (auto _ : state)
        ours();
    Bench::MeasureBudget(state, ours, {Bench::Timer::ThreadCpu})
        .Report(state, "budget", "one frame of the open options dialog (0.12 % of a 60 Hz frame)", 20.0);
    hierarchy->Finalize();
}
BENCHMARK(BM_OptionsDialogFrame)->Unit(benchmark::kMicrosecond);
} // namespace

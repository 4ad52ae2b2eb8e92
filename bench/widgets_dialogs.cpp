// Dialogs: what an open dialog costs the picking, and what opening and
// closing one over another document costs beyond moving it there and back.
//
// BM_PickOverOpenDialog: picking a point inside a dialog of 20 widgets that is
// open over a location of 2,000 widgets, against the same pick in a document
// that holds the same dialog and nothing else. The picking searches only the
// top dialog, so the location's size should not show: goal at most 1.2.
//
// BM_ShowHideDialog: ShowDialog of a dialog of 200 objects from its own
// document over a location's scene (at once) and HideDialog (at once, which
// sends it home), against two MoveObject calls of the same dialog there and
// back. Goal at most 1.5.
//
// Both measure in one run with interleaved rounds (BenchTiming.h), thread
// processor time.
#include "BenchTiming.h"
#include "core/Kelm.h"
#include "kernel/Log.h"
#include "reflection/RttiSystem.h"
#include "scene/Hierarchy.h"
#include "scene2d/BaseScene2D.h"
#include "widgets/Dialog.h"
#include "widgets/Widget.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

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
        // The dialogs' information lines are not what is measured.
        DisableLogSinks(GetLogSinks());
    }
    ~Core() { CKelm::DestroyCore(); }
    CKelm* core = nullptr;
};

std::shared_ptr<CWidget> AddWidget(const std::shared_ptr<CHierarchy>& hierarchy, const std::string& name,
                                   const std::shared_ptr<IHierarchyObject>& parent, float x, float y, float size)
{
    auto widget = std::dynamic_pointer_cast<CWidget>(hierarchy->CreateObject(name, "CWidget", parent));
    widget->SetPosition(vec2(x, y));
    widget->SetWidth(size);
    widget->SetHeight(size);
    return widget;
}

// A dialog at (300, 300) of 400 x 300 with children widgets in a grid.
std::shared_ptr<CDialog> AddDialog(const std::shared_ptr<CHierarchy>& hierarchy,
                                   const std::shared_ptr<IHierarchyObject>& parent, int children)
{
    auto dialog = std::dynamic_pointer_cast<CDialog>(hierarchy->CreateObject("Dialog", "CDialog", parent));
    dialog->SetPosition(vec2(300.0f, 300.0f));
    dialog->SetWidth(400.0f);
    dialog->SetHeight(300.0f);
    for (int i = 0; i < children; ++i)
        AddWidget(hierarchy, std::string("c").append(std::to_string(i)), dialog, float(4 * (i % 20)), float(4 * (i / 20)), 3.0f);
    dialog->Hide();
    return dialog;
}

void BM_PickOverOpenDialog(benchmark::State& state)
{
    Core core;
    const std::shared_ptr<CHierarchy> location = CreateHierarchy(false);
    for (int i = 0; i < 2000; ++i)
        AddWidget(location, std::string("w").append(std::to_string(i)), nullptr, float(10 + 22 * (i % 50)), float(10 + 22 * (i / 50)),
                  20.0f);
    const auto dialog = AddDialog(location, nullptr, 20);
    dialog->ShowDialog(location, 0.0f);
    const std::shared_ptr<CHierarchy> alone = CreateHierarchy(false);
    const auto lone = AddDialog(alone, nullptr, 20);
    lone->ShowDialog(alone, 0.0f);
    const vec2 point(330.0f, 310.0f);
    for (auto _ : state)
        benchmark::DoNotOptimize(location->PickObjectAtPoint(point, false));
    const Bench::SComparison result = Bench::Compare(
        state, [&] { benchmark::DoNotOptimize(location->PickObjectAtPoint(point, false)); },
        [&] { benchmark::DoNotOptimize(alone->PickObjectAtPoint(point, false)); }, {Bench::Timer::ThreadCpu});
    result.Report(state, "ratio", "the same pick in a document holding only the dialog", 1.2);
    alone->Finalize();
    location->Finalize();
}
BENCHMARK(BM_PickOverOpenDialog)->Unit(benchmark::kMicrosecond);

void BM_ShowHideDialog(benchmark::State& state)
{
    Core core;
    const std::shared_ptr<CHierarchy> dialogs = CreateHierarchy(false);
    const auto home = dialogs->CreateObject("DialogScene", "CBaseScene2D", nullptr);
    const auto dialog = AddDialog(dialogs, home, 199);
    const std::shared_ptr<CHierarchy> location = CreateHierarchy(false);
    const auto scene = location->CreateObject("Location", "CBaseScene2D", nullptr);
    const auto showHide = [&]
    {
        dialog->ShowDialog(location, 0.0f);
        dialog->HideDialog(false, 0.0f);
    };
    const auto moves = [&]
    {
        dialogs->MoveObject(dialog, scene, false);
        location->MoveObject(dialog, home, false);
    };
    for (auto _ : state)
        showHide();
    const Bench::SComparison result = Bench::Compare(state, showHide, moves, {Bench::Timer::ThreadCpu});
    result.Report(state, "ratio", "two MoveObject calls: there and back", 1.5);
    location->Finalize();
    dialogs->Finalize();
}
BENCHMARK(BM_ShowHideDialog)->Unit(benchmark::kMicrosecond);
} // namespace

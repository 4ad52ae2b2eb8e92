// One frame of input with a pointer move over scenes of 10, 1,000 and 5,000
// widgets: the move is queued, and ProcessInput converts it, hit-tests the
// scene through the picking and the input filter and delivers leave and enter.
// The reference is a brute-force scan of the same widgets for the topmost one
// containing the point (a virtual hit test per widget), measured in the same
// run; the ratio of the two is the figure to watch (goal: at most 2).
#include "core/Kelm.h"
#include "input/Input.h"
#include "reflection/RttiSystem.h"
#include "scene/Hierarchy.h"
#include "scene/SceneClasses.h"
#include "scene2d/Scene2DClasses.h"
#include "widgets/Widget.h"
#include "widgets/WidgetsInputManager.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace Tarvo;

namespace
{
void Start()
{
    static const bool started = []
    {
        RegisterReflectionClasses();
        RegisterSceneClasses();
        RegisterScene2DClasses();
        RegisterWidgetBaseClasses();
        return CRTTISystem::Get()._RegisterStaticTypes();
    }();
    (void)started;
}

// count widgets of 20 x 20 in a grid of 100 columns, 2 pixels apart.
struct Scene
{
    explicit Scene(int count)
    {
        Start();
        core = CKelm::CreateCore();
        input = std::static_pointer_cast<CNewInput>(CNewInput::Create([] { return 0u; }));
        InstallWidgetsInputManager(input);
        CKelm::GetServiceSlots().input = input;
        hierarchy = CreateHierarchy(false);
        for (int i = 0; i < count; ++i)
        {
            auto widget = std::dynamic_pointer_cast<CWidget>(
                hierarchy->CreateObject(std::string("w").append(std::to_string(i)), "CWidget", nullptr));
            widget->SetPosition(vec2(float(10 + 22 * (i % 100)), float(10 + 22 * (i / 100))));
            widget->SetWidth(20);
            widget->SetHeight(20);
            widgets.push_back(widget);
        }
    }
    ~Scene()
    {
        widgets.clear();
        hierarchy->Finalize();
        hierarchy.reset();
        input.reset();
        CKelm::ReleaseServiceSlots();
        CKelm::DestroyCore();
    }

    CKelm* core = nullptr;
    std::shared_ptr<CNewInput> input;
    std::shared_ptr<CHierarchy> hierarchy;
    std::vector<std::shared_ptr<CWidget>> widgets;
};

// Two points over two different widgets of the first row.
const vec2 kPoints[2] = {vec2(15, 15), vec2(37, 15)};

void BM_ProcessInputPointerMove(benchmark::State& state)
{
    Scene scene(int(state.range(0)));
    int i = 0;
    for (auto _ : state)
    {
        scene.input->GetLowLevelInput()->OnMouseMove(kPoints[i++ & 1], 0);
        scene.input->ProcessInput(scene.hierarchy);
    }
}

void BM_BruteForceScan_Reference(benchmark::State& state)
{
    Scene scene(int(state.range(0)));
    int i = 0;
    for (auto _ : state)
    {
        const vec2 point = kPoints[i++ & 1];
        std::shared_ptr<CWidget> top;
        for (auto it = scene.widgets.rbegin(); it != scene.widgets.rend(); ++it)
            if ((*it)->IsVisible() && (*it)->IsEnabled() && (*it)->IsPointInside(point))
            {
                top = *it;
                break;
            }
        benchmark::DoNotOptimize(top);
    }
}
} // namespace

BENCHMARK(BM_BruteForceScan_Reference)->Arg(10)->Arg(1000)->Arg(5000);
BENCHMARK(BM_ProcessInputPointerMove)->Arg(10)->Arg(1000)->Arg(5000);

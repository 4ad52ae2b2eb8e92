// Swaying objects: one frame of 200 wavers of 5 elements each (1,000 panels
// moved along x), each waver called through the scene object's virtual
// Update. The demo sways one waver of one element (the hall's banner), so
// this is a scaled-up collection: its budget is 1 % of a 60 Hz frame,
// 167 µs, for all 200 (measured 30-95 µs, quiet to heavily loaded machine;
// at the demo's size the frame's share is under a microsecond, which no
// player can feel). The same work written directly (per waver the same
// three sinf calls of its wave, then 1,000 position writes on the same
// panels) is given beside it as "vs_direct", without a goal: the waver pays
// for a virtual call, its element list and the engine's move of a widget
// per panel (processor time of the thread, median of rounds; BenchTiming.h).
#include "BenchTiming.h"
#include "core/Kelm.h"
#include "game/highlights/HighlightClasses.h"
#include "game/highlights/Waver.h"
#include "objects/ObjectsClasses.h"
#include "reflection/Property.h"
#include "reflection/RttiSystem.h"
#include "scene/Hierarchy.h"
#include "scene/SceneClasses.h"
#include "scene2d/Scene2DClasses.h"
#include "widgets/Panel.h"
#include "widgets/WidgetClasses.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace Tarvo;

namespace
{
constexpr int kWavers = 200;
constexpr int kElements = 5;
constexpr float kStep = 1.0f / 64.0f;

struct SScene
{
    std::shared_ptr<CHierarchy> hierarchy;
    std::vector<CHierarchyObject*> wavers;
    std::vector<CPanel*> panels;
    std::vector<float> rests;
};

bool Set(CRttiClass& object, const std::string& name, const std::string& prefix, const std::string& text)
{
    const std::shared_ptr<IProperty> property = object.FindProperty(name, prefix);
    return property && property->SetFromString(text);
}

SScene& Scene()
{
    static SScene scene = []
    {
        RegisterReflectionClasses();
        RegisterSceneClasses();
        RegisterScene2DClasses();
        RegisterWidgetBaseClasses();
        RegisterWidgetClasses();
        RegisterObjectsClasses();
        RegisterHighlightClasses();
        CRTTISystem::Get()._RegisterStaticTypes();
        SScene made;
        CKelm::CreateCore();
        made.hierarchy = CreateHierarchy(false);
        for (int w = 0; w < kWavers; ++w)
        {
            auto waver = std::dynamic_pointer_cast<CWaver>(
                made.hierarchy->CreateObject("Waver" + std::to_string(w), "CWaver", nullptr));
            if (!waver || !Set(*waver, "Randomize", "", "0.5") || !Set(*waver, "Amplitude", "", "10") ||
                !Set(*waver, "Frequency", "", "0.7") || !Set(*waver, "X", "Affect", "1"))
                return made;
            for (int e = 0; e < kElements; ++e)
            {
                const std::string tag = std::to_string(w) + "_" + std::to_string(e);
                auto panel = std::dynamic_pointer_cast<CPanel>(
                    made.hierarchy->CreateObject("Flag" + tag, "CPanel", nullptr));
                auto element = made.hierarchy->CreateObject("Objects_" + std::to_string(e), "CWaverElement", waver);
                if (!panel || !element)
                    return made;
                panel->SetPosition(vec2(float(e) * 50.0f, float(w) * 3.0f));
                element->FindProperty("Object", "")->SetValue(panel->GetGUID());
                std::static_pointer_cast<CHierarchyObject>(element)->OnLoad();
                made.panels.push_back(panel.get());
                made.rests.push_back(panel->GetPosition().x);
            }
            waver->OnLoad();
            waver->EnterLocation();
            made.wavers.push_back(waver.get());
        }
        return made;
    }();
    return scene;
}

void SwayAll()
{
    for (CHierarchyObject* waver : Scene().wavers)
        waver->Update(kStep);
}

// The same arithmetic and writes without the wavers.
float g_time = 0.0f;
void WriteDirectly()
{
    SScene& scene = Scene();
    g_time += 0.7f * kStep;
    const float x = 6.2831855f * g_time;
    size_t at = 0;
    for (int w = 0; w < kWavers; ++w)
    {
        const float s = std::sin(x) + 0.5f * std::sin(1.0f + 0.5f * x) + 0.25f * std::sin(2.0f + 0.33333f * x);
        const float value = 10.0f * 0.5714286f * s;
        for (int e = 0; e < kElements; ++e, ++at)
        {
            CPanel* const panel = scene.panels[at];
            const vec2& now = panel->GetPosition();
            panel->SetPosition(vec2(scene.rests[at] + value, now.y));
        }
    }
}

void BM_SwayingWavers(benchmark::State& state)
{
    SScene& scene = Scene();
    if (scene.wavers.size() != size_t(kWavers) || scene.panels.size() != size_t(kWavers * kElements))
    {
        state.SkipWithError("the wavers were not made: the measure is void");
        return;
    }
    const float before = scene.panels[7]->GetPosition().x;
    for (int i = 0; i < 8; ++i)
        SwayAll();
    if (scene.panels[7]->GetPosition().x == before)
    {
        state.SkipWithError("the panels do not sway: the measure is void");
        return;
    }
    Bench::SCompareOptions options;
    options.timer = Bench::Timer::ThreadCpu;
    const Bench::SBudget budget = Bench::MeasureBudget(state, SwayAll, options);
    const Bench::SComparison direct = Bench::Compare(state, SwayAll, WriteDirectly, options);
    for (auto _ : state)
        SwayAll();
    budget.Report(state, "budget", "one frame of 200 wavers, 1,000 panels (1 % of a 60 Hz frame; the demo sways one)",
                  167.0);
    direct.Report(state, "vs_direct", "the same sinf calls and 1,000 position writes made directly", 0.0);
}
} // namespace

BENCHMARK(BM_SwayingWavers)->Unit(benchmark::kMicrosecond);

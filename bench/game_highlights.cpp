// Hovered elements: one frame's update of 500 passive elements under the
// pointer, each with its hover highlight made and shown at full strength (the
// highlight settings exist and enable it; the fade-in is over), each called
// through the scene object's virtual Update, on the null renderer. The
// pointer rests on one element at a time in play; five hundred highlights
// stay within 1 % of a 60 Hz frame: the budget is 167 µs (processor time of
// the thread, median of rounds; BenchTiming.h).
//
// BM_FadingElements measures the same elements while every highlight is
// fading (the fade-out made to last longer than the measure), when each frame
// recomputes the highlight's level and colour; same budget.
#include "BenchTiming.h"
#include "core/Kelm.h"
#include "game/items/ItemClasses.h"
#include "game/logic/LogicClasses.h"
#include "game/logic/ObjectHighlightSettings.h"
#include "game/logic/PassiveElement.h"
#include "gfx/GfxRenderer.h"
#include "objects/ObjectsClasses.h"
#include "reflection/Property.h"
#include "reflection/RttiSystem.h"
#include "scene/Hierarchy.h"
#include "scene/SceneClasses.h"
#include "scene2d/Scene2DClasses.h"
#include "widgets/Panel.h"
#include "widgets/WidgetClasses.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

using namespace Tarvo;

namespace
{
constexpr int kObjects = 500;
constexpr float kStep = 1.0f / 64.0f;
// A fade that outlasts the measure: 1e9 steps.
constexpr float kEndlessFade = kStep * 1.0e9f;
// A fade that ends in the first step.
constexpr float kInstantFade = 0.0001f;

struct SScene
{
    std::shared_ptr<IGfxRenderer> renderer;
    std::shared_ptr<CHierarchy> hierarchy;
    std::shared_ptr<CObjectHighlightSettings> settings;
    std::vector<CHierarchyObject*> elements;
};

bool SetValue(CRttiClass& object, const std::string& key, bool value)
{
    const std::shared_ptr<IProperty> property = object.FindProperty(key, "");
    return property && property->SetValue(value);
}
bool SetValue(CRttiClass& object, const std::string& key, float value)
{
    const std::shared_ptr<IProperty> property = object.FindProperty(key, "");
    return property && property->SetValue(value);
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
        RegisterItemClasses();
        RegisterLogicClasses();
        CRTTISystem::Get()._RegisterStaticTypes();
        SScene made;
        CKelm::CreateCore();
        made.renderer = CreateGfxRenderer(nullptr, CKelm::GetCurrent(), RendererType::Null);
        CKelm::GetServiceSlots().renderer = made.renderer;
        made.hierarchy = CreateHierarchy(false);
        made.settings = std::dynamic_pointer_cast<CObjectHighlightSettings>(
            made.hierarchy->CreateObject("Highlights", "CObjectHighlightSettings", nullptr));
        if (!made.settings || !SetValue(*made.settings, "PasiveElement.Enabled", true) ||
            !SetValue(*made.settings, "PasiveElement.FadeOut Time", kEndlessFade))
            return made;
        for (int i = 0; i < kObjects; ++i)
        {
            auto element = std::dynamic_pointer_cast<CPassiveElement>(
                made.hierarchy->CreateObject("Element" + std::to_string(i), "CPassiveElement", nullptr));
            if (!element)
                continue;
            element->SetPosition(vec2(float(i % 25) * 40.0f, float(i / 25) * 30.0f));
            element->SetWidth(40.0f);
            element->SetHeight(30.0f);
            element->SetTextureName("window.png");
            made.elements.push_back(element.get());
        }
        return made;
    }();
    return scene;
}

void UpdateElements()
{
    for (CHierarchyObject* element : Scene().elements)
        element->Update(kStep);
}

// Puts every element under the pointer (a fade-in that ends at once, then
// one step) or takes it away (an endless fade-out).
void SetHovered(bool hovered)
{
    SScene& scene = Scene();
    if (!scene.settings || !SetValue(*scene.settings, "PasiveElement.FadeIn Time", kInstantFade))
        return;
    for (CHierarchyObject* element : scene.elements)
    {
        auto* passive = static_cast<CPassiveElement*>(element);
        if (hovered)
            passive->MouseEnter(nullptr, vec2(0.0f, 0.0f));
        else
            passive->MouseLeave(nullptr, vec2(0.0f, 0.0f));
    }
    UpdateElements();
}

// Every element's highlight exists and is in the phase, at full strength
// when steady.
bool AllInPhase(int phase)
{
    for (CHierarchyObject* object : Scene().elements)
    {
        const SHoverHighlight& highlight = static_cast<CPassiveElement*>(object)->GetHighlight();
        if (!highlight.image || highlight.phase != phase || (phase == SHoverHighlight::kSteady && highlight.level != 1.0f))
            return false;
    }
    return Scene().elements.size() == size_t(kObjects);
}

void BM_HoveredElements(benchmark::State& state)
{
    SetHovered(true);
    if (!AllInPhase(SHoverHighlight::kSteady))
    {
        state.SkipWithError("the elements are not all highlighted: the measure is void");
        return;
    }
    Bench::SCompareOptions options;
    options.timer = Bench::Timer::ThreadCpu;
    const Bench::SBudget result = Bench::MeasureBudget(state, UpdateElements, options);
    for (auto _ : state)
        UpdateElements();
    if (!AllInPhase(SHoverHighlight::kSteady))
        state.SkipWithError("a highlight left its full strength: the measure is void");
    result.Report(state, "budget", "one frame of 500 hovered elements (1 % of a 60 Hz frame)", 167.0);
    state.counters["elements"] = kObjects;
}

void BM_FadingElements(benchmark::State& state)
{
    SetHovered(true);
    SetHovered(false);
    if (!AllInPhase(SHoverHighlight::kFadingOut))
    {
        state.SkipWithError("the highlights are not all fading: the measure is void");
        return;
    }
    Bench::SCompareOptions options;
    options.timer = Bench::Timer::ThreadCpu;
    const Bench::SBudget result = Bench::MeasureBudget(state, UpdateElements, options);
    for (auto _ : state)
        UpdateElements();
    if (!AllInPhase(SHoverHighlight::kFadingOut))
        state.SkipWithError("a highlight stopped fading: the measure is void");
    result.Report(state, "budget", "one frame of 500 fading highlights (1 % of a 60 Hz frame)", 167.0);
    state.counters["elements"] = kObjects;
}
} // namespace

BENCHMARK(BM_HoveredElements)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FadingElements)->Unit(benchmark::kMicrosecond);

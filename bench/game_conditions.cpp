// Conditions against the work they stand for, in one run.
//
// BM_ElementStateConditions: 1,000 CIsAEInStateCondition evaluations (each
// through CCondition::Evaluate, on its own element; half of them hold)
// against the reference of the same 1,000 reference locks and state-name
// comparisons written by hand. The counter "ratio" is conditions /
// reference, processor time of the thread, median of interleaved rounds
// (BenchTiming.h); the goal is at most 1.5.
#include "BenchTiming.h"
#include "core/Kelm.h"
#include "game/logic/ActiveElement.h"
#include "reflection/Property.h"
#include "reflection/Reference.h"
#include "scene/ActionLogic.h"
#include "scene/Hierarchy.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

using namespace Tarvo;

namespace
{
constexpr int kConditions = 1000;

struct SElementScene
{
    std::shared_ptr<CHierarchy> hierarchy;
    std::vector<CCondition*> conditions;
    // The reference: the same elements and names.
    std::vector<reference_ptr<CActiveElement>> references;
    std::vector<std::string> names;
    int holding = 0;
};

void SetText(CRttiClass& object, const std::string& field, const std::string& text)
{
    if (const std::shared_ptr<IProperty> property = object.FindProperty(field, ""))
        property->SetFromString(text);
}

SElementScene& ElementScene()
{
    static SElementScene scene = []
    {
        CKelm::RegisterEngineClasses();
        CKelm::CreateCore();
        SElementScene made;
        made.hierarchy = CreateHierarchy(false);
        for (int i = 0; i < kConditions; ++i)
        {
            const std::string index = std::to_string(i);
            const auto element = std::dynamic_pointer_cast<CActiveElement>(
                made.hierarchy->CreateObject("Element" + index, "CActiveElement", nullptr));
            const auto condition = std::dynamic_pointer_cast<CCondition>(
                made.hierarchy->CreateObject("InState" + index, "CIsAEInStateCondition", nullptr));
            if (!element || !condition)
                continue;
            // Every other condition asks for a state the element is not in.
            const std::string name = i % 2 == 0 ? "Default" : "Open";
            if (const std::shared_ptr<IProperty> property = condition->FindProperty("Active Element", ""))
                property->SetValue(element->GetGUID());
            SetText(*condition, "State name", name);
            made.conditions.push_back(condition.get());
            made.references.emplace_back(element->GetGUID());
            made.names.push_back(name);
        }
        made.holding = kConditions / 2;
        return made;
    }();
    return scene;
}

int EvaluateConditions()
{
    int holding = 0;
    for (CCondition* condition : ElementScene().conditions)
        holding += condition->Evaluate() ? 1 : 0;
    benchmark::DoNotOptimize(holding);
    return holding;
}

int CompareByHand()
{
    SElementScene& scene = ElementScene();
    int holding = 0;
    for (size_t i = 0; i < scene.references.size(); ++i)
    {
        const std::shared_ptr<CActiveElement> element = scene.references[i].lock();
        holding += element && element->GetCurrentState() == scene.names[i] ? 1 : 0;
    }
    benchmark::DoNotOptimize(holding);
    return holding;
}

void BM_ElementStateConditions(benchmark::State& state)
{
    SElementScene& scene = ElementScene();
    if (scene.conditions.size() != size_t(kConditions))
    {
        state.SkipWithError("the conditions were not made");
        return;
    }
    Bench::SCompareOptions options;
    options.timer = Bench::Timer::ThreadCpu;
    const Bench::SComparison result = Bench::Compare(state, EvaluateConditions, CompareByHand, options);
    for (auto _ : state)
        EvaluateConditions();
    if (EvaluateConditions() != scene.holding || CompareByHand() != scene.holding)
        state.SkipWithError("the conditions did not answer as set up: the measure is void");
    result.Report(state, "ratio", "1,000 reference locks and state-name comparisons by hand", 1.5);
    state.counters["conditions"] = kConditions;
}
} // namespace

BENCHMARK(BM_ElementStateConditions)->Unit(benchmark::kMicrosecond);

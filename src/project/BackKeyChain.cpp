/*
 * Keeps the named steps in one list sorted at insertion, so a run just walks it from the front,
 * and holds a single replaceable tutorial query beside it.
 */
#include "project/BackKeyChain.h"

#include <algorithm>
#include <vector>

namespace Tarvo
{
namespace
{
struct SStep
{
    std::string name;
    int order = 0;
    BackKeyStep step;
};

std::vector<SStep>& Steps()
{
    static std::vector<SStep> steps;
    return steps;
}

CurrentTutorialQuery g_tutorialQuery = nullptr;
} // namespace

void InstallBackKeyStep(const std::string& name, int order, BackKeyStep step)
{
    // Comes before the empty check, so installing an empty step under a name removes the old one.
    RemoveBackKeyStep(name);
    if (!step)
        return;
    std::vector<SStep>& steps = Steps();
    // Finds the first greater order: a new 200 among 100, 200, 300 goes in at index 2, behind its
    // equal.
    const auto at = std::upper_bound(steps.begin(), steps.end(), order,
                                     [](int value, const SStep& entry) { return value < entry.order; });
    steps.insert(at, SStep{name, order, std::move(step)});
}

void RemoveBackKeyStep(const std::string& name)
{
    std::vector<SStep>& steps = Steps();
    steps.erase(std::remove_if(steps.begin(), steps.end(), [&](const SStep& entry) { return entry.name == name; }),
                steps.end());
}

bool RunBackKeySteps(bool deviceBack)
{
    // A copy: a step may install or remove steps.
    const std::vector<SStep> steps = Steps();
    // A step removed during this run is still asked; one installed waits for the next run.
    for (const SStep& entry : steps)
        if (entry.step(deviceBack))
            return true;
    return false;
}

void SetCurrentTutorialQuery(CurrentTutorialQuery query)
{
    g_tutorialQuery = query;
}

bool IsTutorialCurrent()
{
    return g_tutorialQuery != nullptr && g_tutorialQuery();
}
} // namespace Tarvo

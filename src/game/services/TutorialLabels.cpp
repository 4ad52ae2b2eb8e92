/*
 * Keeps one plain function pointer as the label source; while it is null, collecting leaves the
 * caller's vector as it was.
 */
#include "game/services/TutorialLabels.h"

namespace Tarvo
{
namespace
{
HiddenObjectLabelSource g_labelSource = nullptr;
} // namespace

void SetHiddenObjectLabelSource(HiddenObjectLabelSource source)
{
    g_labelSource = source;
}

HiddenObjectLabelSource GetHiddenObjectLabelSource()
{
    return g_labelSource;
}

void CollectHiddenObjectLabels(std::vector<std::shared_ptr<CHierarchyObject>>& out)
{
    if (g_labelSource != nullptr)
        g_labelSource(out);
}
} // namespace Tarvo

#pragma once
// The labels of the items of the hidden-object scene that runs now, which a
// tutorial with "HO labels are targets" keeps usable. The hidden-object
// area installs the source at start-up; without it there are none.
//
// Main thread only.
#include <memory>
#include <vector>

namespace Tarvo
{
class CHierarchyObject;

using HiddenObjectLabelSource = void (*)(std::vector<std::shared_ptr<CHierarchyObject>>& out);
void SetHiddenObjectLabelSource(HiddenObjectLabelSource source);
HiddenObjectLabelSource GetHiddenObjectLabelSource();
// Appends the labels (nothing without a source or a running scene).
void CollectHiddenObjectLabels(std::vector<std::shared_ptr<CHierarchyObject>>& out);
} // namespace Tarvo

#pragma once
// The choice among the per-device values of a multi-valued property in the
// XML form of objects. The engine core installs a selector that asks the
// porting manager which of the given platform groups applies to the current
// device (its index in the list, or -1); without a selector the value without
// a group is taken.
#include <functional>
#include <string>
#include <vector>

namespace Tarvo
{
using PropertyGroupSelector = std::function<int(const std::vector<std::string>& groups)>;
void SetPropertyGroupSelector(PropertyGroupSelector selector);
} // namespace Tarvo

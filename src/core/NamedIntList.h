#pragma once
// The value lists of integer fields whose values carry names in the editor.
#include <initializer_list>
#include <memory>
#include <utility>

namespace Tarvo
{
class CDropDownList;

// A drop-down list of 32-bit integers made by the current core (by the
// list's own factory before a core exists), with the entries added in the
// order given; empty when no list can be made.
std::shared_ptr<CDropDownList> CreateNamedIntList(std::initializer_list<std::pair<int, const char*>> entries);
} // namespace Tarvo

#pragma once
// Debug checks of scene classes (the object dumps and the cheat commands are
// operations of CHierarchyObject, scene/HierarchyObject.h).
#include <string>

namespace Tarvo
{
// Logs a framed error (level 0) when a class reports a name other than the
// expected one; nothing when the two are equal.
void AssertClassName(const std::string& expected, const std::string& actual);
} // namespace Tarvo

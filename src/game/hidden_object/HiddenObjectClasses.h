#pragma once
#include <memory>

namespace Tarvo
{
class CClassTypeInfo;

// Adds an event field (group "Events") offering the action classes.
void AddHOEventField(const std::shared_ptr<CClassTypeInfo>& type, const char* name);

// Registers the hidden-object classes (items, instances, the inventory, the
// passed condition and the reset action) and installs the area's answers:
// the HUD's per-frame automatic start and the scenes' question whether a run
// holds the input.
void RegisterHiddenObjectClasses();
} // namespace Tarvo

#pragma once
#include <memory>

namespace Tarvo
{
class CClassTypeInfo;

// The current player's difficulty level as stored (0 casual, 1 advanced, 2
// and 3 expert; other values as they are); -1 without a current player.
int CurrentProfileDifficulty();

// Adds an event field (group "Events") offering the action classes.
void AddHOEventField(const std::shared_ptr<CClassTypeInfo>& type, const char* name);

// Registers the hidden-object classes (items, instances, the inventory, the
// passed condition and the reset action) and installs the area's answers:
// the HUD's per-frame automatic start and the scenes' question whether a run
// holds the input.
void RegisterHiddenObjectClasses();
} // namespace Tarvo

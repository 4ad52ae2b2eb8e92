#pragma once

namespace Tarvo
{
// Registers the game map's classes (map, spots, roads, pointer, progress
// controllers, map actions) and installs the map's answers to the hints and
// the fast forward.
void RegisterMapClasses();
} // namespace Tarvo

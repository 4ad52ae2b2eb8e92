#pragma once
namespace Tarvo
{
// Registers the achievements, their container, the item panel and the
// collect action.
void RegisterAchievementClasses();
} // namespace Tarvo

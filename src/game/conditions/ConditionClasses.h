#pragma once
namespace Tarvo
{
// Registers the concrete conditions: object and widget states, game state and saves.
void RegisterConditionClasses();
} // namespace Tarvo

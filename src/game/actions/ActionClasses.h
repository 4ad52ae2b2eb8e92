#pragma once
namespace Tarvo
{
// Registers the flow-control actions: group, delay, if-else, random choice,
// trigger and custom entry point, function call, value sending, log; and
// the object state and visibility actions.
void RegisterActionClasses();
} // namespace Tarvo

#pragma once
namespace Tarvo
{
// Registers the flow-control actions: group, delay, if-else, random choice,
// trigger and custom entry point, function call, value sending, log.
void RegisterActionClasses();
} // namespace Tarvo

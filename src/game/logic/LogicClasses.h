#pragma once
namespace Tarvo
{
// Registers the classes of playable locations: active elements and locations.
void RegisterLogicClasses();
} // namespace Tarvo

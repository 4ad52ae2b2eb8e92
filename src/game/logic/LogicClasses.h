#pragma once
namespace Tarvo
{
// Registers the classes of playable locations: active and passive elements,
// locations, the highlight settings, and the actions on active elements.
void RegisterLogicClasses();
} // namespace Tarvo

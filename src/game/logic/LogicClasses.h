#pragma once
namespace Tarvo
{
// Registers the classes of playable locations: active and passive elements,
// locations and the highlight settings.
void RegisterLogicClasses();
} // namespace Tarvo

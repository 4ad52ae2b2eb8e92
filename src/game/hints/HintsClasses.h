#pragma once
namespace Tarvo
{
// Registers the hint classes: the hint system.
void RegisterHintsClasses();
} // namespace Tarvo

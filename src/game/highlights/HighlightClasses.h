#pragma once
namespace Tarvo
{
// Registers the highlight classes: wavers, sudden zooms, the
// highlights with their spots and actions, clip windows, eyes and hierarchy
// pointers.
void RegisterHighlightClasses();
} // namespace Tarvo

#pragma once
namespace Tarvo
{
// Registers the highlight classes: wavers, sudden zooms, subtitles,
// tutorials with their action and conditions, the highlights with their
// spots and actions, clip windows, eyes and hierarchy pointers.
void RegisterHighlightClasses();
} // namespace Tarvo

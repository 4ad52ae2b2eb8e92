#pragma once
namespace Tarvo
{
// Registers the highlight classes: wavers and sudden zooms.
void RegisterHighlightClasses();
} // namespace Tarvo

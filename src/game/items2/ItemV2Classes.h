#pragma once
namespace Tarvo
{
// Registers the classes of the second item system, puts its owners into the
// activation table and installs its answers to the objects below: the item
// selected around a use, and the automatic play-through's pick.
void RegisterItemV2Classes();
// Installs what the hint search asks of the second item system.
void InstallItemV2HintAnswers();
} // namespace Tarvo

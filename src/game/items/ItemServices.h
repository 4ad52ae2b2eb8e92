#pragma once
// The inventory's answers to what the logic and game objects below ask
// (IGameObjectServices): whether an item is held, the automatic
// play-through's item use, and ending the shown hint (passed to the hints'
// service). Every other question goes on to the answers installed before
// (the close-ups').
//
// Main thread only.
namespace Tarvo
{
// Installs the answers over the ones installed now; installing them again
// while they are installed changes nothing.
void InstallItemServices();
} // namespace Tarvo

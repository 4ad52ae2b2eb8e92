#pragma once
namespace Tarvo
{
// Registers the item classes (items and the inventory) and installs the
// inventory's answers to the objects below (InstallItemServices).
void RegisterItemClasses();
} // namespace Tarvo

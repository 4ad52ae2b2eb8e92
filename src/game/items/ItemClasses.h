#pragma once
namespace Tarvo
{
// Registers the item classes: items and the inventory.
void RegisterItemClasses();
} // namespace Tarvo

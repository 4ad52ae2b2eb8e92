#pragma once
namespace Tarvo
{
// Registers the game's dialogs, their pages and the dialog actions.
void RegisterGameDialogClasses();
} // namespace Tarvo

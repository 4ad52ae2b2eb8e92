#pragma once
namespace Tarvo
{
// Registers the character classes: the chats with their states and options,
// the chat panel, the action that starts a chat and the reached-state condition.
void RegisterCharacterClasses();
} // namespace Tarvo

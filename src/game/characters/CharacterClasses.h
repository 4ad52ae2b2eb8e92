#pragma once
namespace Tarvo
{
// Registers the character classes: the chats with their states and options,
// the chat panel, the action that starts a chat and the reached-state
// condition; the walking graph, its characters, actions and condition; the
// scene scroller and its action.
void RegisterCharacterClasses();
} // namespace Tarvo

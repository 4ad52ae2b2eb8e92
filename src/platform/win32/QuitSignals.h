#pragma once
// The interrupt (SIGINT) and the termination request (SIGTERM) as a request to
// close the game: the handler only notes the signal, and the window's message
// source turns it into a close message (whose first parameter is the signal),
// so the game ends through its normal shutdown, saving at exit included.
//
// The handlers are the game's own, installed whatever disposition the process
// inherited: a game started in the background of a script inherits an ignored
// interrupt, and would otherwise not hear it at all. SDL is told to leave both
// signals alone. The handler resets itself, so a second interrupt during a
// shutdown that hangs ends the process at once.

namespace Tarvo::Os
{
// Installs the handlers for SIGINT and SIGTERM (again: refreshes them). False
// when a signal could not be set.
bool InstallQuitSignalHandlers();
// The signal noted since the last call (and forgets it); 0 when none.
int TakeQuitSignal();
// "SIGINT", "SIGTERM" or "signal".
const char* QuitSignalName(int signal);
} // namespace Tarvo::Os

#pragma once
// The last word of a process hit by a fatal signal (SIGSEGV, SIGBUS, SIGFPE,
// SIGILL, SIGABRT): the handler writes the signal, "KelmCrash, callstack:" and
// the call stack to standard error and to one further descriptor (the text
// log), using only calls that are safe inside a signal handler, and then ends
// the process by that signal. Nothing of the normal shutdown runs: no exit
// handlers, no destructors, no saving from memory that may be corrupt.

namespace Tarvo::Os
{
// Installs the handler for the five signals, running on an alternate stack of
// the calling thread (so a stack overflow of that thread is reported too).
// Installing again only refreshes it. False when a signal could not be set.
bool InstallCrashSignalHandlers();
// Puts back what was installed before InstallCrashSignalHandlers.
void UninstallCrashSignalHandlers();
// The further descriptor the report goes to besides standard error; -1 for
// none (the default). It must stay open while the handlers are installed.
void SetCrashReportDescriptor(int fd);
} // namespace Tarvo::Os

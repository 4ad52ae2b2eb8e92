#pragma once
// Facts about the running process.
namespace Tarvo::Os
{
int ProcessId();
// True when a debugger (a tracer) is attached to the process.
bool IsDebuggerAttached();
} // namespace Tarvo::Os

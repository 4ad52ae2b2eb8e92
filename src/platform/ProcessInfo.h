#pragma once
// Facts about the running process.
#include <cstdint>

namespace Tarvo::Os
{
int ProcessId();
// True when a debugger (a tracer) is attached to the process.
bool IsDebuggerAttached();
// Gives the heap's free memory back to the system.
void ReleaseFreeMemory();
// The same once a load is over that held a document of the given size for a
// while (a parsed scene file takes several times its size); nothing for
// documents below 4 MiB, whose memory the next load simply takes again.
void ReleaseFreeMemoryAfter(uint64_t documentBytes);
} // namespace Tarvo::Os

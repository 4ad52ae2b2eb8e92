#pragma once
// Facts about the running process.
#include <cstdint>
#include <string>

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

// The operating system's version: the first three numbers of its release
// (0 where it has fewer) and its name with its version text ("Linux #1 SMP
// ..."). False, with zeros and an empty name, when the system cannot say.
struct SOsVersion
{
    int major = 0;
    int minor = 0;
    int build = 0;
    std::string name;
};
bool GetOsVersion(SOsVersion& out);
} // namespace Tarvo::Os

#include "platform/ProcessInfo.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <sys/utsname.h>
#include <unistd.h>

namespace Tarvo::Os
{
int ProcessId()
{
    return int(getpid());
}

bool IsDebuggerAttached()
{
    FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr)
        return false;
    char line[256];
    bool attached = false;
    while (std::fgets(line, sizeof(line), status) != nullptr)
    {
        if (std::strncmp(line, "TracerPid:", 10) == 0)
        {
            attached = std::atoi(line + 10) != 0;
            break;
        }
    }
    std::fclose(status);
    return attached;
}

void ReleaseFreeMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void ReleaseFreeMemoryAfter(uint64_t documentBytes)
{
    constexpr uint64_t kLargeDocument = uint64_t(4) << 20;
    if (documentBytes >= kLargeDocument)
        ReleaseFreeMemory();
}
bool GetOsVersion(SOsVersion& out)
{
    out = SOsVersion();
    utsname system{};
    if (uname(&system) != 0)
        return false;
    std::sscanf(system.release, "%d.%d.%d", &out.major, &out.minor, &out.build);
    out.name = std::string(system.sysname) + " " + system.version;
    return true;
}
} // namespace Tarvo::Os

#include "platform/OsThread.h"

#include <cerrno>
#include <cstring>
#include <pthread.h>
#include <sched.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

namespace Tarvo::Os
{
static_assert(sizeof(pthread_t) <= sizeof(ThreadHandle), "pthread_t must fit a ThreadHandle");

bool StartThread(ThreadEntry entry, void* argument, size_t stackSize, ThreadHandle* handle)
{
    *handle = 0;
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0)
        return false;
    bool ok = true;
    if (stackSize != 0 && pthread_attr_setstacksize(&attr, stackSize) != 0)
        ok = false;
    pthread_t thread{};
    if (ok && pthread_create(&thread, &attr, entry, argument) != 0)
        ok = false;
    pthread_attr_destroy(&attr);
    if (ok)
        *handle = ThreadHandle(thread);
    return ok;
}

bool JoinThread(ThreadHandle handle)
{
    return handle != 0 && pthread_join(pthread_t(handle), nullptr) == 0;
}

void DetachThread(ThreadHandle handle)
{
    if (handle != 0)
        pthread_detach(pthread_t(handle));
}

bool IsCurrentThread(ThreadHandle handle)
{
    return handle != 0 && pthread_equal(pthread_t(handle), pthread_self());
}

uint32_t CurrentThreadId()
{
    static thread_local uint32_t id = uint32_t(syscall(SYS_gettid));
    return id;
}

void SetCurrentThreadName(const char* name)
{
    char shortName[16];
    std::strncpy(shortName, name ? name : "", sizeof(shortName) - 1);
    shortName[sizeof(shortName) - 1] = '\0';
    pthread_setname_np(pthread_self(), shortName);
}

void SleepMilliseconds(uint32_t milliseconds)
{
    SleepNanoseconds(uint64_t(milliseconds) * 1000000u);
}

void SleepNanoseconds(uint64_t nanoseconds)
{
    timespec ts{time_t(nanoseconds / 1000000000u), long(nanoseconds % 1000000000u)};
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR)
    {
    }
}

int LowestProcessProcessor()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(getpid(), sizeof(set), &set) != 0)
        return -1;
    for (int processor = 0; processor < CPU_SETSIZE; ++processor)
        if (CPU_ISSET(processor, &set))
            return processor;
    return -1;
}

bool RestrictCurrentThreadToProcessor(int processor)
{
    if (processor < 0 || processor >= CPU_SETSIZE)
        return false;
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(processor, &set);
    return pthread_setaffinity_np(pthread_self(), sizeof(set), &set) == 0;
}
} // namespace Tarvo::Os

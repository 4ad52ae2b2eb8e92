#pragma once
// Native threads: the only place that talks to pthreads.
#include <cstddef>
#include <cstdint>

namespace Tarvo::Os
{
using ThreadEntry = void* (*)(void*);

// Opaque handle of a native thread; 0 means none.
using ThreadHandle = uint64_t;

// Starts a thread running entry(argument). stackSize 0 means the platform default.
// Returns false (and leaves *handle 0) when the platform refuses.
bool StartThread(ThreadEntry entry, void* argument, size_t stackSize, ThreadHandle* handle);
// Waits until the thread has ended; true when the join succeeded.
bool JoinThread(ThreadHandle handle);
// Lets the thread run on without anyone joining it.
void DetachThread(ThreadHandle handle);
// True when handle is the calling thread.
bool IsCurrentThread(ThreadHandle handle);

// The kernel's id of the calling thread (never 0).
uint32_t CurrentThreadId();
// The lowest processor the process may run on (its main thread's affinity
// set), or -1 when the set cannot be read or is empty.
int LowestProcessProcessor();
// Lets the calling thread run on that one processor only; false when the
// platform refuses.
bool RestrictCurrentThreadToProcessor(int processor);
// Names the calling thread for debuggers (the platform keeps the first 15 bytes).
void SetCurrentThreadName(const char* name);
void SleepMilliseconds(uint32_t milliseconds);
// Sleeps the whole time, also when a signal interrupts the sleep.
void SleepNanoseconds(uint64_t nanoseconds);
} // namespace Tarvo::Os

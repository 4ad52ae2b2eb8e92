#pragma once
// Locks, events, threads and clocks of the kernel. The classes hold their
// platform objects behind pointers, so this header carries no platform types.
#include <cstdint>

namespace Tarvo
{
// A recursive lock: the owning thread may lock it again and must unlock it as often.
class Mutex
{
public:
    Mutex();
    ~Mutex();
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    void Lock();
    void Unlock();

private:
    struct Impl;
    Impl* m_impl;
};

// Locks a Mutex for the lifetime of the guard.
class ScopedLock
{
public:
    explicit ScopedLock(Mutex& mutex) : m_mutex(&mutex) { m_mutex->Lock(); }
    ~ScopedLock() { m_mutex->Unlock(); }
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;

private:
    Mutex* m_mutex;
};

// A signal that threads wait for. Manual-reset events stay signalled until Reset;
// auto-reset events release one waiter and unsignal themselves.
class Event
{
public:
    // Results of Wait.
    enum WaitResult : int
    {
        Signalled = 0,
        Abandoned = 1,
        Failed = 2, // time-out or failure
    };

    Event();
    ~Event();
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // Makes the event; true when it exists afterwards.
    bool Create(bool manualReset, bool initiallySignalled);
    void Close();
    bool IsCreated() const;

    void Set();
    void Reset();
    // Waits without a limit; see WaitResult.
    int Wait();
    // Waits at most the given milliseconds; see WaitResult.
    int Wait(uint32_t milliseconds);

private:
    struct Impl;
    Impl* m_impl;
};

class Thread;
using ThreadFunction = uint32_t (*)(void* userArgument, Thread* thread);

struct ThreadImpl;

// A named thread. Start returns only after the new thread has copied its
// arguments, so they may live on the caller's stack.
class Thread
{
public:
    // Every non-zero stack size is raised to at least this (engine workers need room).
    static constexpr uint32_t kMinimumStackSize = 1u << 20;

    Thread();
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Starts the thread; stackSize 0 means the platform default. False when the
    // platform could not make it; the Thread then stays not created.
    bool Start(ThreadFunction function, uint32_t stackSize, void* userArgument);
    // Waits until the thread has ended. Returns 0 on success, 2 on failure
    // (no thread, or a thread joining itself). The exit code is kept.
    int Join();
    bool IsCreated() const;
    // Forgets the thread without stopping it.
    void Close();
    uint32_t GetId() const;
    // The value the thread function returned (valid after Join).
    uint32_t GetExitCode() const;

    void SetName(const char* name);
    const char* GetName() const;

    static uint32_t GetCurrentId();
    static void Sleep(uint32_t milliseconds);

private:
    ThreadImpl* m_impl;
};

// Milliseconds since the first call of this function (which returns 0); wraps after 2^32 ms.
uint32_t GetElapsedMilliseconds();
// The raw high-resolution counter and its counts per second.
uint64_t GetPerformanceCounter();
uint64_t GetPerformanceFrequency();
} // namespace Tarvo

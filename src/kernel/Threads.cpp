#include "kernel/Threads.h"

#include "platform/Clock.h"
#include "platform/OsThread.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>

namespace Tarvo
{
// ---------------------------------------------------------------- Mutex

struct Mutex::Impl
{
    std::recursive_mutex mutex;
};

Mutex::Mutex() : m_impl(new Impl) {}
Mutex::~Mutex() { delete m_impl; }
void Mutex::Lock() { m_impl->mutex.lock(); }
void Mutex::Unlock() { m_impl->mutex.unlock(); }

// ---------------------------------------------------------------- Event

struct Event::Impl
{
    std::mutex mutex;
    std::condition_variable signal;
    bool created = false;
    bool manualReset = false;
    bool signalled = false;
};

Event::Event() : m_impl(new Impl) {}
Event::~Event() { delete m_impl; }

bool Event::Create(bool manualReset, bool initiallySignalled)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->created = true;
    m_impl->manualReset = manualReset;
    m_impl->signalled = initiallySignalled;
    return true;
}

void Event::Close()
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->created = false;
    m_impl->signalled = false;
    m_impl->signal.notify_all();
}

bool Event::IsCreated() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->created;
}

void Event::Set()
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    if (!m_impl->created)
        return;
    m_impl->signalled = true;
    if (m_impl->manualReset)
        m_impl->signal.notify_all();
    else
        m_impl->signal.notify_one();
}

void Event::Reset()
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->signalled = false;
}

int Event::Wait()
{
    std::unique_lock<std::mutex> lock(m_impl->mutex);
    if (!m_impl->created)
        return Failed;
    m_impl->signal.wait(lock, [this] { return m_impl->signalled || !m_impl->created; });
    if (!m_impl->signalled)
        return Failed; // closed while waiting
    if (!m_impl->manualReset)
        m_impl->signalled = false;
    return Signalled;
}

int Event::Wait(uint32_t milliseconds)
{
    std::unique_lock<std::mutex> lock(m_impl->mutex);
    if (!m_impl->created)
        return Failed;
    const bool woke = m_impl->signal.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                              [this] { return m_impl->signalled || !m_impl->created; });
    if (!woke || !m_impl->signalled)
        return Failed;
    if (!m_impl->manualReset)
        m_impl->signalled = false;
    return Signalled;
}

// ---------------------------------------------------------------- Thread

// What the running thread writes: shared with it, so that a thread function
// which destroys its own Thread object (a worker that ends its owner) still
// has somewhere to leave its exit code.
struct ThreadResult
{
    std::atomic<uint32_t> id{0};
    std::atomic<uint32_t> exitCode{0};
};

struct ThreadImpl
{
    Os::ThreadHandle handle = 0;
    std::shared_ptr<ThreadResult> result = std::make_shared<ThreadResult>();
    char name[64] = {};
};

namespace
{
struct StartRecord
{
    ThreadFunction function;
    void* userArgument;
    Thread* thread;
    ThreadImpl* impl;
    std::atomic<int> resumed; // the starter is done with the Thread object
    std::atomic<int> started; // the new thread is done with the record
};

void* KernelStartRoutine(void* argument)
{
    auto* record = static_cast<StartRecord*>(argument);
    const ThreadFunction function = record->function;
    void* const userArgument = record->userArgument;
    Thread* const thread = record->thread;
    const std::shared_ptr<ThreadResult> result = record->impl->result;
    result->id.store(Os::CurrentThreadId(), std::memory_order_release);
    if (record->impl->name[0] != '\0')
        Os::SetCurrentThreadName(record->impl->name);
    // The thread runs as if created suspended: the function starts only once
    // the starter has kept the handle.
    while (record->resumed.load(std::memory_order_acquire) == 0)
        Os::SleepMilliseconds(0);
    // From here on neither the record nor the Thread object is touched: the
    // starting thread may return, and the function may destroy the object.
    record->started.store(1, std::memory_order_release);

    const uint32_t code = function(userArgument, thread);
    result->exitCode.store(code, std::memory_order_release);
    return nullptr;
}
} // namespace

Thread::Thread() : m_impl(new ThreadImpl) {}

Thread::~Thread()
{
    // A thread still held is let go rather than leaked as a zombie.
    if (m_impl->handle != 0)
        Os::DetachThread(m_impl->handle);
    delete m_impl;
}

bool Thread::Start(ThreadFunction function, uint32_t stackSize, void* userArgument)
{
    if (function == nullptr || m_impl->handle != 0)
        return false;
    size_t size = stackSize;
    if (size != 0 && size < kMinimumStackSize)
        size = kMinimumStackSize;

    StartRecord record{function, userArgument, this, m_impl, {0}, {0}};
    Os::ThreadHandle handle = 0;
    if (!Os::StartThread(&KernelStartRoutine, &record, size, &handle))
        return false;
    m_impl->handle = handle;
    // Nothing of this object is touched after the resume: the function may
    // destroy it.
    record.resumed.store(1, std::memory_order_release);
    while (record.started.load(std::memory_order_acquire) == 0)
        Os::SleepMilliseconds(1);
    return true;
}

int Thread::Join()
{
    if (m_impl->handle == 0 || Os::IsCurrentThread(m_impl->handle))
        return Event::Failed;
    if (!Os::JoinThread(m_impl->handle))
        return Event::Failed;
    m_impl->handle = 0; // a joined thread is gone; its id stays readable
    return Event::Signalled;
}

bool Thread::IsCreated() const { return m_impl->handle != 0; }

void Thread::Close()
{
    if (m_impl->handle != 0)
        Os::DetachThread(m_impl->handle);
    m_impl->handle = 0;
    m_impl->result->id.store(0, std::memory_order_release);
}

uint32_t Thread::GetId() const { return m_impl->result->id.load(std::memory_order_acquire); }
uint32_t Thread::GetExitCode() const { return m_impl->result->exitCode.load(std::memory_order_acquire); }

void Thread::SetName(const char* name)
{
    std::strncpy(m_impl->name, name ? name : "", sizeof(m_impl->name) - 1);
    m_impl->name[sizeof(m_impl->name) - 1] = '\0';
}

const char* Thread::GetName() const { return m_impl->name; }

uint32_t Thread::GetCurrentId() { return Os::CurrentThreadId(); }
void Thread::Sleep(uint32_t milliseconds) { Os::SleepMilliseconds(milliseconds); }

// ---------------------------------------------------------------- Clocks

uint32_t GetElapsedMilliseconds()
{
    static const uint64_t start = Os::MonotonicNanoseconds() / 1000000u;
    return uint32_t(Os::MonotonicNanoseconds() / 1000000u - start);
}

uint64_t GetPerformanceCounter() { return Os::MonotonicNanoseconds(); }
uint64_t GetPerformanceFrequency() { return Os::kMonotonicFrequency; }
} // namespace Tarvo

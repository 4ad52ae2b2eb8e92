#pragma once
// The queue of delayed calls behind Platform::PostTask and friends. Kept in its
// own header so that tests can use private instances.
#include "kernel/Threads.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>

namespace Tarvo::Platform
{
class DispatchQueue
{
public:
    DispatchQueue();
    // Pending calls are dropped without being called; when there are any,
    // "Dispatcher: There are non-dispatched events left!" is logged once.
    ~DispatchQueue();
    DispatchQueue(const DispatchQueue&) = delete;
    DispatchQueue& operator=(const DispatchQueue&) = delete;

    // Queues task to run at the first Dispatch at least delayMs from now.
    // False (nothing queued) when task is empty.
    bool Post(std::function<void()> task, uint32_t delayMs);
    // While paused, due times stand still: Resume moves every pending due time
    // later by the length of the pause. Pausing twice keeps the first start.
    // Dispatch does not look at the pause.
    void Pause();
    void Resume();
    // Runs every task that is due, in posting order, on the calling thread and
    // with no lock held. Tasks posted meanwhile run at a later Dispatch.
    void Dispatch();

    // The queue's clock in milliseconds.
    uint64_t GetTimeMs() const;
    size_t GetPendingCount() const;

private:
    struct Item
    {
        std::function<void()> task;
        uint64_t dueMs;
    };

    std::list<Item> m_items;
    uint64_t m_frequency;
    uint64_t m_pausedAtMs = 0;
    std::atomic<bool> m_paused{false};
    mutable Mutex m_mutex;
};
} // namespace Tarvo::Platform

#pragma once
// Holds every worker of the process's worker pool while the object lives, and
// optionally fills its queue as well, so that tests can show what happens to
// work the pool cannot start (or cannot take) at once.
#include "kernel/WorkerPool.h"

#include "support/Gate.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace Tarvo::Test
{
class BusyPool
{
public:
    explicit BusyPool(bool fillQueue) : m_pool(WorkerPool::Shared())
    {
        const uint32_t workers = m_pool->GetWorkerCount();
        for (uint32_t index = 0; index < workers; ++index)
        {
            m_jobs.push_back(m_pool->Submit([this] {
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    ++m_held;
                }
                m_heldChanged.notify_all();
                m_release.Wait();
            }));
        }
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_heldChanged.wait(lock, [&] { return m_held == workers; });
        }
        if (fillQueue)
        {
            while (std::shared_ptr<PoolJob> filler = m_pool->Submit([] {}))
                m_jobs.push_back(filler);
        }
    }
    ~BusyPool()
    {
        m_release.Open();
        for (const auto& job : m_jobs)
            job->Wait();
    }
    BusyPool(const BusyPool&) = delete;
    BusyPool& operator=(const BusyPool&) = delete;

private:
    std::shared_ptr<WorkerPool> m_pool;
    std::vector<std::shared_ptr<PoolJob>> m_jobs;
    Gate m_release;
    std::mutex m_mutex;
    std::condition_variable m_heldChanged;
    uint32_t m_held = 0;
};
} // namespace Tarvo::Test

#include "kernel/WorkerPool.h"

#include "kernel/Log.h"
#include "kernel/Threads.h"
#include "platform/OsThread.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Tarvo
{
namespace
{
enum class Phase
{
    Queued,
    Running,
    Done,
    Withdrawn,
};

// The pool whose worker is the calling thread (null elsewhere).
thread_local const WorkerPoolCore* t_poolCore = nullptr;
} // namespace

struct PoolJob::State
{
    WorkerPool::Job function;
    WorkerPool::LaneId lane = WorkerPool::kNoLane;
    // Kept so that a job can be taken back from its queue even when the pool
    // object has gone.
    std::shared_ptr<WorkerPoolCore> core;

    // Queued -> Running and Queued -> Withdrawn happen under the pool's lock
    // (together with leaving the queue); the end is announced under doneMutex.
    std::atomic<Phase> phase{Phase::Queued};
    std::mutex doneMutex;
    std::condition_variable done;
    std::thread::id runner;

    void Finish(Phase end)
    {
        {
            std::lock_guard<std::mutex> lock(doneMutex);
            phase.store(end, std::memory_order_release);
        }
        done.notify_all();
    }
};

struct WorkerPoolCore
{
    mutable std::mutex mutex;
    std::condition_variable workAvailable;
    std::deque<std::shared_ptr<PoolJob::State>> queue;
    // Lanes with a job running now.
    std::vector<WorkerPool::LaneId> busyLanes;
    size_t capacity = 0;
    uint32_t workers = 0;
    bool accepting = true;
    bool stopping = false;

    // Serialises shutdowns; owns the threads.
    std::mutex shutdownMutex;
    std::vector<std::unique_ptr<Thread>> threads;

    // Refuses new jobs; the workers end once the queue is empty.
    void Stop()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            accepting = false;
            stopping = true;
        }
        workAvailable.notify_all();
    }

    bool IsLaneBusy(WorkerPool::LaneId lane) const
    {
        return lane != WorkerPool::kNoLane &&
               std::find(busyLanes.begin(), busyLanes.end(), lane) != busyLanes.end();
    }

    // Under the lock: takes the first queued job whose lane is free, marking it
    // running. Null when none can start now.
    std::shared_ptr<PoolJob::State> TakeRunnable()
    {
        for (auto it = queue.begin(); it != queue.end(); ++it)
        {
            if (IsLaneBusy((*it)->lane))
                continue;
            std::shared_ptr<PoolJob::State> job = std::move(*it);
            queue.erase(it);
            if (job->lane != WorkerPool::kNoLane)
                busyLanes.push_back(job->lane);
            job->runner = std::this_thread::get_id();
            job->phase.store(Phase::Running, std::memory_order_release);
            return job;
        }
        return nullptr;
    }

    // Runs a job taken with TakeRunnable, on the calling thread, without the lock.
    void Run(const std::shared_ptr<PoolJob::State>& job)
    {
        WorkerPool::Job function = std::move(job->function);
        try
        {
            function();
        }
        catch (const std::exception& error)
        {
            TARVO_LOG_ERROR(0, "Worker job stopped by an exception: %s", error.what());
        }
        catch (...)
        {
            TARVO_LOG_ERROR(0, "Worker job stopped by an unknown exception");
        }
        // What the job holds goes before anyone hears that it has ended.
        function = nullptr;
        if (job->lane != WorkerPool::kNoLane)
        {
            {
                std::lock_guard<std::mutex> lock(mutex);
                busyLanes.erase(std::find(busyLanes.begin(), busyLanes.end(), job->lane));
            }
            // The lane's next job may start now.
            workAvailable.notify_all();
        }
        job->Finish(Phase::Done);
    }
};

namespace
{
struct WorkerStart
{
    std::shared_ptr<WorkerPoolCore> core;
    std::string name;
};

uint32_t WorkerMain(void* argument, Thread*)
{
    // The worker owns its start record and keeps the core alive, so a pool let
    // go by its own worker still drains its queue.
    std::unique_ptr<WorkerStart> start(static_cast<WorkerStart*>(argument));
    WorkerPoolCore& core = *start->core;
    t_poolCore = &core;
    for (;;)
    {
        std::shared_ptr<PoolJob::State> job;
        {
            std::unique_lock<std::mutex> lock(core.mutex);
            core.workAvailable.wait(lock, [&] {
                job = core.TakeRunnable();
                return job != nullptr || (core.stopping && core.queue.empty());
            });
        }
        if (!job)
            break;
        core.Run(job);
        job.reset();
        // A job may have named the thread after its work.
        Os::SetCurrentThreadName(start->name.c_str());
    }
    t_poolCore = nullptr;
    return 0;
}
} // namespace

// ---------------------------------------------------------------- PoolJob

PoolJob::PoolJob(std::shared_ptr<State> state) : m_state(std::move(state)) {}

bool PoolJob::Withdraw()
{
    State& state = *m_state;
    WorkerPool::Job released;
    {
        std::lock_guard<std::mutex> lock(state.core->mutex);
        if (state.phase.load(std::memory_order_acquire) != Phase::Queued)
            return false;
        auto& queue = state.core->queue;
        queue.erase(std::find(queue.begin(), queue.end(), m_state));
        released = std::move(state.function);
    }
    released = nullptr; // outside the lock: its captures may do anything
    state.Finish(Phase::Withdrawn);
    return true;
}

bool PoolJob::Wait()
{
    State& state = *m_state;
    WorkerPoolCore& core = *state.core;
    if (t_poolCore == &core && state.lane == WorkerPool::kNoLane)
    {
        // On a worker of the same pool: run a job nobody has started here
        // rather than wait for a worker that may never come free.
        bool taken = false;
        {
            std::lock_guard<std::mutex> lock(core.mutex);
            if (state.phase.load(std::memory_order_acquire) == Phase::Queued)
            {
                core.queue.erase(std::find(core.queue.begin(), core.queue.end(), m_state));
                state.runner = std::this_thread::get_id();
                state.phase.store(Phase::Running, std::memory_order_release);
                taken = true;
            }
        }
        if (taken)
        {
            core.Run(m_state);
            return true;
        }
    }
    {
        std::lock_guard<std::mutex> lock(core.mutex);
        if (state.phase.load(std::memory_order_acquire) == Phase::Running &&
            state.runner == std::this_thread::get_id())
        {
            TARVO_LOG_ERROR(0, "A worker job cannot wait for itself; not waiting");
            return false;
        }
    }
    std::unique_lock<std::mutex> lock(state.doneMutex);
    state.done.wait(lock, [&state] {
        const Phase phase = state.phase.load(std::memory_order_acquire);
        return phase == Phase::Done || phase == Phase::Withdrawn;
    });
    return state.phase.load(std::memory_order_acquire) == Phase::Done;
}

bool PoolJob::IsDone() const
{
    const Phase phase = m_state->phase.load(std::memory_order_acquire);
    return phase == Phase::Done || phase == Phase::Withdrawn;
}

// ---------------------------------------------------------------- WorkerPool

WorkerPool::WorkerPool(uint32_t workerCount, size_t queueCapacity, const char* namePrefix)
    : m_core(std::make_shared<WorkerPoolCore>())
{
    m_core->capacity = queueCapacity;
    std::lock_guard<std::mutex> shutdownLock(m_core->shutdownMutex);
    for (uint32_t index = 0; index < workerCount; ++index)
    {
        char name[32];
        std::snprintf(name, sizeof(name), "%s %u", namePrefix ? namePrefix : "Worker", index + 1);
        auto thread = std::make_unique<Thread>();
        thread->SetName(name);
        auto* start = new WorkerStart{m_core, name};
        if (!thread->Start(&WorkerMain, kStackSize, start))
        {
            delete start;
            TARVO_LOG_ERROR(0, "Could not start worker thread %s", name);
            continue;
        }
        m_core->threads.push_back(std::move(thread));
    }
    std::lock_guard<std::mutex> lock(m_core->mutex);
    m_core->workers = uint32_t(m_core->threads.size());
}

WorkerPool::~WorkerPool()
{
    if (!IsPoolThread())
    {
        Shutdown();
        return;
    }
    // Let go by one of its own workers, which cannot join itself: the workers
    // are let go instead; each holds the core and ends once the queue is empty.
    std::lock_guard<std::mutex> shutdownLock(m_core->shutdownMutex);
    m_core->Stop();
    for (auto& thread : m_core->threads)
        thread->Close();
    m_core->threads.clear();
}

namespace
{
struct SharedPool
{
    std::mutex mutex;
    std::shared_ptr<WorkerPool> pool;
};

SharedPool& SharedHolder()
{
    // Never destroyed: workers of a pool nobody shut down may still run while
    // the process exits.
    static SharedPool* const holder = new SharedPool;
    return *holder;
}
} // namespace

std::shared_ptr<WorkerPool> WorkerPool::Shared()
{
    SharedPool& holder = SharedHolder();
    std::lock_guard<std::mutex> lock(holder.mutex);
    if (!holder.pool)
    {
        const uint32_t cores = std::thread::hardware_concurrency();
        const uint32_t workers = std::clamp<uint32_t>(cores, 4u, 8u);
        holder.pool = std::make_shared<WorkerPool>(workers, kSharedQueueCapacity);
    }
    return holder.pool;
}

bool WorkerPool::ShutdownShared()
{
    SharedPool& holder = SharedHolder();
    std::shared_ptr<WorkerPool> pool;
    {
        std::lock_guard<std::mutex> lock(holder.mutex);
        if (!holder.pool)
            return true;
        if (holder.pool->IsPoolThread())
        {
            TARVO_LOG_ERROR(0, "The worker pool cannot be shut down from one of its own threads");
            return false;
        }
        pool = std::move(holder.pool);
    }
    // Without the holder's lock: a draining job may ask for the (new) pool.
    return pool->Shutdown();
}

WorkerPool::LaneId WorkerPool::NewLane()
{
    static std::atomic<LaneId> next{kNoLane + 1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

std::shared_ptr<PoolJob> WorkerPool::Submit(Job job, LaneId lane)
{
    if (!job)
        return nullptr;
    auto state = std::make_shared<PoolJob::State>();
    state->function = std::move(job);
    state->lane = lane;
    state->core = m_core;
    bool queued = false;
    {
        std::lock_guard<std::mutex> lock(m_core->mutex);
        if (m_core->accepting && m_core->workers != 0 && m_core->queue.size() < m_core->capacity)
        {
            m_core->queue.push_back(state);
            queued = true;
        }
    }
    if (!queued)
        return nullptr; // the job goes here, outside the lock: its captures may do anything
    // One job more wants one worker: an idle one wakes (one that finds its
    // lane busy waits for the lane's end, which wakes them all); with none
    // idle, a worker takes it when it looks at the queue again.
    m_core->workAvailable.notify_one();
    return std::make_shared<PoolJob>(std::move(state));
}

bool WorkerPool::Shutdown()
{
    if (IsPoolThread())
    {
        TARVO_LOG_ERROR(0, "A worker pool cannot be shut down from one of its own threads");
        return false;
    }
    std::lock_guard<std::mutex> shutdownLock(m_core->shutdownMutex);
    m_core->Stop();
    for (auto& thread : m_core->threads)
        thread->Join();
    m_core->threads.clear();
    std::lock_guard<std::mutex> lock(m_core->mutex);
    m_core->workers = 0;
    return true;
}

bool WorkerPool::IsPoolThread() const
{
    return t_poolCore == m_core.get();
}

uint32_t WorkerPool::GetWorkerCount() const
{
    std::lock_guard<std::mutex> lock(m_core->mutex);
    return m_core->workers;
}

size_t WorkerPool::GetQueuedCount() const
{
    std::lock_guard<std::mutex> lock(m_core->mutex);
    return m_core->queue.size();
}

size_t WorkerPool::GetQueueCapacity() const
{
    return m_core->capacity;
}
} // namespace Tarvo

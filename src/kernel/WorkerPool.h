#pragma once
// The engine's worker pool: a fixed set of kernel threads (stacks of
// kStackSize, never less than 1 MiB) that run submitted jobs. Nothing else in
// the engine makes a thread per job: the I/O manager's loads and saves, the
// asynchronous tasks and the split halves of large package reads all run here.
//
// Guarantees:
// - The queue is bounded. Submit never blocks and never grows the queue past
//   its capacity: when the queue is full (or the pool no longer takes jobs) it
//   returns null and the caller decides (run the job itself, or report that
//   the work could not start). So a job may submit further jobs without ever
//   waiting for a worker, and cannot deadlock the pool that way.
// - Lanes: jobs submitted to the same lane run one after another, in the order
//   of submission, never overlapping; jobs of different lanes (and jobs
//   without a lane) run concurrently. A waiting lane job does not hold up the
//   jobs queued behind it in other lanes.
// - Shutdown refuses new jobs, runs every job already queued, and joins every
//   worker. It is refused (logged, false) on one of the pool's own threads,
//   which could never join itself.
// - A job that throws is logged; the worker goes on with the next job.
//
// The process's pool (Shared) is made on first use, so code that runs without
// the engine core (tests, tools, the package reader on its own) always has a
// usable pool. The core's start-up asks for it before making its services, and
// its shutdown joins it with ShutdownShared after every asynchronous task and
// I/O job has ended; a later Shared makes a fresh pool. Without a core the pool
// lives until the process ends (its idle workers end with it).
//
// A job that blocks for long (an asynchronous task behind a loading screen)
// keeps its worker for that time: the shared pool has more workers than the
// engine ever keeps busy at once (one load or save, a few tasks, read halves).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace Tarvo
{
struct WorkerPoolCore;

// One submitted job. It can be waited for, or taken back while no worker has
// started it.
class PoolJob
{
public:
    // Returns once the job has run (true) or was taken back (false). On a
    // thread of the same pool a job that has not started yet and has no lane is
    // run right here instead, so a job waiting for a job it submitted cannot
    // deadlock a busy pool. Waiting on the job's own thread is refused (logged,
    // false).
    bool Wait();
    // Takes the job back when no worker has started it: true, and it will
    // never run (its function is released here). False once it has started.
    bool Withdraw();
    // True once the job has run or was taken back.
    bool IsDone() const;

    struct State;
    explicit PoolJob(std::shared_ptr<State> state);

private:
    std::shared_ptr<State> m_state;
};

class WorkerPool
{
public:
    using Job = std::function<void()>;
    // Jobs with the same lane run strictly one after another.
    using LaneId = uint32_t;
    static constexpr LaneId kNoLane = 0;
    // As large as the platform's usual default: scene loads and task functions
    // recurse deeply.
    static constexpr uint32_t kStackSize = 8u << 20;
    // The shared pool's queue holds at most this many jobs not yet started.
    static constexpr size_t kSharedQueueCapacity = 64;

    // Starts the workers at once; their threads are named namePrefix and a
    // number. Workers that cannot be made are logged; a pool without any
    // worker refuses every job.
    WorkerPool(uint32_t workerCount, size_t queueCapacity, const char* namePrefix = "Worker");
    // Shuts down (see Shutdown). On one of its own threads it cannot join: the
    // workers are then let go and finish the queue on their own.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // The process's pool: the one alive, else a new one. Thread-safe.
    static std::shared_ptr<WorkerPool> Shared();
    // Shuts the process's pool down and forgets it. False (logged, nothing
    // done) on a thread of that pool.
    static bool ShutdownShared();

    // A new lane, unique in the process and usable with any pool.
    static LaneId NewLane();

    // Queues the job; null (the job is released, not run) when it is empty,
    // the queue is full, the pool has no worker, or the pool is shutting down.
    std::shared_ptr<PoolJob> Submit(Job job, LaneId lane = kNoLane);

    // Refuses new jobs, runs every queued job, joins every worker. True once the
    // workers are joined (also for a pool already shut down); false (logged)
    // on one of this pool's threads.
    bool Shutdown();

    // True on one of this pool's worker threads.
    bool IsPoolThread() const;
    // Workers started; 0 once the pool is shut down.
    uint32_t GetWorkerCount() const;
    // Jobs queued and not yet started.
    size_t GetQueuedCount() const;
    size_t GetQueueCapacity() const;

private:
    std::shared_ptr<WorkerPoolCore> m_core;
};
} // namespace Tarvo

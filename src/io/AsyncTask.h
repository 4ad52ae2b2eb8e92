#pragma once
// Asynchronous tasks: one function run once on a worker of the kernel's pool,
// which the starting thread can poll, wait for or ask to cancel; an optional
// finish function runs on the same thread when the task function has returned.
// The game runs long loads behind a loading screen this way. A task keeps its
// worker until it has finished.
#include <cstdint>
#include <functional>
#include <memory>

namespace Tarvo
{
class IAsyncTask;

// The task function and the finish function both receive the task, through
// which the task function polls IsCancelRequested.
using AsyncTaskFunction = std::function<void(const std::shared_ptr<IAsyncTask>&)>;

class IAsyncTask
{
public:
    virtual ~IAsyncTask() = default;

    // Stores the task function and whether it may be cancelled; ignored once started.
    virtual void SetTask(AsyncTaskFunction function, bool cancellable) = 0;
    // Stores the finish function; ignored once started.
    virtual void SetOnFinished(AsyncTaskFunction function) = 0;
    // Starts the task and stores the value as its result. Returns once the task
    // thread has taken the functions (while every worker is busy, that waits
    // until one comes free). False (and logged) for a task started
    // before, even a finished one: a task object runs once. False without a
    // task function, and false (the task can be started again) when the worker
    // pool takes no more jobs.
    virtual bool RunAsync(int32_t result) = 0;
    // Asks a started, cancellable task to stop; the task function decides when.
    virtual void Cancel() = 0;
    // True while the task function runs (not while the finish function runs).
    virtual bool IsExecuting() = 0;
    // Returns once the finish function has run; at once for a task never started.
    virtual void Wait() = 0;
    virtual bool IsCancellable() = 0;
    virtual bool IsCancelRequested() = 0;
    // The value given to RunAsync (0 after a failed start).
    virtual int32_t GetResult() = 0;
};

class CAsyncTask : public IAsyncTask, public std::enable_shared_from_this<CAsyncTask>
{
    struct PassKey
    {
        explicit PassKey() = default;
    };

public:
    // Tasks live in shared pointers: the task's job holds one while it runs,
    // so a task whose every other holder let go still finishes (and is then
    // destroyed on its own thread).
    static std::shared_ptr<CAsyncTask> Create();

    // Returns once every task started in this process has run its finish
    // function and let go of itself. Shutdown calls it before releasing the
    // services that tasks use. On a task thread (whose own task can never
    // finish while it waits) it logs and returns at once.
    static void WaitForOutstandingTasks();

    explicit CAsyncTask(PassKey);
    ~CAsyncTask() override;
    CAsyncTask(const CAsyncTask&) = delete;
    CAsyncTask& operator=(const CAsyncTask&) = delete;

    void SetTask(AsyncTaskFunction function, bool cancellable) override;
    void SetOnFinished(AsyncTaskFunction function) override;
    bool RunAsync(int32_t result) override;
    void Cancel() override;
    bool IsExecuting() override;
    // On the task's own thread waiting could never end: logged, returns at once.
    void Wait() override;
    bool IsCancellable() override;
    bool IsCancelRequested() override;
    int32_t GetResult() override;

private:
    struct Impl;
    static void Run(std::shared_ptr<CAsyncTask> self);

    std::unique_ptr<Impl> m_impl;
};
} // namespace Tarvo

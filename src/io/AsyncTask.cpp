#include "io/AsyncTask.h"

#include "kernel/Log.h"
#include "kernel/WorkerPool.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>

namespace Tarvo
{
namespace
{
// The task running on the calling thread (null elsewhere).
thread_local const CAsyncTask* t_currentTask = nullptr;

// Tasks started and not yet done with, process-wide.
struct OutstandingTasks
{
    std::mutex mutex;
    std::condition_variable done;
    size_t count = 0;

    void Add()
    {
        std::lock_guard<std::mutex> lock(mutex);
        ++count;
    }
    void Remove()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            --count;
        }
        done.notify_all();
    }
};

OutstandingTasks& Outstanding()
{
    // Never destroyed: a task thread may still leave it while the process exits.
    static OutstandingTasks* const tasks = new OutstandingTasks;
    return *tasks;
}
} // namespace

struct CAsyncTask::Impl
{
    std::mutex mutex;
    std::condition_variable signal;
    // Under the mutex.
    AsyncTaskFunction task;
    AsyncTaskFunction finish;
    bool startSignalled = false;  // the task thread has taken the functions
    bool finishSignalled = false; // the finish function has run

    // Read from any thread without the lock.
    std::atomic<bool> started{false};
    std::atomic<bool> cancellable{false};
    std::atomic<bool> cancelRequested{false};
    std::atomic<bool> executing{false};
    std::atomic<int32_t> result{0};
};

std::shared_ptr<CAsyncTask> CAsyncTask::Create()
{
    return std::make_shared<CAsyncTask>(PassKey{});
}

CAsyncTask::CAsyncTask(PassKey) : m_impl(std::make_unique<Impl>()) {}

// The task cannot be running here: its job holds it alive. When the job
// dropped the last reference, this runs on the job's worker.
CAsyncTask::~CAsyncTask() = default;

void CAsyncTask::SetTask(AsyncTaskFunction function, bool cancellable)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    if (m_impl->started.load())
        return;
    m_impl->task = std::move(function);
    m_impl->cancellable.store(cancellable);
}

void CAsyncTask::SetOnFinished(AsyncTaskFunction function)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    if (m_impl->started.load())
        return;
    m_impl->finish = std::move(function);
}

bool CAsyncTask::RunAsync(int32_t result)
{
    Impl& impl = *m_impl;
    // Held until the start is over, so the task cannot go away under it.
    const std::shared_ptr<CAsyncTask> self = shared_from_this();
    {
        std::lock_guard<std::mutex> lock(impl.mutex);
        if (impl.started.load())
        {
            TARVO_LOG_ERROR(0, "Failed to run async task. Task is already running.");
            return false;
        }
        if (!impl.task)
            return false;
        impl.startSignalled = false;
        impl.finishSignalled = false;
        impl.started.store(true);
        impl.result.store(result);
    }

    Outstanding().Add();
    // The task runs on the worker pool, whose stacks are megabytes large: task
    // functions load whole projects, which a small fixed stack such as 64 KiB
    // would overflow. The job moves its reference into Run, so the task goes
    // (on the worker) before it counts as done with.
    const std::shared_ptr<PoolJob> job =
        WorkerPool::Shared()->Submit([task = self]() mutable { Run(std::move(task)); });
    if (!job)
    {
        {
            std::lock_guard<std::mutex> lock(impl.mutex);
            impl.started.store(false);
            impl.result.store(0);
        }
        impl.signal.notify_all();
        Outstanding().Remove();
        return false; // the task can be started again
    }

    std::unique_lock<std::mutex> lock(impl.mutex);
    impl.signal.wait(lock, [&impl] { return impl.startSignalled; });
    return true;
}

void CAsyncTask::Run(std::shared_ptr<CAsyncTask> self)
{
    std::shared_ptr<CAsyncTask> task = std::move(self);
    Impl& impl = *task->m_impl;
    t_currentTask = task.get();

    AsyncTaskFunction function;
    AsyncTaskFunction finish;
    {
        std::lock_guard<std::mutex> lock(impl.mutex);
        function = std::move(impl.task);
        finish = std::move(impl.finish);
        impl.task = nullptr;
        impl.finish = nullptr;
        impl.executing.store(true);
        impl.startSignalled = true;
    }
    impl.signal.notify_all();

    std::shared_ptr<IAsyncTask> asInterface = task;
    try
    {
        function(asInterface);
    }
    catch (const std::exception& error)
    {
        TARVO_LOG_ERROR(0, "Async task stopped by an exception: %s", error.what());
    }
    impl.executing.store(false);

    if (finish)
    {
        try
        {
            finish(asInterface);
        }
        catch (const std::exception& error)
        {
            TARVO_LOG_ERROR(0, "Finish function of an async task stopped by an exception: %s", error.what());
        }
    }

    {
        std::lock_guard<std::mutex> lock(impl.mutex);
        impl.finishSignalled = true;
    }
    impl.signal.notify_all();

    t_currentTask = nullptr;
    // The functions and the references go now; when this thread held the last
    // one, the task is destroyed here (and must not be touched afterwards).
    function = nullptr;
    finish = nullptr;
    asInterface.reset();
    task.reset();
    Outstanding().Remove();
}

void CAsyncTask::Cancel()
{
    if (m_impl->started.load() && m_impl->cancellable.load())
        m_impl->cancelRequested.store(true);
}

bool CAsyncTask::IsExecuting()
{
    return m_impl->executing.load();
}

void CAsyncTask::Wait()
{
    if (t_currentTask == this)
    {
        TARVO_LOG_ERROR(0, "An async task cannot wait for itself on its own thread; not waiting");
        return;
    }
    Impl& impl = *m_impl;
    std::unique_lock<std::mutex> lock(impl.mutex);
    impl.signal.wait(lock, [&impl] { return !impl.started.load() || impl.finishSignalled; });
}

bool CAsyncTask::IsCancellable()
{
    return m_impl->cancellable.load();
}
bool CAsyncTask::IsCancelRequested()
{
    return m_impl->cancelRequested.load();
}
int32_t CAsyncTask::GetResult()
{
    return m_impl->result.load();
}

void CAsyncTask::WaitForOutstandingTasks()
{
    if (t_currentTask != nullptr)
    {
        TARVO_LOG_ERROR(0, "Waiting for every async task on a task thread would never end; not waiting");
        return;
    }
    OutstandingTasks& tasks = Outstanding();
    std::unique_lock<std::mutex> lock(tasks.mutex);
    tasks.done.wait(lock, [&tasks] { return tasks.count == 0; });
}
} // namespace Tarvo

// Asynchronous tasks: one run per task object on a thread of its own, result,
// cancel requests, waiting, the finish function, the task's life after every
// outside holder let go, and waiting for every outstanding task.
#include "io/AsyncTask.h"

#include "support/BusyPool.h"
#include "support/Gate.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

namespace Tarvo
{
namespace
{
using Test::LogCapture;

using Test::BusyPool;
using Test::Gate;

// Long enough for a wait that does not wait to come back; a correct wait never
// comes back within it, so this never decides a pass.
constexpr auto kStillBlocked = std::chrono::milliseconds(50);

TEST(AsyncTask, RunsOnceOnItsOwnThreadThenFinishes)
{
    const std::shared_ptr<IAsyncTask> task = CAsyncTask::Create();
    // Everything below is written on the task thread and read after Wait.
    int taskRuns = 0;
    int finishRuns = 0;
    bool executingInTask = false;
    bool executingInFinish = true;
    const IAsyncTask* handedToTask = nullptr;
    std::thread::id taskThread;
    std::thread::id finishThread;
    Gate release;

    task->SetTask(
        [&](const std::shared_ptr<IAsyncTask>& self)
        {
            ++taskRuns;
            handedToTask = self.get();
            taskThread = std::this_thread::get_id();
            executingInTask = self->IsExecuting();
            release.Wait();
        },
        false);
    task->SetOnFinished(
        [&](const std::shared_ptr<IAsyncTask>& self)
        {
            ++finishRuns;
            finishThread = std::this_thread::get_id();
            executingInFinish = self->IsExecuting();
        });
    EXPECT_FALSE(task->IsExecuting());

    ASSERT_TRUE(task->RunAsync(7));
    EXPECT_EQ(task->GetResult(), 7);
    EXPECT_TRUE(task->IsExecuting()); // held in its function by the gate
    release.Open();
    task->Wait();
    task->Wait(); // again: returns at once

    EXPECT_FALSE(task->IsExecuting());
    EXPECT_EQ(taskRuns, 1);
    EXPECT_EQ(finishRuns, 1);
    EXPECT_EQ(handedToTask, task.get());
    EXPECT_TRUE(executingInTask);
    EXPECT_FALSE(executingInFinish);
    EXPECT_NE(taskThread, std::this_thread::get_id());
    EXPECT_EQ(finishThread, taskThread);

    // A task object runs once: a second start is refused and changes nothing,
    // and its settings are frozen.
    LogCapture log;
    task->SetTask([](const std::shared_ptr<IAsyncTask>&) {}, true);
    EXPECT_FALSE(task->RunAsync(9));
    EXPECT_EQ(log.Count("Failed to run async task. Task is already running."), 1u);
    EXPECT_EQ(task->GetResult(), 7);
    EXPECT_FALSE(task->IsCancellable());
    task->Wait();
    EXPECT_EQ(taskRuns, 1);
    EXPECT_EQ(finishRuns, 1);
}

TEST(AsyncTask, WithoutFunctionDoesNotStart)
{
    const auto task = CAsyncTask::Create();
    LogCapture log;
    EXPECT_FALSE(task->RunAsync(5));
    EXPECT_EQ(task->GetResult(), 0);
    EXPECT_TRUE(log.Lines().empty());
    task->Wait(); // never started: returns at once

    // It was not started, so it can still be given a function and run.
    std::atomic<int> runs{0};
    task->SetTask([&](const std::shared_ptr<IAsyncTask>&) { ++runs; }, false);
    ASSERT_TRUE(task->RunAsync(6));
    task->Wait();
    EXPECT_EQ(runs.load(), 1);
    EXPECT_EQ(task->GetResult(), 6);
}

// A task the worker pool cannot take is not started (as when no thread could
// be made) and can be started later.
TEST(AsyncTask, StartRefusedByAFullPoolCanBeRepeated)
{
    const auto task = CAsyncTask::Create();
    std::atomic<int> runs{0};
    task->SetTask([&](const std::shared_ptr<IAsyncTask>&) { ++runs; }, true);
    {
        BusyPool busy(true);
        EXPECT_FALSE(task->RunAsync(3));
        EXPECT_EQ(task->GetResult(), 0);
        task->Cancel();
        EXPECT_FALSE(task->IsCancelRequested()) << "a task that did not start cannot be cancelled";
        task->Wait();                         // not started: returns at once
        CAsyncTask::WaitForOutstandingTasks(); // and it is not outstanding
    }
    ASSERT_TRUE(task->RunAsync(4));
    task->Wait();
    EXPECT_EQ(runs.load(), 1);
    EXPECT_EQ(task->GetResult(), 4);
}

TEST(AsyncTask, CancelIsRequestedOnlyOfStartedCancellableTasks)
{
    for (const bool cancellable : {false, true})
    {
        SCOPED_TRACE(cancellable ? "cancellable" : "not cancellable");
        const auto task = CAsyncTask::Create();
        Gate asked;
        bool seenInTask = false;
        task->SetTask(
            [&](const std::shared_ptr<IAsyncTask>& self)
            {
                asked.Wait();
                seenInTask = self->IsCancelRequested();
            },
            cancellable);
        EXPECT_EQ(task->IsCancellable(), cancellable);

        task->Cancel(); // not started yet: no request
        EXPECT_FALSE(task->IsCancelRequested());

        ASSERT_TRUE(task->RunAsync(0));
        task->Cancel();
        EXPECT_EQ(task->IsCancelRequested(), cancellable);
        asked.Open();
        task->Wait();
        EXPECT_EQ(seenInTask, cancellable);
    }
}

// Dropped by every outside holder while it runs, the task finishes and is then
// destroyed by its own thread (which must not try to join itself).
TEST(AsyncTask, OutlivesItsHoldersAndGoesOnItsOwnThread)
{
    auto task = CAsyncTask::Create();
    const std::weak_ptr<CAsyncTask> watch = task;
    Gate release;
    std::atomic<bool> finished{false};
    task->SetTask([&](const std::shared_ptr<IAsyncTask>&) { release.Wait(); }, false);
    task->SetOnFinished([&](const std::shared_ptr<IAsyncTask>&) { finished = true; });
    ASSERT_TRUE(task->RunAsync(1));
    task.reset();
    EXPECT_FALSE(watch.expired());

    release.Open();
    CAsyncTask::WaitForOutstandingTasks();
    EXPECT_TRUE(finished.load());
    EXPECT_TRUE(watch.expired());
}

TEST(AsyncTask, WaitForOutstandingTasksWaitsForRunningTask)
{
    const auto task = CAsyncTask::Create();
    Gate release;
    std::atomic<bool> finished{false};
    task->SetTask([&](const std::shared_ptr<IAsyncTask>&) { release.Wait(); }, false);
    task->SetOnFinished([&](const std::shared_ptr<IAsyncTask>&) { finished = true; });
    ASSERT_TRUE(task->RunAsync(0));

    auto waiter = std::async(std::launch::async,
                             [&]
                             {
                                 CAsyncTask::WaitForOutstandingTasks();
                                 return finished.load();
                             });
    EXPECT_EQ(waiter.wait_for(kStillBlocked), std::future_status::timeout) << "returned while the task ran";
    release.Open();
    EXPECT_TRUE(waiter.get()); // the finish function had run
}

// On the task thread, waiting for the task itself or for every task could never
// end: both are refused at once.
TEST(AsyncTask, WaitingOnItsOwnThreadIsRefusedNotHung)
{
    const auto task = CAsyncTask::Create();
    task->SetTask(
        [](const std::shared_ptr<IAsyncTask>& self)
        {
            self->Wait();
            CAsyncTask::WaitForOutstandingTasks();
        },
        false);
    LogCapture log;
    ASSERT_TRUE(task->RunAsync(0));
    task->Wait();
    EXPECT_EQ(log.Count("not waiting"), 2u);
}
} // namespace
} // namespace Tarvo

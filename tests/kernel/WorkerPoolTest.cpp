// The worker pool: lanes keep order and never overlap, separate lanes run side
// by side, a full queue refuses, jobs may submit and wait for jobs, shutdown
// runs the queue, joins and refuses, and is refused on a pool thread.
#include "kernel/WorkerPool.h"

#include "support/Gate.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace Tarvo
{
namespace
{
using Test::Gate;
using Test::LogCapture;

// A pool worker waits on an event of the test: holds the worker until opened,
// and tells the test when it has started.
struct HeldJob
{
    Gate started;
    Gate release;

    WorkerPool::Job Job()
    {
        return [this] {
            started.Open();
            release.Wait();
        };
    }
};

TEST(WorkerPool, JobsOfOneLaneRunInSubmissionOrderWithoutOverlap)
{
    WorkerPool pool(4, 64);
    const WorkerPool::LaneId lane = WorkerPool::NewLane();
    HeldJob first;
    ASSERT_TRUE(pool.Submit(first.Job(), lane));

    std::mutex mutex;
    std::vector<int> order;
    std::atomic<int> inside{0};
    std::atomic<bool> overlapped{false};
    std::vector<std::shared_ptr<PoolJob>> jobs;
    for (int index = 0; index < 40; ++index)
    {
        jobs.push_back(pool.Submit(
            [&, index] {
                if (inside.fetch_add(1) != 0)
                    overlapped = true;
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    order.push_back(index);
                }
                std::this_thread::yield(); // give a wrongly started successor a chance to overlap
                inside.fetch_sub(1);
            },
            lane));
        ASSERT_TRUE(jobs.back());
    }
    // Three workers are idle, yet the lane's jobs wait for the held one.
    first.started.Wait();
    EXPECT_EQ(pool.GetQueuedCount(), 40u);
    first.release.Open();
    for (const auto& job : jobs)
        EXPECT_TRUE(job->Wait());

    std::vector<int> expected;
    for (int index = 0; index < 40; ++index)
        expected.push_back(index);
    EXPECT_EQ(order, expected);
    EXPECT_FALSE(overlapped);
}

TEST(WorkerPool, TwoLanesRunSideBySideAndABlockedLaneHoldsUpNoOther)
{
    WorkerPool pool(2, 8);
    const WorkerPool::LaneId loads = WorkerPool::NewLane();
    const WorkerPool::LaneId saves = WorkerPool::NewLane();
    Gate loadRuns;
    Gate saveRuns;
    std::atomic<bool> secondLoadRan{false};
    // Each waits for the other to be running: only concurrent lanes finish.
    auto load = pool.Submit(
        [&] {
            loadRuns.Open();
            saveRuns.Wait();
        },
        loads);
    auto secondLoad = pool.Submit([&] { secondLoadRan = true; }, loads);
    // Queued behind the second load, which waits for its lane: the save must
    // still get the second worker, or neither job of the pair could finish.
    bool secondLoadRanFirst = true;
    auto save = pool.Submit(
        [&] {
            secondLoadRanFirst = secondLoadRan;
            saveRuns.Open();
            loadRuns.Wait();
        },
        saves);
    ASSERT_TRUE(load && secondLoad && save);
    EXPECT_TRUE(load->Wait());
    EXPECT_TRUE(save->Wait());
    EXPECT_TRUE(secondLoad->Wait());
    EXPECT_TRUE(secondLoadRan);
    EXPECT_FALSE(secondLoadRanFirst);
}

// A job wakes one idle worker. The wake of a job whose lane is busy finds
// nothing to run: a job submitted after it still starts on that idle worker
// (while the lane is held), and the lane's job runs once the lane is free.
TEST(WorkerPool, AJobAfterOneWaitingForItsLaneStartsOnTheIdleWorker)
{
    WorkerPool pool(2, 8);
    const WorkerPool::LaneId lane = WorkerPool::NewLane();
    HeldJob held;
    auto running = pool.Submit(held.Job(), lane);
    ASSERT_TRUE(running);
    held.started.Wait();
    for (int round = 0; round < 20; ++round)
    {
        std::atomic<bool> laneJobRan{false};
        auto waiting = pool.Submit([&] { laneJobRan = true; }, lane);
        std::atomic<int> free{0};
        std::vector<std::shared_ptr<PoolJob>> others;
        for (int i = 0; i < 3; ++i)
            others.push_back(pool.Submit([&] { ++free; }));
        ASSERT_TRUE(waiting);
        for (const auto& job : others)
        {
            ASSERT_TRUE(job);
            EXPECT_TRUE(job->Wait());
        }
        EXPECT_EQ(free, 3);
        EXPECT_FALSE(laneJobRan) << "the lane is still held";
        ASSERT_TRUE(waiting->Withdraw()) << "round " << round;
    }
    held.release.Open();
    EXPECT_TRUE(running->Wait());
    std::atomic<bool> after{false};
    auto last = pool.Submit([&] { after = true; }, lane);
    ASSERT_TRUE(last);
    EXPECT_TRUE(last->Wait());
    EXPECT_TRUE(after);
}

TEST(WorkerPool, FullQueueRefusesWithoutWaitingAndTakesJobsAgainOnceDrained)
{
    WorkerPool pool(1, 2);
    EXPECT_EQ(pool.GetQueueCapacity(), 2u);
    HeldJob held;
    auto running = pool.Submit(held.Job());
    held.started.Wait();

    std::atomic<int> ran{0};
    auto a = pool.Submit([&] { ++ran; });
    auto b = pool.Submit([&] { ++ran; });
    ASSERT_TRUE(a && b);
    EXPECT_EQ(pool.GetQueuedCount(), 2u);
    // Refused at once, and the refused job is not run later either.
    EXPECT_EQ(pool.Submit([&] { ran += 100; }), nullptr);
    EXPECT_EQ(pool.Submit(WorkerPool::Job()), nullptr) << "an empty job is refused";

    held.release.Open();
    EXPECT_TRUE(running->Wait());
    EXPECT_TRUE(a->Wait());
    EXPECT_TRUE(b->Wait());
    EXPECT_EQ(ran, 2);
    auto again = pool.Submit([&] { ++ran; });
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->Wait());
    EXPECT_EQ(ran, 3);
}

TEST(WorkerPool, JobThatSubmitsAndWaitsForAnotherOnABusyPoolDoesNotDeadlock)
{
    // One worker: the inner job can only ever run if waiting for it runs it.
    WorkerPool pool(1, 1);
    std::thread::id outerThread;
    std::thread::id innerThread;
    bool secondRefused = false;
    bool innerRan = false;
    auto outer = pool.Submit([&] {
        outerThread = std::this_thread::get_id();
        auto inner = pool.Submit([&] {
            innerThread = std::this_thread::get_id();
            innerRan = true;
        });
        // The queue (capacity 1) is now full: refused at once, not waited for.
        secondRefused = pool.Submit([] {}) == nullptr;
        innerRan = inner && inner->Wait() && innerRan;
    });
    ASSERT_TRUE(outer);
    EXPECT_TRUE(outer->Wait());
    EXPECT_TRUE(innerRan);
    EXPECT_TRUE(secondRefused);
    EXPECT_EQ(innerThread, outerThread);
    EXPECT_NE(outerThread, std::this_thread::get_id());
}

TEST(WorkerPool, WithdrawTakesBackOnlyJobsNotStarted)
{
    WorkerPool pool(1, 4);
    HeldJob held;
    auto running = pool.Submit(held.Job());
    held.started.Wait();
    bool ran = false;
    auto queued = pool.Submit([&] { ran = true; });
    ASSERT_TRUE(queued);

    EXPECT_TRUE(queued->Withdraw());
    EXPECT_TRUE(queued->IsDone());
    EXPECT_FALSE(queued->Wait()) << "a job taken back never ran";
    EXPECT_FALSE(queued->Withdraw());
    EXPECT_EQ(pool.GetQueuedCount(), 0u);

    EXPECT_FALSE(running->Withdraw()) << "a running job cannot be taken back";
    EXPECT_FALSE(running->IsDone());
    held.release.Open();
    EXPECT_TRUE(running->Wait());
    EXPECT_TRUE(running->IsDone());
    pool.Shutdown();
    EXPECT_FALSE(ran);
}

TEST(WorkerPool, ShutdownRunsTheQueueJoinsAndRefusesLaterJobs)
{
    // Room enough that only the shutdown ends the loop of submissions below.
    auto pool = std::make_unique<WorkerPool>(2, size_t(1) << 24);
    EXPECT_EQ(pool->GetWorkerCount(), 2u);
    const WorkerPool::LaneId lane = WorkerPool::NewLane();
    HeldJob held;
    ASSERT_TRUE(pool->Submit(held.Job(), lane));
    std::atomic<int> ran{0};
    for (int index = 0; index < 5; ++index)
        ASSERT_TRUE(pool->Submit([&] { ++ran; }, lane));
    held.started.Wait();

    std::thread stopper([&] { EXPECT_TRUE(pool->Shutdown()); });
    // Shutdown has begun once jobs are refused; the lane is still held, so the
    // five jobs are still queued then.
    int extra = 0;
    while (pool->Submit([&] { ++ran; }, lane))
        ++extra;
    EXPECT_EQ(pool->GetQueuedCount(), size_t(5 + extra));
    held.release.Open();
    stopper.join();

    EXPECT_EQ(ran, 5 + extra) << "every queued job runs before the workers end";
    EXPECT_EQ(pool->GetWorkerCount(), 0u);
    EXPECT_EQ(pool->Submit([&] { ++ran; }), nullptr);
    EXPECT_TRUE(pool->Shutdown()) << "a second shutdown has nothing left to do";
    pool.reset();
    EXPECT_EQ(ran, 5 + extra);
}

TEST(WorkerPool, ShutdownAndSelfWaitOnAPoolThreadAreRefusedNotHung)
{
    WorkerPool pool(2, 4);
    LogCapture log;
    bool shutdownResult = true;
    bool selfWaitResult = true;
    std::shared_ptr<PoolJob> self;
    Gate submitted;
    self = pool.Submit([&] {
        submitted.Wait();
        shutdownResult = pool.Shutdown();
        selfWaitResult = self->Wait();
    });
    ASSERT_TRUE(self);
    submitted.Open();
    EXPECT_TRUE(self->Wait());
    EXPECT_FALSE(shutdownResult);
    EXPECT_FALSE(selfWaitResult);
    EXPECT_TRUE(log.Contains("cannot be shut down from one of its own threads"));
    EXPECT_TRUE(log.Contains("cannot wait for itself"));

    // The pool still works and shuts down from outside.
    auto later = pool.Submit([] {});
    ASSERT_TRUE(later);
    EXPECT_TRUE(later->Wait());
    EXPECT_TRUE(pool.Shutdown());
}

TEST(WorkerPool, SharedPoolIsJoinedByShutdownSharedAndMadeAfresh)
{
    const std::shared_ptr<WorkerPool> pool = WorkerPool::Shared();
    ASSERT_TRUE(pool);
    EXPECT_EQ(WorkerPool::Shared(), pool);
    EXPECT_GE(pool->GetWorkerCount(), 4u);
    EXPECT_EQ(pool->GetQueueCapacity(), WorkerPool::kSharedQueueCapacity);

    LogCapture log;
    bool refused = false;
    auto job = pool->Submit([&] { refused = !WorkerPool::ShutdownShared(); });
    ASSERT_TRUE(job);
    EXPECT_TRUE(job->Wait());
    EXPECT_TRUE(refused) << "joining the pool from one of its workers would never end";

    EXPECT_TRUE(WorkerPool::ShutdownShared());
    EXPECT_EQ(pool->Submit([] {}), nullptr);
    const std::shared_ptr<WorkerPool> fresh = WorkerPool::Shared();
    EXPECT_NE(fresh, pool);
    auto works = fresh->Submit([] {});
    ASSERT_TRUE(works);
    EXPECT_TRUE(works->Wait());
}

TEST(WorkerPool, WorkersHaveLargeStacksAndSurviveThrowingJobs)
{
    WorkerPool pool(1, 4);
    LogCapture log;
    auto throwing = pool.Submit([] { throw std::runtime_error("bad job"); });
    size_t stackSize = 0;
    auto measuring = pool.Submit([&] {
        pthread_attr_t attributes;
        if (pthread_getattr_np(pthread_self(), &attributes) == 0)
        {
            pthread_attr_getstacksize(&attributes, &stackSize);
            pthread_attr_destroy(&attributes);
        }
    });
    ASSERT_TRUE(throwing && measuring);
    EXPECT_TRUE(throwing->Wait());
    EXPECT_TRUE(measuring->Wait());
    EXPECT_TRUE(log.Contains("Worker job stopped by an exception: bad job"));
    EXPECT_GE(stackSize, size_t(1) << 20);
}
} // namespace
} // namespace Tarvo

#include "kernel/Threads.h"
#include "platform/Clock.h"
#include "platform/OsThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

using namespace Tarvo;

TEST(Event, TimedWaitOnUnsignalledEventTimesOut)
{
    Event event;
    ASSERT_TRUE(event.Create(true, false));
    EXPECT_EQ(event.Wait(20u), Event::Failed);
    event.Close();
}

TEST(Event, AutoResetReleasesOneWaitAndUnsignals)
{
    Event event;
    ASSERT_TRUE(event.Create(false, true));
    EXPECT_EQ(event.Wait(0u), Event::Signalled);
    EXPECT_EQ(event.Wait(10u), Event::Failed) << "an auto-reset event must unsignal itself";
    event.Set();
    EXPECT_EQ(event.Wait(), Event::Signalled);
    event.Close();
}

TEST(Event, ManualResetStaysSignalledUntilReset)
{
    Event event;
    ASSERT_TRUE(event.Create(true, false));
    event.Set();
    EXPECT_EQ(event.Wait(0u), Event::Signalled);
    EXPECT_EQ(event.Wait(0u), Event::Signalled);
    event.Reset();
    EXPECT_EQ(event.Wait(5u), Event::Failed);
    event.Close();
}

TEST(Event, WaitWithoutCreateFails)
{
    Event event;
    EXPECT_EQ(event.Wait(0u), Event::Failed);
    EXPECT_EQ(event.Wait(), Event::Failed);
}

namespace
{
struct HandOver
{
    Event* go;
    std::atomic<int>* counter;
};

uint32_t WaitThenCount(void* argument, Thread*)
{
    HandOver copy = *static_cast<HandOver*>(argument);
    copy.go->Wait();
    copy.counter->fetch_add(1);
    return 42;
}
} // namespace

TEST(Thread, StartHandsOverArgumentsAndJoinGivesExitCode)
{
    Event go;
    go.Create(true, false);
    std::atomic<int> counter{0};
    Thread thread;
    thread.SetName("worker");
    // Start returns once the thread runs, not once its function has read its
    // argument: the record stays alive until the thread has counted.
    HandOver handOver{&go, &counter};
    ASSERT_TRUE(thread.Start(&WaitThenCount, 0, &handOver));
    EXPECT_TRUE(thread.IsCreated());
    EXPECT_NE(thread.GetId(), 0u);
    EXPECT_NE(thread.GetId(), Thread::GetCurrentId());
    go.Set();
    EXPECT_EQ(thread.Join(), 0);
    EXPECT_EQ(counter.load(), 1);
    EXPECT_EQ(thread.GetExitCode(), 42u);
    go.Close();
}

TEST(Thread, AFunctionThatDestroysItsOwnThreadObjectEndsSafely)
{
    // A worker that ends its owner: the Thread object goes while its function
    // still runs, and the thread ends afterwards without touching it.
    std::promise<uint32_t> tid;
    std::future<uint32_t> told = tid.get_future();
    auto* thread = new Thread;
    ASSERT_TRUE(thread->Start(
        [](void* argument, Thread* self) -> uint32_t {
            delete self;
            static_cast<std::promise<uint32_t>*>(argument)->set_value(Thread::GetCurrentId());
            return 7;
        },
        0, &tid));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    ASSERT_EQ(told.wait_until(deadline), std::future_status::ready);
    // Wait until the thread itself is gone (its exit code is written by then).
    // The kernel reports the end of a thread nobody joins through no handle a
    // test can wait on, so this looks again every millisecond.
    const std::string task = "/proc/self/task/" + std::to_string(told.get());
    while (std::filesystem::exists(task) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(std::filesystem::exists(task));
}

TEST(Thread, RefusedStartLeavesNoThread)
{
    Thread thread;
    EXPECT_FALSE(thread.Start(nullptr, 0, nullptr));
    EXPECT_FALSE(thread.IsCreated());
    EXPECT_EQ(thread.GetId(), 0u);
}

TEST(Thread, PlatformRefusesAnImpossibleStack)
{
    // Far more address space than any machine can map.
    Os::ThreadHandle handle = 123;
    EXPECT_FALSE(Os::StartThread([](void*) -> void* { return nullptr; }, nullptr, size_t(1) << 62, &handle));
    EXPECT_EQ(handle, 0u);
}

TEST(Thread, SmallStackIsRaisedToTheMinimum)
{
    // A thread asked for 64 KiB gets enough stack for a 128 KiB local buffer.
    Thread thread;
    ASSERT_TRUE(thread.Start(
        [](void*, Thread*) -> uint32_t {
            volatile char buffer[128 * 1024];
            buffer[0] = 1;
            buffer[sizeof(buffer) - 1] = 2;
            return uint32_t(buffer[0] + buffer[sizeof(buffer) - 1]);
        },
        65536, nullptr));
    EXPECT_EQ(thread.Join(), 0);
    EXPECT_EQ(thread.GetExitCode(), 3u);
}

TEST(Thread, NameKeepsAtMost63Characters)
{
    Thread thread;
    thread.SetName(std::string(100, 'n').c_str());
    EXPECT_EQ(std::string(thread.GetName()), std::string(63, 'n'));
}

TEST(Thread, JoinWithoutThreadFails)
{
    Thread thread;
    EXPECT_EQ(thread.Join(), 2);
}

TEST(Mutex, IsRecursiveAndExcludesOtherThreads)
{
    Mutex mutex;
    int shared = 0;
    struct Arguments
    {
        Mutex* mutex;
        int* shared;
    } arguments{&mutex, &shared};
    auto work = [](void* argument, Thread*) -> uint32_t {
        auto* a = static_cast<Arguments*>(argument);
        for (int i = 0; i < 10000; ++i)
        {
            ScopedLock outer(*a->mutex);
            ScopedLock inner(*a->mutex); // recursive
            ++*a->shared;
        }
        return 0;
    };
    std::vector<Thread> threads(4);
    for (Thread& t : threads)
        ASSERT_TRUE(t.Start(work, 0, &arguments));
    for (Thread& t : threads)
        t.Join();
    EXPECT_EQ(shared, 40000);
}

TEST(Clock, ElapsedMillisecondsFollowsTheDrivenClock)
{
    const uint32_t before = GetElapsedMilliseconds();
    Os::SetManualClock(true, Os::MonotonicNanoseconds());
    const uint32_t at = GetElapsedMilliseconds();
    Os::AdvanceManualClock(1500ull * 1000000ull);
    EXPECT_EQ(GetElapsedMilliseconds() - at, 1500u);
    const uint64_t counter = GetPerformanceCounter();
    Os::AdvanceManualClock(250);
    EXPECT_EQ(GetPerformanceCounter() - counter, 250u);
    EXPECT_EQ(GetPerformanceFrequency(), 1000000000u);
    Os::SetManualClock(false);
    EXPECT_GE(GetElapsedMilliseconds(), before);
}

#include "app/Timer.h"

#include "app/FakeWindow.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <unistd.h>

#include <thread>

namespace Tarvo
{
using Tarvo::Test::kMs;

TEST(Timer, StoppedTimeDoesNotCount)
{
    Tarvo::Test::ManualClock clock;
    Timer timer;
    EXPECT_TRUE(timer.IsStopped()) << "a new timer waits for its reset";
    timer.Reset();
    EXPECT_FALSE(timer.IsStopped());

    double total = -1, absolute = -1, delta = -1;
    Os::AdvanceManualClock(500 * kMs);
    timer.Tick(total, absolute, delta);
    EXPECT_DOUBLE_EQ(total, 0.5);
    EXPECT_DOUBLE_EQ(delta, 0.5);
    EXPECT_DOUBLE_EQ(absolute, 1.5); // the clock started at one second

    timer.Stop();
    timer.Stop(); // stopped already: the stop time stays
    Os::AdvanceManualClock(10000 * kMs);
    timer.Tick(total, absolute, delta);
    EXPECT_DOUBLE_EQ(total, 0.5) << "frozen";
    EXPECT_DOUBLE_EQ(delta, 0.0);

    timer.Start();
    Os::AdvanceManualClock(250 * kMs);
    timer.Start(); // running already: no second shift
    timer.Tick(total, absolute, delta);
    EXPECT_DOUBLE_EQ(total, 0.75);
    EXPECT_DOUBLE_EQ(delta, 0.25) << "the first step after a pause is not the paused time";
    EXPECT_DOUBLE_EQ(timer.GetTime(), 0.75);
    EXPECT_DOUBLE_EQ(timer.GetElapsedTime(), 0.0);

    timer.Reset();
    Os::AdvanceManualClock(100 * kMs);
    EXPECT_DOUBLE_EQ(timer.GetTime(), 0.1);
    EXPECT_DOUBLE_EQ(timer.GetElapsedTime(), 0.1);
}

// The counter may read 0 (a manual clock starting there): stopping at 0 still stops.
TEST(Timer, StopAtCounterZeroStillStops)
{
    Tarvo::Test::ManualClock clock(0);
    Timer timer;
    timer.Reset();
    timer.Stop();
    EXPECT_TRUE(timer.IsStopped());
    Os::AdvanceManualClock(300 * kMs);
    EXPECT_DOUBLE_EQ(timer.GetTime(), 0.0);
}

// The limited thread runs on exactly one processor: the lowest one of the
// process's set (whatever set the machine gives the test). Other threads keep
// their own set.
TEST(Timer, LimitingTheAffinityKeepsTheThreadOnTheProcessSetsLowestProcessor)
{
    cpu_set_t process;
    CPU_ZERO(&process);
    ASSERT_EQ(sched_getaffinity(getpid(), sizeof(process), &process), 0);
    int lowest = -1;
    for (int i = 0; i < CPU_SETSIZE && lowest < 0; ++i)
        if (CPU_ISSET(i, &process))
            lowest = i;
    ASSERT_GE(lowest, 0);

    cpu_set_t limited;
    CPU_ZERO(&limited);
    int limitedResult = -1;
    std::thread worker(
        [&]
        {
            LimitThreadAffinityToCurrentProcessor();
            limitedResult = sched_getaffinity(0, sizeof(limited), &limited);
        });
    worker.join();
    ASSERT_EQ(limitedResult, 0);
    EXPECT_EQ(CPU_COUNT(&limited), 1);
    EXPECT_TRUE(CPU_ISSET(lowest, &limited));

    cpu_set_t mine;
    CPU_ZERO(&mine);
    ASSERT_EQ(sched_getaffinity(0, sizeof(mine), &mine), 0);
    EXPECT_TRUE(CPU_EQUAL(&mine, &process)) << "only the calling thread is limited";
}
} // namespace Tarvo

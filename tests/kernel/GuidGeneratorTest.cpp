// The GUID generator: seeded once, retried once, unique across threads.
#include "kernel/GuidGenerator.h"
#include "kernel/Platform.h"
#include "platform/Process.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

using namespace Tarvo;

namespace
{
using Guid = std::array<uint8_t, 16>;

// A random source that fails its first `failures` reads and counts every read.
struct ScriptedSource
{
    // The counters are static because the generator receives only the address of Read, which
    // carries no object. They are shared by all generators using this source, so each scenario
    // begins with Reset.
    static inline int calls = 0;
    static inline int failures = 0;
    static bool Read(void* buffer, size_t size)
    {
        // The call is counted before the comparison: with failures at 2, calls 1 and 2 fail and
        // call 3 succeeds. A failing call leaves the buffer untouched.
        ++calls;
        if (calls <= failures)
            return false;
        // Deterministic bytes: the generator must not depend on the seed for uniqueness.
        std::memset(buffer, 0xA5, size);
        return true;
    }
    static void Reset(int failing)
    {
        calls = 0;
        failures = failing;
    }
};

// Returns the GUID as an array so that it can be copied and ordered in a std::set. A failed Next
// is recorded without stopping, since the ASSERT macros cannot be used in a function that returns
// a value.
Guid Take(CGuidGenerator& generator)
{
    uint8_t bytes[16];
    EXPECT_TRUE(generator.Next(bytes));
    Guid guid;
    std::copy(std::begin(bytes), std::end(bytes), guid.begin());
    return guid;
}
} // namespace

TEST(GuidGenerator, ReadsTheRandomSourceOnceForManyGuids)
{
    ScriptedSource::Reset(0);
    CGuidGenerator generator(&ScriptedSource::Read);
    std::set<Guid> seen;
    for (int i = 0; i < 10000; ++i)
        seen.insert(Take(generator));
    // A set drops duplicates, so the full count means that all GUIDs differ although the seed
    // bytes are constant.
    EXPECT_EQ(seen.size(), 10000u);
    EXPECT_EQ(ScriptedSource::calls, 1);
}

TEST(GuidGenerator, ARetriedReadSeedsAndTwoFailuresAreReported)
{
    // The first read fails, the retry succeeds: no report.
    {
        ScriptedSource::Reset(1);
        CGuidGenerator generator(&ScriptedSource::Read);
        Tarvo::Test::LogCapture log;
        uint8_t guid[16];
        EXPECT_TRUE(generator.Next(guid));
        // One Next makes both reads, the failed one and its retry.
        EXPECT_EQ(ScriptedSource::calls, 2);
        EXPECT_FALSE(log.Contains("random source failed"));
    }
    // Both fail: reported, zeroed; the next request tries again and succeeds.
    {
        ScriptedSource::Reset(2);
        CGuidGenerator generator(&ScriptedSource::Read);
        Tarvo::Test::LogCapture log;
        uint8_t guid[16];
        // Filled with ones so that the zeros checked below must have been written by the failing
        // Next.
        std::memset(guid, 0xFF, sizeof(guid));
        EXPECT_FALSE(generator.Next(guid));
        EXPECT_TRUE(std::all_of(std::begin(guid), std::end(guid), [](uint8_t b) { return b == 0; }));
        EXPECT_EQ(ScriptedSource::calls, 2);
        EXPECT_TRUE(log.Contains("Cannot create a GUID: the system's random source failed."));
        // The failure is not remembered: this request makes the third read, which succeeds.
        EXPECT_TRUE(generator.Next(guid));
        EXPECT_EQ(ScriptedSource::calls, 3);
    }
}

TEST(GuidGenerator, ThreadsGetDistinctVersion4GuidsAndNeverTheNullOne)
{
    constexpr int kThreads = 8;
    constexpr int kPerThread = 20000;
    std::vector<std::vector<Guid>> made(kThreads);
    std::vector<std::thread> threads;
    // The outer vector has its full size before any thread starts and each thread touches only its
    // own element, so no lock is needed.
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&made, t] {
            made[size_t(t)].reserve(kPerThread);
            for (int i = 0; i < kPerThread; ++i)
            {
                uint8_t bytes[16];
                // Stopping early leaves this list short, which the size check after the join
                // reports.
                if (!Platform::CreateGuid(bytes))
                    return;
                Guid guid;
                std::copy(std::begin(bytes), std::end(bytes), guid.begin());
                made[size_t(t)].push_back(guid);
            }
        });
    for (std::thread& thread : threads)
        thread.join();

    std::set<Guid> seen;
    const Guid null{};
    for (const std::vector<Guid>& list : made)
    {
        ASSERT_EQ(list.size(), size_t(kPerThread));
        for (const Guid& guid : list)
        {
            EXPECT_NE(guid, null);
            // The version is the high half of byte 7, because the third GUID field is stored with
            // its low byte first: 0x4B passes, 0x1B does not. The variant in byte 8 allows 0x80 to
            // 0xBF.
            EXPECT_EQ(guid[7] & 0xF0, 0x40);
            EXPECT_EQ(guid[8] & 0xC0, 0x80);
            seen.insert(guid);
        }
    }
    EXPECT_EQ(seen.size(), size_t(kThreads * kPerThread));
}

TEST(GuidGenerator, GeneratorsSeededFromTheSystemDoNotRepeatEachOther)
{
    // Two generators stand for two processes.
    CGuidGenerator first(&Os::FillRandom);
    CGuidGenerator second(&Os::FillRandom);
    std::set<Guid> seen;
    for (int i = 0; i < 5000; ++i)
    {
        // Drawing in turns puts 5000 GUIDs of each generator into one set, so a repeat within one
        // or between both lowers the count.
        seen.insert(Take(first));
        seen.insert(Take(second));
    }
    EXPECT_EQ(seen.size(), 10000u);
}

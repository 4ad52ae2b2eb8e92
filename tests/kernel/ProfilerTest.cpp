#include "kernel/Profiler.h"
#include "kernel/ProfilerDetails.h"
#include "kernel/Threads.h"
#include "platform/Clock.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace Tarvo
{
namespace
{
using ProfilerDetails::ProfilerImpl;
using ProfilerDetails::SampleNode;

constexpr uint64_t kMs = 1000000; // manual clock ticks (ns) per millisecond

const char* const kTreeColumns =
    "Columns: Node name # % parent time # ms total execution time # ms average one "
    "execution time # hit count # % app time";
const char* const kFlatColumns = "Columns: Node name # ms total execution time # ms exclusive execution time "
                                 "# ms inclusive execution time "
                                 "# % total execution time # % exclusive execution time # % inclusive "
                                 "execution time # ms average execution "
                                 "time # hit count";

// A report label: the name padded with spaces to 45 characters.
std::string Pad(const std::string& label)
{
    return label.size() < 45 ? label + std::string(45 - label.size(), ' ') : label;
}

// The profiler's own lines (info, level 5) from a capture, without the time stamp.
std::vector<std::string> ProfilerLines(const ::Tarvo::Test::LogCapture& capture)
{
    std::vector<std::string> out;
    for (const std::string& line : capture.Lines())
    {
        const size_t at = line.find(":I:5: ");
        if (at != std::string::npos)
            out.push_back(line.substr(at + 6));
    }
    return out;
}

std::string ThreadLine(uint32_t id, bool main)
{
    return "Thread: " + std::to_string(int32_t(id)) + (main ? " (main)" : "");
}

// Every test runs on a manual clock, so all times in the reports are exact.
class ProfilerTest : public ::testing::Test
{
protected:
    void SetUp() override { Os::SetManualClock(true, 1000 * kMs); }
    void TearDown() override { Os::SetManualClock(false); }
    static void Advance(uint64_t ms) { Os::AdvanceManualClock(ms * kMs); }
    static uint32_t Me() { return Thread::GetCurrentId(); }
};

TEST_F(ProfilerTest, HashIsFnv1OverSignedBytes)
{
    struct Case
    {
        const char* text;
        uint32_t hash;
    };
    const Case cases[] = {
        {"", 0x811C9DC5u},
        {"a", 0x050C5D7Eu},
        {"foobar", 0x31F0B262u},
        {"\x80", 0xFAF3A29Fu},        // bytes from 0x80 up are sign-extended
        {"Caf\xC3\xA9", 0x56AF3D11u}, // UTF-8 text
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProfilerDetails::HashName(c.text), c.hash) << c.text;

    const std::string longName = std::string(127, 'n') + "tail that does not count";
    size_t used = 0;
    EXPECT_EQ(ProfilerDetails::HashName(longName.c_str(), &used),
              ProfilerDetails::HashName(longName.substr(0, 127).c_str()));
    EXPECT_EQ(used, 127u);
}

// A{B} followed by a top-level B: the tree keeps both B nodes apart, the flat
// report merges them; every number and every padding is checked.
TEST_F(ProfilerTest, TreeAndFlatReportLines)
{
    ProfilerImpl profiler;
    profiler.PushQuery("A");
    Advance(10);
    profiler.PushQuery("B");
    Advance(5);
    profiler.PopQuery();
    Advance(5);
    profiler.PopQuery();
    profiler.PushQuery("B");
    Advance(3);
    profiler.PopQuery();
    Advance(2); // the application ran 25 ms in all

    ASSERT_NE(profiler.FindNode(Me(), {"A", "B"}), nullptr);
    EXPECT_EQ(profiler.FindNode(Me(), {"A"})->hits, 1u);
    EXPECT_EQ(profiler.FindNode(Me(), {"A", "B"})->hits, 1u);
    EXPECT_EQ(profiler.FindNode(Me(), {"B"})->hits, 1u);
    EXPECT_EQ(profiler.FindNode(Me(), {"A"})->total, 20 * kMs);

    ::Tarvo::Test::LogCapture capture;
    profiler.Report();
    const std::vector<std::string> expected = {
        "Profiler results:",
        ThreadLine(Me(), true),
        kTreeColumns,
        Pad("A") + ": 100.00% #      20.00ms #      20.00ms #        1 hits #  80.00% global",
        Pad("  B") + ":  25.00% #       5.00ms #       5.00ms #        1 hits #  20.00% global",
        Pad("B") + ": 100.00% #       3.00ms #       3.00ms #        1 hits #  12.00% global",
        "Profiler results (per function):",
        ThreadLine(Me(), true),
        kFlatColumns,
        Pad("A") +
            ":  80.00% #  60.00% #  20.00% #      20.00ms #      15.00ms #       5.00ms #      20.00ms #"
            "        1 hits",
        Pad("B") +
            ":  32.00% #  32.00% #   0.00% #       8.00ms #       8.00ms #       0.00ms #       4.00ms #"
            "        2 hits",
    };
    EXPECT_EQ(ProfilerLines(capture), expected);
}

// A restart drops every thread's results, the caller's and another's (whose
// cached stack goes with them), and the application time starts again.
TEST_F(ProfilerTest, RestartReportsOnlyWhatCameAfterIt)
{
    ProfilerImpl profiler;
    const auto section = [&](const char* name, uint64_t ms)
    {
        profiler.PushQuery(name);
        Advance(ms);
        profiler.PopQuery();
    };
    section("Before", 10);
    // A thread that marks a section before the restart and one after it.
    std::promise<void> marked, restarted;
    uint32_t otherId = 0;
    std::thread other(
        [&]
        {
            otherId = Thread::GetCurrentId();
            profiler.PushQuery("Worker");
            profiler.PopQuery();
            marked.set_value();
            restarted.get_future().wait();
            profiler.PushQuery("Worker");
            profiler.PopQuery();
        });
    marked.get_future().wait();
    ASSERT_NE(profiler.FindNode(otherId, {"Worker"}), nullptr);

    profiler.Restart();
    EXPECT_EQ(profiler.FindNode(Me(), {"Before"}), nullptr);
    EXPECT_EQ(profiler.FindStack(otherId), nullptr);
    restarted.set_value();
    other.join();
    ASSERT_NE(profiler.FindNode(otherId, {"Worker"}), nullptr);
    EXPECT_EQ(profiler.FindNode(otherId, {"Worker"})->hits, 1u);
    section("After", 5);
    Advance(5);

    ::Tarvo::Test::LogCapture capture;
    profiler.Report();
    const std::vector<std::string> lines = ProfilerLines(capture);
    const std::vector<std::string> mainTree = {
        "Profiler results:",
        ThreadLine(Me(), true),
        kTreeColumns,
        Pad("After") + ": 100.00% #       5.00ms #       5.00ms #        1 hits #  50.00% global",
    };
    ASSERT_GE(lines.size(), mainTree.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + mainTree.size()), mainTree);
    for (const std::string& line : lines)
        EXPECT_EQ(line.find("Before"), std::string::npos) << line;
}

TEST_F(ProfilerTest, RecursionNestsOneLevelDeeper)
{
    ProfilerImpl profiler;
    profiler.PushQuery("A");
    Advance(6);
    profiler.PushQuery("A");
    Advance(4);
    profiler.PopQuery();
    profiler.PopQuery();

    const SampleNode* outer = profiler.FindNode(Me(), {"A"});
    const SampleNode* inner = profiler.FindNode(Me(), {"A", "A"});
    ASSERT_NE(outer, nullptr);
    ASSERT_NE(inner, nullptr);
    EXPECT_NE(outer, inner);
    EXPECT_EQ(outer->hits, 1u);
    EXPECT_EQ(inner->hits, 1u);
    EXPECT_EQ(outer->GetExclusiveTime(), 6 * kMs);

    ::Tarvo::Test::LogCapture capture;
    profiler.Report();
    const std::vector<std::string> lines = ProfilerLines(capture);
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[3],
              Pad("A") + ": 100.00% #      10.00ms #      10.00ms #        1 hits # 100.00% global");
    EXPECT_EQ(lines[4],
              Pad("  A") + ":  40.00% #       4.00ms #       4.00ms #        1 hits #  40.00% global");
}

// Unbalanced use shows as a stack error in the tree report and never produces
// wrong numbers or breaks later sections.
TEST_F(ProfilerTest, UnbalancedUseIsReported)
{
    struct Case
    {
        int pushes;
        int pops;
        const char* errorLine; // null: no error line expected
    };
    const Case cases[] = {
        {2, 1, "PushQuery invoke count: 2, PopQuery: 1 - stack error"},
        {0, 1, "PushQuery invoke count: 0, PopQuery: 1 - stack error"},
        {1, 1, nullptr},
    };
    const char* const names[] = {"Outer", "Inner"};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.pushes << " pushes, " << c.pops << " pops");
        ProfilerImpl profiler;
        for (int i = 0; i < c.pushes; ++i)
        {
            profiler.PushQuery(names[i]);
            Advance(2);
        }
        for (int i = 0; i < c.pops; ++i)
            profiler.PopQuery();

        ::Tarvo::Test::LogCapture capture;
        profiler.Report();
        const std::vector<std::string> lines = ProfilerLines(capture);
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines[1], ThreadLine(Me(), true));
        if (c.errorLine != nullptr)
        {
            EXPECT_EQ(lines[2], c.errorLine);
        }
        else
        {
            EXPECT_EQ(lines[2], kTreeColumns);
            EXPECT_EQ(capture.Count("stack error"), 0u);
        }
    }
}

TEST_F(ProfilerTest, OpenSectionCountsHitsButNoTimeAndNoNegativeExclusive)
{
    ProfilerImpl profiler;
    profiler.PushQuery("Outer");
    Advance(5);
    profiler.PushQuery("Inner");
    Advance(2);
    profiler.PopQuery(); // Outer stays open

    ::Tarvo::Test::LogCapture capture;
    profiler.Report();
    // Outer has 0 ms of its own so far while its child has 2 ms: its exclusive
    // time must read 0, not wrap around.
    EXPECT_TRUE(capture.Contains(Pad("Outer") +
                                 ":   0.00% #   0.00% #   0.00% #       0.00ms #       0.00ms #"
                                 "       0.00ms #       0.00ms #        1 hits"));
    EXPECT_TRUE(capture.Contains(Pad("  Inner") + ": 100.00% #       2.00ms #       2.00ms #        1 hits"));
}

TEST_F(ProfilerTest, PopWithoutPushChangesNothing)
{
    ProfilerImpl profiler;
    profiler.PopQuery();
    const ProfilerDetails::SampleStack* stack = profiler.FindStack(Me());
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->current, stack->root);
    EXPECT_TRUE(stack->root->children.empty());
    EXPECT_EQ(stack->pushCount, 0u);
    EXPECT_EQ(stack->popCount, 1u);

    // Sections that follow still land at the top level.
    profiler.PushQuery("Later");
    Advance(1);
    profiler.PopQuery();
    ASSERT_NE(profiler.FindNode(Me(), {"Later"}), nullptr);
    EXPECT_EQ(profiler.FindNode(Me(), {"Later"})->total, 1 * kMs);
    EXPECT_EQ(stack->current, stack->root);
}

TEST_F(ProfilerTest, LongNamesAreCutTo127AndMerged)
{
    const std::string stem(127, 'n');
    const std::string first = stem + std::string(73, 'x');
    const std::string second = stem + std::string(73, 'y');
    ProfilerImpl profiler;
    profiler.PushQuery(first.c_str());
    profiler.PopQuery();
    profiler.PushQuery(second.c_str());
    profiler.PopQuery();

    const ProfilerDetails::SampleStack* stack = profiler.FindStack(Me());
    ASSERT_NE(stack, nullptr);
    ASSERT_EQ(stack->root->children.size(), 1u);
    EXPECT_EQ(std::string(stack->root->children[0]->name), stem);
    EXPECT_EQ(stack->root->children[0]->hits, 2u);

    // A deep label is cut to 127 characters: 10 levels of indent leave 107 of the name.
    profiler.PushQuery("Deep");
    for (int i = 0; i < 9; ++i)
        profiler.PushQuery("Level");
    profiler.PushQuery(first.c_str());
    for (int i = 0; i < 11; ++i)
        profiler.PopQuery();

    ::Tarvo::Test::LogCapture capture;
    profiler.Report();
    EXPECT_TRUE(capture.Contains(": " + stem + ": 100.00% #")); // top level: the whole 127 characters
    EXPECT_TRUE(capture.Contains(": " + std::string(20, ' ') + std::string(107, 'n') + ": 100.00% #"));
}

TEST_F(ProfilerTest, ZeroApplicationTimeReadsAllOfIt)
{
    ProfilerImpl profiler;
    profiler.PushQuery("Instant");
    profiler.PopQuery(); // the clock never moves

    ::Tarvo::Test::LogCapture capture;
    profiler.Report();
    EXPECT_TRUE(capture.Contains(Pad("Instant") +
                                 ": 100.00% #       0.00ms #       0.00ms #        1 hits # 100.00% global"));
    EXPECT_TRUE(capture.Contains(Pad("Instant") +
                                 ": 100.00% #   0.00% # 100.00% #       0.00ms #       0.00ms #"
                                 "       0.00ms #       0.00ms #        1 hits"));
}

TEST_F(ProfilerTest, EmptyProfilerReportsHeadingsOnly)
{
    ProfilerImpl profiler;
    ::Tarvo::Test::LogCapture capture;
    profiler.Report();
    const std::vector<std::string> expected = {"Profiler results:", "Profiler results (per function):"};
    EXPECT_EQ(ProfilerLines(capture), expected);
}

// The thread that made the profiler comes first in both parts even when its id
// is larger; the others follow in ascending id order.
TEST_F(ProfilerTest, CreatingThreadIsReportedFirst)
{
    std::unique_ptr<ProfilerImpl> profiler;
    uint32_t creator = 0;
    std::thread maker(
        [&]
        {
            profiler = std::make_unique<ProfilerImpl>();
            creator = Thread::GetCurrentId();
            profiler->PushQuery("OnCreator");
            profiler->PopQuery();
        });
    maker.join();
    ASSERT_EQ(profiler->GetMainThreadId(), creator);
    profiler->PushQuery("OnTest");
    profiler->PopQuery();
    uint32_t third = 0;
    std::thread other(
        [&]
        {
            third = Thread::GetCurrentId();
            profiler->PushQuery("OnThird");
            profiler->PopQuery();
        });
    other.join();

    std::vector<uint32_t> others = {Me(), third};
    if (int32_t(others[0]) > int32_t(others[1]))
        std::swap(others[0], others[1]);

    ::Tarvo::Test::LogCapture capture;
    profiler->Report();
    std::vector<std::string> threadLines;
    for (const std::string& line : ProfilerLines(capture))
    {
        if (line.rfind("Thread: ", 0) == 0)
            threadLines.push_back(line);
    }
    const std::vector<std::string> expected = {
        ThreadLine(creator, true), ThreadLine(others[0], false), ThreadLine(others[1], false),
        ThreadLine(creator, true), ThreadLine(others[0], false), ThreadLine(others[1], false),
    };
    EXPECT_EQ(threadLines, expected);
}

// Threads that start profiling at the same moment each get a tree of their own;
// many new names at once also fill several node blocks concurrently.
TEST_F(ProfilerTest, ConcurrentThreadsKeepTheirOwnTrees)
{
    Os::SetManualClock(false);
    constexpr int kThreads = 8;
    constexpr int kRounds = 500;
    constexpr int kNames = 80;
    ProfilerImpl profiler;
    std::atomic<int> ready{0};
    std::vector<uint32_t> ids(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [&, t]
            {
                ids[size_t(t)] = Thread::GetCurrentId();
                ready.fetch_add(1);
                while (ready.load() < kThreads)
                    std::this_thread::yield();
                profiler.PushQuery("Worker");
                for (int i = 0; i < kRounds; ++i)
                {
                    profiler.PushQuery("Item");
                    profiler.PopQuery();
                }
                for (int i = 0; i < kNames; ++i)
                {
                    const std::string name = "Name" + std::to_string(i);
                    profiler.PushQuery(name.c_str());
                    profiler.PopQuery();
                }
                profiler.PopQuery();
            });
    }
    for (std::thread& thread : threads)
        thread.join();

    for (uint32_t id : ids)
    {
        SCOPED_TRACE(id);
        const ProfilerDetails::SampleStack* stack = profiler.FindStack(id);
        ASSERT_NE(stack, nullptr);
        EXPECT_EQ(stack->pushCount, uint32_t(1 + kRounds + kNames));
        EXPECT_EQ(stack->popCount, stack->pushCount);
        EXPECT_EQ(stack->current, stack->root);
        ASSERT_NE(profiler.FindNode(id, {"Worker", "Item"}), nullptr);
        EXPECT_EQ(profiler.FindNode(id, {"Worker"})->hits, 1u);
        EXPECT_EQ(profiler.FindNode(id, {"Worker", "Item"})->hits, uint32_t(kRounds));
        EXPECT_EQ(profiler.FindNode(id, {"Worker"})->children.size(), size_t(1 + kNames));
        EXPECT_EQ(profiler.FindNode(id, {"Worker", "Name79"})->hits, 1u);
    }
    EXPECT_EQ(profiler.FindStack(Me()), nullptr);

    ::Tarvo::Test::LogCapture capture;
    profiler.Report();
    EXPECT_EQ(capture.Count("Thread: "), size_t(2 * kThreads));
    EXPECT_EQ(capture.Count(" (main)"), 0u); // the creating thread never profiled
    EXPECT_EQ(capture.Count(Pad("  Item") + ": "), size_t(kThreads));
    EXPECT_EQ(capture.Count(std::to_string(kRounds) + " hits"), size_t(2 * kThreads));
}

TEST_F(ProfilerTest, NodePoolHandsOutBlocksOf256)
{
    ProfilerDetails::SampleNodePool pool;
    std::vector<SampleNode*> nodes;
    for (int i = 0; i < 257; ++i)
        nodes.push_back(pool.Allocate("node", 4, ProfilerDetails::HashName("node")));
    EXPECT_EQ(pool.GetBlockCount(), 2u);
    EXPECT_EQ(nodes[1], nodes[0] + 1); // in array order
    EXPECT_EQ(nodes[255], nodes[0] + 255);
    EXPECT_STREQ(nodes[256]->name, "node");
    EXPECT_EQ(nodes[256]->hits, 0u);
    EXPECT_TRUE(nodes[256]->children.empty());
}

// The process-wide entry points forward to one profiler, whichever thread calls.
TEST_F(ProfilerTest, FreeFunctionsUseTheProcessProfiler)
{
    ProfilerImpl& shared = ProfilerDetails::GetProfiler();
    const char* const name = "ProfilerTest.FreeFunctions";
    const SampleNode* before = shared.FindNode(Me(), {name});
    const uint32_t hitsBefore = before != nullptr ? before->hits : 0;

    Profiler::PushQuery(name);
    Advance(7);
    Profiler::PopQuery();
    ProfilerImpl* seenByOther = nullptr;
    std::thread other([&] { seenByOther = &ProfilerDetails::GetProfiler(); });
    other.join();
    EXPECT_EQ(seenByOther, &shared);

    const SampleNode* node = shared.FindNode(Me(), {name});
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->hits, hitsBefore + 1);

    ::Tarvo::Test::LogCapture capture;
    Profiler::Report();
    EXPECT_TRUE(capture.Contains("Profiler results:"));
    EXPECT_TRUE(capture.Contains("Profiler results (per function):"));
    EXPECT_EQ(capture.Count(Pad(name) + ": "), 2u); // its tree row and its flat row
}
} // namespace
} // namespace Tarvo

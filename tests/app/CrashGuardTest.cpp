#include "app/CrashGuard.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace Tarvo
{
namespace
{
struct NotAStandardException
{
};

// The exception object an exception pointer holds.
const void* ObjectOf(const std::exception_ptr& exception)
{
    const void* object = nullptr;
    std::memcpy(&object, static_cast<const void*>(&exception), sizeof(object));
    return object;
}
} // namespace

// Not in an anonymous namespace, so that the stack report can name it.
__attribute__((noinline)) void ReportFromAGuardedFrame(const std::exception_ptr& exception)
{
    ReportCrash(exception);
    asm volatile(""); // keeps the call from becoming a jump
}

__attribute__((noipa)) void TarvoThrowingFrameZ4(int depth)
{
    if (depth > 0)
        throw std::runtime_error("thrown deep");
    asm volatile("");
}

__attribute__((noipa)) void TarvoThrowingFrameQ9(int depth)
{
    if (depth > 0)
        throw std::runtime_error("thrown on a worker");
    asm volatile("");
}

namespace
{
// The exception TarvoThrowingFrameZ4 throws, caught.
std::exception_ptr CaughtFromZ4()
{
    try
    {
        TarvoThrowingFrameZ4(1);
    }
    catch (...)
    {
        return std::current_exception();
    }
    return nullptr;
}
} // namespace

// A thrown exception is reported with the stack of its throw: the throwing
// code is there although the report runs after the unwinding; the next report
// of an exception made without a throw is shown from where it is reported.
TEST(CrashGuard, AThrownExceptionIsShownFromItsThrow)
{
    const std::exception_ptr caught = CaughtFromZ4();
    ASSERT_TRUE(caught);
    {
        Tarvo::Test::LogCapture log;
        ReportFromAGuardedFrame(caught);
        EXPECT_TRUE(log.Contains("TarvoThrowingFrameZ4")) << "the throwing frame is shown";
        EXPECT_FALSE(log.Contains("ReportFromAGuardedFrame")) << "the report's own frames are not";
        EXPECT_TRUE(log.Contains("Exception: std::runtime_error: thrown deep"));
    }
    Tarvo::Test::LogCapture log;
    ReportFromAGuardedFrame(std::make_exception_ptr(std::logic_error("made")));
    EXPECT_FALSE(log.Contains("TarvoThrowingFrameZ4"));
    EXPECT_TRUE(log.Contains("ReportFromAGuardedFrame"));
}

// An exception given the memory of a destroyed thrown one is shown from where
// it is reported, never from the destroyed one's throw.
TEST(CrashGuard, AnExceptionInADestroyedThrowsMemoryIsShownFromItsReport)
{
    const void* thrownObject = nullptr;
    {
        const std::exception_ptr caught = CaughtFromZ4();
        ASSERT_TRUE(caught);
        thrownObject = ObjectOf(caught);
    }
    const std::exception_ptr made = std::make_exception_ptr(std::runtime_error("made after"));
#if !defined(TARVO_ASAN_RUNTIME)
    // The C library's allocator hands the freed block straight back
    // (AddressSanitizer's keeps freed memory aside for a while).
    ASSERT_EQ(ObjectOf(made), thrownObject);
#else
    (void)thrownObject;
#endif
    Tarvo::Test::LogCapture log;
    ReportFromAGuardedFrame(made);
    EXPECT_FALSE(log.Contains("TarvoThrowingFrameZ4"));
    EXPECT_TRUE(log.Contains("ReportFromAGuardedFrame"));
    EXPECT_TRUE(log.Contains("Exception: std::runtime_error: made after"));
}

// Every thrown exception that lives keeps the stack of its own throw, whatever
// was thrown since and whichever thread threw it.
TEST(CrashGuard, EveryLiveThrownExceptionIsShownFromItsOwnThrow)
{
    const std::exception_ptr first = CaughtFromZ4();
    std::exception_ptr fromWorker;
    std::thread worker(
        [&fromWorker]
        {
            try
            {
                TarvoThrowingFrameQ9(1);
            }
            catch (...)
            {
                fromWorker = std::current_exception();
            }
        });
    worker.join();
    try
    {
        throw std::logic_error("thrown since");
    }
    catch (const std::logic_error&)
    {
    }
    ASSERT_TRUE(first);
    ASSERT_TRUE(fromWorker);

    struct Case
    {
        const std::exception_ptr* exception;
        const char* shown;
        const char* notShown;
    };
    const Case cases[] = {
        {&first, "TarvoThrowingFrameZ4", "TarvoThrowingFrameQ9"},
        {&fromWorker, "TarvoThrowingFrameQ9", "TarvoThrowingFrameZ4"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.shown);
        Tarvo::Test::LogCapture log;
        ReportFromAGuardedFrame(*c.exception);
        EXPECT_TRUE(log.Contains(c.shown));
        EXPECT_FALSE(log.Contains(c.notShown));
        EXPECT_FALSE(log.Contains("ReportFromAGuardedFrame")) << "the report's own frames are not shown";
    }
}

TEST(CrashGuard, ReportIsFramedByBlankErrorLines)
{
    Tarvo::Test::LogCapture log;
    ReportFromAGuardedFrame(std::make_exception_ptr(std::invalid_argument("bad frame")));
    const std::vector<std::string> lines = log.Lines();
    ASSERT_GE(lines.size(), 9u);

    // An error line of level 1 whose message is two blanks.
    const auto isBlank = [](const std::string& line)
    {
        const std::string end = ":E:1:   ";
        return line.size() >= end.size() && line.compare(line.size() - end.size(), end.size(), end) == 0;
    };
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(isBlank(lines[i])) << lines[i];
        EXPECT_TRUE(isBlank(lines[lines.size() - 1 - i])) << lines[lines.size() - 1 - i];
    }
    size_t header = 0;
    while (header < lines.size() && lines[header].find(":E:1: KelmCrash, callstack:") == std::string::npos)
        ++header;
    ASSERT_LT(header, lines.size());
    EXPECT_EQ(log.Count("KelmCrash, callstack:"), 1u);
    EXPECT_TRUE(log.Contains("ReportFromAGuardedFrame")) << "a frame line names the guarded caller";
    EXPECT_NE(lines[lines.size() - 4].find("Exception: std::invalid_argument: bad frame"), std::string::npos)
        << lines[lines.size() - 4];
}

TEST(CrashGuard, DescribesWhatWasThrown)
{
    EXPECT_EQ(DescribeException(std::make_exception_ptr(std::runtime_error("x"))), "std::runtime_error: x");
    EXPECT_EQ(DescribeException(std::make_exception_ptr(NotAStandardException{})), "unknown exception");
    EXPECT_EQ(DescribeException(std::make_exception_ptr(42)), "unknown exception");
    EXPECT_EQ(DescribeException(nullptr), "no exception");
}
} // namespace Tarvo

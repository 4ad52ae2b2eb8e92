#include "platform/win32/CrashSignals.h"

#include "support/TempDir.h"
#include "support/Files.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace Tarvo::Os
{
namespace
{
using Tarvo::Test::ReadFile;

void NoCoreFiles()
{
    struct rlimit none = {0, 0};
    setrlimit(RLIMIT_CORE, &none);
}

std::string g_reportPath;

void WriteShutdownMark()
{
    const int fd = open(g_reportPath.c_str(), O_WRONLY | O_APPEND);
    if (fd >= 0)
    {
        const char mark[] = "normal shutdown ran\n";
        [[maybe_unused]] const ssize_t written = write(fd, mark, sizeof(mark) - 1);
        close(fd);
    }
}

volatile int g_depth = 0;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winfinite-recursion"
int Recurse(int n)
{
    volatile char frame[512];
    frame[0] = char(n);
    g_depth = n;
    return Recurse(n + 1) + frame[0];
}
#pragma GCC diagnostic pop

[[noreturn]] void OverflowTheStack()
{
    NoCoreFiles();
    const int fd = open(g_reportPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0 || !InstallCrashSignalHandlers())
        std::_Exit(99);
    SetCrashReportDescriptor(fd);
    Recurse(0);
    std::_Exit(98);
}

} // namespace

// Outside the anonymous namespace, so that the report can name it.
// Crashes in the child: the handler reports to stderr and to the file, then
// the child ends by the signal. An exit handler marks the file if the normal
// shutdown ran.
[[noreturn]] __attribute__((noinline)) void CrashWith(int signal)
{
    NoCoreFiles();
    const int fd = open(g_reportPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0600);
    if (fd < 0 || !InstallCrashSignalHandlers())
        std::_Exit(99);
    SetCrashReportDescriptor(fd);
    std::atexit(&WriteShutdownMark);
    raise(signal);
    std::exit(98); // not reached: the signal ends the process
}

namespace
{
class CrashSignalsDeathTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The child is forked at the crash statement and shares the report
        // path; nothing else runs threads in this test program.
        GTEST_FLAG_SET(death_test_style, "fast");
        g_reportPath = m_dir / "crash.txt";
    }
    Tarvo::Test::TempDir m_dir;
};
} // namespace

TEST_F(CrashSignalsDeathTest, EveryFatalSignalIsReportedAndEndsTheProcessWithoutTheNormalShutdown)
{
    const struct
    {
        int signal;
        const char* name;
    } cases[] = {{SIGSEGV, "SIGSEGV"},
                 {SIGBUS, "SIGBUS"},
                 {SIGFPE, "SIGFPE"},
                 {SIGILL, "SIGILL"},
                 {SIGABRT, "SIGABRT"}};
    for (const auto& c : cases)
    {
        EXPECT_EXIT(CrashWith(c.signal), ::testing::KilledBySignal(c.signal),
                    std::string("Fatal signal [0-9]+ \\(") + c.name + "\\)(.|\n)*KelmCrash, callstack:")
            << c.name;
        const std::string report = ReadFile(g_reportPath);
        EXPECT_NE(report.find(std::string("(") + c.name + ")"), std::string::npos) << report;
        const size_t header = report.find("  \n  \n  \nKelmCrash, callstack:\n");
        ASSERT_NE(header, std::string::npos) << report;
        // At least one frame line after the header, then the closing blank lines.
        const size_t frames = header + std::string("  \n  \n  \nKelmCrash, callstack:\n").size();
        const size_t closing = report.find("  \n  \n  \n", frames);
        ASSERT_NE(closing, std::string::npos) << report;
        EXPECT_GT(closing, frames) << "no frame lines:\n" << report;
        EXPECT_NE(report.find("CrashWith"), std::string::npos) << "the crashing function is named:\n"
                                                               << report;
        EXPECT_EQ(report.find("normal shutdown ran"), std::string::npos) << report;
    }
}

TEST_F(CrashSignalsDeathTest, StackOverflowIsReportedFromTheAlternateStack)
{
    EXPECT_EXIT(OverflowTheStack(), ::testing::KilledBySignal(SIGSEGV), "KelmCrash, callstack:");
    const std::string report = ReadFile(g_reportPath);
    EXPECT_NE(report.find("(SIGSEGV)"), std::string::npos) << report;
    EXPECT_NE(report.find("KelmCrash, callstack:"), std::string::npos) << report;
}
} // namespace Tarvo::Os

/*
 * Installation prepares the unwinder and an alternate stack first, then points five signals at one
 * handler and remembers what they had before. On a fault the handler writes the same report to
 * standard error and then to the optional descriptor, restores the default action and raises the
 * signal again. The descriptor is read only at that moment, so it may be set before or after
 * installation.
 */
#include "platform/win32/CrashSignals.h"

#include "platform/stackwalk/CallStack.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <signal.h>
#include <unistd.h>

namespace Tarvo::Os
{
namespace
{
constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kSignalCount = int(sizeof(kSignals) / sizeof(kSignals[0]));

// Entry i belongs to kSignals[i], so both arrays must keep the same order.
struct sigaction g_previous[kSignalCount];
bool g_installed = false;
std::atomic<int> g_reportFd{-1};
// Never cleared once set, because the handler ends the process instead of returning.
volatile sig_atomic_t g_handling = 0;
void* g_alternateStack = nullptr;

const char* SignalName(int signal)
{
    switch (signal)
    {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGFPE:
        return "SIGFPE";
    case SIGILL:
        return "SIGILL";
    case SIGABRT:
        return "SIGABRT";
    default:
        return "signal";
    }
}

// Everything below runs inside the handler: only write(2) and plain memory.
void WriteAll(int fd, const char* text, size_t length)
{
    // write may take only part of the text, so the loop goes on from where it stopped; errors
    // other than EINTR drop the rest.
    while (length > 0)
    {
        const ssize_t written = write(fd, text, length);
        if (written < 0)
        {
            if (errno == EINTR)
                continue;
            return;
        }
        text += written;
        length -= size_t(written);
    }
}

void WriteText(int fd, const char* text)
{
    WriteAll(fd, text, strlen(text));
}

void WriteNumber(int fd, unsigned long value, unsigned base)
{
    // Digits are filled in from the end: 11 in base 10 leaves pos at 30 and writes two characters.
    // The do loop makes zero print as "0", and base must be 2 to 16 to stay within the digit
    // table.
    char buffer[32];
    size_t pos = sizeof(buffer);
    do
    {
        buffer[--pos] = "0123456789abcdef"[value % base];
        value /= base;
    } while (value != 0 && pos > 0);
    WriteAll(fd, buffer + pos, sizeof(buffer) - pos);
}

void WriteReport(int fd, int signal, const siginfo_t* info)
{
    WriteText(fd, "Fatal signal ");
    WriteNumber(fd, unsigned(signal), 10);
    WriteText(fd, " (");
    WriteText(fd, SignalName(signal));
    WriteText(fd, ")");
    if (info != nullptr && (signal == SIGSEGV || signal == SIGBUS || signal == SIGFPE || signal == SIGILL))
    {
        WriteText(fd, " at address 0x");
        WriteNumber(fd, reinterpret_cast<unsigned long>(info->si_addr), 16);
    }
    WriteText(fd, ": the game ends without saving.\n");
    WriteText(fd, "  \n  \n  \nKelmCrash, callstack:\n");
    WriteCallStackToFd(fd);
    WriteText(fd, "  \n  \n  \n");
}

void OnFatalSignal(int signal, siginfo_t* info, void*)
{
    if (g_handling != 0)
        _exit(128 + signal); // a fault inside the report: leave at once
    g_handling = 1;

    WriteReport(STDERR_FILENO, signal, info);
    const int fd = g_reportFd.load(std::memory_order_relaxed);
    if (fd >= 0 && fd != STDERR_FILENO)
    {
        // Standard error comes first, so its copy is already out if writing this one fails.
        WriteReport(fd, signal, info);
        fsync(fd);
    }

    // End by the same signal, with its default action, so that whoever waits
    // for the process sees how it ended.
    struct sigaction fallback;
    memset(&fallback, 0, sizeof(fallback));
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, signal);
    // The kernel blocks a signal while its handler runs; without this, raise would leave it
    // pending and the _exit below would end the process with an ordinary exit code.
    sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
    raise(signal);
    _exit(128 + signal);
}

bool PrepareAlternateStack()
{
    // The report needs room for frame arrays as well as the handler: a SIGSTKSZ of 8192 gives
    // 73728 bytes, while one of 65536 or more is doubled.
    const size_t size = size_t(SIGSTKSZ) < 65536 ? 65536 + size_t(SIGSTKSZ) : size_t(SIGSTKSZ) * 2;
    if (g_alternateStack == nullptr)
    {
        g_alternateStack = std::malloc(size);
        if (g_alternateStack == nullptr)
            return false;
    }
    stack_t stack;
    memset(&stack, 0, sizeof(stack));
    stack.ss_sp = g_alternateStack;
    stack.ss_size = size;
    stack.ss_flags = 0;
    return sigaltstack(&stack, nullptr) == 0;
}
} // namespace

bool InstallCrashSignalHandlers()
{
    // The stack capture loads what it needs now, not inside the handler.
    PrepareCallStackCapture();
    const bool alternate = PrepareAlternateStack();

    struct sigaction action;
    memset(&action, 0, sizeof(action));
    action.sa_sigaction = &OnFatalSignal;
    // Without an alternate stack the handlers are still installed, and run on the stack of the
    // thread that faulted.
    action.sa_flags = SA_SIGINFO | (alternate ? SA_ONSTACK : 0);
    sigemptyset(&action.sa_mask);
    bool ok = true;
    for (int i = 0; i < kSignalCount; ++i)
    {
        struct sigaction previous;
        if (sigaction(kSignals[i], &action, &previous) != 0)
        {
            ok = false;
            continue;
        }
        // Saved on the first installation only; a repeat would record OnFatalSignal as the
        // previous handler, and uninstalling would then put it back.
        if (!g_installed)
            g_previous[i] = previous;
    }
    g_installed = true;
    return ok;
}

void UninstallCrashSignalHandlers()
{
    if (!g_installed)
        return;
    for (int i = 0; i < kSignalCount; ++i)
        sigaction(kSignals[i], &g_previous[i], nullptr);
    g_installed = false;
}

void SetCrashReportDescriptor(int fd)
{
    g_reportFd.store(fd < 0 ? -1 : fd, std::memory_order_relaxed);
}
} // namespace Tarvo::Os

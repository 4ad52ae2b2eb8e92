#include "platform/stackwalk/CallStack.h"

#include "platform/Folders.h"

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <link.h>
#include <mutex>
#include <semaphore.h>
#include <signal.h>
#include <string>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>
#include <utility>

namespace Tarvo::Os
{
namespace
{
std::atomic<bool> g_captureReady{false};

// The first backtrace loads the unwinder with dlopen, which allocates: do it
// at start-up, long before any signal could arrive.
const bool g_preparedAtStartup = PrepareCallStackCapture();

// The executable's full path, read once.
const std::string& CachedExecutablePath()
{
    static const std::string path = ExecutablePath();
    return path;
}

// The name of the function a symbol belongs to: the optimiser moves a
// function's rarely run code (a throw, an error branch) into a part of its own
// named "<function>.cold" (older compilers and clang add ".<number>"), which is
// still that function's frame.
std::string FunctionOfPart(std::string name)
{
    const size_t dot = name.rfind(".cold");
    if (dot == std::string::npos || dot == 0)
        return name;
    size_t end = dot + 5;
    if (end < name.size() && name[end] == '.')
    {
        size_t digits = end + 1;
        while (digits < name.size() && name[digits] >= '0' && name[digits] <= '9')
            ++digits;
        if (digits > end + 1)
            end = digits;
    }
    if (end != name.size())
        return name;
    name.resize(dot);
    return name;
}
} // namespace

bool PrepareCallStackCapture()
{
    if (g_captureReady.load(std::memory_order_acquire))
        return true;
    void* frames[4];
    const bool ok = backtrace(frames, 4) > 0;
    if (ok)
        g_captureReady.store(true, std::memory_order_release);
    return ok;
}

__attribute__((noinline)) size_t CaptureCallStack(void** frames, size_t maxFrames, size_t skipFrames)
{
    // Room for our own frames and the skipped ones, in one bounded local array.
    constexpr size_t kLimit = 512;
    if (frames == nullptr || maxFrames == 0 || skipFrames >= kLimit)
        return 0;
    void* raw[kLimit];
    const size_t want = std::min(kLimit, std::min(maxFrames, kLimit) + skipFrames + 4);
    const int got = backtrace(raw, int(want));
    if (got <= 0)
        return 0;
    // The capture may see frames of its own (a wrapped backtrace adds one):
    // start at the frame that returns into our caller.
    const void* caller = __builtin_return_address(0);
    size_t first = 1;
    for (size_t i = 0; i < size_t(got); ++i)
    {
        if (raw[i] == caller)
        {
            first = i;
            break;
        }
    }
    first += skipFrames;
    size_t count = 0;
    for (size_t i = first; i < size_t(got) && count < maxFrames; ++i)
        frames[count++] = raw[i];
    return count;
}

namespace
{
// The capture of another thread: one at a time, into this buffer, by the
// handler of a real-time signal sent to that thread alone.
constexpr size_t kThreadFrameLimit = 256;
std::mutex g_threadCaptureLock;
void* g_threadFrames[kThreadFrameLimit];
std::atomic<size_t> g_threadFrameCount{0};
std::atomic<uint32_t> g_threadCaptureTarget{0};
sem_t g_threadCaptureDone;

int ThreadCaptureSignal()
{
    return SIGRTMIN + 5;
}

void OnThreadCaptureSignal(int, siginfo_t*, void*)
{
    const int savedErrno = errno;
    // A late signal for a capture that was given up finds no target.
    if (g_threadCaptureTarget.load() == uint32_t(syscall(SYS_gettid)))
    {
        // Leave out this handler and the signal return frame.
        g_threadFrameCount.store(CaptureCallStack(g_threadFrames, kThreadFrameLimit, 1));
        sem_post(&g_threadCaptureDone);
    }
    errno = savedErrno;
}

bool InstallThreadCaptureHandler()
{
    static const bool installed = []
    {
        if (sem_init(&g_threadCaptureDone, 0, 0) != 0)
            return false;
        struct sigaction action = {};
        action.sa_sigaction = OnThreadCaptureSignal;
        action.sa_flags = SA_SIGINFO | SA_RESTART;
        sigemptyset(&action.sa_mask);
        return sigaction(ThreadCaptureSignal(), &action, nullptr) == 0;
    }();
    return installed;
}
} // namespace

size_t CaptureThreadCallStack(uint32_t threadId, void** frames, size_t maxFrames)
{
    if (frames == nullptr || maxFrames == 0 || threadId == 0 || threadId == uint32_t(syscall(SYS_gettid)))
        return 0;
    if (!PrepareCallStackCapture() || !InstallThreadCaptureHandler())
        return 0;
    std::lock_guard<std::mutex> guard(g_threadCaptureLock);
    // A capture given up earlier may have answered since.
    while (sem_trywait(&g_threadCaptureDone) == 0)
    {
    }
    g_threadFrameCount.store(0);
    g_threadCaptureTarget.store(threadId);
    if (syscall(SYS_tgkill, getpid(), pid_t(threadId), ThreadCaptureSignal()) != 0)
    {
        g_threadCaptureTarget.store(0);
        return 0;
    }
    timespec deadline{};
    clock_gettime(CLOCK_REALTIME, &deadline);
    deadline.tv_sec += 2;
    int waited = 0;
    do
        waited = sem_timedwait(&g_threadCaptureDone, &deadline);
    while (waited != 0 && errno == EINTR);
    g_threadCaptureTarget.store(0);
    if (waited != 0)
        return 0;
    const size_t count = std::min(maxFrames, g_threadFrameCount.load());
    std::copy(g_threadFrames, g_threadFrames + count, frames);
    return count;
}

bool ResolveAddress(const void* address, AddressSymbol& out)
{
    out = AddressSymbol();
    Dl_info info{};
    link_map* module = nullptr;
    if (address == nullptr ||
        dladdr1(address, &info, reinterpret_cast<void**>(&module), RTLD_DL_LINKMAP) == 0)
        return false;
    out.moduleBase = uint64_t(reinterpret_cast<uintptr_t>(info.dli_fbase));
    if (info.dli_fname != nullptr && info.dli_fname[0] != '\0')
        out.modulePath = info.dli_fname;
    // The main program is reported under whatever argv[0] was; prefer its real path.
    if (module != nullptr && (module->l_name == nullptr || module->l_name[0] == '\0') &&
        !CachedExecutablePath().empty())
        out.modulePath = CachedExecutablePath();
    std::string name;
    uint64_t start = 0;
    if (info.dli_sname != nullptr && info.dli_sname[0] != '\0')
    {
        name = info.dli_sname;
        start = uint64_t(reinterpret_cast<uintptr_t>(info.dli_saddr));
    }
    else if (!ResolveTableSymbol(address, name, start))
        return true;
    out.symbolName = FunctionOfPart(std::move(name));
    out.symbolAddress = start;
    out.demangledName = DemangleName(out.symbolName.c_str());
    return true;
}

std::string DemangleName(const char* name)
{
    if (name == nullptr)
        return {};
    int status = 0;
    char* demangled = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string readable = (status == 0 && demangled != nullptr) ? demangled : name;
    std::free(demangled);
    return readable;
}

namespace
{
struct ModuleWalk
{
    ModuleVisitor visit;
    void* userData;
    size_t count;
    const char* executable;
};

int VisitModule(dl_phdr_info* info, size_t, void* data)
{
    ModuleWalk& walk = *static_cast<ModuleWalk*>(data);
    uint64_t end = 0;
    for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i)
    {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type == PT_LOAD)
            end = std::max<uint64_t>(end, uint64_t(segment.p_vaddr) + uint64_t(segment.p_memsz));
    }
    const char* path = info->dlpi_name;
    if (path == nullptr || path[0] == '\0')
        path = walk.count == 0 ? walk.executable : "";
    LoadedModule module{path, uint64_t(info->dlpi_addr), end};
    if (walk.visit != nullptr)
        walk.visit(module, walk.userData);
    ++walk.count;
    return 0;
}
} // namespace

size_t EnumerateLoadedModules(ModuleVisitor visit, void* userData)
{
    ModuleWalk walk{visit, userData, 0, CachedExecutablePath().c_str()};
    dl_iterate_phdr(&VisitModule, &walk);
    return walk.count;
}

uint32_t CurrentProcessId()
{
    return uint32_t(getpid());
}

void WriteCallStackToFd(int fd)
{
    // Nothing here allocates: a fixed array on the stack, and a writer that
    // goes straight to the descriptor.
    void* frames[128];
    const int count = backtrace(frames, 128);
    if (count > 0)
        backtrace_symbols_fd(frames, count, fd);
}
} // namespace Tarvo::Os

/*
 * Turns code addresses into readable frame lines. Each public entry point ends in Walk, which
 * refuses other processes, has the modules reported, gathers at most 256 addresses from one of
 * three sources and trims them. It then fills one reused record per frame and passes it to
 * OnCallstackFrame, whose default formats a line for OnOutput. The hooks run on the thread that
 * asked for the walk: header first, then the frames, then a closing LastFrame call.
 */
#include "kernel/StackWalker.h"

#include "kernel/Log.h"
#include "kernel/Threads.h"
#include "platform/stackwalk/CallStack.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace Tarvo::Internal
{
namespace
{
constexpr size_t kMaxFrames = 256;

// Copies text into a fixed field, cut to the field's size less its terminator.
void CopyField(char (&field)[StackWalker::kTextLength], const char* text)
{
    std::snprintf(field, sizeof(field), "%s", text != nullptr ? text : "");
}

// Returns a pointer into path, not a copy: "/usr/lib/libm.so" gives "libm.so", and a path without
// a slash comes back whole.
const char* FileNamePart(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash != nullptr ? slash + 1 : path;
}

// The caller owns the result and frees it with delete[]. Null stays null, which the destructor's
// delete[] accepts.
char* CopyText(const char* text)
{
    if (text == nullptr)
        return nullptr;
    const size_t length = std::strlen(text);
    char* copy = new char[length + 1];
    std::memcpy(copy, text, length + 1);
    return copy;
}

// Fills entry for the code address of one frame. Return addresses point behind
// their call, so the symbol is looked up one byte earlier.
void FillEntry(void* address, StackWalker::CallstackEntry& entry)
{
    // Walk reuses one record, so without this a failed lookup would show the previous frame's
    // names.
    std::memset(&entry, 0, sizeof(entry));
    entry.offset = uint64_t(reinterpret_cast<uintptr_t>(address));
    entry.symTypeString = "-nosymbols-";
    if (address == nullptr)
        return;
    Os::AddressSymbol symbol;
    // When a call is the last instruction of a function, its return address may already lie in the
    // next one; one byte back is still inside the call. On failure the entry keeps just its
    // address and "-nosymbols-".
    if (!Os::ResolveAddress(static_cast<const char*>(address) - 1, symbol))
        return;
    CopyField(entry.loadedImageName, symbol.modulePath.c_str());
    CopyField(entry.moduleName, FileNamePart(symbol.modulePath.c_str()));
    entry.baseOfImage = symbol.moduleBase;
    if (!symbol.symbolName.empty())
    {
        CopyField(entry.name, symbol.symbolName.c_str());
        CopyField(entry.undName, symbol.demangledName.c_str());
        CopyField(entry.undFullName, symbol.demangledName.c_str());
        // Measured from the unshifted address: 0x1010 in a symbol that starts at 0x1000 gives
        // 0x10.
        entry.offsetFromSymbol = entry.offset - symbol.symbolAddress;
        entry.symType = 4;
        entry.symTypeString = "-exported-";
    }
    // Where the debug information has it, the source file and line.
    std::string file;
    int line = 0;
    if (Os::ResolveSourceLine(static_cast<const char*>(address) - 1, file, line))
    {
        CopyField(entry.lineFileName, file.c_str());
        entry.lineNumber = uint32_t(line);
    }
}
} // namespace

StackWalker::StackWalker(uint32_t processId, void* processHandle)
    : m_processId(processId), m_processHandle(processHandle), m_options(OptionsAll)
{
}

StackWalker::StackWalker(uint32_t options, const char* searchPath, uint32_t processId, void* processHandle)
    : m_processId(processId), m_processHandle(processHandle), m_searchPath(CopyText(searchPath)),
      m_options(searchPath != nullptr ? (options | OptionBuildSearchPath) : options)
{
}

StackWalker::~StackWalker()
{
    delete[] m_searchPath;
}

// Must not be inlined: __builtin_return_address(0) would then belong to the enclosing function,
// and the walk would leave out the caller's own frame.
__attribute__((noinline)) bool StackWalker::ShowCallstack()
{
    // The walk starts at the frame this address returns into: the caller's.
    return Walk(__builtin_return_address(0));
}

__attribute__((noinline)) bool StackWalker::ShowCallstack(uint32_t threadId)
{
    // The calling thread's own id takes the direct capture below, so it is not interrupted like
    // another thread.
    if (threadId != Thread::GetCurrentId())
        return Walk(nullptr, threadId);
    return Walk(__builtin_return_address(0));
}

bool StackWalker::LoadModules()
{
    OnSymbolsInitialized(m_searchPath != nullptr ? m_searchPath : "", m_options);
    struct Context
    {
        StackWalker* walker;
        size_t reported;
    } context{this, 0};
    Os::EnumerateLoadedModules(
        [](const Os::LoadedModule& module, void* data)
        {
            Context& context = *static_cast<Context*>(data);
            if (module.path[0] == '\0')
                return; // the kernel's virtual shared object
            // The hook takes a 32-bit size. A module of 5 GiB is reported as 0xFFFFFFFF; a plain
            // cast would wrap it to 1 GiB.
            const uint32_t size = module.size > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(module.size);
            context.walker->OnModuleLoaded(module.path, FileNamePart(module.path), module.base, size, 0,
                                           "-exported-", "", 0);
            ++context.reported;
        },
        &context);
    // Stays false when nothing was reported, so the next Walk enumerates again and repeats
    // OnSymbolsInitialized.
    m_modulesLoaded = context.reported != 0;
    return m_modulesLoaded;
}

bool StackWalker::ShowCapturedCallstack(void* const* frames, size_t count)
{
    if (frames == nullptr || count == 0)
        return false;
    return Walk(nullptr, 0, frames, count);
}

bool StackWalker::Walk(void* callerReturnAddress, uint32_t otherThreadId, void* const* captured,
                       size_t capturedCount)
{
    if (m_processId != 0 && m_processId != Os::CurrentProcessId())
    {
        OnLibraryError("CaptureCallStack", 0, 0);
        return false;
    }
    if (!Os::PrepareCallStackCapture())
    {
        OnLibraryError("backtrace", 0, 0);
        return false;
    }
    // Runs before the capture, so the module hooks fire even if no frame can be captured
    // afterwards.
    if (!m_modulesLoaded)
        LoadModules();

    void* frames[kMaxFrames];
    size_t count = 0;
    if (captured != nullptr)
    {
        // Frames come innermost first, so a longer stack loses its outermost callers.
        count = std::min(capturedCount, kMaxFrames);
        std::copy(captured, captured + count, frames);
    }
    else if (otherThreadId != 0) // stopped by a signal and captured where it was
        count = Os::CaptureThreadCallStack(otherThreadId, frames, kMaxFrames);
    else
        count = Os::CaptureCallStack(frames, kMaxFrames);
    if (count == 0)
    {
        if (otherThreadId != 0)
            LogWarning(__FILE__, __LINE__, "Tarvo::Internal::StackWalker::ShowCallstack", 1,
                       "The call stack of thread %u could not be captured", otherThreadId);
        OnLibraryError(otherThreadId != 0 ? "CaptureThreadCallStack" : "backtrace", 0, 0);
        return false;
    }
    // Leave out the walker's own frames: start at the caller of ShowCallstack.
    size_t first = 0;
    // If the address is not found, first stays 0 and the walker's own frames are shown too. It is
    // null for other threads and captured stacks, which are shown from their first frame.
    for (size_t i = 0; callerReturnAddress != nullptr && i < count; ++i)
    {
        if (frames[i] == callerReturnAddress)
        {
            first = i;
            break;
        }
    }
    // The walk ends at the frame that returns to address 0: what follows it
    // belongs to no caller.
    count = size_t(std::find(frames + first, frames + count, nullptr) - frames);
    // For {A, B, C, null, D} with first = 1, count is now 3, so B and C are shown. Equality means
    // the first kept address was null; leaving here avoids a header without frames.
    if (count == first)
        return false;

    OnHeader();
    // Six text fields of 1024 bytes each make the record larger than 6 KiB, so it is kept off the
    // stack.
    auto entry = std::make_unique<CallstackEntry>();
    for (size_t i = first; i < count; ++i)
    {
        FillEntry(frames[i], *entry);
        // The next frame overwrites the record; a hook that wants to keep anything must copy it.
        OnCallstackFrame(i == first ? FirstFrame : NextFrame, *entry);
    }
    // A stack of one frame gives FirstFrame and then LastFrame, with no NextFrame between.
    OnCallstackFrame(LastFrame, *entry);
    return true;
}

void StackWalker::OnHeader()
{
    LogError(__FILE__, __LINE__, "Tarvo::Internal::StackWalker::ShowCallstack", 1, "Tarvo crash, callstack:");
}

void StackWalker::OnSymbolsInitialized(const char*, uint32_t) {}

void StackWalker::OnModuleLoaded(const char*, const char*, uint64_t, uint32_t, uint32_t, const char*,
                                 const char*, uint64_t)
{
}

void StackWalker::OnLibraryError(const char*, uint32_t, uint64_t) {}

void StackWalker::OnCallstackFrame(int frameKind, const CallstackEntry& entry)
{
    if (frameKind == LastFrame || entry.offset == 0)
        return;
    // Later tests win: the full readable name, then the short one, then the linker's, then the
    // placeholder.
    const char* name = entry.name[0] != '\0' ? entry.name : "(function-name not available)";
    if (entry.undName[0] != '\0')
        name = entry.undName;
    if (entry.undFullName[0] != '\0')
        name = entry.undFullName;
    // A line longer than the buffer is cut to its 1023 characters.
    char line[kTextLength];
    int written = 0;
    if (entry.lineFileName[0] != '\0')
    {
        written =
            std::snprintf(line, sizeof(line), "%s (%d): %s", entry.lineFileName, int(entry.lineNumber), name);
    }
    else
    {
        const char* module = entry.moduleName[0] != '\0' ? entry.moduleName : "(module-name not available)";
        written = std::snprintf(line, sizeof(line), "%p (%s): %s: %s",
                                reinterpret_cast<void*>(uintptr_t(entry.offset)), module,
                                "(filename not available)", name);
    }
    // After a negative result the buffer's contents can't be relied on, so it becomes an empty
    // line.
    if (written < 0)
        line[0] = '\0';
    OnOutput(line);
}

void StackWalker::OnOutput(const char* text)
{
    // The text goes in as an argument, so a percent sign in a symbol name is not read as a format.
    LogError(__FILE__, __LINE__, "Tarvo::Internal::StackWalker::OnOutput", 1, "%s", text);
    std::fputs(text, stderr);
    std::fputc('\n', stderr);
}
} // namespace Tarvo::Internal

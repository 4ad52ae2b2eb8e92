/*
 * Passes construction through to the kernel's walker and overrides only its header and line
 * output.
 */
#include "app/StackWalker.h"

#include "kernel/Log.h"

#include <cstdio>

namespace Tarvo
{
StackWalker::StackWalker(uint32_t processId, void* processHandle) : Internal::StackWalker(processId, processHandle) {}

StackWalker::StackWalker(uint32_t options, const char* searchPath, uint32_t processId, void* processHandle)
    : Internal::StackWalker(options, searchPath, processId, processHandle)
{
}

void StackWalker::OnHeader()
{
    LogError("StackWalker", __LINE__, "StackWalker::ShowCallstack", 1, "KelmCrash, callstack:");
}

void StackWalker::OnOutput(const char* text)
{
    std::fputs(text, stderr);
    std::fputc('\n', stderr);
    // The text is an argument, not the format, so a percent sign in a symbol or path prints as it
    // stands.
    LogError("StackWalker", __LINE__, "StackWalker::OnOutput", 1, "%s", text);
}
} // namespace Tarvo

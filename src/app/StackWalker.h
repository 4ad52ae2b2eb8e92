#pragma once
// The application's call-stack writer: the kernel's walker, reporting under
// the application's header "KelmCrash, callstack:" and sending every line to
// standard error and to the log as an error of level 1.
#include "kernel/StackWalker.h"

namespace Tarvo
{
class StackWalker : public Internal::StackWalker
{
public:
    // Every option, no search path.
    explicit StackWalker(uint32_t processId = 0, void* processHandle = nullptr);
    StackWalker(uint32_t options, const char* searchPath, uint32_t processId, void* processHandle);

protected:
    // The application's header line.
    void OnHeader() override;
    void OnOutput(const char* text) override;
};
} // namespace Tarvo

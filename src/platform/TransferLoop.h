#pragma once
// The loop behind every whole-count read and write of the platform layer:
// partial transfers are continued, interrupted calls retried.
#include <cerrno>
#include <cstdint>
#include <sys/types.h>

namespace Tarvo::Os::Internal
{
// step(done, remaining) moves at most remaining bytes starting at byte done and
// returns what the system call returned. Returns the bytes moved (fewer only at
// the end of the file), or -1 when an error came before anything was moved.
template <typename Step>
int64_t TransferAll(int64_t count, Step step)
{
    int64_t done = 0;
    while (done < count)
    {
        const ssize_t moved = step(done, size_t(count - done));
        if (moved < 0)
        {
            if (errno == EINTR)
                continue;
            return done > 0 ? done : -1;
        }
        if (moved == 0)
            break;
        done += moved;
    }
    return done;
}
} // namespace Tarvo::Os::Internal

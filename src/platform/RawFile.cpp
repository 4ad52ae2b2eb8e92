/*
 * Opens regular files as plain descriptors or C streams, and closes, seeks, reads and writes them
 * through the POSIX calls. RawOpenStream builds on RawOpen, while RawRead and RawWrite check their
 * arguments and hand a single-call step to TransferAll, which loops. No state is kept here besides
 * the caller's descriptor, whose file position the calls share.
 */
#include "platform/RawFile.h"

#include "platform/TransferLoop.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Tarvo::Os
{
// RawSeek casts its 64-bit offset to off_t; a narrower type would cut it silently.
static_assert(sizeof(off_t) == 8, "files over 2 GiB need a 64-bit off_t");

int RawOpen(const char* path, RawOpenMode mode, bool create)
{
    if (path == nullptr)
        return -1;
    int flags = O_CLOEXEC;
    switch (mode)
    {
    case RawOpenMode::Read:
        flags |= O_RDONLY;
        break;
    case RawOpenMode::Write:
        flags |= O_WRONLY | (create ? O_CREAT : 0) | O_TRUNC;
        break;
    case RawOpenMode::Append:
        flags |= O_WRONLY | (create ? O_CREAT : 0) | O_APPEND;
        break;
    default:
        return -1;
    }
    // Non-blocking only while opening, so that a pipe or device in the way
    // cannot hang the open; only regular files are accepted.
    int fd;
    do
        fd = open(path, flags | O_NONBLOCK, 0644);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return -1;
    struct stat info;
    // F_SETFL replaces the status flags, so this drops O_NONBLOCK but must pass O_APPEND again:
    // Append sets O_APPEND, Read and Write set 0.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || fcntl(fd, F_SETFL, flags & O_APPEND) != 0)
    {
        close(fd);
        return -1;
    }
    return fd;
}

std::FILE* RawOpenStream(const char* path, RawOpenMode mode)
{
    const char* streamMode = nullptr;
    switch (mode)
    {
    case RawOpenMode::Read:
        streamMode = "rb";
        break;
    case RawOpenMode::Write:
        streamMode = "wb";
        break;
    case RawOpenMode::Append:
        streamMode = "ab";
        break;
    default:
        return nullptr;
    }
    int fd = RawOpen(path, mode);
    if (fd < 0)
        return nullptr;
    std::FILE* stream = fdopen(fd, streamMode);
    // A failed fdopen leaves the descriptor open, so it is closed here. On success the stream owns
    // it, and fclose ends both.
    if (stream == nullptr)
        close(fd);
    return stream;
}

int RawClose(int fd)
{
    if (fd < 0)
        return -1;
    // The descriptor is released even when close reports an error: never retry.
    return close(fd) == 0 ? 0 : -1;
}

int64_t RawSeek(int fd, int64_t offset, int origin)
{
    int whence;
    switch (origin)
    {
    case 0:
        whence = SEEK_SET;
        break;
    case 1:
        whence = SEEK_CUR;
        break;
    case 2:
        whence = SEEK_END;
        break;
    default:
        return -1;
    }
    off_t result = lseek(fd, off_t(offset), whence);
    return result < 0 ? -1 : int64_t(result);
}

int64_t RawRead(int fd, void* buffer, int64_t count)
{
    if (fd < 0 || count < 0 || (buffer == nullptr && count > 0))
        return -1;
    auto* bytes = static_cast<char*>(buffer);
    // With count 10 and a first read of 4, the next step reads 6 bytes at bytes + 4.
    return Internal::TransferAll(count, [&](int64_t done, size_t remaining) {
        return read(fd, bytes + done, remaining);
    });
}

int64_t RawWrite(int fd, const void* buffer, int64_t count)
{
    if (fd < 0 || count < 0 || (buffer == nullptr && count > 0))
        return -1;
    auto* bytes = static_cast<const char*>(buffer);
    // If 6 of 10 bytes are written before an error, the result is 6, not -1, so callers must
    // compare it with count.
    return Internal::TransferAll(count, [&](int64_t done, size_t remaining) {
        return write(fd, bytes + done, remaining);
    });
}
} // namespace Tarvo::Os

#pragma once
// Unbuffered file access through descriptors. Positions and sizes are 64-bit.
#include <cstdint>
#include <cstdio>

namespace Tarvo::Os
{
enum class RawOpenMode
{
    Read,   // existing file, read only
    Write,  // created when missing, emptied when present (permissions 0644)
    Append, // created when missing, every write goes to the end
};

// Opens a regular file (folders are refused). Returns the descriptor or -1.
// Without create, Write and Append open only a file that exists (Write still
// empties it).
int RawOpen(const char* path, RawOpenMode mode, bool create = true);
// The same open, wrapped in a C stream ("rb", "wb" or "ab"); null on failure.
std::FILE* RawOpenStream(const char* path, RawOpenMode mode);
// Returns 0, or -1 on failure; the descriptor is gone either way.
int RawClose(int fd);
// origin: 0 from the start, 1 from the current position, 2 from the end.
// Returns the new position, or -1.
int64_t RawSeek(int fd, int64_t offset, int origin);
// Read and write the whole count unless the end of the file or an error comes
// first (interrupted and partial transfers are continued). Return the count
// moved, or -1 when an error came before anything was moved.
int64_t RawRead(int fd, void* buffer, int64_t count);
int64_t RawWrite(int fd, const void* buffer, int64_t count);
} // namespace Tarvo::Os

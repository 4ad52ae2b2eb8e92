#pragma once
// Descriptor-level file calls that the package reader, the durable writer and
// the folder walk of the file system need beside RawFile.h: positioned reads
// and writes, sizes, syncing, exclusive creation, links, renames that refuse to
// replace, and a folder listing that also gives file sizes. Paths are UTF-8
// and used as they are (no engine path resolution here).
#include "platform/FileOps.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Tarvo::Os
{
// Reads count bytes at offset without moving the descriptor's position; safe to
// call from several threads on one descriptor. Continues interrupted and
// partial transfers. Returns the count read (less at the end of the file), or
// -1 when an error came before anything was read.
int64_t RawPread(int fd, void* buffer, int64_t count, int64_t offset);
// Writes count bytes at offset without moving the position; same rules.
int64_t RawPwrite(int fd, const void* buffer, int64_t count, int64_t offset);
// The size of the open file, or -1.
int64_t RawFileSize(int fd);
// Flushes the file's data and metadata to the device (fsync). False on failure.
bool RawSync(int fd);
// Cuts or extends the file to size bytes. False on failure.
bool RawTruncate(int fd, int64_t size);
// Creates a new regular file for writing (permissions 0644) and fails when
// anything already exists at path. Returns the descriptor or -1.
int RawCreateExclusive(const char* path);
// Flushes a folder's entries (after a rename inside it). False on failure.
bool SyncDirectory(const std::string& folder);
// Makes newPath a second name of the file at oldPath (fails when newPath exists).
bool HardLink(const std::string& oldPath, const std::string& newPath);
// Renames oldPath to newPath and fails when newPath exists. Where the file
// system cannot do that in one step, an existence check comes first.
bool RenameNoReplace(const std::string& oldPath, const std::string& newPath);
// The text of the last failed call's error (errno) of this thread.
std::string LastErrorText();
// True when the last failed call of this thread failed because an argument was invalid.
bool LastErrorWasInvalidArgument();

struct DirectoryEntryInfo
{
    std::string name;
    EntryKind kind = EntryKind::Other;
    uint64_t size = 0; // bytes of a regular file; 0 for anything else
};

// Lists a folder like ListDirectory (no "." and "..", links never followed,
// the folder itself not opened through a link); with withSizes each regular
// file's size too (one more system call per file). False when the folder
// cannot be listed.
bool ListDirectoryWithSizes(const std::string& path, std::vector<DirectoryEntryInfo>& entries,
                            bool withSizes = true);
// The size of the regular file at path (links not followed), or -1.
int64_t FileSizeOf(const std::string& path);
} // namespace Tarvo::Os

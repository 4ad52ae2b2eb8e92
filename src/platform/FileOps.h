#pragma once
// Files and folders on disk: creation, removal, renaming and a directory
// listing that never follows symbolic links. Paths are UTF-8 (POSIX takes
// narrow paths as they are).
#include <string>
#include <vector>

namespace Tarvo::Os
{
enum class MakeDirectoryResult
{
    Created,
    AlreadyExists, // a folder (not a file) is already there
    ParentMissing, // a folder on the way does not exist
    Failed,        // anything else: no permission, a file in the way, ...
};

MakeDirectoryResult MakeDirectory(const std::string& path);

// unlink: removes a file or a symbolic link (never the link's target).
bool RemoveFile(const std::string& path);
// rmdir: removes an empty folder.
bool RemoveDirectory(const std::string& path);
// rename: an existing file at newPath is replaced in one step.
bool RenamePath(const std::string& oldPath, const std::string& newPath);

// True when something (file, folder or link, even a dangling one) is there.
bool PathExists(const std::string& path);
// True when path is a folder itself (a link to a folder is not).
bool IsDirectory(const std::string& path);

// Where the file system puts an absolute path: existing is the longest leading
// part that exists, with every link, "." and ".." in it resolved (realpath);
// rest is what follows it, as given, without a leading "/" (empty when the
// whole path exists). False when path is not absolute or its existing part
// cannot be resolved: a dangling link, a loop of links, a file used as a
// folder, no permission, a "." or ".." below the existing part.
bool ResolveExistingPart(const std::string& path, std::string& existing, std::string& rest);

// What the file system knows a file or folder by, whatever its path is spelt.
struct FileIdentity
{
    unsigned long long device = 0;
    unsigned long long inode = 0;
    bool operator==(const FileIdentity&) const = default;
};
// The identity of what path names (links followed); false when nothing is there.
bool GetFileIdentity(const std::string& path, FileIdentity& identity);

enum class EntryKind
{
    File,
    Directory,
    SymbolicLink,
    Other, // devices, pipes, sockets
};

struct DirectoryEntry
{
    std::string name;
    EntryKind kind;
};

// Lists the entries of a folder (without "." and ".."), each classified
// without following links. The folder itself is opened without following a
// link either: listing a link to a folder fails. False when it cannot be listed.
bool ListDirectory(const std::string& path, std::vector<DirectoryEntry>& entries);
} // namespace Tarvo::Os

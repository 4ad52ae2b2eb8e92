/*
 * Creates, removes, renames, inspects and lists files and folders through POSIX calls, and works
 * out where a path leads when its last parts do not exist yet. Most checks look at a link itself,
 * while MakeDirectory, GetFileIdentity and ResolveExistingPart follow links. The folder listing is
 * built on ListDirectoryWithSizes.
 */
#include "platform/FileOps.h"

#include "platform/FileIo.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Tarvo::Os
{
MakeDirectoryResult MakeDirectory(const std::string& path)
{
    if (mkdir(path.c_str(), 0755) == 0)
        return MakeDirectoryResult::Created;
    // Kept before stat below can overwrite errno.
    const int error = errno;
    if (error == ENOENT)
        return MakeDirectoryResult::ParentMissing;
    if (error == EEXIST)
    {
        struct stat info;
        // stat follows links, so a link to a folder counts as AlreadyExists here, although
        // IsDirectory says false for it. A file in the way ends as Failed.
        if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
            return MakeDirectoryResult::AlreadyExists;
    }
    return MakeDirectoryResult::Failed;
}

bool RemoveFile(const std::string& path)
{
    return unlink(path.c_str()) == 0;
}

bool RemoveDirectory(const std::string& path)
{
    return rmdir(path.c_str()) == 0;
}

bool RenamePath(const std::string& oldPath, const std::string& newPath)
{
    return std::rename(oldPath.c_str(), newPath.c_str()) == 0;
}

bool PathExists(const std::string& path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

bool IsDirectory(const std::string& path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool ResolveExistingPart(const std::string& path, std::string& existing, std::string& rest)
{
    existing.clear();
    rest.clear();
    if (path.empty() || path[0] != '/')
        return false;
    // head is always a leading part of path, so restStart is an index into path as well. If
    // "/data" is a link to "/mnt/d" and holds no "a", then "/data/a/b" is cut to "/data/a" and
    // then to "/data"; existing becomes "/mnt/d" and rest "a/b".
    std::string head = path;
    while (head.size() > 1 && head.back() == '/')
        head.pop_back();
    size_t restStart = std::string::npos;
    for (;;)
    {
        char* resolved = realpath(head.c_str(), nullptr);
        if (resolved != nullptr)
        {
            existing = resolved;
            std::free(resolved);
            break;
        }
        struct stat info;
        // Only a missing part lets the search go one folder up; a link that
        // leads nowhere, or anything else that fails, is not resolved.
        if (errno != ENOENT || lstat(head.c_str(), &info) == 0 || head == "/")
            return false;
        const size_t slash = head.rfind('/');
        restStart = slash + 1;
        // A slash at the start is kept, so "/x" is cut to "/" and not to an empty string.
        head.resize(slash == 0 ? 1 : slash);
        while (head.size() > 1 && head.back() == '/')
            head.pop_back();
    }
    // Unset when the whole path resolved at the first try; rest then stays empty.
    if (restStart != std::string::npos)
    {
        rest = path.substr(restStart);
        while (!rest.empty() && rest.front() == '/')
            rest.erase(0, 1);
        while (!rest.empty() && rest.back() == '/')
            rest.pop_back();
        // Below a missing folder nothing resolves ".." or "." the way the kernel would.
        for (size_t start = 0; start <= rest.size();)
        {
            size_t end = rest.find('/', start);
            if (end == std::string::npos)
                end = rest.size();
            // Whole parts are compared, so "..a" passes while "a/../b" is refused. By then
            // existing and rest are already filled, so they count only when the result is true.
            const std::string_view part(rest.data() + start, end - start);
            if (part == ".." || part == ".")
                return false;
            start = end + 1;
        }
    }
    return true;
}

bool GetFileIdentity(const std::string& path, FileIdentity& identity)
{
    struct stat info;
    if (path.empty() || stat(path.c_str(), &info) != 0)
        return false;
    // Inode numbers are unique only within one device, so both are needed. Two hard links to a
    // file give equal identities.
    identity.device = static_cast<unsigned long long>(info.st_dev);
    identity.inode = static_cast<unsigned long long>(info.st_ino);
    return true;
}

bool ListDirectory(const std::string& path, std::vector<DirectoryEntry>& entries)
{
    entries.clear();
    // ListDirectoryWithSizes would take an empty path as the current folder; here it is refused.
    if (path.empty())
        return false;
    std::vector<DirectoryEntryInfo> listed;
    if (!ListDirectoryWithSizes(path, listed, false))
        return false;
    entries.reserve(listed.size());
    for (DirectoryEntryInfo& entry : listed)
        entries.push_back(DirectoryEntry{std::move(entry.name), entry.kind});
    return true;
}
} // namespace Tarvo::Os

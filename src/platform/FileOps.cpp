#include "platform/FileOps.h"

#include "platform/FileIo.h"

#include <cerrno>
#include <cstdio>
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
    const int error = errno;
    if (error == ENOENT)
        return MakeDirectoryResult::ParentMissing;
    if (error == EEXIST)
    {
        struct stat info;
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

bool ListDirectory(const std::string& path, std::vector<DirectoryEntry>& entries)
{
    entries.clear();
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

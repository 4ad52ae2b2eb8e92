#include "platform/FileOps.h"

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
    int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    DIR* dir = fdopendir(fd);
    if (dir == nullptr)
    {
        close(fd);
        return false;
    }
    while (dirent* entry = readdir(dir))
    {
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        struct stat info;
        EntryKind kind = EntryKind::Other;
        if (fstatat(fd, name, &info, AT_SYMLINK_NOFOLLOW) == 0)
        {
            if (S_ISLNK(info.st_mode))
                kind = EntryKind::SymbolicLink;
            else if (S_ISDIR(info.st_mode))
                kind = EntryKind::Directory;
            else if (S_ISREG(info.st_mode))
                kind = EntryKind::File;
        }
        entries.push_back(DirectoryEntry{name, kind});
    }
    closedir(dir); // closes fd too
    return true;
}
} // namespace Tarvo::Os

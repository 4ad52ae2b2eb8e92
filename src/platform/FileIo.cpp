/*
 * Wraps POSIX descriptor and path calls so that callers get plain results: a count, a size, a
 * descriptor or a bool, with -1 or false for failure. Transfers go through a shared loop, and the
 * sync, truncate and create calls repeat when a signal interrupts them. The reason for a failed
 * system call stays in errno, which the two LastError functions read, so they have to be called
 * before anything else changes it.
 */
#include "platform/FileIo.h"

#include "platform/TransferLoop.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Tarvo::Os
{
int64_t RawPread(int fd, void* buffer, int64_t count, int64_t offset)
{
    if (fd < 0 || count < 0 || offset < 0 || (buffer == nullptr && count > 0))
        return -1;
    auto* bytes = static_cast<char*>(buffer);
    // The loop passes the bytes done so far, and each call resumes there in both the buffer and
    // the file. If 3000 of 8192 bytes at offset 100 have arrived, the next call asks for 5192
    // bytes at offset 3100.
    return Internal::TransferAll(count, [&](int64_t done, size_t remaining) {
        return pread(fd, bytes + done, remaining, off_t(offset + done));
    });
}

int64_t RawPwrite(int fd, const void* buffer, int64_t count, int64_t offset)
{
    if (fd < 0 || count < 0 || offset < 0 || (buffer == nullptr && count > 0))
        return -1;
    auto* bytes = static_cast<const char*>(buffer);
    return Internal::TransferAll(count, [&](int64_t done, size_t remaining) {
        return pwrite(fd, bytes + done, remaining, off_t(offset + done));
    });
}

int64_t RawFileSize(int fd)
{
    struct stat info;
    if (fd < 0 || fstat(fd, &info) != 0)
        return -1;
    return int64_t(info.st_size);
}

bool RawSync(int fd)
{
    if (fd < 0)
        return false;
    int result;
    // An interrupted fsync has not reported on the data, so it is repeated; any other error ends
    // the loop.
    do
        result = fsync(fd);
    while (result != 0 && errno == EINTR);
    return result == 0;
}

bool RawTruncate(int fd, int64_t size)
{
    if (fd < 0 || size < 0)
        return false;
    int result;
    do
        result = ftruncate(fd, off_t(size));
    while (result != 0 && errno == EINTR);
    return result == 0;
}

int RawCreateExclusive(const char* path)
{
    if (path == nullptr)
        return -1;
    int fd;
    // O_EXCL makes the check and the creation one step, and a symbolic link at the path counts as
    // existing even when it leads nowhere.
    do
        fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    while (fd < 0 && errno == EINTR);
    return fd;
}

bool SyncDirectory(const std::string& folder)
{
    // An empty name stands for the current folder, as for a bare file name without a folder part.
    int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = RawSync(fd);
    close(fd);
    return ok;
}

bool HardLink(const std::string& oldPath, const std::string& newPath)
{
    return link(oldPath.c_str(), newPath.c_str()) == 0;
}

bool RenameNoReplace(const std::string& oldPath, const std::string& newPath)
{
    if (renameat2(AT_FDCWD, oldPath.c_str(), AT_FDCWD, newPath.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // These two codes mean that the file system or the kernel lacks the no-replace rename. Any
    // other error, such as EEXIST, is the real answer and is kept.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // The file system cannot refuse atomically: check, then rename.
    struct stat info;
    // lstat also finds a dangling link, which rename would replace. EEXIST is set by hand so that
    // the caller reads the same error as from the one-step rename.
    if (lstat(newPath.c_str(), &info) == 0)
    {
        errno = EEXIST;
        return false;
    }
    return rename(oldPath.c_str(), newPath.c_str()) == 0;
}

std::string LastErrorText()
{
    // Saved first, because later library calls may change errno.
    const int code = errno;
    char buffer[256];
    // The GNU strerror_r returns the text (which may not be in buffer).
    const char* text = strerror_r(code, buffer, sizeof(buffer));
    return text != nullptr ? std::string(text) : std::string("error ") + std::to_string(code);
}

bool LastErrorWasInvalidArgument()
{
    return errno == EINVAL;
}

int64_t FileSizeOf(const std::string& path)
{
    struct stat status;
    // A folder, a device or a link gives -1 even though it exists.
    if (lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return -1;
    return int64_t(status.st_size);
}

bool ListDirectoryWithSizes(const std::string& path, std::vector<DirectoryEntryInfo>& entries, bool withSizes)
{
    entries.clear();
    int fd = open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    DIR* dir = fdopendir(fd);
    // fdopendir takes over the descriptor only when it succeeds; on failure it still has to be
    // closed here.
    if (dir == nullptr)
    {
        close(fd);
        return false;
    }
    while (dirent* entry = readdir(dir))
    {
        const char* name = entry->d_name;
        // Skips exactly "." and ".."; names such as ".config" or "..." are listed.
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        DirectoryEntryInfo info;
        info.name = name;
        bool needStat = true;
        switch (entry->d_type)
        {
        case DT_DIR:
            info.kind = EntryKind::Directory;
            needStat = false;
            break;
        case DT_LNK:
            info.kind = EntryKind::SymbolicLink;
            needStat = false;
            break;
        case DT_REG:
            info.kind = EntryKind::File;
            needStat = withSizes;
            break;
        // Some file systems do not report a type. needStat stays true then, so the kind comes from
        // fstatat, and a regular file gets its size even without withSizes.
        case DT_UNKNOWN:
            break;
        default:
            info.kind = EntryKind::Other;
            needStat = false;
            break;
        }
        if (needStat)
        {
            struct stat status;
            // The name is looked up relative to the open folder, so the entry is found there even
            // if the folder's path changes meanwhile.
            if (fstatat(fd, name, &status, AT_SYMLINK_NOFOLLOW) == 0)
            {
                if (S_ISLNK(status.st_mode))
                    info.kind = EntryKind::SymbolicLink;
                else if (S_ISDIR(status.st_mode))
                    info.kind = EntryKind::Directory;
                else if (S_ISREG(status.st_mode))
                {
                    info.kind = EntryKind::File;
                    info.size = uint64_t(status.st_size);
                }
                else
                    info.kind = EntryKind::Other;
            }
            else
            {
                // The entry may have vanished since it was read. It stays in the list as Other
                // with size 0, and the listing goes on.
                info.kind = EntryKind::Other;
            }
        }
        entries.push_back(std::move(info));
    }
    closedir(dir); // closes fd too
    return true;
}
} // namespace Tarvo::Os

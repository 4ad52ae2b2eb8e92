#include "platform/win32/InstanceLock.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Tarvo::Os
{
namespace
{
bool IsFolder(const char* path)
{
    if (path == nullptr || path[0] != '/')
        return false;
    struct stat info;
    return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}
} // namespace

InstanceLock::~InstanceLock()
{
    Release();
}

std::string InstanceLock::LockFileName(const std::string& key)
{
    uint64_t hash = 14695981039346656037ull;
    for (const char c : key)
    {
        hash ^= uint64_t(static_cast<unsigned char>(c));
        hash *= 1099511628211ull;
    }
    static const char digits[] = "0123456789abcdef";
    std::string name = "tarvo-";
    for (int shift = 60; shift >= 0; shift -= 4)
        name += digits[(hash >> shift) & 0xF];
    name += ".lock";
    return name;
}

std::string InstanceLock::LockFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (IsFolder(runtime))
        return runtime;
    const char* temp = std::getenv("TMPDIR");
    if (IsFolder(temp))
        return temp;
    return "/tmp";
}

InstanceLock::Result InstanceLock::Acquire(const std::string& key, std::string* error)
{
    std::string folder = LockFolder();
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    const std::string path = folder + LockFileName(key);
    if (m_fd >= 0)
    {
        if (path == m_path)
            return Result::Acquired;
        Release();
    }

    // The holder removes the file when it lets go. A file opened just before
    // its holder removed it is locked in vain: after the lock the path must
    // still name the file locked, else the open is tried again.
    for (int attempt = 0; attempt < 8; ++attempt)
    {
        const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0)
        {
            if (error != nullptr)
                *error = path + ": " + std::strerror(errno);
            return Result::Failed;
        }
        int result;
        do
            result = flock(fd, LOCK_EX | LOCK_NB);
        while (result != 0 && errno == EINTR);
        if (result != 0)
        {
            const int code = errno;
            close(fd);
            if (code == EWOULDBLOCK)
                return Result::HeldElsewhere;
            if (error != nullptr)
                *error = path + ": " + std::strerror(code);
            return Result::Failed;
        }
        struct stat locked;
        struct stat named;
        if (fstat(fd, &locked) == 0 && lstat(path.c_str(), &named) == 0 && locked.st_dev == named.st_dev &&
            locked.st_ino == named.st_ino)
        {
            m_fd = fd;
            m_path = path;
            return Result::Acquired;
        }
        close(fd);
    }
    if (error != nullptr)
        *error = path + ": the lock file keeps being replaced";
    return Result::Failed;
}

void InstanceLock::Release()
{
    if (m_fd < 0)
        return;
    // Removed while still locked, so that no other process can hold the lock
    // of this name meanwhile.
    unlink(m_path.c_str());
    flock(m_fd, LOCK_UN);
    close(m_fd);
    m_fd = -1;
    m_path.clear();
}
} // namespace Tarvo::Os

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
    m_fd = fd;
    m_path = path;
    return Result::Acquired;
}

void InstanceLock::Release()
{
    if (m_fd < 0)
        return;
    flock(m_fd, LOCK_UN);
    close(m_fd);
    m_fd = -1;
    m_path.clear();
}
} // namespace Tarvo::Os

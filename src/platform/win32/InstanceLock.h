#pragma once
// The single-instance guard: an exclusive, non-blocking lock on a file named
// from a hash of a key (any text, for example the executable's path), so that
// one game installation runs once per user however its language or title is
// set. The lock belongs to the open file: the system drops it when the process
// ends, however it ends. Release (and so a normal exit) also removes the file;
// a file left by a process that died is taken over by the next one.
#include <string>

namespace Tarvo::Os
{
class InstanceLock
{
public:
    enum class Result
    {
        Acquired,      // this object holds the lock now
        HeldElsewhere, // another process (or another InstanceLock) holds it
        Failed,        // the lock file could not be opened or locked
    };

    InstanceLock() = default;
    ~InstanceLock(); // releases
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Takes the lock of the key. Holding one already: the same key gives
    // Acquired again, another key releases the first. error (when given)
    // receives the reason of a failure.
    Result Acquire(const std::string& key, std::string* error = nullptr);
    // Removes the lock file and lets the lock go.
    void Release();
    bool IsHeld() const { return m_fd >= 0; }
    // The lock file in use (empty when none is held).
    const std::string& GetPath() const { return m_path; }

    // "tarvo-" + 16 hexadecimal digits of the key's 64-bit FNV-1a hash + ".lock".
    static std::string LockFileName(const std::string& key);
    // The folder of the lock files: $XDG_RUNTIME_DIR when it names a folder,
    // else $TMPDIR when it does, else "/tmp".
    static std::string LockFolder();

private:
    int m_fd = -1;
    std::string m_path;
};
} // namespace Tarvo::Os

#pragma once
// Helpers shared by the platform, file and host tests: environment variables
// that are put back afterwards, whole-file reading and writing, waiting for a
// file another process makes, and a manual clock for the length of a test.
#include "platform/Clock.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/inotify.h>
#include <thread>
#include <unistd.h>

namespace Tarvo::Test
{
// Remembers environment variables when first touched and restores them (or
// removes them again) when it goes.
class EnvGuard
{
public:
    EnvGuard() = default;
    ~EnvGuard()
    {
        for (const auto& [name, value] : m_saved)
        {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;

    void Set(const std::string& name, const std::string& value)
    {
        Save(name);
        ::setenv(name.c_str(), value.c_str(), 1);
    }
    void Unset(const std::string& name)
    {
        Save(name);
        ::unsetenv(name.c_str());
    }

private:
    void Save(const std::string& name)
    {
        if (m_saved.count(name))
            return;
        const char* value = std::getenv(name.c_str());
        m_saved[name] = value ? std::optional<std::string>(value) : std::nullopt;
    }
    std::map<std::string, std::optional<std::string>> m_saved;
};

// Switches the process clock to manual mode for the lifetime of the guard.
class ManualClock
{
public:
    explicit ManualClock(uint64_t startNanoseconds) { Os::SetManualClock(true, startNanoseconds); }
    ~ManualClock() { Os::SetManualClock(false); }
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;
    void AdvanceMs(uint64_t milliseconds) { Os::AdvanceManualClock(milliseconds * 1000000ull); }
};

inline std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

inline void WriteWholeFile(const std::string& path, const std::string& content)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

// Waits (up to ten seconds) until something exists at path, looking again
// whenever its folder changes.
inline bool WaitForPath(const std::string& path)
{
    const std::filesystem::path target(path);
    const int changes = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (changes < 0)
        return false;
    // Watched before the first look, so nothing made in between is missed.
    inotify_add_watch(changes, target.parent_path().c_str(), IN_CREATE | IN_MOVED_TO | IN_ATTRIB);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool found = false;
    for (;;)
    {
        std::error_code ignored;
        found = std::filesystem::exists(std::filesystem::symlink_status(target, ignored));
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (found || left.count() <= 0)
            break;
        pollfd ready{changes, POLLIN, 0};
        poll(&ready, 1, int(left.count()));
        char buffer[4096];
        while (read(changes, buffer, sizeof(buffer)) > 0)
        {
        }
    }
    close(changes);
    return found;
}
} // namespace Tarvo::Test

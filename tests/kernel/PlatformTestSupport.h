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
#include <sstream>
#include <string>
#include <thread>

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

// Waits (up to ten seconds) until something exists at path.
inline bool WaitForPath(const std::string& path)
{
    for (int i = 0; i < 1000; ++i)
    {
        std::error_code ignored;
        if (std::filesystem::exists(std::filesystem::symlink_status(path, ignored)))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}
} // namespace Tarvo::Test

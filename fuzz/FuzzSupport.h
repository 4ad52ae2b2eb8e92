#pragma once
// Helpers shared by the fuzz targets.
#include "kernel/Log.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace Tarvo::Fuzz
{
// Ends the run when an invariant does not hold, so that the fuzzer keeps the input.
inline void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// Bad input is logged on every call: silences the log once per process.
inline void QuietLog()
{
    static const bool quiet = [] {
        DisableLogSinks(LogSinkAll);
        return true;
    }();
    (void)quiet;
}

// A new folder of this process's own below the temporary folder, named
// "tarvo-fuzz-<what>-" and six random characters; removed when the process
// ends normally.
inline std::filesystem::path ScratchFolder(const char* what)
{
    static std::vector<std::filesystem::path>* const folders = []
    {
        auto* made = new std::vector<std::filesystem::path>;
        std::atexit([] {
            std::error_code ignored;
            for (const std::filesystem::path& folder : *folders)
                std::filesystem::remove_all(folder, ignored);
        });
        return made;
    }();
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string("tarvo-fuzz-") + what + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr)
        std::abort();
    folders->push_back(pattern);
    return pattern;
}

// The input cut into entries at every line feed, at most maxEntries of them.
inline std::vector<std::string> SplitLines(const uint8_t* data, size_t size, size_t maxEntries)
{
    std::vector<std::string> entries(1);
    for (size_t i = 0; i < size && entries.size() < maxEntries; ++i)
    {
        if (data[i] == '\n')
            entries.emplace_back();
        else
            entries.back().push_back(char(data[i]));
    }
    return entries;
}
} // namespace Tarvo::Fuzz

#pragma once
// An opener program in place of the desktop's for the shell-open tests (no
// browser ever starts): a small script "xdg-open" in a folder of the test's
// own that writes one record file per start into its records folder, holding
// the number of arguments it got and then each argument on a line of its own.
// Installed in this process for the life of the object (the previous opener
// comes back at the end), or, for a game started as a child process, found
// through PATH with BinFolder in front.
#include "kernel/Platform.h"
#include "support/TempDir.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace Tarvo::Test
{
class RecordingOpener
{
public:
    enum class Install
    {
        InThisProcess,
        OnPathOnly,
    };

    explicit RecordingOpener(Install install = Install::InThisProcess)
        : m_installed(install == Install::InThisProcess)
    {
        std::filesystem::create_directories(Records());
        std::filesystem::create_directories(BinFolder());
        const std::filesystem::path script = BinFolder() / "xdg-open";
        std::ofstream(script)
            << "#!/bin/sh\n"
               "record='"
            << Records().string()
            << "'/start-$$\n"
               "printf '%s\\n' \"$#\" \"$@\" > \"$record.tmp\" && mv \"$record.tmp\" \"$record\"\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        if (m_installed)
            m_previous = Platform::SetShellOpenProgram(script.string());
    }
    ~RecordingOpener()
    {
        if (m_installed)
            Platform::SetShellOpenProgram(m_previous);
    }
    // The folder that holds the script "xdg-open".
    std::filesystem::path BinFolder() const { return m_dir.Path() / "bin"; }
    RecordingOpener(const RecordingOpener&) = delete;
    RecordingOpener& operator=(const RecordingOpener&) = delete;

    // The records so far, each as its lines (argument count, arguments), in
    // no particular order.
    std::vector<std::vector<std::string>> Starts() const
    {
        std::vector<std::vector<std::string>> starts;
        for (const auto& entry : std::filesystem::directory_iterator(Records()))
        {
            if (entry.path().extension() == ".tmp")
                continue;
            std::ifstream in(entry.path());
            std::vector<std::string> lines;
            for (std::string line; std::getline(in, line);)
                lines.push_back(line);
            starts.push_back(lines);
        }
        return starts;
    }
    // Waits (up to ten seconds) until count records are written; the records then.
    std::vector<std::vector<std::string>> WaitForStarts(size_t count) const
    {
        const int changes = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        if (changes >= 0)
            inotify_add_watch(changes, Records().c_str(), IN_MOVED_TO | IN_CREATE);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (;;)
        {
            if (Starts().size() >= count || changes < 0)
                break;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                break;
            pollfd ready{changes, POLLIN, 0};
            poll(&ready, 1, int(left.count()));
            char buffer[4096];
            while (read(changes, buffer, sizeof(buffer)) > 0)
            {
            }
        }
        if (changes >= 0)
            close(changes);
        return Starts();
    }

private:
    std::filesystem::path Records() const { return m_dir.Path() / "records"; }

    TempDir m_dir;
    bool m_installed = false;
    std::string m_previous;
};
} // namespace Tarvo::Test

// The engine's log of a command-line tool: every line on standard error
// without its file, line and function prefix; with quiet, the errors only.
#pragma once

#include "kernel/Log.h"

#include <cstdio>
#include <memory>
#include <string>

namespace Tarvo::Tools
{
class StderrLog : public ILogStream
{
public:
    explicit StderrLog(bool quiet) : m_quiet(quiet) {}
    void Write(const char* text) override { m_line += text; }
    void Put(char c) override
    {
        if (c != '\n')
        {
            m_line += c;
            return;
        }
        if (!m_quiet || m_line.find("rror") != std::string::npos)
            std::fprintf(stderr, "%s\n", m_line.c_str());
        m_line.clear();
    }

private:
    bool m_quiet;
    std::string m_line;
};

// Sends the engine's log to standard error only.
inline void LogToStderr(bool quiet)
{
    DisableLogSinks(LogSinkAll);
    EnableLogSinks(LogSinkStream);
    AddLogStream(std::make_shared<StderrLog>(quiet));
}
} // namespace Tarvo::Tools

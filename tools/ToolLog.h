// The engine's log of a command-line tool: every line on standard error
// without its file, line and function prefix; with quiet, the errors only
// (the lines logged as errors or failed assertions, whatever their words).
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
        if (!m_quiet || IsErrorLine(m_line))
            std::fprintf(stderr, "%s\n", m_line.c_str());
        m_line.clear();
    }

    // The line's kind, after its clock: "[  0:01.25]:E:1: text" is an error
    // ("E"), as is a failed assertion ("#").
    static bool IsErrorLine(const std::string& line)
    {
        if (line.empty() || line[0] != '[')
            return false;
        const size_t clock = line.find("]:");
        if (clock == std::string::npos || clock + 3 >= line.size() || line[clock + 3] != ':')
            return false;
        return line[clock + 2] == 'E' || line[clock + 2] == '#';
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

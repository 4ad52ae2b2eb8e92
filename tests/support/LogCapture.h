#pragma once
// Captures what the process-wide logger writes while the capture lives
// (the lines without their file/line/function prefix, or, made with
// WithPrefix, whole as the log file has them).
#include "kernel/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Tarvo::Test
{
class LogCapture
{
public:
    struct WithPrefix
    {
    };
    LogCapture() : m_stream(std::make_shared<Stream>())
    {
        m_hadStreamSink = (GetLogSinks() & LogSinkStream) != 0;
        EnableLogSinks(LogSinkStream);
        AddLogStream(m_stream);
    }
    explicit LogCapture(WithPrefix) : m_stream(std::make_shared<Stream>())
    {
        m_hadStreamSink = (GetLogSinks() & LogSinkStream) != 0;
        EnableLogSinks(LogSinkStream);
        AddPrefixedLogStream(m_stream);
    }
    ~LogCapture()
    {
        RemoveLogStream(m_stream);
        if (!m_hadStreamSink)
            DisableLogSinks(LogSinkStream);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> Lines() const
    {
        std::lock_guard<std::mutex> lock(m_stream->mutex);
        return m_stream->lines;
    }
    // Number of captured lines that contain the text.
    size_t Count(const std::string& text) const
    {
        const auto lines = Lines();
        return size_t(std::count_if(lines.begin(), lines.end(),
                                    [&](const std::string& l) { return l.find(text) != std::string::npos; }));
    }
    bool Contains(const std::string& text) const { return Count(text) > 0; }
    // The captured lines that contain the text.
    std::vector<std::string> With(const std::string& text) const
    {
        std::vector<std::string> found;
        for (const std::string& line : Lines())
            if (line.find(text) != std::string::npos)
                found.push_back(line);
        return found;
    }
    // Waits (within the bound) until a captured line contains the text; false
    // when none did in time. Lines may come from any thread.
    bool WaitFor(const std::string& text, std::chrono::milliseconds bound = std::chrono::seconds(20)) const
    {
        std::unique_lock<std::mutex> lock(m_stream->mutex);
        return m_stream->added.wait_for(lock, bound,
                                        [&]
                                        {
                                            return std::any_of(m_stream->lines.begin(), m_stream->lines.end(),
                                                               [&](const std::string& l)
                                                               { return l.find(text) != std::string::npos; });
                                        });
    }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(m_stream->mutex);
        m_stream->lines.clear();
        m_stream->current.clear();
    }

private:
    struct Stream : ILogStream
    {
        void Write(const char* text) override
        {
            std::lock_guard<std::mutex> lock(mutex);
            current += text;
        }
        void Put(char c) override
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (c == '\n')
            {
                lines.push_back(current);
                current.clear();
                added.notify_all();
            }
            else
            {
                current += c;
            }
        }
        mutable std::mutex mutex;
        mutable std::condition_variable added; // a line was completed
        std::vector<std::string> lines;
        std::string current;
    };
    std::shared_ptr<Stream> m_stream;
    bool m_hadStreamSink = false;
};

// Index of the first captured line, from index from on, that contains the
// text; -1 when there is none.
inline int LineIndex(const LogCapture& log, const std::string& text, int from = 0)
{
    const auto lines = log.Lines();
    for (size_t i = size_t(std::max(from, 0)); i < lines.size(); ++i)
    {
        if (lines[i].find(text) != std::string::npos)
            return int(i);
    }
    return -1;
}

// Every text stands in a captured line, each after the line of the one before.
inline ::testing::AssertionResult InOrder(const LogCapture& log, const std::vector<std::string>& texts)
{
    int at = 0;
    for (const std::string& text : texts)
    {
        const int found = LineIndex(log, text, at);
        if (found < 0)
            return ::testing::AssertionFailure() << "missing or out of order: \"" << text << "\"";
        at = found + 1;
    }
    return ::testing::AssertionSuccess();
}
} // namespace Tarvo::Test

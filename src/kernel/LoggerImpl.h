#pragma once
// The logger behind the four log entry points. One process-wide instance is made
// on the first log call and never destroyed, so statics that log while the process
// exits still reach it. Tests may make instances of their own with fixed paths.
#include "kernel/Log.h"
#include "kernel/Threads.h"

#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Tarvo
{
class IConsoleSink;

struct LoggerOptions
{
    // Paths of the two log files; empty means the default "out/log_<date>_<time>_<pid>".
    std::string textPath;
    std::string htmlPath;
    // The sink configuration ("+html -debug"), as TK_LOG_CONFIG would hold it; null for none.
    const char* config = nullptr;
    // The debug console, when one exists.
    std::shared_ptr<IConsoleSink> console;
};

class LoggerImpl
{
public:
    static constexpr uint32_t kDefaultSinks = LogSinkFile | LogSinkDebug | LogSinkStream;

    explicit LoggerImpl(const LoggerOptions& options);
    ~LoggerImpl();
    LoggerImpl(const LoggerImpl&) = delete;
    LoggerImpl& operator=(const LoggerImpl&) = delete;

    void Log(const char* file, int line, const char* function, int kind, int level, const char* format,
             va_list arguments) TARVO_PRINTF(7, 0);
    void Write(const char* file, int line, const char* function, int kind, int level, const char* message);

    void EnableSinks(uint32_t mask);
    void DisableSinks(uint32_t mask);
    uint32_t GetSinks() const;
    void AddStream(const std::shared_ptr<ILogStream>& stream);
    // A stream that receives each line whole, with the "[file][line][function]"
    // prefix the text file writes (while the stream sink is on).
    void AddPrefixedStream(const std::shared_ptr<ILogStream>& stream);
    // Takes the stream off, added either way.
    void RemoveStream(const std::shared_ptr<ILogStream>& stream);

    const std::string& GetTextPath() const { return m_textPath; }
    // Moves both log files into folder (which ends with "/"), keeping their
    // file names. False, and nothing changes, once either file was opened or
    // tried.
    bool SetFolder(const std::string& folder);
    // The descriptor of the text log file, opening it now when the file sink is on
    // and it has not been tried yet; -1 when there is none. A fatal-signal handler
    // writes its report there with plain write calls.
    int GetTextFileDescriptor();
    const std::string& GetHtmlPath() const { return m_htmlPath; }

    // Applies a configuration text to a sink mask: blank-separated tokens "+name" or
    // "-name" ("file", "html", "debug", "stream", "console", "stdout", "all"), left to right.
    // The constructor reads the options' text (TK_LOG_CONFIG's) through it once.
    static uint32_t ReadConfig(uint32_t mask, const char* config, bool consoleExists);
    // The text after the last "/" or "\" of a source path.
    static std::string_view SourceFileName(const char* path);
    // "Tarvo::Class::Method" out of a compiler's full function signature; a bare
    // name comes back as it is.
    static std::string_view ShortFunctionName(const char* function);
    // Builds the text line of one message; prefixLength receives the length of
    // the "[file][line][function]" part.
    static void FormatLine(std::string& out, const char* file, int line, const char* function, int kind,
                           int level, std::string_view message, uint32_t elapsedMs, size_t* prefixLength);
    // Appends the HTML table row of one message.
    // Appends the text, then blanks up to the width (as printf's "%-<width>s").
    static void AppendPadded(std::string& out, std::string_view text, size_t width);
    // Appends the decimal number, padded on the left with fill up to the width.
    static void AppendNumber(std::string& out, int64_t value, size_t width, char fill);
    static void FormatHtmlRow(std::string& out, const char* file, int line, const char* function, int kind,
                              int level, std::string_view message, uint32_t elapsedMs);
    static const char* HtmlHead();
    static constexpr const char* kHtmlClose = "</table></body></html>";

private:
    // Builds the text lines of one message into m_line, one for each line of
    // the message, joined by line feeds; m_lineEnds receives where each ends.
    void FormatLines(const char* file, int line, const char* function, int kind, int level,
                     std::string_view message, uint32_t elapsedMs, size_t& prefixLength);
    bool OpenTextFile();
    void WriteToFile(std::string& text);
    void WriteToHtml(const char* file, int line, const char* function, int kind, int level,
                     std::string_view message, uint32_t elapsedMs);

    std::vector<std::shared_ptr<ILogStream>> m_streams;
    std::vector<std::shared_ptr<ILogStream>> m_prefixedStreams;
    std::shared_ptr<IConsoleSink> m_console;
    std::string m_textPath;
    std::string m_htmlPath;
    mutable Mutex m_lock;
    std::atomic<uint32_t> m_sinks; // read and written without the lock
    std::string m_line;
    std::vector<size_t> m_lineEnds; // of the lines in m_line
    std::string m_head;             // of the lines of a message holding line ends
    std::string m_htmlRow;
    std::string m_converted;
    FILE* m_textFile = nullptr;
    int m_textDescriptor = -1; // of m_textFile, taken once it is open
    FILE* m_htmlFile = nullptr;
    bool m_textFileTried = false;
    bool m_htmlFileTried = false;
    bool m_debuggerAttached = false;
    uint32_t m_startTime;
};

// The process-wide logger, made on the first call (thread-safe).
LoggerImpl* GetLogger();
} // namespace Tarvo

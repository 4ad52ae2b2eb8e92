#pragma once
// The one diagnostic channel of the engine. Every subsystem reports through the
// four entry points (or the macros below, which fill in file, line and function).
// Callable from any thread.
#include "kernel/Utilities.h" // TARVO_PRINTF

#include <cstdint>
#include <memory>

namespace Tarvo
{
// Message kinds, as the entry points pass them.
enum LogKind : int
{
    LogKindError = 0,
    LogKindWarning = 1,
    LogKindInfo = 2,
    LogKindDebug = 3,
    LogKindAssert = 4,
};

// Sink bits of the logger's mask.
enum LogSink : uint32_t
{
    LogSinkFile = 1,
    LogSinkHtml = 2,
    LogSinkDebug = 4,
    LogSinkStream = 8,
    LogSinkConsole = 16,
    LogSinkStdout = 32,
    LogSinkAll = 63,
};

void LogError(const char* file, int line, const char* function, int level, const char* format, ...)
    TARVO_PRINTF(5, 6);
void LogWarning(const char* file, int line, const char* function, int level, const char* format, ...)
    TARVO_PRINTF(5, 6);
void LogInfo(const char* file, int line, const char* function, int level, const char* format, ...)
    TARVO_PRINTF(5, 6);
void LogDebug(const char* file, int line, const char* function, int level, const char* format, ...)
    TARVO_PRINTF(5, 6);

// An output stream attached to the logger: receives every line without its
// file, line and function prefix.
class ILogStream
{
public:
    virtual ~ILogStream() = default;
    virtual void Write(const char* text) = 0;
    virtual void Put(char character) = 0;
};

void EnableLogSinks(uint32_t mask);
void DisableLogSinks(uint32_t mask);
uint32_t GetLogSinks();
void AddLogStream(const std::shared_ptr<ILogStream>& stream);
// A stream that receives each line whole, with the "[file][line][function]"
// prefix the log file writes.
void AddPrefixedLogStream(const std::shared_ptr<ILogStream>& stream);
void RemoveLogStream(const std::shared_ptr<ILogStream>& stream);
} // namespace Tarvo

#define TARVO_LOG_ERROR(level, ...) ::Tarvo::LogError(__FILE__, __LINE__, __PRETTY_FUNCTION__, level, __VA_ARGS__)
#define TARVO_LOG_WARNING(level, ...) \
    ::Tarvo::LogWarning(__FILE__, __LINE__, __PRETTY_FUNCTION__, level, __VA_ARGS__)
#define TARVO_LOG_INFO(level, ...) ::Tarvo::LogInfo(__FILE__, __LINE__, __PRETTY_FUNCTION__, level, __VA_ARGS__)
#define TARVO_LOG_DEBUG(level, ...) ::Tarvo::LogDebug(__FILE__, __LINE__, __PRETTY_FUNCTION__, level, __VA_ARGS__)

// Guard clause: when cond holds, log the error and return the value.
#define TARVO_FAIL_IF(cond, result, ...) \
    do \
    { \
        if (cond) \
        { \
            TARVO_LOG_ERROR(0, __VA_ARGS__); \
            return result; \
        } \
    } while (0)

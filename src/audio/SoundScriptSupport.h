#pragma once
// What the sound tree's sources share and nothing else includes: the trace
// lines and their observer, and the readers of sound-script attributes that
// turn hostile values into an error line and the fallback.
#include "audio/SoundComponents.h"
#include "io/Stream.h"
#include "io/XmlNode.h"
#include "kernel/Log.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace Tarvo::SoundScript
{
struct SSoundTrace
{
    bool work = false;
    std::weak_ptr<IStreamWriter> observer;
};

inline SSoundTrace& Trace()
{
    static SSoundTrace trace;
    return trace;
}

// Live sample files (the statistics' count).
inline std::atomic<int> g_sampleFileCount{0};

__attribute__((format(printf, 1, 0))) inline std::string FormatV(const char* format, va_list args)
{
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length <= 0)
        return std::string();
    std::string text(size_t(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, args);
    text.resize(size_t(length));
    return text;
}

inline void WriteToObserver(const std::string& line)
{
    if (const std::shared_ptr<IStreamWriter> observer = Trace().observer.lock())
        observer->WriteText(line + "\r\n");
}

// One trace line: "[id,depth]" with two spaces per level, then the message.
__attribute__((format(printf, 4, 0))) inline void
TraceLine(bool error, int16_t playId, int16_t depth, const char* format, va_list args, bool alwaysLog = false)
{
    char prefix[64];
    std::snprintf(prefix, sizeof prefix, "[%d,%d]%*c ", int(playId), int(depth), int(depth) * 2, ' ');
    const std::string line = prefix + FormatV(format, args);
    if (Trace().work || alwaysLog)
    {
        if (error)
            TARVO_LOG_ERROR(0, "%s", line.c_str());
        else
            TARVO_LOG_INFO(0, "%s", line.c_str());
    }
    WriteToObserver((error ? "E:" : "I:") + line);
}

inline float Clamp(float value, float low, float high)
{
    return std::min(high, std::max(low, value));
}

// The attribute's text; null when the element does not give it.
inline const char* Attribute(const IXMLNode& node, const char* name)
{
    return node.HasAttribute(name) ? node.GetAttribute(name) : nullptr;
}

inline bool ReadBool(const char* text)
{
    return text != nullptr && (text[0] == '1' || text[0] == 'T' || text[0] == 't');
}

inline std::string FormatFloat(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", double(value));
    return text;
}

// A float attribute as atof reads it; absent or not a finite number: fallback.
inline bool ParseFloat(const char* text, float& value)
{
    if (text == nullptr)
        return false;
    const double parsed = std::atof(text);
    if (!std::isfinite(parsed) || std::fabs(parsed) > 3.0e38)
        return false;
    value = float(parsed);
    return true;
}

// A fault of the script being read: always an engine error line (and the observer's).
template <class Owner>
void ScriptError(const Owner& owner, const char* format, ...) __attribute__((format(printf, 2, 3)));
template <class Owner> void ScriptError(const Owner& owner, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    TraceLine(true, owner.GetPlayId(), owner.GetDepth(), format, args, true);
    va_end(args);
}

// Reads a time attribute; hostile values give the fallback.
template <class Owner>
float ReadTimeOf(const Owner& owner, const IXMLNode& node, const char* name, float fallback, bool* given)
{
    const char* text = Attribute(node, name);
    if (given)
        *given = text != nullptr;
    if (text == nullptr)
        return fallback;
    float value = 0.0f;
    if (!ParseFloat(text, value) || value < 0.0f || value > kMaxSoundScriptSeconds)
    {
        ScriptError(owner, "Invalid time '%s' in attribute '%s' of sound script (0 to %g seconds)", text,
                    name, double(kMaxSoundScriptSeconds));
        return fallback;
    }
    return value;
}

template <class Owner>
float ReadFloatOf(const Owner& owner, const IXMLNode& node, const char* name, float fallback)
{
    const char* text = Attribute(node, name);
    if (text == nullptr)
        return fallback;
    float value = 0.0f;
    if (!ParseFloat(text, value))
    {
        ScriptError(owner, "Invalid number '%s' in attribute '%s' of sound script", text, name);
        return fallback;
    }
    return value;
}
} // namespace Tarvo::SoundScript

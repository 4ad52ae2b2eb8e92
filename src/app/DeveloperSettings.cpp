#include "app/DeveloperSettings.h"

#include "app/CommandLine.h"
#include "app/MainLoop.h"
#include "io/Config.h"
#include "io/SettingsKeys.h"
#include "kernel/Log.h"
#include "platform/win32/Window.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace Tarvo
{
namespace
{
constexpr const char* kLogFile = "GameApp";
constexpr const char* kLogFunction = "ReadDeveloperSettings";
constexpr uint64_t kMaxFrames = 1000000000000ull;

bool AllDigits(std::string_view text)
{
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool ParseWhole(std::string_view text, uint64_t& out)
{
    if (!AllDigits(text) || text.size() > 13)
        return false;
    uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return false;
    out = value;
    return true;
}

// Digits with at most one point among or after them ("0.5", ".5", "2.").
bool IsPlainDecimal(std::string_view text)
{
    bool digit = false;
    bool point = false;
    for (char c : text)
    {
        if (c >= '0' && c <= '9')
            digit = true;
        else if (c == '.' && !point)
            point = true;
        else
            return false;
    }
    return digit;
}
} // namespace

bool ParseFrameStep(std::string_view text, float& seconds)
{
    double value = 0.0;
    const size_t slash = text.find('/');
    if (slash != std::string_view::npos)
    {
        uint64_t numerator = 0;
        uint64_t denominator = 0;
        if (!ParseWhole(text.substr(0, slash), numerator) ||
            !ParseWhole(text.substr(slash + 1), denominator) || denominator == 0)
            return false;
        value = double(numerator) / double(denominator);
    }
    else
    {
        if (!IsPlainDecimal(text))
            return false;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc() || end != text.data() + text.size())
            return false;
    }
    const float step = float(value);
    if (!std::isfinite(step) || !(step > 0.0f) || step > MainLoop::kMaxStep)
        return false;
    seconds = step;
    return true;
}

bool ParseFrameCount(std::string_view text, uint64_t& frames)
{
    uint64_t value = 0;
    if (!ParseWhole(text, value) || value == 0 || value > kMaxFrames)
        return false;
    frames = value;
    return true;
}

bool ParseFrameList(std::string_view text, std::vector<uint64_t>& frames)
{
    std::vector<uint64_t> list;
    size_t start = 0;
    for (;;)
    {
        const size_t end = text.find_first_of(";,", start);
        uint64_t frame = 0;
        if (list.size() == kMaxScreenshotFrames ||
            !ParseFrameCount(
                text.substr(start, end == std::string_view::npos ? text.size() - start : end - start), frame))
            return false;
        list.push_back(frame);
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
    frames = std::move(list);
    return true;
}

namespace
{
// Reads "<frame>@<what>;<frame>@<what>;...": each entry's frame, then the
// rest through the entry reader; at most maxEntries entries. The list comes
// out sorted by frame (entries of one frame keep their order); false, and the
// list unchanged, when any entry does not read.
template <typename Entry, typename ReadEntry>
bool ParseFrameList(std::string_view text, size_t maxEntries, std::vector<Entry>& out, const ReadEntry& read)
{
    std::vector<Entry> list;
    size_t start = 0;
    for (;;)
    {
        const size_t end = text.find(';', start);
        const std::string_view entry =
            text.substr(start, end == std::string_view::npos ? text.size() - start : end - start);
        const size_t at = entry.find('@');
        Entry item;
        if (list.size() == maxEntries || at == std::string_view::npos ||
            !ParseFrameCount(entry.substr(0, at), item.frame) || !read(entry.substr(at + 1), item))
            return false;
        list.push_back(std::move(item));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    std::stable_sort(list.begin(), list.end(), [](const Entry& a, const Entry& b) { return a.frame < b.frame; });
    out = std::move(list);
    return true;
}
} // namespace

bool ParseClickList(std::string_view text, std::vector<SFrameClick>& clicks)
{
    constexpr uint64_t kMaxCoordinate = 100000;
    return ParseFrameList(text, kMaxFrameClicks, clicks,
                          [](std::string_view where, SFrameClick& click)
                          {
                              const size_t comma = where.find(',');
                              uint64_t x = 0;
                              uint64_t y = 0;
                              if (comma == std::string_view::npos || !ParseWhole(where.substr(0, comma), x) ||
                                  !ParseWhole(where.substr(comma + 1), y) || x > kMaxCoordinate ||
                                  y > kMaxCoordinate)
                                  return false;
                              click.x = int(x);
                              click.y = int(y);
                              return true;
                          });
}

bool ParseKeyList(std::string_view text, std::vector<SFrameKey>& keys)
{
    static constexpr struct
    {
        std::string_view prefix;
        uint32_t bit;
    } kModifiers[] = {{"shift+", Os::ModifierShift}, {"ctrl+", Os::ModifierControl}, {"alt+", Os::ModifierAlt}};
    const auto startsWith = [](std::string_view text, std::string_view prefix)
    {
        if (text.size() < prefix.size())
            return false;
        for (size_t i = 0; i < prefix.size(); ++i)
            if (char(std::tolower(static_cast<unsigned char>(text[i]))) != prefix[i])
                return false;
        return true;
    };
    return ParseFrameList(text, kMaxFrameKeys, keys,
                          [&](std::string_view written, SFrameKey& key)
                          {
                              std::string_view name = written;
                              for (bool found = true; found;)
                              {
                                  found = false;
                                  for (const auto& modifier : kModifiers)
                                      // "Shift++" would leave "+", a key of its own: the prefix
                                      // needs a key after it.
                                      if (name.size() > modifier.prefix.size() && startsWith(name, modifier.prefix) &&
                                          (key.modifiers & modifier.bit) == 0)
                                      {
                                          key.modifiers |= modifier.bit;
                                          name.remove_prefix(modifier.prefix.size());
                                          found = true;
                                      }
                              }
                              // Names are short; anything longer is no key.
                              if (name.empty() || name.size() > 32)
                                  return false;
                              key.scanCode = Os::Window::KeyScanCodeFromName(std::string(name));
                              if (key.scanCode == 0)
                                  return false;
                              key.name = std::string(written);
                              return true;
                          });
}

SDeveloperSettings ReadDeveloperSettings(IConfig* config, const CommandLineOptions& options,
                                         std::vector<std::string>* problems)
{
    SDeveloperSettings settings;
    const auto problem = [&](const std::string& where, const std::string& value, const char* expected)
    {
        const std::string text = where + ": \"" + value + "\" is not " + expected + "; it is ignored.";
        LogError(kLogFile, __LINE__, kLogFunction, 0, "%s", text.c_str());
        if (problems != nullptr)
            problems->push_back(text);
    };
    constexpr const char* kStepExpected =
        "a frame step in seconds above 0 and at most 0.1 (such as 0.015625 or 1/64)";
    constexpr const char* kLimitExpected = "a whole number of frames above 0";
    constexpr const char* kListExpected =
        "a list of frame numbers above 0 separated by \";\" (such as 64;128)";

    // The settings file first, then the command line over it.
    struct SSource
    {
        std::string where;
        std::string text;
    };
    const auto setting = [&](ESettingKey key) {
        return SSource{std::string("Setting ") + SettingName(key), ReadSettingText(config, key)};
    };
    const SSource steps[] = {setting(ESettingKey::FixedFrameStep),
                             {"Option -fixed_step", options.fixedFrameStep}};
    const SSource limits[] = {setting(ESettingKey::FrameLimit), {"Option -frame_limit", options.frameLimit}};
    const SSource lists[] = {setting(ESettingKey::ScreenshotFrames),
                             {"Option -screenshot_frames", options.screenshotFrames}};
    for (const SSource& source : steps)
        if (!source.text.empty() && !ParseFrameStep(source.text, settings.fixedFrameStep))
            problem(source.where, source.text, kStepExpected);
    for (const SSource& source : limits)
        if (!source.text.empty() && !ParseFrameCount(source.text, settings.frameLimit))
            problem(source.where, source.text, kLimitExpected);
    for (const SSource& source : lists)
        if (!source.text.empty() && !ParseFrameList(source.text, settings.screenshotFrames))
            problem(source.where, source.text, kListExpected);
    if (!options.clickFrames.empty() && !ParseClickList(options.clickFrames, settings.clicks))
        problem("Option -click_frames", options.clickFrames,
                "a list of clicks \"frame@x,y\" separated by \";\" (such as 40@512,384)");
    if (!options.keyFrames.empty() && !ParseKeyList(options.keyFrames, settings.keys))
        problem("Option -key_frames", options.keyFrames,
                "a list of keys \"frame@key\" separated by \";\" (such as 40@Tab;50@Shift+F12)");
    return settings;
}
} // namespace Tarvo

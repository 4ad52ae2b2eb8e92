/*
 * Turns the texts of the developer options into typed settings, and lays drags and held keys out
 * as single input steps by frame. Parsing is strict and all or nothing: the text is cut at its
 * separators, small readers check the parts, and the caller's output is written only once the
 * whole text has read well. ReadDeveloperSettings relies on that when it runs the settings file's
 * text and then the command line's through the same parser into the same field. ScheduleFrameInput
 * works on lists that are already parsed, and returns one sequence that can be walked in frame
 * order.
 */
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
// This is a 13-digit number, the longest that ParseWhole lets through, so raising it by a digit
// means raising the length limit there too.
constexpr uint64_t kMaxFrames = 1000000000000ull;

// Signs, spaces and an empty text fail here, which is how negative or padded numbers are kept out
// of the lists.
bool AllDigits(std::string_view text)
{
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool ParseWhole(std::string_view text, uint64_t& out)
{
    // Thirteen digits stay below 10^13, far inside uint64_t and still exact as a double, which the
    // fraction in ParseFrameStep needs. Leading zeros count towards the length, so a 1 written
    // with thirteen zeros before it is refused.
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
    // This runs before from_chars, which by itself would also accept "inf", "nan", a minus sign
    // and exponents such as "1e-3".
    for (char c : text)
    {
        if (c >= '0' && c <= '9')
            digit = true;
        else if (c == '.' && !point)
            point = true;
        else
            return false;
    }
    // A lone "." and an empty text get this far without a digit and are refused.
    return digit;
}
} // namespace

bool ParseFrameStep(std::string_view text, float& seconds)
{
    double value = 0.0;
    // A slash selects the fraction form: "1/64" gives 1.0 / 64.0 = 0.015625. The text is cut at
    // the first slash, so "1/2/3" leaves "2/3" as the denominator, which is not all digits and
    // fails.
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
    // The checks are made on the float that is stored, not on the double. A tiny positive double
    // can round to 0 as a float, and a long run of digits can fit a double yet overflow a float;
    // both are refused here, as is "0/5".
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

// A trailing or doubled separator leaves an empty part, which ParseFrameCount refuses, so "64;"
// fails as a whole and frames keeps its former content.
bool ParseFrameList(std::string_view text, std::vector<uint64_t>& frames)
{
    std::vector<uint64_t> list;
    size_t start = 0;
    for (;;)
    {
        const size_t end = text.find_first_of(";,", start);
        uint64_t frame = 0;
        // The limit is tested before another entry is read and counts repeats too: a 65th entry
        // fails the list even if it equals an earlier one.
        if (list.size() == kMaxScreenshotFrames ||
            !ParseFrameCount(
                text.substr(start, end == std::string_view::npos ? text.size() - start : end - start), frame))
            return false;
        list.push_back(frame);
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    // unique drops only neighbours that are equal, so the sort has to come first: "128;64;64"
    // becomes 64, 128.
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
        // The first "@" ends the frame number and everything after it goes to the entry reader, so
        // a later "@" is the reader's to judge.
        const size_t at = entry.find('@');
        Entry item;
        // The frame is stored in the item before read runs, and read fills in the rest of the same
        // item.
        if (list.size() == maxEntries || at == std::string_view::npos ||
            !ParseFrameCount(entry.substr(0, at), item.frame) || !read(entry.substr(at + 1), item))
            return false;
        list.push_back(std::move(item));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    // The sort must be stable to keep the written order within a frame: "50@A;40@B;50@C" comes out
    // as B, A, C.
    std::stable_sort(list.begin(), list.end(), [](const Entry& a, const Entry& b) { return a.frame < b.frame; });
    out = std::move(list);
    return true;
}

// Only text is lowered, so prefix must already be in lower case or it can never match.
bool StartsWithLower(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    // tolower is undefined for negative values, which a plain char can hold, hence the cast to
    // unsigned char.
    for (size_t i = 0; i < prefix.size(); ++i)
        if (char(std::tolower(static_cast<unsigned char>(text[i]))) != prefix[i])
            return false;
    return true;
}

// A key as written: any of "Shift+", "Ctrl+" and "Alt+" (each once, case
// ignored), then a name the window knows; with modifierKeys also "Shift",
// "Ctrl" or "Alt" on its own, the left one of those keys.
bool ReadKey(std::string_view written, bool modifierKeys, int& scanCode, uint32_t& modifiers)
{
    static constexpr struct
    {
        std::string_view prefix;
        uint32_t bit;
    } kModifiers[] = {{"shift+", Os::ModifierShift}, {"ctrl+", Os::ModifierControl}, {"alt+", Os::ModifierAlt}};
    static constexpr struct
    {
        std::string_view name;
        std::string_view key;
    } kModifierKeys[] = {{"shift", "Left Shift"}, {"ctrl", "Left Ctrl"}, {"alt", "Left Alt"}};
    std::string_view name = written;
    uint32_t held = 0;
    // Passes repeat until one strips nothing, so the prefixes may come in any order.
    // "Ctrl+Shift+F12" loses "Ctrl+" in the first pass and "Shift+" in the second, and the third
    // ends the loop with "F12" left. A repeated modifier is not stripped again: "Shift+Shift+A"
    // leaves "Shift+A" to be looked up as a key name.
    for (bool found = true; found;)
    {
        found = false;
        for (const auto& modifier : kModifiers)
            // "Shift++" would leave "+", a key of its own: the prefix
            // needs a key after it.
            if (name.size() > modifier.prefix.size() && StartsWithLower(name, modifier.prefix) &&
                (held & modifier.bit) == 0)
            {
                held |= modifier.bit;
                name.remove_prefix(modifier.prefix.size());
                found = true;
            }
    }
    // Names are short; anything longer is no key.
    if (name.empty() || name.size() > 32)
        return false;
    std::string key(name);
    // Equal length plus a matching prefix amounts to equality without regard to case. The key's
    // own bit is not added to the modifiers: "Ctrl+Shift" gives the scan code of "Left Shift" with
    // only the control bit held.
    if (modifierKeys)
        for (const auto& alias : kModifierKeys)
            if (name.size() == alias.name.size() && StartsWithLower(name, alias.name))
                key = std::string(alias.key);
    // A scan code of 0 is taken to mean that the name is unknown, and both outputs are left as
    // they were.
    const int code = Os::Window::KeyScanCodeFromName(key);
    if (code == 0)
        return false;
    scanCode = code;
    modifiers = held;
    return true;
}

// Calls read on each part of the text between ";" (the whole text when
// there is none); false as soon as one part does not read or there are more
// than maxEntries of them.
template <typename ReadEntry>
bool ForEachEntry(std::string_view text, size_t maxEntries, const ReadEntry& read)
{
    size_t start = 0;
    for (size_t count = 0;; ++count)
    {
        const size_t end = text.find(';', start);
        if (count == maxEntries ||
            !read(text.substr(start, end == std::string_view::npos ? text.size() - start : end - start)))
            return false;
        if (end == std::string_view::npos)
            return true;
        start = end + 1;
    }
}

// "x,y" in window pixels, each a whole number of at most 100000.
bool ReadPoint(std::string_view where, int& x, int& y)
{
    // The bound keeps both values well inside int, so the casts below cannot overflow. A third
    // number, as in "1,2,3", fails because "2,3" is not all digits.
    constexpr uint64_t kMaxCoordinate = 100000;
    const size_t comma = where.find(',');
    uint64_t column = 0;
    uint64_t row = 0;
    if (comma == std::string_view::npos || !ParseWhole(where.substr(0, comma), column) ||
        !ParseWhole(where.substr(comma + 1), row) || column > kMaxCoordinate || row > kMaxCoordinate)
        return false;
    x = int(column);
    y = int(row);
    return true;
}
} // namespace

bool ParseClickList(std::string_view text, std::vector<SFrameClick>& clicks)
{
    return ParseFrameList(text, kMaxFrameClicks, clicks, [](std::string_view where, SFrameClick& click)
                          { return ReadPoint(where, click.x, click.y); });
}

bool ParseKeyList(std::string_view text, std::vector<SFrameKey>& keys)
{
    return ParseFrameList(text, kMaxFrameKeys, keys,
                          [](std::string_view written, SFrameKey& key)
                          {
                              // With false, the short names "Shift", "Ctrl" and "Alt" are not
                              // translated to the left-hand keys as they are for held keys.
                              if (!ReadKey(written, false, key.scanCode, key.modifiers))
                                  return false;
                              // The name keeps its prefixes, so "50@Shift+F12" stores "Shift+F12"
                              // beside the scan code and modifier bits.
                              key.name = std::string(written);
                              return true;
                          });
}

bool ParseDragList(std::string_view text, std::vector<SFrameDrag>& drags)
{
    std::vector<SFrameDrag> list;
    const bool read = ForEachEntry(
        text, kMaxFrameDrags,
        [&](std::string_view entry)
        {
            SFrameDrag drag;
            // The "R" must be a capital; a small "r" stays in the entry and makes the frame number
            // fail.
            if (!entry.empty() && entry.front() == 'R')
            {
                drag.button = 1;
                entry.remove_prefix(1);
            }
            // A "+" after the last frame keeps the button down from then on.
            if (!entry.empty() && entry.back() == '+')
            {
                drag.held = true;
                entry.remove_suffix(1);
            }
            // The outer two "@" frame the way: "100@400,300>460,300@130" gives from 100, to 130
            // and the way "400,300>460,300". With a single "@" both searches find the same place,
            // and the entry is refused.
            const size_t first = entry.find('@');
            const size_t last = entry.rfind('@');
            // The order of these tests matters: the frames are unsigned, so the length may be
            // subtracted only once to is known to be greater than from.
            if (first == std::string_view::npos || last == first ||
                !ParseFrameCount(entry.substr(0, first), drag.from) ||
                !ParseFrameCount(entry.substr(last + 1), drag.to) || drag.to <= drag.from ||
                drag.to - drag.from > kMaxDragFrames)
                return false;
            const std::string_view way = entry.substr(first + 1, last - first - 1);
            size_t start = 0;
            // At least one point is always read. An empty way, as in "100@@130", reaches ReadPoint
            // as an empty text and fails the entry.
            for (;;)
            {
                const size_t end = way.find('>', start);
                SFrameDrag::SPoint point;
                if (drag.points.size() == kMaxDragPoints ||
                    !ReadPoint(way.substr(start, end == std::string_view::npos ? way.size() - start : end - start),
                               point.x, point.y))
                    return false;
                drag.points.push_back(point);
                if (end == std::string_view::npos)
                    break;
                start = end + 1;
            }
            list.push_back(std::move(drag));
            return true;
        });
    if (!read)
        return false;
    std::stable_sort(list.begin(), list.end(),
                     [](const SFrameDrag& a, const SFrameDrag& b) { return a.from < b.from; });
    drags = std::move(list);
    return true;
}

bool ParseHoldList(std::string_view text, std::vector<SFrameHold>& holds)
{
    std::vector<SFrameHold> list;
    const bool read = ForEachEntry(text, kMaxFrameHolds,
                                   [&](std::string_view entry)
                                   {
                                       SFrameHold hold;
                                       const size_t first = entry.find('@');
                                       const size_t last = entry.rfind('@');
                                       // As with drags the last frame must be after the first, but
                                       // there is no upper limit on how long a key is held.
                                       if (first == std::string_view::npos || last == first ||
                                           !ParseFrameCount(entry.substr(0, first), hold.from) ||
                                           !ParseFrameCount(entry.substr(last + 1), hold.to) ||
                                           hold.to <= hold.from)
                                           return false;
                                       const std::string_view key = entry.substr(first + 1, last - first - 1);
                                       // With true, a modifier key can be held on its own, as in
                                       // "100@Shift@130".
                                       if (!ReadKey(key, true, hold.scanCode, hold.modifiers))
                                           return false;
                                       hold.name = std::string(key);
                                       list.push_back(std::move(hold));
                                       return true;
                                   });
    if (!read)
        return false;
    std::stable_sort(list.begin(), list.end(),
                     [](const SFrameHold& a, const SFrameHold& b) { return a.from < b.from; });
    holds = std::move(list);
    return true;
}

std::vector<SFrameInput> ScheduleFrameInput(const std::vector<SFrameDrag>& drags,
                                            const std::vector<SFrameHold>& holds)
{
    // Each step with its place in the frame: keys down, the drags, keys up.
    struct SStep
    {
        // The rank within one frame: 0 for keys going down, 1 for drag steps, 2 for keys going up.
        // The sort at the end uses it to break ties.
        int group = 0;
        SFrameInput input;
    };
    std::vector<SStep> steps;
    for (const SFrameHold& hold : holds)
    {
        // One input serves both ends of the hold. push_back stores a copy, so changing only frame
        // and kind afterwards gives a release with the same scan code, modifiers and name.
        SFrameInput input;
        input.scanCode = hold.scanCode;
        input.modifiers = hold.modifiers;
        input.name = hold.name;
        input.frame = hold.from;
        input.kind = SFrameInput::Kind::KeyDown;
        steps.push_back({0, input});
        input.frame = hold.to;
        input.kind = SFrameInput::Kind::KeyUp;
        steps.push_back({2, input});
    }
    for (const SFrameDrag& drag : drags)
    {
        // Callers can pass drags that did not come from ParseDragList. Without points, front() and
        // back() below would be invalid, and without a later last frame the span would be zero or
        // wrap around.
        if (drag.points.empty() || drag.to <= drag.from)
            continue;
        const auto add = [&](uint64_t frame, SFrameInput::Kind kind, const SFrameDrag::SPoint& at)
        {
            SFrameInput input;
            input.frame = frame;
            input.kind = kind;
            input.button = drag.button;
            input.x = at.x;
            input.y = at.y;
            steps.push_back({1, input});
        };
        // The way's length up to each point.
        std::vector<double> reach(drag.points.size(), 0.0);
        // For points 0,0 then 30,40 then 30,100 the running lengths are 0, 50 and 110.
        for (size_t i = 1; i < drag.points.size(); ++i)
            reach[i] = reach[i - 1] + std::hypot(double(drag.points[i].x - drag.points[i - 1].x),
                                                 double(drag.points[i].y - drag.points[i - 1].y));
        const double length = reach.back();
        SFrameDrag::SPoint at = drag.points.front();
        // The move goes before the press so that the pointer already stands at the first point
        // when the button goes down.
        add(drag.from, SFrameInput::Kind::Move, at);
        add(drag.from, SFrameInput::Kind::Press, at);
        // Positions are compared after rounding to whole pixels, so a slow drag adds no step in
        // frames where it stays on the same pixel. The variable at also remembers where the
        // release has to happen.
        const auto moveTo = [&](uint64_t frame, const SFrameDrag::SPoint& next)
        {
            if (next == at)
                return;
            at = next;
            add(frame, SFrameInput::Kind::Move, at);
        };
        // The index of the first point not yet reached. It carries over from frame to frame, so a
        // point is passed once.
        size_t next = 1;
        const uint64_t span = drag.to - drag.from;
        for (uint64_t frame = drag.from + 1; frame <= drag.to; ++frame)
        {
            // With a length of 60 pixels over 30 frames, the pointer is 2 pixels along after the
            // first frame and 4 after the second. The last frame takes the full length directly,
            // so rounding in the division cannot leave the last point unreached.
            const double travelled = frame == drag.to ? length : length * double(frame - drag.from) / double(span);
            // A fast drag can pass several points in one frame, and each gets its own move, so
            // corners are not cut. Points that repeat the one before have the same running length
            // and are passed here as well.
            for (; next < drag.points.size() && reach[next] <= travelled; ++next)
                moveTo(frame, drag.points[next]);
            if (next < drag.points.size())
            {
                const SFrameDrag::SPoint& a = drag.points[next - 1];
                const SFrameDrag::SPoint& b = drag.points[next];
                // The loop above stopped because reach[next] is greater than travelled, while
                // reach[next - 1] is not, so the divisor is above zero and part lies from 0 up to
                // but not including 1.
                const double part = (travelled - reach[next - 1]) / (reach[next] - reach[next - 1]);
                moveTo(frame, {int(std::lround(a.x + (b.x - a.x) * part)), int(std::lround(a.y + (b.y - a.y) * part))});
            }
        }
        // By now the loop has taken in every point, so at is the last one.
        if (!drag.held)
            add(drag.to, SFrameInput::Kind::Release, at);
    }
    // Stability matters here: steps of equal frame and group stay as they were added, which keeps
    // a drag's move ahead of its press, its corners in order, and its last move ahead of its
    // release.
    std::stable_sort(steps.begin(), steps.end(),
                     [](const SStep& a, const SStep& b)
                     { return a.input.frame != b.input.frame ? a.input.frame < b.input.frame : a.group < b.group; });
    std::vector<SFrameInput> inputs;
    inputs.reserve(steps.size());
    for (const SStep& step : steps)
        inputs.push_back(step.input);
    return inputs;
}

SDeveloperSettings ReadDeveloperSettings(IConfig* config, const CommandLineOptions& options,
                                         std::vector<std::string>* problems)
{
    SDeveloperSettings settings;
    // Reports one unusable value in both places: the log always, and the caller's list only when
    // one was passed.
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
    // The order in these arrays is the precedence, since a later source that parses overwrites the
    // field. A later one that fails leaves the field alone: with "64" in the file and "abc" on the
    // command line, 64 stays in force and only the option is reported.
    const SSource steps[] = {setting(ESettingKey::FixedFrameStep),
                             {"Option -fixed_step", options.fixedFrameStep}};
    const SSource limits[] = {setting(ESettingKey::FrameLimit), {"Option -frame_limit", options.frameLimit}};
    const SSource lists[] = {setting(ESettingKey::ScreenshotFrames),
                             {"Option -screenshot_frames", options.screenshotFrames}};
    // An empty text counts as not given, so it is skipped without a problem being reported.
    for (const SSource& source : steps)
        if (!source.text.empty() && !ParseFrameStep(source.text, settings.fixedFrameStep))
            problem(source.where, source.text, kStepExpected);
    for (const SSource& source : limits)
        if (!source.text.empty() && !ParseFrameCount(source.text, settings.frameLimit))
            problem(source.where, source.text, kLimitExpected);
    // The command line's list replaces the file's list; the two are not merged.
    for (const SSource& source : lists)
        if (!source.text.empty() && !ParseFrameList(source.text, settings.screenshotFrames))
            problem(source.where, source.text, kListExpected);
    // The four input scripts below have a single source, so a failed parse leaves their lists
    // empty.
    if (!options.clickFrames.empty() && !ParseClickList(options.clickFrames, settings.clicks))
        problem("Option -click_frames", options.clickFrames,
                "a list of clicks \"frame@x,y\" separated by \";\" (such as 40@512,384)");
    if (!options.keyFrames.empty() && !ParseKeyList(options.keyFrames, settings.keys))
        problem("Option -key_frames", options.keyFrames,
                "a list of keys \"frame@key\" separated by \";\" (such as 40@Tab;50@Shift+F12)");
    if (!options.dragFrames.empty() && !ParseDragList(options.dragFrames, settings.drags))
        problem("Option -drag_frames", options.dragFrames,
                "a list of drags \"[R]frame@x,y>x,y>...@frame\" separated by \";\", each ending after it "
                "begins and within 3600 frames (such as 100@400,300>460,300@130)");
    if (!options.holdKeys.empty() && !ParseHoldList(options.holdKeys, settings.holds))
        problem("Option -hold_keys", options.holdKeys,
                "a list of held keys \"frame@key@frame\" separated by \";\", each let go after it is pressed "
                "(such as 100@Shift@130;200@Space@260)");
    return settings;
}
} // namespace Tarvo
